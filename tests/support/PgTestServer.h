#pragma once
// A throwaway PostgreSQL server for the tests: made with initdb in a temporary folder and
// started with pg_ctl, listening only on a Unix socket in that folder (no port is opened).
// When the tests run as root the server runs as the unprivileged user "nobody", since the
// server refuses to run as root. One server serves a test program; it is stopped when the
// program ends. Each test gets its own schema, dropped after it.
#include "db/ServerAddress.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace testsupport {

class PgTestServer {
public:
    // The server of this test program, started on first use. Null when the server's programs
    // are not installed (`whyNot` says so); a server that fails to start is a test failure
    // (thrown as std::runtime_error with the server's log).
    static PgTestServer* instance(QString* whyNot = nullptr);
    // Before the first instance(): the server then runs with its own default settings, its
    // normal durability (fsync, synchronous commit, full-page writes) and its default shared
    // buffers, instead of the tests' faster and smaller ones; for the benchmarks, which compare
    // like with like.
    static void useNormalSettings();
    ~PgTestServer();

    // The address of a schema on the server (the schema is not made here). A schema given a
    // database of its own (placeInDatabase) is addressed there.
    db::ServerAddress address(const QString& schema) const;
    // A schema name not used before by this program.
    static QString uniqueSchemaName();
    // Drops the schema, or the database it was placed in.
    void dropSchema(const QString& schema);
    // From now on the schema named `schema` stands for the schema `as` of the database
    // `database` (a copy of a site made earlier): address() names that one, and dropSchema
    // drops the database.
    void placeInDatabase(const QString& schema, const QString& database, const QString& as);
    const QString& socketFolder() const { return folder_; }
    // Shuts the server down as an administrator would (every connection is ended) and starts
    // it again on the same data: what a workstation sees when its server restarts.
    void stopServer();
    void startServer();
    // Stops every process of the server where it stands (as a hung server, or one whose
    // machine froze: connections stay open and nothing answers), and lets them go on again.
    void pauseServer();
    void resumeServer();
    // The server stood still for a scope: paused now, and let go on at the latest when the
    // scope ends (a failed assertion included), so that no later test meets it hung.
    struct Paused {
        explicit Paused(PgTestServer* server) : pg(server) { pg->pauseServer(); }
        ~Paused() { pg->resumeServer(); }
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;
        PgTestServer* pg;
    };

private:
    PgTestServer() = default;
    void start(const QString& binFolder);
    void stop();

    QString folder_; // temporary folder: the socket, "data" and "server.log"
    QString bin_;
    QString options_;
    bool running_ = false;
    struct Placed {
        QString database, schema;
    };
    QHash<QString, Placed> placed_; // by the lower-case name the tests use
    struct TempDir;
    std::unique_ptr<TempDir> dir_;
};

// Shorter limits for the server connections made while it stands (the idle time inside a
// transaction after which the server ends a session, and the seconds an attempt to connect
// waits for an answer), for a test that must see one reached; the usual ones again after it.
class ShorterServerLimits {
public:
    ShorterServerLimits(int idleInTransactionMs, int connectSeconds);
    ~ShorterServerLimits();
    ShorterServerLimits(const ShorterServerLimits&) = delete;
    ShorterServerLimits& operator=(const ShorterServerLimits&) = delete;
};

// The two places a test's records may be kept: a data folder's database file, or a schema of
// the test server.
enum class Backend { File, Server };

// Whether this run of a test program keeps the data folders of its fixtures on the test
// server: the program's server run (QN_TEST_BACKEND=server), the same tests on the other backend.
bool serverBackend();

// Keeps folders' tables in fresh schemas of the test server for its lifetime.
class ServerFolder {
public:
    ServerFolder() = default;
    ~ServerFolder();
    ServerFolder(const ServerFolder&) = delete;
    ServerFolder& operator=(const ServerFolder&) = delete;
    // Routes `folder` to a new schema; false (with the reason) when no server can be had.
    bool route(const QString& folder, QString* whyNot);
    // Routes `folder` when this is the server run of the tests (see serverBackend); true when
    // the folder is where the run wants it.
    bool routeForRun(const QString& folder, QString* whyNot);
    // The schema of the last folder routed, and its address.
    QString schema() const { return routes_.isEmpty() ? QString() : routes_.last().second; }
    db::ServerAddress address() const;
    // Writes a settings file that names this server and schema for a data folder, and hands
    // it to the test peers (environment variable QN_PEER_SETTINGS) until this object ends.
    void shareWithPeers(const QString& settingsFile);

private:
    QList<std::pair<QString, QString>> routes_; // folder, schema
    bool shared_ = false;
};

} // namespace testsupport
