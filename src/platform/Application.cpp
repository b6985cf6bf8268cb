/*
 * Prepares the application object with the Russian locale and Qt texts, font substitutes, the
 * window icon and the picture allocation limit.
 */
#include "platform/Application.h"

#include "picture/PictureLoader.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void platform::setUpApplication(QApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Owned by the application, since installTranslator takes no ownership; one that loaded
    // nothing is deleted at once.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), dir))
        QApplication::installTranslator(translator);
    else
        delete translator;
    fonts::installSubstitutions();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app-icon.svg")));
    setPictureAllocationLimit();
}
