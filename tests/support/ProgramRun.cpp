// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProgramRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// Generous for the sanitizer build; a run that works takes a fraction of it.
constexpr int TimeLimitMs = 60000;
} // namespace

// Starts programs in separate processes with their folders redirected into a temporary home, and
// collects what they print. programEnvironment() prepares the folders and variables, runProgram()
// waits for the end of the process, and mainWindowShows() stops it as soon as the awaited log line
// is seen. The home must outlive the run, since the environment holds only paths into it.
QProcessEnvironment programEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString root = home.path();
    for (const char* folder : {"config", "data", "cache", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(folder));
    // The XDG rules require the runtime folder to be accessible to its owner alone, and Qt warns
    // on stderr about other permissions.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Logging rules inherited from the caller's shell could add lines to the captured output.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    return env;
}

ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QTemporaryDir& home) {
    return runProgram(program, arguments, programEnvironment(home));
}

ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    // Also false when the program could not be started, so check finished before relying on status
    // or exitCode.
    run.finished = process.waitForFinished(TimeLimitMs);
    if (!run.finished) {
        process.kill();
        // Waits for the killed process to be gone, so that its status and remaining output can be
        // collected. What it printed before the time limit is still returned.
        process.waitForFinished();
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

bool mainWindowShows(const QString& program, const QStringList& arguments,
                     const QTemporaryDir& home, QByteArray* output) {
    // Qt's line for the main window's contents reaching its window on the screen, e.g.
    // qt.widgets.painting: Flushing QRegion(0,0 556x522) of TMainForm(0x55…, name="MainForm")
    static const QRegularExpression flushed(
        QStringLiteral(
            R"(^qt\.widgets\.painting: Flushing .* of TMainForm\(0x[0-9a-f]+, name="MainForm"\)$)"),
        QRegularExpression::MultilineOption);
    QProcessEnvironment env = programEnvironment(home);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    QProcess process;
    process.setProcessEnvironment(env);
    // Qt's log normally goes to stderr; merging the channels lets one read collect it along with
    // stdout.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    QByteArray seen;
    bool shown = false;
    // Counts from here, so a start that takes 5 s leaves 55 s for the loop below.
    const QDeadlineTimer deadline(TimeLimitMs);
    if (process.waitForStarted(TimeLimitMs)) {
        while (!shown && process.state() == QProcess::Running && !deadline.hasExpired()) {
            process.waitForReadyRead(int(deadline.remainingTime()));
            seen += process.readAll();
            // The whole output so far is searched each time, because a line may arrive split over
            // two reads.
            shown = flushed.match(QString::fromUtf8(seen)).hasMatch();
        }
    }
    process.kill();
    process.waitForFinished();
    // Picks up what was written between the last read and the kill, so the caller gets it for
    // diagnosis.
    seen += process.readAll();
    if (output)
        *output = seen;
    return shown;
}
