#pragma once
// Record locks and table opens on a database server: advisory locks of the server held by
// this process's connection, so the server drops them when the connection ends, whether
// the program closed it or died. A record lock given back inside a transaction is held
// until the transaction ends, so nobody reads the record before its change is committed.
#include "db/LockFile.h"

#include <QHash>
#include <QSet>

namespace db {

class PgConnection;

class PgLocks : public LockFile {
public:
    explicit PgLocks(PgConnection& connection);
    ~PgLocks() override;
    void transactionEnded() override;

protected:
    bool setLock(qint64 offset, short type) override;

private:
    enum class Mode { Shared, Exclusive };
    bool call(const char* function, qint64 offset);
    void release(qint64 offset);

    PgConnection& conn_;
    QHash<qint64, Mode> held_;
    QSet<qint64> pending_; // given back inside a transaction, released when it ends
};

} // namespace db
