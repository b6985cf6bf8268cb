// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/picture/PictureLoader.h"
#include "widgets/mainform/Windows.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Application.h"
#include "widgets/platform/Dialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

struct CommandLine {
    // The exit code when the program must stop after the arguments (help, version, an error);
    // -1 when the wizard is to start.
    int exitCode = -1;
    // The picture named on the command line, as an absolute path; empty when none was given.
    QString picturePath;
    // The arguments hold options of Qt's own, which only QApplication takes out of the list:
    // they are read again once it has.
    bool readAgain = false;
};

// The options QGuiApplication and QApplication take for themselves (with one dash or two, the
// value apart or after "="), such as -platform offscreen or -style=Fusion.
bool isQtOption(const QString& argument) {
    static const QStringList names = {
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),       QStringLiteral("session"),
        QStringLiteral("display"),       QStringLiteral("geometry"),
        QStringLiteral("title"),         QStringLiteral("icon"),
        QStringLiteral("name"),          QStringLiteral("visual"),
        QStringLiteral("cmap"),          QStringLiteral("nograb"),
        QStringLiteral("dograb"),        QStringLiteral("sync"),
        QStringLiteral("style"),         QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),   QStringLiteral("testability")};
    if (!argument.startsWith(u'-'))
        return false;
    const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    return names.contains(name.section(u'=', 0, 0));
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Parses the arguments; `qtOptionsLeft` when QApplication has not yet taken its own options
// (-platform, -style, ...) out of the list.
CommandLine parseCommandLine(const QStringList& arguments, bool qtOptionsLeft) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Мастер создания файла кроссворда для программы Zyndra (Palm OS)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Показать эту справку и выйти."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Показать номер версии и выйти."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("рисунок"),
        QStringLiteral("Рисунок поля кроссворда (GIF, JPEG, BMP, ICO, PNG, WebP, TIFF, EMF или "
                       "WMF); он загружается, когда мастер дойдёт до страницы поля."),
        QStringLiteral("[рисунок]"));

    CommandLine result;
    const auto fail = [&](const QString& message) {
        print(stderr, message + QStringLiteral("\nСправка: vetroslov --help\n"));
        result.exitCode = 1;
        return result;
    };
    // Qt's own message, in Russian through the translation the application set up.
    if (!parser.parse(arguments)) {
        if (qtOptionsLeft && std::any_of(arguments.begin() + 1, arguments.end(), isQtOption)) {
            result.readAgain = true;
            return result;
        }
        return fail(parser.errorText());
    }
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        result.exitCode = 0;
        return result;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        result.exitCode = 0;
        return result;
    }
    const QStringList pictures = parser.positionalArguments();
    if (pictures.size() > 1)
        return fail(QStringLiteral("Можно указать только один рисунок."));
    if (!pictures.isEmpty() && !pictures.front().isEmpty())
        result.picturePath = QFileInfo(pictures.front()).absoluteFilePath();
    return result;
}

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Ветрослов"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VETROSLOV_VERSION));
}

} // namespace

int main(int argc, char* argv[]) {
    // The command line is read before any window system is needed, so that the help, the
    // version and the errors are printed also where no display can be opened (over SSH).
    CommandLine commandLine;
    {
        QCoreApplication core(argc, argv);
        nameApplication();
        platform::useRussianTexts(core);
        commandLine = parseCommandLine(QCoreApplication::arguments(), true);
    }
    if (commandLine.exitCode >= 0)
        return commandLine.exitCode;

    QApplication app(argc, argv);
    nameApplication();
    platform::setUpApplication(app);
    setPictureAllocationLimit();
    if (commandLine.readAgain) {
        commandLine = parseCommandLine(QApplication::arguments(), false);
        if (commandLine.exitCode >= 0)
            return commandLine.exitCode;
    }

    QtDialogs dialogs;
    createApplicationWindows(dialogs);
    showApplicationWindows(commandLine.picturePath);
    const int result = QApplication::exec();
    destroyApplicationWindows();
    return result;
}
