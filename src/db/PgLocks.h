#pragma once
// Record locks and table opens on a database server: advisory locks of the server held by
// this process's connection, so the server drops them when the connection ends, whether
// the program closed it or died. A record lock given back inside a transaction is held
// until the transaction ends, so nobody reads the record before its change is committed.
//
// A lock call that fails (the connection broke) is an error, never a lock held by someone
// else. When the connection was made again, retake() asks for every lock held before.
#include "db/LockFile.h"

#include <QHash>
#include <QSet>
#include <memory>

namespace db {

class PgConnection;

class PgLocks : public LockFile {
public:
    explicit PgLocks(PgConnection& connection);
    ~PgLocks() override;
    void transactionEnded() override;
    void beginGathering() override;
    void endGathering() override;
    // Takes every lock this process held again on a new connection; false when another
    // process got one of them meanwhile (the ones that could be had are held). A lock taken
    // ahead of an open that has not used it is let go when it cannot be had.
    // A lock held by this workstation's own old session (still kept by the server after a
    // break on the network) was freed by the reconnect, which ends that session.
    bool retake();
    bool holdsRecord(int tableId, qint64 recno) const override;
    // Commits the transaction of the connection, and lets go of the records' locks held until
    // its end in the same request, after the COMMIT. True when it was committed; false when
    // the server undid it instead (a statement of it had failed). Throws DbError as
    // PgConnection::check does when the COMMIT fails or no answer came; those locks are then
    // let go by transactionEnded, or went with the connection.
    bool commit();
    // Rolls the transaction of the connection back, and lets go of the records' locks held
    // until its end in the same request, after the ROLLBACK. Throws DbError as
    // PgConnection::check does; those locks are then let go by transactionEnded, or went with
    // the connection.
    void rollback();

protected:
    bool setLock(qint64 offset, short type) override;
    bool setLockReading(qint64 offset, const std::function<void()>& read) override;
    bool setLockAdded(int tableId, const QString& table, quint64 insertId, const std::function<qint64()>& settle,
                      qint64& recno) override;
    QList<qint64> takeSharedTogether(const QList<qint64>& offsets) override;
    QList<qint64> takeExclusiveTogether(const QList<qint64>& offsets) override;
    bool lockAhead(qint64 offset) override;
    bool confirmAhead(qint64 offset) override;

private:
    enum class Mode { Shared, Exclusive };
    // A lock function sent ahead of the next request: the statement (while it is not sent)
    // and its answer (-2 none yet, -1 none came, 0 refused, 1 had).
    struct Asked {
        quint64 id = 0;
        std::shared_ptr<int> got;
    };
    Asked tryAhead(const char* function, qint64 offset);
    // The lock at `offset` is held in `mode` from now on.
    void noteHeld(qint64 offset, Mode mode);
    // Runs a lock function; its answer. Throws DbError (ErrConnection) when the call fails.
    bool call(const char* function, qint64 offset, bool checkConnection = true);
    void release(qint64 offset);
    // Lets go of the locks at `offsets` that are held, in one request.
    void releaseTogether(const QSet<qint64>& offsets);
    // Tries the locks of `offsets` in one request, none waited for (`function` is the server's
    // try-lock of the kind wanted), an offset named more than once tried once; the offsets
    // granted, each once, in the order first asked.
    QList<qint64> tryTogether(const char* function, const QList<qint64>& offsets);
    // The statement that lets go of the locks at `offsets` that are held, and its values; none
    // (an empty statement) when none is held. With `forget`, they count as let go from now on.
    struct Release {
        QByteArray sql, spaces, recnos, exclusive;
    };
    Release releaseOf(const QSet<qint64>& offsets, bool forget);

    PgConnection& conn_;
    QHash<qint64, Mode> held_;
    QSet<qint64> pending_; // given back inside a transaction, released when it ends
    // Open locks taken ahead for tables about to be opened that no open has used yet: not the
    // workstation's to keep, so a break that lost one to another workstation costs nothing.
    QSet<qint64> ahead_;
    // Open locks given back while gathering stands, held until it ends (see beginGathering).
    int gathering_ = 0;
    QSet<qint64> gathered_;
    // Open locks asked for ahead of an open's first read, not confirmed yet.
    QHash<qint64, Asked> asked_;
    // An open lock asked for ahead and not confirmed, given back: what came of it is settled
    // first (a lock had is then let go as any other).
    void settleAsked(qint64 offset);
};

} // namespace db
