// Table engine benchmark: a table shaped like the bookings table (100 fields, 6 indexes) with
// 100,000 records, measured through the engine and with direct SQLite statements reading the
// same columns, side by side with their ratios; then the sequence-number counters.
//   qnbench_db [records]
// Wall-clock ratios move with the machine's load. Instruction counts do not: run it under
//   valgrind --tool=callgrind --callgrind-out-file=cg.out qnbench_db 20000
//   callgrind_annotate --inclusive=yes cg.out | grep -E 'bench::(engine|sqlite)[A-Z]'
// and divide each engine phase's count by its direct one (engineAppend / sqliteAppend, ...).
#include "../EngineBench.h"
#include "main/SharedState.h"
#include "main/genfunc/TableAccess.h"
#include "platform/StatusSink.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString folder = dir.path();
    const bench::Work work(records);
    std::printf("Table of %d fields and %d indexes, %d records\n", int(bench::bookingShape().fields.size()),
                int(bench::bookingShape().indexes.size()), records);
    qint64 sink = 0;
    bench::warmUp(sink);
    const bench::Figures engine = bench::measureEngine(db::Database::openFolder(folder, true), work, sink);
    const bench::Figures direct = bench::measureDirectSqlite(folder + "/raw.sqlite", work, sink);
    bench::printHeader({"engine", "direct SQLite"}, {"engine/direct"});
    bench::printFigures({engine, direct}, {{0, 1}});
    std::printf("goal: engine/direct at most 1.30\n\n");

    // Counters.
    schema::createTables(folder, schema::FolderKind::Data, {"SEQNO"});
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    {
        db::Table seq;
        seq.setTableName("SEQNO");
        OpenTable(seq, QString(), DataFolder, "Sequence numbers");
        int waits = 0;
        platform::setStatusSink([&](const QString& s) { waits += s.isEmpty() ? 0 : 1; });
        bench::Timer tm;
        for (int i = 0; i < 1000; ++i)
            NextSequenceNumber(seq, 9);
        std::printf("%-44s %10.3f ms\n", "NextSequenceNumber uncontended (per number)", tm.ms() / 1000);
        if (waits)
            std::printf("  (%d waits)\n", waits);
    }
    {
        const QString peer = QDir(QCoreApplication::applicationDirPath() + "/../../tools/dbpeer").filePath("qndbpeer");
        std::vector<std::unique_ptr<QProcess>> procs;
        bench::Timer tm;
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
    return sink == 42 ? 1 : 0;
}
