// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/platform/MemTable.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// Order of key values: null before every number.
bool keyLess(const std::variant<std::monostate, qint32, QString>& a,
             const std::variant<std::monostate, qint32, QString>& b) {
    // Nulls are dealt with first, so std::get below only meets two numbers: the constructor admits
    // only an Integer key field and setString() refuses to write to one. Two nulls count as equal.
    const bool aNull = std::holds_alternative<std::monostate>(a);
    const bool bNull = std::holds_alternative<std::monostate>(b);
    if (aNull || bNull)
        return aNull && !bNull;
    return std::get<qint32>(a) < std::get<qint32>(b);
}

[[noreturn]] void misuse(const char* operation, const std::string& why) {
    throw std::logic_error(std::string("MemTable::") + operation + ": " + why);
}

} // namespace

MemTable::MemTable(const QString& keyField, QList<FieldDef> fields, QObject* parent)
    : QObject(parent), fields_(std::move(fields)) {
    key_ = fieldIndex(keyField);
    if (fields_[key_].type != FieldType::Integer)
        misuse("MemTable", "the key field must be an integer field");
}

int MemTable::fieldIndex(QStringView name) const {
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name == name)
            return i;
    }
    misuse("fieldIndex", "no field " + name.toString().toStdString());
}

// Closed passes as well as Browse: emptyTable() has to work on a closed table. append() therefore
// tests for Closed itself.
void MemTable::requireBrowse(const char* operation) const {
    if (state_ == State::Append || state_ == State::Edit)
        misuse(operation, "a row is being appended or edited");
}

void MemTable::emptyTable() {
    requireBrowse("emptyTable");
    rows_.clear();
    posted_.clear();
    current_ = -1;
    postedCurrent_ = false;
    eof_ = true;
    state_ = State::Browse;
    announce();
}

void MemTable::append() {
    if (state_ == State::Closed)
        misuse("append", "the table is closed");
    requireBrowse("append");
    // current_ is left alone, so after cancel() the earlier row is still the current one.
    buffer_.assign(fields_.size(), Value{});
    state_ = State::Append;
}

void MemTable::edit() {
    requireBrowse("edit");
    // An edit that changes the key puts the row after every row of its new key, the waiting
    // ones included.
    settle();
    if (current_ < 0)
        misuse("edit", "there is no current row");
    // A copy: the stored row stays unchanged until post(), so cancel() only has to drop the
    // buffer. settle() has just made current_ an index into rows_, which post() relies on.
    buffer_ = rows_[current_];
    state_ = State::Edit;
}

// Sorts indices of the waiting rows, then merges them with rows_ in one pass and carries current_
// over to its new index. With settled keys 2, 5 and waiting keys 1, 5, 2, the last of them
// current, order is 0, 2, 1, the merged keys are 1, 2, 2, 5, 5, and current_ becomes 2, the later
// of the two rows with key 2.
void MemTable::settle() const {
    if (posted_.empty())
        return;
    const auto postedLess = [this](int a, int b) {
        return keyLess(posted_[a][key_], posted_[b][key_]);
    };
    std::vector<int> order(posted_.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    // Stable: equal keys keep the order of posting.
    std::stable_sort(order.begin(), order.end(), postedLess);

    // Every waiting row was posted after every settled one, so on equal keys the settled row
    // comes first.
    std::vector<Row> merged;
    merged.reserve(rows_.size() + posted_.size());
    int newCurrent = -1;
    std::size_t settled = 0;
    for (const int p : order) {
        while (settled < rows_.size() && !keyLess(posted_[p][key_], rows_[settled][key_])) {
            // Noted before the push, while merged.size() is still the index this row is about to
            // get.
            if (!postedCurrent_ && int(settled) == current_)
                newCurrent = int(merged.size());
            merged.push_back(std::move(rows_[settled++]));
        }
        if (postedCurrent_ && p == current_)
            newCurrent = int(merged.size());
        merged.push_back(std::move(posted_[p]));
    }
    for (; settled < rows_.size(); ++settled) {
        if (!postedCurrent_ && int(settled) == current_)
            newCurrent = int(merged.size());
        merged.push_back(std::move(rows_[settled]));
    }
    rows_ = std::move(merged);
    posted_.clear();
    current_ = newCurrent;
    postedCurrent_ = false;
}

int MemTable::currentRow() const {
    settle();
    return current_;
}

// Searches rows_ alone, so posted_ must be empty, as edit() has ensured. For keys 1, 3, 3, 7 and
// key 3 the result is 3.
int MemTable::insertPosition(const Value& key) const {
    // After every row of an equal key: equal keys keep the order of posting.
    const auto at =
        std::upper_bound(rows_.begin(), rows_.end(), key,
                         [this](const Value& k, const Row& row) { return keyLess(k, row[key_]); });
    return int(at - rows_.begin());
}

void MemTable::post() {
    if (state_ == State::Append) {
        // Once one row waits, later ones wait too, even with the largest key: settle() counts on
        // waiting rows being the later ones. The first row of an empty table goes straight to
        // rows_, so no row waits while rows_ is empty.
        if (posted_.empty() && (rows_.empty() || !keyLess(buffer_[key_], rows_.back()[key_]))) {
            // In order already (the common case): its place is the end.
            rows_.push_back(std::move(buffer_));
            current_ = int(rows_.size()) - 1;
            postedCurrent_ = false;
        } else {
            posted_.push_back(std::move(buffer_));
            current_ = int(posted_.size()) - 1;
            postedCurrent_ = true;
        }
    } else if (state_ == State::Edit) {
        if (buffer_[key_] == rows_[current_][key_]) {
            rows_[current_] = std::move(buffer_);
        } else {
            // Erased before the search, so that the position found fits the shortened list. With
            // keys 1, 3, 3, 7 and the first changed to 3, the erase leaves 3, 3, 7, the position
            // is 2, and the row becomes the last of the 3s.
            rows_.erase(rows_.begin() + current_);
            const int at = insertPosition(buffer_[key_]);
            rows_.insert(rows_.begin() + at, std::move(buffer_));
            current_ = at;
        }
    } else {
        misuse("post", "no row is being appended or edited");
    }
    buffer_.clear();
    // State and cursor are complete before announce(), since a connected slot may read the table
    // during the signal.
    state_ = State::Browse;
    eof_ = false;
    announce();
}

void MemTable::cancel() {
    if (state_ != State::Append && state_ != State::Edit)
        return;
    buffer_.clear();
    state_ = State::Browse;
}

bool MemTable::locate(qint32 key) {
    requireBrowse("locate");
    settle();
    const Value k{key};
    // The search stops at the first key not below the sought one, so equality is tested
    // afterwards. With keys 3, 5, 5 both 4 and 5 stop at index 1, but only 5 succeeds. A failed
    // search leaves the current row and eof_ as they were.
    const auto at =
        std::lower_bound(rows_.begin(), rows_.end(), k,
                         [this](const Row& row, const Value& v) { return keyLess(row[key_], v); });
    if (at == rows_.end() || (*at)[key_] != k)
        return false;
    current_ = int(at - rows_.begin());
    eof_ = false;
    afterScroll();
    return true;
}

bool MemTable::locate(QStringView digits) {
    requireBrowse("locate");
    // Testing rows_ alone is enough: post() lets no row wait while rows_ is empty.
    if (rows_.empty())
        return false;
    if (digits.isEmpty())
        throw LocateKeyError(QStringLiteral("Пустое значение не может быть номером."));
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            throw LocateKeyError(QStringLiteral("\"") + digits.toString() +
                                 QStringLiteral("\" не является номером."));
        value = value * 10 + (c.unicode() - u'0');
        // Tested after each digit, so value is at most 2147483647 before the next multiplication
        // and cannot overflow qint64, however long the text is.
        if (value > std::numeric_limits<qint32>::max())
            throw LocateKeyError(QStringLiteral("Номер ") + digits.toString() +
                                 QStringLiteral(" больше 2147483647."));
    }
    return locate(qint32(value));
}

void MemTable::first() {
    requireBrowse("first");
    if (state_ == State::Closed)
        return;
    settle();
    current_ = rows_.empty() ? -1 : 0;
    eof_ = rows_.empty();
    afterScroll();
}

// With two rows, first() gives row 0, next() gives row 1, another next() keeps row 1 and sets
// eof_, and a further one returns without running the reaction.
void MemTable::next() {
    requireBrowse("next");
    if (eof_)
        return;
    settle();
    if (current_ + 1 < int(rows_.size()))
        ++current_;
    else
        eof_ = true;
    afterScroll();
}

void MemTable::moveTo(int row) {
    requireBrowse("moveTo");
    // Must come before the comparison with current_, which may still be an index into posted_,
    // where the same number means another row.
    settle();
    if (row < 0 || row >= int(rows_.size()) || row == current_)
        return;
    current_ = row;
    eof_ = false;
    afterScroll();
}

// Finds the current row in whichever list holds it, without settling, so reading a row just posted
// does not force a merge.
const MemTable::Row* MemTable::readRow() const {
    if (state_ == State::Append || state_ == State::Edit)
        return &buffer_;
    if (current_ < 0)
        return nullptr;
    return postedCurrent_ ? &posted_[current_] : &rows_[current_];
}

MemTable::Row& MemTable::writeRow(const char* operation) {
    if (state_ != State::Append && state_ != State::Edit)
        misuse(operation, "no row is being appended or edited");
    return buffer_;
}

const FieldDef& MemTable::checkedField(int index, FieldType type, const char* operation) const {
    const FieldDef& f = fields_[index];
    if (f.type != type)
        misuse(operation, "field " + f.name.toStdString() + " has another type");
    return f;
}

bool MemTable::isNull(QStringView field) const {
    const int i = fieldIndex(field);
    const Row* row = readRow();
    return row == nullptr || std::holds_alternative<std::monostate>((*row)[i]);
}

qint32 MemTable::asInteger(QStringView field) const {
    const int i = fieldIndex(field);
    checkedField(i, FieldType::Integer, "asInteger");
    const Row* row = readRow();
    if (row == nullptr)
        return 0;
    const auto* v = std::get_if<qint32>(&(*row)[i]);
    return v != nullptr ? *v : 0;
}

QString MemTable::asString(QStringView field) const {
    const int i = fieldIndex(field);
    const Row* row = readRow();
    if (row == nullptr)
        return {};
    const Value& v = (*row)[i];
    if (const auto* n = std::get_if<qint32>(&v))
        return QString::number(*n);
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    return {};
}

void MemTable::setInteger(QStringView field, qint32 value) {
    const int i = fieldIndex(field);
    checkedField(i, FieldType::Integer, "setInteger");
    writeRow("setInteger")[i] = value;
}

void MemTable::setString(QStringView field, const QString& value) {
    const int i = fieldIndex(field);
    const FieldDef& f = checkedField(i, FieldType::String, "setString");
    Row& row = writeRow("setString");
    if (value.size() <= f.size) {
        row[i] = value;
        return;
    }
    // Lengths count UTF-16 units. With size 3 and a text of two letters and an emoji, keep starts
    // at 3, value[2] is the first half of the pair, and just the two letters are stored.
    qsizetype keep = f.size;
    // Never keep half of a surrogate pair.
    if (keep > 0 && value[keep - 1].isHighSurrogate())
        --keep;
    row[i] = value.left(keep);
}

void MemTable::setNull(QStringView field) {
    const int i = fieldIndex(field);
    writeRow("setNull")[i] = Value{};
}

// Gives the stored row even while it is being edited; the buffer shows up here only after post().
QVariant MemTable::value(int row, int field) const {
    settle();
    if (row < 0 || row >= int(rows_.size()) || field < 0 || field >= fields_.size())
        return {};
    const Value& v = rows_[row][field];
    if (const auto* n = std::get_if<qint32>(&v))
        return *n;
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    return {};
}

void MemTable::suspendViews() {
    ++suspended_;
}

void MemTable::resumeViews() {
    // An extra resume is ignored, which keeps the counter from going below zero. Only the
    // outermost resume emits, whether or not anything changed meanwhile.
    if (suspended_ == 0)
        return;
    if (--suspended_ == 0)
        emit changed();
}

void MemTable::announce() {
    if (suspended_ == 0)
        emit changed();
}

void MemTable::bindAfterScroll(std::function<void(MemTable*)> reaction) {
    afterScroll_ = std::move(reaction);
    afterScrollAttached_ = true;
}

// Suspending views mutes only moved(); the reaction still runs. Detaching the reaction in turn
// leaves moved() working.
void MemTable::afterScroll() {
    if (suspended_ == 0)
        emit moved();
    if (afterScrollAttached_ && afterScroll_)
        afterScroll_(this);
}
