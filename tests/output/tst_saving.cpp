// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/output/Saving.h"

#include <gtest/gtest.h>

using settings::PathStyle;

namespace {

// Checks two functions through tables of named cases: proposedFileName, which turns a title into a
// file name, and restartsForNextCrossword, which decides from modifier keys and mouse buttons.
// Each table feeds a parameterised test, so every row runs as a test of its own and a new case
// needs only a new row. The tests keep no state between cases.
struct NameCase {
    // Used as the test's name suffix, so it must be unique within the table and limited to
    // letters, digits and underscores.
    const char* name;
    QString title;
    // Passed in by the case and not taken from the system, so both sets of rules are tested on any
    // platform.
    PathStyle style;
    // The whole expected name, extension included.
    QString proposal;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class ProposedFileName : public testing::TestWithParam<NameCase> {};

TEST_P(ProposedFileName, IsTheTitleWithTxtAndNoWayOutOfTheFolder) {
    const NameCase& c = GetParam();
    EXPECT_EQ(proposedFileName(c.title, c.style), c.proposal);
}

// Replaced characters become one underscore each and are never dropped or merged: in
// "C:\Windows\win" the colon and the backslash give "C__Windows_win.txt". Dots stay, so
// "../../etc/Зоо" becomes ".._.._etc_Зоо.txt", which without its slashes is a single name and
// leads to no other folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProposedFileName,
    testing::Values(
        NameCase{"Plain", QStringLiteral("Зоопарк"), PathStyle::Windows,
                 QStringLiteral("Зоопарк.txt")},
        NameCase{"BlanksKept", QStringLiteral("  Зоопарк "), PathStyle::Posix,
                 QStringLiteral("  Зоопарк .txt")},
        NameCase{"PointsAndPunctuationKept", QStringLiteral("Кроссворд №5, т.2 (лёгкий)!"),
                 PathStyle::Windows, QStringLiteral("Кроссворд №5, т.2 (лёгкий)!.txt")},
        NameCase{"ParentFolderOnPosix", QStringLiteral("../../etc/Зоо"), PathStyle::Posix,
                 QStringLiteral(".._.._etc_Зоо.txt")},
        NameCase{"AbsolutePathOnPosix", QStringLiteral("/tmp/x"), PathStyle::Posix,
                 QStringLiteral("_tmp_x.txt")},
        // A backslash and a colon are ordinary characters of a file name on Posix systems.
        NameCase{"BackslashOnPosix", QStringLiteral("a\\b:c"), PathStyle::Posix,
                 QStringLiteral("a\\b:c.txt")},
        NameCase{"ParentFolderOnWindows", QStringLiteral("..\\..\\Зоо"), PathStyle::Windows,
                 QStringLiteral(".._.._Зоо.txt")},
        NameCase{"DriveOnWindows", QStringLiteral("C:\\Windows\\win"), PathStyle::Windows,
                 QStringLiteral("C__Windows_win.txt")},
        NameCase{"ReservedCharactersOnWindows", QStringLiteral("a*b?c\"d<e>f|g/h"),
                 PathStyle::Windows, QStringLiteral("a_b_c_d_e_f_g_h.txt")},
        NameCase{"ControlCharactersOnWindows", QStringLiteral("a\tb") + QChar(0x01),
                 PathStyle::Windows, QStringLiteral("a_b_.txt")},
        NameCase{"ControlCharactersOnPosix",
                 QStringLiteral("a\tb\r\nc") + QChar(0x7f) + QChar(0x85) + QChar(0x1b),
                 PathStyle::Posix, QStringLiteral("a_b__c___.txt")},
        NameCase{"ZeroCharacterEverywhere", QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
                 PathStyle::Posix, QStringLiteral("a_b.txt")}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

struct ShiftCase {
    const char* name;
    // Flags that may be combined, as in Shift with Ctrl.
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons buttons;
    // True where the function has to answer yes for this combination.
    bool restarts;
};

void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << c.name;
}

class FinishShiftState : public testing::TestWithParam<ShiftCase> {};

TEST_P(FinishShiftState, RestartsOnlyOnShiftAlone) {
    const ShiftCase& c = GetParam();
    // Comparing the keys with ShiftModifier for plain equality would not do: Shift with
    // KeypadModifier must still give true, while Shift with Ctrl or Alt must give false. The
    // buttons work alike: left, right and middle prevent the restart, the back button does not.
    EXPECT_EQ(restartsForNextCrossword(c.keys, c.buttons), c.restarts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishShiftState,
    testing::Values(
        ShiftCase{"Shift", Qt::ShiftModifier, Qt::NoButton, true},
        ShiftCase{"Nothing", Qt::NoModifier, Qt::NoButton, false},
        ShiftCase{"CtrlShift", Qt::ShiftModifier | Qt::ControlModifier, Qt::NoButton, false},
        ShiftCase{"AltShift", Qt::ShiftModifier | Qt::AltModifier, Qt::NoButton, false},
        ShiftCase{"Ctrl", Qt::ControlModifier, Qt::NoButton, false},
        ShiftCase{"ShiftWithLeftButton", Qt::ShiftModifier, Qt::LeftButton, false},
        ShiftCase{"ShiftWithRightButton", Qt::ShiftModifier, Qt::RightButton, false},
        ShiftCase{"ShiftWithMiddleButton", Qt::ShiftModifier, Qt::MiddleButton, false},
        // Keys and buttons the shift state does not hold.
        ShiftCase{"ShiftOnTheKeypad", Qt::ShiftModifier | Qt::KeypadModifier, Qt::NoButton, true},
        ShiftCase{"ShiftWithASideButton", Qt::ShiftModifier, Qt::BackButton, true}),
    [](const testing::TestParamInfo<ShiftCase>& info) { return info.param.name; });

} // namespace
