// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Keeps a window's active control and runs a control's enter handler each time that control
// becomes active, whether the user moved the focus or the program did. Reactivating the
// window returns the focus to the same control and runs nothing, as a form expects.
class FocusTracker final : public QObject {
    Q_OBJECT
public:
    explicit FocusTracker(QWidget* window);

    // The handler runs each time `control` (or a widget inside it) becomes the active control.
    void onEnter(QWidget* control, std::function<void()> handler);

    QWidget* activeControl() const { return active_; }

    // Puts the focus into `control` and runs its enter handler when it was not active.
    void setActiveControl(QWidget* control);

    // Takes the focus off every control inside `area`, parking it on `holder`.
    void takeFocusOff(QWidget* area, QWidget* holder);

    // The first control inside `area` that takes the focus by Tab, in tab order.
    static QWidget* firstTabControl(QWidget* area);

private:
    void focusChanged(QWidget* old, QWidget* now);
    QWidget* controlFor(QWidget* widget) const;
    void activate(QWidget* control);

    QWidget* window_;
    QPointer<QWidget> active_;
    QHash<QWidget*, std::function<void()>> handlers_;
};
