// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/platform/Cp1251.h"

#include <gtest/gtest.h>

// Runs a table of texts through firstUnencodable and, where that finds a character, passes the
// position on to describeCharacter and compares the description.
struct Case {
    const char* name;
    QString text;
    // Counted in UTF-16 units from 0, nullopt when the whole text can be encoded: in "Café" the é
    // is at 3.
    std::optional<qsizetype> first;
    QString described; // the description of the first unencodable character
};

class Cp1251Test : public ::testing::TestWithParam<Case> {};

TEST_P(Cp1251Test, FindsAndNamesTheFirstCharacterOutsideTheCodePage) {
    const Case& c = GetParam();
    const std::optional<qsizetype> first = cp1251::firstUnencodable(c.text);
    EXPECT_EQ(first, c.first);
    // A text that fits has no position to describe, so its case ends here.
    if (first) {
        EXPECT_EQ(cp1251::describeCharacter(c.text, *first).toStdString(),
                  c.described.toStdString());
    }
}

// The emoji is a surrogate pair at 8 and 9, reported at 8 and described whole as U+1F600; a lone
// surrogate is described by its own code. The closing lambda names each test after its case, so
// the names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp1251Test,
    ::testing::Values(
        Case{"Empty", QString(), std::nullopt, {}},
        Case{"AsciiAndCyrillic", QStringLiteral("12.Ёжик в тумане, ё!"), std::nullopt, {}},
        Case{"TypographyOfTheCodePage",
             QStringLiteral("« » „ “ ” — – … № \u00A0 € ™ § © ° ± µ ¶ · ‰ ‹ › Ґ ґ Ў ў Є ї"),
             std::nullopt,
             {}},
        Case{"ControlCharactersAreBytesToo", QStringLiteral("a\tb\x01"), std::nullopt, {}},
        Case{"Emoji", QStringLiteral("1.Смайл 😀 и 😁"), 8, QStringLiteral("U+1F600 «😀»")},
        Case{"ZeroWidthSpace", QStringLiteral("Ре\u200Bка"), 2, QStringLiteral("U+200B «\u200B»")},
        Case{"LatinLetterWithDiacritic", QStringLiteral("Café"), 3, QStringLiteral("U+00E9 «é»")},
        Case{"GreekLetter", QStringLiteral("αβ"), 0, QStringLiteral("U+03B1 «α»")},
        Case{"LoneSurrogate", QStringLiteral("ab") + QChar(0xD83D), 2,
             QStringLiteral("U+D83D «") + QChar(0xD83D) + QStringLiteral("»")},
        Case{"ReplacementCharacter", QStringLiteral("x\uFFFD"), 1,
             QStringLiteral("U+FFFD «\uFFFD»")}),
    [](const auto& info) { return std::string(info.param.name); });
