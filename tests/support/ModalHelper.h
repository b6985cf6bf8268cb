// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// Waits for the next modal window the code under test opens, runs `action` on it (press a key,
// click a button), and remembers whether the window ever appeared. Create it before the call
// that opens the window; check appeared() afterwards.
class ModalHelper {
public:
    explicit ModalHelper(std::function<void(QWidget*)> action, int timeoutMs = 5000);
    ~ModalHelper();

    bool appeared() const;
    QString seenTitle() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
