// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/platform/MemTableModel.h"

#include "logic/platform/MemTable.h"

// Serves a view from a snapshot of the chosen columns instead of asking the table for each cell.
// Setting a table or receiving its changed() signal leads to refresh(), which rebuilds the whole
// snapshot inside a model reset; sizes, cells and row numbers are then answered from it alone.
// Moves of the table's current row do not reach this model.
MemTableModel::MemTableModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void MemTableModel::setTable(MemTable* table) {
    if (table == table_)
        return;
    // Without this the previous table would go on triggering refreshes. On the first call the
    // connection is still empty and the disconnect has no effect.
    disconnect(connection_);
    table_ = table;
    if (table_ != nullptr)
        connection_ = connect(table_, &MemTable::changed, this, &MemTableModel::refresh);
    refresh();
}

void MemTableModel::refresh() {
    beginResetModel();
    rows_.clear();
    if (table_ != nullptr) {
        // Names are resolved once per refresh, so the loop over the cells works with plain
        // indices, in the order of columns_.
        std::vector<int> fields;
        for (const Column& c : columns_)
            fields.push_back(table_->fieldIndex(c.field));
        rows_.reserve(table_->rowCount());
        for (int r = 0; r < table_->rowCount(); ++r) {
            std::vector<QVariant> row;
            row.reserve(fields.size());
            for (int f : fields)
                row.push_back(table_->value(r, f));
            rows_.push_back(std::move(row));
        }
    }
    endResetModel();
}

// A valid parent is a cell, and cells have no children, so the count below one is 0.
int MemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int MemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

// Guards the direct indexing in data(): an index of another model, or one beyond the present
// snapshot, is turned down.
bool MemTableModel::holds(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && !index.parent().isValid() &&
           index.row() < int(rows_.size()) && index.column() < columns_.size();
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const {
    if (!holds(index))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return rows_[index.row()][index.column()];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return {};
    }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns_.size() ? QVariant(columns_[section].caption)
                                                         : QVariant();
    return section >= 0 && section < int(rows_.size()) ? QVariant(section + 1) : QVariant();
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex& index) const {
    if (!holds(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
