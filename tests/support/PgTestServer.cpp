/*
 * Sets up one PostgreSQL server for the whole test program and gives data folders schemas of their
 * own on it. The first instance() finds the programs, makes the data folder, starts the server and
 * then a watchdog process; later calls give the same object. ServerFolder asks for that server,
 * takes a fresh schema name and routes the folder to its address, and its destructor undoes this.
 * The server, the choice of settings and the connection limits are shared by the whole process, so
 * useNormalSettings() must come before the first instance().
 */
#include "support/PgTestServer.h"

#include "db/Database.h"
#include "db/PgConnection.h"
#include "db/Statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <stdexcept>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

struct PgTestServer::TempDir {
    QTemporaryDir dir{QDir::tempPath() + "/qnpg-XXXXXX"};
};

namespace {

constexpr uid_t NobodyId = 65534;
const char* const ServerUser = "qntest";

// The folder of the server's programs: the newest installed version, or the PATH.
QString findBinFolder()
{
    QDir lib("/usr/lib/postgresql");
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, so that 16 comes before 9, which as text would sort the other way; a
    // name that is no number counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString bin = lib.filePath(v + "/bin");
        if (QFileInfo(bin + "/initdb").isExecutable() && QFileInfo(bin + "/pg_ctl").isExecutable())
            return bin;
    }
    const QString initdb = QStandardPaths::findExecutable("initdb");
    if (!initdb.isEmpty() && !QStandardPaths::findExecutable("pg_ctl").isEmpty())
        return QFileInfo(initdb).absolutePath();
    return {};
}

// Runs a server program and gives its output; as "nobody" when the tests run as root.
// Plain fork and exec: the server is also stopped from an exit handler, after Qt is gone.
QString run(const QString& program, const QStringList& args, const QString& folder, int* exitCode)
{
    // As root, the child opens this file after it has become nobody, so the folder must belong to
    // nobody by then.
    const QByteArray outFile = QFile::encodeName(folder + "/command.out");
    std::vector<QByteArray> argv8{QFile::encodeName(program)};
    for (const QString& a : args)
        argv8.push_back(a.toLocal8Bit());
    // These pointers lead into argv8, which must stay unchanged until the exec. Both are filled
    // before the fork, so the child has only system calls left to make.
    std::vector<char*> argv;
    for (QByteArray& a : argv8)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(folder);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The order matters: after setuid the process may no longer change its groups. If a step
        // fails the child ends with 126 instead of running the program as root.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0))
            ::_exit(126);
        const int fd = ::open(outFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        }
        if (::chdir(dir.constData()) != 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // -1 covers a failed fork or wait and a program ended by a signal, so callers need only test
    // for a code other than 0.
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0)
        *exitCode = -1;
    else
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile f(QFile::decodeName(outFile));
    f.open(QIODevice::ReadOnly);
    return QString::fromLocal8Bit(f.readAll());
}

// A small process that stops the server when this program ends in any way (also when it
// crashes or is killed): it waits for the end of a pipe whose writing end only this program holds.
void startWatchdog(const QString& pgCtl, const QString& dataFolder)
{
    int fds[2];
    // With O_CLOEXEC a program started later by run() loses the writing end at its exec; a server
    // that kept it would hold the pipe open and the watchdog would wait on.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    QByteArray prog = QFile::encodeName(pgCtl), d = QFile::encodeName(dataFolder);
    QByteArray a1("-D"), a2("-m"), a3("immediate"), a4("stop");
    char* argv[] = {prog.data(), a1.data(), d.data(), a2.data(), a3.data(), a4.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[1]);
        char c;
        // Nothing is ever written to the pipe: read gives 0 only when the last writing end is
        // closed. An interrupted read gives -1 and the wait goes on.
        while (::read(fds[0], &c, 1) != 0) {
        }
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0))
            ::_exit(126);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(fds[0]); // the writing end stays open, unseen by other children, until this program ends
}

std::unique_ptr<PgTestServer>& theServer()
{
    static std::unique_ptr<PgTestServer> s;
    return s;
}

bool& normalSettings()
{
    static bool on = false;
    return on;
}

} // namespace

void PgTestServer::useNormalSettings() { normalSettings() = true; }

PgTestServer* PgTestServer::instance(QString* whyNot)
{
    static bool tried = false;
    static QString reason;
    if (!tried) {
        tried = true;
        const QString bin = findBinFolder();
        if (bin.isEmpty()) {
            reason = "PostgreSQL server programs (initdb, pg_ctl) are not installed: the server cases are skipped";
        } else {
            // The constructor is private, so std::make_unique could not call it.
            theServer().reset(new PgTestServer);
            theServer()->start(bin); // throws with the log when the server does not start
        }
    }
    if (!theServer() && whyNot)
        *whyNot = reason;
    return theServer().get();
}

void PgTestServer::start(const QString& binFolder)
{
    bin_ = binFolder;
    dir_ = std::make_unique<TempDir>();
    if (!dir_->dir.isValid())
        throw std::runtime_error("cannot make a temporary folder for the test server");
    folder_ = dir_->dir.path();
    // The temporary folder is open to its owner only, and initdb, run as nobody, must create
    // "data" in it.
    if (::geteuid() == 0 && ::chown(folder_.toLocal8Bit().constData(), NobodyId, NobodyId) != 0)
        throw std::runtime_error("cannot hand the test server's folder to nobody");
    int rc = 0;
    // With "trust" no password is asked for, so address() sets none. The C locale sorts text alike
    // on every machine.
    QString out = run(bin_ + "/initdb", {"-D", folder_ + "/data", "-U", ServerUser, "-A", "trust", "-E", "UTF8",
                                         "--locale=C", "--no-sync"},
                      folder_, &rc);
    if (rc != 0)
        throw std::runtime_error(("initdb failed: " + out).toStdString());
    // Many test programs run a server each at once: theirs trade durability and memory for speed.
    const QString forTests = normalSettings()
                                 ? QString()
                                 : QString("-c fsync=off -c synchronous_commit=off -c full_page_writes=off "
                                           "-c shared_buffers=32MB ");
    // The socket goes into folder_, which address() gives as the host. forTests ends with a blank,
    // so "%2-c" gives two separate options, or just "-c" when it is empty. The options are kept
    // for a later startServer().
    options_ = QString("-k %1 -c listen_addresses='' %2-c max_connections=200 -c dynamic_shared_memory_type=mmap")
                   .arg(folder_, forTests);
    startServer();
    // One watchdog is enough across restarts, since it names the server by its data folder and not
    // by a process id.
    startWatchdog(bin_ + "/pg_ctl", folder_ + "/data");
}

void PgTestServer::startServer()
{
    int rc = 0;
    const QString out = run(bin_ + "/pg_ctl",
                            {"-D", folder_ + "/data", "-l", folder_ + "/server.log", "-w", "-t", "120", "-o", options_, "start"},
                            folder_, &rc);
    if (rc != 0) {
        QFile log(folder_ + "/server.log");
        log.open(QIODevice::ReadOnly);
        throw std::runtime_error(("the test server did not start: " + out + QString::fromLocal8Bit(log.readAll())).toStdString());
    }
    running_ = true;
}

// A "fast" stop rolls open transactions back and ends in order. If it fails, running_ stays true,
// so the destructor still tries to stop the server.
void PgTestServer::stopServer()
{
    int rc = 0;
    const QString out = run(bin_ + "/pg_ctl", {"-D", folder_ + "/data", "-m", "fast", "-w", "-t", "120", "stop"}, folder_, &rc);
    if (rc != 0)
        throw std::runtime_error(("the test server did not stop: " + out).toStdString());
    running_ = false;
}

namespace {

// The server's processes: its main process (from its pid file) and every process it started.
QList<pid_t> serverProcesses(const QString& dataFolder)
{
    QFile pidFile(dataFolder + "/postmaster.pid");
    if (!pidFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test server is not running");
    const pid_t main = pid_t(pidFile.readLine().trimmed().toInt());
    QList<pid_t> all{main};
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        QFile stat("/proc/" + entry + "/stat");
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold blanks, so the fields after its ')'.
        const QByteArray line = stat.readAll();
        // For "812 (postgres) S 800 ..." the text from two places after the ')' is "S 800 ...", so
        // element 1 is the parent, 800. The last ')' is taken because a name may hold brackets
        // too.
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && pid_t(rest.at(1).toInt()) == main)
            all << pid;
    }
    return all;
}

} // namespace

void PgTestServer::pauseServer()
{
    for (pid_t pid : serverProcesses(folder_ + "/data"))
        ::kill(pid, SIGSTOP);
}

// Stopped processes keep their parent and the pid file stays, so the same search finds them again.
void PgTestServer::resumeServer()
{
    for (pid_t pid : serverProcesses(folder_ + "/data"))
        ::kill(pid, SIGCONT);
}

// Used at the end only: "immediate" skips the orderly shutdown, as the data goes with the folder.
// The exit code is ignored because the destructor calls this.
void PgTestServer::stop()
{
    if (!running_)
        return;
    running_ = false;
    int rc = 0;
    run(bin_ + "/pg_ctl", {"-D", folder_ + "/data", "-m", "immediate", "-w", "stop"}, folder_, &rc);
}

// The body runs before the members are destroyed, so the server is down before dir_ removes its
// folder.
PgTestServer::~PgTestServer() { stop(); }

db::ServerAddress PgTestServer::address(const QString& schema) const
{
    db::ServerAddress a;
    a.host = folder_;
    a.database = "postgres";
    a.user = ServerUser;
    a.schema = schema;
    // After placeInDatabase("T1", "copy", "main"), both "T1" and "t1" give schema "main" of
    // database "copy".
    if (auto it = placed_.constFind(schema.toLower()); it != placed_.constEnd()) {
        a.database = it->database;
        a.schema = it->schema;
    }
    return a;
}

void PgTestServer::placeInDatabase(const QString& schema, const QString& database, const QString& as)
{
    placed_.insert(schema.toLower(), {database, as});
}

QString PgTestServer::uniqueSchemaName()
{
    static std::atomic<int> n{0};
    // The process id keeps programs running at once apart, the counter the calls within one:
    // process 812 gets t812_1, then t812_2.
    return QString("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
}

void PgTestServer::dropSchema(const QString& schema)
{
    db::PgConnection c(address("public"));
    // take() also forgets the placement, and gives an empty one for a name never placed, which
    // selects the plain schema below. FORCE ends the sessions still connected to the database.
    const Placed placed = placed_.take(schema.toLower());
    if (placed.database.isEmpty())
        c.exec("DROP SCHEMA IF EXISTS " + db::quoteIdent(schema.toLower()) + " CASCADE");
    else
        c.exec("DROP DATABASE IF EXISTS " + db::quoteIdent(placed.database) + " WITH (FORCE)");
}

void ServerFolder::shareWithPeers(const QString& settingsFile)
{
    // Needs a successful route() before it; with several folders routed, the peers get the schema
    // of the last.
    const db::ServerAddress a = address();
    QSettings s(settingsFile, QSettings::IniFormat);
    s.setValue("RemoteServer/Host", a.host);
    s.setValue("RemoteServer/Database", a.database);
    s.setValue("RemoteServer/User", a.user);
    s.setValue("RemoteServer/DataSchema", a.schema);
    s.sync();
    qputenv("QN_PEER_SETTINGS", settingsFile.toLocal8Bit());
    shared_ = true;
}

ServerFolder::~ServerFolder()
{
    if (shared_)
        qunsetenv("QN_PEER_SETTINGS");
    for (const auto& [folder, schema] : routes_) {
        // The route goes first, so that the folder no longer leads to a schema being dropped. An
        // error is swallowed, as a destructor must not throw and the remaining folders still need
        // their turn.
        db::Database::unrouteFolder(folder);
        try {
            if (PgTestServer* s = PgTestServer::instance())
                s->dropSchema(schema);
        } catch (...) {
        }
    }
}

bool ServerFolder::route(const QString& folder, QString* whyNot)
{
    PgTestServer* s = PgTestServer::instance(whyNot);
    if (!s)
        return false;
    const QString schema = PgTestServer::uniqueSchemaName();
    // Noted before routing, so that the destructor cleans up even if routeFolder throws.
    routes_.append({folder, schema});
    db::Database::routeFolder(folder, s->address(schema));
    return true;
}

ShorterServerLimits::ShorterServerLimits(int idleInTransactionMs, int connectSeconds)
{
    db::PgConnection::setLimits(idleInTransactionMs, connectSeconds);
}

// Puts back the class's usual limits, not the ones found at construction, so an inner object of
// two nested ones ends the outer one's limits too.
ShorterServerLimits::~ShorterServerLimits()
{
    db::PgConnection::setLimits(db::PgConnection::IdleInTransactionLimitMs, db::PgConnection::ConnectLimitSeconds);
}

bool serverBackend() { return qEnvironmentVariable("QN_TEST_BACKEND") == QLatin1String("server"); }

bool ServerFolder::routeForRun(const QString& folder, QString* whyNot)
{
    // In a run on files this is true at once, and no server is started.
    return !serverBackend() || route(folder, whyNot);
}

db::ServerAddress ServerFolder::address() const { return PgTestServer::instance()->address(schema()); }

} // namespace testsupport
