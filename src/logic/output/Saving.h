// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/settings/Settings.h"

#include <QString>

// The rules of saving and finishing that need no window.

// The file name the save dialog proposes: the title followed by ".txt". Characters a file name
// cannot hold (a folder separator and control characters, and on Windows also : * ? " < > |)
// become "_", so the proposal never names a file outside the proposed folder. The file itself
// keeps the title as typed.
QString proposedFileName(const QString& title,
                         settings::PathStyle style = settings::PathStyle::Native);

// Finish starts the next crossword instead of ending the program when exactly Shift was held:
// Shift down; Ctrl, Alt and the left, right and middle mouse buttons up.
bool restartsForNextCrossword(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);
