// The table cursor's records: reading them and their fields, editing, inserting, posting,
// cancelling and deleting, and records added in a transaction whose numbers come later.
#include "db/Table.h"

#include "db/DbError.h"
#include "db/LockFile.h"
#include "db/PgConnection.h"
#include "db/Statement.h"
#include "db/TableInternal.h"

#include <algorithm>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace db {

using namespace tableinternal;

namespace {

// On a server, a whole record read for a walk brings up to this many of the window's next
// records with it in the same statement.
constexpr size_t ServerReadAhead = 64;

} // namespace

// ---- records ----------------------------------------------------------------------------

std::unique_ptr<RawRow> Table::loadRecord(qint64 recno)
{
    Statement& st = statement(stLoad_, sqlLoad_);
    st.bindInt(1, recno);
    if (!st.step()) {
        st.reset();
        return nullptr;
    }
    auto row = std::make_unique<RawRow>();
    row->read(st, 1, def_.fields.size());
    st.reset();
    return row;
}

std::unique_ptr<RawRow> Table::takeAhead(qint64 recno)
{
    auto it = ahead_.find(recno);
    if (it == ahead_.end())
        return nullptr;
    if (stillHolds(aheadStamp_)) {
        std::unique_ptr<RawRow> row = std::move(it->second);
        ahead_.erase(it);
        return row;
    }
    ahead_.clear(); // written here, changed elsewhere or read before the transaction: read afresh
    return nullptr;
}

std::unique_ptr<RawRow> Table::loadWalked(qint64 recno)
{
    if (!db_->isServer())
        return loadRecord(recno);
    if (auto row = takeAhead(recno))
        return row;
    // The walk is on this record of its window: the records after it in the window, which it
    // reads next, come in the same statement (each would cost a trip to the server).
    const size_t at = windowAt_ > 0 ? windowAt_ - 1 : 0;
    if (windowAt_ == 0 || at >= window_.size() || window_.recno(at) != recno || window_.size() - at < 2)
        return loadRecord(recno);
    const size_t end = std::min(window_.size(), at + ServerReadAhead);
    QByteArray numbers = "{";
    for (size_t r = at; r < end; ++r) {
        if (r > at)
            numbers += ',';
        numbers += QByteArray::number(window_.recno(r));
    }
    numbers += '}';
    const Database::ReadStamp read = stampNow();
    Statement& st = statement(stLoadMany_, sqlLoadMany_);
    st.bindUtf8(1, numbers);
    std::unique_ptr<RawRow> current;
    ahead_.clear();
    try {
        while (st.step()) {
            auto row = std::make_unique<RawRow>();
            row->read(st, 1, def_.fields.size());
            const qint64 r = st.columnInt(0);
            if (r == recno)
                current = std::move(row);
            else
                ahead_[r] = std::move(row);
        }
    } catch (...) {
        st.reset();
        ahead_.clear();
        throw;
    }
    st.reset();
    markReadAhead(read);
    return current;
}

void Table::setRow(std::unique_ptr<RawRow> row)
{
    raw_ = std::move(row);
    forgetConverted();
}

// The fields converted from the record before are dropped, for the new record to fill on use.
void Table::forgetConverted()
{
    const size_t n = def_.fields.size();
    if (converted_.empty() && !convertedAll_ && ready_.size() == n && buf_.size() == n) {
        // Nothing was converted: a walk that reads numbers in place passes here each record.
        loaded_ = true;
        return;
    }
    dropConverted();
}

void Table::dropConverted()
{
    const size_t n = def_.fields.size();
    if (buf_.size() != n || ready_.size() != n) {
        buf_.assign(n, QVariant());
        ready_.assign(n, 0);
    } else if (convertedAll_) {
        for (size_t i = 0; i < n; ++i)
            if (ready_[i]) {
                buf_[i] = QVariant();
                ready_[i] = 0;
            }
    } else {
        // Only the fields read from the previous record hold a value to drop.
        for (int i : converted_) {
            buf_[i] = QVariant();
            ready_[i] = 0;
        }
    }
    converted_.clear();
    convertedAll_ = false;
    loaded_ = true;
}

void Table::setBlank()
{
    // No record: every field reads empty. The values of the record before stay in buf_ until
    // a field is read or set (each is then replaced), so a new record costs no pass over
    // all the fields.
    raw_.reset();
    const size_t n = def_.fields.size();
    if (buf_.size() != n)
        buf_.assign(n, QVariant());
    ready_.assign(n, 0);
    converted_.clear();
    convertedAll_ = false;
    loaded_ = true;
}

void Table::want(int field)
{
    if (wanted_[field] == WantedAndRead)
        return;
    const bool added = !wanted_[field];
    wanted_[field] = WantedAndRead;
    if (added) {
        wantedList_.push_back(field);
        wantedChanged();
    }
}

// A program's walk reads some fields of each record; which ones can change from one loop to
// the next over the same open table. As a walk reads a new window, the reads start to count
// afresh; after a whole window of records in which a field was never read (`dropUnread`), the
// walk stops reading it. The next read of it loads the record once and wants it again.
void Table::countReadsAfresh(bool dropUnread)
{
    bool dropped = false;
    for (int f : wantedList_) {
        const bool drop = dropUnread && wanted_[f] != WantedAndRead;
        dropped = dropped || drop;
        wanted_[f] = drop ? 0 : Wanted;
    }
    if (!dropped)
        return;
    std::erase_if(wantedList_, [this](int f) { return !wanted_[f]; });
    wantedChanged();
}

// The list of fields read ahead changed: the columns walks select, where each field is among
// them and the statements made for the old list go with it.
void Table::wantedChanged()
{
    sqlWanted_.clear();
    for (int f : wantedList_)
        sqlWanted_ += ", " + quoteIdent(def_.fields[f].name);
    wantedSlots_.reset();
    sqlScan_.clear();
}

void Table::ensureComplete()
{
    if (!raw_ || raw_->complete() || !hasPos_)
        return;
    if (auto row = loadWalked(posRecno_))
        raw_ = std::move(row);
}

void Table::materialize()
{
    ensureComplete();
    const int n = def_.fields.size();
    for (int i = 0; i < n; ++i)
        if (!ready_[i]) {
            if (raw_ && raw_->has(i))
                buf_[i] = raw_->value(def_.fields[i], i);
            else if (!surelyEmpty(buf_[i])) // a new record's fields never set hold nothing to drop
                buf_[i] = QVariant();
            ready_[i] = 1;
        }
    convertedAll_ = true;
}

void Table::ensureLoaded()
{
    if (loaded_ || state_ == TableState::Insert)
        return;
    auto row = hasPos_ ? loadWalked(posRecno_) : nullptr;
    if (row) {
        // The record a seek found before any of its fields were read: the seek again has it.
        if (lastSeek_.index >= 0 && !lastSeek_.atEnd && !lastSeek_.row && lastSeek_.recno == posRecno_)
            lastSeek_.row = std::make_unique<RawRow>(*row);
        setRow(std::move(row));
    } else {
        setBlank();
    }
}

void Table::refresh()
{
    checkOpen();
    if (state_ == TableState::Insert)
        return;
    invalidateWindow();
    if (!hasPos_) {
        first();
        return;
    }
    if (state_ == TableState::Browse && rowKnown())
        return;
    auto row = loadRecord(posRecno_);
    if (!row)
        throw DbError(QString("The record %1 of table %2 has been deleted").arg(posRecno_).arg(def_.name), ErrRecordDeleted);
    if (state_ == TableState::Browse)
        setRow(std::move(row));
}

const QVariant& Table::valueAt(int i)
{
    ensureLoaded();
    if (!ready_[i]) {
        if (raw_)
            want(i);
        if (raw_ && !raw_->has(i))
            ensureComplete();
        buf_[i] = raw_ && raw_->has(i) ? raw_->value(def_.fields[i], i) : QVariant();
        ready_[i] = 1;
        converted_.push_back(i);
    }
    return buf_[i];
}

bool Table::numberAt(int i, StoredNumber& n)
{
    const FieldDef& f = def_.fields[i];
    if (!isNumberType(f.type))
        return false;
    // Browsing, a field not read yet comes straight from the record as read.
    if (state_ == TableState::Browse && loaded_ && !ready_[i] && raw_ && raw_->number(f, i, n)) {
        if (wanted_[i] != WantedAndRead)
            want(i);
        return true;
    }
    numberFromValue(i, n);
    return true;
}

void Table::numberFromValue(int i, StoredNumber& n)
{
    const FieldDef& f = def_.fields[i];
    const QVariant& v = valueAt(i);
    n = StoredNumber();
    n.null = v.isNull();
    n.whole = StoredNumber::wholeFor(f.type);
    if (n.null)
        return;
    if (n.whole)
        n.i = v.toLongLong();
    else
        n.d = v.toDouble();
}

void Table::edit()
{
    if (editAdded())
        return;
    checkOpen();
    if (state_ == TableState::Edit || state_ == TableState::Insert)
        return;
    if (!hasPos_ || (eof_ && bof_))
        throw DbError(QString("Table %1 has no current record to edit").arg(def_.name), ErrGeneral);
    // Written here earlier in the transaction and locked since: read no more.
    if (rowKnown()) {
        if (!db_->locks().lockRecord(tableId_, posRecno_, this))
            throw lockedError(posRecno_);
        beginEdit();
        return;
    }
    // Written by this cursor earlier in the transaction and locked since, as the small table
    // read whole keeps it: read no more.
    if (auto row = wholeWrittenRow()) {
        if (!db_->locks().lockRecord(tableId_, posRecno_, this))
            throw lockedError(posRecno_);
        setRow(std::move(row));
        beginEdit();
        return;
    }
    // The record is read as it is once locked: on a server in the same round trip as the lock.
    // A read that fails (a lost connection) leaves no lock behind that nothing would give back.
    std::unique_ptr<RawRow> row;
    if (!db_->locks().lockRecordReading(tableId_, posRecno_, this, [&] { row = loadRecord(posRecno_); }))
        throw lockedError(posRecno_);
    if (!row) {
        db_->locks().unlockRecord(tableId_, posRecno_, this);
        throw DbError(QString("The record %1 of table %2 has been deleted").arg(posRecno_).arg(def_.name), ErrRecordDeleted);
    }
    setRow(std::move(row));
    beginEdit();
}

bool Table::editAdded()
{
    // Added by this cursor in this transaction and not changed since by anything else of this
    // process (as rowKnown tells): nobody else can have changed it, so only its lock is asked
    // for, and that with the insert.
    if (state_ != TableState::Browse || !pending_.recno || *pending_.recno != 0 || pending_.sent == 0 || !db_ ||
        !db_->isServer() || !db_->inTransaction() || !hasPos_ || !loaded_ || posRecno_ != pending_.provisional ||
        known_.recno != posRecno_ || !known_.inserted || known_.tx != db_->transactionSerial() ||
        known_.writes != db_->tableWriteGeneration(tableId_))
        return false;
    const std::shared_ptr<qint64> answer = pending_.recno;
    qint64 recno = 0;
    const bool locked = db_->locks().lockRecordAdded(tableId_, quoteIdent(def_.name), this, pending_.sent,
                                                     [&] {
                                                         settleInsert();
                                                         return std::max<qint64>(*answer, 0);
                                                     },
                                                     recno);
    if (locked) {
        beginEdit();
        return true;
    }
    if (recno > 0)
        throw lockedError(recno);
    return false; // not added: there is no record to edit, as edit goes on to tell
}

DbError Table::lockedError(qint64 recno) const
{
    return DbError(QString("The record %1 of table %2 is locked by another user").arg(recno).arg(def_.name),
                   ErrRecordLocked);
}

void Table::beginEdit()
{
    lockedRecno_ = posRecno_;
    materialize();
    modified_ = false;
    state_ = TableState::Edit;
    noteRowKnown(false);
    notify(TableEvent::StateChanged);
}

bool Table::editRecord(qint64 recno)
{
    checkBrowse();
    if (!db_->isServer() || recno <= 0) {
        if (!gotoRecord(recno))
            return false;
        edit();
        return true;
    }
    Pos p;
    std::unique_ptr<RawRow> row;
    const Database::ReadStamp read = stampNow();
    const bool locked = db_->locks().lockRecordReading(tableId_, recno, this, [&] { row = readAt(recno, p); });
    // Refused by another cursor here, the record is not read with the lock.
    if (!locked && !row)
        row = readAt(recno, p);
    if (!row) {
        if (locked)
            db_->locks().unlockRecord(tableId_, recno, this);
        return false;
    }
    showRecord(p, std::move(row), read);
    if (!locked)
        throw lockedError(recno);
    beginEdit();
    return true;
}

bool Table::rowKnown() const
{
    if (!db_ || !db_->isServer() || !db_->inTransaction() || !hasPos_ || !loaded_ || known_.recno != posRecno_ ||
        known_.tx != db_->transactionSerial() || known_.writes != db_->tableWriteGeneration(tableId_))
        return false;
    return known_.inserted || db_->locks().holdsRecord(tableId_, posRecno_);
}

void Table::noteRowKnown(bool inserted)
{
    if (!db_->isServer() || !db_->inTransaction()) {
        known_.tx = 0;
        return;
    }
    const bool same = known_.tx == db_->transactionSerial() && known_.recno == posRecno_;
    known_.tx = db_->transactionSerial();
    known_.writes = db_->tableWriteGeneration(tableId_);
    known_.inserted = inserted || (same && known_.inserted);
    known_.recno = posRecno_;
}

bool Table::lockedElsewhereHere() const
{
    if (!isOpen() || !hasPos_ || lockedRecno_ == recNo())
        return false;
    return db_->locks().isRecordLockedHere(tableId_, posRecno_);
}

void Table::insert()
{
    // A record added just before needs no number to come back to on a cancel yet.
    if (!isOpen())
        checkOpen();
    if (state_ == TableState::Edit || state_ == TableState::Insert)
        post();
    beforeInsert_.reset();
    if (hasPos_)
        beforeInsert_ = Pos{positionKey(), posRecno_};
    setBlank();
    // Fields set on the new record are not listed one by one: whatever comes next looks at
    // every field once.
    convertedAll_ = true;
    modified_ = false;
    state_ = TableState::Insert;
    notify(TableEvent::StateChanged);
}

QVariant Table::keyOfRecord(const RecordValues& values) const
{
    if (active_ < 0)
        return {};
    return indexes_[active_].keyFor(BufferContext(def_.fields, values));
}

void Table::post()
{
    checkOpen();
    if (state_ != TableState::Edit && state_ != TableState::Insert)
        return;
    materialize();
    const bool editing = state_ == TableState::Edit;
    Statement& st = editing ? statement(stUpdate_, sqlUpdate_) : statement(stInsert_, sqlInsert_);
    // The statement comes with every parameter NULL: an empty field binds nothing.
    const int fields = def_.fields.size();
    for (int i = 0; i < fields; ++i)
        if (!surelyEmpty(buf_[i]))
            bindStored(st, i + 1, def_.fields[i], buf_[i]);
    QVariant activeKey;
    int p = fields + 1;
    for (size_t k = 0; k < indexes_.size(); ++k, ++p) {
        const IndexKey& ix = indexes_[k];
        const bool active = static_cast<int>(k) == active_;
        switch (ix.writeKey(def_.fields, buf_)) {
        case IndexKey::Write::Written:
            st.bindUtf8Text(p, ix.keyText());
            if (active)
                activeKey = QVariant(QString::fromUtf8(ix.keyText().data(), static_cast<qsizetype>(ix.keyText().size())));
            break;
        case IndexKey::Write::Excluded: break; // no key: NULL
        case IndexKey::Write::NotWritten: {
            QVariant key = ix.keyFor(BufferContext(def_.fields, buf_));
            st.bind(p, key);
            if (active)
                activeKey = std::move(key);
            break;
        }
        }
    }
    qint64 recno = posRecno_;
    // A small table read whole stays so after this cursor's own change of one of its records,
    // or its own record added.
    const bool wholeGood = wholeStillGood();
    if (editing) {
        st.bindInt(p, lockedRecno_);
        db_->writeAlone();
        st.exec();
        recno = lockedRecno_;
    } else if (db_->isServer() && db_->inTransaction()) {
        // A record added before and not settled is not in whole_ under a number of its own
        // any more: from now on nothing settles it there.
        if (pending_.recno)
            settleWhole(pending_.provisional, *pending_.recno);
        // Sent with the next request; the cursor stands on it under a number of its own until
        // the answer tells its number. A record added before and not answered yet is not
        // come back to any more: nothing holds its number.
        auto answer = std::make_shared<qint64>(0);
        const quint64 sent = st.execAhead([answer](pg_result* res) {
            *answer = res && PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1
                          ? std::atoll(PQgetvalue(res, 0, 0))
                          : -1;
        });
        static qint64 provisionals = 0;
        recno = -++provisionals;
        pending_ = {std::move(answer), recno, sent};
    } else if (db_->isServer()) {
        db_->writeAlone();
        recno = st.step() ? st.columnInt(0) : 0;
        st.reset();
    } else {
        st.exec();
        recno = sqlite3_last_insert_rowid(db_->handle());
    }
    db_->noteWrite(tableId_);
    if (wholeGood)
        keepWholeAfterChange(recno, activeKey, !editing);
    releaseLock();
    state_ = TableState::Browse;
    modified_ = false;
    beforeInsert_.reset();
    invalidateWindow();
    // A record outside the active index's condition (no key) stays current by number only.
    Pos pos{active_ >= 0 ? std::move(activeKey) : QVariant(recno), recno};
    if (known_.soughtIndex >= 0 && known_.soughtRecno == recno && !sameKey(pos.key, known_.soughtKey))
        known_.soughtIndex = -1; // its key changed: a seek asks again
    moveTo(pos, stampNow());
    loaded_ = true;
    noteRowKnown(!editing);
    notify(TableEvent::Posted);
}

void Table::settleInsert()
{
    const std::shared_ptr<qint64> answer = pending_.recno;
    if (!answer)
        return;
    // Sent now when nothing else has taken it yet; an error of what was sent is thrown here,
    // as the request that took it would have thrown it.
    if (*answer == 0 && db_ && db_->server())
        db_->server()->flushDeferred();
    const qint64 provisional = std::exchange(pending_, {}).provisional;
    const qint64 recno = *answer;
    const auto settled = [&](Pos& p) {
        if (p.recno != provisional)
            return false;
        p.recno = recno;
        if (p.key.typeId() == QMetaType::LongLong && p.key.toLongLong() == provisional)
            p.key = QVariant(recno);
        return true;
    };
    // A small table read whole holds the record under its number from now on; not added, it
    // is not there: read whole again when next sought.
    settleWhole(provisional, recno);
    if (recno > 0) {
        if (hasPos_ && posRecno_ == provisional) {
            Pos p{positionKey(), posRecno_};
            settled(p);
            posRecno_ = p.recno;
            posKey_ = p.key;
            posKeyMade_ = true;
        }
        if (known_.recno == provisional)
            known_.recno = recno;
        if (beforeInsert_)
            settled(*beforeInsert_);
        return;
    }
    // Not added (its transaction undone, or its answer lost): the cursor is on no record.
    if (hasPos_ && posRecno_ == provisional && state_ == TableState::Browse)
        setEmptyPosition();
    if (known_.recno == provisional)
        known_.tx = 0;
    if (beforeInsert_ && beforeInsert_->recno == provisional)
        beforeInsert_.reset();
}

void Table::releaseLock()
{
    if (lockedRecno_ > 0 && db_) {
        db_->locks().unlockRecord(tableId_, lockedRecno_, this);
        lockedRecno_ = 0;
    }
}

void Table::cancel()
{
    checkOpen();
    if (state_ == TableState::Browse)
        return;
    const bool wasInsert = state_ == TableState::Insert;
    releaseLock();
    state_ = TableState::Browse;
    modified_ = false;
    loaded_ = false;
    invalidateWindow();
    if (wasInsert) {
        if (beforeInsert_)
            moveTo(*beforeInsert_, stampNow());
        else
            setEmptyPosition();
        beforeInsert_.reset();
    }
    notify(TableEvent::StateChanged);
}

void Table::deleteRecord()
{
    checkOpen();
    if (state_ == TableState::Insert) {
        cancel();
        return;
    }
    if (!hasPos_ || (eof_ && bof_))
        throw DbError(QString("Table %1 has no current record to delete").arg(def_.name), ErrGeneral);
    const qint64 recno = posRecno_;
    const bool hadLock = lockedRecno_ == recno;
    if (!hadLock && !db_->locks().lockRecord(tableId_, recno, this))
        throw lockedError(recno);
    try {
        Statement& st = statement(stDelete_, sqlDelete_);
        st.bindInt(1, recno);
        db_->writeAlone();
        st.exec();
    } catch (...) {
        if (!hadLock)
            db_->locks().unlockRecord(tableId_, recno, this);
        throw;
    }
    db_->noteWrite(tableId_);
    db_->locks().unlockRecord(tableId_, recno, this);
    lockedRecno_ = 0;
    state_ = TableState::Browse;
    modified_ = false;
    invalidateWindow();
    // The next record becomes current; at the end, the one before.
    const Pos from{positionKey(), posRecno_};
    RowBlock rows;
    const Database::ReadStamp read = stampNow();
    scan(rows, Dir::Forward, &from, 1);
    if (rows.empty())
        scan(rows, Dir::Backward, &from, 1);
    if (rows.empty())
        setEmptyPosition();
    else
        moveTo(rows, 0, read);
    notify(TableEvent::Deleted);
}

void Table::deleteAll()
{
    checkOpen();
    if (!openedExclusive_)
        throw DbError(QString("Table %1 must be open exclusively to delete all its records").arg(def_.name), ErrGeneral);
    if (state_ == TableState::Edit || state_ == TableState::Insert)
        cancel();
    Statement& st = db_->statement(QString("DELETE FROM %1").arg(quoteIdent(def_.name)));
    db_->writeAlone();
    st.exec();
    db_->noteWrite(tableId_);
    setEmptyPosition();
    notify(TableEvent::Deleted);
}

} // namespace db
