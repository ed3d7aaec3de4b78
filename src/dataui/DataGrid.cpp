#include "dataui/DataGrid.h"

#include "db/PgConnection.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

namespace dataui {

DataGrid::DataGrid(QWidget* parent) : RecordsView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    // Columns are fitted to their headings and the rows in view, not to the whole table.
    horizontalHeader()->setResizeContentsPrecision(0);
}

void DataGrid::setLink(DataLink* link)
{
    GridModel* old = model_;
    QItemSelectionModel* oldSelection = selectionModel();
    model_ = link ? new GridModel(*link, this) : nullptr;
    setModel(model_);
    delete oldSelection; // a view does not delete the selection model it replaces
    delete old;
    if (!model_)
        return;
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGrid::onCurrentRowChanged);
    connect(link, &DataLink::recordChanged, this, &DataGrid::scheduleSync);
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::scheduleSync);
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::scheduleFit);
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &DataGrid::scheduleFit);
    fitted_ = 0;
    scheduleFit();
    scheduleSync();
}

void DataGrid::addColumn(const QString& field, const QString& title, int decimals)
{
    if (model_)
        model_->addColumn(field, title, decimals);
    scheduleSync();
    scheduleFit();
}

void DataGrid::scheduleSync()
{
    if (syncPending_)
        return;
    syncPending_ = true;
    db::PgConnection::whenNotWaiting(this, [this] {
        if (syncPending_)
            syncToCursor();
    });
}

void DataGrid::scheduleFit()
{
    if (fitPending_)
        return;
    fitPending_ = true;
    db::PgConnection::whenNotWaiting(this, [this] { fitColumns(); });
}

void DataGrid::fitColumns()
{
    fitPending_ = false;
    if (!model_)
        return;
    // A hidden grid would measure every row of its table: it is fitted once it is shown.
    if (!isVisible()) {
        fitOnShow_ = true;
        return;
    }
    fitOnShow_ = false;
    // A new column gets the width of its heading and of the values in view; a column already
    // shown only widens, so that a width the user chose is kept.
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const int wanted = std::max(header->sectionSizeHint(c), sizeHintForColumn(c));
        if (c >= fitted_ || wanted > columnWidth(c))
            setColumnWidth(c, wanted);
    }
    fitted_ = model_->columnCount();
}

void DataGrid::showEvent(QShowEvent* e)
{
    QTableView::showEvent(e);
    if (fitOnShow_)
        scheduleFit();
}

void DataGrid::paintEvent(QPaintEvent* e)
{
    // Rows shown from a read that another workstation's change has made out of date are read
    // again once; until then the rows read are shown.
    if (model_)
        model_->reloadIfChanged();
    RecordsView::paintEvent(e);
}

void DataGrid::syncToCursor()
{
    syncPending_ = false;
    if (!model_ || model_->columnCount() == 0)
        return;
    const int row = model_->currentRow();
    syncing_ = true;
    if (row < 0) {
        selectionModel()->clearSelection();
    } else {
        const int column = std::max(0, currentIndex().column());
        const QModelIndex i = model_->index(row, column);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(i);
    }
    syncing_ = false;
}

void DataGrid::onCurrentRowChanged(const QModelIndex& current, const QModelIndex&)
{
    if (syncing_ || !model_ || !current.isValid())
        return;
    if (!model_->moveTo(current.row()))
        scheduleSync(); // the link refused to leave the record: back to its row
}

void DataGrid::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    const bool plain = (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    if (seekOnKey_ && model_ && plain && t.size() == 1 && t.at(0).isLetterOrNumber()) {
        model_->link().seek(t.toUpper(), db::SeekMode::Partial);
        syncToCursor();
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit recordActivated();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    if (indexAt(e->position().toPoint()).isValid())
        emit recordActivated();
}

} // namespace dataui
