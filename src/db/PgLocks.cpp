#include "db/PgLocks.h"

#include "db/DbError.h"
#include "db/PgConnection.h"

#include <cstdlib>
#include <fcntl.h>
#include <libpq-fe.h>
#include <memory>
#include <utility>

namespace db {

PgLocks::PgLocks(PgConnection& connection)
    : conn_(connection)
{
}

PgLocks::~PgLocks() = default; // the connection's end drops every lock it holds

bool PgLocks::call(const char* function, qint64 offset, bool checkConnection)
{
    if (checkConnection)
        conn_.ensureUsable();
    const int tableId = static_cast<int>(offset >> 32);
    const QByteArray space = QByteArray::number(conn_.lockSpace(tableId));
    const QByteArray recno = QByteArray::number(static_cast<qint32>(offset & 0xffffffff));
    const QByteArray sql = QByteArray("SELECT ") + function + "($1::integer, $2::integer)";
    const char* values[2] = {space.constData(), recno.constData()};
    PGresult* res = conn_.request("lock", sql + ' ' + space + ' ' + recno, [&](pg_conn* c) {
        return PQsendQueryParams(c, sql.constData(), 2, nullptr, values, nullptr, nullptr, 0);
    });
    if (PQresultStatus(res) != PGRES_TUPLES_OK || PQntuples(res) != 1) {
        conn_.check(res, QString::fromLatin1(function)); // throws
        PQclear(res);
        throw DbError(PgConnection::lostMessage(), ErrConnection);
    }
    const bool ok = PQgetvalue(res, 0, 0)[0] == 't';
    PQclear(res);
    return ok;
}

void PgLocks::release(qint64 offset)
{
    auto it = held_.find(offset);
    if (it == held_.end())
        return;
    const Mode mode = it.value();
    held_.erase(it);
    ahead_.remove(offset);
    // Giving a lock back never fails for the caller: on a broken connection it is gone anyway.
    try {
        call(mode == Mode::Exclusive ? "pg_advisory_unlock" : "pg_advisory_unlock_shared", offset, false);
    } catch (const DbError&) {
    }
}

bool PgLocks::retake()
{
    // Locks given back inside the transaction the break ended, or while gathering, are free now.
    for (qint64 offset : std::exchange(pending_, {}) + std::exchange(gathered_, {})) {
        held_.remove(offset);
        ahead_.remove(offset);
    }
    bool all = true;
    for (auto it = held_.begin(); it != held_.end();) {
        const char* function = it.value() == Mode::Exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared";
        const bool got = call(function, it.key(), false);
        if (!got && ahead_.contains(it.key())) {
            ahead_.remove(it.key());
            it = held_.erase(it);
            continue;
        }
        if (got) {
            ++it;
        } else {
            all = false;
            it = held_.erase(it);
        }
    }
    return all;
}

QList<qint64> PgLocks::tryTogether(const char* function, const QList<qint64>& offsets)
{
    // Each lock is asked for once: the server counts a lock had twice as two to give back,
    // and this process gives each back once.
    QList<qint64> asked;
    QSet<qint64> named;
    for (qint64 offset : offsets)
        if (!named.contains(offset)) {
            named.insert(offset);
            asked << offset;
        }
    if (asked.isEmpty())
        return {};
    QByteArray spaces = "{", recnos = "{";
    for (qint64 offset : asked) {
        if (spaces.size() > 1) {
            spaces += ',';
            recnos += ',';
        }
        spaces += QByteArray::number(conn_.lockSpace(static_cast<int>(offset >> 32)));
        recnos += QByteArray::number(static_cast<qint32>(offset & 0xffffffff));
    }
    spaces += '}';
    recnos += '}';
    // Each lock is tried without waiting; a row tells for the n-th asked.
    const QByteArray sql = QByteArray("SELECT k.n, ") + function +
                           "(k.s, k.r) FROM unnest($1::integer[], $2::integer[]) WITH ORDINALITY AS k(s, r, n)";
    const char* values[2] = {spaces.constData(), recnos.constData()};
    PGresult* res = conn_.request("lock", sql + ' ' + spaces + ' ' + recnos, [&](pg_conn* c) {
        return PQsendQueryParams(c, sql.constData(), 2, nullptr, values, nullptr, nullptr, 0);
    });
    if (PQresultStatus(res) != PGRES_TUPLES_OK || PQntuples(res) != asked.size()) {
        conn_.check(res, QString::fromLatin1(function)); // throws
        PQclear(res);
        throw DbError(PgConnection::lostMessage(), ErrConnection);
    }
    QList<qint64> granted;
    for (int row = 0; row < PQntuples(res); ++row)
        if (PQgetvalue(res, row, 1)[0] == 't')
            granted << asked.at(QByteArray(PQgetvalue(res, row, 0)).toInt() - 1);
    PQclear(res);
    return granted;
}

QList<qint64> PgLocks::takeSharedTogether(const QList<qint64>& offsets)
{
    // A broken connection is left to the opens: they connect again (or say why not) as ever.
    if (!conn_.standing())
        return {};
    QList<qint64> asked;
    for (qint64 offset : offsets)
        if (!held_.contains(offset))
            asked << offset;
    // Tried as an open tries its lock.
    const QList<qint64> taken = tryTogether("pg_try_advisory_lock_shared", asked);
    for (qint64 offset : taken) {
        held_[offset] = Mode::Shared;
        ahead_.insert(offset);
    }
    return taken;
}

QList<qint64> PgLocks::takeExclusiveTogether(const QList<qint64>& offsets)
{
    conn_.ensureUsable();
    QList<qint64> taken, asked;
    for (qint64 offset : offsets) {
        // Held already (a record written earlier in this transaction): kept, not asked again,
        // since the server counts a lock taken twice as two to give back.
        const auto it = held_.constFind(offset);
        if (it != held_.constEnd() && it.value() == Mode::Exclusive) {
            noteHeld(offset, Mode::Exclusive);
            taken << offset;
        } else {
            asked << offset;
        }
    }
    // Tried as a record's edit tries its lock.
    for (qint64 offset : tryTogether("pg_try_advisory_lock", asked)) {
        noteHeld(offset, Mode::Exclusive);
        taken << offset;
    }
    return taken;
}

bool PgLocks::lockAhead(qint64 offset)
{
    conn_.ensureUsable();
    if (held_.contains(offset))
        return setLock(offset, F_RDLCK); // held already, or exclusive to be converted
    asked_[offset] = tryAhead("pg_try_advisory_lock_shared", offset);
    return true;
}

PgLocks::Asked PgLocks::tryAhead(const char* function, qint64 offset)
{
    PgConnection::Deferred d;
    d.text = QByteArray("SELECT ") + function + "($1::integer, $2::integer)";
    d.params = {QByteArray::number(conn_.lockSpace(static_cast<int>(offset >> 32))),
                QByteArray::number(static_cast<qint32>(offset & 0xffffffff))};
    auto got = std::make_shared<int>(-2);
    d.onAnswer = [got](pg_result* res) {
        *got = res && PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1 ? PQgetvalue(res, 0, 0)[0] == 't' : -1;
    };
    return Asked{conn_.defer(std::move(d)), got};
}

void PgLocks::noteHeld(qint64 offset, Mode mode)
{
    held_[offset] = mode;
    pending_.remove(offset);
    gathered_.remove(offset);
    ahead_.remove(offset);
}

bool PgLocks::confirmAhead(qint64 offset)
{
    const auto it = asked_.constFind(offset);
    if (it == asked_.constEnd())
        return true;
    const Asked asked = it.value();
    asked_.erase(it);
    // Nothing was asked of the server since (the first read needed no trip): asked for now.
    if (conn_.withdraw(asked.id))
        return setLock(offset, F_RDLCK);
    if (*asked.got < 0)
        throw DbError(PgConnection::lostMessage(), ErrConnection);
    if (*asked.got == 0)
        return false;
    noteHeld(offset, Mode::Shared);
    return true;
}

void PgLocks::settleAsked(qint64 offset)
{
    const auto it = asked_.constFind(offset);
    if (it == asked_.constEnd())
        return;
    const Asked asked = it.value();
    asked_.erase(it);
    if (!conn_.withdraw(asked.id) && *asked.got == 1)
        held_[offset] = Mode::Shared;
}

bool PgLocks::setLock(qint64 offset, short type)
{
    settleAsked(offset);
    auto it = held_.find(offset);
    if (type == F_UNLCK) {
        if (it == held_.end())
            return true;
        // A record written in a transaction stays locked until the transaction ends.
        if ((offset & 0xffffffff) != 0 && conn_.inTransaction()) {
            pending_.insert(offset);
            return true;
        }
        // A table's open given back while gathering goes with the others when it ends.
        if ((offset & 0xffffffff) == 0 && gathering_ > 0) {
            gathered_.insert(offset);
            return true;
        }
        release(offset);
        return true;
    }
    // A break found here takes back what was held (or throws) before this lock is asked for.
    conn_.ensureUsable();
    it = held_.find(offset);
    const Mode want = type == F_WRLCK ? Mode::Exclusive : Mode::Shared;
    if (it != held_.end() && it.value() == want) {
        pending_.remove(offset);
        gathered_.remove(offset);
        ahead_.remove(offset); // an open uses it now
        return true;
    }
    if (!call(want == Mode::Exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared", offset, false))
        return false;
    // Holding both for a moment converts one into the other without a gap.
    if (it != held_.end())
        call(it.value() == Mode::Exclusive ? "pg_advisory_unlock" : "pg_advisory_unlock_shared", offset, false);
    noteHeld(offset, want);
    return true;
}

bool PgLocks::holdsRecord(int tableId, qint64 recno) const
{
    const auto it = held_.constFind(offsetOf(tableId, recno));
    return recno > 0 && it != held_.constEnd() && it.value() == Mode::Exclusive;
}

bool PgLocks::setLockReading(qint64 offset, const std::function<void()>& read)
{
    conn_.ensureUsable();
    if (held_.contains(offset))
        return LockFile::setLockReading(offset, read); // held already, or shared to be converted
    // The lock is tried ahead of the read, in the same request.
    const Asked asked = tryAhead("pg_try_advisory_lock", offset);
    const quint64 id = asked.id;
    const auto took = [&] {
        if (*asked.got != 1)
            return false;
        noteHeld(offset, Mode::Exclusive);
        return true;
    };
    try {
        read();
        // A read answered without asking the server leaves the lock still to be asked for.
        if (conn_.withdraw(id))
            return LockFile::setLockReading(offset, read);
    } catch (...) {
        conn_.withdraw(id);
        if (took())
            release(offset);
        throw;
    }
    if (*asked.got < 0)
        throw DbError(PgConnection::lostMessage(), ErrConnection);
    return took();
}

bool PgLocks::setLockAdded(int tableId, const QString& table, quint64 insertId, const std::function<qint64()>& settle,
                           qint64& recno)
{
    conn_.ensureUsable();
    // The lock goes right after the insert, nothing in between: the sequence of the table's
    // record numbers tells this session's last one, the added record's. Its second half is
    // the number's low 32 bits, as for any record's lock. The answer: 1 had, 0 refused, -1
    // none came, -2 not asked (the number was not there).
    struct Answer {
        int got = -1;
        qint64 recno = 0;
    };
    auto answer = std::make_shared<Answer>();
    PgConnection::Deferred d;
    d.text = "SELECT pg_try_advisory_lock($1::integer, k.n::bit(32)::integer), k.n "
             "FROM currval(pg_get_serial_sequence($2, '_recno')) AS k(n)";
    d.params = {QByteArray::number(conn_.lockSpace(tableId)), table.toUtf8()};
    d.onAnswer = [answer](pg_result* res) {
        if (!res || PQresultStatus(res) != PGRES_TUPLES_OK || PQntuples(res) != 1)
            return;
        if (PQgetisnull(res, 0, 0) || PQgetisnull(res, 0, 1)) {
            answer->got = -2;
            return;
        }
        answer->got = PQgetvalue(res, 0, 0)[0] == 't';
        answer->recno = std::atoll(PQgetvalue(res, 0, 1));
    };
    const quint64 id = conn_.deferAfter(insertId, std::move(d));
    if (id == 0) // the insert went already: its lock is asked for on its own
        return LockFile::setLockAdded(tableId, table, insertId, settle, recno);
    // A lock had for a record of the transaction goes back when the transaction ends.
    const auto keepTillEnd = [&](qint64 r) {
        noteHeld(offsetOf(tableId, r), Mode::Exclusive);
        setLock(offsetOf(tableId, r), F_UNLCK);
    };
    try {
        recno = settle();
    } catch (...) {
        conn_.withdraw(id);
        // Had, and something sent after it failed: the transaction fails; the lock goes with it.
        if (answer->got == 1 && answer->recno > 0)
            keepTillEnd(answer->recno);
        throw;
    }
    if (conn_.withdraw(id)) // nothing was sent after all
        return recno > 0 && setLock(offsetOf(tableId, recno), F_WRLCK);
    if (recno <= 0) {
        if (answer->got == 1 && answer->recno > 0)
            keepTillEnd(answer->recno);
        return false;
    }
    if (answer->got == -1)
        throw DbError(PgConnection::lostMessage(), ErrConnection);
    if (answer->got == -2 || answer->recno != recno) {
        // Not the added record's number: that lock is asked for on its own.
        if (answer->got == 1 && answer->recno > 0)
            keepTillEnd(answer->recno);
        return setLock(offsetOf(tableId, recno), F_WRLCK);
    }
    if (answer->got == 0)
        return false;
    noteHeld(offsetOf(tableId, recno), Mode::Exclusive);
    return true;
}

void PgLocks::beginGathering() { ++gathering_; }

void PgLocks::endGathering()
{
    if (gathering_ <= 0 || --gathering_ > 0 || gathered_.isEmpty())
        return;
    releaseTogether(std::exchange(gathered_, {}));
}

PgLocks::Release PgLocks::releaseOf(const QSet<qint64>& offsets, bool forget)
{
    Release r{QByteArray(), "{", "{", "{"};
    int count = 0;
    for (qint64 offset : offsets) {
        auto it = held_.find(offset);
        if (it == held_.end())
            continue;
        if (count++ > 0) {
            r.spaces += ',';
            r.recnos += ',';
            r.exclusive += ',';
        }
        r.spaces += QByteArray::number(conn_.lockSpace(static_cast<int>(offset >> 32)));
        r.recnos += QByteArray::number(static_cast<qint32>(offset & 0xffffffff));
        r.exclusive += it.value() == Mode::Exclusive ? 't' : 'f';
        if (forget) {
            held_.erase(it);
            ahead_.remove(offset);
        }
    }
    if (count == 0)
        return {};
    r.spaces += '}';
    r.recnos += '}';
    r.exclusive += '}';
    r.sql = "SELECT CASE WHEN k.x THEN pg_advisory_unlock(k.s, k.r) "
            "ELSE pg_advisory_unlock_shared(k.s, k.r) END "
            "FROM unnest($1::integer[], $2::integer[], $3::boolean[]) AS k(s, r, x)";
    return r;
}

void PgLocks::releaseTogether(const QSet<qint64>& offsets)
{
    const Release r = releaseOf(offsets, true);
    // Giving locks back never fails for the caller: on a broken connection they are gone anyway.
    if (r.sql.isEmpty() || !conn_.standing())
        return;
    const char* values[3] = {r.spaces.constData(), r.recnos.constData(), r.exclusive.constData()};
    try {
        PQclear(conn_.request("lock", r.sql + ' ' + r.spaces + ' ' + r.recnos + ' ' + r.exclusive, [&](pg_conn* c) {
            return PQsendQueryParams(c, r.sql.constData(), 3, nullptr, values, nullptr, nullptr, 0);
        }));
    } catch (const DbError&) {
    }
}

bool PgLocks::commit()
{
    const Release r = releaseOf(pending_, false);
    if (r.sql.isEmpty()) {
        PGresult* res = conn_.run("COMMIT");
        conn_.check(res, QStringLiteral("COMMIT"));
        const bool committed = qstrcmp(PQcmdStatus(res), "ROLLBACK") != 0;
        PQclear(res);
        return committed;
    }
    // The COMMIT goes ahead of the release, in the same trip: another workstation finds the
    // records free as soon as their changes are there, not a trip later. What the COMMIT was
    // answered is kept (its command: COMMIT, or ROLLBACK for a transaction the server undid).
    auto outcome = std::make_shared<QByteArray>();
    PgConnection::Deferred d;
    d.text = "COMMIT";
    d.onAnswer = [outcome](pg_result* res) {
        if (res && PQresultStatus(res) == PGRES_COMMAND_OK)
            *outcome = PQcmdStatus(res);
    };
    const quint64 id = conn_.defer(std::move(d));
    const char* values[3] = {r.spaces.constData(), r.recnos.constData(), r.exclusive.constData()};
    PGresult* res = nullptr;
    try {
        res = conn_.request("commit", "COMMIT; " + r.sql + ' ' + r.spaces + ' ' + r.recnos + ' ' + r.exclusive,
                            [&](pg_conn* c) {
                                return PQsendQueryParams(c, r.sql.constData(), 3, nullptr, values, nullptr, nullptr, 0);
                            });
    } catch (...) {
        conn_.withdraw(id);
        throw;
    }
    if (outcome->isEmpty()) {
        // The COMMIT failed (its error, or that of a write sent before it, is the answer), or
        // no answer came: the locks are still held, or went with the connection.
        conn_.check(res, QStringLiteral("COMMIT"));
        PQclear(res);
        throw DbError(PgConnection::lostMessage(), ErrConnection);
    }
    // The transaction ended: its records' locks were let go after it (or went with a
    // connection that broke in between).
    PQclear(res);
    releaseOf(std::exchange(pending_, {}), true);
    return *outcome != "ROLLBACK";
}

void PgLocks::rollback()
{
    conn_.ensureUsable();
    const Release r = releaseOf(pending_, false);
    if (r.sql.isEmpty()) {
        PGresult* res = conn_.run("ROLLBACK");
        conn_.check(res, QStringLiteral("ROLLBACK"));
        PQclear(res);
        return;
    }
    // The ROLLBACK goes ahead of the release, in the same trip, as at a commit.
    PgConnection::Deferred d;
    d.text = "ROLLBACK";
    const quint64 id = conn_.defer(std::move(d));
    const char* values[3] = {r.spaces.constData(), r.recnos.constData(), r.exclusive.constData()};
    PGresult* res = nullptr;
    try {
        res = conn_.request("rollback", "ROLLBACK; " + r.sql + ' ' + r.spaces + ' ' + r.recnos + ' ' + r.exclusive,
                            [&](pg_conn* c) {
                                return PQsendQueryParams(c, r.sql.constData(), 3, nullptr, values, nullptr, nullptr, 0);
                            });
    } catch (...) {
        conn_.withdraw(id);
        throw;
    }
    conn_.check(res, QStringLiteral("ROLLBACK"));
    PQclear(res);
    releaseOf(std::exchange(pending_, {}), true);
}

void PgLocks::transactionEnded()
{
    // The records written in the transaction are let go together, in one request.
    releaseTogether(std::exchange(pending_, {}));
}

} // namespace db
