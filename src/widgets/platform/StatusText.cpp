// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/StatusText.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface* statusBarRole(const QString& className, QObject* object) {
    if (className == QLatin1String("TStatusText") && object != nullptr && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
    return nullptr;
}

} // namespace

TStatusText::TStatusText(QWidget* parent) : QLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(&statusBarRole);
        return true;
    }();
    Q_UNUSED(installed);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

void TStatusText::announce(const QString& text) {
    setText(text);
    // Tells assistive technology that the name changed, also when it is the same text again.
    setAccessibleName(text);
}

void TStatusText::clear() {
    QLabel::clear();
    setAccessibleName({});
}
