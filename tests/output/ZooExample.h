// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The example crossword "Зоопарк": СОВА (1) and МУЛ (3) across, СОМ (1) and ВОЛК (2) down on a
// grid of 4 × 4 cells, and the bytes of its file.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace zoo {

inline const QString Title = QStringLiteral("Зоопарк");
// Two blanks, two lines and two further line breaks, as the memo gives them.
inline const QString Information =
    QStringLiteral("  Кроссворд для детей\r\nСложность: лёгкая\r\n\r\n");
// One clue a line: blanks between clues would stay at the end of the stored texts.
inline const QString QuestionsAcross = QStringLiteral("1. Ночная птица\r\n3. Помесь осла и лошади");
inline const QString QuestionsDown = QStringLiteral("1. Усатая рыба\r\n2. Серый хищник");
inline const QString AnswersAcross = QStringLiteral("1. Сова\r\n3. Мул");
inline const QString AnswersDown = QStringLiteral("1. Сом\r\n2. Волк");

inline QByteArray cp1251(const QString& text) {
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(text);
    EXPECT_TRUE(encoder.isValid());
    EXPECT_FALSE(encoder.hasError()) << text.toStdString();
    return bytes;
}

// The 22 lines of the file with the given answer lines (13 and 16).
inline QByteArray fileBytes(const QString& answersAcross, const QString& answersDown,
                            const QString& title = Title) {
    const QByteArray crlf = "\r\n";
    return "rTQN#" + cp1251(title) + crlf +                                 // 1
           "info#" + cp1251(QStringLiteral("Кроссворд для детей")) + "\r" + // 2
           cp1251(QStringLiteral("Сложность: лёгкая")) + crlf +             //
           crlf +                                                           // 3
           "(qh)" + crlf +                                                  // 4
           cp1251(QStringLiteral("1. Ночная птица")) + crlf +               // 5
           cp1251(QStringLiteral("3. Помесь осла и лошади")) + crlf +       // 6
           crlf +                                                           // 7
           "(qv)" + crlf +                                                  // 8
           cp1251(QStringLiteral("1. Усатая рыба")) + crlf +                // 9
           cp1251(QStringLiteral("2. Серый хищник")) + crlf +               // 10
           crlf +                                                           // 11
           "(ah)" + crlf +                                                  // 12
           cp1251(answersAcross) + crlf +                                   // 13
           crlf +                                                           // 14
           "(av)" + crlf +                                                  // 15
           cp1251(answersDown) + crlf +                                     // 16
           crlf +                                                           // 17
           "(ph)" + crlf +                                                  // 18
           "1.1 1.3" + crlf +                                               // 19
           crlf +                                                           // 20
           "(pv)" + crlf +                                                  // 21
           "1.1 3.1" + crlf;                                                // 22
}

inline QByteArray withAnswers(const QString& title = Title) {
    return fileBytes(QStringLiteral("1. Сова 3. Мул "), QStringLiteral("1. Сом 2. Волк "), title);
}

inline QByteArray withMasks(const QString& title = Title) {
    return fileBytes(QStringLiteral("XXXX XXX "), QStringLiteral("XXX XXXX "), title);
}

} // namespace zoo

namespace zoo {

// The bytes as readable text, for comparisons whose failure a reader must understand: decoded
// from Windows-1251, every CR and LF shown as \r and \n and every line break kept.
inline std::string shown(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1251");
    QString text = decoder.decode(bytes);
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n\n"));
    return text.toStdString();
}

// Whether the file at path holds exactly the expected bytes; a failure shows both as text.
inline testing::AssertionResult sameFile(const QString& path, const QByteArray& expected) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return testing::AssertionFailure() << "cannot read " << path.toStdString();
    const QByteArray bytes = file.readAll();
    if (bytes == expected)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << path.toStdString() << " holds\n"
                                       << shown(bytes) << "\ninstead of\n"
                                       << shown(expected);
}

} // namespace zoo
