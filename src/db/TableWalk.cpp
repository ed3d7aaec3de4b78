// The table cursor's walks: its window of records read ahead, its position, first, last, next
// and prior, going to a record, bookmarks and the count of records.
#include "db/Table.h"

#include "db/FilterSql.h"
#include "db/Statement.h"
#include "db/TableInternal.h"
#include "db/TablesOpening.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace db {

using namespace tableinternal;

namespace {

// Records read ahead in one statement when moving on record by record: the window grows with
// every window read in the same direction, up to this many.
constexpr int MaxWindow = 1024;
// On a server each window costs a trip there: a long walk (a filtered one through a whole
// table) takes larger ones.
constexpr int ServerMaxWindow = 4096;
// A field not read in a walk's whole window of at least this many records is no longer read
// ahead.
constexpr size_t ForgetAfter = 64;
constexpr size_t ServerVersionEvery = 32;

// A walk that goes on past its first record within a scope most likely goes through the
// scope: its windows grow fast (on a server the next is the largest).
int windowGrowth(const Database& db, bool scoped)
{
    if (!db.isServer())
        return scoped ? 64 : 4;
    return scoped ? MaxWindow / ServerFirstWindow : 16;
}

int maxWindow(const Database& db) { return db.isServer() ? ServerMaxWindow : MaxWindow; }

} // namespace

// ---- walking ----------------------------------------------------------------------------

bool Table::windowValid()
{
    // On a server, a window that reached the last record in its direction stays good when it
    // is used up: the end is known without asking, as long as no notification says otherwise.
    // A database file's version is not read afresh without a statement, so there the end is
    // asked for again.
    const size_t left = window_.size() - std::min(windowAt_, window_.size());
    if (left == 0 && (!windowToEnd_ || !db_->isServer()))
        return false;
    // A database file's version moves only when a statement starts; a server's comes as
    // notifications read from the connection, a system call each time, so a walk reads them
    // every so many records.
    return stillHolds(windowStamp_, !db_->isServer() || left % ServerVersionEvery == 0);
}

// The walk went through the whole window, one long enough to tell which fields its loop reads.
bool Table::windowReadThrough() const
{
    return window_.hasFields() && window_.size() >= ForgetAfter && windowAt_ >= window_.size();
}

void Table::invalidateWindow()
{
    keepPositionKey();
    window_.restart();
    windowAt_ = 0;
    windowToEnd_ = false;
    windowFromEnd_ = false;
    emptyFromEnd_ = false;
    windowSize_ = 1;
    ahead_.clear();
    neighbours_ = {};
}

void Table::moveTo(const Pos& p, const Database::ReadStamp& read)
{
    rowStamp_ = read;
    hasPos_ = true;
    posKey_ = p.key;
    posKeyMade_ = true;
    posRecno_ = p.recno;
    eof_ = bof_ = false;
    loaded_ = false;
}

void Table::moveTo(RowBlock& rows, size_t r, const Database::ReadStamp& read)
{
    rowStamp_ = read;
    hasPos_ = true;
    posRecno_ = rows.recno(r);
    posKeyCell_ = rows.key(r);
    // A key's bytes stay in the walk's window until it is read again (keepPositionKey);
    // from any other block they are copied.
    posKeyInWindow_ = &rows == &window_;
    if (!posKeyInWindow_)
        copyPositionKeyBytes(rows.keyBytes());
    posKeyMade_ = false;
    eof_ = bof_ = false;
    loaded_ = false;
    if (rows.hasFields()) {
        rows.swapRow(r, raw_);
        forgetConverted();
    }
}

const QVariant& Table::positionKey() const
{
    if (!posKeyMade_) {
        posKey_ = keyValue(posKeyCell_, posKeyInWindow_ ? window_.keyBytes() : posKeyBytes_.data());
        posKeyMade_ = true;
    }
    return posKey_;
}

// Before the window is emptied or read again: a position's key still in it is copied out.
void Table::keepPositionKey()
{
    if (!posKeyInWindow_)
        return;
    posKeyInWindow_ = false;
    if (!posKeyMade_)
        copyPositionKeyBytes(window_.keyBytes());
}

// The position's key bytes (text or blob), from the block they were read into, into its own.
void Table::copyPositionKeyBytes(const char* blockBytes)
{
    if (posKeyCell_.type != SQLITE_TEXT && posKeyCell_.type != SQLITE_BLOB)
        return;
    posKeyBytes_.assign(blockBytes + posKeyCell_.off, posKeyCell_.len);
    posKeyCell_.off = 0;
}

void Table::setEmptyPosition()
{
    hasPos_ = false;
    posKey_ = QVariant();
    posKeyMade_ = true;
    posRecno_ = 0;
    eof_ = bof_ = true;
    loaded_ = false;
    invalidateWindow();
}

void Table::setEndPosition()
{
    setEmptyPosition();
    bof_ = false;
}

void Table::checkBrowse()
{
    checkOpen();
    if (state_ == TableState::Edit || state_ == TableState::Insert)
        post();
}

void Table::first() { startWalk(Dir::Forward); }

void Table::last() { startWalk(Dir::Backward); }

// To the first record in the walk's direction.
void Table::startWalk(Dir dir)
{
    checkBrowse();
    // On a server, a walk started again on its first record, with nothing read, written or
    // announced since the window was read from that end (first() on a table just opened),
    // stays where it is instead of reading the same records again. Not under a filter: one
    // may depend on the clock, which has moved since.
    if (db_->isServer() && windowFromEnd_ && !(filtered_ && filterExpr_) && windowDir_ == dir && windowAt_ == 1 &&
        hasPos_ && !window_.empty() && posRecno_ == window_.recno(0) && stillHolds(windowStamp_)) {
        eof_ = bof_ = false;
        notify(TableEvent::Scrolled);
        return;
    }
    // The same for a table the open found empty: it is still empty.
    if (db_->isServer() && emptyFromEnd_ && !(filtered_ && filterExpr_) && windowDir_ == dir &&
        stillHolds(windowStamp_)) {
        notify(TableEvent::Scrolled);
        return;
    }
    if (startInWhole(dir)) {
        notify(TableEvent::Scrolled);
        return;
    }
    // A loop that went through the whole window before has ended: what it read tells which
    // fields the next one reads too.
    countReadsAfresh(windowReadThrough());
    invalidateWindow();
    // A walk begins here: on a server the next few records come with the first one.
    const int n = db_->isServer() ? ServerFirstWindow : 1;
    bool whole = false;
    // Stamped before the request: a change announced with the answer may not be in it.
    const Database::ReadStamp read = stampNow();
    if (!firstWindowReadAhead(dir, whole))
        scan(window_, dir, nullptr, n, false, true);
    windowStamp_ = read;
    if (window_.empty()) {
        setEmptyPosition();
        emptyFromEnd_ = true;
        windowDir_ = dir;
    } else {
        moveTo(window_, 0, read);
        windowAt_ = 1;
        windowToEnd_ = whole || static_cast<int>(window_.size()) < n;
        windowFromEnd_ = true;
        windowDir_ = dir;
        windowSize_ = n;
    }
    // On a server, a first window that came short holds every record of the walk: their
    // count is known without asking.
    if (db_->isServer() && !whole && static_cast<int>(window_.size()) < n)
        noteCount(static_cast<qint64>(window_.size()), windowStamp_);
    notify(TableEvent::Scrolled);
}

// A small table read whole (see seekInWhole) holds every record a walk without a scope or a
// filter goes through, in the order of its index: while that read holds, the walk takes them
// from there. A record added by this cursor whose number is not known yet is asked for.
bool Table::walksInWhole() { return db_->isServer() && !scopeOn_ && !filtered_ && wholeStillGood(); }

void Table::showWhole(const WholeRecord& r)
{
    moveTo(Pos{r.key, r.recno}, wholeStamp_);
    setRow(std::make_unique<RawRow>(r.row));
}

bool Table::startInWhole(Dir dir)
{
    if (!walksInWhole())
        return false;
    if (!whole_.empty() && (dir == Dir::Forward ? whole_.front() : whole_.back()).recno <= 0)
        return false;
    countReadsAfresh(windowReadThrough());
    invalidateWindow();
    if (whole_.empty()) {
        setEmptyPosition();
        return true;
    }
    showWhole(dir == Dir::Forward ? whole_.front() : whole_.back());
    return true;
}

long Table::wholeWalkAt()
{
    if (!hasPos_ || posRecno_ <= 0 || !walksInWhole())
        return -1;
    const auto it = std::find_if(whole_.begin(), whole_.end(), [this](const WholeRecord& r) { return r.recno == posRecno_; });
    return it == whole_.end() ? -1 : static_cast<long>(it - whole_.begin());
}

bool Table::stepInWhole(Dir dir)
{
    const long at = wholeWalkAt();
    if (at < 0)
        return false;
    const long to = dir == Dir::Forward ? at + 1 : at - 1;
    if (to >= 0 && to < static_cast<long>(whole_.size()) && whole_[to].recno <= 0)
        return false;
    invalidateWindow();
    if (to < 0 || to >= static_cast<long>(whole_.size())) {
        // At the end: the position stays and the end flag of that direction is set.
        eof_ = dir == Dir::Forward;
        bof_ = dir == Dir::Backward;
        return true;
    }
    showWhole(whole_[to]);
    return true;
}

// The statement of a walk's first window on a server when it binds no values (no scope, no
// filter), as scan sends it.
QString Table::firstWindowSql(Dir dir)
{
    if (!db_->isServer() || scopeOn_ || clientFilter() || sqlFilter())
        return QString();
    return withLimit(scanSql(dir, From::Start, false, true).sql, ServerFirstWindow);
}

// The first window of a walk from an answer read ahead (see TablesOpening), which holds every
// field of its records as well: those are kept as the walk's whole records read ahead, so its
// first reads of fields need no trip either. False when there is no such answer.
bool Table::firstWindowReadAhead(Dir dir, bool& whole)
{
    const QString sql = firstWindowSql(dir);
    // Taken before the answer is: it holds while the answer was good when taken.
    const Database::ReadStamp answered = stampNow();
    std::unique_ptr<Statement> answer = sql.isEmpty() ? nullptr : TablesOpening::takeReadAhead(*db_, sql);
    if (!answer)
        return false;
    keepPositionKey();
    if (!wantedSlots_)
        wantedSlots_ = RawRow::slotsOf(wantedList_, def_.fields.size());
    window_.restart(wantedList_, wantedSlots_);
    ahead_.clear();
    // The answer's columns: record number, key, then every field (the walk reads none yet:
    // its statement's text names no fields), and the count of records when it was asked for.
    const int fields = def_.fields.size();
    const bool counted = answer->columnCount() == fields + 3;
    qint64 count = -1;
    std::vector<WholeRecord> read;
    while (answer->step()) {
        window_.add(*answer, 2, active_ < 0);
        auto row = std::make_unique<RawRow>();
        row->read(*answer, 2, fields);
        if (counted) {
            count = answer->columnInt(fields + 2);
            if (count <= ServerWholeTable && active_ >= 0)
                read.push_back(WholeRecord{storedKey(*answer, 1), answer->columnInt(0), *row});
        }
        ahead_[answer->columnInt(0)] = std::move(row);
    }
    markReadAhead(answered);
    // A small table came whole: a walk through it reads nothing more, and its seeks on this
    // index are answered from it as from one read whole (see seekInWhole).
    whole = counted && static_cast<qint64>(window_.size()) == count;
    // A count up to the limit is the exact count of the records the window walks through:
    // the grid and the navigator over the cursor need not ask for it again.
    if (counted && count >= 0 && count <= ServerWholeTable)
        noteCount(count, aheadStamp_);
    if (count > ServerWholeTable)
        tooBigForWhole_ = true;
    else if (whole && active_ >= 0 && !indexes_[active_].def().descending) {
        whole_ = std::move(read);
        wholeIndex_ = active_;
        wholeShape_ = seekShape();
        wholeStamp_ = aheadStamp_;
    }
    return true;
}

void Table::next()
{
    checkBrowse();
    if (!hasPos_) {
        eof_ = true;
        return;
    }
    step(Dir::Forward);
}

void Table::prior()
{
    checkBrowse();
    if (!hasPos_) {
        // From the end of the table (after a seek past the last key) back to the last record.
        if (eof_ && !bof_)
            last();
        else
            bof_ = true;
        return;
    }
    step(Dir::Backward);
}

// One record on from the current one, from the window read ahead in that direction; at the
// end, the position stays and the end flag of that direction is set.
void Table::step(Dir dir)
{
    const bool inWindow = windowDir_ == dir && windowValid();
    if (!inWindow && stepInWhole(dir)) {
        notify(TableEvent::Scrolled);
        return;
    }
    if (!inWindow) {
        const bool sequential = windowDir_ == dir && stillHolds(windowStamp_, false);
        countReadsAfresh(sequential && windowReadThrough());
        windowSize_ = sequential ? std::min(windowSize_ * windowGrowth(*db_, scopeOn_), maxWindow(*db_)) : 1;
        windowDir_ = dir;
        const Pos from{positionKey(), posRecno_};
        ahead_.clear();
        windowFromEnd_ = false;
        const Database::ReadStamp read = stampNow();
        scan(window_, dir, &from, windowSize_, false, windowSize_ > 1);
        windowAt_ = 0;
        windowToEnd_ = static_cast<int>(window_.size()) < windowSize_;
        windowStamp_ = read;
    }
    if (windowAt_ >= window_.size()) {
        eof_ = dir == Dir::Forward;
        bof_ = dir == Dir::Backward;
    } else {
        moveTo(window_, windowAt_++, windowStamp_);
    }
    notify(TableEvent::Scrolled);
}

std::optional<bool> Table::neighbourKnown(bool forward)
{
    if (!db_ || !db_->isServer() || state_ != TableState::Browse || !hasPos_ || eof_ || bof_)
        return std::nullopt;
    // Told by a bookmark brought back.
    if (neighbours_.recno == posRecno_) {
        const std::optional<bool>& told = forward ? neighbours_.next : neighbours_.prior;
        if (told && stillHolds(neighbours_.stamp))
            return told;
    }
    // A small table read whole holds every record of a walk without a scope or a filter.
    const long at = wholeWalkAt();
    if (at >= 0)
        return forward ? at + 1 < static_cast<long>(whole_.size()) : at > 0;
    // The current record is the window's last one used, as a walk leaves it.
    if (windowAt_ == 0 || windowAt_ > window_.size() || window_.recno(windowAt_ - 1) != posRecno_ ||
        !stillHolds(windowStamp_))
        return std::nullopt;
    const Dir dir = forward ? Dir::Forward : Dir::Backward;
    if (dir == windowDir_) {
        if (windowAt_ < window_.size())
            return true;
        if (windowToEnd_)
            return false;
        return std::nullopt;
    }
    // Backwards along the window: not under a filter of the engine's own, which may depend on
    // the clock, moved since the window was read.
    if (filtered_ && filterExpr_)
        return std::nullopt;
    if (windowAt_ >= 2)
        return true;
    if (windowFromEnd_)
        return false; // the first record from that end of the table
    return std::nullopt;
}

bool Table::isEmpty()
{
    checkOpen();
    if (state_ == TableState::Insert)
        return false;
    // On a server, the count kept while it holds: a database file is asked, which costs
    // little and sees another program's change at once.
    if (qint64 n = 0; db_->isServer() && countKnown(n))
        return n == 0;
    RowBlock rows;
    scan(rows, Dir::Forward, nullptr, 1);
    return rows.empty();
}

std::unique_ptr<RawRow> Table::readAt(qint64 recno, Pos& p)
{
    p = Pos{QVariant(recno), recno};
    std::unique_ptr<RawRow> row;
    if (active_ >= 0 && recno > 0) {
        // The record and its key in the active index, in one statement.
        const int fields = def_.fields.size();
        Statement& st = db_->statement(
            QString("SELECT _recno%1, %2 FROM %3 WHERE _recno = ?").arg(sqlColumns_, keyColumnSql(), quoteIdent(def_.name)));
        st.bindInt(1, recno);
        try {
            if (st.step()) {
                row = std::make_unique<RawRow>();
                row->read(st, 1, fields);
                p.key = storedKey(st, fields + 1);
            }
        } catch (...) {
            st.reset();
            throw;
        }
        st.reset();
    } else if (recno > 0) {
        row = loadRecord(recno);
    }
    return row;
}

bool Table::gotoRecord(qint64 recno)
{
    checkBrowse();
    Pos p;
    std::unique_ptr<RawRow> row;
    Database::ReadStamp read = stampNow();
    // In record-number order, a record read ahead whole while its read holds (a small table
    // read when it was opened) is at hand.
    if (active_ < 0 && recno > 0 && db_->isServer() && (row = takeAhead(recno))) {
        p = Pos{QVariant(recno), recno};
        read = aheadStamp_;
    } else {
        row = readAt(recno, p);
    }
    if (!row)
        return false;
    showRecord(p, std::move(row), read);
    return true;
}

void Table::showRecord(const Pos& p, std::unique_ptr<RawRow> row, const Database::ReadStamp& read)
{
    invalidateWindow();
    moveTo(p, read);
    setRow(std::move(row));
    notify(TableEvent::Scrolled);
}

Table::Bookmark Table::bookmark()
{
    Bookmark mark;
    mark.recno = recNo();
    if (!db_ || !db_->isServer() || !hasPos_ || state_ != TableState::Browse || !raw_ || !loaded_)
        return mark;
    // Posted by this cursor: the record's values are those it wrote, not those it read before
    // (nor the blank record an insert began with); it is read again on the way back.
    if (convertedAll_)
        return mark;
    mark.key = positionKey();
    // A walk's record holds the fields it read; the whole record, when it was read ahead,
    // goes with the mark, since going back leaves the read-ahead behind.
    if (!raw_->complete())
        if (auto whole = takeAhead(posRecno_))
            raw_ = std::move(whole);
    mark.row = std::make_shared<const RawRow>(*raw_);
    // Good while the read that found the record is: a change announced since then may be in
    // the record already shown, and is not in the values kept.
    mark.stamp = rowStamp_;
    mark.prior = neighbourKnown(false);
    mark.next = neighbourKnown(true);
    if (mark.prior || mark.next) {
        mark.index = active_;
        mark.shape = seekShape();
    }
    return mark;
}

bool Table::returnTo(const Bookmark& mark)
{
    if (!mark.row || !isOpen() || state_ != TableState::Browse || !stillHolds(mark.stamp))
        return gotoRecord(mark.recno);
    showRecord(Pos{mark.key, mark.recno}, std::make_unique<RawRow>(*mark.row), mark.stamp);
    if ((mark.prior || mark.next) && mark.index == active_ && mark.shape == seekShape())
        neighbours_ = Neighbours{mark.recno, mark.prior, mark.next, mark.stamp};
    return true;
}

qint64 Table::recordCount()
{
    checkOpen();
    if (clientFilter()) {
        qint64 n = 0;
        RowBlock chunk;
        scan(chunk, Dir::Forward, nullptr, 4096);
        while (!chunk.empty()) {
            n += static_cast<qint64>(chunk.size());
            if (chunk.size() < 4096)
                break;
            const size_t r = chunk.size() - 1;
            const Pos last{keyValue(chunk.key(r), chunk.keyBytes()), chunk.recno(r)};
            scan(chunk, Dir::Forward, &last, 4096);
        }
        return n;
    }
    if (qint64 n = 0; countKnown(n))
        return n;
    const QString sql = countSql();
    const bool keep = !sqlFilter();
    const Database::ReadStamp stamp = stampNow();
    Statement& st = db_->statement(sql);
    int p = 1;
    if (scopeOn_) {
        st.bind(p++, scopeLo_);
        st.bind(p++, scopeHi_);
    }
    if (sqlFilter())
        filterSql_->bind(st, p);
    st.step();
    const qint64 n = st.columnInt(0);
    st.reset();
    if (keep)
        lastCount_ = LastCount{sql, scopeLo_, scopeHi_, n, stamp};
    return n;
}

std::optional<qint64> Table::rowsBefore()
{
    checkOpen();
    if (clientFilter() || !hasPos_ || eof() || bof() || recNo() == 0)
        return std::nullopt;
    const QVariant& key = positionKey();
    if (active_ >= 0 && key.isNull())
        return std::nullopt;
    QString sql = countSql();
    if (active_ >= 0) {
        // A descending index walks the greater keys (and record numbers) first.
        const char* op = indexes_[active_].def().descending ? ">" : "<";
        const QString k = keyColumnSql();
        sql += QString(" AND (%1 %2 ? OR (%1 = ? AND _recno %2 ?))").arg(k, op);
    } else {
        sql += " AND _recno < ?";
    }
    Statement& st = db_->statement(sql);
    int p = 1;
    if (scopeOn_) {
        st.bind(p++, scopeLo_);
        st.bind(p++, scopeHi_);
    }
    if (sqlFilter())
        filterSql_->bind(st, p);
    if (active_ >= 0) {
        bindKey(st, p++, key);
        bindKey(st, p++, key);
    }
    st.bindInt(p++, recNo());
    st.step();
    const qint64 n = st.columnInt(0);
    st.reset();
    return n;
}

// The statement that counts the records within the scope and the part of the filter the
// database decides.
QString Table::countSql() const
{
    QString sql = "SELECT COUNT(*) FROM " + quoteIdent(def_.name) + " WHERE 1=1";
    const QString k = keyColumnSql();
    if (active_ >= 0)
        sql += " AND " + k + " IS NOT NULL";
    if (scopeOn_)
        sql += " AND " + k + " >= ? AND " + k + " <= ?";
    if (sqlFilter())
        sql += " AND " + filterSql_->sql();
    return sql;
}

// The count of records kept from a count or a read of them all, while its read still holds;
// not under a filter (the count of one filter says nothing of another).
bool Table::countKnown(qint64& n)
{
    if (clientFilter() || sqlFilter() || lastCount_.value < 0)
        return false;
    if (lastCount_.sql != countSql() || (scopeOn_ && !(lastCount_.lo == scopeLo_ && lastCount_.hi == scopeHi_)) ||
        !stillHolds(lastCount_.stamp))
        return false;
    n = lastCount_.value;
    return true;
}

// Keeps `n` as the count of the records a read so stamped found, all of them within the scope
// and without a filter.
void Table::noteCount(qint64 n, const Database::ReadStamp& stamp)
{
    if (clientFilter() || sqlFilter())
        return;
    lastCount_ = LastCount{countSql(), scopeLo_, scopeHi_, n, stamp};
}

} // namespace db
