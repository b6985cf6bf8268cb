// SPDX-License-Identifier: GPL-2.0-or-later
// The program's command line, run on the executable as built: the help and version texts, the
// errors and their exit codes, and a picture path that lets the wizard start.
#include "ProgramRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The build passes the path in as a narrow string literal, which QStringLiteral needs. It is
// defined ahead of helpText(), which puts the same path into the expected usage line.
const QString Program = QStringLiteral(VETROSLOV_PROGRAM);

// Built at run time because the usage line names the executable by the path it was started with.
// The test compares the whole text, so column spacing and line breaks count too.
QString helpText() {
    return QStringLiteral("Использование: ") + Program +
           QStringLiteral(" [параметры] [рисунок]\n"
                          "Мастер создания файла кроссворда для программы Zyndra (Palm OS).\n"
                          "\n"
                          "Параметры:\n"
                          "  -h, --help     Показать эту справку и выйти.\n"
                          "  -v, --version  Показать номер версии и выйти.\n"
                          "\n"
                          "Аргументы:\n"
                          "  рисунок        Рисунок поля кроссворда (GIF, JPEG, BMP, ICO, PNG, "
                          "WebP, TIFF,\n"
                          "                 EMF или WMF); он загружается, когда мастер дойдёт до "
                          "страницы\n"
                          "                 поля.\n");
}

// One run of the program: its arguments without the program's own path, then what must come back.
// An empty `out` or `err` means that this stream must stay silent.
struct Case {
    const char* name;
    QStringList arguments;
    int exitCode;
    QString out;
    QString err;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure would show the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CommandLine : public ::testing::TestWithParam<Case> {};

// Offscreen, and as in a terminal over SSH: no platform chosen and no display to open.
TEST_P(CommandLine, PrintsItsTextAndEndsWithItsCode) {
    const Case& c = GetParam();
    // Shared by both runs and deleted with this object, so it has to outlive the loop.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment withoutDisplay = programEnvironment(home);
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        withoutDisplay.remove(QString::fromLatin1(name));
    for (const QProcessEnvironment& environment : {programEnvironment(home), withoutDisplay}) {
        // The trace tells the two passes apart by the variable that was removed from the second
        // one.
        SCOPED_TRACE(environment.contains(QStringLiteral("QT_QPA_PLATFORM")) ? "offscreen"
                                                                             : "no display");
        const ProgramRun run = runProgram(Program, c.arguments, environment);
        // Fatal, because the exit code and the texts of a run that did not end say nothing; it
        // also skips the second environment.
        ASSERT_TRUE(run.finished) << "the program did not end: it started the wizard";
        // QProcess gives a meaningful exit code after a normal exit only, so a crash has to show
        // up here.
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(QString::fromUtf8(run.out).toStdString(), c.out.toStdString());
        EXPECT_EQ(QString::fromUtf8(run.err).toStdString(), c.err.toStdString());
    }
}

// Ends the error text of each failing case; unlike the usage line it has a fixed command name, not
// the path.
const QString HelpHint = QStringLiteral("Справка: vetroslov --help\n");

INSTANTIATE_TEST_SUITE_P(
    Texts, CommandLine,
    ::testing::Values(
        Case{"LongHelp", {QStringLiteral("--help")}, 0, helpText(), {}},
        Case{"ShortHelp", {QStringLiteral("-h")}, 0, helpText(), {}},
        Case{"HelpWithAPicture",
             {QStringLiteral("grid.gif"), QStringLiteral("--help")},
             0,
             helpText(),
             {}},
        Case{"LongVersion",
             {QStringLiteral("--version")},
             0,
             QStringLiteral("Ветрослов 1.03\n"),
             {}},
        Case{"ShortVersion", {QStringLiteral("-v")}, 0, QStringLiteral("Ветрослов 1.03\n"), {}},
        // Qt's own options are still Qt's: taken out before the program reads the rest.
        Case{
            "QtOptionAndVersion",
            {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")},
            0,
            QStringLiteral("Ветрослов 1.03\n"),
            {}},
        Case{"UnknownOption",
             {QStringLiteral("--frobnicate")},
             1,
             {},
             QStringLiteral("Неизвестный параметр «frobnicate».\n") + HelpHint},
        Case{"UnknownOptionBeforeHelp",
             {QStringLiteral("-x"), QStringLiteral("--help")},
             1,
             {},
             QStringLiteral("Неизвестный параметр «x».\n") + HelpHint},
        Case{"TwoPictures",
             {QStringLiteral("one.gif"), QStringLiteral("two.gif")},
             1,
             {},
             QStringLiteral("Можно указать только один рисунок.\n") + HelpHint}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A picture path is an argument the wizard accepts: it starts and shows its main window.
TEST(CommandLinePicture, WizardStartsWithAPicturePath) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QByteArray output;
    // The message is built on failure, after the call has filled `output`; its last 2000 bytes
    // keep a long log short.
    EXPECT_TRUE(mainWindowShows(Program, {QStringLiteral(VETROSLOV_FIXTURES "/pictures/grid.gif")},
                                home, &output))
        << output.right(2000).toStdString();
}

} // namespace
