// The table cursor's seeks on the active index: the last seek found again without asking, and
// on a server small tables read whole for the seeks that follow.
#include "db/Table.h"

#include "db/DbError.h"
#include "db/FilterSql.h"
#include "db/LockFile.h"
#include "db/Statement.h"
#include "db/TableInternal.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace db {

using namespace tableinternal;

namespace {

QString rtrimmed(QString s)
{
    int n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    s.truncate(n);
    return s;
}

QByteArrayView rtrimmedBytes(QByteArrayView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return s.first(n);
}

// Whether a seek for the text key `want` found the stored key `got`, the first equal or higher.
bool textKeyFound(QByteArrayView got, QByteArrayView want, SeekMode mode)
{
    return mode == SeekMode::Partial ? got.startsWith(want) : rtrimmedBytes(got) == rtrimmedBytes(want);
}

} // namespace

// ---- seeking ----------------------------------------------------------------------------

bool Table::seek(const QVariant& key, SeekMode mode)
{
    checkBrowse();
    if (active_ < 0)
        throw DbError(QString("A seek on table %1 needs an active index").arg(def_.name), ErrGeneral);
    invalidateWindow();
    const IndexKey& ix = indexes_[active_];
    const QVariant k = ix.normalise(key);
    if (known_.soughtIndex == active_ && known_.soughtMode == mode && known_.soughtRecno == posRecno_ &&
        known_.soughtTx == known_.tx && hasPos_ && rowKnown() && sameKey(known_.soughtKey, k)) {
        // Sought again on the same key in the same transaction: the same record.
        notify(TableEvent::Scrolled);
        return true;
    }
    if (bool found = false; seekAgain(k, mode, found))
        return found;
    if (bool found = false; seekInWhole(k, mode, found))
        return found;
    // From the first record of that key in index order: record number 0 ascending, the
    // highest possible number on a descending index.
    const bool desc = ix.def().descending;
    const Pos from{k, desc ? std::numeric_limits<qint64>::max() : 0};
    const Database::ReadStamp read = stampNow();
    scan(window_, Dir::Forward, &from, 1, true, true);
    windowAt_ = window_.size(); // read for the seek alone: a walk on from here reads again
    if (window_.empty()) {
        // Nothing at or above the key: the end of the table, where every field is empty.
        setEndPosition();
        noteSeek(k, mode, false, read);
        notify(TableEvent::Scrolled);
        return false;
    }
    const RawRow::Cell& cell = window_.key(0);
    bool found;
    if (k.typeId() == QMetaType::QString && cell.type == SQLITE_TEXT) {
        // The stored key as read, compared in UTF-8 without decoding it.
        found = textKeyFound(QByteArrayView(window_.keyBytes() + cell.off, cell.len), k.toString().toUtf8(), mode);
    } else {
        const QVariant got = keyValue(cell, window_.keyBytes());
        if (k.typeId() == QMetaType::QString) {
            const QString text = got.typeId() == QMetaType::QByteArray ? QString::fromUtf8(got.toByteArray()) : got.toString();
            const QString want = k.toString();
            found = mode == SeekMode::Partial ? text.startsWith(want) : rtrimmed(text) == rtrimmed(want);
        } else {
            found = got == k || (got.toDouble() == k.toDouble() && k.typeId() == QMetaType::Double);
        }
    }
    if (!found && mode != SeekMode::Soft) {
        setEndPosition();
        noteSeek(k, mode, false, read);
        notify(TableEvent::Scrolled);
        return false;
    }
    moveTo(window_, 0, read);
    noteSeek(k, mode, found, read);
    noteSought(k, mode, found);
    notify(TableEvent::Scrolled);
    return found;
}

// On a server inside a transaction: the seek that found the current record (see known_).
void Table::noteSought(const QVariant& key, SeekMode mode, bool found)
{
    if (found && db_->isServer() && db_->inTransaction()) {
        known_.soughtIndex = active_;
        known_.soughtKey = key;
        known_.soughtMode = mode;
        known_.soughtRecno = posRecno_;
        known_.soughtTx = db_->transactionSerial();
    } else {
        known_.soughtIndex = -1;
    }
}

// What a seek's answer depends on besides its key: the filter and the scope.
QString Table::seekShape() const
{
    QString shape;
    if (filtered_) {
        shape = filterText_ + QChar(0) + filterParams_.join(QChar(0));
        if (filterSql_)
            for (const QVariant& v : filterSql_->values())
                shape += QChar(0) + QString::number(v.typeId()) + QChar(2) + v.toString();
    }
    if (scopeOn_)
        shape += QChar(1) + scopeLo_.toString() + QChar(1) + scopeHi_.toString();
    return shape;
}

// On a server: remembers what the seek just made found (see lastSeek_).
void Table::noteSeek(const QVariant& key, SeekMode mode, bool found, const Database::ReadStamp& read)
{
    lastSeek_.index = -1;
    if (!db_->isServer())
        return;
    lastSeek_.key = key;
    lastSeek_.mode = mode;
    lastSeek_.found = found;
    lastSeek_.atEnd = !hasPos_;
    lastSeek_.recno = hasPos_ ? posRecno_ : 0;
    lastSeek_.posKey = hasPos_ ? positionKey() : QVariant();
    // Without the fields read (none asked for yet), the record is read when they are.
    lastSeek_.row = hasPos_ && raw_ ? std::make_unique<RawRow>(*raw_) : nullptr;
    lastSeek_.stamp = read;
    lastSeek_.shape = seekShape();
    lastSeek_.index = active_;
}

// The same seek as the last one, while nothing it found can have changed: the same place and
// record, without asking the server.
bool Table::seekAgain(const QVariant& key, SeekMode mode, bool& found)
{
    if (lastSeek_.index != active_ || lastSeek_.mode != mode || !sameKey(lastSeek_.key, key) ||
        lastSeek_.shape != seekShape() || !stillHolds(lastSeek_.stamp))
        return false;
    found = lastSeek_.found;
    if (lastSeek_.atEnd) {
        setEndPosition();
    } else {
        moveTo(Pos{lastSeek_.posKey, lastSeek_.recno}, lastSeek_.stamp);
        if (lastSeek_.row)
            setRow(std::make_unique<RawRow>(*lastSeek_.row));
    }
    noteSought(key, mode, found);
    notify(TableEvent::Scrolled);
    return true;
}

// A seek on a small table read whole (see whole_): the record the server would give, without
// asking (text keys compare byte by byte there too). Text keys on an ascending index only, with
// no scope and no filter. The first such seek reads the table whole when it is small, and else
// the record sought with all its fields, in one request. False when the server is to be asked
// as for any seek; else `found` as seek tells it.
bool Table::seekInWhole(const QVariant& key, SeekMode mode, bool& found)
{
    // A filter the server decides alone is read with the records; one the engine evaluates is not.
    if (!db_->isServer() || scopeOn_ || (filtered_ && (!sqlFilter() || clientFilter())) ||
        key.typeId() != QMetaType::QString || indexes_[active_].def().descending)
        return false;
    std::vector<WholeRecord> sought;
    const std::vector<WholeRecord>* records = &whole_;
    Database::ReadStamp read = wholeStamp_;
    if (wholeIndex_ != active_ || wholeShape_ != seekShape() || !stillHolds(wholeStamp_)) {
        whole_.clear();
        wholeIndex_ = -1;
        if (tooBigForWhole_)
            return false;
        read = stampNow(); // before the request (see readWhole)
        if (!readWhole(key, sought))
            records = &sought;
        else
            read = wholeStamp_;
    }
    // The first record whose key is equal or higher; in the index's order, of equal keys the
    // one with the lowest record number.
    const QByteArray want = key.toString().toUtf8();
    const WholeRecord* at = nullptr;
    for (const WholeRecord& r : *records) {
        if (r.key.typeId() != QMetaType::QByteArray)
            return false;
        if (QByteArrayView(*static_cast<const QByteArray*>(r.key.constData())).compare(want) >= 0) {
            at = &r;
            break;
        }
    }
    found = at && textKeyFound(*static_cast<const QByteArray*>(at->key.constData()), want, mode);
    if (!found && mode != SeekMode::Soft)
        at = nullptr;
    if (!at) {
        setEndPosition();
    } else {
        moveTo(Pos{at->key, at->recno}, read);
        setRow(std::make_unique<RawRow>(at->row));
    }
    if (records == &sought)
        noteSeek(key, mode, found, read); // a table too big to be read whole: the seek alone
    noteSought(key, mode, found);
    notify(TableEvent::Scrolled);
    return true;
}

Database::ReadStamp Table::stampNow() { return db_->readStamp(tableId_); }

bool Table::stillHolds(const Database::ReadStamp& stamp, bool version)
{
    return db_->stillHolds(stamp, tableId_, version);
}

// Whether whole_ holds the table (as its index and filter give it) as it is now.
bool Table::wholeStillGood()
{
    return db_->isServer() && active_ >= 0 && wholeIndex_ == active_ && wholeShape_ == seekShape() &&
           stillHolds(wholeStamp_);
}

// After this cursor changed record `recno` (its key in the active index now `key`), written
// just now: its record in whole_ becomes what was written. Unless it left its place in the
// order, or a filter may now pass or hold it back: then whole_ is read again when next sought.
// A record `added` takes its place after every record of its key or a lower one (its number
// is the highest), unless the table is then no longer small or the filter may hold it back.
void Table::keepWholeAfterChange(qint64 recno, const QVariant& key, bool added)
{
    if (wholeIndex_ != active_)
        return; // let go of already (see post)
    if (added) {
        if (filtered_ || key.typeId() != QMetaType::QString || whole_.size() >= static_cast<size_t>(ServerWholeTable)) {
            wholeIndex_ = -1;
            return;
        }
        const QByteArray k = key.toString().toUtf8();
        auto at = whole_.end();
        for (auto it = whole_.begin(); it != whole_.end(); ++it) {
            if (it->key.typeId() != QMetaType::QByteArray) {
                wholeIndex_ = -1;
                return;
            }
            if (at == whole_.end() && QByteArrayView(*static_cast<const QByteArray*>(it->key.constData())).compare(k) > 0)
                at = it;
        }
        whole_.insert(at, WholeRecord{QVariant(k), recno, RawRow::ofStored(def_.fields, buf_), true});
        wholeStamp_.writes = db_->tableWriteGeneration(tableId_);
        return;
    }
    const auto it = std::find_if(whole_.begin(), whole_.end(), [recno](const WholeRecord& r) { return r.recno == recno; });
    const bool samePlace = it != whole_.end() && key.typeId() == QMetaType::QString &&
                           it->key.typeId() == QMetaType::QByteArray && it->key.toByteArray() == key.toString().toUtf8();
    if (filtered_ || !samePlace) {
        wholeIndex_ = -1;
        return;
    }
    it->row = RawRow::ofStored(def_.fields, buf_);
    it->written = true;
    wholeStamp_.writes = db_->tableWriteGeneration(tableId_);
}

void Table::settleWhole(qint64 provisional, qint64 recno)
{
    for (WholeRecord& r : whole_)
        if (r.recno == provisional) {
            if (recno > 0)
                r.recno = recno;
            else
                wholeIndex_ = -1;
        }
}

std::unique_ptr<RawRow> Table::wholeWrittenRow()
{
    if (!db_->isServer() || !db_->inTransaction() || !hasPos_ || posRecno_ <= 0 || !wholeStillGood() ||
        !db_->locks().holdsRecord(tableId_, posRecno_))
        return nullptr;
    for (const WholeRecord& r : whole_)
        if (r.recno == posRecno_)
            return r.written ? std::make_unique<RawRow>(r.row) : nullptr;
    return nullptr;
}

// Reads every record of the table in the active index's order into whole_ when it has no more
// than ServerWholeTable; else (the table marked too big, false) `sought` gets the first record
// at or after `key` with all its fields, as a seek's own statement would find it. One request
// either way: each half of the statement runs only when the count allows it.
bool Table::readWhole(const QVariant& key, std::vector<WholeRecord>& sought)
{
    const QString k = keyColumnSql();
    const QString table = quoteIdent(def_.name);
    const QString columns = QString("_recno, %1%2, (SELECT _n FROM _small)").arg(k, sqlColumns_);
    // The records the filter lets through (the table counts as small by all its records).
    const bool filter = sqlFilter();
    const QString passes = filter ? " AND " + filterSql_->sql() : QString();
    Statement& st = db_->statement(
        smallCountSql() +
        QString("(SELECT %3 FROM %1 WHERE %2 IS NOT NULL%6 AND (SELECT _n FROM _small) < %4 ORDER BY %2, _recno LIMIT %5) "
                "UNION ALL "
                "(SELECT %3 FROM %1 WHERE %2 >= ?%6 AND (SELECT _n FROM _small) >= %4 ORDER BY %2, _recno LIMIT 1)")
            .arg(table, k, columns)
            .arg(ServerWholeTable + 1)
            .arg(ServerWholeTable)
            .arg(passes));
    int p = 1;
    if (filter)
        filterSql_->bind(st, p);
    bindKey(st, p++, key);
    if (filter)
        filterSql_->bind(st, p);
    const QString shape = seekShape();
    const Database::ReadStamp stamp = stampNow();
    std::vector<WholeRecord> read;
    const int fields = def_.fields.size();
    qint64 count = 0;
    try {
        while (st.step()) {
            WholeRecord r;
            r.recno = st.columnInt(0);
            r.key = storedKey(st, 1);
            r.row.read(st, 2, fields);
            count = st.columnInt(fields + 2);
            read.push_back(std::move(r));
        }
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    if (count > ServerWholeTable) {
        tooBigForWhole_ = true;
        sought = std::move(read);
        return false;
    }
    whole_ = std::move(read);
    wholeIndex_ = active_;
    wholeShape_ = shape;
    wholeStamp_ = stamp;
    return true;
}

QVariant Table::currentKey() const
{
    if (pending_.recno)
        const_cast<Table*>(this)->settleInsert();
    if (!hasPos_)
        return {};
    // Text as a string and a damaged blob key as its bytes, whatever the position keeps.
    const QVariant& key = positionKey();
    if (key.typeId() == QMetaType::QByteArray)
        return QVariant(QString::fromUtf8(key.toByteArray()));
    if (key.metaType() == QMetaType::fromType<BlobKey>())
        return QVariant(key.value<BlobKey>().bytes);
    return key;
}

} // namespace db
