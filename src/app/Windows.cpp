/*
 * Sets up and tears down the global form pointers; only the About box is parented to another form,
 * the main window.
 */
#include "app/Windows.h"

#include "about/uAbout.h"
#include "app/uMain.h"
#include "field/uCrossField.h"

void createApplicationWindows(Dialogs& dialogs) {
    MainForm = new TMainForm(dialogs);
    AboutForm = new TAboutForm(MainForm);
    CrossFieldForm = new TCrossFieldForm;
}

void destroyApplicationWindows() {
    delete CrossFieldForm;
    CrossFieldForm = nullptr;
    delete MainForm; // owns the About box
    AboutForm = nullptr;
    MainForm = nullptr;
}
