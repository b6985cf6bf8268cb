#pragma once

class QApplication;

namespace platform {
// Application-wide set-up: Russian texts in Qt's own dialogs whatever the system's language,
// font substitutes, the program's icon, the rule that an Alt combination never types text into
// an edit, and a file size limit that fails writes instead of ending the program.
void setUpApplication(QApplication& app);
} // namespace platform
