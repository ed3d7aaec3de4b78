// Restores, receives and rate imports fed with crafted archives and table files: each is
// refused with a message that says what is wrong, and the data, the backups and the copy on
// the server stay as they were.
#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/transfer/TransferPanel.h"
#include "platform/Settings.h"
#include "platform/ZipArchive.h"
#include "schema/Schema.h"
#include "support/Files.h"
#include "support/FolderTables.h"
#include "support/FtpTestServer.h"
#include "support/PgTestServer.h"
#include "support/ScriptedResponder.h"
#include "support/SiteCopy.h"
#include "toolbox/ToolboxArchive.h"
#include "toolbox/ToolboxCore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace toolbox;
using platform::Answer;
using testsupport::FtpTestServer;

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// SetUp stores this as the data password, and the ZipWriters here use it for archives that the
// toolbox should be able to open.
const char Password[] = "crafted test key";

// Collects the log lines the toolbox reports. ShowProgress empties the list, so the log covers
// only what was added since that call, and a loop of several restores does not find an earlier
// case's reason in it. ChooseArchive answers 0 whatever it is offered.
class LogView : public TToolboxView {
public:
    QStringList log;
    void ShowProgress(const QString&) override { log.clear(); }
    void AddLog(const QString& line) override { log << line; }
    void SetProgress(qint64, qint64) override {}
    void ShowTabs() override {}
    void SetCloseReportVisible(bool) override {}
    int ChooseArchive(const QString&, const QStringList&) override { return 0; }
    void SetCaption(const QString&) override {}
};

// The core is constructed with a transfer panel, and these tests have no use for what it shows, so
// each call is dropped.
class NoPanel : public TTransferPanel {
public:
    void MovePanel(int, int) override {}
    void ShowPanel() override {}
    void HidePanel() override {}
    void SetStatus(const QString&) override {}
    void SetProgressMax(qint64) override {}
    void SetProgress(qint64) override {}
};

// Runs Python with `script`; its arguments follow. The output, or "exit N ..." on failure.
QString python(const QString& script, const QStringList& args)
{
    QProcess p;
    // With -c, Python puts "-c" itself in sys.argv[0], so the first of args is sys.argv[1] in the
    // scripts below.
    p.start("python3", QStringList{"-c", "import zipfile,sys,struct,sqlite3,warnings\nwarnings.simplefilter('ignore')\n" +
                                             script} +
                           args);
    // waitForFinished also returns false when the process could not be started, so a machine
    // without python3 reports "timeout" too.
    if (!p.waitForFinished(120000))
        return "timeout";
    // Success gives a null string, which is why callers compare the result with QString(); on
    // failure the error stream appears in the test's message.
    return p.exitCode() == 0 ? QString() : "exit " + QString::fromLocal8Bit(p.readAllStandardError());
}

// Every entry of a folder (hidden ones too) matching a pattern.
QStringList entriesOf(const QString& folder, const QString& pattern)
{
    // Names beginning with a dot are hidden on Unix. Without QDir::Hidden the checks for leftover
    // .restore-* folders would find nothing even if some were there.
    return QDir(folder).entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Lays out a complete site in a temporary folder: settings, program folder, data folder and one
// renter called KEEP. The tests put a crafted file in place, run the toolbox core and then check
// that KEEP is still the only renter. The core holds pointers to view and panel, so it is declared
// after them and released first.
struct Crafted : ::testing::Test {
    QTemporaryDir root;
    QString dataFolder;
    QString programFolder;
    testsupport::ServerFolder site;
    testsupport::ResponderScope responder;
    LogView view;
    NoPanel panel;
    std::unique_ptr<TToolboxCore> core;

    QString data(const QString& relative) const { return QDir(dataFolder).filePath(relative); }
    // This is the file that restore() makes the core read, so a test crafts its archive by writing
    // to this path.
    QString archive() const { return data("Backup/MarquentaBackup.Zip"); }

    void SetUp() override
    {
        // Sends per-user data and configuration into the temporary folder, so a run neither reads
        // nor changes those of the person running it.
        qputenv("XDG_DATA_HOME", QDir(root.path()).filePath("xdg-data").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(root.path()).filePath("xdg-config").toUtf8());
        // The settings file has to be chosen before the setSetting calls, which would otherwise
        // write to whichever file was in use.
        platform::setSettingsFile(QDir(root.path()).filePath("Quintarell.ini"));
        platform::setSetting("Tables/DataPassword", Password);
        platform::setSetting("Toolbox/QuotationClientSettings", QDir(root.path()).filePath("Vemko.ini"));
        dataFolder = QDir(root.path()).filePath("TarqData");
        programFolder = QDir(root.path()).filePath("QnRun");
        for (const char* sub : {"Backup", "MonthEnd", "VemkoQuotes"})
            QDir().mkpath(data(sub));
        QDir().mkpath(programFolder);
        QString whyNot;
        // GTEST_SKIP returns from this function at once, so nothing below is set up when it is
        // taken. TearDown still runs and must cope with a core that was never made.
        if (!site.routeForRun(dataFolder, &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        {
            // QSettings writes its file when it is destroyed, so the braces make sure
            // Installation.ini is on disk before the toolbox starts. The number 123 is also the
            // prefix of the file names on the FTP server.
            QSettings install(QDir(programFolder).filePath("Installation.ini"), QSettings::IniFormat);
            install.setValue("Site/Number", "123");
        }
        MainState() = TMainState();
        db::setFixedNow(QDateTime(QDate(2008, 10, 15), QTime(9, 30, 0)));
        testsupport::makeSite(dataFolder);
        db::Table system;
        testsupport::openFolderTable(system, dataFolder, "SYSTEM");
        // Uses the record that makeSite left in SYSTEM, if there is one, rather than adding a
        // second.
        if (system.eof())
            system.append();
        else
            system.edit();
        system.field("ACC_YEAR").setAsInteger(2008);
        system.field("ACC_PERIOD").setAsInteger(1);
        system.post();
        // The marker for data that must survive: a restore that goes through replaces KEEP with
        // the archive's own renters, so a refused one shows as KEEP alone.
        addRenter("KEEP");
    }
    void TearDown() override
    {
        // The core goes first because it works on the data folder. The database is forgotten last,
        // before the temporary folder itself is removed along with the fixture.
        core.reset();
        db::setFixedNow(QDateTime());
        platform::setSettingsFile(QString());
        db::Database::forget(db::Database::folderDatabasePath(dataFolder));
    }
    // Not part of SetUp, because some tests must first write settings files that StartUp reads.
    // The core does not exist until this has been called.
    bool start()
    {
        core = std::make_unique<TToolboxCore>(&view, &panel);
        TToolboxCore::TStartOptions options;
        options.commandLineFolder = dataFolder;
        options.programFolder = programFolder;
        return core->StartUp(options);
    }
    void addRenter(const QString& surname)
    {
        db::Table renter;
        testsupport::openFolderTable(renter, dataFolder, "RENTER");
        renter.append();
        renter.field("SURNAME").setAsString(surname);
        renter.post();
    }
    QStringList surnames()
    {
        QStringList out;
        db::Table renter;
        // Opens the table afresh on each call, so the list shows what the data folder holds now
        // and not what an earlier table object had read.
        testsupport::openFolderTable(renter, dataFolder, "RENTER");
        for (renter.first(); !renter.eof(); renter.next())
            out << renter.field("SURNAME").asString().trimmed();
        return out;
    }
    // A real copy of the data folder's database, with one renter of its own, in a file of
    // the layout a backup holds.
    QString snapshot()
    {
        const QString file = QDir(root.path()).filePath("snapshot.sqlite");
        // Tests call this repeatedly with the same file name, so the copy from the previous case
        // is removed first.
        QFile::remove(file);
        db::Database::openFolder(dataFolder)->snapshotTo(file);
        if (db::Database::openFolder(dataFolder)->isServer()) {
            // A server's snapshot is a file of the same layout already.
        }
        return file;
    }
    // An archive of the snapshot changed by `sql` (run by Python's sqlite3 on the copy).
    void archiveOfChangedCopy(const QString& sql)
    {
        const QString file = snapshot();
        // A failed ASSERT leaves only this helper and not the calling test, which then carries on
        // with whatever archive is in place.
        ASSERT_EQ(python("c=sqlite3.connect(sys.argv[1])\nc.executescript(sys.argv[2])\nc.commit()\nc.close()\n",
                         {file, sql}),
                  QString());
        QFile::remove(archive());
        platform::ZipWriter zip(archive());
        // The password is the right one, so a refusal comes from the contents of the copy and not
        // from failing to open the archive.
        zip.setPassword(Password);
        ASSERT_TRUE(zip.begin());
        ASSERT_TRUE(zip.addFile(file, "tables.sqlite"));
        ASSERT_TRUE(zip.commit());
    }
    // Restores the manual backup; the log's lines.
    QString restore()
    {
        // Clearing seen and replacing the script keeps boxes and unused answers of an earlier
        // restore from being taken for this one's.
        responder->seen.clear();
        responder->script = {Answer::Yes, Answer::Ok};
        core->Restore(data("Backup"));
        return view.log.join('\n');
    }
};

} // namespace

TEST_F(Crafted, ACopyWhoseTablesAreNotWhatThisSystemWritesIsRefused)
{
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    struct Case {
        const char* what;
        // Run with executescript, so one case may hold several statements, such as dropping RENTER
        // and creating a view of the same name. Most updates also set SURNAME to COPY, so the
        // surname check would notice if the altered copy had been restored after all.
        const char* sql;
        // The end of the message, which is compared in full. The value cases say record 1 because
        // each alters the first record of its table.
        const char* reason;
    };
    // The numbers sit just outside what fits: 32768 is one more than a signed 16-bit field holds,
    // 4294967296 is 2 to the power 32, and 20080231 would be 31 February. 9e999 is too large for a
    // double, so SQLite stores infinity. The record number is one below the 64-bit maximum. In the
    // NUL case SQLite's length() stops at the NUL and reports 1, although 1000 more characters
    // follow, so a check by length() alone would let the text through.
    const Case cases[] = {
        {"a field missing", "ALTER TABLE RENTER DROP COLUMN SURNAME;",
         "The table RENTER of the archive lacks the field SURNAME"},
        {"a text in a number field", "UPDATE RENTER SET SURNAME = 'COPY', TURNOVER = 'plenty';",
         "The field TURNOVER of the table RENTER of the archive holds a value of the wrong kind (record 1)"},
        {"a number in a date field", "UPDATE RENTER SET SURNAME = 'COPY', D_BIRTH = 19700101.5;",
         "The field D_BIRTH of the table RENTER of the archive holds a value of the wrong kind (record 1)"},
        {"a date that is no day", "UPDATE RENTER SET SURNAME = 'COPY', D_BIRTH = '20080231';",
         "The field D_BIRTH of the table RENTER of the archive holds a value of the wrong kind (record 1)"},
        {"a logical of 2", "UPDATE RENTER SET SURNAME = 'COPY', OVERSEAS = 2;",
         "The field OVERSEAS of the table RENTER of the archive holds a value of the wrong kind (record 1)"},
        {"a text longer than its field", "UPDATE RENTER SET SURNAME = 'A NAME FAR LONGER THAN TWENTY';",
         "The field SURNAME of the table RENTER of the archive holds a value of the wrong kind (record 1)"},
        {"a text that a NUL shortens", "UPDATE RENTER SET SURNAME = 'A' || char(0) || substr(hex(zeroblob(500)), 1, 1000);",
         "The field SURNAME of the table RENTER of the archive holds a value of the wrong kind (record 1)"},
        {"a 64-bit number in a 32-bit field", "UPDATE RENTER SET SURNAME = 'COPY', RENTER = 4294967296;",
         "The field RENTER of the table RENTER of the archive holds a value of the wrong kind (record 1)"},
        {"a 32-bit number in a 16-bit field", "UPDATE RENTER SET SURNAME = 'COPY', EXPERIENCE = 32768;",
         "The field EXPERIENCE of the table RENTER of the archive holds a value of the wrong kind (record 1)"},
        {"plus infinity", "UPDATE RENTER SET SURNAME = 'COPY', TURNOVER = 9e999;",
         "The field TURNOVER of the table RENTER of the archive holds a value of the wrong kind (record 1)"},
        {"minus infinity", "UPDATE RENTER SET SURNAME = 'COPY', TURNOVER = -9e999;",
         "The field TURNOVER of the table RENTER of the archive holds a value of the wrong kind (record 1)"},
        {"a counter of infinity", "UPDATE SEQNO SET SEQNO = 9e999 WHERE _recno = 1;",
         "The field SEQNO of the table SEQNO of the archive holds a value of the wrong kind (record 1)"},
        {"a record number the counter cannot follow",
         "UPDATE RENTER SET SURNAME = 'COPY', _recno = 9223372036854775806;",
         "The table RENTER of the archive holds the record number 9223372036854775806, which this system never gives"},
        {"a view that never ends",
         "DROP TABLE RENTER; CREATE VIEW RENTER AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
         "SELECT x AS _recno, 'ENDLESS' AS SURNAME FROM c;",
         "The data of the archive hold the view RENTER, which this system never writes"},
        {"a trigger", "CREATE TRIGGER T1 AFTER UPDATE ON RENTER BEGIN SELECT 1; END;",
         "The data of the archive hold the trigger T1, which this system never writes"},
        {"a computed column",
         "DROP TABLE RENTER; CREATE TABLE RENTER(_recno INTEGER PRIMARY KEY, SURNAME TEXT GENERATED ALWAYS AS "
         "('COMPUTED'));",
         "The table RENTER of the archive has computed columns, which this system never writes"},
    };
    for (const Case& c : cases) {
        archiveOfChangedCopy(c.sql);
        // The endless view has no last row, so reading or counting its rows would never finish; it
        // has to be refused for being a view. The time limit also catches a refusal that comes
        // only after long work.
        QElapsedTimer clock;
        clock.start();
        const QString log = restore();
        EXPECT_LT(clock.elapsed(), 20000) << c.what;
        EXPECT_EQ(responder->lastText(), "The restore was not successful: The archive " + archive() +
                                             " holds data that cannot be read: " + c.reason)
            << c.what;
        EXPECT_TRUE(log.contains(c.reason)) << c.what << "\n" << log.toStdString();
        EXPECT_EQ(surnames(), QStringList({"KEEP"})) << c.what;
        // A refused restore must not be entered in the BACKUP table.
        EXPECT_EQ(testsupport::recordCount(dataFolder, "BACKUP"), 0) << c.what;
        // The working folder of the restore has to be gone after a refusal as well.
        EXPECT_EQ(entriesOf(dataFolder, ".restore-*"), QStringList()) << c.what;
        EXPECT_EQ(entriesOf(data("Backup"), "BeforeRestore*"), QStringList())
            << c.what << ": refused before the current data were copied";
    }
    // The same copy unchanged restores, and a renter added afterwards gets a number.
    archiveOfChangedCopy("UPDATE RENTER SET SURNAME = 'COPY';");
    restore();
    EXPECT_EQ(responder->lastText(), "The restore is complete") << view.log.join('\n').toStdString();
    addRenter("NEW");
    // KEEP is missing here because a restore replaces the table instead of merging into it.
    EXPECT_EQ(surnames(), QStringList({"COPY", "NEW"}));
}

TEST_F(Crafted, ArchivesOfEmptyOrDoubledEntriesAreRefused)
{
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    // Taken once and shared: the scripts only read the copy into their archives, and the refused
    // restores leave the data as they were.
    const QString copy = snapshot();
    struct Case {
        const char* what;
        const char* script;
        // A QString and not a plain literal, because the text includes the archive's path, known
        // only at run time.
        QString reason;
    };
    // Names are compared without their folder and without regard to case, so both old/DBF1.DAT and
    // dbf1.dat clash with DBF1.DAT; the message names the later entry first. Python's zipfile
    // cannot write encrypted entries, so these archives are unencrypted and the refusal comes from
    // the entries themselves.
    const QList<Case> cases = {
        {"an empty database copy",
         "z=zipfile.ZipFile(sys.argv[1],'w')\nz.writestr('tables.sqlite',b'')\nz.close()\n",
         "The archive " + archive() + " holds an empty copy of the data (tables.sqlite). Nothing was taken from it"},
        {"one name in two folders",
         "z=zipfile.ZipFile(sys.argv[1],'w')\nz.write(sys.argv[2],'tables.sqlite')\n"
         "z.writestr('DBF1.DAT',b'first')\nz.writestr('old/DBF1.DAT',b'second')\nz.close()\n",
         "The archive " + archive() +
             " holds two entries of the name DBF1.DAT (DBF1.DAT and old/DBF1.DAT). Nothing was taken from it"},
        {"one name in two cases",
         "z=zipfile.ZipFile(sys.argv[1],'w')\nz.write(sys.argv[2],'tables.sqlite')\n"
         "z.writestr('DBF1.DAT',b'first')\nz.writestr('dbf1.dat',b'second')\nz.close()\n",
         "The archive " + archive() +
             " holds two entries of the name dbf1.dat (DBF1.DAT and dbf1.dat). Nothing was taken from it"},
        {"a copy that is no database",
         "z=zipfile.ZipFile(sys.argv[1],'w')\nz.writestr('tables.sqlite',b'x'*5000)\nz.close()\n",
         "The archive " + archive() + " holds data that cannot be read: The data of the archive are not a database"},
    };
    for (const Case& c : cases) {
        QFile::remove(archive());
        ASSERT_EQ(python(c.script, {archive(), copy}), QString()) << c.what;
        const QString log = restore();
        EXPECT_EQ(responder->lastText(), "The restore was not successful: " + c.reason) << c.what;
        EXPECT_TRUE(log.contains(c.reason)) << c.what << "\n" << log.toStdString();
        EXPECT_EQ(surnames(), QStringList({"KEEP"})) << c.what;
        // Neither of the doubled entries may reach the data folder, not even the first one, which
        // on its own would have been acceptable.
        EXPECT_EQ(entriesOf(dataFolder, "DBF*"), QStringList()) << c.what;
        EXPECT_EQ(testsupport::recordCount(dataFolder, "BACKUP"), 0) << c.what;
    }
}

TEST_F(Crafted, ManyEntriesThatTogetherExpandTooFarAreRefused)
{
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    // Ten entries of 4 MB of zeros: each within its own allowance, together 40 MB from an
    // archive of some 40 KB.
    ASSERT_EQ(python("z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\nz.write(sys.argv[2],'tables.sqlite')\n"
                     "for i in range(10): z.writestr('Q%d.XML'%i,bytes(4<<20))\nz.close()\n",
                     {archive(), snapshot()}),
              QString());
    const QString log = restore();
    // Q0 to Q4 have the same contents as Q5 and get through, so it is the running total that trips
    // the limit and not one entry's own ratio. The limit is relative to the archive's size, so a
    // snapshot of another size can move the refusal to another entry.
    EXPECT_EQ(responder->lastText(),
              "The restore was not successful: File Q5.XML cannot be opened - The archive expands more than 100 times");
    EXPECT_TRUE(log.contains("The archive expands more than 100 times")) << log.toStdString();
    // The XML entries read before the limit was reached must not be left among the quotations.
    EXPECT_EQ(entriesOf(data("VemkoQuotes"), "*"), QStringList());
    EXPECT_EQ(entriesOf(dataFolder, ".restore-*"), QStringList());
    EXPECT_EQ(surnames(), QStringList({"KEEP"}));

    QString problem;
    // The separate check has to apply the same limit, so that such an archive is refused without a
    // restore being tried.
    EXPECT_FALSE(CheckArchive(archive(), Password, &problem));
    EXPECT_TRUE(problem.contains("The archive expands more than 100 times")) << problem.toStdString();
}

// Calls CheckArchive directly and never starts the toolbox; only the snapshot comes from the site.
TEST_F(Crafted, TheArchiveCheckReadsEveryEntry)
{
    const QString copy = snapshot();
    auto build = [&](const QString& path, const QString& password) {
        platform::ZipWriter zip(path);
        zip.setPassword(password);
        EXPECT_TRUE(zip.begin());
        EXPECT_TRUE(zip.addFile(copy, "tables.sqlite"));
        // A second entry after the database copy, so that a check which stopped at tables.sqlite
        // would not have read everything.
        EXPECT_TRUE(zip.addData("DBF1.DAT", QByteArray(5000, 'd')));
        EXPECT_TRUE(zip.commit());
    };
    const QString good = QDir(root.path()).filePath("good.zip");
    build(good, Password);
    QString problem;
    EXPECT_TRUE(CheckArchive(good, Password, &problem)) << problem.toStdString();
    EXPECT_FALSE(CheckArchive(good, "another key", &problem));
    // Only the start and end are compared, as the middle carries the detail of the failure.
    EXPECT_TRUE(problem.startsWith("The archive " + good + " cannot be read: ")) << problem.toStdString();
    EXPECT_TRUE(problem.endsWith(". Nothing was taken from it")) << problem.toStdString();

    // A stored entry whose checksum does not hold.
    const QString bad = QDir(root.path()).filePath("bad.zip");
    // Without a compression argument zipfile stores entries as they are, so the 5000 letters d can
    // be found in the file. rfind takes the last such run, which belongs to the entry written
    // last. Changing one byte of it leaves sizes and directory intact, and only the checksum no
    // longer agrees.
    ASSERT_EQ(python("z=zipfile.ZipFile(sys.argv[1],'w')\nz.write(sys.argv[2],'tables.sqlite')\n"
                     "z.writestr('DBF1.DAT',b'd'*5000)\nz.close()\n"
                     "d=bytearray(open(sys.argv[1],'rb').read())\ni=d.rfind(b'd'*5000)\nd[i+100]=ord('e')\n"
                     "open(sys.argv[1],'wb').write(bytes(d))\n",
                     {bad, copy}),
              QString());
    // The password is empty because this archive is not encrypted.
    EXPECT_FALSE(CheckArchive(bad, QString(), &problem));
    // The damaged entry is the second one, so its name in the message shows that the check read
    // past tables.sqlite.
    EXPECT_TRUE(problem.contains("DBF1.DAT")) << problem.toStdString();
}

// ---- Received archives and rates ----

struct CraftedFtp : Crafted {
    FtpTestServer server;
    void SetUp() override
    {
        Crafted::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before going on.
        if (IsSkipped())
            return;
        ASSERT_TRUE(server.ok()) << server.errors().toStdString();
        // The two server folders the tests place files in: backups to receive and rates to import.
        for (const char* folder : {"data/backup", "data/rates"})
            QDir().mkpath(server.path(folder));
    }
    bool startWithLogin()
    {
        if (!start())
            return false;
        // The login can only be set after start(), which creates the core that owns the transfer.
        core->Transfer().SetLogin({FtpTestServer::User, FtpTestServer::Password, server.host()});
        return true;
    }
};

TEST_F(CraftedFtp, AReceivedArchiveThatCannotBeRestoredKeepsEveryGoodCopy)
{
    ASSERT_TRUE(startWithLogin());
    // The name on the server carries the site number 123 from Installation.ini in front of the
    // backup's own name.
    const QString onServer = server.path("data/backup/123MarquentaBackup.ZIP");
    const QString copy = snapshot();
    struct Case {
        const char* what;
        // Returns void because the ASSERT macros used inside need a function without a result.
        std::function<void()> make;
    };
    const Case cases[] = {
        {"another password",
         [&] {
             platform::ZipWriter zip(onServer);
             zip.setPassword("another key");
             ASSERT_TRUE(zip.begin());
             ASSERT_TRUE(zip.addFile(copy, "tables.sqlite"));
             ASSERT_TRUE(zip.commit());
         }},
        {"damaged contents",
         [&] {
             platform::ZipWriter zip(onServer);
             zip.setPassword(Password);
             ASSERT_TRUE(zip.begin());
             ASSERT_TRUE(zip.addFile(copy, "tables.sqlite"));
             ASSERT_TRUE(zip.commit());
             QByteArray bytes = readFile(onServer);
             // XOR with a non-zero value changes each of the 60 bytes from 200 to 259. They lie
             // past the first entry's header and name, so the archive still lists its entries but
             // tables.sqlite cannot be read.
             for (qsizetype i = 200; i < 260; ++i)
                 bytes[i] = char(bytes[i] ^ 0x5a);
             writeFile(onServer, bytes);
         }},
    };
    for (const Case& c : cases) {
        // Not an archive at all, just a recognisable text: if the received file were written over
        // the manual backup, the comparison below would fail.
        writeFile(archive(), "the previous manual backup");
        QFile::remove(onServer);
        c.make();
        // Read before Receive() so that the server's copy can be compared byte for byte
        // afterwards.
        const QByteArray sent = readFile(onServer);
        responder->seen.clear();
        responder->script = {Answer::Yes, Answer::Ok};
        core->Receive();
        // The archive was received into a folder of a made-up name.
        const QString told = responder->lastText();
        EXPECT_TRUE(told.startsWith("The restore was not successful: The archive ") &&
                    told.contains("/MarquentaBackup.Zip cannot be read: The entry tables.sqlite cannot be read: ") &&
                    told.endsWith(". Nothing was taken from it"))
            << c.what << ": " << told.toStdString();
        EXPECT_EQ(readFile(onServer), sent) << c.what << ": the copy on the server is kept";
        EXPECT_EQ(readFile(archive()), "the previous manual backup") << c.what;
        EXPECT_TRUE(view.log.join('\n').contains("cannot be read")) << c.what << view.log.join('\n').toStdString();
        EXPECT_EQ(surnames(), QStringList({"KEEP"})) << c.what;
    }
}

TEST_F(CraftedFtp, ReceivedRatesThatAreNotRealTablesAreRefusedAtOnce)
{
    ASSERT_TRUE(startWithLogin());
    // Compared with the count after each case, so the test does not depend on how many rates the
    // site starts with.
    const qint64 before = testsupport::recordCount(dataFolder, "R12");
    // A real rates table first, then changed as in each case.
    const QString file = server.path("data/rates/123R12.adt");
    struct Case {
        const char* what;
        const char* sql;
        const char* reason;
    };
    const Case cases[] = {
        {"an endless view",
         "DROP TABLE R12; CREATE VIEW R12 AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
         "SELECT x AS _recno, 'ZZZ' AS TYPE FROM c;",
         "The data of the file R12.adt hold the view R12, which this system never writes"},
        {"a field missing", "ALTER TABLE R12 DROP COLUMN DESCR;", "The table R12 of the file R12.adt lacks the field DESCR"},
    };
    for (const Case& c : cases) {
        // The previous case has altered the table in this file, so each case builds it again from
        // nothing.
        QFile::remove(file);
        {
            auto db = db::Database::openFile(file, true);
            // Uses the schema's own definition, so the SQL of the case is the only thing that
            // differs from a real rates table.
            db->createTable(schema::table("R12").def);
            db::Table r12;
            r12.setFile(file);
            r12.setTableName("R12");
            r12.open();
            r12.append();
            r12.field("TYPE").setAsString("ZZZ");
            r12.post();
        }
        // The block above has closed the table and released its handle; forgetting the database as
        // well leaves the file to Python, which changes it next.
        db::Database::forget(file);
        ASSERT_EQ(python("c=sqlite3.connect(sys.argv[1])\nc.executescript(sys.argv[2])\nc.commit()\nc.close()\n",
                         {file, c.sql}),
                  QString());
        QElapsedTimer clock;
        clock.start();
        core->ReceiveRates();
        EXPECT_LT(clock.elapsed(), 20000) << c.what;
        // On a QStringList, contains looks for a whole line, so the reason must be a log line of
        // its own and not part of a longer one.
        EXPECT_TRUE(view.log.contains(c.reason)) << c.what << "\n" << view.log.join('\n').toStdString();
        EXPECT_TRUE(view.log.contains("The vehicle type rates database file could not be downloaded")) << c.what;
        EXPECT_EQ(testsupport::recordCount(dataFolder, "R12"), before) << c.what;
        // A refused rates file must not stay behind in the data folder.
        EXPECT_FALSE(QFile::exists(data("R12.adt"))) << c.what;
    }
}

TEST_F(Crafted, ASharedSettingsFileNestedWithoutEndIsReadSafely)
{
    // The opening is repeated 200000 times and never closed, about 1.8 million characters in one
    // value. A reader that called itself for each level would run out of stack.
    writeFile(data("Installation.ini"),
              "[Site]\nSchemeSite=" + QByteArray("@Variant(").repeated(200000) + "\n[Firms]\nSchemeFirmName=Other\n");
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    // The site number comes from the Installation.ini in the program folder, so the nested value
    // in the data folder's file of the same name must not disturb it.
    EXPECT_EQ(core->SiteNumber(), "123");
}

// The quotation client's settings file and the per-user settings file are read as plain
// texts as well: a value nested without end is no value, and the toolbox starts.
TEST_F(Crafted, TheUserAndQuotationClientSettingsNestedWithoutEndAreReadSafely)
{
    const QByteArray nested = QByteArray("@Variant(").repeated(200000);
    // SetUp named this file in the setting Toolbox/QuotationClientSettings. The %20 is how an ini
    // file of QSettings writes a space in a key.
    writeFile(QDir(root.path()).filePath("Vemko.ini"),
              "[General]\nRemote%20Server=" + nested + "\nSite%20ID=S1\nAuto%20Connect=2\n");
    {
        QFile settings(QDir(root.path()).filePath("Quintarell.ini"));
        // Appended so that the entries SetUp saved, the data password among them, stay in the
        // file. The braces close it before the toolbox reads it.
        ASSERT_TRUE(settings.open(QIODevice::Append));
        settings.write("\n[Toolbox]\nLastFolder=" + nested + "\n");
    }
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    const TRegistryDetails details = core->Registry();
    EXPECT_TRUE(details.keyExists);
    // The nested value counts as missing, while the two plain values after it in the same file are
    // still read.
    EXPECT_FALSE(details.remoteServerPresent);
    EXPECT_TRUE(details.siteIdPresent);
    EXPECT_EQ(details.autoConnect, 2);
}
