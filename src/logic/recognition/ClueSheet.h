// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/recognition/ClueText.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// A whole clue sheet as publications print it, in one text: a title, «По горизонтали:» and its
// clues, «По вертикали:» and its clues, often «Ответы:» with both directions again. The sheet is
// split at its headings into the texts of the four clue editors.
namespace recognition {

// The four clue editors, in the order of the wizard's pages.
enum class ClueEditor { QuestionsAcross, QuestionsDown, AnswersAcross, AnswersDown };
constexpr std::size_t ClueEditorCount = 4;

struct SheetHeading {
    TextSpan span; // the heading with its colon or point
    // «Ответы» alone names no direction: the answers across follow unless a direction does.
    bool answers = false;
    bool questions = false;
    std::optional<bool> across; // true across, false down, nothing when not named
    friend bool operator==(const SheetHeading&, const SheetHeading&) = default;
};

// The headings of a text, in order, upper or lower case: «По горизонтали», «Горизонталь»,
// «По вертикали», «Вертикаль», each also after «Вопросы» or «Ответы»; «Ответы», «Ответ»,
// «Ответы на кроссворд № 11». A heading stands at a line's beginning and is followed by a colon,
// a point or a dash, by the end of its line, by a number or by another heading; or it is
// followed by a colon and either stands after the end of a sentence or is a phrase that reads no
// other way («По вертикали», «Ответы на кроссворд»), as in a sheet copied as one line.
std::vector<SheetHeading> sheetHeadings(QStringView text);

// What a sheet gives each editor: its new text, or nothing where the editor keeps its own.
using SheetTexts = std::array<std::optional<QString>, ClueEditorCount>;

// Splits a text pasted into the editor `into` at its headings. Directions name the questions
// until «Ответы», the answers after it; in an answer editor they name the answers from the
// start. Text before the first heading goes to `into` when it holds a clue (an item with text
// after its number); otherwise it is a title, such as «Кроссворд № 11.», and goes nowhere. When
// text goes to other editors than `into`, a sheet holding questions gives all four editors their
// texts, empty where it holds none, and one holding only answers gives the two answer editors
// theirs; otherwise only `into` gets its text, without the headings and the title. Nothing
// when the text has no heading.
std::optional<SheetTexts> splitSheet(QStringView text, ClueEditor into);

} // namespace recognition
