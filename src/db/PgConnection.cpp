#include "db/PgConnection.h"

#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Statement.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <exception>
#include <QDeadlineTimer>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>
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

int connectingNow = 0; // waits for a server on the main thread

// Work of the window put off until the main thread waits for no server (see whenNotWaiting).
struct PutOff {
    QPointer<QObject> context;
    std::function<void()> work;
};
std::vector<PutOff>& putOff()
{
    static std::vector<PutOff> list;
    return list;
}

// What was put off while the main thread waited goes to the event loop again once the last
// wait is over.
void releasePutOff()
{
    if (connectingNow > 0 || putOff().empty())
        return;
    std::vector<PutOff> ready;
    ready.swap(putOff());
    for (PutOff& p : ready)
        if (p.context)
            PgConnection::whenNotWaiting(p.context, std::move(p.work));
}

int statementLimit = 30000;

// How long the main thread waits for the server itself, over all the requests of one action of
// the clerk, before the rest of the action's waits run on a thread of their own (the window then
// goes on painting); and how long an answer is waited for before the window says so.
constexpr qint64 QuickWaitMs = 200;
constexpr qint64 NoticeAfterMs = 1000;
// An action is over once the window's event loop waits for the clerk again, or once no request
// has been made for this long.
constexpr qint64 ActionGapMs = 100;
// Once the action's quick waits are spent, the longest the window goes without its turn while
// requests wait: answers that come sooner are waited for without running its event loop.
constexpr qint64 WindowTurnMs = 20;
// Over an encrypted connection an answer is read again at least this often while it is waited for.
constexpr qint64 EncryptedLookAgainMs = 10;

// A server that does not answer at all is given up this long after its own limit would have
// stopped the statement (its answer saying so is on the way).
qint64 noAnswerLimitMs() { return statementLimit + std::max(1000, statementLimit / 10); }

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

// Runs `work` that waits for the server without a socket to watch (a connection being made).
// On the program's main thread it runs on a thread of its own (a server that does not answer
// takes seconds to give up) while a local event loop keeps the window painted and its timers
// running, and the wait notice says `waitText` (once the wait has lasted `noticeAfterMs`); what
// the clerk types or clicks waits until the work is done.
// Gives whether the notice was shown; `noticeAfterMs` < 0: none.
bool waitOffMainThread(const std::function<void()>& work, const QString& waitText, qint64 noticeAfterMs = 0)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return false;
    }
    ++connectingNow;
    bool noticed = false;
    const auto notice = [&] {
        noticed = true;
        if (waitNotice())
            waitNotice()(waitText);
    };
    QEventLoop loop;
    QObject receiver; // of this thread: the worker's end reaches the loop through it
    if (noticeAfterMs == 0)
        notice();
    else if (noticeAfterMs > 0)
        QTimer::singleShot(noticeAfterMs, &receiver, notice);
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&receiver, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    --connectingNow;
    releasePutOff();
    if (noticed && waitNotice())
        waitNotice()(QString());
    return noticed;
}

// The main thread's quick waits of the action in hand, in nanoseconds, and when its last
// request ended.
qint64 quickSpentNs = 0;
QElapsedTimer sinceLastRequest;
bool budgetWatched = false;
// When the window last had its turn during an action whose quick waits are spent (an answer
// waited for beside it).
QElapsedTimer sinceWindowTurn;

bool onMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// What is left of the action's quick waits on the main thread (elsewhere every wait is quick:
// no window waits there). A new action begins once the window's event loop has waited for the
// clerk, or when no request was made for a moment.
qint64 quickWaitLeftMs()
{
    if (!onMainThread())
        return std::numeric_limits<qint64>::max();
    if (!budgetWatched) {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())) {
            // Not the loop that runs while a request waits beside the window: its action goes on.
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] {
                if (connectingNow == 0)
                    quickSpentNs = 0;
            });
            budgetWatched = true;
        }
    }
    return std::max<qint64>(0, QuickWaitMs - quickSpentNs / 1000000);
}

// A request begins: after a pause without requests a new action has begun.
void noteRequestBegins()
{
    if (onMainThread() && sinceLastRequest.isValid() && sinceLastRequest.elapsed() >= ActionGapMs)
        quickSpentNs = 0;
}

// Waits on the main thread until `fd` can be read or `leftMs` has passed, the window's own event
// loop running meanwhile and watching the socket as well: the window paints and its timers run,
// what the clerk types or clicks waits, and the work it puts off for later waits until no request
// waits (see whenNotWaiting). `notice` runs once the wait has lasted `noticeAfterMs` (< 0: never).
void waitBesideWindow(int fd, qint64 leftMs, qint64 noticeAfterMs, const std::function<void()>& notice)
{
    ++connectingNow;
    {
        QEventLoop loop;
        QSocketNotifier readable(fd, QSocketNotifier::Read);
        QObject::connect(&readable, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        QTimer limit;
        limit.setSingleShot(true);
        limit.setTimerType(Qt::PreciseTimer);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(int(std::min<qint64>(leftMs, 60000)));
        QTimer noticeTimer;
        if (noticeAfterMs >= 0) {
            noticeTimer.setSingleShot(true);
            QObject::connect(&noticeTimer, &QTimer::timeout, notice);
            noticeTimer.start(int(noticeAfterMs));
        }
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    --connectingNow;
    sinceWindowTurn.start();
    releasePutOff();
}

// The wait for a request's answers: within the time limit, on the window's thread within the
// action's quick waits and beside the window after them, its notice shown once.
struct AnswerWait {
    QDeadlineTimer deadline;
    QString text;                  // what the notice says; empty: waitingText(address)
    const ServerAddress& address;
    QElapsedTimer waited;
    bool noticed = false;
    bool late = false; // the limit passed without an answer

    AnswerWait(qint64 limitMs, const QString& shown, const ServerAddress& server)
        : deadline(limitMs, Qt::PreciseTimer), text(shown), address(server)
    {
        waited.start();
    }
    ~AnswerWait()
    {
        if (noticed && waitNotice())
            waitNotice()(QString());
    }
    AnswerWait(const AnswerWait&) = delete;
    AnswerWait& operator=(const AnswerWait&) = delete;
    // Whether the next result can be read without waiting for the server. What was read already
    // is looked at first: a result complete in it asks nothing of the socket.
    bool ready(pg_conn* c)
    {
        for (;;) {
            if (!PQisBusy(c))
                return true;
            const qint64 left = deadline.remainingTime();
            if (left == 0) {
                late = true;
                return false;
            }
            waitReadable(c, left);
            if (!PQconsumeInput(c))
                return false;
        }
    }
    // Waits until the connection's socket can be read or `leftMs` has passed (or less: ready()
    // looks again while the answer is not there). On the main thread the wait blocks the window
    // only within what is left of the action's quick waits; beyond them the window has its turn
    // (see waitBesideWindow) at least every WindowTurnMs, and between its turns the answer is
    // waited for here, as a quick one is. The notice is shown once the request has waited
    // NoticeAfterMs in all.
    void waitReadable(pg_conn* c, qint64 leftMs)
    {
        // Over an encrypted connection part of what came may wait in the encryption layer, where
        // the socket does not tell of it: what is there is read again every moment.
        if (PQsslInUse(c))
            leftMs = std::min(leftMs, EncryptedLookAgainMs);
        const int fd = PQsocket(c);
        pollfd p{fd, POLLIN, 0};
        const qint64 quick = quickWaitLeftMs();
        if (quick > 0) {
            QElapsedTimer t;
            t.start();
            ::poll(&p, 1, int(std::min<qint64>(std::min(leftMs, quick), 60000)));
            if (onMainThread())
                quickSpentNs += t.nsecsElapsed();
            return;
        }
        const qint64 turnInMs = sinceWindowTurn.isValid() ? WindowTurnMs - sinceWindowTurn.elapsed() : 0;
        if (turnInMs > 0) {
            ::poll(&p, 1, int(std::min(leftMs, turnInMs)));
            return;
        }
        // The request's notice is shown once, and stays until its answer is there.
        waitBesideWindow(fd, leftMs, noticed ? -1 : std::max<qint64>(1, NoticeAfterMs - waited.elapsed()), [this] {
            noticed = true;
            if (waitNotice())
                waitNotice()(text.isEmpty() ? PgConnection::waitingText(address) : text);
        });
    }
};

} // namespace

namespace {
std::atomic<quint64> roundTripCount{0};

// One statement without parameters; with statements sent ahead of it in a pipeline, by the
// protocol a pipeline takes (one statement only).
int sendPlain(pg_conn* c, const char* sql)
{
    if (PQpipelineStatus(c) == PQ_PIPELINE_OFF)
        return PQsendQuery(c, sql);
    return PQsendQueryParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
}
}

quint64 PgConnection::roundTrips() { return roundTripCount.load(std::memory_order_relaxed); }

void PgConnection::traceRoundTrip(const char* kind, const QByteArray& text)
{
    roundTripCount.fetch_add(1, std::memory_order_relaxed);
    static const bool on = !qEnvironmentVariableIsEmpty("QN_TRACE_ROUND_TRIPS");
    if (on) {
        // The time since the trace began, so that the gaps between trips show where time goes.
        static QElapsedTimer since;
        if (!since.isValid())
            since.start();
        std::fprintf(stderr, "round trip %.1f ms %s: %s\n", since.nsecsElapsed() / 1e6, kind, text.constData());
    }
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

QString PgConnection::waitingText(const ServerAddress& address)
{
    return QStringLiteral("Waiting for the %1...").arg(address.describe());
}

bool PgConnection::connecting() { return connectingNow > 0; }

void PgConnection::whenNotWaiting(QObject* context, std::function<void()> work)
{
    QTimer::singleShot(0, context, [context = QPointer<QObject>(context), work = std::move(work)]() mutable {
        if (!context)
            return;
        if (connectingNow > 0) {
            putOff().push_back({context, std::move(work)});
            return;
        }
        work();
    });
}

void PgConnection::windowTurn()
{
    if (!onMainThread() || (sinceWindowTurn.isValid() && sinceWindowTurn.elapsed() < WindowTurnMs))
        return;
    ++connectingNow;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    --connectingNow;
    sinceWindowTurn.start();
    releasePutOff();
}

void PgConnection::setStatementLimit(int milliseconds) { statementLimit = std::max(milliseconds, 100); }
int PgConnection::statementLimitMs() { return statementLimit; }

QString PgConnection::noAnswerMessage()
{
    return QStringLiteral("The database server did not answer within %1 seconds, so the workstation stopped waiting "
                          "for it")
        .arg(QString::number((noAnswerLimitMs() + 999) / 1000));
}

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
    // as a database file's busy time-out does (sooner under a shorter time limit), and no
    // statement runs longer than the time limit.
    // The server ends the session of a workstation that stopped answering, and so frees its
    // locks for the others: one cut off from the network is found by the server's own
    // keepalive probes (10 s idle, then 3 probes 5 s apart) or by data it sent that is not
    // acknowledged in 20 s; one that froze or was cut off inside a transaction is ended when
    // the transaction has waited a minute without a statement (a save never pauses that long).
    const QByteArray options = "-c search_path=" + address.schema.toLower().toUtf8() +
                               " -c client_min_messages=warning -c lock_timeout=" +
                               QByteArray::number(std::min(15000, statementLimit / 2)) +
                               " -c statement_timeout=" + QByteArray::number(statementLimit) +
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
    // 8 s (or the limit set), less under a shorter time limit (2 s at least, the client
    // library's least).
    const QByteArray timeout = QByteArray::number(std::max(2, std::min(connectLimitSeconds(), std::clamp(statementLimit / 1000, 2, 8))));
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
    closedSeen_ = false;
    released_.clear(); // the old connection's statements went with it
    dropDeferred();    // and what was to be sent on it, with its transaction
    ended_ = false;
    stuck_ = false;
    noAnswer_ = false;
    PQsetNoticeReceiver(conn_, &PgConnection::noticeReceived, this);
    // The session is known by its process and start on the server, so that after a break
    // this workstation can tell its own old session from another workstation's.
    PGresult* res = run(("LISTEN " + quoteIdent(channel()) +
                         "; SELECT backend_start::text FROM pg_stat_activity WHERE pid = pg_backend_pid()")
                            .toUtf8());
    check(res, QStringLiteral("LISTEN"));
    session_ = {PQbackendPID(conn_), PQntuples(res) > 0 ? QByteArray(PQgetvalue(res, 0, 0)) : QByteArray()};
    PQclear(res);
}

bool PgConnection::endPreviousSession()
{
    if (previous_.pid == 0)
        return true;
    if (!conn_)
        return false;
    // Only the very session this workstation had (same process and start): it may still be
    // open on the server when the break was on the network. It is ended, and then looked for
    // until the server has let it go: only then is it known that what it holds is free and
    // that nothing sent on it can still be carried out.
    const QByteArray pid = QByteArray::number(previous_.pid);
    const QByteArray start = previous_.start;
    const qint64 waitMs = std::min(10000, statementLimit / 2);
    const QByteArray wait = QByteArray::number(waitMs);
    const auto ask = [&](const char* sql, int params) {
        const char* values[3] = {pid.constData(), start.constData(), wait.constData()};
        PGresult* res = request("session", sql, [&](pg_conn* c) {
            return PQsendQueryParams(c, sql, params, nullptr, values, nullptr, nullptr, 0);
        });
        const bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
        const int rows = ok ? PQntuples(res) : -1;
        PQclear(res);
        return rows;
    };
    const char* const alive = "SELECT 1 FROM pg_stat_activity WHERE pid = $1::integer AND backend_start::text = $2";
    if (ask("SELECT pg_terminate_backend(pid, $3::bigint) FROM pg_stat_activity "
            "WHERE pid = $1::integer AND backend_start::text = $2",
            3) < 0)
        return false;
    QElapsedTimer since;
    since.start();
    for (;;) {
        const int rows = ask(alive, 2);
        if (rows == 0) {
            previous_ = {};
            return true;
        }
        if (rows < 0 || since.elapsed() >= waitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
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
    if (!conn_ || ended_ || stuck_ || PQstatus(conn_) != CONNECTION_OK)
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
    if (busy_)
        throw DbError(busyText(), ErrConnection);
    if (recovering_ || !broken())
        return;
    // What runs because a request was given up (a rollback, the screen put back, the clerk told:
    // while its error unwinds or is handled) does not connect again: a server that stands still
    // would hold it up for the attempt's whole time limit before the clerk is told. The next use
    // connects again.
    if (noAnswer_ && (std::uncaught_exceptions() > 0 || std::current_exception()))
        throw DbError(noAnswerMessage(), ErrConnection);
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

bool PgConnection::standing() { return blocked_.isEmpty() && !busy_ && !reconnecting_ && !recovering_ && !broken(); }

bool PgConnection::unreachableRecently()
{
    return blocked_.isEmpty() && lastFailedConnect_.isValid() && lastFailedConnect_.elapsed() < RetryPauseMs && broken();
}

void PgConnection::reconnect(qint64 retryForMs)
{
    if (conn_) {
        PQfinish(conn_);
        // A session that the server ended itself needs no ending; any other may still be
        // there, holding what it held.
        if (session_.pid != 0 && !ended_)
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
    // The old session, when the server still keeps it, is this workstation's own: it is ended
    // at once, so that it holds nothing of the site until the server would notice the break.
    endPreviousSession();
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
    // Several statements in one text cannot go with statements sent ahead: they wait.
    if (released_.size() < 64 || !conn_ || busy_ || !deferred_.empty())
        return;
    QByteArray sql;
    for (const QByteArray& n : std::as_const(released_))
        sql += "DEALLOCATE " + n + ';';
    released_.clear();
    // Errors do not matter here: what is not let go now goes with the connection.
    PQclear(request("exec", sql, [&](pg_conn* c) { return PQsendQuery(c, sql.constData()); }));
}

QString PgConnection::channel() const { return channelOf(address_.schema); }

QString PgConnection::channelOf(const QString& schema) { return "qn_" + schema.toLower(); }

void PgConnection::check(pg_result* res, const QString& what)
{
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_SINGLE_TUPLE)
        return;
    const QByteArray state = res ? QByteArray(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QByteArray();
    const int code = !conn_ || noAnswer_ || PQstatus(conn_) == CONNECTION_BAD
        ? ErrConnection
        : pgErrorCode(state.isEmpty() ? nullptr : state.constData());
    if (code == ErrConnection) {
        PQclear(res);
        throw DbError(noAnswer_ ? noAnswerMessage() : lostMessage(), ErrConnection);
    }
    QString msg = res ? QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    if (msg.isEmpty())
        msg = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    PQclear(res);
    // The statement's text and the server's words go to the log; the clerk is told in ours.
    qWarning("Database server error: %s %s (in: %s)", state.constData(), qPrintable(msg), qPrintable(what));
    // Not carried out because a statement sent ahead was refused: told as that one was.
    if (state == "25P02" && !refused_.isEmpty())
        throw DbError(refused_, refusedCode_);
    throw DbError(serverErrorText(state.isEmpty() ? nullptr : state.constData(), msg), code);
}

void PgConnection::noteRefusal(const pg_result* res)
{
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_EMPTY_QUERY;
    if (!refused_.isEmpty() || (st != PGRES_FATAL_ERROR && st != PGRES_BAD_RESPONSE) || !conn_ || noAnswer_ ||
        PQstatus(conn_) == CONNECTION_BAD)
        return;
    const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
    const int code = pgErrorCode(state);
    if (code == ErrConnection)
        return;
    refused_ = serverErrorText(state, QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)));
    refusedCode_ = code;
}

void PgConnection::exec(const QString& sql, const QString& waitText)
{
    ensureUsable();
    const QByteArray text = sql.toUtf8();
    PGresult* res = request("exec", text, [&](pg_conn* c) { return sendPlain(c, text.constData()); }, waitText);
    check(res, sql);
    PQclear(res);
}

QString PgConnection::queryValue(const QString& sql)
{
    ensureUsable();
    const QByteArray text = sql.toUtf8();
    PGresult* res = request("exec", text, [&](pg_conn* c) { return sendPlain(c, text.constData()); });
    check(res, sql);
    QString v;
    if (PQntuples(res) > 0 && PQnfields(res) > 0 && !PQgetisnull(res, 0, 0))
        v = QString::fromUtf8(PQgetvalue(res, 0, 0));
    PQclear(res);
    return v;
}

std::vector<pg_result*> PgConnection::queryTogether(const QList<QByteArray>& texts)
{
    std::vector<pg_result*> answers(texts.size(), nullptr);
    if (texts.isEmpty() || !standing())
        return answers;
    // What is sent ahead is not among what may be left unanswered here.
    if (!deferred_.empty()) {
        try {
            flushDeferred();
        } catch (const DbError&) {
            return answers;
        }
    }
    noteRequestBegins();
    // In pipeline mode the statements go out at once and their answers come back together;
    // the requests are small, so all of them are sent before the answers are read.
    if (!PQenterPipelineMode(conn_))
        return answers;
    bool sent = true;
    for (const QByteArray& text : texts)
        sent = sent && PQsendQueryParams(conn_, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    sent = sent && PQpipelineSync(conn_);
    traceRoundTrip("together", texts.join("; "));
    // The answers are awaited as for any other request.
    AnswerWait wait(noAnswerLimitMs(), QString(), address_);
    bool& late = wait.late;
    const auto ready = [&] { return wait.ready(conn_); };
    const auto readAll = [&] {
        bool good = sent;
        for (size_t i = 0; good && i < answers.size(); ++i) {
            good = ready();
            PGresult* res = good ? PQgetResult(conn_) : nullptr;
            good = good && res && PQresultStatus(res) == PGRES_TUPLES_OK; // none is run after a failed one
            if (good)
                answers[i] = res;
            else
                PQclear(res);
            // The end of this statement's answers.
            while (good && ready()) {
                PGresult* more = PQgetResult(conn_);
                if (!more)
                    break;
                PQclear(more);
            }
        }
        // The rest, up to the end of the request.
        bool ended = !sent;
        qsizetype gaps = 0;
        while (!ended && !late && PQstatus(conn_) == CONNECTION_OK && ready()) {
            PGresult* res = PQgetResult(conn_);
            if (!res) {
                // The end of an aborted statement's answers; there are no more than statements.
                if (++gaps > texts.size())
                    break;
                continue;
            }
            ended = PQresultStatus(res) == PGRES_PIPELINE_SYNC;
            PQclear(res);
        }
    };
    setBusy(true);
    readAll();
    setBusy(false);
    if (onMainThread())
        sinceLastRequest.start();
    if (late) {
        // Nothing read ahead is used.
        giveUp("reading tables together");
        for (pg_result*& a : answers) {
            PQclear(a);
            a = nullptr;
        }
        return answers;
    }
    // A connection left in pipeline mode could not run the next statement: it is treated as
    // broken and made again before that.
    if (!PQexitPipelineMode(conn_))
        stuck_ = true;
    return answers;
}

bool PgConnection::inTransaction() const
{
    const PGTransactionStatusType status = PQtransactionStatus(conn_);
    return status != PQTRANS_IDLE && status != PQTRANS_UNKNOWN;
}

pg_result* PgConnection::request(const char* kind, const QByteArray& text, const std::function<int(pg_conn*)>& send,
                                 const QString& waitText)
{
    // One request at a time: something that runs while the window waits (a timer) waits too.
    if (busy_)
        throw DbError(busyText(), ErrConnection);
    noteRequestBegins();
    // Statements whose answers nothing waited for go first, in the same trip.
    std::vector<Deferred> deferred = std::exchange(deferred_, {});
    const bool pipelined = !deferred.empty();
    // Every request waits for its answer, whatever it carries: each is a round trip.
    traceRoundTrip(kind ? kind : "request",
                   pipelined ? text + " (after " + QByteArray::number(qsizetype(deferred.size())) + " sent with it)"
                             : text);
    const auto tellDeferred = [&deferred](pg_result* res) {
        for (Deferred& d : deferred)
            if (d.onAnswer)
                d.onAnswer(res);
    };
    if (!conn_ || (pipelined && !PQenterPipelineMode(conn_))) {
        tellDeferred(nullptr);
        return nullptr;
    }
    bool sent = true;
    for (const Deferred& d : deferred) {
        std::vector<const char*> values(d.params.size());
        std::vector<int> lengths(d.params.size());
        for (size_t i = 0; i < d.params.size(); ++i) {
            values[i] = d.null[i] ? nullptr : d.params[i].constData();
            lengths[i] = int(d.params[i].size());
        }
        if (!d.prepareAs.isEmpty())
            sent = sent && PQsendPrepare(conn_, d.prepareAs.constData(), d.text.constData(), int(d.params.size()), nullptr);
        else
            sent = sent && PQsendQueryParams(conn_, d.text.constData(), int(d.params.size()), nullptr, values.data(),
                                             lengths.data(), d.binary.empty() ? nullptr : d.binary.data(), 0);
    }
    sent = sent && (!send || send(conn_));
    if (pipelined)
        sent = sent && PQpipelineSync(conn_);
    if (!sent) {
        if (pipelined)
            stuck_ = true; // half sent: the connection cannot be trusted, it is made again
        tellDeferred(nullptr);
        return nullptr;
    }
    setBusy(true);
    AnswerWait wait(noAnswerLimitMs(), waitText, address_);
    bool& late = wait.late;
    const auto ready = [&] { return wait.ready(conn_); };
    PGresult* answer = nullptr;
    // The answer is the last result; an error among several stays the answer.
    const auto keep = [&answer](PGresult* r) {
        const ExecStatusType st = answer ? PQresultStatus(answer) : PGRES_EMPTY_QUERY;
        if (answer && (st == PGRES_FATAL_ERROR || st == PGRES_BAD_RESPONSE)) {
            PQclear(r);
            return;
        }
        PQclear(answer);
        answer = r;
    };
    // A statement's results up to their end (in a pipeline, each statement's end is a null).
    const auto readStatement = [&] {
        while (ready()) {
            PGresult* r = PQgetResult(conn_);
            if (!r)
                return true;
            keep(r);
        }
        return false;
    };
    PGresult* failed = nullptr; // the first answer of a statement sent before that was not good
    if (!pipelined) {
        readStatement();
    } else {
        bool good = true;
        for (Deferred& d : deferred) {
            PGresult* r = nullptr;
            if (good) {
                answer = nullptr;
                good = readStatement();
                r = std::exchange(answer, nullptr);
            }
            const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
            if (d.onAnswer)
                d.onAnswer(r);
            if (r && !failed && (st == PGRES_FATAL_ERROR || st == PGRES_BAD_RESPONSE)) {
                // What the caller is told; the statement's own words go to the log.
                qWarning("Database server error in a statement sent ahead: %s (in: %s)",
                         PQresultErrorMessage(r), d.text.constData());
                failed = r;
            } else {
                PQclear(r);
            }
            if (!r)
                good = false;
        }
        if (good && send)
            readStatement();
        // Nothing of its own asked: every statement sent ahead answered is the answer.
        if (good && !send && !failed && !answer)
            answer = PQmakeEmptyPGresult(conn_, PGRES_COMMAND_OK);
        // The rest, up to the end of the request.
        qsizetype gaps = 0;
        while (!late && PQstatus(conn_) == CONNECTION_OK && ready()) {
            PGresult* r = PQgetResult(conn_);
            if (!r) {
                if (++gaps > qsizetype(deferred.size()) + 2)
                    break;
                continue;
            }
            const bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (end)
                break;
        }
        // A connection left in pipeline mode could not run the next statement: it is treated
        // as broken and made again before that.
        if (!late && !PQexitPipelineMode(conn_))
            stuck_ = true;
    }
    setBusy(false);
    if (onMainThread())
        sinceLastRequest.start();
    if (late) {
        giveUp("in: " + text);
        PQclear(answer);
        PQclear(failed);
        return nullptr;
    }
    if (failed) {
        PQclear(answer);
        return failed;
    }
    return answer;
}

quint64 PgConnection::deferAfter(quint64 after, Deferred d)
{
    const auto it = std::find_if(deferred_.begin(), deferred_.end(), [after](const Deferred& x) { return x.id == after; });
    if (it == deferred_.end())
        return 0;
    const auto at = it - deferred_.begin();
    const quint64 id = defer(std::move(d));
    std::rotate(deferred_.begin() + at + 1, deferred_.end() - 1, deferred_.end());
    return id;
}

quint64 PgConnection::defer(Deferred d)
{
    if (d.null.size() != d.params.size())
        d.null.assign(d.params.size(), 0);
    d.onAnswer = [this, told = std::move(d.onAnswer)](pg_result* res) {
        noteRefusal(res);
        if (told)
            told(res);
    };
    d.id = ++deferredIds_;
    deferred_.push_back(std::move(d));
    return deferredIds_;
}

bool PgConnection::withdraw(quint64 id)
{
    const auto it = std::find_if(deferred_.begin(), deferred_.end(), [id](const Deferred& d) { return d.id == id; });
    if (it == deferred_.end())
        return false;
    deferred_.erase(it);
    return true;
}

void PgConnection::execLater(const QByteArray& sql)
{
    Deferred d;
    d.text = sql;
    defer(std::move(d));
}

void PgConnection::dropDeferred()
{
    std::vector<Deferred> dropped = std::exchange(deferred_, {});
    for (Deferred& d : dropped)
        if (d.onAnswer)
            d.onAnswer(nullptr);
}

void PgConnection::flushDeferred()
{
    if (deferred_.empty())
        return;
    ensureUsable();
    PGresult* res = request("sent ahead", QByteArray(), {});
    if (!res) {
        // Nothing came back: the connection broke, or the server did not answer in time.
        check(nullptr, QStringLiteral("statements sent ahead"));
        return;
    }
    check(res, QStringLiteral("statements sent ahead"));
    PQclear(res);
}

void PgConnection::giveUp(const QByteArray& what)
{
    // The server did not answer in time: the connection is closed as a broken one (the next
    // use connects again and ends the old session), and the request fails.
    qWarning("The database server did not answer within %lld ms (%s)", noAnswerLimitMs(), what.constData());
    noAnswer_ = true;
    ::shutdown(PQsocket(conn_), SHUT_RDWR);
    PQconsumeInput(conn_);
}

pg_result* PgConnection::run(const QByteArray& sql)
{
    return request("run", sql, [&](pg_conn* c) { return sendPlain(c, sql.constData()); });
}

QString PgConnection::busyText()
{
    return QStringLiteral("The workstation is still waiting for the database server. Please try again in a moment.");
}

namespace {
// Requests of the window's thread waiting for their answers now, on every connection.
int windowWaits = 0;
} // namespace

void PgConnection::setBusy(bool on)
{
    if (busy_ == on)
        return;
    busy_ = on;
    if (onMainThread())
        windowWaits += on ? 1 : -1;
}

bool PgConnection::windowWaiting() { return windowWaits > 0; }

qint64 PgConnection::dataVersion()
{
    // Reads what the server has sent without waiting (not while a request reads its answer).
    if (busy_)
        return version_;
    if (!conn_ || !PQconsumeInput(conn_) || PQstatus(conn_) != CONNECTION_OK) {
        // The connection is found closed (a server restart, a network fault): what other
        // workstations announced meanwhile is lost with it, so whatever was read before may
        // be out of date. The version moves now, not at the next request that connects again.
        if (!closedSeen_) {
            closedSeen_ = true;
            ++version_;
        }
        return version_;
    }
    {
        // What this session's own commits announce is known here already (the writes count
        // themselves, see Database::writeGeneration): another session's changes move it.
        const int own = PQbackendPID(conn_);
        while (PGnotify* n = PQnotifies(conn_)) {
            if (n->be_pid != own)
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
