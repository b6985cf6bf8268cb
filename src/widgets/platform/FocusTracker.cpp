// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/FocusTracker.h"

#include <QApplication>
#include <QWidget>

// Turns Qt's application-wide focus changes into enter handler calls for one window. Focus moved
// by the user and focus set through setActiveControl both resolve to a registered control and end
// in activate, where the comparison with active_ keeps a repeated report from running a handler
// again.
FocusTracker::FocusTracker(QWidget* window) : QObject(window), window_(window) {
    connect(qApp, &QApplication::focusChanged, this, &FocusTracker::focusChanged);
}

void FocusTracker::onEnter(QWidget* control, std::function<void()> handler) {
    handlers_.insert(control, std::move(handler));
}

QWidget* FocusTracker::controlFor(QWidget* widget) const {
    for (QWidget* w = widget; w != nullptr && w != window_; w = w->parentWidget()) {
        if (handlers_.contains(w))
            return w;
    }
    // With no registered ancestor below the window, the widget stands for itself.
    return widget;
}

void FocusTracker::activate(QWidget* control) {
    if (control == active_)
        return;
    // Recorded before the handler runs, so a handler that moves the focus sees the new state.
    active_ = control;
    const auto it = handlers_.constFind(control);
    if (it != handlers_.constEnd() && it.value())
        it.value()();
}

void FocusTracker::setActiveControl(QWidget* control) {
    if (control == nullptr)
        return;
    QWidget* target = controlFor(control);
    control->setFocus(Qt::OtherFocusReason);
    // In an inactive window setFocus reports no focus change, so this call runs the handler.
    activate(target);
}

void FocusTracker::takeFocusOff(QWidget* area, QWidget* holder) {
    QWidget* focus = window_->focusWidget();
    if (focus != nullptr && (focus == area || area->isAncestorOf(focus)))
        holder->setFocus(Qt::OtherFocusReason);
    // Forgetting the control lets its handler run when it is entered again.
    if (active_ != nullptr && (active_ == area || area->isAncestorOf(active_)))
        active_ = nullptr;
}

void FocusTracker::focusChanged(QWidget* /*old*/, QWidget* now) {
    if (now == nullptr || now->window() != window_)
        return;
    activate(controlFor(now));
}

QWidget* FocusTracker::firstTabControl(QWidget* area) {
    // The focus chain is a ring, so coming back to `area` ends the search.
    QWidget* w = area->nextInFocusChain();
    while (w != nullptr && w != area) {
        if (area->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(area) &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->focusProxy() == nullptr)
            return w;
        w = w->nextInFocusChain();
    }
    return nullptr;
}
