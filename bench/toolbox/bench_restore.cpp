// The backup of a data folder with many small files (quotation copies), against `zip -9` of
// the same files, and the restore of that archive, against `unzip` of it: both must take time
// in proportion to their files. The restore runs twice: by itself, and as the toolbox's window
// runs it (its log of every file, the progress bar, the copy of the data kept first), on a
// site of its own. The figures are printed.
//
//   qnbench_restore [files]
#include "db/Database.h"
#include "main/backup/DailyBackup.h"
#include "platform/MessageResponder.h"
#include "platform/Settings.h"
#include "platform/ZipArchive.h"
#include "schema/Schema.h"
#include "schema/Site.h"
#include "toolbox/ToolboxArchive.h"
#include "toolbox/ToolboxWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const QString password = "bench password";
    QTemporaryDir root;
    platform::setSettingsFile(QDir(root.path()).filePath("Quintarell.ini"));
    const QString data = QDir(root.path()).filePath("TarqData");
    QDir().mkpath(QDir(data).filePath("Backup"));
    QDir().mkpath(QDir(data).filePath("VemkoQuotes"));
    schema::createFolderTables(data, schema::FolderKind::Data);

    // The backup: the toolbox's archive writer over the data and `files` quotation copies of
    // some 150 bytes each (deflate level 9, encrypted), against zip -9 of the same files.
    const QString archive = QDir(data).filePath("Backup/MarquentaBackup.Zip");
    const QString sources = QDir(root.path()).filePath("quotes");
    QDir().mkpath(sources);
    QStringList quoteFiles;
    for (int i = 0; i < files; ++i) {
        const QString id = QString("{%1}").arg(i, 36, 10, QChar('0'));
        const QByteArray xml = "<quote id=\"" + id.toUtf8() + "\"><premium>" + QByteArray::number(i * 7 % 1000) +
                               "</premium><excess>250</excess></quote>\n";
        QFile f(QDir(sources).filePath(id + ".XML"));
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
            return 1;
        quoteFiles << f.fileName();
    }
    QElapsedTimer timer;
    timer.start();
    const bool backedUp = WriteDataArchive(data, archive, password, {}, quoteFiles);
    const double backupMs = timer.elapsed();
    const QString zipArchive = QDir(root.path()).filePath("zip9.zip");
    const QString snapshot = QDir(root.path()).filePath("tables.sqlite");
    db::Database::openFolder(data)->snapshotTo(snapshot);
    timer.restart();
    QProcess zip;
    zip.start("zip", {"-q", "-9", "-j", "-P", password, zipArchive, "-@"});
    zip.waitForStarted(-1);
    zip.write((QStringList{snapshot} + quoteFiles).join('\n').toLocal8Bit() + '\n');
    zip.closeWriteChannel();
    zip.waitForFinished(-1);
    const double zipMs = timer.elapsed();
    const bool zipped = zip.exitCode() == 0;
    if (!backedUp)
        return 1;
    std::printf("Archive: %d quotation copies and the data, %.1f MB\n", files, QFileInfo(archive).size() / 1e6);

    // unzip of the same archive into an empty folder.
    const QString out = QDir(root.path()).filePath("unzipped");
    QDir().mkpath(out);
    timer.restart();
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

    // The same archive restored through the toolbox's window, over a site of its own.
    platform::setResponder(std::make_shared<QuietResponder>());
    platform::setSetting("Tables/DataPassword", password);
    const QString site = QDir(root.path()).filePath("WindowSite");
    const QString program = QDir(root.path()).filePath("QnRun");
    for (const char* sub : {"Backup", "VemkoQuotes"})
        QDir().mkpath(QDir(site).filePath(sub));
    QDir().mkpath(program);
    schema::makeSite(site, 12);
    toolbox::TToolboxWindow window;
    window.resize(800, 600);
    window.show();
    int logAppends = 0;
    auto* logBox = window.findChild<QPlainTextEdit*>("BUMemo");
    QObject::connect(logBox, &QPlainTextEdit::blockCountChanged, [&](int) { ++logAppends; });
    bool windowRestored = false;
    double windowMs = 0;
    if (window.Start({site, program, false, QString()})) {
        timer.restart();
        window.ShowProgress("Restore progress");
        windowRestored = window.Core().ExtractFromZip(archive, "Manual");
        window.ShowTabs();
        windowMs = timer.elapsed();
    }
    const qsizetype windowPlaced = QDir(QDir(site).filePath("VemkoQuotes")).entryList(QDir::Files).size();
    const int logLines = logBox->blockCount();

    std::printf("%-28s %10s\n", "", "ms");
    std::printf("%-28s %10.0f\n", zipped ? "zip -9" : "zip -9 (FAILED)", zipMs);
    std::printf("%-28s %10.0f\n", "backup (toolbox)", backupMs);
    std::printf("%-28s %10.0f\n", unzipped ? "unzip" : "unzip (FAILED)", unzipMs);
    std::printf("%-28s %10.0f  (%lld files in place)\n", restored ? "restore (toolbox)" : "restore (FAILED)", restoreMs,
                static_cast<long long>(placed));
    std::printf("%-28s %10.0f  (%lld files in place; %d log lines put in the box in %d appends)\n",
                windowRestored ? "restore (toolbox window)" : "restore (window, FAILED)", windowMs,
                static_cast<long long>(windowPlaced), logLines, logAppends);
    if (!restored)
        std::printf("last log line: %s\n", qPrintable(lastLine));
    std::printf("backup / zip -9: %.2f (goal at most 2.00)\n", zipMs > 0 ? backupMs / zipMs : 0.0);
    std::printf("restore / unzip: %.2f (goal at most 2.00)\n", unzipMs > 0 ? restoreMs / unzipMs : 0.0);
    std::printf("restore through the window / unzip: %.2f (goal at most 2.00)\n",
                unzipMs > 0 ? windowMs / unzipMs : 0.0);
    return restored && windowRestored && unzipped && zipped && placed == files && windowPlaced == files ? 0 : 1;
}
