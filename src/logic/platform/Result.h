// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <cassert>
#include <optional>
#include <utility>

// The outcome of an operation that either gives a value or fails with a Russian text for the
// user. Reading the value of a failure (or the error of a success) is a programming error.
//
//     Result<QByteArray> composed = composeCrosswordFile(data);
//     if (!composed)
//         dialogs.error(composed.error());
//
// Result<void> is the same for operations that give nothing but may fail.
template <class T> class [[nodiscard]] Result {
public:
    // A success.
    Result(T value) : value_(std::move(value)) {}

    static Result failure(QString error) { return Result(Failed{std::move(error)}); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    const T& value() const& {
        assert(ok());
        return *value_;
    }
    T& value() & {
        assert(ok());
        return *value_;
    }
    T&& value() && {
        assert(ok());
        return std::move(*value_);
    }
    // Empty for a success.
    const QString& error() const { return error_; }

private:
    struct Failed {
        QString error;
    };
    explicit Result(Failed failed) : error_(std::move(failed.error)) {}

    std::optional<T> value_;
    QString error_;
};

template <> class [[nodiscard]] Result<void> {
public:
    // A success.
    Result() = default;

    static Result failure(QString error) {
        Result r;
        r.failed_ = true;
        r.error_ = std::move(error);
        return r;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Empty for a success.
    const QString& error() const { return error_; }

private:
    bool failed_ = false;
    QString error_;
};
