// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

class Dialogs;
class SettingsStore;
class TAboutForm;

// Creates the main window and the field window, hidden and in this order; sets the global
// references and hands the field window to the main form. The main window's show handler needs
// the field window, so both exist before either is shown. The About box is made on first use
// (see aboutBox): few users open it, and its logos cost the start-up. The main
// form keeps its settings in `settings`; without one it uses the user's own store, which lives
// until the windows are destroyed.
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
