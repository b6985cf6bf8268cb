#include "logic/picture/PictureLoader.h"
#include "widgets/mainform/Windows.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Application.h"
#include "widgets/platform/Dialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

struct CommandLine {
    // The exit code when the program must stop after the arguments (help, version, an error);
    // -1 when the wizard is to start.
    int exitCode = -1;
    // The picture named on the command line, as an absolute path; empty when none was given.
    QString picturePath;
};

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Parses after QApplication took its own options (-platform, -style, ...) out of the list.
CommandLine parseCommandLine(const QStringList& arguments) {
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
    if (!parser.parse(arguments))
        return fail(parser.errorText());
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

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ветрослов"));
    QApplication::setApplicationVersion(QStringLiteral(VETROSLOV_VERSION));
    platform::setUpApplication(app);
    setPictureAllocationLimit();
    const CommandLine commandLine = parseCommandLine(QApplication::arguments());
    if (commandLine.exitCode >= 0)
        return commandLine.exitCode;

    QtDialogs dialogs;
    createApplicationWindows(dialogs);
    showApplicationWindows(commandLine.picturePath);
    const int result = QApplication::exec();
    destroyApplicationWindows();
    return result;
}
