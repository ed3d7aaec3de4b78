// Backup and restore of a data folder with 100,000 bookings: the backup archive's
// throughput against `zip -9` on the same files, and the time of a restore. Progress is
// reported by bytes in both; the figures are printed.
//
//   qnbench_toolbox [bookings]
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/backup/DailyBackup.h"
#include "platform/MessageResponder.h"
#include "platform/Settings.h"
#include "schema/Schema.h"
#include "toolbox/ToolboxArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

class QuietResponder : public platform::MessageResponder {
public:
    platform::Answer ask(const platform::BoxRequest& r) override
    {
        std::printf("message: %s\n", qPrintable(r.text));
        return platform::Answer::Ok;
    }
};

// Adds up the files directly in the folder. Subfolders are not entered, so the Backup folder
// inside the data folder adds nothing to the throughput figures.
qint64 folderBytes(const QString& folder)
{
    qint64 total = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        total += f.size();
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int bookings = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir root;
    platform::setSettingsFile(QDir(root.path()).filePath("Quintarell.ini"));
    platform::setResponder(std::make_shared<QuietResponder>());
    const QString data = QDir(root.path()).filePath("TarqData");
    QDir().mkpath(QDir(data).filePath("Backup"));
    MainState().SetLocation(TMainState::LocDataFolder, data);
    schema::createFolderTables(data, schema::FolderKind::Data);
    auto database = db::Database::openFolder(data);
    {
        db::Table t;
        t.setDatabase(database);
        t.setTableName("BOOKING");
        t.open();
        // One transaction spans the whole fill, so the rows are committed together by the commit
        // after the loop instead of one by one.
        db::Transaction tx(*database);
        for (int i = 1; i <= bookings; ++i) {
            t.append();
            t.field("RESNO").setAsInteger(i);
            t.field("RA_NO").setAsInteger(i % 3 ? i : 0);
            t.field("RENTER").setAsInteger(1 + i % 5000);
            t.field("STATUS").setAsInteger(i % 4);
            t.field("STARTDATE").setAsDate(QDate(2020, 1, 1).addDays(i % 2000));
            t.field("CARDNAME").setAsString(QString("Renter name %1").arg(i % 20000));
            // The number is padded with zeros to 36 digits inside braces, giving a 38-character
            // text that differs for each booking.
            t.field("VEMKOQUOTE").setAsString(QString("{%1}").arg(i, 36, 10, QChar('0')));
            t.field("TOTPRICE").setAsFloat(i * 0.37);
            t.post();
        }
        tx.commit();
    }
    // Moves the rows still in SQLite's write-ahead log into the database file and empties the log.
    // Without this the size taken next, and zip, which reads just the database file, could miss
    // part of the bookings.
    database->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const qint64 dataBytes = folderBytes(data);
    std::printf("Data folder: %d bookings, %.1f MB\n\n", bookings, dataBytes / 1e6);

    // Backup: the toolbox's archive writer (a snapshot of the database, deflate level 9, encrypted).
    const QString archive = QDir(data).filePath("Backup/MarquentaBackup.Zip");
    // Starts below the percent range so that a first report of 0 counts as a step.
    qint64 lastPercent = -1;
    int progressSteps = 0;
    QElapsedTimer timer;
    timer.start();
    const bool backedUp = WriteDataArchive(data, archive, "bench password", [&](int percent) {
        // Repeated reports of the same percent are ignored, so 0, 0, 1, 1, 2 counts as three
        // steps.
        if (percent != lastPercent) {
            lastPercent = percent;
            ++progressSteps;
        }
    });
    const double backupMs = timer.elapsed();

    // zip -9 of the same files (the database file itself).
    const QString zipArchive = QDir(root.path()).filePath("zip9.zip");
    // The timing includes starting the zip process, and the wait has no time limit, so a large
    // data folder is not cut short.
    timer.restart();
    QProcess zip;
    zip.setWorkingDirectory(data);
    zip.start("zip", {"-9", "-q", zipArchive, db::Database::FolderFileName});
    zip.waitForFinished(-1);
    const double zipMs = timer.elapsed();

    // Bytes to MB over milliseconds to seconds: 50 MB in 2,000 ms is 25 MB/s. Both rates divide
    // the same data size, so their ratio is the zip time over the backup time, and 0.50 means the
    // backup took twice as long.
    const double backupRate = dataBytes / 1e6 / (backupMs / 1000.0);
    const double zipRate = dataBytes / 1e6 / (zipMs / 1000.0);
    std::printf("%-34s %10s %12s %10s\n", "", "ms", "MB/s", "archive MB");
    std::printf("%-34s %10.0f %12.1f %10.1f\n", backedUp ? "backup (toolbox)" : "backup (FAILED)", backupMs, backupRate,
                QFileInfo(archive).size() / 1e6);
    std::printf("%-34s %10.0f %12.1f %10.1f\n", "zip -9 (same files)", zipMs, zipRate, QFileInfo(zipArchive).size() / 1e6);
    std::printf("backup throughput / zip -9: %.2f (target at least 0.50); %d progress steps\n\n", backupRate / zipRate,
                progressSteps);

    // Restore: the archive's tables copied over the folder's in one transaction.
    {
        db::Table t;
        t.setDatabase(database);
        t.setTableName("BOOKING");
        t.open();
        t.first();
        t.edit();
        t.field("CARDNAME").setAsString("changed after the backup");
        t.post();
    }
    qint64 progressBytes = 0;
    int restoreSteps = 0;
    toolbox::TArchiveLog log;
    // Keeps the latest byte count, which after the restore is the last one reported. Here every
    // call counts as a step, unlike the backup's percent callback.
    log.progress = [&](qint64 done, qint64) {
        progressBytes = done;
        ++restoreSteps;
    };
    timer.restart();
    const bool restored = toolbox::RestoreArchive(archive, data, "bench password", {"BACKUP", "MAIL"}, log);
    const double restoreMs = timer.elapsed();
    std::printf("%-34s %10.0f ms (target under 30000); %d progress reports, %.1f MB counted by the bar\n",
                restored ? "restore (toolbox)" : "restore (FAILED)", restoreMs, restoreSteps, progressBytes / 1e6);
    std::printf("bookings after the restore: %lld\n", database->recordCount("BOOKING"));
    // The exit code reflects just whether both operations succeeded; missing a printed target does
    // not fail the run.
    return backedUp && restored ? 0 : 1;
}
