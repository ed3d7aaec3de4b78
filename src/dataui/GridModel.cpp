#include "dataui/GridModel.h"

#include "dataui/FieldText.h"
#include "db/DbError.h"
#include "db/PgConnection.h"

#include <QBrush>
#include <algorithm>

namespace dataui {

GridModel::GridModel(DataLink& link, QObject* parent)
    : QAbstractTableModel(parent), link_(link), afterWait_(this, [this] { askAgain(); })
{
    connect(&link_, &DataLink::contentChanged, this, &GridModel::reload);
    connect(&link_, &DataLink::recordPosted, this, &GridModel::onPosted);
    connect(&link_, &DataLink::fieldsChanged, this, &GridModel::onFieldsChanged);
    connect(&link_, &DataLink::recordChanged, this, &GridModel::onRecordChanged);
}

void GridModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    titleColors_.clear();
    for (int i = 0; i < columns_.size(); ++i)
        titleColors_ << QColor();
    blocks_.clear();
    lru_.clear();
    endResetModel();
}

void GridModel::addColumn(const QString& field, const QString& title, int decimals)
{
    QList<GridColumn> c = columns_;
    c << GridColumn{field, title, decimals};
    setColumns(c);
}

void GridModel::setTitleColor(int column, const QColor& color)
{
    if (column < 0 || column >= titleColors_.size())
        return;
    titleColors_[column] = color;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (count_ < 0) {
        // Asked while a request waits for the server (the window painted meanwhile): none for
        // now; the view counts again once the wait is over.
        if (link_.isOpen() && !afterWait_.mayRead()) {
            shownEmpty_ = true;
            return 0;
        }
        noteReadBegins();
        count_ = link_.isOpen() ? static_cast<int>(link_.table().recordCount()) : 0;
    }
    return count_;
}

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_.size(); }

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[section].title;
    if (role == Qt::ForegroundRole && titleColors_[section].isValid())
        return QBrush(titleColors_[section]);
    return {};
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns_.size() || index.row() >= rowCount())
        return {};
    const GridColumn& col = columns_[index.column()];
    if (role == Qt::TextAlignmentRole) {
        if (!link_.isCalculated(col.field) && link_.isOpen()) {
            const int f = link_.table().fieldIndex(col.field);
            if (f >= 0 && isNumeric(link_.table().tableDef().fields[f].type))
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    const Block* b = block(index.row() / BlockSize);
    if (!b)
        return {};
    const size_t i = index.row() % BlockSize;
    if (i >= b->size())
        return {};
    const Row& r = (*b)[i];
    // The record being edited shows what has been typed so far.
    if (link_.state() == db::TableState::Edit && r.pos.recno == link_.table().recNo())
        return link_.text(col.field, col.decimals);
    return r.texts.value(index.column());
}

// ---- blocks -----------------------------------------------------------------------------

const GridModel::Block* GridModel::block(int number) const
{
    auto it = blocks_.find(number);
    if (it != blocks_.end()) {
        lru_.remove(number);
        lru_.push_front(number);
        return &it->second;
    }
    if (!link_.cursorMovable()) {
        missed_ = true;
        return nullptr;
    }
    // Painted while a request waits for the server: these rows are read once it is over,
    // when the view asks for them again.
    if (!afterWait_.mayRead())
        return nullptr;
    if (!fetchBlock(number))
        return nullptr;
    return &blocks_[number];
}

bool GridModel::fetchBlock(int number) const
{
    const int start = number * BlockSize;
    const int end = std::min(start + BlockSize, rowCount());
    if (start >= end)
        return false;
    Block rows;
    rows.reserve(end - start);
    bool complete = true;
    noteReadBegins();
    try {
        DataLink::CursorKeeper keep(link_);
        db::Table& t = link_.table();
        if (!positionAt(start)) {
            complete = false;
        } else {
            for (int r = start; r < end; ++r) {
                if (r > start) {
                    t.next();
                    if (t.eof()) {
                        complete = false;
                        break;
                    }
                    noteAnchor(r);
                }
                rows.push_back(Row{here(), rowTexts()});
            }
        }
    } catch (const db::DbError&) {
        complete = false;
    }
    // The table changed under the grid: read again, once for each change. A block that comes
    // short while nothing has changed since the grid began to read (a failed read) is not read
    // again and again.
    if (!complete && readSince_ && !link_.table().readStillHolds(readStamp_))
        scheduleReload();
    if (rows.empty())
        return false;
    blocks_[number] = std::move(rows);
    lru_.remove(number);
    lru_.push_front(number);
    while (lru_.size() > MaxBlocks) {
        blocks_.erase(lru_.back());
        lru_.pop_back();
    }
    return true;
}

QStringList GridModel::rowTexts() const
{
    const bool calc = std::any_of(columns_.begin(), columns_.end(),
                                  [this](const GridColumn& c) { return link_.isCalculated(c.field); });
    if (calc)
        link_.calculate();
    QStringList texts;
    texts.reserve(columns_.size());
    for (const GridColumn& c : columns_)
        texts << link_.text(c.field, c.decimals);
    return texts;
}

GridModel::Pos GridModel::here() const { return Pos{link_.table().currentKey(), link_.table().recNo()}; }

void GridModel::noteAnchor(int row) const
{
    if (row % BlockSize == 0)
        anchors_[row] = here();
}

// Moves the cursor to a row from the nearest known position: the first row, the last row or
// a remembered block start.
bool GridModel::positionAt(int row) const
{
    db::Table& t = link_.table();
    const int last = rowCount() - 1;
    enum { Start, End, Anchor } from = Start;
    int fromRow = 0;
    qint64 fromRecno = 0;
    int best = row;
    if (last - row < best) {
        from = End;
        fromRow = last;
        best = last - row;
    }
    auto it = anchors_.lower_bound(row);
    if (it != anchors_.end() && it->first - row < best) {
        from = Anchor;
        fromRow = it->first;
        fromRecno = it->second.recno;
        best = it->first - row;
    }
    if (it != anchors_.begin()) {
        --it;
        if (row - it->first < best) {
            from = Anchor;
            fromRow = it->first;
            fromRecno = it->second.recno;
        }
    }
    if (from == Start)
        t.first();
    else if (from == End)
        t.last();
    else if (!t.gotoRecord(fromRecno))
        return false;
    if (t.recNo() == 0 || t.eof())
        return false;
    noteAnchor(fromRow);
    while (fromRow < row) {
        t.next();
        if (t.eof())
            return false;
        noteAnchor(++fromRow);
    }
    while (fromRow > row) {
        t.prior();
        if (t.bof())
            return false;
        noteAnchor(--fromRow);
    }
    return true;
}

int GridModel::cachedRows() const
{
    int n = 0;
    for (const auto& [number, rows] : blocks_)
        n += static_cast<int>(rows.size());
    return n;
}

int GridModel::cachedRowOf(qint64 recno) const
{
    for (const auto& [number, rows] : blocks_)
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].pos.recno == recno)
                return number * BlockSize + static_cast<int>(i);
    for (const auto& [row, pos] : anchors_)
        if (pos.recno == recno)
            return row;
    return -1;
}

// ---- the current record -----------------------------------------------------------------

int GridModel::compare(const Pos& a, const Pos& b) const
{
    int c = 0;
    if (a.key.typeId() == QMetaType::QString && b.key.typeId() == QMetaType::QString) {
        c = QString::compare(a.key.toString(), b.key.toString());
    } else {
        const double x = a.key.toDouble(), y = b.key.toDouble();
        c = x < y ? -1 : x > y ? 1 : 0;
    }
    if (c == 0)
        c = a.recno < b.recno ? -1 : a.recno > b.recno ? 1 : 0;
    const db::IndexDef* ix = link_.table().tableDef().index(link_.table().indexName());
    if (ix && ix->descending)
        c = -c;
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int GridModel::currentRow() const
{
    if (!link_.hasRecord() || link_.state() == db::TableState::Insert || rowCount() == 0)
        return -1;
    db::Table& t = link_.table();
    const int cached = cachedRowOf(t.recNo());
    if (cached >= 0)
        return cached;
    if (!link_.cursorMovable())
        return -1;
    const Pos target = here();
    if (!t.indexName().isEmpty() && target.key.isNull())
        return -1; // outside the index's condition: not a row of the grid
    // The records before it counted by the database: one request however far into the table
    // it lies (a walk there costs a request for every few hundred rows on a server). The
    // rows around it are then read from it.
    try {
        if (const std::optional<qint64> before = t.rowsBefore(); before && *before < rowCount()) {
            const int row = int(*before);
            anchors_[row] = target;
            return row;
        }
    } catch (const db::DbError&) {
    }
    return walkTo(target);
}

// Finds the target's row by walking from the known positions around it, forwards from below
// and backwards from above in turns, so that a record near either end is found quickly.
int GridModel::walkTo(const Pos& target) const
{
    const int count = rowCount();
    db::Table& t = link_.table();
    constexpr int Chunk = 256;

    auto walk = [&](int loRow, qint64 loRecno, int hiRow, qint64 hiRecno) -> int {
        int fRow = loRow, bRow = hiRow;
        qint64 fRec = loRecno, bRec = hiRecno;
        auto place = [&](qint64 recno, bool forward) {
            if (recno == 0)
                forward ? t.first() : t.last();
            else if (!t.gotoRecord(recno))
                return false;
            return t.recNo() != 0 && !t.eof() && !t.bof();
        };
        for (;;) {
            if (!place(fRec, true))
                return -1;
            noteAnchor(fRow);
            if (t.recNo() == target.recno)
                return fRow;
            for (int k = 0; k < Chunk && fRow < bRow; ++k) {
                t.next();
                if (t.eof())
                    return -1;
                noteAnchor(++fRow);
                if (t.recNo() == target.recno)
                    return fRow;
            }
            fRec = t.recNo();
            if (fRow >= bRow)
                return -1;
            if (!place(bRec, false))
                return -1;
            noteAnchor(bRow);
            if (t.recNo() == target.recno)
                return bRow;
            for (int k = 0; k < Chunk && bRow > fRow; ++k) {
                t.prior();
                if (t.bof())
                    return -1;
                noteAnchor(--bRow);
                if (t.recNo() == target.recno)
                    return bRow;
            }
            bRec = t.recNo();
            if (fRow >= bRow)
                return -1;
        }
    };

    int loRow = 0, hiRow = count - 1;
    qint64 loRecno = 0, hiRecno = 0;
    for (const auto& [row, pos] : anchors_) {
        if (compare(pos, target) <= 0) {
            loRow = row;
            loRecno = pos.recno;
        } else {
            hiRow = row;
            hiRecno = pos.recno;
            break;
        }
    }
    int found = -1;
    try {
        DataLink::CursorKeeper keep(link_);
        found = walk(loRow, loRecno, hiRow, hiRecno);
        if (found < 0 && (loRow > 0 || hiRow < count - 1))
            found = walk(0, 0, count - 1, 0); // the keys did not compare as the index orders them
    } catch (const db::DbError&) {
        found = -1;
    }
    return found;
}

qint64 GridModel::recNoAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    const Block* b = block(row / BlockSize);
    if (!b)
        return 0;
    const size_t i = row % BlockSize;
    return i < b->size() ? (*b)[i].pos.recno : 0;
}

bool GridModel::moveTo(int row)
{
    const qint64 recno = recNoAt(row);
    if (recno == 0)
        return false;
    if (recno == link_.table().recNo() && link_.hasRecord() && !link_.table().eof() && !link_.table().bof())
        return true;
    return link_.gotoRecord(recno);
}

// ---- link signals -----------------------------------------------------------------------

void GridModel::reload()
{
    beginResetModel();
    blocks_.clear();
    lru_.clear();
    anchors_.clear();
    count_ = -1;
    missed_ = false;
    reloadPending_ = false;
    shownEmpty_ = false;
    readSince_ = false;
    endResetModel();
}

void GridModel::noteReadBegins() const
{
    if (readSince_ || !link_.isOpen())
        return;
    // Taken before the first request: a change announced with its answer may not be in it.
    readStamp_ = link_.table().readStamp();
    readSince_ = true;
}

// What the view asked for while a request waited is asked for again. What was read stays: a
// reset here would throw it away, and the rows read again would be asked for while their own
// requests wait, and so on without end.
void GridModel::askAgain()
{
    if (shownEmpty_) {
        shownEmpty_ = false;
        beginResetModel(); // the view took the rows for none: it counts them again
        endResetModel();
        return;
    }
    if (columns_.isEmpty() || count_ <= 0)
        return;
    emit dataChanged(index(0, 0), index(count_ - 1, columns_.size() - 1), {Qt::DisplayRole});
}

void GridModel::reloadIfChanged()
{
    if (!readSince_ || reloadPending_ || db::PgConnection::connecting() || !link_.isOpen() ||
        link_.state() != db::TableState::Browse)
        return;
    if (!link_.table().readStillHolds(readStamp_))
        scheduleReload();
}

void GridModel::scheduleReload() const
{
    if (reloadPending_)
        return;
    reloadPending_ = true;
    auto* self = const_cast<GridModel*>(this);
    db::PgConnection::whenNotWaiting(self, [self] { self->reload(); });
}

void GridModel::onPosted(qint64 recno)
{
    const int r = cachedRowOf(recno);
    auto it = blocks_.find(r / BlockSize);
    if (r < 0 || it == blocks_.end() || link_.table().filtered()) {
        reload();
        return;
    }
    Row& row = it->second[r % BlockSize];
    const Pos now = here();
    if (row.pos.recno != recno || !(now.key == row.pos.key)) {
        reload(); // the record moved in the order (or left it)
        return;
    }
    row.texts = rowTexts();
    // This cursor's own write is in the row now: the rows read before still hold, unless
    // another workstation's change was announced meanwhile.
    if (readSince_) {
        const db::Database::ReadStamp now = link_.table().readStamp();
        if (now.version == readStamp_.version && now.tx == readStamp_.tx)
            readStamp_ = now;
    }
    emit dataChanged(index(r, 0), index(r, columns_.size() - 1));
}

void GridModel::onFieldsChanged()
{
    if (link_.state() != db::TableState::Edit || columns_.isEmpty())
        return;
    const int r = cachedRowOf(link_.table().recNo());
    if (r >= 0)
        emit dataChanged(index(r, 0), index(r, columns_.size() - 1));
}

void GridModel::onRecordChanged()
{
    if (columns_.isEmpty())
        return;
    if (missed_ && link_.cursorMovable() && rowCount() > 0) {
        missed_ = false;
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns_.size() - 1));
        return;
    }
    // A record that was shown with its typed values shows its stored ones again.
    const int r = link_.isOpen() ? cachedRowOf(link_.table().recNo()) : -1;
    if (r >= 0)
        emit dataChanged(index(r, 0), index(r, columns_.size() - 1));
}

} // namespace dataui
