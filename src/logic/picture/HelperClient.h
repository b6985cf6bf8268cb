// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The client of the picture helper (vetroslov-metafile). The helper is started once and kept,
// one picture after another, without blocking the thread: a process start costs more than a
// small picture's decoding. Each loading has its own time limit; a helper that does not start in
// time, does not answer in time, crashes or is cancelled is ended with its whole process group,
// and the next loading starts a fresh one. The pixels it leaves in memory shared with it are
// taken without copying them, once that memory is sealed against any change. Taking the pages
// for that memory costs more than writing them; while the program waits for its user, the
// memory for a picture of the last one's size is made ready.

namespace picture {

struct HelperRequest {
    QString program;
    QString kind;               // the helper's word for the picture's kind
    int picture = -1;           // the picture file, open in this process until the answer
    int startTimeoutMs = 5'000; // a helper that has not started by then is given up
    int timeoutMs = 10'000;     // one that has not answered by then is ended
};

struct HelperAnswer {
    enum class Outcome {
        Answered,   // `code` says how
        NotStarted, // missing, not executable, or not started in time
        TimedOut,
        Crashed,
        Cancelled,
        NoOutput, // the shared memory for the pixels could not be made
    };
    Outcome outcome = Outcome::Answered;
    int code = -1; // the helper's answer, a metafile::ExitCode, when Answered
    // With the code Rendered: the picture the helper wrote, or a null image when what it wrote
    // is not one in every respect (header, size, format, length).
    QImage picture;
};

class HelperProcess : public QObject {
    Q_OBJECT
public:
    explicit HelperProcess(QObject* parent = nullptr);
    ~HelperProcess() override; // a helper still running is ended

    // Starts the helper ahead of its first loading, unless one runs already.
    void prepare(const QString& program, int startTimeoutMs = 5'000);

    using Done = std::function<void(const HelperAnswer&)>;
    // Loads one picture; `done` is called once, from the event loop, unless `receiver` has gone
    // by then. One loading at a time: see isLoading(). A helper of another program is ended
    // first. Returns the loading's number.
    quint64 load(const HelperRequest& request, QObject* receiver, Done done);
    // Ends that loading, if it is still under way, and the helper with it; its `done` hears
    // Cancelled.
    void cancel(quint64 loading);

    bool isLoading() const { return loading_.has_value(); }
    // The helper's process id while one runs, 0 otherwise.
    qint64 processId() const;

private:
    struct Loading {
        HelperRequest request;
        QPointer<QObject> receiver;
        Done done;
        quint64 number = 0;
        int output = -1; // the shared memory's descriptor
        bool sent = false;
    };

    void startProcess(const QString& program, int startTimeoutMs);
    void send();
    void readAnswers();
    void processEnded(int exitCode, QProcess::ExitStatus status);
    // Ends the loading under way with this answer.
    void answer(HelperAnswer::Outcome outcome, int code = -1);
    // Ends the helper and whatever it started, and forgets it.
    void endProcess();
    std::unique_ptr<QProcess> detachProcess();
    void endHelperGroup();
    // Memory for the next picture, its pages taken ahead for one of `length` bytes.
    void prepareSpare(qint64 length);
    // That memory once it is ready, or -1.
    int takeSpare();

    std::unique_ptr<QProcess> process_;
    QString program_;
    bool started_ = false;
    qint64 helperGroup_ = 0; // the helper's process group, while it may have members
    QByteArray answers_;
    QTimer startTimer_;
    QTimer runTimer_;
    std::optional<Loading> loading_;
    quint64 loadings_ = 0;
    struct SpareMemory {
        std::mutex mutex;
        int output = -1; // a memfd, once ready
        bool ready = false;
        bool abandoned = false; // whoever makes it closes it
    };
    std::shared_ptr<SpareMemory> spare_;
};

} // namespace picture
