#pragma once
// A cursor on one table: the engine's stand-in for an ISAM table component. It navigates
// in the order of the active index (or in record-number order without one), seeks on
// keys, shows a key range (scope) and a filter, and edits, inserts, posts and deletes
// records. Several cursors may be open on one table.
//
// Record numbers never repeat. A record in edit state is locked against every other cursor
// and process until post or cancel. Field names are matched without regard to case.
#include "db/Currency.h"
#include "db/Database.h"
#include "db/IndexKey.h"
#include "db/RecordBuffer.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QDateTime>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace db {

class DbError;

enum class SeekMode {
    Soft,    // the first record whose key is equal or higher; found tells whether it was equal
    Exact,   // the record with that key (text keys compared with trailing blanks ignored); else end of table
    Partial, // the first record whose key begins with the given text; else end of table
};

enum class TableState { Inactive, Browse, Edit, Insert };

class Table;
class FilterCondition;
class Statement;

// Access to one field of the cursor's current record.
class Field {
public:
    Field(Table* table, int index) : t_(table), i_(index) {}

    QString name() const;
    const FieldDef& def() const;
    int index() const { return i_; }

    QVariant value() const; // stored form (see RecordBuffer.h); null when empty
    void setValue(const QVariant& v);
    bool isNull() const;
    void clear();

    QString asString() const;
    void setAsString(const QString& v);
    qint64 asInteger() const;
    void setAsInteger(qint64 v);
    double asFloat() const;
    void setAsFloat(double v);
    Currency asCurrency() const;
    void setAsCurrency(Currency v);
    QDate asDate() const;
    void setAsDate(const QDate& v);
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime& v);
    bool asBoolean() const;
    void setAsBoolean(bool v);
    QByteArray asBytes() const;
    void setAsBytes(const QByteArray& v);

private:
    qint64 integerFromValue() const;

    Table* t_;
    int i_;
};

enum class TableEvent { Opened, Closed, Scrolled, StateChanged, Posted, Deleted, FieldChanged };

class Table {
public:
    Table();
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // What to open: a table of a folder's database, or a standalone table file.
    void setFolder(const QString& folder);
    void setDatabase(std::shared_ptr<Database> db);
    void setTableName(const QString& name); // ".ADT"/".DBF" and any path are ignored
    void setFile(const QString& path);      // a standalone table file (its one table)
    void setExclusive(bool exclusive);
    QString folder() const { return folder_; }
    QString tableName() const { return given_; } // as set, with any extension
    bool exclusive() const { return exclusive_; }

    void open();  // throws DbError: ErrNotFound (no such table), ErrExclusive (in use elsewhere)
    void close(); // cancels a pending edit
    bool isOpen() const { return state_ != TableState::Inactive; }
    TableState state() const { return state_; }
    std::shared_ptr<Database> database() const { return db_; }
    const TableDef& tableDef() const { return def_; }

    // On a server, what an open of table `name` of `db` with the index `index` (empty: none)
    // reads first: the statement it sends (`answered`), and one that reads the same records
    // with all their fields (`sent`), whose answer the open may take in its place (see
    // TablesOpening). Both empty on a database file; throws DbError for a table or an index
    // that is not there.
    struct OpeningRead {
        QString answered, sent;
    };
    static OpeningRead openingRead(const std::shared_ptr<Database>& db, const QString& name, const QString& index);

    // Turns an exclusive open into a shared one without a gap, or a shared open into an
    // exclusive one; false when that is not possible now.
    bool downgradeToShared();
    bool upgradeToExclusive();

    // Index
    void setIndexName(const QString& tag); // empty: record-number order. Throws for an unknown index.
    QString indexName() const;

    // Navigation
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty();
    bool gotoRecord(qint64 recno); // false (and no move) when there is no such record
    // The current record, to come back to after moving away (see returnTo).
    struct Bookmark {
        qint64 recno = 0;
        QVariant key;
        std::shared_ptr<const RawRow> row; // as read; null: read again on the way back
        Database::ReadStamp stamp;
        // Whether records come before and after it, as far as the walk's reads told then
        // (see neighbourKnown): known again on the way back while the read holds.
        std::optional<bool> prior, next;
        int index = -1;    // the order they were told in: the active index,
        QString shape;     // the filter and the scope
    };
    Bookmark bookmark();
    // Back to a bookmarked record, as gotoRecord goes there; on a server without asking while
    // its read still holds (see Database::stillHolds).
    bool returnTo(const Bookmark& mark);
    qint64 recNo() const;
    qint64 recordCount(); // records within the scope and the filter
    // How many of those come before the current record in the order walked, counted by the
    // database in one request (a grid finds the current record's row so); nothing when the
    // cursor stands on no record, outside the index's condition, or under a filter the
    // database does not decide.
    std::optional<qint64> rowsBefore();
    // What a read of this table made now holds for, and whether one so stamped still does:
    // nothing written to the table here since, no change announced from elsewhere (see
    // Database::stillHolds). For those who keep copies of the rows read (a grid).
    Database::ReadStamp readStamp() { return stampNow(); }
    bool readStillHolds(const Database::ReadStamp& stamp) { return stillHolds(stamp); }
    // On a server, whether a record follows the current one in the walk's order (forward) or
    // comes before it, when the records the walk has read tell it while their read still holds;
    // nothing when they do not tell (a move there would have to ask). The cursor stays.
    std::optional<bool> neighbourKnown(bool forward);
    void refresh();       // re-reads the current record; throws ErrRecordDeleted when it is gone
    // Whether the current record is locked by another cursor of this process: a wait for it
    // cannot end while this process itself waits.
    bool lockedElsewhereHere() const;

    // Seeks on the active index; the key is text for text keys, a number or a date otherwise.
    bool seek(const QVariant& key, SeekMode mode = SeekMode::Soft);
    // Key of the current record in the active index.
    QVariant currentKey() const;

    // Scope: only the records whose active-index key lies between low and high. A high text
    // key takes every key that begins with it.
    void setScope(const QVariant& low, const QVariant& high);
    void cancelScope();
    bool hasScope() const { return scopeOn_; }

    // Filter: an expression text, parsed now (throws DbError for a bad expression).
    void setFilter(const QString& expression);
    // A filter with bound text values for its "?" places (see Expression::parse): what a
    // user typed is compared as it is and never becomes part of the expression's text.
    void setFilter(const QString& expression, const QStringList& params);
    QString filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // Editing
    void edit();    // locks the current record; throws ErrRecordLocked when another holds it
    // Goes to the record and edits it, as gotoRecord and then edit do; on a server the lock and
    // the read in one round trip. False (no move, nothing locked) when there is no such record;
    // ErrRecordLocked, having moved there, when another holds it.
    bool editRecord(qint64 recno);
    void insert();
    void append() { insert(); }
    void post();
    void cancel();
    void deleteRecord();
    // Deletes every record of the table in one statement (the scope and the filter aside):
    // for a scratch table rebuilt whole. The table must be open exclusively, so that no other
    // cursor or process holds or reads one of its records; throws DbError otherwise.
    void deleteAll();
    bool isModified() const { return modified_; }

    // Fields
    int fieldCount() const { return def_.fields.size(); }
    int fieldIndex(const QString& name) const; // -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    Field field(const QString& name); // throws DbError naming the field and the table
    Field field(const char* name);    // the same for a name given as UTF-8 text
    Field field(int index);
    Field operator[](const QString& name) { return field(name); }
    Field operator[](const char* name) { return field(name); }

    // Observers (screens and grids): called after the event.
    int addListener(std::function<void(TableEvent)> f);
    void removeListener(int id);

private:
    friend class Field;
    struct Pos {
        QVariant key;
        qint64 recno = 0;
    };
    enum class Dir { Forward, Backward };
    // How a scan starts from a place: after (or at) a key and record number, after (or at) a
    // key alone, or within the place's own key, after (or at) its record number.
    enum class From { Start, Place, Key, SameKey };
    // A statement of the database's cache kept at hand: looked up by its text again only when
    // the cache was emptied since.
    struct CachedStatement {
        Statement* st = nullptr;
        quint64 version = 0;
    };
    struct ScanSql {
        QString sql;
        CachedStatement cached;
    };
    Statement& statement(CachedStatement& c, const QString& sql);


    void checkOpen() const;
    // The cursor closed, its locks given back already.
    void forgetOpen();
    void loadDefinition();
    int indexNumber(const QString& tag) const; // -1 for none; throws for an unknown index
    QString firstWindowSql(Dir dir);           // empty when the first window's scan takes values bound
    bool firstWindowReadAhead(Dir dir, bool& whole); // `whole`: the answer held the whole table
    QString firstWindowWholeIfSmallSql();
    QString smallCountSql() const;
    QString countSql() const;
    bool countKnown(qint64& n);
    void noteCount(qint64 n, const Database::ReadStamp& stamp);
    void useFilterExpression(std::shared_ptr<const Expression> e);
    bool sqlFilter() const;    // the database applies (part of) the filter
    bool clientFilter() const; // the engine evaluates the filter on the records read
    void checkBrowse();
    void startWalk(Dir dir);
    void step(Dir dir);
    const QVariant& valueAt(int i);
    bool numberAt(int i, StoredNumber& n); // a number field's value; false for other fields
    void setValueAt(int i, QVariant stored);
    QString keyColumnSql() const;
    void scan(RowBlock& out, Dir dir, const Pos* from, int want, bool inclusive = false, bool withValues = false);
    void scanPart(RowBlock& out, Dir dir, const Pos* from, From start, int want, bool inclusive, bool withValues);
    ScanSql& scanSql(Dir dir, From start, bool inclusive, bool withValues, bool paged = false, bool allFields = false);
    bool readsAllFieldsAhead(const RowBlock& out, bool withValues, int rows);
    void markReadAhead(const Database::ReadStamp& read);
    void keepAhead(const Statement& st, int first, int fields);
    void scanFilteredInPages(RowBlock& out, Dir dir, const Pos* from, int want, bool inclusive, bool withValues);
    bool sqlForward(Dir dir) const; // the scan runs in ascending SQL order
    const Pos* withinScope(Dir dir, const Pos* from) const; // null when from lies before the scope
    void bindScope(Statement& st, int& p, Dir dir, bool from) const;
    void buildSql();
    // The cursor on a record; `read` is the stamp of the read that found it there (see
    // rowStamp_).
    void moveTo(const Pos& p, const Database::ReadStamp& read);
    void moveTo(RowBlock& rows, size_t r, const Database::ReadStamp& read); // to row r of a scan, taking its fields when read
    const QVariant& positionKey() const;
    void setEmptyPosition();
    void setEndPosition();
    std::unique_ptr<RawRow> loadRecord(qint64 recno); // null when there is no such record
    // The same for the walk's current record, on a server with the next ones of its window
    // in one statement (kept in ahead_ for when the walk gets there).
    std::unique_ptr<RawRow> loadWalked(qint64 recno);
    void setRow(std::unique_ptr<RawRow> row);
    void forgetConverted();
    void dropConverted();
    void numberFromValue(int i, StoredNumber& n);
    int literalField(const char* name);
    void setBlank();
    void materialize();
    void ensureComplete();
    void want(int field);
    void countReadsAfresh(bool dropUnread);
    void wantedChanged();
    void ensureLoaded();
    void invalidateWindow();
    void keepPositionKey();
    void copyPositionKeyBytes(const char* blockBytes);
    bool windowReadThrough() const;
    bool windowValid();
    bool seekInWhole(const QVariant& key, SeekMode mode, bool& found);
    struct WholeRecord;
    bool readWhole(const QVariant& key, std::vector<WholeRecord>& sought);
    // What a read of this table made now holds for, and whether one so stamped still does
    // (see Database::stillHolds).
    Database::ReadStamp stampNow();
    bool stillHolds(const Database::ReadStamp& stamp, bool version = true);
    bool wholeStillGood();
    void keepWholeAfterChange(qint64 recno, const QVariant& key, bool added);
    QString seekShape() const;
    void noteSeek(const QVariant& key, SeekMode mode, bool found, const Database::ReadStamp& read);
    void noteSought(const QVariant& key, SeekMode mode, bool found);
    bool seekAgain(const QVariant& key, SeekMode mode, bool& found);
    QVariant keyOfRecord(const RecordValues& values) const;
    void notify(TableEvent e);
    void releaseLock();
    // On a server inside a transaction: the current record as this cursor holds it is the
    // record as stored, without asking (see known_).
    bool rowKnown() const;
    // The record read ahead of the walk (taken out of what is kept), when it is still good.
    std::unique_ptr<RawRow> takeAhead(qint64 recno);
    // The record and, with an active index, its key in it (`p.key`); null when there is none.
    std::unique_ptr<RawRow> readAt(qint64 recno, Pos& p);
    // Makes the current record (read with its lock) the one edited.
    void beginEdit();
    // The error of a record that another holds.
    DbError lockedError(qint64 recno) const;
    // The cursor on record `p` as read (`row`, by a read stamped `read`), told to the listeners.
    void showRecord(const Pos& p, std::unique_ptr<RawRow> row, const Database::ReadStamp& read);
    void noteRowKnown(bool inserted);

    std::shared_ptr<Database> db_;
    QString folder_;
    QString file_;
    QString name_;  // name in the database
    QString given_; // name as set
    bool exclusive_ = false;
    bool openedExclusive_ = false;
    TableDef def_;
    int tableId_ = 0;
    std::vector<IndexKey> indexes_;
    int active_ = -1;
    QString pendingIndex_;

    TableState state_ = TableState::Inactive;
    std::unique_ptr<RawRow> raw_; // the current record as read
    RecordValues buf_;                  // its fields in stored form, converted on first use
    std::vector<char> ready_;           // which fields of buf_ are converted
    // Sets field i by `store(slot)` writing its stored form into buf_[i] in place.
    template <typename Store>
    void setStoredAt(int i, Store&& store);
    std::vector<int> converted_;        // those fields, unless convertedAll_
    bool convertedAll_ = false;
    bool loaded_ = false;
    bool modified_ = false;
    qint64 lockedRecno_ = 0;
    std::optional<Pos> beforeInsert_;

    bool hasPos_ = false;
    // The current record's key: as read by a scan, made a value only when asked for.
    mutable QVariant posKey_;
    mutable bool posKeyMade_ = true;
    RawRow::Cell posKeyCell_;
    bool posKeyInWindow_ = false; // its bytes are window_'s, else posKeyBytes_
    std::string posKeyBytes_;
    qint64 posRecno_ = 0;
    bool eof_ = true;
    bool bof_ = true;

    bool scopeOn_ = false;
    QVariant scopeLo_, scopeHi_;

    // The last count of records (without a filter of the query's own: its statement and scope
    // say all it counted), while it still holds: a grid and a navigator over the cursor ask
    // again and again between changes.
    struct LastCount {
        QString sql;
        QVariant lo, hi;
        qint64 value = -1;
        Database::ReadStamp stamp;
    };
    LastCount lastCount_;

    QString filterText_;
    QStringList filterParams_;
    bool filterBound_ = false;
    std::shared_ptr<const Expression> filterExpr_;
    std::shared_ptr<const FilterCondition> filterSql_; // the part of the filter the database decides
    bool filtered_ = false;

    // Field numbers by name as asked for (the table's fields are fixed while it is open).
    mutable QHash<QString, int> fieldNumbers_;
    struct LiteralField {
        const char* address;
        QByteArray text;
        int number;
    };
    std::vector<LiteralField> literalFields_; // the same by UTF-8 text

    // SQL texts built once per open table (and per index and filter for scans).
    QString sqlLoad_, sqlInsert_, sqlUpdate_, sqlDelete_, sqlColumns_;
    CachedStatement stLoad_, stInsert_, stUpdate_, stDelete_;
    QHash<int, ScanSql> sqlScan_;
    // Fields the program has read: moving through records reads only these, and the rest of
    // a record when another field is asked for. For each field: 0, Wanted, or WantedAndRead
    // once read since the walk read its window.
    enum : char { Wanted = 1, WantedAndRead = 2 };
    std::vector<char> wanted_;
    std::vector<int> wantedList_;
    QString sqlWanted_;
    RawRow::Slots wantedSlots_; // where each of them is among a scan's values; made on use

    // Records read ahead in the walk's direction; those before windowAt_ are used.
    RowBlock window_;
    size_t windowAt_ = 0;
    bool windowToEnd_ = false; // the window holds every record left in its direction
    bool windowFromEnd_ = false; // read by a walk's start (first or last), from the table's end
    bool emptyFromEnd_ = false;  // such a read found no record at all
    Dir windowDir_ = Dir::Forward;
    int windowSize_ = 1;
    Database::ReadStamp windowStamp_;
    // The stamp taken before the last scan's request (see scan).
    Database::ReadStamp scanStamp_;
    // What the read that put the cursor on its record held for: a bookmark of the record is
    // good as long as that read is, not as long as what is known when the bookmark is made
    // (fields read later for the same record do not make it younger).
    Database::ReadStamp rowStamp_;
    // What a bookmark told of the records around its record, taken back with it (see
    // returnTo): good while the cursor stands there, nothing changed its order and the read
    // still holds.
    struct Neighbours {
        qint64 recno = 0;
        std::optional<bool> prior, next;
        Database::ReadStamp stamp;
    } neighbours_;
    // Whole records of the window read ahead by record number (see loadWalked), good while
    // their read holds.
    std::unordered_map<qint64, std::unique_ptr<RawRow>> ahead_;
    Database::ReadStamp aheadStamp_;
    QString sqlLoadMany_;
    CachedStatement stLoadMany_;
    // On a server, a small table's records, whole, in the order of the index sought on: read
    // by a seek, so that the cursor's next seeks ask nothing (see seekInWhole). Good while
    // their read holds (a record edited is read again under its lock all the same).
    struct WholeRecord {
        QVariant key;
        qint64 recno = 0;
        RawRow row;
        bool written = false; // as this cursor wrote it (added or changed) since the read
    };
    std::vector<WholeRecord> whole_;
    int wholeIndex_ = -1; // the index whole_ is in (-1: none read)
    QString wholeShape_;  // the filter (values and all) whole_ was read with (see seekShape)
    Database::ReadStamp wholeStamp_;
    bool tooBigForWhole_ = false; // the active index's table has too many records for that

    // On a server, inside a transaction: the record this cursor last read under its lock, or
    // wrote, in that transaction, while nothing else of this process wrote the table since;
    // and the last seek that found it. While its lock stays with this workstation (a record
    // written in a transaction stays locked until it ends), or it was added in the
    // transaction, nobody else can change it: reading it again, or seeking its key again,
    // asks the server nothing.
    struct Known {
        quint64 tx = 0;
        quint64 writes = 0;
        qint64 recno = 0;
        bool inserted = false;
        int soughtIndex = -1;
        QVariant soughtKey;
        SeekMode soughtMode = SeekMode::Soft;
        qint64 soughtRecno = 0;
        quint64 soughtTx = 0;
    } known_;

    // On a server inside a transaction, a record added is sent with the next request that
    // waits for an answer; until its answer gives its record number the cursor stands on it
    // under a number of its own below 0 (`provisional`), which settleInsert replaces before
    // anything else uses the position.
    struct PendingInsert {
        std::shared_ptr<qint64> recno; // 0: not answered yet; below 0: not added
        qint64 provisional = 0;
        quint64 sent = 0; // the insert as the connection knows it while it waits (see PgConnection::defer)
    } pending_;
    void settleInsert();
    // The edit of the record just added by this cursor in the transaction, whose insert waits
    // to be sent: its lock goes with the insert, in one round trip. False when that is not
    // the case (edit goes on as for any record); throws ErrRecordLocked when refused.
    bool editAdded();
    // On a server inside a transaction: the current record as this cursor wrote it in the
    // small table read whole, when its lock stayed with this workstation since (nobody else
    // can have changed it); null otherwise.
    std::unique_ptr<RawRow> wholeWrittenRow();
    // On a server, a walk's start (first or last) from the small table read whole, while it
    // holds: the cursor on its first or last record without asking. False when it cannot.
    bool startInWhole(Dir dir);
    // The same for one record on from the current one (see step).
    bool stepInWhole(Dir dir);
    // The record of whole_ the cursor can walk from (its index in whole_), or -1.
    long wholeWalkAt();
    // Whether a walk from here goes through whole_: on a server, without a scope or a filter,
    // while that read holds.
    bool walksInWhole();
    // The cursor on a record of whole_, as read there.
    void showWhole(const WholeRecord& r);
    // The record of whole_ added under the provisional number `provisional` takes the number
    // its insert was given (`recno` > 0); one not added (0 or less) leaves whole_ to be read
    // again.
    void settleWhole(qint64 provisional, qint64 recno);

    // On a server, the last seek and what it found: the same seek again (same index, key,
    // filter and scope) finds the same without asking while its read holds, as for whole_.
    struct LastSeek {
        int index = -1; // none
        QVariant key;
        SeekMode mode = SeekMode::Soft;
        bool found = false;
        bool atEnd = false;
        qint64 recno = 0;
        QVariant posKey;
        std::unique_ptr<RawRow> row;
        Database::ReadStamp stamp;
        QString shape;
    } lastSeek_;

    std::vector<std::pair<int, std::function<void(TableEvent)>>> listeners_;
    int nextListener_ = 1;
};

// A table's name as its folder knows it: without a path and without a file extension
// (".ADT", ".DBF").
QString baseTableName(const QString& name);

} // namespace db
