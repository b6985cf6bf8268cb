// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QApplication;
class QCoreApplication;

namespace platform {
// Application-wide set-up: Russian texts in Qt's own dialogs whatever the system's language,
// font substitutes, the program's icon and desktop file name, the rule that an Alt combination
// never types text into an edit, and a file size limit that fails writes instead of ending the
// program.
void setUpApplication(QApplication& app);
// The Russian part of it, which needs no windowing system: Qt's own texts (those of the command
// line's help among them) and the default locale.
void useRussianTexts(QCoreApplication& app);
} // namespace platform
