#pragma once
// Cross-process locks of one database: record locks and shared/exclusive table opens,
// as open-file-description byte-range locks on one lock file. The operating system drops
// them when the process ends, so a process that dies leaves no lock behind.
//
// Within the process the locks are counted as well: a record held by one cursor cannot
// be taken by another cursor of the same process, just as another workstation could not.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace db {

class LockFile {
public:
    explicit LockFile(const QString& path);
    virtual ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    const QString& path() const { return path_; }

    // Record locks; `owner` identifies the cursor. Taking a lock the owner already holds succeeds.
    bool lockRecord(int tableId, qint64 recno, const void* owner);
    void unlockRecord(int tableId, qint64 recno, const void* owner);
    // Takes a record's lock as lockRecord does and then runs `read` (a read of that record):
    // where the locks are kept on a database server, the lock is asked for in the same round
    // trip as the read, ahead of it. False (and the read's result is not to be used) when the
    // lock is not had. A read that throws leaves no lock taken here.
    bool lockRecordReading(int tableId, qint64 recno, const void* owner, const std::function<void()>& read);
    // Takes the lock of a record added by `owner` in the transaction that stands, whose number
    // is not known yet: its insert (`insertId`, see PgConnection::defer) waits to be sent with
    // the next request. `settle` sends that request and gives the record's number (below 1:
    // not added). Where the locks are kept on a database server, the lock is asked for right
    // after the insert, in the same round trip, rather than in one of its own afterwards. Gives
    // the record's number in `recno`; false when the lock is not had (or nothing was added).
    bool lockRecordAdded(int tableId, const QString& table, const void* owner, quint64 insertId,
                         const std::function<qint64()>& settle, qint64& recno);
    // Takes the locks of the records `recnos` of a table for `owner` as lockRecord does, all
    // together: where the locks are kept on a database server, in one request. Gives the
    // records whose lock was refused (held by another cursor or process); the others are held.
    // A record named more than once is asked for once, and given once among the refused.
    QList<qint64> lockRecordsTogether(int tableId, const QList<qint64>& recnos, const void* owner);
    bool isRecordLockedHere(int tableId, qint64 recno) const;
    // Whether this process holds the record's lock at the database now, also after its cursor
    // gave it back (a record written in a transaction stays locked until the transaction
    // ends): nobody else can have changed the record meanwhile.
    virtual bool holdsRecord(int tableId, qint64 recno) const;

    // Table opens: any number of shared opens, or one exclusive open.
    bool openShared(int tableId);
    bool openExclusive(int tableId);
    void closeShared(int tableId);
    void closeExclusive(int tableId);
    // A shared open whose first read follows at once: where the locks are kept on a database
    // server, its lock is asked for ahead of that read, in the same round trip. The open is had
    // once confirmOpen says so; false there: it is not, and nothing of it is kept.
    bool openSharedAhead(int tableId);
    bool confirmOpen(int tableId);
    // Turns this process's exclusive open into a shared one without letting anyone in between.
    bool downgradeToShared(int tableId);
    // Turns this process's single shared open into an exclusive one; false when anyone else has it open.
    bool upgradeToExclusive(int tableId);

    // Several tables about to be opened for shared use, one after the other: where the locks
    // are kept on a database server, their open locks are asked for together in one request
    // (each open then finds its lock held). Gives the locks so taken; endOpening gives back
    // those that no open has used by then. A lock file takes nothing here.
    QList<qint64> beginOpening(const QList<int>& tableIds);
    void endOpening(const QList<qint64>& taken);

    // Tables opened or closed one after the other (a screen opening or closing): while
    // gathering stands, where the locks are kept on a database server, the open locks given
    // back are let go together in one request when the outermost gathering ends, not each in
    // one of its own. Taken again meanwhile, such a lock is simply kept. A lock file lets go
    // at once.
    virtual void beginGathering() {}
    virtual void endGathering() {}

    // The outermost transaction of the database ended (committed or rolled back).
    virtual void transactionEnded() {}

protected:
    // A table owns the 2^32 byte offsets from tableId << 32: offset 0 of that range is the
    // table-open lock, offset n the lock of record n.
    static qint64 offsetOf(int tableId, qint64 recno);
    // Locks kept elsewhere than in a lock file (a database server's).
    LockFile() = default;
    // Takes, converts or drops the lock at `offset` (tableId << 32 | record number; record
    // number 0 is the table-open lock): F_RDLCK shared, F_WRLCK exclusive, F_UNLCK none.
    // A shared lock asked for over this process's own exclusive one converts it, and back.
    virtual bool setLock(qint64 offset, short type);
    // Takes the exclusive lock at `offset` and runs `read` with it (see lockRecordReading).
    virtual bool setLockReading(qint64 offset, const std::function<void()>& read);
    // Takes the exclusive lock of the record `settle` adds (see lockRecordAdded).
    virtual bool setLockAdded(int tableId, const QString& table, quint64 insertId, const std::function<qint64()>& settle,
                              qint64& recno);
    // Takes the shared lock at `offset`, or asks for it ahead of the next request to the
    // database (see openSharedAhead); confirmAhead then tells whether it is had.
    virtual bool lockAhead(qint64 offset);
    virtual bool confirmAhead(qint64 offset);
    // Takes the shared locks at `offsets` that are free of other processes' exclusive ones,
    // at once; gives those it took.
    virtual QList<qint64> takeSharedTogether(const QList<qint64>& offsets);
    // Takes the exclusive locks at `offsets` (record locks this process does not hold yet) that
    // are free, without waiting; gives those it took.
    virtual QList<qint64> takeExclusiveTogether(const QList<qint64>& offsets);

private:

    QString path_;
    int fd_ = -1;
    QHash<std::pair<int, qint64>, const void*> records_;
    QHash<int, int> shared_;
    QHash<int, bool> exclusive_;
};

} // namespace db
