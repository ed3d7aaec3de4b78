#pragma once
// One connection to a PostgreSQL server (libpq), with its search path set to the schema
// that stands for a folder. Statements run on it through db::Statement; errors become
// DbError with the engine's codes. Changes committed by other connections arrive as
// notifications on the schema's channel and move the data version.
//
// A connection that breaks (the server restarted, the network went down) is noticed before
// the next statement is sent: the owner's loss handler then connects again and takes back
// what the old connection held, or says why it cannot. Until that has happened nothing more
// is sent on the connection.
#include "db/ServerAddress.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QObject;
struct pg_conn;
struct pg_result;

namespace db {

class PgConnection {
public:
    explicit PgConnection(const ServerAddress& address); // throws DbError when it cannot connect
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    pg_conn* handle() const { return conn_; }
    const ServerAddress& address() const { return address_; }

    // Checks, without a round trip, that the connection still stands; when it does not,
    // runs the loss handler (or connects again). Throws DbError (ErrConnection) when the
    // connection cannot be used. Called before every statement and lock call. A connection
    // closed because the server did not answer is not made again while that error is being
    // dealt with (unwound or handled): it throws noAnswerMessage then, and the next use
    // connects again.
    void ensureUsable();
    // Whether the connection stands now, told without a round trip and without connecting
    // again when it does not (for what can as well be left to the next statement).
    bool standing();
    // What runs when the connection is found broken: it may connect again and take back
    // what was held; it throws to stop the statement that was about to run.
    void setLossHandler(std::function<void()> handler) { lossHandler_ = std::move(handler); }
    // Drops the broken connection and connects again (same address, same channel); throws
    // DbError (ErrConnection) when the server cannot be reached. Statements prepared on
    // the old connection prepare themselves again (see generation). With `retryForMs`, a
    // failed attempt is made again until that time has passed (see RetrySpacingMs).
    void reconnect(qint64 retryForMs = 0);
    // Whether this workstation's session from before the last reconnect is known to be over:
    // a reconnect ends it when the server still keeps it (the break was on the network, or the
    // server did not answer) and sees it gone, so that nothing it held stays held and nothing
    // sent on it (a commit held up on the way) can still be carried out.
    bool previousSessionGone() const { return previous_.pid == 0; }
    // Counts the connections made; a statement prepared under another count is gone.
    quint64 generation() const { return generation_; }
    // From now on every use throws `message` (the connection cannot be trusted any more).
    void block(const QString& message) { blocked_ = message; }
    bool isBlocked() const { return !blocked_.isEmpty(); }
    // The connection is broken and the last attempt to connect again failed only a moment
    // ago: a check that runs by itself (not a clerk's action) need not try again yet.
    bool unreachableRecently();
    static constexpr qint64 RetryPauseMs = 10000;
    // Attempts to connect that are made again one after another begin at least this far apart.
    static constexpr qint64 RetrySpacingMs = 500;
    // The server ends a session whose transaction waits this long without a statement.
    static constexpr int IdleInTransactionLimitMs = 60000;
    // Every request to the server has a time limit: the server stops a statement that runs
    // longer (and a lock wait within half of it, 15 s at most), and a server that does not
    // answer at all is given up a little after it, the connection closed as a broken one.
    // Taken by connections made afterwards.
    static void setStatementLimit(int milliseconds);
    static int statementLimitMs();
    // What a request the server did not answer within the time limit is told.
    static QString noAnswerMessage();
    // What a use of the connection is told while a request of it waits (a timer that runs then).
    static QString busyText();
    // An attempt to connect gives a server that does not answer this many seconds.
    static constexpr int ConnectLimitSeconds = 8;
    // The two limits for the connections made from now on (the ones above unless set): a test
    // that must see a limit reached gives a shorter one.
    static void setLimits(int idleInTransactionMs, int connectSeconds);
    static int idleInTransactionLimitMs();
    static int connectLimitSeconds();
    // The message of a connection that broke, naming the server where one is given.
    static QString lostMessage(const QString& server = QString());
    // What the program shows while a connection is made (or made again) on its main thread, or
    // a request waits there for the server's answer longer than a second: the text (what is
    // waited for), then an empty text when it is over. The window goes on painting meanwhile
    // (a connection is made on a thread of its own; an answer is waited for by the window's
    // own event loop, which watches the connection's socket), its timers run, and what the
    // clerk types or clicks waits.
    static void setWaitNotice(std::function<void(const QString&)> notice);
    static QString connectingText(const ServerAddress& address); // made again
    static QString firstConnectingText(const ServerAddress& address);
    static QString waitingText(const ServerAddress& address); // an answer waited for
    // Whether the main thread waits for a server at this moment (a connection being made, or
    // an answer).
    static bool connecting();
    // Runs `work` on the main thread's event loop, for `context` while it lives, once the main
    // thread waits for no server. The window's own work that it posts for later and that
    // reads the database (a grid filled again, a navigator's buttons) goes through this: run
    // by the event loop that keeps the window painted while a request waits, it would find
    // the connection still busy with that request.
    static void whenNotWaiting(QObject* context, std::function<void()> work);
    // Long work on a request's answers (a whole table copied as it comes in) gives the window
    // its turn here, as a wait for an answer does: on the main thread, at most every moment,
    // the window paints and its timers run, what the clerk types or clicks waits, and the work
    // put off for later waits until no request waits.
    static void windowTurn();
    // The server of this process's connections (the first one's database and server as
    // ServerAddress::describe gives them, without the schema); empty without a connection.
    static QString serverInUse();

    // Runs SQL without parameters and without rows to read; throws DbError. `waitText` is
    // shown when the answer takes long (what is waited for; by default the server).
    void exec(const QString& sql, const QString& waitText = QString());
    // Runs SQL without parameters and gives its one value of the first row (null: empty).
    QString queryValue(const QString& sql);
    // Sends statements without parameters in one request (the server runs them one after the
    // other) and gives their answers in order, one round trip for all: an answer that is not
    // good is left out (null) and none comes after it. Nothing is asked on a connection that
    // does not stand; then every answer is null.
    std::vector<pg_result*> queryTogether(const QList<QByteArray>& texts);
    // Throws the DbError of a failed result (and clears it); does nothing for a good one.
    void check(pg_result* res, const QString& what);

    // With QN_TRACE_ROUND_TRIPS set in the environment (for measuring), every request that
    // waits for the server's answer is written to the standard error: its kind and its text.
    // Every such request is counted as well: how many this process has made so far.
    static void traceRoundTrip(const char* kind, const QByteArray& text);
    static quint64 roundTrips();

    // Sends a request (`send` puts it on the connection with one of the client library's
    // sending calls; false when it cannot) and waits for its answer, which it gives (the
    // caller clears it; null when nothing could be sent). The wait is bounded by the time
    // limit; on the program's main thread, once the action's first moment of waits is spent,
    // the window goes on while it waits (see setWaitNotice), showing `waitText` (by default
    // waitingText). An answer not come in time closes the connection: check() then throws
    // noAnswerMessage. Every request is counted as a round trip (see roundTrips), `kind` naming
    // it in the trace (null: "request"). Nothing checks the connection first (see ensureUsable).
    pg_result* request(const char* kind, const QByteArray& text, const std::function<int(pg_conn*)>& send,
                       const QString& waitText = QString());
    // Runs SQL without parameters; its answer (see request).
    pg_result* run(const QByteArray& sql);

    // A statement whose answer nothing waits for now (a write inside a transaction): it is sent
    // with the next request that is waited for, ahead of it and in the same round trip (a
    // pipeline). `onAnswer` (when given) is handed its answer then (null when none came; the
    // caller of the request clears it). The first of them whose answer is an error is what that
    // request is answered instead of its own, so the error is told there; the server has then
    // run nothing after it.
    struct Deferred {
        QByteArray text; // one statement, "$n" marks
        std::vector<QByteArray> params;
        std::vector<char> null;  // per parameter: NULL (filled with 0 when left empty)
        std::vector<int> binary; // per parameter: binary format (empty: all text)
        std::function<void(pg_result*)> onAnswer;
        quint64 id = 0;
        // Not run but prepared under this name (with as many parameters as `params` holds).
        QByteArray prepareAs;
    };
    // Gives a number by which it can be withdrawn while it has not been sent.
    quint64 defer(Deferred d);
    bool withdraw(quint64 id);
    // Defers `d` right after the statement `after` while that waits unsent, so that the server
    // runs nothing between the two; 0 (nothing deferred) when `after` went already.
    quint64 deferAfter(quint64 after, Deferred d);
    void execLater(const QByteArray& sql); // a statement without parameters, deferred
    bool hasDeferred() const { return !deferred_.empty(); }
    // Drops what is deferred unsent (its transaction is rolled back or gone).
    void dropDeferred();
    // Sends what is deferred now, in one round trip, and throws the first error among it.
    void flushDeferred();
    // What the request that took it was told of the first statement sent ahead that the
    // server refused since forgetRefusal (empty: none). The server carries out nothing more of
    // that transaction: its later statements are told the same (see check), whichever
    // request they go with, also after an error passed over.
    const QString& refusedText() const { return refused_; }
    void forgetRefusal() { refused_.clear(); }
    // Whether a request waits for its answer now, or the connection is being made again:
    // what runs meanwhile (a timer) cannot use it.
    bool waiting() const { return busy_ || reconnecting_; }
    // Whether a request of the window's thread waits for its answer now on any connection
    // (another schema's among them): what runs meanwhile may not join a transaction that
    // request belongs to.
    static bool windowWaiting();

    // A new name for a prepared statement of this connection.
    QByteArray nextStatementName() { return "qn" + QByteArray::number(++statements_); }
    // A prepared statement of this connection that is no longer used: it is let go on the
    // server with others at once (one round trip for many), not each on its own.
    void releaseStatement(const QByteArray& name);

    // Whether a transaction is open on the connection (one that broke holds none any more).
    bool inTransaction() const;
    // Counts the notifications of the schema's channel that have arrived so far.
    qint64 dataVersion();
    // The name of the channel that tables of the schema notify on a change.
    QString channel() const;
    // That of the tables of the schema `schema`.
    static QString channelOf(const QString& schema);
    // A 32-bit number for a table of this schema, the first half of its advisory-lock keys.
    qint32 lockSpace(int tableId) const;

private:
    // Connects, on a thread of its own when called on the program's main thread, showing
    // `waitText` meanwhile; `retryForMs` as for reconnect.
    void connect(const QString& waitText, qint64 retryForMs = 0);
    bool broken();
    // Closes the connection after a request the server did not answer in time (`what` names
    // the request in the log): check() then tells noAnswerMessage.
    void giveUp(const QByteArray& what);
    // Ends this workstation's session from before the last reconnect when the server still
    // keeps it, and waits until the server has let it go. True when it is gone.
    bool endPreviousSession();
    static void noticeReceived(void* self, const pg_result* res);

    ServerAddress address_;
    pg_conn* conn_ = nullptr;
    qint64 statements_ = 0;
    QList<QByteArray> released_; // statements to let go on the server
    std::vector<Deferred> deferred_; // statements to send ahead of the next request
    quint64 deferredIds_ = 0;
    qint64 version_ = 0;
    bool closedSeen_ = false; // the version moved for the connection found closed
    quint64 generation_ = 0;
    std::function<void()> lossHandler_;
    bool recovering_ = false;
    bool reconnecting_ = false; // a connection is being made again (see reconnect)
    bool ended_ = false; // the server said it ends the connection
    // The connection cannot go on (left in pipeline mode, or a request half sent): it is made
    // again before the next use, its old session ended as after any break.
    bool stuck_ = false;
    bool busy_ = false;     // a request waits for its answer
    void setBusy(bool on);
    bool noAnswer_ = false; // the connection was closed because the server did not answer
    QString blocked_;
    QString refused_; // see refusedText
    int refusedCode_ = 0;
    // Keeps what a statement sent ahead was told when the server refused it.
    void noteRefusal(const pg_result* res);
    struct Session {
        int pid = 0;
        QByteArray start;
    };
    Session session_, previous_; // this connection's session, and the one before the reconnect
    QElapsedTimer lastFailedConnect_; // valid after a failed attempt to connect again
};

// The engine's error for a server error text and SQLSTATE.
int pgErrorCode(const char* sqlState);

} // namespace db
