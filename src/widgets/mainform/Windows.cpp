// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/mainform/Windows.h"

#include "logic/settings/SettingsStore.h"
#include "widgets/about/uAbout.h"
#include "widgets/field/FieldView.h"
#include "widgets/field/uCrossField.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Fonts.h"
#include "widgets/platform/ScreenPlacement.h"

#include <QApplication>
#include <QFont>
#include <QString>

#include <memory>

namespace {
std::unique_ptr<SettingsStore> userSettings;

// While it lives, the application's font is that of the windows. A line edit lays out its empty
// text in the application's font while it is made, before it takes its window's: a window made
// meanwhile loads no other face for its edits (which costs the start-up).
class WindowsFont {
public:
    WindowsFont() { QApplication::setFont(fonts::msSansSerif(11)); }
    ~WindowsFont() { QApplication::setFont(application_); }
    WindowsFont(const WindowsFont&) = delete;
    WindowsFont& operator=(const WindowsFont&) = delete;

private:
    const QFont application_ = QApplication::font();
};
} // namespace

void createApplicationWindows(Dialogs& dialogs, SettingsStore* settings) {
    if (!settings) {
        userSettings = makeUserSettingsStore();
        settings = userSettings.get();
    }
    {
        const WindowsFont font;
        MainForm = new TMainForm(dialogs, *settings);
    }
    MainForm->setFieldWindowMaker([&dialogs]() -> FieldView* {
        {
            const WindowsFont font;
            CrossFieldForm = new TCrossFieldForm(dialogs, *MainForm);
        }
        keepOnScreen(CrossFieldForm)->goBeside(MainForm);
        return CrossFieldForm;
    });
    // Each window wholly on the screen, at its own place where that fits; where the screen has
    // room for both side by side, the field window goes beside the main window, not over it.
    ScreenKeeper* main = keepOnScreen(MainForm);
    main->leaveRoomFor(TCrossFieldForm::initialGeometry());
    main->sizeFor([](const QSize& room) { return MainForm->sizeWithin(room); });
}

TAboutForm* aboutBox() {
    if (AboutForm == nullptr)
        AboutForm = new TAboutForm(MainForm);
    return AboutForm;
}

void showApplicationWindows(const QString& picturePath) {
    MainForm->show();
    if (!picturePath.isEmpty())
        MainForm->loadPictureOnFieldPage(picturePath);
}

void destroyApplicationWindows() {
    MainForm->forgetFieldWindow();
    delete CrossFieldForm;
    CrossFieldForm = nullptr;
    delete MainForm; // owns the About box, if it was made
    AboutForm = nullptr;
    MainForm = nullptr;
    userSettings.reset();
}
