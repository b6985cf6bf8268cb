// SPDX-License-Identifier: GPL-2.0-or-later
// Every Qt Widgets header includes this one first. The logic library finds this file ahead of
// Qt's own, so a widget header reached from the logic, also as <QtWidgets/...>, stops the build.
#error "The logic library links Qt Core and Gui only: no Qt Widgets header here."
