// Table engine benchmark on both backends: a table shaped like the bookings table (100 fields,
// 6 indexes) with 100,000 records, measured through the engine on a folder's database file,
// through the engine on a database server, and with direct libpq statements on the same
// server, side by side. The server is a throwaway one started for the run (as the tests do).
//   qnbench_dbserver [records]
#include "../BookingShape.h"
#include "db/Database.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/TableAccess.h"
#include "platform/ServerSettings.h"
#include "platform/Settings.h"
#include "schema/Schema.h"
#include "support/PgTestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <libpq-fe.h>

namespace {

using bench::bookingShape;
using bench::key6;
using bench::Timer;

// Draws the random surnames, seek keys and scope starts once, then gives the same vectors to three
// measurements, so that the printed columns compare equal work. measureEngine runs twice, on a
// plain folder and on a folder that routeFolder has tied to a server schema before its first
// opening; measureDirect repeats the steps in SQL in another schema of that server. Each returns
// its times here, microseconds per record or seek and milliseconds for the whole filter scan, and
// adds the values it reads to one shared sink. Afterwards main draws sequence numbers on the
// server, first in this process and then in four at once.
struct Figures {
    double appendUs = 0, seekUs = 0, scopeUs = 0, filterMs = 0;
    qint64 passing = 0;
};

// The same work as the foundation's engine benchmark, on the database of `folder`.
Figures measureEngine(const QString& folder, int records, const std::vector<int>& surnames,
                      const std::vector<QString>& keys, const std::vector<int>& scopes, qint64& sink)
{
    Figures f;
    // The same call serves both engine columns; the folder's route decides whether a file or the
    // server answers.
    auto database = db::Database::openFolder(folder, true);
    database->createTable(bookingShape());
    {
        db::Table t;
        t.setDatabase(database);
        t.setTableName("BOOKING");
        t.open();
        Timer tm;
        // One transaction spans all the appends, and its commit falls inside the timed part, as
        // BEGIN and COMMIT do in measureDirect.
        db::Transaction tx(*database);
        for (int i = 1; i <= records; ++i) {
            t.append();
            t.field(0).setAsInteger(i);
            // Every third record gets 0 here: record 3 stores 0, record 4 stores 4. measureDirect
            // binds the same pattern.
            t.field(1).setAsInteger(i % 3 ? i : 0);
            t.field(2).setAsInteger(1 + i % 5000);
            t.field(3).setAsInteger(1 + i % 300);
            t.field(4).setAsString(QString("Name%1").arg(surnames[i - 1]));
            t.field(5).setAsDate(QDate(2020, 1, 1).addDays(i % 2000));
            t.field(6).setAsDate(QDate(2020, 1, 1).addDays(i % 1500));
            t.field(7).setAsInteger(i % 3);
            // Field 8 and the fields from 80 up are not set here, while measureDirect has to bind
            // a value for each column of its INSERT.
            for (int c = 9; c < 34; ++c)
                t.field(c).setAsString("text");
            for (int c = 34; c < 59; ++c)
                t.field(c).setAsFloat(i * 0.01);
            // Record 7 gets the raw value 700, the number measureDirect binds for the same fields.
            for (int c = 59; c < 80; ++c)
                t.field(c).setAsCurrency(Currency::fromRaw(i * 100));
            t.post();
        }
        tx.commit();
        // Milliseconds for the whole run become microseconds per record: 5,000 ms for 100,000
        // records is 50 us.
        f.appendUs = tm.ms() * 1000 / records;
    }
    // The table has just been filled, so the server's planner needs fresh statistics to choose its
    // plans. This runs outside the timers, as in measureDirect.
    if (database->isServer())
        database->exec("ANALYZE \"BOOKING\"");
    db::Table t;
    t.setDatabase(database);
    t.setTableName("BOOKING");
    t.open();
    {
        t.setIndexName("SURNAME");
        Timer tm;
        for (const QString& k : keys) {
            t.seek(k);
            sink += t.field("RESNO").asInteger();
        }
        f.seekUs = tm.ms() * 1000 / keys.size();
    }
    {
        t.setIndexName("RESNO");
        Timer tm;
        for (int lo : scopes) {
            // Both ends count, so a start of 501 covers 501 to 1500, a thousand numbers.
            t.setScope(key6(lo), key6(lo + 999));
            for (t.first(); !t.eof(); t.next())
                sink += t.field("UNIT").asInteger();
            for (t.last(); !t.bof(); t.prior())
                sink += t.field("UNIT").asInteger();
        }
        // Each scope is walked forwards and backwards, 2,000 steps in all. With 20 scopes, 80 ms
        // comes to 2 us a step.
        f.scopeUs = tm.ms() * 1000 / scopes.size() / 2000;
        // The filter pass below has to run over the whole table, not over the last scope.
        t.cancelScope();
    }
    {
        t.setIndexName("");
        // The date is written day first, 1 June 2022, and must stay equal to the '20220601' in
        // measureDirect, or the counts of passing records stop agreeing.
        t.setFilter("STATUS = 1 .AND. INVDATE >= CTOD('01/06/2022')");
        t.setFiltered(true);
        Timer tm;
        for (t.first(); !t.eof(); t.next())
            ++f.passing;
        f.filterMs = tm.ms();
        t.setFiltered(false);
    }
    return f;
}

// Passes all parameters as zero-terminated text, hence the null lengths and formats. The pointers
// refer into params, which has to live until the call returns. The caller owns the result and must
// PQclear it.
PGresult* execPrepared(PGconn* c, const char* name, const std::vector<QByteArray>& params)
{
    std::vector<const char*> v;
    for (const QByteArray& p : params)
        v.push_back(p.constData());
    return PQexecPrepared(c, name, int(v.size()), v.data(), nullptr, nullptr, 0);
}

// With no parameter types given, the server infers them from the statement. The name is known only
// to this connection, so execPrepared must be called with the same one.
void prepare(PGconn* c, const char* name, const QString& sql)
{
    PQclear(PQprepare(c, name, sql.toUtf8().constData(), 0, nullptr));
}

// Direct statements on a plain table of the same columns with ordinary indexes.
Figures measureDirect(const db::ServerAddress& address, int records, const std::vector<int>& surnames,
                      const std::vector<QString>& keys, const std::vector<int>& scopes, qint64& sink)
{
    Figures f;
    db::PgConnection conn(address);
    PGconn* c = conn.handle();
    conn.exec("CREATE SCHEMA IF NOT EXISTS " + address.schema);
    const db::TableDef def = bookingShape();
    QString cols, names, marks;
    int n = 0;
    for (const auto& fd : def.fields) {
        // Everything that is not money, logical or numeric becomes text, dates included. The C
        // collation compares bytes, so dates written as yyyyMMdd sort by time.
        const char* type = fd.type == db::FieldType::Money || fd.type == db::FieldType::Logical ? "bigint"
                           : fd.type == db::FieldType::Numeric                                  ? "double precision"
                                                                                                : "text COLLATE \"C\"";
        cols += QString(", %1 %2").arg(fd.name, type);
        names += (names.isEmpty() ? "" : ",") + fd.name;
        marks += (marks.isEmpty() ? "$" : ",$") + QString::number(++n);
    }
    // The id comes first in SELECT *, so field n of the definition is result column n + 1. That is
    // why the loops below read columns 1 and 4.
    conn.exec(QString("CREATE TABLE b(id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY%1)").arg(cols));
    // Ending each index in id gives records with equal keys a fixed order and lets an ORDER BY
    // that ends in id follow the index.
    for (const char* ix : {"CREATE INDEX b1 ON b(RESNO, id)", "CREATE INDEX b2 ON b(RA_NO, id) WHERE RA_NO > 0",
                           "CREATE INDEX b3 ON b(RENTER, STARTDATE, id)", "CREATE INDEX b4 ON b(upper(SURNAME), id)",
                           "CREATE INDEX b5 ON b(STARTDATE, id)", "CREATE INDEX b6 ON b(UNIT, INVDATE, id)"})
        conn.exec(ix);
    prepare(c, "ins", QString("INSERT INTO b(%1) VALUES(%2)").arg(names, marks));
    {
        Timer tm;
        conn.exec("BEGIN");
        std::vector<QByteArray> p(def.fields.size());
        for (int i = 1; i <= records; ++i) {
            p[0] = QByteArray::number(i);
            p[1] = QByteArray::number(i % 3 ? i : 0);
            p[2] = QByteArray::number(1 + i % 5000);
            p[3] = QByteArray::number(1 + i % 300);
            p[4] = "Name" + QByteArray::number(surnames[i - 1]);
            p[5] = QDate(2020, 1, 1).addDays(i % 2000).toString("yyyyMMdd").toLatin1();
            p[6] = QDate(2020, 1, 1).addDays(i % 1500).toString("yyyyMMdd").toLatin1();
            p[7] = QByteArray::number(i % 3);
            p[8] = "0";
            for (int c2 = 9; c2 < 34; ++c2)
                p[c2] = "text";
            // Seventeen significant digits are enough for a double to be read back unchanged.
            for (int c2 = 34; c2 < 59; ++c2)
                p[c2] = QByteArray::number(i * 0.01, 'g', 17);
            for (int c2 = 59; c2 < 80; ++c2)
                p[c2] = QByteArray::number(qint64(i) * 100);
            for (int c2 = 80; c2 < def.fields.size(); ++c2)
                p[c2] = c2 < 90 ? "0" : "20200101";
            PQclear(execPrepared(c, "ins", p));
        }
        conn.exec("COMMIT");
        f.appendUs = tm.ms() * 1000 / records;
    }
    conn.exec("ANALYZE b");
    // Finds the first surname not below the key, ignoring case: NAME15, if absent, can land on
    // NAME150. A key beyond the last surname gives no row, hence the row count check in the loop.
    prepare(c, "seek", "SELECT * FROM b WHERE upper(SURNAME) >= $1 ORDER BY upper(SURNAME), id LIMIT 1");
    {
        Timer tm;
        for (const QString& k : keys) {
            PGresult* r = execPrepared(c, "seek", {k.toUtf8()});
            if (PQntuples(r) > 0)
                sink += std::atoll(PQgetvalue(r, 0, 1));
            PQclear(r);
        }
        f.seekUs = tm.ms() * 1000 / keys.size();
    }
    prepare(c, "fwd", "SELECT * FROM b WHERE RESNO BETWEEN $1 AND $2 ORDER BY RESNO, id");
    // Both columns are reversed, so the order is exactly that of fwd read backwards and the same
    // index can serve it.
    prepare(c, "back", "SELECT * FROM b WHERE RESNO BETWEEN $1 AND $2 ORDER BY RESNO DESC, id DESC");
    {
        Timer tm;
        for (int lo : scopes) {
            for (const char* name : {"fwd", "back"}) {
                // The rows of a scope arrive together in one result, whereas the engine is asked
                // for them one step at a time.
                PGresult* r = execPrepared(c, name, {QByteArray::number(lo), QByteArray::number(lo + 999)});
                for (int i = 0; i < PQntuples(r); ++i)
                    sink += std::atoll(PQgetvalue(r, i, 4));
                PQclear(r);
            }
        }
        f.scopeUs = tm.ms() * 1000 / scopes.size() / 2000;
    }
    prepare(c, "filter", "SELECT * FROM b WHERE STATUS = 1 AND INVDATE >= '20220601' ORDER BY id");
    {
        Timer tm;
        PGresult* r = execPrepared(c, "filter", {});
        // PQexecPrepared returns once the complete result has arrived, so the time includes moving
        // all passing rows to the client.
        f.passing = PQntuples(r);
        PQclear(r);
        f.filterMs = tm.ms();
    }
    return f;
}

void line(const char* what, double file, double server, double direct, const char* unit)
{
    std::printf("%-40s %10.3f %s %10.3f %s %10.3f %s   server/direct %5.2f\n", what, file, unit, server, unit, direct,
                unit, server / direct);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    QString whyNot;
    testsupport::PgTestServer* server = nullptr;
    try {
        // Without a server there is nothing to compare. An exception and a null pointer with its
        // reason in whyNot both end the run before any measuring.
        server = testsupport::PgTestServer::instance(&whyNot);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!server) {
        std::fprintf(stderr, "%s\n", qPrintable(whyNot));
        return 1;
    }
    auto* rng = QRandomGenerator::global();
    // One surname per record out of 20,000 possible ones, so at 100,000 records each occurs about
    // five times. The draws differ from run to run.
    std::vector<int> surnames(records);
    for (int& s : surnames)
        s = rng->bounded(20000);
    std::vector<QString> keys;
    for (int i = 0; i < 10000; ++i)
        keys.push_back(QString("NAME%1").arg(rng->bounded(20000)));
    std::vector<int> scopes;
    // With 100,000 records a start lies between 1 and 99,000, so its scope ends at 99,999 at the
    // latest. With 1,000 records or fewer the bound stays at 1 and each scope starts at 1.
    for (int i = 0; i < 20; ++i)
        scopes.push_back(1 + rng->bounded(std::max(1, records - 1000)));

    QTemporaryDir dir;
    const QString fileFolder = QDir(dir.path()).filePath("file");
    const QString serverFolder = QDir(dir.path()).filePath("server");
    QDir().mkpath(fileFolder);
    QDir().mkpath(serverFolder);
    db::Database::routeFolder(serverFolder, server->address("bench"));

    std::printf("Table of %d fields and %d indexes, %d records\n", int(bookingShape().fields.size()),
                int(bookingShape().indexes.size()), records);
    std::printf("%-40s %13s %13s %13s\n\n", "", "file engine", "server engine", "direct libpq");
    qint64 sink = 0;
    const Figures file = measureEngine(fileFolder, records, surnames, keys, scopes, sink);
    const Figures onServer = measureEngine(serverFolder, records, surnames, keys, scopes, sink);
    const Figures direct = measureDirect(server->address("rawbench"), records, surnames, keys, scopes, sink);
    line("append (per record)", file.appendUs, onServer.appendUs, direct.appendUs, "us");
    line("soft seek (per seek)", file.seekUs, onServer.seekUs, direct.seekUs, "us");
    line("next/prior in a scope of 1,000 (per rec)", file.scopeUs, onServer.scopeUs, direct.scopeUs, "us");
    line("filtered scan of the whole table", file.filterMs, onServer.filterMs, direct.filterMs, "ms");
    std::printf("%-40s file %lld, server %lld, direct %lld records\n", "  records passing the filter", file.passing,
                onServer.passing, direct.passing);

    // Counters drawn by four processes on the server.
    QTemporaryDir settingsDir;
    const QString ini = QDir(settingsDir.path()).filePath("Quintarell.ini");
    {
        // The block matters: QSettings writes its file at the latest when destroyed, and the peer
        // processes started below need it complete.
        QSettings s(ini, QSettings::IniFormat);
        const db::ServerAddress a = server->address("bench");
        s.setValue("RemoteServer/Host", a.host);
        s.setValue("RemoteServer/Database", a.database);
        s.setValue("RemoteServer/User", a.user);
        s.setValue("RemoteServer/DataSchema", a.schema);
    }
    schema::createTables(serverFolder, schema::FolderKind::Data, {"SEQNO"});
    MainState().SetLocation(TMainState::LocDataFolder, serverFolder);
    {
        db::Table seq;
        seq.setTableName("SEQNO");
        OpenTable(seq, QString(), DataFolder, "Sequence numbers");
        Timer tm;
        for (int i = 0; i < 1000; ++i)
            NextSequenceNumber(seq, 9);
        std::printf("%-40s %10.3f ms on the server\n", "NextSequenceNumber uncontended (each)", tm.ms() / 1000);
    }
    {
        // Child processes inherit the environment as it is when they start, so this has to precede
        // the loop that starts them.
        qputenv("QN_PEER_SETTINGS", ini.toLocal8Bit());
        const QString peer = QDir(QCoreApplication::applicationDirPath() + "/../../tools/dbpeer").filePath("qndbpeer");
        std::vector<std::unique_ptr<QProcess>> procs;
        Timer tm;
        for (int i = 0; i < 4; ++i) {
            procs.push_back(std::make_unique<QProcess>());
            procs.back()->start(peer, {"seq", serverFolder, "8", "1000"});
        }
        // A set keeps one copy of each number, so a number handed out twice brings the count below
        // 4,000.
        QSet<int> seen;
        for (auto& p : procs) {
            p->waitForFinished(300000);
            for (const QByteArray& l : p->readAllStandardOutput().split('\n'))
                if (!l.isEmpty())
                    seen.insert(l.toInt());
        }
        std::printf("%-40s %lld distinct of 4000 in %.0f ms on the server\n", "4 processes x 1,000 numbers",
                    qint64(seen.size()), tm.ms());
    }
    // Using the sink in the exit status keeps the compiler from dropping the reads that feed it.
    return sink == 42 ? 1 : 0;
}
