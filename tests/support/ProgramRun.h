// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class QTemporaryDir;

// Runs an executable of ours as a user would, in a process of its own, offscreen, with a home,
// configuration and runtime folder of its own inside `home` (so no real settings are read or
// written and Qt has nothing of its own to say on stderr).
struct ProgramRun {
    bool finished = false; // within the time limit
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

QProcessEnvironment programEnvironment(const QTemporaryDir& home);

// Runs the program to its end.
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QTemporaryDir& home);
// The same in an environment of the caller's.
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment);

// Starts the program with Qt's painting log on and watches its output until Qt reports the
// main window (TMainForm "MainForm") drawn and flushed to the screen, which happens only once it
// is shown; then ends the program. False when the program ends first or the time runs out.
// `output` receives what the program wrote.
bool mainWindowShows(const QString& program, const QStringList& arguments,
                     const QTemporaryDir& home, QByteArray* output = nullptr);
