// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Limits for a piece of a test: a file size limit, past which writes fail as on a full disk, for
// every user, root included; and, when the tests run as root, an ordinary user, so that
// permission bits apply. Both are set in a child process, so they cannot touch the test itself;
// the file size limit can also be set for a scope, for a piece that needs the windows (a forked
// copy of a GUI process may wait on a lock of another thread). The limit's signal is left as the
// program's set-up has it: a program that the signal would kill dies in the test as well.

#include <QByteArray>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

struct ChildLimits {
    std::optional<rlim_t> fileSize;
    // Drops root's rights to this user and group id; ignored when not running as root.
    std::optional<uid_t> user;
    // The file size limit as the hard one too, which the child cannot raise again.
    bool hardFileSize = false;
};

// The user the children run as when the tests run as root.
constexpr uid_t UnprivilegedUser = 65534;

inline bool runningAsRoot() {
    return geteuid() == 0;
}

// What the child's `work` returned, or nothing when the child could not set its limits or did
// not end normally. The child ends with _exit(), so no handler of the test runs there.
inline std::optional<QByteArray> runInChild(const ChildLimits& limits,
                                            const std::function<QByteArray()>& work) {
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(channel[0]);
        if (limits.user && geteuid() == 0) {
            const gid_t group = *limits.user;
            if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(*limits.user) != 0)
                _exit(3);
        }
        if (limits.fileSize) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = *limits.fileSize;
            if (limits.hardFileSize)
                limit.rlim_max = *limits.fileSize;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(3);
        }
        const QByteArray result = work();
        qsizetype sent = 0;
        while (sent < result.size()) {
            const ssize_t n = write(channel[1], result.constData() + sent, result.size() - sent);
            if (n <= 0)
                _exit(4);
            sent += n;
        }
        close(channel[1]);
        _exit(0);
    }
    close(channel[1]);
    QByteArray received;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return received;
}

// A file size limit for the lifetime of the object, in this process.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ScopedFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    rlimit saved_{};
    bool active_ = false;
};
