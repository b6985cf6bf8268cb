// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/Application.h"

#include "logic/platform/ReplaceFile.h"

#include "widgets/platform/DrawnPictures.h"
#include "widgets/platform/Fonts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#ifdef Q_OS_UNIX
#endif

namespace {

// Alt with a letter is meant for an access key ("&Далее"); when no control answers it, for
// example with the Latin layout on, the edit with the focus would type the letter. Alt together
// with Ctrl is what AltGr is reported as where a layout needs it for a character, so that still
// types; on X11 AltGr comes as a level shift or Qt::GroupSwitchModifier without Alt and is not
// touched at all.
class AltTypesNothing final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if (!mods.testFlag(Qt::AltModifier) || mods.testFlag(Qt::ControlModifier))
            return false;
        if (key->text().isEmpty() || !key->text().at(0).isPrint())
            return false;
        // Only what takes typed text; other controls keep their Alt keys.
        return static_cast<QWidget*>(watched)->testAttribute(Qt::WA_InputMethodEnabled);
    }
};

} // namespace

void platform::useRussianTexts(QCoreApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), dir))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void platform::setUpApplication(QApplication& app) {
    failWritesPastTheFileSizeLimit();
    useRussianTexts(app);
    fonts::installSubstitutions();
    app.installEventFilter(new AltTypesNothing(&app));
    QApplication::setWindowIcon(drawnpictures::applicationIcon());
    // The menu entry the windows belong to: Wayland's application id, by which a dock shows
    // the entry's icon and name (on X11 the entry's StartupWMClass matches the window class).
    QApplication::setDesktopFileName(QStringLiteral(VETROSLOV_APP_ID));
}
