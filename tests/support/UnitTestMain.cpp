// SPDX-License-Identifier: GPL-2.0-or-later
// The main of every unit test: the logic needs no more than a QGuiApplication (text and
// pictures), on Qt's offscreen platform, chosen before the application object exists so that no
// display is needed. The language is the program's, so that messages built from Qt's own texts
// read as the program's user reads them; a file size limit fails writes, as in the program.
#include "logic/picture/PictureLoader.h"
#include "logic/platform/ReplaceFile.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Ветрослов"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_ru"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QGuiApplication::installTranslator(&translator);
    setPictureAllocationLimit();
    failWritesPastTheFileSizeLimit();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
