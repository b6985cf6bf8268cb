#pragma once

class QApplication;

namespace platform {
// Application-wide set-up: Russian texts in Qt's own dialogs whatever the system's language,
// font substitutes, the program's icon.
void setUpApplication(QApplication& app);
} // namespace platform
