// Table engine benchmark: a table shaped like the bookings table (100 fields, 6 indexes) with
// 100,000 records, measured through the engine and with plain SQLite statements side by side.
//   qnbench_db [records]
#include "../BookingShape.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/TableAccess.h"
#include "platform/StatusSink.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

using bench::bookingShape;
using bench::key6;
using bench::Timer;

void row(const char* what, double engineMs, double sqliteMs, const char* unit = "ms")
{
    if (sqliteMs > 0)
        std::printf("%-44s engine %10.3f %s   sqlite %10.3f %s   ratio %5.2f\n", what, engineMs, unit, sqliteMs, unit,
                    engineMs / sqliteMs);
    else
        std::printf("%-44s engine %10.3f %s\n", what, engineMs, unit);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString folder = dir.path();
    auto database = db::Database::openFolder(folder, true);
    database->createTable(bookingShape());
    const db::TableDef def = database->tableDef("BOOKING");
    auto* rng = QRandomGenerator::global();

    // Direct SQLite: a plain table of the same columns with ordinary indexes, in its own file.
    sqlite3* raw = nullptr;
    sqlite3_open((folder + "/raw.sqlite").toUtf8().constData(), &raw);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    {
        QString cols;
        for (const auto& f : def.fields)
            cols += ", " + f.name + ' ' + db::sqlType(f.type);
        sqlite3_exec(raw, QString("CREATE TABLE b(id INTEGER PRIMARY KEY%1)").arg(cols).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
        for (const char* ix : {"CREATE INDEX b1 ON b(RESNO)", "CREATE INDEX b2 ON b(RA_NO) WHERE RA_NO > 0",
                               "CREATE INDEX b3 ON b(RENTER, STARTDATE)", "CREATE INDEX b4 ON b(upper(SURNAME))",
                               "CREATE INDEX b5 ON b(STARTDATE)", "CREATE INDEX b6 ON b(UNIT, INVDATE)"})
            sqlite3_exec(raw, ix, nullptr, nullptr, nullptr);
    }

    std::printf("Table of %d fields and %d indexes, %d records\n\n", int(def.fields.size()), int(def.indexes.size()), records);

    // Append
    std::vector<int> surnames(records);
    double appendEngine, appendRaw;
    {
        db::Table t;
        t.setDatabase(database);
        t.setTableName("BOOKING");
        t.open();
        Timer tm;
        db::Transaction tx(*database);
        for (int i = 1; i <= records; ++i) {
            t.append();
            t.field(0).setAsInteger(i);
            t.field(1).setAsInteger(i % 3 ? i : 0);
            t.field(2).setAsInteger(1 + i % 5000);
            t.field(3).setAsInteger(1 + i % 300);
            surnames[i - 1] = rng->bounded(20000);
            t.field(4).setAsString(QString("Name%1").arg(surnames[i - 1]));
            t.field(5).setAsDate(QDate(2020, 1, 1).addDays(i % 2000));
            t.field(6).setAsDate(QDate(2020, 1, 1).addDays(i % 1500));
            t.field(7).setAsInteger(i % 3);
            for (int f = 9; f < 34; ++f)
                t.field(f).setAsString("text");
            for (int f = 34; f < 59; ++f)
                t.field(f).setAsFloat(i * 0.01);
            for (int f = 59; f < 80; ++f)
                t.field(f).setAsCurrency(Currency::fromRaw(i * 100));
            t.post();
        }
        tx.commit();
        appendEngine = tm.ms();
    }
    {
        QString marks, cols;
        for (const auto& f : def.fields) {
            cols += (cols.isEmpty() ? "" : ",") + f.name;
            marks += marks.isEmpty() ? "?" : ",?";
        }
        db::Statement ins(raw, QString("INSERT INTO b(%1) VALUES(%2)").arg(cols, marks));
        Timer tm;
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 1; i <= records; ++i) {
            ins.reset();
            ins.bindInt(1, i);
            ins.bindInt(2, i % 3 ? i : 0);
            ins.bindInt(3, 1 + i % 5000);
            ins.bindInt(4, 1 + i % 300);
            ins.bindText(5, QString("Name%1").arg(surnames[i - 1]));
            ins.bindText(6, QDate(2020, 1, 1).addDays(i % 2000).toString("yyyyMMdd"));
            ins.bindText(7, QDate(2020, 1, 1).addDays(i % 1500).toString("yyyyMMdd"));
            ins.bindInt(8, i % 3);
            for (int f = 9; f < 34; ++f)
                ins.bindText(f + 1, "text");
            for (int f = 34; f < 59; ++f)
                ins.bindDouble(f + 1, i * 0.01);
            for (int f = 59; f < 80; ++f)
                ins.bindInt(f + 1, i * 100);
            ins.step();
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        appendRaw = tm.ms();
    }
    row("append (per record)", appendEngine * 1000 / records, appendRaw * 1000 / records, "us");

    db::Table t;
    t.setDatabase(database);
    t.setTableName("BOOKING");
    t.open();

    // Soft seeks on the surname index, reading one field of the record found.
    const int seeks = 10000;
    std::vector<QString> keys;
    for (int i = 0; i < seeks; ++i)
        keys.push_back(QString("NAME%1").arg(rng->bounded(20000)));
    double seekEngine, seekRaw;
    qint64 sink = 0;
    {
        t.setIndexName("SURNAME");
        Timer tm;
        for (const QString& k : keys) {
            t.seek(k);
            sink += t.field("RESNO").asInteger();
        }
        seekEngine = tm.ms();
    }
    {
        db::Statement st(raw, "SELECT * FROM b WHERE upper(SURNAME) >= ? ORDER BY upper(SURNAME), id LIMIT 1");
        Timer tm;
        for (const QString& k : keys) {
            st.reset();
            st.bindText(1, k);
            if (st.step())
                sink += st.columnInt(1);
        }
        seekRaw = tm.ms();
    }
    row("soft seek (per seek)", seekEngine * 1000 / seeks, seekRaw * 1000 / seeks, "us");

    // Next and prior through a scope of 1,000 records, reading one field of each.
    double scopeEngine, scopeRaw;
    {
        t.setIndexName("RESNO");
        Timer tm;
        for (int rep = 0; rep < 20; ++rep) {
            const int lo = 1 + rng->bounded(records - 1000);
            t.setScope(key6(lo), key6(lo + 999));
            for (t.first(); !t.eof(); t.next())
                sink += t.field("UNIT").asInteger();
            for (t.last(); !t.bof(); t.prior())
                sink += t.field("UNIT").asInteger();
        }
        scopeEngine = tm.ms() / 20 / 2000;
        t.cancelScope();
    }
    {
        db::Statement fwd(raw, "SELECT * FROM b WHERE RESNO BETWEEN ? AND ? ORDER BY RESNO, id");
        db::Statement back(raw, "SELECT * FROM b WHERE RESNO BETWEEN ? AND ? ORDER BY RESNO DESC, id DESC");
        Timer tm;
        for (int rep = 0; rep < 20; ++rep) {
            const int lo = 1 + rng->bounded(records - 1000);
            for (db::Statement* st : {&fwd, &back}) {
                st->reset();
                st->bindInt(1, lo);
                st->bindInt(2, lo + 999);
                while (st->step())
                    sink += st->columnInt(4);
            }
        }
        scopeRaw = tm.ms() / 20 / 2000;
    }
    row("next/prior in a scope of 1,000 (per record)", scopeEngine * 1000, scopeRaw * 1000, "us");

    // A filtered scan of the whole table with a two-condition filter.
    double filterEngine, filterRaw;
    qint64 countEngine = 0, countRaw = 0;
    {
        t.setIndexName("");
        t.setFilter("STATUS = 1 .AND. INVDATE >= CTOD('01/06/2022')");
        t.setFiltered(true);
        Timer tm;
        for (t.first(); !t.eof(); t.next())
            ++countEngine;
        filterEngine = tm.ms();
        t.setFiltered(false);
    }
    {
        db::Statement st(raw, "SELECT * FROM b WHERE STATUS = 1 AND INVDATE >= '20220601' ORDER BY id");
        Timer tm;
        while (st.step())
            ++countRaw;
        filterRaw = tm.ms();
    }
    row("filtered scan of the whole table", filterEngine, filterRaw);
    std::printf("%-44s engine %lld, sqlite %lld records\n", "  records passing the filter", countEngine, countRaw);

    // Counters.
    schema::createTables(folder, schema::FolderKind::Data, {"SEQNO"});
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    {
        db::Table seq;
        seq.setTableName("SEQNO");
        OpenTable(seq, QString(), DataFolder, "Sequence numbers");
        int waits = 0;
        platform::setStatusSink([&](const QString& s) { waits += s.isEmpty() ? 0 : 1; });
        Timer tm;
        for (int i = 0; i < 1000; ++i)
            NextSequenceNumber(seq, 9);
        row("NextSequenceNumber uncontended (per number)", tm.ms() / 1000, 0);
        if (waits)
            std::printf("  (%d waits)\n", waits);
    }
    {
        const QString peer = QDir(QCoreApplication::applicationDirPath() + "/../../tools/dbpeer").filePath("qndbpeer");
        std::vector<std::unique_ptr<QProcess>> procs;
        Timer tm;
        for (int i = 0; i < 4; ++i) {
            procs.push_back(std::make_unique<QProcess>());
            procs.back()->start(peer, {"seq", folder, "8", "1000"});
        }
        QSet<int> seen;
        for (auto& p : procs) {
            p->waitForFinished(300000);
            for (const QByteArray& l : p->readAllStandardOutput().split('\n'))
                if (!l.isEmpty())
                    seen.insert(l.toInt());
        }
        std::printf("%-44s %lld distinct of 4000 in %.0f ms\n", "4 processes x 1,000 numbers", qint64(seen.size()), tm.ms());
    }
    sqlite3_close(raw);
    return sink == 42 ? 1 : 0;
}
