// SPDX-License-Identifier: GPL-2.0-or-later
// The in-memory table: order, nulls, the append/edit protocol, locating, navigation with its
// after-scroll reaction, suspended views, and the table model over it.
#include "logic/platform/MemTable.h"
#include "logic/platform/MemTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "QtPrinters.h"

namespace {

// Each test gets its own fixture, so rows never carry over. The body empties the table because a
// new one is closed and refuses append. Text holds five characters, which the cutting tests rely
// on, and X stays null unless a test sets it.
class MemTableTest : public ::testing::Test {
protected:
    MemTableTest()
        : table(QStringLiteral("Number"), {{QStringLiteral("Number"), FieldType::Integer, 0},
                                           {QStringLiteral("Text"), FieldType::String, 5},
                                           {QStringLiteral("X"), FieldType::Integer, 0}}) {
        table.emptyTable();
    }

    // Runs the whole append, set, post sequence, so the table must not be in an append already.
    // The posted row is left current, and several tests read it straight afterwards.
    void add(qint32 number, const QString& text = {}) {
        table.append();
        table.setInteger(u"Number", number);
        // A null QString leaves the field untouched and therefore null; setting it, even to an
        // empty text, would make it a value.
        if (!text.isNull())
            table.setString(u"Text", text);
        table.post();
    }

    // Number and Text of every row from the first to the end.
    std::vector<std::pair<qint32, QString>> walk() {
        std::vector<std::pair<qint32, QString>> rows;
        // Walking moves the current row and runs any bound reaction. Afterwards the table is at
        // its end with the last row current, so checks of the current row must come before a walk.
        // On a table without rows eof holds at once and the body never runs.
        for (table.first(); !table.eof(); table.next())
            rows.emplace_back(table.asInteger(u"Number"), table.asString(u"Text"));
        return rows;
    }

    MemTable table;
};

using Rows = std::vector<std::pair<qint32, QString>>;

} // namespace

TEST(MemTableClosed, StartsClosedWithoutRowsAndOpensByEmptying) {
    MemTable t(QStringLiteral("Number"), {{QStringLiteral("Number"), FieldType::Integer, 0}});
    EXPECT_FALSE(t.isOpen());
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    // Reading and locating on a closed table give plain negative answers; only the attempt to add
    // a row throws.
    EXPECT_FALSE(t.locate(1));
    EXPECT_THROW(t.append(), std::logic_error);
    t.emptyTable();
    EXPECT_TRUE(t.isOpen());
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
}

TEST_F(MemTableTest, RowsStandInAscendingNumberAndPostedRowIsCurrent) {
    add(5, QStringLiteral("пять"));
    EXPECT_EQ(table.asInteger(u"Number"), 5);
    add(2, QStringLiteral("два"));
    // The 2 is placed before the 5 posted earlier, so the current row is the place in key order,
    // not in posting order.
    EXPECT_EQ(table.currentRow(), 0);
    add(9, QStringLiteral("девять"));
    EXPECT_EQ(table.currentRow(), 2);
    EXPECT_EQ(table.asString(u"Text"), QStringLiteral("девят")); // cut to 5
    EXPECT_EQ(walk(), (Rows{{2, QStringLiteral("два")},
                            {5, QStringLiteral("пять")},
                            {9, QStringLiteral("девят")}}));
}

TEST_F(MemTableTest, EqualNumbersKeepPostingOrderAndLocateFindsTheFirst) {
    add(3, QStringLiteral("a"));
    add(1, QStringLiteral("x"));
    add(3, QStringLiteral("b"));
    add(3, QStringLiteral("c"));
    EXPECT_EQ(walk(), (Rows{{1, QStringLiteral("x")},
                            {3, QStringLiteral("a")},
                            {3, QStringLiteral("b")},
                            {3, QStringLiteral("c")}}));
    // The threes stand at rows 1, 2 and 3. Whichever of them a search meets first, it must end on
    // row 1, the earliest posted.
    ASSERT_TRUE(table.locate(3));
    EXPECT_EQ(table.asString(u"Text"), QStringLiteral("a"));

    // An edit that keeps the number keeps the row's place among its equals.
    table.moveTo(2);
    // Row 2 holds "b", the middle one of the three equal keys. Taking it out and posting it anew
    // would put it after "c", at row 3.
    table.edit();
    table.setString(u"Text", QStringLiteral("B"));
    table.post();
    EXPECT_EQ(table.currentRow(), 2);
    EXPECT_EQ(walk(), (Rows{{1, QStringLiteral("x")},
                            {3, QStringLiteral("a")},
                            {3, QStringLiteral("B")},
                            {3, QStringLiteral("c")}}));
}

TEST_F(MemTableTest, EditThatChangesTheNumberMovesTheRow) {
    add(1, QStringLiteral("a"));
    add(4, QStringLiteral("b"));
    add(7, QStringLiteral("c"));
    ASSERT_TRUE(table.locate(1));
    table.edit();
    // Without the edited row the keys are 4 and 7. The new 4 goes after the existing 4 and before
    // the 7, which gives row 1.
    table.setInteger(u"Number", 4);
    table.post();
    // Among the fours it now stands last, and it stays current.
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(table.asString(u"Text"), QStringLiteral("a"));
    EXPECT_EQ(walk(),
              (Rows{{4, QStringLiteral("b")}, {4, QStringLiteral("a")}, {7, QStringLiteral("c")}}));
}

TEST_F(MemTableTest, CancelLeavesTheTableAsBefore) {
    add(2, QStringLiteral("a"));
    add(8, QStringLiteral("b"));
    // Makes row 0 current, so that the cancelled append below has a known row to return to.
    ASSERT_TRUE(table.locate(2));

    table.append();
    table.setInteger(u"Number", 5);
    EXPECT_EQ(table.asInteger(u"Number"), 5); // reads see the new row's buffer
    table.cancel();
    EXPECT_EQ(table.state(), MemTable::State::Browse);
    EXPECT_EQ(table.currentRow(), 0);
    EXPECT_EQ(table.rowCount(), 2);

    table.edit();
    table.setString(u"Text", QStringLiteral("zz"));
    // Posted, the 9 would carry this row past the 8. Changing the key as well as the text shows
    // that cancel undoes both value and place.
    table.setInteger(u"Number", 9);
    table.cancel();
    EXPECT_EQ(walk(), (Rows{{2, QStringLiteral("a")}, {8, QStringLiteral("b")}}));
}

TEST_F(MemTableTest, NullsReadAsZeroAndEmptyTextWhileAnEmptyTextIsAValue) {
    table.append();
    table.setInteger(u"Number", 1);
    table.post();
    EXPECT_TRUE(table.isNull(u"X"));
    EXPECT_EQ(table.asInteger(u"X"), 0);
    // A null integer reads as an empty text, not as "0", although the same field read as an
    // integer gives 0.
    EXPECT_EQ(table.asString(u"X"), QString());
    EXPECT_TRUE(table.isNull(u"Text"));
    EXPECT_EQ(table.asString(u"Text"), QString());

    table.edit();
    table.setInteger(u"X", -12);
    // The QString is null here, yet setting it stores an empty value. Only setNull, or never
    // setting the field, leaves a null.
    table.setString(u"Text", QString());
    table.post();
    EXPECT_FALSE(table.isNull(u"X"));
    EXPECT_EQ(table.asString(u"X"), QStringLiteral("-12"));
    EXPECT_FALSE(table.isNull(u"Text")); // an empty text is a value
    EXPECT_EQ(table.asString(u"Number"), QStringLiteral("1"));

    table.edit();
    table.setNull(u"X");
    table.post();
    EXPECT_TRUE(table.isNull(u"X"));

    // A null key sorts first.
    table.append();
    // Posting with no field set is allowed and leaves the key null. The row goes before the one
    // with Number 1, so first reaches it.
    table.post();
    table.first();
    EXPECT_TRUE(table.isNull(u"Number"));
}

TEST_F(MemTableTest, StringsAreCutToTheFieldSizeWithoutSplittingACharacter) {
    add(1, QStringLiteral("абвгдеж"));
    EXPECT_EQ(table.asString(u"Text"), QStringLiteral("абвгд"));
    // The size counts UTF-16 units. Four letters and the emoji's surrogate pair make six, and a
    // cut at five would leave half a pair, so the whole emoji goes and four letters remain.
    add(2, QStringLiteral("абвг😀"));
    EXPECT_EQ(table.asString(u"Text"), QStringLiteral("абвг"));
    add(3, QStringLiteral("абвгд"));
    EXPECT_EQ(table.asString(u"Text"), QStringLiteral("абвгд"));
}

TEST_F(MemTableTest, LocateByIntegerAndByDigitText) {
    EXPECT_FALSE(table.locate(3));
    // On a table without rows even a bad text key gives false.
    EXPECT_FALSE(table.locate(u""));
    EXPECT_FALSE(table.locate(u"99999999999"));

    add(3, QStringLiteral("c"));
    add(7, QStringLiteral("s"));
    add(10, QStringLiteral("t"));
    // The text is read as a number, so leading zeros do not matter: "03" finds 3 and "007" finds
    // 7.
    ASSERT_TRUE(table.locate(u"03"));
    EXPECT_EQ(table.asInteger(u"Number"), 3);
    ASSERT_TRUE(table.locate(u"007"));
    EXPECT_EQ(table.asInteger(u"Number"), 7);

    // Not found: false, and the current row stays.
    EXPECT_FALSE(table.locate(u"4"));
    // 11 lies after the last key and 0 before the first, so the search is tried past both ends as
    // well as in the gap at 4.
    EXPECT_FALSE(table.locate(11));
    EXPECT_FALSE(table.locate(0));
    EXPECT_EQ(table.asInteger(u"Number"), 7);

    // The largest qint32 is a proper key that merely is not there, so the answer is false. One
    // more, the first bad key below, overflows and throws.
    EXPECT_FALSE(table.locate(u"2147483647"));
    // With rows present, a key text must consist of digits and fit a qint32. Empty text, a letter,
    // a leading space and a minus sign are refused by an exception, not reported as not found.
    for (const QString& bad : {QString(), QStringLiteral("2147483648"), QString(40, u'9'),
                               QStringLiteral("1a"), QStringLiteral(" 3"), QStringLiteral("-3")})
        EXPECT_THROW(table.locate(bad), LocateKeyError) << bad.toStdString();
    // A throwing locate, like one that finds nothing, leaves the current row where it was.
    EXPECT_EQ(table.asInteger(u"Number"), 7);
}

TEST_F(MemTableTest, NavigationAndItsAfterScrollReaction) {
    QList<qint32> seen; // the current Number at each reaction, -1 at the end
    table.bindAfterScroll(
        [&seen](MemTable* t) { seen.append(t->eof() ? -1 : t->asInteger(u"Number")); });

    table.first(); // a table without rows is at its end at once
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(seen, QList<qint32>{-1});
    seen.clear();

    add(1);
    add(2);
    add(3);
    EXPECT_TRUE(seen.isEmpty()) << "posting runs no reaction";

    // first reports 1, the next two moves report 2 and 3, and the step past the last row reports
    // the end as -1. The fifth move adds nothing, which makes four entries in all.
    table.first();
    EXPECT_FALSE(table.eof());
    table.next();
    table.next();
    EXPECT_FALSE(table.eof());
    table.next(); // past the last row: the last row stays current
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.asInteger(u"Number"), 3);
    table.next(); // at the end already: no move, no reaction
    EXPECT_EQ(seen, (QList<qint32>{1, 2, 3, -1}));
    seen.clear();

    // A successful locate also takes the table off its end. Of the five calls here only this one
    // and the first moveTo change the row, hence the entries 2 and 1.
    EXPECT_TRUE(table.locate(2));
    EXPECT_FALSE(table.eof());
    EXPECT_FALSE(table.locate(5));
    table.moveTo(0);
    table.moveTo(0); // no change of row
    table.moveTo(7); // no such row
    EXPECT_EQ(seen, (QList<qint32>{2, 1}));
    seen.clear();

    // Detaching silences the reaction but keeps it bound, and the moves still happen. Attaching
    // again does not run it by itself: the single 1 comes from the first that follows.
    table.detachAfterScroll();
    table.first();
    table.next();
    EXPECT_TRUE(table.locate(3));
    EXPECT_TRUE(seen.isEmpty());
    table.attachAfterScroll();
    table.first();
    EXPECT_EQ(seen, QList<qint32>{1});
}

TEST_F(MemTableTest, EmptyDiscardsAllRows) {
    add(1);
    add(2);
    table.emptyTable();
    EXPECT_TRUE(table.isEmpty());
    // With no rows the current row is -1. Reading a field then gives null or 0 and does not throw,
    // unlike edit.
    EXPECT_EQ(table.currentRow(), -1);
    EXPECT_TRUE(table.eof());
    EXPECT_TRUE(table.isNull(u"Number"));
    EXPECT_EQ(table.asInteger(u"Number"), 0);
}

TEST_F(MemTableTest, MisuseIsAProgramError) {
    EXPECT_THROW(table.edit(), std::logic_error);                   // no current row
    EXPECT_THROW(table.setInteger(u"Number", 1), std::logic_error); // not appending
    EXPECT_THROW(table.post(), std::logic_error);
    table.append();
    // Navigation and a second append are refused while a row is being appended, since the pending
    // row must first be posted or cancelled.
    EXPECT_THROW(table.first(), std::logic_error);
    EXPECT_THROW(table.append(), std::logic_error);
    // A setter must match the field's type, and the field must exist. None of these refusals ends
    // the append, so cancel is still needed below.
    EXPECT_THROW(table.setString(u"Number", QStringLiteral("1")), std::logic_error);
    EXPECT_THROW(table.setInteger(u"Text", 1), std::logic_error);
    EXPECT_THROW(table.setInteger(u"Nope", 1), std::logic_error);
    table.cancel();
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(MemTableTest, ChangesAreAnnouncedUnlessViewsAreSuspended) {
    QSignalSpy changed(&table, &MemTable::changed);
    add(1);
    table.edit();
    table.setInteger(u"X", 4);
    table.post();
    table.append();
    table.cancel();
    // One signal for each of the two posts. The cancelled append changed no rows and announces
    // nothing.
    EXPECT_EQ(changed.count(), 2);

    // Suspensions nest: after two of them the first resume still leaves the views suspended.
    table.suspendViews();
    table.suspendViews();
    add(2);
    table.emptyTable();
    table.resumeViews();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(table.viewsSuspended());
    table.resumeViews();
    // The post and the emptying made while suspended are announced together by one signal at the
    // last resume.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(table.viewsSuspended());
    table.resumeViews(); // unbalanced resume is harmless
    EXPECT_EQ(changed.count(), 3);
}

TEST(MemTableModelTest, ShowsTheTableReadOnlyAndFollowsItsChanges) {
    MemTable coords(QStringLiteral("Number"), {{QStringLiteral("Number"), FieldType::Integer, 0},
                                               {QStringLiteral("X"), FieldType::Integer, 0},
                                               {QStringLiteral("Y"), FieldType::Integer, 0},
                                               {QStringLiteral("LWord"), FieldType::Integer, 0}});
    coords.emptyTable();
    MemTableModel model({{QStringLiteral("Number"), QStringLiteral("Номер вопроса")},
                         {QStringLiteral("X"), QStringLiteral("Коор. X")},
                         {QStringLiteral("Y"), QStringLiteral("Коор. Y")},
                         {QStringLiteral("LWord"), QStringLiteral("Длина слова")}});
    // The tester follows the model's signals and checks its answers after each change; in Fatal
    // mode a broken model rule aborts the program. It is attached before the first table is set,
    // so every later change passes through it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Without a table the model has no rows, but its columns already exist because they come from
    // the headings.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 4);
    model.setTable(&coords);

    // Without x both X and Y stay null; otherwise Y is one more than X, so the two columns can be
    // told apart. LWord is left null.
    const auto add = [&coords](qint32 n, std::optional<qint32> x) {
        coords.append();
        coords.setInteger(u"Number", n);
        if (x) {
            coords.setInteger(u"X", *x);
            coords.setInteger(u"Y", *x + 1);
        }
        coords.post();
    };
    add(7, 3);
    add(2, std::nullopt);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toInt(), 2);
    EXPECT_FALSE(model.index(0, 1).data().isValid()) << "a null value shows blank";
    EXPECT_EQ(model.index(1, 0).data().toInt(), 7);
    // Column 2 is Y. The row with Number 7 got X 3, so Y is 4, and it stands second because the 2
    // posted later sorts before it.
    EXPECT_EQ(model.index(1, 2).data().toInt(), 4);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Длина слова"));
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignCenter);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), 5));

    // Suspended: the model keeps showing the table as it was; resumed, as it is.
    coords.suspendViews();
    // The new 1 goes to the front of the table, which now has three rows, while the model must go
    // on answering with two and with 2 at the top.
    add(1, 1);
    coords.first();
    coords.edit();
    coords.setInteger(u"LWord", 5);
    coords.post();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toInt(), 2);
    coords.resumeViews();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, 0).data().toInt(), 1);
    EXPECT_EQ(model.index(0, 3).data().toInt(), 5);

    coords.emptyTable();
    EXPECT_EQ(model.rowCount(), 0);

    // Switching tables, as the grid does between the two directions.
    MemTable other(QStringLiteral("Number"), {{QStringLiteral("Number"), FieldType::Integer, 0},
                                              {QStringLiteral("X"), FieldType::Integer, 0},
                                              {QStringLiteral("Y"), FieldType::Integer, 0},
                                              {QStringLiteral("LWord"), FieldType::Integer, 0}});
    other.emptyTable();
    other.append();
    other.setInteger(u"Number", 11);
    other.post();
    model.setTable(&other);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toInt(), 11);
    add(3, 3); // the old table no longer reaches the model
    EXPECT_EQ(model.rowCount(), 1);
    // Letting go of the table matters for lifetime too: other is declared after the model and so
    // is destroyed before it.
    model.setTable(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

namespace {

// The table's order rules in their plainest form: each posted row goes after every row of a
// key not greater than its own; an edit that changes the key leaves and posts again.
struct ReferenceTable {
    std::vector<std::pair<qint32, int>> rows; // Number, serial of the posting
    int current = -1;

    // Returns the row after the last key not greater than the number. With keys 1, 3, 3, 5 the
    // place for 3 is 3 and for 2 is 1. The rows must already be in order.
    int placeFor(qint32 number) const {
        int at = 0;
        while (at < int(rows.size()) && rows[at].first <= number)
            ++at;
        return at;
    }
    void post(qint32 number, int serial) {
        current = placeFor(number);
        rows.insert(rows.begin() + current, {number, serial});
    }
    // Needs a valid current row. The serial is copied before the erase, and the place is sought
    // only afterwards, so the row does not count itself among its equals.
    void changeNumber(qint32 number) {
        const int serial = rows[current].second;
        rows.erase(rows.begin() + current);
        post(number, serial);
    }
};

} // namespace

TEST_F(MemTableTest, EveryOrderOfPostingKeepsTheRowsAndTheCurrentRowOfAnOrderedTable) {
    struct Case {
        const char* name;
        std::function<qint32(int)> number; // the number of the i-th row of 400
        int readEvery;                     // an ordered read after every so many posts; 0: none
    };
    // Ascending rows all go last and descending ones all first. As 37 and 61 share no factor, the
    // scattered cases pass through all 61 numbers before repeating, 0, 37, 13 and so on, so each
    // number comes six or seven times. Zigzag alternates between the ends: 400, 1, 398, 3.
    const Case cases[] = {
        {"ascending", [](int i) { return i; }, 0},
        {"descending", [](int i) { return 400 - i; }, 0},
        {"descending, read after each", [](int i) { return 400 - i; }, 1},
        {"scattered with repeats", [](int i) { return (i * 37) % 61; }, 0},
        {"scattered, read now and then", [](int i) { return (i * 37) % 61; }, 7},
        {"zigzag", [](int i) { return i % 2 ? i : 400 - i; }, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table.emptyTable();
        ReferenceTable reference;
        int serial = 0;
        for (int i = 0; i < 400; ++i) {
            const qint32 number = c.number(i);
            // The serial as text marks each row with its turn of posting, so rows of equal number
            // can be told apart in the comparison.
            add(number, QString::number(serial));
            reference.post(number, serial++);
            // What a posted row shows at once, before anything asks for the order.
            ASSERT_EQ(table.asInteger(u"Number"), number);
            ASSERT_EQ(table.asString(u"Text"), QString::number(serial - 1).left(5));
            ASSERT_EQ(table.rowCount(), int(reference.rows.size()));
            // Asking for the current row in mid-run needs the order at that moment. Cases with 0
            // skip this, so their row position is first asked for after all 400 posts.
            if (c.readEvery > 0 && i % c.readEvery == 0) {
                ASSERT_EQ(table.currentRow(), reference.current) << "after row " << i;
                // An edit that changes the number, now and then.
                if (i % (c.readEvery * 5) == 0) {
                    // Halving the number moves the row back among earlier keys, and often onto an
                    // equal one: in the descending case 400 becomes 200, which row 200 posts
                    // again.
                    table.edit();
                    table.setInteger(u"Number", number / 2);
                    table.post();
                    reference.changeNumber(number / 2);
                    ASSERT_EQ(table.currentRow(), reference.current);
                }
            }
        }
        // Checked before the walk, which would leave the last row current.
        EXPECT_EQ(table.currentRow(), reference.current);
        EXPECT_EQ(table.asString(u"Text"),
                  QString::number(reference.rows[reference.current].second).left(5));
        Rows expected;
        for (const auto& [number, s] : reference.rows)
            expected.emplace_back(number, QString::number(s).left(5));
        EXPECT_EQ(walk(), expected);
        // Locate finds the earliest posted row of a number.
        const qint32 sought = c.number(123);
        ASSERT_TRUE(table.locate(sought));
        // Keys are whole numbers, so the place for the number one less is just past all smaller
        // keys, which is the first row holding the sought one. Row 123 is never among the edited
        // rows, so its number is sure to be present.
        EXPECT_EQ(table.currentRow(), reference.placeFor(sought - 1));
    }
}
