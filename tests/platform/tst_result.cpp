// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/platform/Result.h"

#include <QByteArray>

#include <gtest/gtest.h>

TEST(Result, ASuccessHoldsItsValueAndNoError) {
    const Result<QByteArray> r(QByteArrayLiteral("abc"));
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(bool(r));
    EXPECT_EQ(r.value(), QByteArrayLiteral("abc"));
    EXPECT_TRUE(r.error().isEmpty());
}

TEST(Result, AFailureHoldsItsTextAndNoValue) {
    const auto r = Result<QByteArray>::failure(QStringLiteral("Ошибка"));
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(bool(r));
    EXPECT_EQ(r.error(), QStringLiteral("Ошибка"));
}

TEST(Result, AnEmptyValueIsStillASuccess) {
    // The braces matter: with round brackets this line would declare a function, not a value.
    const Result<QByteArray> r{QByteArray()};
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.value().isEmpty());
}

// Success cannot be judged by an empty error text, since a success has one too. The outcome must
// be kept apart from the text, also for void.
TEST(Result, AFailureWithoutTextIsStillAFailure) {
    EXPECT_FALSE(Result<int>::failure(QString()).ok());
    EXPECT_FALSE(Result<void>::failure(QString()).ok());
}

TEST(Result, TheValueCanBeMovedOut) {
    Result<QString> r(QStringLiteral("слово"));
    // The move makes value() run on an rvalue, so the text may be taken over; r is not read
    // afterwards.
    const QString taken = std::move(r).value();
    EXPECT_EQ(taken, QStringLiteral("слово"));
}

TEST(Result, VoidResultsTellSuccessFromFailure) {
    // With no value to hand over, default construction stands for success.
    const Result<void> done;
    EXPECT_TRUE(done.ok());
    EXPECT_TRUE(done.error().isEmpty());
    const auto failed = Result<void>::failure(QStringLiteral("Нет места"));
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), QStringLiteral("Нет места"));
}
