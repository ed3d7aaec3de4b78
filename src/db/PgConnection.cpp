#include "db/PgConnection.h"

#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <thread>
#include <utility>
#include <vector>

namespace db {

namespace {

std::function<void(const QString&)>& waitNotice()
{
    static std::function<void(const QString&)> notice;
    return notice;
}

int connectingNow = 0; // connections being made on the main thread

QList<const PgConnection*>& liveConnections()
{
    static QList<const PgConnection*> all;
    return all;
}

// Attempts to connect. With `retryForMs`, an attempt that fails is made again until that time
// has passed: at once when it ran into its own time limit (a server that does not answer), and
// RetrySpacingMs after it began when the server turned it away at once (a server that is
// starting), so that a server coming back is found without hammering one that is down.
pg_conn* connectRetrying(const char* const* keys, const char* const* values, qint64 retryForMs)
{
    QElapsedTimer since;
    since.start();
    for (;;) {
        QElapsedTimer attempt;
        attempt.start();
        pg_conn* made = PQconnectdbParams(keys, values, 0);
        if ((made && PQstatus(made) == CONNECTION_OK) || since.elapsed() >= retryForMs)
            return made;
        PQfinish(made);
        const qint64 pause = std::min(PgConnection::RetrySpacingMs - attempt.elapsed(), retryForMs - since.elapsed());
        if (pause > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
}

// Runs `work` that waits for the server. On the program's main thread it runs on a thread of
// its own (a server that does not answer takes seconds to give up) while a local event loop
// keeps the window painted and its timers running, and the wait notice says `waitText`; what
// the clerk types or clicks waits until the work is done.
void waitOffMainThread(const std::function<void()>& work, const QString& waitText)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    ++connectingNow;
    if (waitNotice())
        waitNotice()(waitText);
    QEventLoop loop;
    QObject receiver; // of this thread: the worker's end reaches the loop through it
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&receiver, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    --connectingNow;
    if (waitNotice())
        waitNotice()(QString());
}

} // namespace

namespace {
std::atomic<quint64> roundTripCount{0};
}

quint64 PgConnection::roundTrips() { return roundTripCount.load(std::memory_order_relaxed); }

void PgConnection::traceRoundTrip(const char* kind, const QByteArray& text)
{
    roundTripCount.fetch_add(1, std::memory_order_relaxed);
    static const bool on = !qEnvironmentVariableIsEmpty("QN_TRACE_ROUND_TRIPS");
    if (on)
        std::fprintf(stderr, "round trip %s: %s\n", kind, text.constData());
}

void PgConnection::setWaitNotice(std::function<void(const QString&)> notice) { waitNotice() = std::move(notice); }

QString PgConnection::connectingText(const ServerAddress& address)
{
    return QStringLiteral("Connecting to the %1 again...").arg(address.describe());
}

QString PgConnection::firstConnectingText(const ServerAddress& address)
{
    return QStringLiteral("Connecting to the %1...").arg(address.describe());
}

bool PgConnection::connecting() { return connectingNow > 0; }

QString PgConnection::serverInUse()
{
    if (liveConnections().isEmpty())
        return QString();
    ServerAddress a = liveConnections().first()->address();
    a.schema.clear();
    return a.describe();
}

QString ServerAddress::describe() const
{
    QString s = "database " + database + " on server " + (host.isEmpty() ? QString("localhost") : host);
    if (port > 0)
        s += ':' + QString::number(port);
    if (!schema.isEmpty())
        s += " (schema " + schema + ')';
    return s;
}

int pgErrorCode(const char* sqlState)
{
    if (!sqlState)
        return ErrGeneral;
    // Lock not available, deadlock, serialization failure: another user holds what was asked for.
    if (std::strcmp(sqlState, "55P03") == 0 || std::strcmp(sqlState, "40P01") == 0 || std::strcmp(sqlState, "40001") == 0)
        return ErrRecordLocked;
    if (std::strcmp(sqlState, "42P01") == 0 || std::strcmp(sqlState, "3F000") == 0 || std::strcmp(sqlState, "3D000") == 0)
        return ErrNotFound;
    if (std::strncmp(sqlState, "08", 2) == 0 || std::strncmp(sqlState, "57P", 3) == 0)
        return ErrConnection; // no connection, or the server is shutting down
    if (std::strncmp(sqlState, "28", 2) == 0)
        return ErrExclusive; // no access
    return ErrGeneral;
}

QString PgConnection::lostMessage(const QString& server)
{
    return server.isEmpty() ? QStringLiteral("The connection to the database server was lost")
                            : QStringLiteral("The connection to the database server (%1) was lost").arg(server);
}

PgConnection::PgConnection(const ServerAddress& address)
    : address_(address)
{
    if (!isPlainName(address.schema))
        throw DbError(QString("Invalid schema name \"%1\"").arg(address.schema), ErrGeneral);
    connect(firstConnectingText(address));
    liveConnections().append(this);
}

namespace {
int& idleLimitMs()
{
    static int ms = PgConnection::IdleInTransactionLimitMs;
    return ms;
}
int& connectLimit()
{
    static int seconds = PgConnection::ConnectLimitSeconds;
    return seconds;
}
} // namespace

void PgConnection::setLimits(int idleInTransactionMs, int connectSeconds)
{
    idleLimitMs() = idleInTransactionMs;
    connectLimit() = connectSeconds;
}

int PgConnection::idleInTransactionLimitMs() { return idleLimitMs(); }

int PgConnection::connectLimitSeconds() { return connectLimit(); }

void PgConnection::connect(const QString& waitText, qint64 retryForMs)
{
    const ServerAddress& address = address_;
    const QByteArray host = address.host.toUtf8();
    const QByteArray port = address.port > 0 ? QByteArray::number(address.port) : QByteArray();
    const QByteArray dbname = address.database.toUtf8();
    const QByteArray user = address.user.toUtf8();
    const QByteArray password = address.password.toUtf8();
    // The schema name is checked above, so it can go into the start-up options as it is.
    // A statement that waits for a row another workstation is writing gives up after 15 s,
    // as a database file's busy time-out does.
    // The server ends the session of a workstation that stopped answering, and so frees its
    // locks for the others: one cut off from the network is found by the server's own
    // keepalive probes (10 s idle, then 3 probes 5 s apart) or by data it sent that is not
    // acknowledged in 20 s; one that froze or was cut off inside a transaction is ended when
    // the transaction has waited a minute without a statement (a save never pauses that long).
    const QByteArray options = "-c search_path=" + address.schema.toLower().toUtf8() +
                               " -c client_min_messages=warning -c lock_timeout=15000"
                               " -c tcp_keepalives_idle=10 -c tcp_keepalives_interval=5 -c tcp_keepalives_count=3"
                               " -c tcp_user_timeout=20000 -c idle_in_transaction_session_timeout=" +
                               QByteArray::number(idleInTransactionLimitMs());
    std::vector<const char*> keys, values;
    auto add = [&](const char* k, const QByteArray& v) {
        if (!v.isEmpty()) {
            keys.push_back(k);
            values.push_back(v.constData());
        }
    };
    add("host", host);
    add("port", port);
    add("dbname", dbname);
    add("user", user);
    add("password", password);
    add("options", options);
    static const QByteArray appName("Quintarell"), encoding("UTF8");
    const QByteArray timeout = QByteArray::number(connectLimitSeconds());
    add("application_name", appName);
    add("client_encoding", encoding);
    // A server that does not answer (a network cut without a word) is given up within
    // seconds, never waited for without end: the connection attempt has its time limit, and
    // a connection that stands is probed while a statement waits for its answer (keepalives,
    // ~11 s) and while what was sent is not acknowledged (10 s).
    add("connect_timeout", timeout);
    static const QByteArray on("1"), idle("5"), interval("2"), count("3"), userTimeout("10000");
    add("keepalives", on);
    add("keepalives_idle", idle);
    add("keepalives_interval", interval);
    add("keepalives_count", count);
    add("tcp_user_timeout", userTimeout);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    pg_conn* made = nullptr;
    waitOffMainThread([&] { made = connectRetrying(keys.data(), values.data(), retryForMs); }, waitText);
    conn_ = made;
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString msg = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QString("out of memory");
        PQfinish(conn_);
        conn_ = nullptr;
        throw DbError(QString("Cannot connect to the %1: %2").arg(address.describe(), msg), ErrConnection);
    }
    ++generation_;
    released_.clear(); // the old connection's statements went with it
    ended_ = false;
    PQsetNoticeReceiver(conn_, &PgConnection::noticeReceived, this);
    // The session is known by its process and start on the server, so that after a break
    // this workstation can tell its own old session from another workstation's.
    PGresult* res = PQexec(conn_, ("LISTEN " + quoteIdent(channel()) +
                                   "; SELECT backend_start::text FROM pg_stat_activity WHERE pid = pg_backend_pid()")
                                      .toUtf8()
                                      .constData());
    check(res, QStringLiteral("LISTEN"));
    session_ = {PQbackendPID(conn_), PQntuples(res) > 0 ? QByteArray(PQgetvalue(res, 0, 0)) : QByteArray()};
    PQclear(res);
}

bool PgConnection::endPreviousSession()
{
    if (previous_.pid == 0 || !conn_)
        return false;
    const Session old = std::exchange(previous_, {});
    // Only the very session this workstation had (same process and start): it may still
    // be open on the server when the break was on the network. Waits up to 10 s for its end.
    const QByteArray pid = QByteArray::number(old.pid);
    const char* values[2] = {pid.constData(), old.start.constData()};
    PGresult* res = PQexecParams(conn_,
                                 "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                 "WHERE pid = $1::integer AND backend_start::text = $2",
                                 2, nullptr, values, nullptr, nullptr, 0);
    const bool ended = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1 && PQgetvalue(res, 0, 0)[0] == 't';
    PQclear(res);
    return ended;
}

void PgConnection::noticeReceived(void* self, const pg_result* res)
{
    // A server that ends the connection (shut down, restarted, the session ended by an
    // administrator) says so with a fatal message before it closes the socket.
    const char* severity = PQresultErrorField(res, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0))
        static_cast<PgConnection*>(self)->ended_ = true;
}

bool PgConnection::broken()
{
    if (!conn_ || ended_ || PQstatus(conn_) != CONNECTION_OK)
        return true;
    // Reads whatever the server sent meanwhile without waiting: the last message of a server
    // that shut down, or the end of the socket.
    if (!PQconsumeInput(conn_))
        return true;
    PQisBusy(conn_); // parses what was read: a last message goes to noticeReceived
    return ended_ || PQstatus(conn_) != CONNECTION_OK;
}

void PgConnection::ensureUsable()
{
    if (!blocked_.isEmpty())
        throw DbError(blocked_, ErrConnection);
    // Something that runs while this connection is being made again (a timer of the window)
    // waits for it.
    if (reconnecting_)
        throw DbError(lostMessage(), ErrConnection);
    if (recovering_ || !broken())
        return;
    recovering_ = true;
    try {
        if (lossHandler_)
            lossHandler_();
        else
            reconnect();
    } catch (...) {
        recovering_ = false;
        throw;
    }
    recovering_ = false;
    if (!blocked_.isEmpty())
        throw DbError(blocked_, ErrConnection);
}

bool PgConnection::standing() { return blocked_.isEmpty() && !reconnecting_ && !recovering_ && !broken(); }

bool PgConnection::unreachableRecently()
{
    return blocked_.isEmpty() && lastFailedConnect_.isValid() && lastFailedConnect_.elapsed() < RetryPauseMs && broken();
}

void PgConnection::reconnect(qint64 retryForMs)
{
    if (conn_) {
        PQfinish(conn_);
        if (session_.pid != 0)
            previous_ = session_;
    }
    conn_ = nullptr;
    session_ = {};
    reconnecting_ = true;
    try {
        connect(connectingText(address_), retryForMs);
        reconnecting_ = false;
    } catch (const DbError&) {
        reconnecting_ = false;
        lastFailedConnect_.start();
        throw DbError(lostMessage() + QStringLiteral(", and the server cannot be reached now (%1)").arg(address_.describe()),
                      ErrConnection);
    }
    lastFailedConnect_.invalidate();
    // Changes made meanwhile were not announced on the old connection: cursors read again.
    ++version_;
}

PgConnection::~PgConnection()
{
    liveConnections().removeOne(this);
    if (conn_)
        PQfinish(conn_);
}

void PgConnection::releaseStatement(const QByteArray& name)
{
    released_ << name;
    if (released_.size() < 64 || !conn_)
        return;
    QByteArray sql;
    for (const QByteArray& n : std::as_const(released_))
        sql += "DEALLOCATE " + n + ';';
    released_.clear();
    // Errors do not matter here: what is not let go now goes with the connection.
    traceRoundTrip("exec", sql);
    PQclear(PQexec(conn_, sql.constData()));
}

QString PgConnection::channel() const { return "qn_" + address_.schema.toLower(); }

void PgConnection::check(pg_result* res, const QString& what)
{
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_SINGLE_TUPLE)
        return;
    const QByteArray state = res ? QByteArray(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QByteArray();
    const int code = !conn_ || PQstatus(conn_) == CONNECTION_BAD ? ErrConnection
                                                                 : pgErrorCode(state.isEmpty() ? nullptr : state.constData());
    if (code == ErrConnection) {
        PQclear(res);
        throw DbError(lostMessage(), ErrConnection);
    }
    QString msg = res ? QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    if (msg.isEmpty())
        msg = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    PQclear(res);
    // The statement's text and the server's words go to the log; the clerk is told in ours.
    qWarning("Database server error: %s %s (in: %s)", state.constData(), qPrintable(msg), qPrintable(what));
    throw DbError(serverErrorText(state.isEmpty() ? nullptr : state.constData(), msg), code);
}

void PgConnection::exec(const QString& sql)
{
    ensureUsable();
    traceRoundTrip("exec", sql.toUtf8());
    PGresult* res = PQexec(conn_, sql.toUtf8().constData());
    check(res, sql);
    PQclear(res);
}

QString PgConnection::queryValue(const QString& sql)
{
    ensureUsable();
    traceRoundTrip("exec", sql.toUtf8());
    PGresult* res = PQexec(conn_, sql.toUtf8().constData());
    check(res, sql);
    QString v;
    if (PQntuples(res) > 0 && PQnfields(res) > 0 && !PQgetisnull(res, 0, 0))
        v = QString::fromUtf8(PQgetvalue(res, 0, 0));
    PQclear(res);
    return v;
}

bool PgConnection::inTransaction() const { return PQtransactionStatus(conn_) != PQTRANS_IDLE; }

qint64 PgConnection::dataVersion()
{
    // Reads what the server has sent without waiting.
    if (PQconsumeInput(conn_)) {
        while (PGnotify* n = PQnotifies(conn_)) {
            ++version_;
            PQfreemem(n);
        }
    }
    return version_;
}

qint32 PgConnection::lockSpace(int tableId) const
{
    // FNV-1a over the schema and the table number: every table of every schema of the
    // database gets its own range of record locks.
    const QByteArray key = address_.schema.toLower().toUtf8() + ':' + QByteArray::number(tableId);
    quint32 h = 2166136261u;
    for (char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<qint32>(h);
}

} // namespace db
