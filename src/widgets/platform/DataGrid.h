// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QTableView>

class MemTable;
class MemTableModel;

// The data source between one table and the grids that show it; the table it is bound to can
// be switched.
class TDataSource final : public QObject {
    Q_OBJECT
public:
    TDataSource(MemTableModel* model, QObject* parent = nullptr);

    MemTable* dataSet() const;
    void setDataSet(MemTable* table);
    MemTableModel* model() const { return model_; }

Q_SIGNALS:
    void dataSetChanged();

private:
    MemTableModel* model_;
};

// A read-only grid of whole rows bound to a data source. Its selection shows the table's
// current row; choosing a row moves the table's current row (which runs its after-scroll
// reaction). While the table's views are suspended, the grid does not follow it. The grid is
// one stop of Tab; the arrow keys move in it.
class TDBGrid final : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    void setDataSource(TDataSource* source);
    TDataSource* dataSource() const { return source_; }

    // The column widths, scaled together to fill the grid's width.
    void setColumnWeights(QList<int> weights);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void bind();
    void showCurrentRow();
    void rowChosen();
    void fitColumns();

    TDataSource* source_ = nullptr;
    MemTable* table_ = nullptr;
    QList<QMetaObject::Connection> connections_;
    QList<int> weights_;
    bool following_ = false;
};
