#include "db/PgLocks.h"

#include "db/PgConnection.h"

#include <fcntl.h>
#include <libpq-fe.h>

namespace db {

PgLocks::PgLocks(PgConnection& connection)
    : conn_(connection)
{
}

PgLocks::~PgLocks() = default; // the connection's end drops every lock it holds

bool PgLocks::call(const char* function, qint64 offset)
{
    const int tableId = static_cast<int>(offset >> 32);
    const QByteArray space = QByteArray::number(conn_.lockSpace(tableId));
    const QByteArray recno = QByteArray::number(static_cast<qint32>(offset & 0xffffffff));
    const QByteArray sql = QByteArray("SELECT ") + function + "($1::integer, $2::integer)";
    const char* values[2] = {space.constData(), recno.constData()};
    PGresult* res = PQexecParams(conn_.handle(), sql.constData(), 2, nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1 && PQgetvalue(res, 0, 0)[0] == 't';
    PQclear(res);
    return ok;
}

void PgLocks::release(qint64 offset)
{
    auto it = held_.find(offset);
    if (it == held_.end())
        return;
    call(it.value() == Mode::Exclusive ? "pg_advisory_unlock" : "pg_advisory_unlock_shared", offset);
    held_.erase(it);
}

bool PgLocks::setLock(qint64 offset, short type)
{
    auto it = held_.find(offset);
    if (type == F_UNLCK) {
        if (it == held_.end())
            return true;
        // A record written in a transaction stays locked until the transaction ends.
        if ((offset & 0xffffffff) != 0 && conn_.inTransaction()) {
            pending_.insert(offset);
            return true;
        }
        release(offset);
        return true;
    }
    const Mode want = type == F_WRLCK ? Mode::Exclusive : Mode::Shared;
    if (it != held_.end() && it.value() == want) {
        pending_.remove(offset);
        return true;
    }
    if (!call(want == Mode::Exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared", offset))
        return false;
    // Holding both for a moment converts one into the other without a gap.
    if (it != held_.end())
        call(it.value() == Mode::Exclusive ? "pg_advisory_unlock" : "pg_advisory_unlock_shared", offset);
    held_[offset] = want;
    pending_.remove(offset);
    return true;
}

void PgLocks::transactionEnded()
{
    const QSet<qint64> pending = std::exchange(pending_, {});
    for (qint64 offset : pending)
        release(offset);
}

} // namespace db
