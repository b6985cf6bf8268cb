// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/DataGrid.h"

#include "logic/platform/MemTable.h"
#include "logic/platform/MemTableModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>

TDataSource::TDataSource(MemTableModel* model, QObject* parent) : QObject(parent), model_(model) {
    model_->setParent(this);
}

MemTable* TDataSource::dataSet() const {
    return model_->table();
}

void TDataSource::setDataSet(MemTable* table) {
    if (table == model_->table())
        return;
    model_->setTable(table);
    Q_EMIT dataSetChanged();
}

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One stop of Tab: the arrows move in the list, Tab goes on to the next control.
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    // The header's least section width comes from its font, which the header would load for a
    // grid on a page not shown yet; the columns are fitted, with that width, when shown.
    horizontalHeader()->setMinimumSectionSize(0);
}

void TDBGrid::setDataSource(TDataSource* source) {
    if (source_ != nullptr)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    setModel(source != nullptr ? source->model() : nullptr);
    if (selectionModel() != nullptr) {
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { rowChosen(); });
    }
    if (source_ != nullptr)
        connect(source_, &TDataSource::dataSetChanged, this, [this] { bind(); });
    bind();
}

void TDBGrid::bind() {
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    table_ = source_ != nullptr ? source_->dataSet() : nullptr;
    if (table_ != nullptr) {
        connections_ << connect(table_, &MemTable::moved, this, [this] { showCurrentRow(); });
        // Connected after the model's own refresh, so the rows are there when this runs.
        connections_ << connect(table_, &MemTable::changed, this, [this] { showCurrentRow(); });
    }
    fitColumns();
    showCurrentRow();
}

void TDBGrid::showCurrentRow() {
    if (table_ == nullptr || selectionModel() == nullptr || table_->viewsSuspended())
        return;
    const QScopedValueRollback<bool> guard(following_, true);
    const int row = table_->currentRow();
    if (row < 0 || row >= model()->rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

void TDBGrid::rowChosen() {
    if (following_ || table_ == nullptr || table_->state() != MemTable::State::Browse)
        return;
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.isValid())
        table_->moveTo(current.row());
}

void TDBGrid::setColumnWeights(QList<int> weights) {
    weights_ = std::move(weights);
    fitColumns();
}

void TDBGrid::fitColumns() {
    // A hidden grid is fitted when shown: sizing a column loads the header's font, which a grid
    // on a page not shown yet would load at the start.
    if (model() == nullptr || weights_.isEmpty() || !isVisible())
        return;
    int total = 0;
    for (int w : weights_)
        total += w;
    const int width = viewport()->width();
    for (int i = 0; i < weights_.size() && i < model()->columnCount(); ++i)
        setColumnWidth(i, total > 0 ? width * weights_[i] / total : 0);
}

void TDBGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitColumns();
}

void TDBGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    horizontalHeader()->setMinimumSectionSize(-1);
    fitColumns();
}
