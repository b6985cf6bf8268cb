#pragma once

#include <QString>

class Dialogs;
class SettingsStore;

// Creates the three windows, hidden and in this order: the main window, the About box, the
// field window; sets the global references and hands the field window to the main form. The
// main window's show handler needs the field window, so all exist before any is shown. The main
// form keeps its settings in `settings`; without one it uses the user's own store, which lives
// until the windows are destroyed.
void createApplicationWindows(Dialogs& dialogs, SettingsStore* settings = nullptr);
// Shows the main window; a picture named on the command line (empty: none) is loaded as the
// open button would once the wizard reaches the field page.
void showApplicationWindows(const QString& picturePath = {});
// Takes the field window back from the main form, destroys the windows in the reverse order and
// clears the references.
void destroyApplicationWindows();
