// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <vector>

class MemTable;

// A read-only table model showing chosen fields of one MemTable at a time, as a data source
// does for a grid. It keeps a copy of the rows it shows, so a view never sees a half-changed
// table: the copy follows each announced change and stays as it is while the table's views
// are suspended.
class MemTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
    };

    explicit MemTableModel(QList<Column> columns, QObject* parent = nullptr);

    // Shows `table` (nothing for nullptr).
    void setTable(MemTable* table);
    MemTable* table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void refresh();
    bool holds(const QModelIndex& index) const;

    QList<Column> columns_;
    QPointer<MemTable> table_;
    QMetaObject::Connection connection_;
    std::vector<std::vector<QVariant>> rows_;
};
