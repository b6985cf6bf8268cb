// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

class Dialogs;
class SettingsStore;
class TAboutForm;

// Creates the main window, hidden, and sets its global reference. The field window is made,
// hidden, the first time the main form needs it (on entering the field page), and the About box
// the first time it is asked for (see aboutBox): neither is wanted at the start, which they
// would slow down; their global references are null until then. The main form keeps its
// settings in `settings`; without one it uses the user's own store, which lives until the
// windows are destroyed.
void createApplicationWindows(Dialogs& dialogs, SettingsStore* settings = nullptr);
// The About box, made hidden as the main window's child the first time it is asked for; the
// global reference is null until then.
TAboutForm* aboutBox();
// Shows the main window; a picture named on the command line (empty: none) is loaded as the
// open button would once the wizard reaches the field page.
void showApplicationWindows(const QString& picturePath = {});
// Takes the field window back from the main form, destroys the windows in the reverse order and
// clears the references.
void destroyApplicationWindows();
