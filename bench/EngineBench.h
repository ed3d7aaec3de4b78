#pragma once
// The work both engine benchmarks measure, through the engine and with direct SQLite
// statements, on the same records, keys and ranges. The direct statements read the same
// columns as the engine does (record number, the active index's key or column and the fields
// the loop reads) and run with the same durability as the engine's database files (WAL,
// synchronous NORMAL).
#include "BookingShape.h"
#include "Median.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Table.h"

#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace bench {

// The filter of the filtered scan, as the engine takes it and as direct SQL.
inline const char* const FilterExpression = "STATUS = 1 .AND. INVDATE >= CTOD('01/06/2022')";
inline const char* const FilterSql = "STATUS = 1 AND INVDATE >= '20220601'";
constexpr int ScopeSize = 1000;
// The scope walks and the filtered scan take a few milliseconds each: every side runs them
// this many times and gives the median, so that one stall of a shared machine does not make
// the figure.
constexpr int Rounds = 5;

// Runs `once` Rounds times and gives the median of the figures it returns.
template <typename Once>
double medianOfRounds(Once&& once)
{
    std::vector<double> v;
    for (int round = 0; round < Rounds; ++round)
        v.push_back(once());
    return median(std::move(v));
}

struct Work {
    int records = 0;
    std::vector<int> surnames; // surname number of each record
    std::vector<QString> keys; // soft-seek keys
    std::vector<int> scopes;   // first RESNO of each scope

    explicit Work(int n) : records(n)
    {
        auto* rng = QRandomGenerator::global();
        surnames.resize(n);
        for (int& s : surnames)
            s = rng->bounded(20000);
        for (int i = 0; i < 10000; ++i)
            keys.push_back(QString("NAME%1").arg(rng->bounded(20000)));
        for (int i = 0; i < 20; ++i)
            scopes.push_back(1 + rng->bounded(std::max(1, n - ScopeSize)));
    }
};

struct Figures {
    double appendUs = 0, seekUs = 0, scopeUs = 0, filterMs = 0;
    qint64 passing = 0;
};

// Field values of record i (1-based) of the booking-shaped table; fields 80 on stay empty.
inline QDate startDate(int i) { return QDate(2020, 1, 1).addDays(i % 2000); }
inline QDate invDate(int i) { return QDate(2020, 1, 1).addDays(i % 1500); }

// Each phase of each side is a function of its own that is never inlined, so that a run under
// callgrind gives each one's instruction count (callgrind_annotate --inclusive=yes), a
// figure that does not depend on the machine's load.
#define QN_BENCH_PHASE [[gnu::noinline]] inline

QN_BENCH_PHASE double engineAppend(std::shared_ptr<db::Database> database, const Work& w)
{
    db::Table t;
    t.setDatabase(database);
    t.setTableName("BOOKING");
    t.open();
    Timer tm;
    db::Transaction tx(*database);
    for (int i = 1; i <= w.records; ++i) {
        t.append();
        t.field(0).setAsInteger(i);
        t.field(1).setAsInteger(i % 3 ? i : 0);
        t.field(2).setAsInteger(1 + i % 5000);
        t.field(3).setAsInteger(1 + i % 300);
        t.field(4).setAsString(QString("Name%1").arg(w.surnames[i - 1]));
        t.field(5).setAsDate(startDate(i));
        t.field(6).setAsDate(invDate(i));
        t.field(7).setAsInteger(i % 3);
        for (int c = 9; c < 34; ++c)
            t.field(c).setAsString("text");
        for (int c = 34; c < 59; ++c)
            t.field(c).setAsFloat(i * 0.01);
        for (int c = 59; c < 80; ++c)
            t.field(c).setAsCurrency(Currency::fromRaw(qint64(i) * 100));
        t.post();
    }
    tx.commit();
    return tm.ms() * 1000 / w.records;
}

QN_BENCH_PHASE double engineSeek(db::Table& t, const Work& w, qint64& sink)
{
    t.setIndexName("SURNAME");
    Timer tm;
    for (const QString& k : w.keys) {
        t.seek(k);
        sink += t.field("RESNO").asInteger();
    }
    return tm.ms() * 1000 / w.keys.size();
}

QN_BENCH_PHASE double engineScope(db::Table& t, const Work& w, qint64& sink)
{
    t.setIndexName("RESNO");
    const double us = medianOfRounds([&] {
        Timer tm;
        for (int lo : w.scopes) {
            t.setScope(key6(lo), key6(lo + ScopeSize - 1));
            for (t.first(); !t.eof(); t.next())
                sink += t.field("UNIT").asInteger();
            for (t.last(); !t.bof(); t.prior())
                sink += t.field("UNIT").asInteger();
        }
        return tm.ms() * 1000 / w.scopes.size() / (2 * ScopeSize);
    });
    t.cancelScope();
    return us;
}

QN_BENCH_PHASE double engineFilter(db::Table& t, qint64& passing)
{
    t.setIndexName("");
    t.setFilter(FilterExpression);
    t.setFiltered(true);
    const double ms = medianOfRounds([&] {
        Timer tm;
        passing = 0;
        for (t.first(); !t.eof(); t.next())
            ++passing;
        return tm.ms();
    });
    t.setFiltered(false);
    return ms;
}

inline Figures measureEngine(std::shared_ptr<db::Database> database, const Work& w, qint64& sink)
{
    Figures f;
    database->createTable(bookingShape());
    f.appendUs = engineAppend(database, w);
    if (database->isServer())
        database->exec("ANALYZE \"BOOKING\"");
    db::Table t;
    t.setDatabase(database);
    t.setTableName("BOOKING");
    t.open();
    f.seekUs = engineSeek(t, w, sink);
    f.scopeUs = engineScope(t, w, sink);
    f.filterMs = engineFilter(t, f.passing);
    return f;
}

// The same work with direct statements on a plain SQLite table of the same columns with
// ordinary indexes, in a file of its own.
QN_BENCH_PHASE double sqliteAppend(sqlite3* raw, const Work& w)
{
    const db::TableDef def = bookingShape();
    QString marks, cols;
    for (const auto& fd : def.fields) {
        cols += (cols.isEmpty() ? "" : ",") + fd.name;
        marks += marks.isEmpty() ? "?" : ",?";
    }
    db::Statement ins(raw, QString("INSERT INTO b(%1) VALUES(%2)").arg(cols, marks));
    Timer tm;
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 1; i <= w.records; ++i) {
        ins.reset();
        ins.bindInt(1, i);
        ins.bindInt(2, i % 3 ? i : 0);
        ins.bindInt(3, 1 + i % 5000);
        ins.bindInt(4, 1 + i % 300);
        ins.bindText(5, QString("Name%1").arg(w.surnames[i - 1]));
        ins.bindText(6, startDate(i).toString("yyyyMMdd"));
        ins.bindText(7, invDate(i).toString("yyyyMMdd"));
        ins.bindInt(8, i % 3);
        for (int c = 9; c < 34; ++c)
            ins.bindText(c + 1, "text");
        for (int c = 34; c < 59; ++c)
            ins.bindDouble(c + 1, i * 0.01);
        for (int c = 59; c < 80; ++c)
            ins.bindInt(c + 1, qint64(i) * 100);
        ins.step();
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    return tm.ms() * 1000 / w.records;
}

QN_BENCH_PHASE double sqliteSeek(sqlite3* raw, const Work& w, qint64& sink)
{
    db::Statement st(raw, "SELECT id, upper(SURNAME), RESNO FROM b WHERE upper(SURNAME) >= ? "
                          "ORDER BY upper(SURNAME), id LIMIT 1");
    Timer tm;
    for (const QString& k : w.keys) {
        st.reset();
        st.bindText(1, k);
        if (st.step())
            sink += st.columnInt(2);
    }
    return tm.ms() * 1000 / w.keys.size();
}

QN_BENCH_PHASE double sqliteScope(sqlite3* raw, const Work& w, qint64& sink)
{
    db::Statement fwd(raw, "SELECT id, RESNO, UNIT FROM b WHERE RESNO BETWEEN ? AND ? ORDER BY RESNO, id");
    db::Statement back(raw, "SELECT id, RESNO, UNIT FROM b WHERE RESNO BETWEEN ? AND ? ORDER BY RESNO DESC, id DESC");
    return medianOfRounds([&] {
        Timer tm;
        for (int lo : w.scopes) {
            for (db::Statement* st : {&fwd, &back}) {
                st->reset();
                st->bindInt(1, lo);
                st->bindInt(2, lo + ScopeSize - 1);
                while (st->step())
                    sink += st->columnInt(2);
            }
        }
        return tm.ms() * 1000 / w.scopes.size() / (2 * ScopeSize);
    });
}

// The record number of each passing record is read, as the engine reads it.
QN_BENCH_PHASE double sqliteFilter(sqlite3* raw, qint64& passing, qint64& sink)
{
    db::Statement st(raw, QString("SELECT id FROM b WHERE %1 ORDER BY id").arg(FilterSql));
    return medianOfRounds([&] {
        Timer tm;
        st.reset();
        passing = 0;
        while (st.step()) {
            sink += st.columnInt(0);
            ++passing;
        }
        return tm.ms();
    });
}

inline Figures measureDirectSqlite(const QString& file, const Work& w, qint64& sink)
{
    Figures f;
    const db::TableDef def = bookingShape();
    sqlite3* raw = nullptr;
    sqlite3_open(file.toUtf8().constData(), &raw);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    {
        QString cols;
        for (const auto& fd : def.fields)
            cols += ", " + fd.name + ' ' + db::sqlType(fd.type);
        sqlite3_exec(raw, QString("CREATE TABLE b(id INTEGER PRIMARY KEY%1)").arg(cols).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
        for (const char* ix : {"CREATE INDEX b1 ON b(RESNO)", "CREATE INDEX b2 ON b(RA_NO) WHERE RA_NO > 0",
                               "CREATE INDEX b3 ON b(RENTER, STARTDATE)", "CREATE INDEX b4 ON b(upper(SURNAME))",
                               "CREATE INDEX b5 ON b(STARTDATE)", "CREATE INDEX b6 ON b(UNIT, INVDATE)"})
            sqlite3_exec(raw, ix, nullptr, nullptr, nullptr);
    }
    f.appendUs = sqliteAppend(raw, w);
    sqlite3_exec(raw, "ANALYZE", nullptr, nullptr, nullptr);
    f.seekUs = sqliteSeek(raw, w, sink);
    f.scopeUs = sqliteScope(raw, w, sink);
    f.filterMs = sqliteFilter(raw, f.passing, sink);
    sqlite3_close(raw);
    return f;
}

// Both file sides once on a small table in a folder of their own, figures thrown away: the
// side measured first would otherwise also pay for the process's first files, pages and
// memory.
inline void warmUp(qint64& sink)
{
    QTemporaryDir dir;
    const Work small(2000);
    measureEngine(db::Database::openFolder(dir.path(), true), small, sink);
    db::Database::forget(db::Database::folderDatabasePath(dir.path()));
    measureDirectSqlite(dir.path() + "/raw.sqlite", small, sink);
}

// One line of figures: each measured side, then each ratio of an engine to its direct side.
inline void printHeader(const std::vector<const char*>& sides, const std::vector<const char*>& ratios)
{
    std::printf("%-42s", "");
    for (const char* s : sides)
        std::printf(" %14s", s);
    for (const char* r : ratios)
        std::printf(" %16s", r);
    std::printf("\n\n");
}

inline void printLine(const char* what, const char* unit, const std::vector<double>& values,
                      const std::vector<std::pair<int, int>>& ratios)
{
    std::printf("%-42s", what);
    for (double v : values)
        std::printf(" %11.3f %-2s", v, unit);
    for (const auto& [engine, direct] : ratios)
        std::printf(" %16.2f", values[engine] / values[direct]);
    std::printf("\n");
}

inline void printFigures(const std::vector<Figures>& f, const std::vector<std::pair<int, int>>& ratios)
{
    auto pick = [&](double Figures::*m) {
        std::vector<double> v;
        for (const Figures& x : f)
            v.push_back(x.*m);
        return v;
    };
    printLine("append, one transaction (per record)", "us", pick(&Figures::appendUs), ratios);
    printLine("soft seek (per seek)", "us", pick(&Figures::seekUs), ratios);
    printLine("next/prior in a scope of 1,000 (per record)", "us", pick(&Figures::scopeUs), ratios);
    printLine("filtered scan of the whole table", "ms", pick(&Figures::filterMs), ratios);
    std::printf("%-42s", "  records passing the filter");
    for (const Figures& x : f)
        std::printf(" %14lld", x.passing);
    std::printf("\n");
    std::printf("(the scope walks and the filtered scan: the median of %d rounds on each side)\n", Rounds);
}

} // namespace bench
