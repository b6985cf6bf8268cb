// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/platform/AppError.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <variant>
#include <vector>

enum class FieldType { Integer, String };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Integer;
    // Most characters a String field holds; longer texts are cut without a message.
    int size = 0;
};

// Locating by a text key that is not a number fitting a 32-bit signed integer.
class LocateKeyError final : public AppError {
public:
    using AppError::AppError;
};

// A small in-memory table with typed, nullable fields, sorted on one integer key field.
//
// Order: rows always stand in ascending order of the key field (a null key sorts first). The
// key is not unique. Rows with equal keys keep the order in which they were posted: a new row
// goes after every row of the same key, and an edit that keeps the key keeps the row in its
// place. Locate finds the first row of a key, i.e. the earliest posted of them. Callers
// (answer recognition, word marking, the file writer) rely on both rules.
//
// States: closed (no rows, no current row) until the first emptyTable(); then browsing, or
// appending / editing one row between append()/edit() and post()/cancel(). While a row is being
// appended or edited, reads and writes go to that row's buffer; moving is not allowed then.
//
// Reading: a null integer reads as 0 and as empty text, a null string as empty text, an integer
// as text is its decimal form. Without a current row every field reads as null.
//
// Navigation follows the data-set rules the forms are written against: first() clears the end
// flag (a table without rows is at its end at once); next() from the last row keeps the last row
// current and sets the end flag. The after-scroll reaction runs after every first(), every next()
// made while not at the end (also the one that reaches it), every successful locate and every
// moveTo() that changes the current row; never on posting or emptying.
//
// Cost: appending is constant time whatever the order of the keys. Appended rows wait in
// posting order and take their places in one merge (n log n) the first time the order is
// needed: a move, a locate, an edit, a view's read or the current row's position.
//
// Errors: misuse by the program (writing outside an append or edit, moving during one, an
// unknown field, a value of the wrong type) throws std::logic_error; a locate by a text that is
// not a fitting number throws LocateKeyError.
class MemTable final : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Browse, Append, Edit };

    MemTable(const QString& keyField, QList<FieldDef> fields, QObject* parent = nullptr);

    const QList<FieldDef>& fields() const { return fields_; }
    // Index of a field by name; throws std::logic_error for an unknown name.
    int fieldIndex(QStringView name) const;

    State state() const { return state_; }
    bool isOpen() const { return state_ != State::Closed; }

    // Closes and opens again: all rows are gone, the table is open and at its end.
    void emptyTable();
    bool isEmpty() const { return rows_.empty() && posted_.empty(); }
    int rowCount() const { return int(rows_.size() + posted_.size()); }
    // Position of the current row in key order, -1 when there is none.
    int currentRow() const;

    // A new row with every field null; post() puts it in its place and makes it current.
    void append();
    // Changes the current row; post() stores the change.
    void edit();
    void post();
    // Abandons an append or an edit: the table is as it was before append() or edit().
    void cancel();

    // Makes the first row with this key current and returns true; false (and no move) when no
    // row has it.
    bool locate(qint32 key);
    // The same with a key given as decimal digits (leading zeros allowed: "007" finds 7). On a
    // table with rows, a text that is empty, holds anything but the digits 0-9 or exceeds
    // 2147483647 throws LocateKeyError; on a table without rows the result is false.
    bool locate(QStringView digits);

    void first();
    void next();
    bool eof() const { return eof_; }
    // Makes the row at `row` current, as a grid selection does.
    void moveTo(int row);

    bool isNull(QStringView field) const;
    qint32 asInteger(QStringView field) const;
    QString asString(QStringView field) const;
    void setInteger(QStringView field, qint32 value);
    // A String field keeps at most its size in characters.
    void setString(QStringView field, const QString& value);
    void setNull(QStringView field);

    // A stored value by position, for views; a null value gives an invalid QVariant.
    QVariant value(int row, int field) const;

    // While suspended (calls nest), changes are not announced; resuming announces the table as
    // it then is.
    void suspendViews();
    void resumeViews();
    bool viewsSuspended() const { return suspended_ > 0; }

    // The after-scroll reaction. detach/attach switch the bound reaction off and on again, for
    // bulk work that must not run it.
    void bindAfterScroll(std::function<void(MemTable*)> reaction);
    void detachAfterScroll() { afterScrollAttached_ = false; }
    void attachAfterScroll() { afterScrollAttached_ = true; }

signals:
    // Rows or values changed (not announced while views are suspended).
    void changed();
    // The current row moved (not announced while views are suspended; resuming announces
    // changed(), after which views show the current row as it then is).
    void moved();

private:
    using Value = std::variant<std::monostate, qint32, QString>;
    using Row = std::vector<Value>;

    const Row* readRow() const;
    Row& writeRow(const char* operation);
    const FieldDef& checkedField(int index, FieldType type, const char* operation) const;
    int insertPosition(const Value& key) const;
    void settle() const;
    void requireBrowse(const char* operation) const;
    void afterScroll();
    void announce();

    QList<FieldDef> fields_;
    int key_ = 0;
    State state_ = State::Closed;
    // The rows in key order, and rows appended since, in posting order, that have not yet
    // taken their places. Settling them changes no observable state, hence mutable.
    mutable std::vector<Row> rows_;
    mutable std::vector<Row> posted_;
    Row buffer_;
    // The current row: an index into rows_, or into posted_ when postedCurrent_ is set.
    mutable int current_ = -1;
    mutable bool postedCurrent_ = false;
    bool eof_ = true;
    int suspended_ = 0;
    std::function<void(MemTable*)> afterScroll_;
    bool afterScrollAttached_ = true;
};
