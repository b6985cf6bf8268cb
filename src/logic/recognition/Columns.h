// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// The column names of the clue tables (Number, Question, Answer) and of the placement tables
// (Number, X, Y, LWord), shared by the recognition, the field page and the file writer.
namespace columns {
inline const QString Number = QStringLiteral("Number");
inline const QString Question = QStringLiteral("Question");
inline const QString Answer = QStringLiteral("Answer");
inline const QString X = QStringLiteral("X");
inline const QString Y = QStringLiteral("Y");
inline const QString LWord = QStringLiteral("LWord");
} // namespace columns
