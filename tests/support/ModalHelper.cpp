// SPDX-License-Identifier: GPL-2.0-or-later
#include "ModalHelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

// Polls for a visible modal window with a 10 ms timer and runs the given action on it once. The
// timer keeps firing inside the event loop of a modal dialog, so the action can run while the call
// that opened the dialog is still blocked. The state is shared with the timer's callback, which
// holds it only weakly.
struct ModalHelper::State {
    std::function<void(QWidget*)> action;
    int timeoutMs = 0;
    QElapsedTimer clock;
    bool appeared = false;
    bool done = false;
    QString title;
    QTimer* timer = nullptr;
};

ModalHelper::ModalHelper(std::function<void(QWidget*)> action, int timeoutMs)
    : state_(std::make_shared<State>()) {
    state_->action = std::move(action);
    state_->timeoutMs = timeoutMs;
    state_->clock.start();
    state_->timer = new QTimer;
    state_->timer->setInterval(10);
    std::weak_ptr<State> weak = state_;
    QObject::connect(state_->timer, &QTimer::timeout, [weak] {
        auto s = weak.lock();
        if (!s || s->done)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            // Set before the action runs, because an action that spins an event loop must not be
            // entered again.
            s->done = true;
            s->appeared = true;
            s->title = modal->windowTitle();
            s->timer->stop();
            // A visible window is tested for before the timeout, so one found on a late tick is
            // still handled.
            s->action(modal);
        } else if (s->clock.elapsed() > s->timeoutMs) {
            s->done = true;
            s->timer->stop();
        }
    });
    state_->timer->start();
}

ModalHelper::~ModalHelper() {
    state_->timer->stop();
    delete state_->timer;
}

bool ModalHelper::appeared() const {
    return state_->appeared;
}
QString ModalHelper::seenTitle() const {
    return state_->title;
}
