#pragma once

class Dialogs;

// Creates the three windows, hidden and in this order: the main window, the About box, the
// field window; sets the global references. The main window's show handler needs the field
// window, so all exist before any is shown.
void createApplicationWindows(Dialogs& dialogs);
// Destroys them in the reverse order and clears the references.
void destroyApplicationWindows();
