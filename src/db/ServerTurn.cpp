#include "db/ServerTurn.h"

#include "db/DbError.h"
#include "db/PgConnection.h"

namespace db {

qint64 ServerTurn::key(const QString& name)
{
    // FNV-1a, 64 bits. The key is one 64-bit number, which the server keeps apart from the
    // record locks' keys (pairs of 32-bit numbers).
    const QByteArray text = "quintarell turn:" + name.toUtf8();
    quint64 h = 14695981039346656037ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return static_cast<qint64>(h);
}

ServerTurn::ServerTurn(std::unique_ptr<PgConnection> connection, qint64 key, int pid)
    : connection_(std::move(connection))
    , key_(key)
    , pid_(pid)
{
}

std::unique_ptr<ServerTurn> ServerTurn::take(const ServerAddress& server, const QString& name)
{
    auto connection = std::make_unique<PgConnection>(server);
    // A connection that breaks has lost the turn with its session: it is not made again, so
    // that nothing goes on as if the turn were still held.
    connection->setLossHandler([] { throw DbError(PgConnection::lostMessage(), ErrConnection); });
    const qint64 k = key(name);
    const int pid =
        connection->queryValue(QString("SELECT CASE WHEN pg_try_advisory_lock(%1) THEN pg_backend_pid() ELSE 0 END").arg(k))
            .toInt();
    if (pid == 0)
        return nullptr;
    return std::unique_ptr<ServerTurn>(new ServerTurn(std::move(connection), k, pid));
}

ServerTurn::~ServerTurn()
{
    // Giving the turn back never fails for the holder: a session that is gone holds nothing.
    try {
        connection_->exec(QString("SELECT pg_advisory_unlock(%1)").arg(key_));
    } catch (const DbError&) {
    }
}

bool ServerTurn::heldAsSeenBy(PgConnection& connection) const
{
    // A 64-bit key stands in the lock table as its high half (classid) and its low half
    // (objid), marked by objsubid 1.
    const quint64 k = static_cast<quint64>(key_);
    return connection.queryValue(QString("SELECT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND "
                                         "database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                         "AND classid::bigint = %1 AND objid::bigint = %2 AND objsubid = 1 AND pid = %3 "
                                         "AND granted)")
                                     .arg(k >> 32)
                                     .arg(k & 0xffffffffu)
                                     .arg(pid_))
           == "t";
}

} // namespace db
