// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

// The client of the picture helper (vetroslov-metafile): runs it on one file without blocking
// the thread, ends it when it does not start or does not finish in time or when cancelled, and
// takes the pixels it leaves in memory shared with it, without copying them, once that memory
// is sealed against any change. Whatever the helper started ends with it.

namespace picture {

struct HelperRequest {
    QString program;
    QStringList arguments;      // the kind and the picture; the output is added here
    int startTimeoutMs = 5'000; // a helper that has not started by then is given up
    int timeoutMs = 10'000;     // one that has not finished by then is ended
};

class HelperRun : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Running,
        Exited,     // exitCode() says how
        NotStarted, // missing, not executable, or not started in time
        TimedOut,
        Crashed,
        Cancelled,
        NoOutput, // the shared memory for the pixels could not be made
    };

    explicit HelperRun(QObject* parent = nullptr);
    ~HelperRun() override; // a helper still running is ended

    // finished() follows once, from the event loop, whatever happens.
    void start(const HelperRequest& request);
    // Ends the helper; finished() follows with Cancelled unless it had finished already.
    void cancel();

    Outcome outcome() const { return outcome_; }
    int exitCode() const { return exitCode_; }
    // The picture the helper wrote, or a null image when what it wrote is not one in every
    // respect (header, size, format, length).
    QImage takePicture();

signals:
    void finished();

private:
    void finish(Outcome outcome);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void endHelperGroup();

    QProcess process_;
    QTimer startTimer_;
    QTimer runTimer_;
    int output_ = -1;        // the shared memory's descriptor
    qint64 helperGroup_ = 0; // the helper's process group, while it may have members
    Outcome outcome_ = Outcome::Running;
    int exitCode_ = -1;
    int timeoutMs_ = 0;
};

} // namespace picture
