// The restore of a backup archive that holds many small files (quotation copies) beside the
// data, against `unzip` of the same archive: a restore must take time in proportion to its
// files. The figures are printed.
//
//   qnbench_restore [files]
#include "db/Database.h"
#include "platform/Settings.h"
#include "platform/ZipArchive.h"
#include "schema/Schema.h"
#include "toolbox/ToolboxArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const QString password = "bench password";
    QTemporaryDir root;
    platform::setSettingsFile(QDir(root.path()).filePath("Quintarell.ini"));
    const QString data = QDir(root.path()).filePath("TarqData");
    QDir().mkpath(QDir(data).filePath("Backup"));
    QDir().mkpath(QDir(data).filePath("VemkoQuotes"));
    schema::createFolderTables(data, schema::FolderKind::Data);

    // The archive: the database copy and `files` quotation copies of some 150 bytes each.
    const QString archive = QDir(data).filePath("Backup/MarquentaBackup.Zip");
    {
        const QString copy = QDir(root.path()).filePath("tables.sqlite");
        db::Database::openFolder(data)->snapshotTo(copy);
        platform::ZipWriter zip(archive);
        zip.setPassword(password);
        if (!zip.begin() || !zip.addFile(copy, "tables.sqlite"))
            return 1;
        for (int i = 0; i < files; ++i) {
            const QString id = QString("{%1}").arg(i, 36, 10, QChar('0'));
            const QByteArray xml = "<quote id=\"" + id.toUtf8() + "\"><premium>" + QByteArray::number(i * 7 % 1000) +
                                   "</premium><excess>250</excess></quote>\n";
            if (!zip.addData(id + ".XML", xml))
                return 1;
        }
        if (!zip.commit())
            return 1;
    }
    std::printf("Archive: %d quotation copies and the data, %.1f MB\n", files, QFileInfo(archive).size() / 1e6);

    // unzip of the same archive into an empty folder.
    const QString out = QDir(root.path()).filePath("unzipped");
    QDir().mkpath(out);
    QElapsedTimer timer;
    timer.start();
    QProcess unzip;
    unzip.start("unzip", {"-q", "-o", "-P", password, archive, "-d", out});
    unzip.waitForFinished(-1);
    const double unzipMs = timer.elapsed();
    const bool unzipped = unzip.exitCode() == 0;

    // The toolbox's restore into the data folder, whose quotation folder is empty.
    toolbox::TArchiveLog log;
    QString lastLine;
    log.line = [&](const QString& line) { lastLine = line; };
    timer.restart();
    const bool restored = toolbox::RestoreArchive(archive, data, password, {"BACKUP", "MAIL"}, log);
    const double restoreMs = timer.elapsed();
    const qsizetype placed = QDir(QDir(data).filePath("VemkoQuotes")).entryList(QDir::Files).size();

    std::printf("%-28s %10s\n", "", "ms");
    std::printf("%-28s %10.0f\n", unzipped ? "unzip" : "unzip (FAILED)", unzipMs);
    std::printf("%-28s %10.0f  (%lld files in place)\n", restored ? "restore (toolbox)" : "restore (FAILED)", restoreMs,
                static_cast<long long>(placed));
    if (!restored)
        std::printf("last log line: %s\n", qPrintable(lastLine));
    std::printf("restore / unzip: %.2f (goal at most 2.00)\n", unzipMs > 0 ? restoreMs / unzipMs : 0.0);
    return restored && unzipped && placed == files ? 0 : 1;
}
