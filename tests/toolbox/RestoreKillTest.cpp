// A restore killed at any moment leaves the old site or the new one, tables and quotation
// copies alike: a second process restores a real backup archive and is killed (SIGKILL) just
// before the tables' transaction commits, just after it, and while the files are put in place;
// the next start then settles the restore. Also a site of 5,000 quotation copies backed up
// and restored under a limit of 1,024 open files.
#include "support/Files.h"
#include "support/PeerEnvironment.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/backup/DailyBackup.h"
#include "main/backup/Leftovers.h"
#include "main/backup/RestoreJournal.h"
#include "platform/Settings.h"
#include "platform/ZipArchive.h"
#include "schema/Schema.h"
#include "support/FolderTables.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"
#include "toolbox/ToolboxArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace toolbox;

namespace {

using testsupport::readFile;
using testsupport::writeFile;

const char KillPassword[] = "kill test key";

QString surname(const QString& folder)
{
    db::Table t;
    testsupport::openFolderTable(t, folder, "RENTER");
    return t.eof() ? QString("<none>") : t.field("SURNAME").asString().trimmed();
}

void setSurname(const QString& folder, const QString& name)
{
    db::Table t;
    testsupport::openFolderTable(t, folder, "RENTER");
    if (t.eof())
        t.append();
    else
        t.edit();
    t.field("SURNAME").setAsString(name);
    t.post();
}

// What a site holds: the renter's name and the quotation copies, "name=content" each.
QString siteOf(const QString& folder)
{
    QStringList parts = {surname(folder)};
    const QDir quotes(QDir(folder).filePath("VemkoQuotes"));
    for (const QString& f : quotes.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        parts << f + "=" + QString::fromUtf8(readFile(quotes.filePath(f), "<none>"));
    return parts.join(' ');
}

struct RestoreKill : ::testing::Test {
    QTemporaryDir root;
    QString dataFolder;
    testsupport::ServerFolder site;

    QString data(const QString& relative) const { return QDir(dataFolder).filePath(relative); }
    QString archive() const { return data("Backup/MarquentaBackup.Zip"); }

    void SetUp() override
    {
        platform::setSettingsFile(QDir(root.path()).filePath("Quintarell.ini"));
        dataFolder = QDir(root.path()).filePath("TarqData");
        for (const char* sub : {"Backup", "MonthEnd", "VemkoQuotes"})
            QDir().mkpath(data(sub));
        QString whyNot;
        if (!site.routeForRun(dataFolder, &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        schema::createFolderTables(dataFolder, schema::FolderKind::Data);
    }
    void TearDown() override
    {
        platform::setSettingsFile(QString());
        db::Database::forget(db::Database::folderDatabasePath(dataFolder));
    }

    // The backup: the renter NEW and the copies Q1 to Q4 "new"; then the site is changed
    // to the renter OLD and the copies Q1 to Q3 "old".
    void makeBackupThenChange(int copies = 4)
    {
        setSurname(dataFolder, "NEW");
        const QString snapshot = QDir(root.path()).filePath("copy.sqlite");
        db::Database::openFolder(dataFolder)->snapshotTo(snapshot);
        platform::ZipWriter zip(archive());
        zip.setPassword(KillPassword);
        ASSERT_TRUE(zip.begin());
        ASSERT_TRUE(zip.addFile(snapshot, DatabaseEntryName));
        for (int i = 1; i <= copies; ++i)
            ASSERT_TRUE(zip.addData(QString("Q%1.XML").arg(i), "new"));
        ASSERT_TRUE(zip.commit()) << zip.errorText().toStdString();
        setSurname(dataFolder, "OLD");
        for (int i = 1; i <= 3; ++i)
            writeFile(data(QString("VemkoQuotes/Q%1.XML").arg(i)), "old");
    }

    // Runs the restore in a second process, which says `line` at the moment named by `mode`
    // and waits there until it is killed.
    void restoreKilledAt(const QString& mode, const QByteArray& line)
    {
        QProcess peer;
        QProcessEnvironment env = testsupport::peerEnvironment();
        env.insert("RESTORE_KILL_MODE", mode);
        env.insert("RESTORE_KILL_DATA", dataFolder);
        env.insert("RESTORE_KILL_SETTINGS", QDir(root.path()).filePath("Quintarell.ini"));
        if (testsupport::serverBackend()) {
            const db::ServerAddress a = site.address();
            env.insert("RESTORE_KILL_SERVER", QStringList{a.host, QString::number(a.port), a.database, a.user, a.schema}.join('\n'));
        }
        peer.setProcessEnvironment(env);
        peer.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_RestorePeer.Run"});
        ASSERT_TRUE(peer.waitForStarted(30000));
        QByteArray out;
        while (!out.contains(line)) {
            ASSERT_TRUE(peer.waitForReadyRead(120000)) << out.toStdString() << peer.readAllStandardError().toStdString();
            out += peer.readAllStandardOutput();
        }
        peer.kill(); // SIGKILL
        ASSERT_TRUE(peer.waitForFinished(30000));
        EXPECT_EQ(peer.exitStatus(), QProcess::CrashExit);
    }
};

} // namespace

// The second process: RESTORE_KILL_MODE names where it stops.
TEST(DISABLED_RestorePeer, Run)
{
    const QString mode = qEnvironmentVariable("RESTORE_KILL_MODE");
    const QString dataFolder = qEnvironmentVariable("RESTORE_KILL_DATA");
    platform::setSettingsFile(qEnvironmentVariable("RESTORE_KILL_SETTINGS"));
    const QStringList server = qEnvironmentVariable("RESTORE_KILL_SERVER").split('\n');
    if (server.size() == 5)
        db::Database::routeFolder(dataFolder, db::ServerAddress{server[0], server[1].toInt(), server[2], server[3], {},
                                                                server[4]});
    auto stopHere = [](const char* line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
        for (;;)
            std::getchar(); // until killed
    };
    TStagedRestore staged;
    ASSERT_TRUE(StageRestore(QDir(dataFolder).filePath("Backup/MarquentaBackup.Zip"), dataFolder, KillPassword,
                             {"BACKUP", "MAIL"}, TArchiveLog(), staged));
    if (mode == "before") {
        CommitRestore(staged, dataFolder, TArchiveLog(), [&] { stopHere("committing"); });
    } else {
        ASSERT_TRUE(CommitRestore(staged, dataFolder, TArchiveLog()));
        if (mode == "after")
            stopHere("committed");
        SettleRestoreJournal(dataFolder, [&](int done, int) {
            if (done == 2)
                stopHere("moving");
        });
    }
    FAIL() << "not stopped";
}

TEST_F(RestoreKill, KilledBeforeTheCommitTheOldSiteStands)
{
    makeBackupThenChange();
    const QString before = siteOf(dataFolder);
    ASSERT_EQ(before, "OLD Q1.XML=old Q2.XML=old Q3.XML=old");
    restoreKilledAt("before", "committing");
    db::Database::forget(db::Database::folderDatabasePath(dataFolder));
    EXPECT_TRUE(QFile::exists(RestoreJournalPath(dataFolder)));

    RemoveLeftovers(dataFolder); // the next start
    EXPECT_EQ(siteOf(dataFolder), before);
    EXPECT_EQ(QDir(dataFolder).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(RestoreKill, KilledAfterTheCommitOrWhileMovingTheNewSiteIsCompleted)
{
    for (const auto& [mode, line] : {std::pair{"after", "committed"}, std::pair{"moving", "moving"}}) {
        QDir(data("VemkoQuotes")).removeRecursively();
        QDir().mkpath(data("VemkoQuotes"));
        makeBackupThenChange();
        ASSERT_EQ(siteOf(dataFolder), "OLD Q1.XML=old Q2.XML=old Q3.XML=old") << mode;
        restoreKilledAt(mode, line);
        db::Database::forget(db::Database::folderDatabasePath(dataFolder));
        // Killed there, the tables are the new ones and some or all copies are still old.
        EXPECT_EQ(surname(dataFolder), "NEW") << mode;
        EXPECT_NE(siteOf(dataFolder), "NEW Q1.XML=new Q2.XML=new Q3.XML=new Q4.XML=new") << mode;

        const QStringList removed = RemoveLeftovers(dataFolder); // the next start
        EXPECT_TRUE(removed.contains(RestoreJournalPath(dataFolder))) << mode;
        EXPECT_EQ(siteOf(dataFolder), "NEW Q1.XML=new Q2.XML=new Q3.XML=new Q4.XML=new") << mode;
        EXPECT_EQ(QDir(dataFolder).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << mode;
        // A second start finds nothing left to do.
        EXPECT_EQ(SettleRestoreJournal(dataFolder), RestoreJournalOutcome::None) << mode;
    }
}

// A journal that this system did not write, or whose mark the database does not hold, moves
// nothing: a crafted one cannot put a staged file over the data.
TEST_F(RestoreKill, AJournalWithoutItsMarkOrCraftedMovesNothing)
{
    writeFile(data("DBF1.TXT"), "the site's own");
    writeFile(data(".restore-AbC123/data/DBF1.TXT"), "crafted");
    const QByteArray moves = "move\tdata/DBF1.TXT\tDBF1.TXT\n";
    const struct {
        QByteArray journal;
        RestoreJournalOutcome outcome;
    } cases[] = {
        {"restore journal 1\nmark\t0f6d5a8e-7c1b-4f3e-9a57-2d4c8b1e6f00\nstage\t.restore-AbC123\n" + moves + "end\t1\n",
         RestoreJournalOutcome::Undone},
        {"restore journal 1\nmark\t0f6d5a8e-7c1b-4f3e-9a57-2d4c8b1e6f00\nstage\t.restore-AbC123\n" + moves,
         RestoreJournalOutcome::Refused},
        {"restore journal 1\nmark\t0f6d5a8e-7c1b-4f3e-9a57-2d4c8b1e6f00\nstage\t../elsewhere\n" + moves + "end\t1\n",
         RestoreJournalOutcome::Refused},
        {"restore journal 1\nmark\t0f6d5a8e-7c1b-4f3e-9a57-2d4c8b1e6f00\nstage\t.restore-AbC123\n"
         "move\tdata/DBF1.TXT\t../DBF1.TXT\nend\t1\n",
         RestoreJournalOutcome::Refused},
    };
    for (const auto& c : cases) {
        writeFile(RestoreJournalPath(dataFolder), c.journal);
        EXPECT_EQ(SettleRestoreJournal(dataFolder), c.outcome) << c.journal.constData();
        EXPECT_EQ(readFile(data("DBF1.TXT"), "<none>"), QByteArray("the site's own"));
        EXPECT_FALSE(QFile::exists(RestoreJournalPath(dataFolder)));
        EXPECT_EQ(readFile(QDir(root.path()).filePath("DBF1.TXT"), "<none>"), QByteArray("<none>"));
    }
}

// A site with 5,000 quotation copies is backed up and restored under the usual limit of
// 1,024 open files.
TEST_F(RestoreKill, FiveThousandQuotationCopiesUnderTheLimitOfOpenFiles)
{
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    struct rlimit low = old;
    low.rlim_cur = std::min<rlim_t>(1024, old.rlim_max);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    struct Restore {
        rlimit limit;
        ~Restore() { setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{old};

    const int copies = 5000;
    {
        db::Table booking;
        testsupport::openFolderTable(booking, dataFolder, "BOOKING");
        db::Transaction tx(*db::Database::openFolder(dataFolder));
        for (int i = 1; i <= copies; ++i) {
            booking.append();
            booking.field("RESNO").setAsInteger(i);
            booking.field("VEMKOQUOTE").setAsString(QString("{Q%1}").arg(i, 5, 10, QChar('0')));
            booking.post();
            writeFile(data(QString("VemkoQuotes/{Q%1}.XML").arg(i, 5, 10, QChar('0'))), QByteArray::number(i));
        }
        tx.commit();
    }
    QStringList quoteCopies;
    {
        db::Table booking;
        testsupport::openFolderTable(booking, dataFolder, "BOOKING");
        quoteCopies = QuoteCopyFiles(booking, dataFolder); // what the toolbox's backup adds
    }
    ASSERT_EQ(quoteCopies.size(), copies);
    ASSERT_TRUE(WriteDataArchive(dataFolder, archive(), KillPassword, {}, quoteCopies));
    platform::ZipReader zip;
    ASSERT_TRUE(zip.open(archive(), KillPassword));
    EXPECT_EQ(zip.entries().filter(".XML").size(), copies);
    zip.close();

    QDir(data("VemkoQuotes")).removeRecursively();
    QStringList lines;
    TArchiveLog log;
    log.line = [&](const QString& l) { lines << l; };
    ASSERT_TRUE(RestoreArchive(archive(), dataFolder, KillPassword, {"BACKUP", "MAIL"}, log)) << lines.join('\n').toStdString();
    const QStringList placed = QDir(data("VemkoQuotes")).entryList(QDir::Files);
    EXPECT_EQ(placed.size(), copies);
    EXPECT_EQ(readFile(data("VemkoQuotes/{Q04999}.XML"), "<none>"), QByteArray("4999"));
    EXPECT_EQ(testsupport::recordCount(dataFolder, "BOOKING"), copies);
}
