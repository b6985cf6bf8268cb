#pragma once

class QApplication;

namespace platform {
// Application-wide set-up: Russian texts in Qt's own dialogs whatever the system's language,
// font substitutes, the program's icon and desktop file name, and the rule that an Alt
// combination never types text into an edit.
void setUpApplication(QApplication& app);
} // namespace platform
