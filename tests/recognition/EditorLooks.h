// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the clue editors show: the ranges of their text that are bold and blue (or orange, for a
// number that may stand inside the item before it), and those grey and struck out.

#include "logic/recognition/Recognition.h"
#include "widgets/platform/TextEditors.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

inline const QColor Blue(0, 0, 255);
inline const QColor DoubtOrange(230, 110, 0);

// Ranges of text() (a line break counting as CR LF) whose characters have the look that
// `look(format, position, isBreak)` asks for.
template <typename Look>
std::vector<recognition::Highlight> runsWithLook(TRichEdit* editor, Look look) {
    std::vector<recognition::Highlight> runs;
    const QString raw = editor->document()->toRawText();
    QTextCursor c(editor->document());
    qsizetype offset = 0;
    for (int i = 0; i < raw.size(); ++i) {
        const bool isBreak = raw[i] == QChar::ParagraphSeparator || raw[i] == QChar::LineSeparator;
        c.setPosition(i + 1);
        const qsizetype width = isBreak ? 2 : 1;
        if (look(c.charFormat(), i, isBreak)) {
            if (!runs.empty() && runs.back().offset + runs.back().length == offset)
                runs.back().length += width;
            else
                runs.push_back({offset, width});
        }
        offset += width;
    }
    return runs;
}

// Ranges of text() whose characters are bold and blue or orange: the recognised numbers.
inline std::vector<recognition::Highlight> highlightedRuns(TRichEdit* editor) {
    return runsWithLook(editor, [](const QTextCharFormat& f, int i, bool isBreak) {
        if (isBreak)
            return false;
        const QColor colour = f.foreground().color();
        const bool coloured = colour == Blue || colour == DoubtOrange;
        const bool marked = f.fontWeight() == QFont::Bold && coloured;
        if (marked) {
            EXPECT_FALSE(f.fontItalic() || f.fontUnderline() || f.fontStrikeOut()) << i;
        } else {
            EXPECT_NE(f.fontWeight(), QFont::Bold) << "bold but not coloured at " << i;
            EXPECT_FALSE(coloured) << "coloured but not bold at " << i;
        }
        return marked;
    });
}

// Ranges of text() whose characters are bold and orange: the doubtful numbers.
inline std::vector<recognition::Highlight> doubtfulRuns(TRichEdit* editor) {
    return runsWithLook(editor, [](const QTextCharFormat& f, int, bool isBreak) {
        return !isBreak && f.fontWeight() == QFont::Bold && f.foreground().color() == DoubtOrange;
    });
}

// The union of highlights, as the editor shows them.
inline std::vector<recognition::Highlight> merged(std::vector<recognition::Highlight> hs) {
    std::vector<recognition::Highlight> out;
    for (const recognition::Highlight& h : hs) {
        if (h.length == 0)
            continue;
        if (!out.empty() && h.offset <= out.back().offset + out.back().length)
            out.back().length =
                std::max(out.back().offset + out.back().length, h.offset + h.length) -
                out.back().offset;
        else
            out.push_back(h);
    }
    return out;
}

inline const QColor CutGrey(128, 128, 128);

// Ranges of text() whose characters are grey and struck out: what does not reach the file. A
// line break takes the look of the line it ends.
inline std::vector<recognition::Highlight> struckOutRuns(TRichEdit* editor) {
    return runsWithLook(editor, [](const QTextCharFormat& f, int i, bool) {
        const bool struck = f.fontStrikeOut();
        if (struck || f.foreground().color() == CutGrey) {
            EXPECT_TRUE(struck && f.foreground().color() == CutGrey) << "half a mark at " << i;
        }
        return struck;
    });
}
