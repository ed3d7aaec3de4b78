// The toolbox on a real data folder: start-up, backup and restore with real zip archives
// (read back with unzip and zipinfo), transfers against a real FTP server on loopback, the
// rates chain, the rebuild of month-end archives and the connection checks.
#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "db/SealedFile.h"
#include "db/Statement.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/backup/DailyBackup.h"
#include "main/dialogs/AskBoxDlg.h"
#include "main/genfunc/MonthEndNames.h"
#include "main/shell/AskBoxes.h"
#include "main/transfer/TransferPanel.h"
#include "platform/ProgramIcon.h"
#include "platform/ZipArchive.h"
#include "platform/Settings.h"
#include "quote/QuoteMessages.h"
#include "quote/XmlDom.h"
#include "quote/net/TransportPassword.h"
#include "quoteservice/QuoteService.h"
#include "schema/Schema.h"
#include "support/CutProxy.h"
#include "support/FolderTables.h"
#include "support/FtpTestServer.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"
#include "support/ScriptedResponder.h"
#include "main/genfunc/Version.h"
#include "support/SiteCopy.h"
#include "toolbox/ToolboxArchive.h"
#include "toolbox/ToolboxCore.h"
#include "toolbox/ToolboxWindow.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace toolbox;
using platform::Answer;
using testsupport::FtpTestServer;

namespace {

// SetUp stores this as the setting Tables/DataPassword, so it is the key of the archives the
// toolbox makes here. Tests hand the same text to unzip, StageRestore, WriteDataArchive and
// SealFile; a change in one place only would show up as a wrong password.
const char ArchivePassword[] = "toolbox test key";

// Records what the core tells its view, so that a test can check the outcome without a window. The
// choice of an archive is answered at once from a number set beforehand, which lets Restore run
// through in one call.
class RecordingView : public TToolboxView {
public:
    // Holds the lines since the last ShowProgress, not those of the whole test. That is why tests
    // can compare it with a complete list after a second operation on the same view.
    QStringList log;
    // Grows over the whole test and is not emptied between operations, so tests look at its last
    // entry: "tabs" there means that the core went back to the option pages.
    QStringList calls;
    QString chooseText;
    QStringList chooseLabels;
    // The index ChooseArchive gives back, counted in the labels offered at that moment. The same
    // number can mean another archive after a further restore, because new copies are put into the
    // list.
    int choose = 0;
    bool closeReport = false;
    void ShowProgress(const QString& caption) override
    {
        // The caption is noted before the log is emptied. ReceiveRates is run twice in
        // TheRatesChain, and the second exact comparison works only because the lines of the first
        // run are gone.
        calls << "progress " + caption;
        log.clear();
    }
    void AddLog(const QString& line) override { log << line; }
    void SetProgress(qint64, qint64) override {}
    void ShowTabs() override { calls << "tabs"; }
    void SetCloseReportVisible(bool visible) override { closeReport = visible; }
    int ChooseArchive(const QString& text, const QStringList& labels) override
    {
        // Kept so that a test can check which archives were on offer, and in what order, after
        // Restore has returned.
        chooseText = text;
        chooseLabels = labels;
        return choose;
    }
    void SetCaption(const QString& caption) override { calls << "caption " + caption; }
};

// Lets transfers run without a panel on screen. Its one working part passes the position on to a
// hook, which is how a test acts in the middle of a transfer, for example by killing the server
// once the first bytes have come.
class NoPanel : public TTransferPanel {
public:
    // Empty unless a test sets it. The panel belongs to the fixture and outlives the test body's
    // locals, so a test whose function captures locals by reference puts nullptr back when the
    // transfer is over.
    std::function<void(qint64)> onProgress; // told each step of a transfer
    void MovePanel(int, int) override {}
    void ShowPanel() override {}
    void HidePanel() override {}
    void SetStatus(const QString&) override {}
    void SetProgressMax(qint64) override {}
    void SetProgress(qint64 position) override
    {
        if (onProgress)
            onProgress(position);
    }
};

// Makes the missing parent folders too, and replaces what the file held. ASSERT_TRUE leaves this
// helper only, not the test that called it: after a failed open the test is marked as failed but
// goes on with its next line.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// A missing file and an empty one both give an empty array. A test that must tell them apart asks
// QFile::exists as well.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A field of the first record of a table.
QString firstField(const QString& folder, const QString& table, const QString& field)
{
    db::Table t;
    testsupport::openFolderTable(t, folder, table);
    return t.eof() ? QString("<none>") : t.field(field).asString().trimmed();
}

// Runs a program; its output, or "exit N" when it failed.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished gives false when 60 seconds have passed and also when the program could not
    // be started, so "timeout" stands for either.
    if (!p.waitForFinished(60000))
        return "timeout";
    // Standard output alone is returned; what the program wrote to standard error is not in the
    // text. With a failure the text begins with "exit" and the code, for example "exit 1 ", and
    // callers look for that beginning.
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return p.exitCode() == 0 ? out : QString("exit %1 %2").arg(p.exitCode()).arg(out);
}

// One site per test: a data folder, a program folder and a settings file under a temporary root.
// The order of the members matters. The root comes first and so is destroyed last, after what
// works on its files; the core comes last and is destroyed before the view and the panel whose
// addresses it was given.
struct Toolbox : ::testing::Test {
    QTemporaryDir root;
    QString dataFolder;
    QString programFolder;
    testsupport::ServerFolder site; // the data folder's tables on the test server in its server run
    // Answers the message boxes. A test puts its answers into script in the order in which the
    // boxes will come, and reads the boxes shown from seen or texts(). Clearing seen half-way
    // makes a later comparison begin with the next operation.
    testsupport::ResponderScope responder;
    RecordingView view;
    NoPanel panel;
    // Null until start() or the test itself makes one. A test that skips in SetUp never gets that
    // far, and TearDown's reset of a null pointer does nothing.
    std::unique_ptr<TToolboxCore> core;

    QString data(const QString& relative) const { return QDir(dataFolder).filePath(relative); }

    void SetUp() override
    {
        // Moves the default folders of the programs under the temporary root, away from those of
        // the user who runs the tests. Tests about the defaults rely on it: the fallback data
        // folder is then xdg-data/Quintarell/TarqData under the root.
        qputenv("XDG_DATA_HOME", QDir(root.path()).filePath("xdg-data").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(root.path()).filePath("xdg-config").toUtf8());
        // Comes before the setSetting calls below, so that they go to this test's file and not to
        // the settings in use until then. TearDown takes the file away again with an empty name.
        platform::setSettingsFile(QDir(root.path()).filePath("Quintarell.ini"));
        platform::setSetting("Tables/DataPassword", ArchivePassword);
        // Names a file that does not exist yet. The toolbox therefore finds no quotation client
        // settings unless a test writes Vemko.ini before it starts.
        platform::setSetting("Toolbox/QuotationClientSettings", QDir(root.path()).filePath("Vemko.ini"));
        dataFolder = QDir(root.path()).filePath("TarqData");
        programFolder = QDir(root.path()).filePath("QnRun");
        for (const char* sub : {"Backup", "MonthEnd", "Export", "VemkoQuotes"})
            QDir().mkpath(data(sub));
        QDir().mkpath(programFolder);
        QString whyNot;
        // Has to come before the tables are made, because in a server run it decides that they go
        // to the test server. If no server can be had, GTEST_SKIP leaves SetUp here and the test
        // body does not run.
        if (!site.routeForRun(dataFolder, &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        {
            // The block ends the life of the QSettings object, and with it the values are written
            // to the file, before any toolbox reads it. The number 123 is what the names on the
            // FTP server begin with in the transfer tests.
            QSettings install(QDir(programFolder).filePath("Installation.ini"), QSettings::IniFormat);
            install.setValue("Site/Number", "123");
        }
        // This state belongs to the process and not to the fixture, so what an earlier test left
        // in it would otherwise reach this one.
        MainState() = TMainState();
        // Fixes the time that goes into names and labels. A copy kept before a restore is then
        // called BeforeRestore20081015093000.Zip, and its label says 15/10/2008 at 09:30.
        db::setFixedNow(QDateTime(QDate(2008, 10, 15), QTime(9, 30, 0)));
        testsupport::makeSite(dataFolder);
        db::Table system;
        testsupport::openFolderTable(system, dataFolder, "SYSTEM");
        if (system.eof())
            system.append();
        else
            system.edit();
        // With a year that ends in month 9, accounting year 2008 begins in October 2007. Period 1
        // of 2008 is therefore October 2007, and period 3 of 2007 is December 2006; the expected
        // texts further down follow from this.
        system.field("YEAREND").setAsInteger(9);
        system.field("ACC_YEAR").setAsInteger(2008);
        system.field("ACC_PERIOD").setAsInteger(1);
        system.post();
    }
    void TearDown() override
    {
        // The core goes first, while its settings, its clock and its database are still in place.
        // The database is forgotten last, before the temporary root and the files in it are
        // removed with the fixture.
        core.reset();
        db::setFixedNow(QDateTime());
        platform::setSettingsFile(QString());
        db::Database::forget(db::Database::folderDatabasePath(dataFolder));
    }
    // A null folder, the default, stands for the fixture's data folder. An empty but non-null one,
    // QString(""), is passed on as it is, which gives a start with an empty folder argument.
    bool start(const QString& folder = QString())
    {
        // The new core is built and then the old one deleted by the assignment, both before
        // StartUp runs. The order counts because a start is refused while another toolbox has the
        // data folder in use.
        core = std::make_unique<TToolboxCore>(&view, &panel);
        TToolboxCore::TStartOptions options;
        options.commandLineFolder = folder.isNull() ? dataFolder : folder;
        options.programFolder = programFolder;
        return core->StartUp(options);
    }
    // The last row of the backup log: "backup" or "restore", the user, "complete" or not.
    QString lastBackupRow()
    {
        db::Table backup;
        testsupport::openFolderTable(backup, dataFolder, "BACKUP");
        backup.last();
        return QString(backup.field("BUTYPE").asBoolean() ? "backup " : "restore ") +
               backup.field("BUUSER").asString() + (backup.field("COMPLETE").asBoolean() ? " complete" : "");
    }
    // Renters serve as markers of time. One is added before a backup and one after it, so a count
    // that falls from 2 to 1 shows that the restore replaced the tables, and an unchanged count
    // that it did not.
    void addRenter(const QString& surname)
    {
        db::Table renter;
        testsupport::openFolderTable(renter, dataFolder, "RENTER");
        renter.append();
        renter.field("SURNAME").setAsString(surname);
        renter.post();
    }
};

} // namespace

TEST_F(Toolbox, StartUpNeedsTheControlTable)
{
    // The folder is never made, so neither the folder nor a table is there. One box is expected
    // and no second one after it.
    const QString empty = QDir(root.path()).filePath("Nothing");
    EXPECT_FALSE(start(empty));
    EXPECT_EQ(responder->texts(), QStringList({"The Quintarell data cannot be found in " + empty}));
    EXPECT_EQ(responder->seen.first().title, "Marquenta toolbox");
}

// A site whose control table is gone is told where its data was looked for: the data folder, or
// for a site kept on a database server, that server and its schema.
TEST_F(Toolbox, AMissingControlTableIsLookedForWhereTheSiteKeepsItsData)
{
    // Removes this one table from a site that is otherwise complete, so that the refusal comes
    // from its absence and not from a missing folder.
    db::Database::openFolder(dataFolder)->dropTable("R1");
    EXPECT_FALSE(start());
    EXPECT_EQ(responder->texts(),
              QStringList({"The Quintarell data cannot be found in "
                           + (testsupport::serverBackend() ? "the " + site.address().describe() : dataFolder)}));
}

TEST_F(Toolbox, SettingsFileChoosesTheDataFolderAndTheRemoteServer)
{
    // An empty first line wins over the argument and gives the default data folder.
    writeFile(QDir(programFolder).filePath("QnRun.ini"), "\nRemote=Yes\n");
    // The first line of the file is empty and the second is Remote=Yes. start() passes the real
    // data folder as the argument, yet the default folder is the one named in the box: a settings
    // file that is there takes precedence, even with nothing on its first line.
    EXPECT_FALSE(start());
    const QString fallback = QDir(root.path()).filePath("xdg-data/Quintarell/TarqData");
    EXPECT_EQ(responder->lastText(), "The Quintarell data cannot be found in " + fallback);
    EXPECT_TRUE(core->RemoteServer());

    // The other way round: the folder stands in the file and the argument is empty. The second
    // line is in lower case and is not taken as Remote=Yes, so RemoteServer() is false this time.
    writeFile(QDir(programFolder).filePath("QnRun.ini"), (dataFolder + "\nremote=yes\n").toUtf8());
    ASSERT_TRUE(start(QString("")));
    EXPECT_EQ(core->DataFolder(), dataFolder);
    EXPECT_FALSE(core->RemoteServer()) << "the letter case counts";
    EXPECT_EQ(core->CurrentPeriodText(), "October 2007");
    EXPECT_EQ(core->YearEndText(), "September");
    EXPECT_EQ(core->SiteNumber(), "123");
    // The one box of the first start is still the only one, which shows that the second start
    // asked and reported nothing.
    EXPECT_EQ(responder->seen.size(), 1);
}

TEST_F(Toolbox, ASiteOnAServerIsFoundThroughTheSettings)
{
    if (!testsupport::serverBackend())
        GTEST_SKIP() << "a site on a database server";
    // The toolbox finds the tables where the counter program does: QnRun.ini's line 2 and
    // the settings' server, not the data folder's own database file (it has none).
    const db::ServerAddress server = site.address();
    platform::setSetting("RemoteServer/Host", server.host);
    platform::setSetting("RemoteServer/Database", server.database);
    platform::setSetting("RemoteServer/User", server.user);
    platform::setSetting("RemoteServer/DataSchema", server.schema);
    writeFile(QDir(programFolder).filePath("QnRun.ini"), (dataFolder + "\nRemote=Yes\n").toUtf8());
    // Takes away the route the fixture set up, so that StartUp has to find the server by itself
    // from QnRun.ini and the settings written above.
    db::Database::unrouteFolder(dataFolder);
    // Makes the check below mean something: with no database file in the folder, a successful
    // start cannot have come from local tables.
    ASSERT_FALSE(QFileInfo::exists(db::Database::folderDatabasePath(dataFolder)));
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    EXPECT_TRUE(db::Database::folderRoute(dataFolder));
    EXPECT_TRUE(db::Database::openFolder(dataFolder)->isServer());
    EXPECT_EQ(core->CurrentPeriodText(), "October 2007");
}

TEST_F(Toolbox, ASecondToolboxIsRefused)
{
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    // The first core is still alive in the fixture while this one starts on the same folder. It is
    // a plain local and not start(), which would delete the first core and with it the reason for
    // the refusal.
    TToolboxCore second(&view, &panel);
    TToolboxCore::TStartOptions options;
    options.commandLineFolder = dataFolder;
    options.programFolder = programFolder;
    EXPECT_FALSE(second.StartUp(options));
    EXPECT_EQ(responder->lastText(), "Access to the program is denied because other users are in the system");
}

TEST_F(Toolbox, BackupAndRestoreRoundTrip)
{
    // A booking with a quotation copy and a saved report of the period before.
    {
        // The booking names its quotation Q42 while the file is called q42.xml. The copy is
        // expected in the archive all the same, under the file's own name, so the two are matched
        // without regard to case.
        db::Table booking;
        testsupport::openFolderTable(booking, dataFolder, "BOOKING");
        booking.append();
        booking.field("STATUS").setAsInteger(1);
        booking.field("RA_NO").setAsInteger(42);
        booking.field("VEMKOQUOTE").setAsString("Q42");
        booking.post();
    }
    writeFile(data("VemkoQuotes/q42.xml"), "<quote/>");
    // A report name is a three-digit number, the year and the period in two places, padded with a
    // blank. Counted back from period 1 of 2008, 200712 is one period back, "2007 1" twelve and
    // 200612 thirteen, and these go into the backup. 200611 is fourteen back and stays out. 200701
    // has a zero where the blank belongs, so it is no report name.
    writeFile(data("MonthEnd/001200712.PDF"), "report");
    writeFile(data("MonthEnd/0012007 1.PDF"), "the twelfth period back");
    writeFile(data("MonthEnd/001200701.PDF"), "not a saved report name");
    writeFile(data("MonthEnd/001200612.PDF"), "thirteenth");
    writeFile(data("MonthEnd/001200611.PDF"), "too old");
    addRenter("BEFORE");
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();

    // No archive is there yet, so the question about overwriting does not come and the closing
    // message is the only box.
    core->Backup(data("Backup"), true);
    EXPECT_EQ(responder->texts(), QStringList({"The backup to folder " + data("Backup") + " is complete"}));
    EXPECT_EQ(view.log.first(), "Backing up data to folder " + data("Backup"));
    const QString archive = data("Backup/MarquentaBackup.Zip");
    // The option -Z1 prints the bare entry names, one to a line. The loop below can then look for
    // whole names rather than parts of a line.
    const QString listing = run("unzip", {"-Z1", archive});
    const QString info = run("zipinfo", {archive});
    for (const char* entry : {"tables.sqlite", "q42.xml", "001200712.PDF", "0012007 1.PDF", "001200612.PDF"})
        EXPECT_TRUE(listing.split('\n').contains(entry)) << entry << "\n" << listing.toStdString() << info.toStdString();
    EXPECT_FALSE(listing.contains("001200611.PDF"));
    EXPECT_FALSE(listing.contains("001200701.PDF"));
    // unzip -t decrypts and checks the entries without writing them and ends with an error code
    // when that fails. The right password must pass and, on the next line, a wrong one must not.
    EXPECT_FALSE(run("unzip", {"-P", ArchivePassword, "-t", archive}).startsWith("exit"));
    EXPECT_TRUE(run("unzip", {"-P", "wrong", "-t", archive}).startsWith("exit")) << "the entries are encrypted";
    // zipinfo shows an encrypted entry's text/binary mark in upper case.
    for (const QString& line : info.split('\n'))
        if (line.startsWith("-rw"))
            EXPECT_TRUE(line.contains(QRegularExpression(" [BT][lx-] "))) << line.toStdString();
    EXPECT_EQ(testsupport::recordCount(dataFolder, "BACKUP"), 1);

    // Later changes: a renter and a transfer log row.
    addRenter("AFTER");
    // Writes a row into MAIL after the backup. The archive does not hold that row, so finding it
    // after the restore shows that the transfer log was left alone.
    core->AddMailTran(1, "Transfer");
    ASSERT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 2);

    responder->seen.clear();
    // Yes goes to the question whether to proceed, Ok to the closing message. The answers are used
    // up in that order.
    responder->script = {Answer::Yes, Answer::Ok};
    view.choose = 0;
    core->Restore(data("Backup"));
    EXPECT_EQ(view.chooseLabels.first(), "Last manual backup");
    EXPECT_EQ(responder->texts(),
              QStringList({"Do you really want to proceed with the restore", "The restore is complete"}));
    EXPECT_TRUE(responder->seen.first().defaultNo);
    // Back to the one renter of the backup; the renter AFTER is gone.
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1);
    // The restore of the toolbox's own backup calls none of the tables unknown or missing.
    EXPECT_FALSE(view.log.join('\n').contains("is not used by this system")) << view.log.join('\n').toStdString();
    EXPECT_FALSE(view.log.join('\n').contains("is not in the archive")) << view.log.join('\n').toStdString();
    EXPECT_FALSE(view.log.join('\n').contains("BACKUP")) << "the logs are not restored";
    EXPECT_EQ(testsupport::recordCount(dataFolder, "MAIL"), 1) << "the transfer log is kept";
    EXPECT_EQ(testsupport::recordCount(dataFolder, "BACKUP"), 2) << "the restore is added to the log that was there";
    db::Table backup;
    testsupport::openFolderTable(backup, dataFolder, "BACKUP");
    backup.last();
    // BUTYPE is false for a restore and true for a backup. The row was written by the restore
    // itself and carries "Manual", the kind of archive that was chosen.
    EXPECT_FALSE(backup.field("BUTYPE").asBoolean());
    EXPECT_EQ(backup.field("BUUSER").asString(), "Manual");
    EXPECT_TRUE(backup.field("COMPLETE").asBoolean());
    EXPECT_EQ(QDir(data("Backup")).entryList({"BeforeRestore*.Zip"}).size(), 1) << "the current data were kept first";
}

// A backup that fails half-way must not cost the user the last good archive. The new one therefore
// may not be written over the old one until it is complete.
TEST_F(Toolbox, AFailedBackupLeavesThePreviousArchive)
{
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    writeFile(data("Backup/MarquentaBackup.Zip"), "previous archive");
    // A named pipe among the DBF files is something the backup cannot take in as a file. Opening a
    // pipe for reading normally waits for a writer, so the backup has to end with a failure here
    // rather than hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(data("DBF1.PIP")).constData(), 0600), 0);
    responder->script = {Answer::Yes};
    core->Backup(data("Backup"), false);
    EXPECT_EQ(responder->texts().first(), "The backup file already exists. Do you want to overwrite this");
    EXPECT_EQ(responder->lastText(), "The backup was not successful");
    // The user agreed to the overwriting, and the old bytes are still there because the archive
    // failed before it took the old one's place.
    EXPECT_EQ(readFile(data("Backup/MarquentaBackup.Zip")), "previous archive");
    db::Table backup;
    testsupport::openFolderTable(backup, dataFolder, "BACKUP");
    // A failed backup is logged, with COMPLETE false. A failed restore, in contrast, leaves no row
    // at all.
    EXPECT_FALSE(backup.field("COMPLETE").asBoolean());
}

TEST_F(Toolbox, ABackupElsewhereIsWarnedAndCanBeCancelled)
{
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    const QString elsewhere = QDir(root.path()).filePath("Elsewhere");
    QDir().mkpath(elsewhere);
    // Button2 is the second button of the box, Cancel. After it there is no other box, no archive
    // in the folder, and the view is back on its tabs.
    responder->script = {Answer::Button2};
    core->Backup(elsewhere, false);
    ASSERT_EQ(responder->seen.size(), 1);
    EXPECT_EQ(responder->seen[0].text,
              "Are you sure you do not want to backup to the normal backup folder\n"
              "You may need to note the folder where you are saving this data in case you need to restore from it later");
    EXPECT_EQ(responder->seen[0].buttons, QStringList({"Proceed", "Cancel"}));
    EXPECT_FALSE(QFile::exists(QDir(elsewhere).filePath("MarquentaBackup.Zip")));
    EXPECT_EQ(view.calls.last(), "tabs");
}

TEST_F(Toolbox, TheArchiveQuestionBox)
{
    // An index of -1 means that nothing is selected. That gives a hint and no question, so it uses
    // up none of the answers scripted afterwards.
    EXPECT_FALSE(ArchiveChoiceAccepted(-1, {"Last manual backup"}));
    EXPECT_EQ(responder->lastText(), "Please select the backup file to restore from or press Cancel");
    // The first call takes No and the second Yes; the same choice is refused and then accepted.
    // The question has No as its default button, so that a hasty Enter does not start a restore.
    responder->script = {Answer::No, Answer::Yes};
    EXPECT_FALSE(ArchiveChoiceAccepted(0, {"Last manual backup"}));
    EXPECT_EQ(responder->lastText(), "Do you really want to restore data from the Last manual backup");
    EXPECT_TRUE(responder->seen.last().defaultNo);
    EXPECT_TRUE(ArchiveChoiceAccepted(0, {"Last manual backup"}));
}

TEST_F(Toolbox, ARestoreRefusesArchivesThatLeaveTheirFolder)
{
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    addRenter("KEEP");
    const QString archive = data("Backup/MarquentaBackup.Zip");
    // zipfile writes entry names as they are given, so the archive really holds a name with "../"
    // in it. Its tables.sqlite is no database either, but the message expected is about the name:
    // the names are judged before any content is.
    const QString script = "import zipfile,sys\n"
                           "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                           "z.writestr('tables.sqlite','not a database')\n"
                           "z.writestr('../evil.txt','escaped')\n"
                           "z.close()\n";
    ASSERT_FALSE(run("python3", {"-c", script, archive}).startsWith("exit"));
    responder->script = {Answer::Yes, Answer::Ok};
    core->Restore(data("Backup"));
    EXPECT_EQ(responder->lastText(), "The restore was not successful: The archive " + archive +
                                         " holds the entry ../evil.txt which names a place outside its folder. Nothing "
                                         "was taken from it");
    EXPECT_TRUE(view.log.join('\n').contains("holds the entry ../evil.txt which names a place outside its folder"))
        << view.log.join('\n').toStdString();
    // Two places are looked at because of where the name could lead. From a work folder inside the
    // data folder "../evil.txt" would land in the data folder; from the data folder itself it
    // would land in the root above it.
    EXPECT_FALSE(QFile::exists(QDir(dataFolder).filePath("evil.txt")));
    EXPECT_FALSE(QFile::exists(QDir(root.path()).filePath("evil.txt")));
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1);
    EXPECT_EQ(testsupport::recordCount(dataFolder, "BACKUP"), 0) << "a failed restore is not logged";
}

TEST_F(Toolbox, ARestoreOfABrokenDatabaseChangesNothing)
{
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    addRenter("KEEP");
    const QString archive = data("Backup/MarquentaBackup.Zip");
    // The text has 21 characters, so the entry is 2,100 bytes long, more than the 100 bytes of an
    // SQLite header. The zip itself is in order and its names are acceptable; the refusal comes
    // from the content of the one entry.
    const QString script = "import zipfile,sys\n"
                           "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                           "z.writestr('tables.sqlite','not a database at all'*100)\n"
                           "z.close()\n";
    ASSERT_FALSE(run("python3", {"-c", script, archive}).startsWith("exit"));
    responder->script = {Answer::Yes, Answer::Ok};
    core->Restore(data("Backup"));
    EXPECT_EQ(responder->lastText(), "The restore was not successful: The archive " + archive +
                                         " holds data that cannot be read: The data of the archive are not a database");
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1);
}

// CopyTablesFrom replaces several tables as one step. A table it cannot copy undoes those copied
// before it, while a table that is not there is passed over.
TEST_F(Toolbox, ATableCopyIsAllOrNothing)
{
    addRenter("LIVE");
    // A source with a renter of its own and an R12 table of another layout.
    const QString source = QDir(root.path()).filePath("source.sqlite");
    {
        // The source holds RENTER in the layout of this system and R12 with a field more. The
        // definition of R12 is changed in a copy, so the schema the rest of the program uses stays
        // as it is.
        auto db = db::Database::openFile(source, true);
        db->createTable(schema::table("RENTER").def);
        db::TableDef r12 = schema::table("R12").def;
        r12.fields << db::FieldDef{"EXTRA", db::FieldType::Char, 5, 0};
        db->createTable(r12);
        db::Table renter;
        renter.setFile(source);
        renter.setTableName("RENTER");
        renter.open();
        renter.append();
        renter.field("SURNAME").setAsString("SOURCE");
        renter.post();
        renter.close();
        // Lets go of the source file after the table is closed, so that CopyTablesFrom meets a
        // finished file and not one this block still has open.
        db::Database::forget(source);
    }
    auto target = db::Database::openFolder(dataFolder);
    const qint64 r12Before = target->recordCount("R12");
    QString error;
    QStringList lines;
    TArchiveLog log;
    log.line = [&](const QString& l) { lines << l; };
    // The order of the names is the point. RENTER is fit to be copied and comes first, R12 fails
    // after it, and the surname must still be LIVE.
    EXPECT_FALSE(CopyTablesFrom(*target, source, {"RENTER", "R12"}, log, &error));
    EXPECT_EQ(error, "The table R12 of the archive does not have the layout of this system");
    EXPECT_EQ(firstField(dataFolder, "RENTER", "SURNAME"), "LIVE") << "the renter copied first was rolled back";
    EXPECT_EQ(target->recordCount("R12"), r12Before);

    // The source has neither NOSUCH nor EXCEPT, and the copy still succeeds: names without a table
    // do not undo the others. For NOSUCH, which the schema does not know either, a line in the log
    // says that it was skipped.
    EXPECT_TRUE(CopyTablesFrom(*target, source, {"RENTER", "NOSUCH", "EXCEPT"}, log, &error)) << error.toStdString();
    EXPECT_EQ(firstField(dataFolder, "RENTER", "SURNAME"), "SOURCE");
    EXPECT_TRUE(lines.contains("Table NOSUCH is not used by this system and was skipped"));
}

// ---- Transfers against the FTP server ----

struct ToolboxFtp : Toolbox {
    // Each test has a server of its own, with its files under a folder the test can look into.
    // path() turns a name on the server into a local path, so uploads are checked by reading the
    // files directly.
    FtpTestServer server;
    void SetUp() override
    {
        Toolbox::SetUp();
        ASSERT_TRUE(server.ok()) << server.errors().toStdString();
        db::Table r15;
        testsupport::openFolderTable(r15, dataFolder, "R15");
        r15.close();
        // The folders by use: backup takes the archives, chosen files and error logs, test the
        // file of the connection check, and the other three the rates, the month-end archives and
        // the MID spreadsheets.
        for (const char* folder : {"data/backup", "data/test", "data/rates", "data/monthend", "data/mid"})
            QDir().mkpath(server.path(folder));
    }
    bool startWithLogin()
    {
        if (!start())
            return false;
        // The login belongs to the core that start() has just made, so it can be set only now. A
        // test that starts again has to set it again.
        core->Transfer().SetLogin({FtpTestServer::User, FtpTestServer::Password, server.host()});
        return true;
    }
};

TEST_F(ToolboxFtp, SendingTheLastBackupWithoutOne)
{
    ASSERT_TRUE(startWithLogin());
    // Choice 1 sends the backup already made, and here there is none. The attempt ends with one
    // message and is still entered in MAIL; the report stays open for the clerk to read.
    core->SendData(1, false);
    EXPECT_EQ(responder->texts(), QStringList({"Unable to upload file to the web"}));
    EXPECT_TRUE(view.closeReport);
    EXPECT_EQ(testsupport::recordCount(dataFolder, "MAIL"), 1);
    db::Table mail;
    testsupport::openFolderTable(mail, dataFolder, "MAIL");
    EXPECT_EQ(mail.field("USER").asString(), "Backup/sta");
    EXPECT_EQ(mail.field("MAILTYPE").asInteger(), 1);
}

TEST_F(ToolboxFtp, SendTheCurrentDataThenReceiveAndRestoreIt)
{
    addRenter("SENT");
    ASSERT_TRUE(startWithLogin());
    // The choice -1 means that no option is selected, so a hint comes and nothing is sent. Choice
    // 0 makes an archive of the current data and sends it.
    core->SendData(-1, false);
    EXPECT_EQ(responder->lastText(), "Please select the option to send the data");
    core->SendData(0, false);
    EXPECT_EQ(responder->lastText(), "This file has been sent successfully");
    // The site number goes in front, and the ending is ZIP in capitals although the local archive
    // ends in Zip. The server keeps file names by case, so the test looks for exactly this
    // spelling.
    const QString onServer = server.path("data/backup/123MarquentaBackup.ZIP");
    ASSERT_TRUE(QFile::exists(onServer));
    EXPECT_FALSE(run("unzip", {"-P", ArchivePassword, "-t", onServer}).startsWith("exit"));
    EXPECT_TRUE(core->Success());
    EXPECT_EQ(view.calls.last(), "tabs");

    // Added after the upload, so it is missing from the archive on the server. Receive fetches
    // that archive and restores it, and the count goes back to 1.
    addRenter("LATER");
    responder->seen.clear();
    responder->script = {Answer::Yes, Answer::Ok};
    core->Receive();
    EXPECT_EQ(responder->texts(),
              QStringList({"Do you really want to proceed with the restore", "The restore is complete"}));
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1);
    EXPECT_FALSE(QFile::exists(onServer)) << "deleted on the server after a complete download";
    EXPECT_TRUE(QFile::exists(data("Backup/MarquentaBackup.Zip")));
    db::Table backup;
    testsupport::openFolderTable(backup, dataFolder, "BACKUP");
    backup.last();
    // A restore that came over the transfer is marked "Internet" in the log, where one from the
    // backup folder has "Manual".
    EXPECT_EQ(backup.field("BUUSER").asString(), "Internet");
}

TEST_F(ToolboxFtp, ABrokenDownloadIsNotRestoredAndStaysOnTheServer)
{
    addRenter("KEEP");
    ASSERT_TRUE(startWithLogin());
    // Receive ends in a restore from a file with this same name. These bytes show that the
    // download does not replace the user's own manual backup on the way.
    writeFile(data("Backup/MarquentaBackup.Zip"), "the previous manual backup");
    const QString onServer = server.path("data/backup/123MarquentaBackup.ZIP");
    writeFile(onServer, "this is no archive");
    core->Receive();
    // The download went to a folder of a made-up name.
    EXPECT_TRUE(responder->lastText().startsWith("The restore was not successful: The archive ") &&
                responder->lastText().endsWith("/MarquentaBackup.Zip cannot be opened: Not a zip archive"))
        << responder->lastText().toStdString();
    // The file is deleted on the server only after a download that could be used. It may be the
    // sole copy, so a broken one is left where it is.
    EXPECT_TRUE(QFile::exists(onServer));
    EXPECT_EQ(readFile(data("Backup/MarquentaBackup.Zip")), "the previous manual backup");
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1);
    EXPECT_TRUE(view.closeReport);
}

TEST_F(ToolboxFtp, TheRatesChain)
{
    ASSERT_TRUE(startWithLogin());
    // A vehicle-type rates table in the exchange format, with one type.
    {
        // The file on the server is a small database with the one table R12 in it, under the name
        // the toolbox asks for: the site number and then R12.adt.
        const QString file = server.path("data/rates/123R12.adt");
        auto db = db::Database::openFile(file, true);
        db->createTable(schema::table("R12").def);
        db::Table r12;
        r12.setFile(file);
        r12.setTableName("R12");
        r12.open();
        r12.append();
        r12.field("TYPE").setAsString("ZZZ");
        r12.field("DESCR").setAsString("New type");
        r12.post();
        r12.close();
        // The file must be finished and let go of before the FTP server hands it out, since the
        // toolbox reads its bytes and not the open database.
        db::Database::forget(file);
    }
    core->ReceiveRates();
    // The four files are asked for in a fixed order. One that is not there is reported and the
    // chain goes on; a single one that came is enough for the closing line about some rates.
    EXPECT_EQ(view.log, QStringList({"Retrieving current rates from the Internet",
                                     "The rates file was not available to download",
                                     "The vehicle type rates database file was downloaded correctly",
                                     "The vehicle type rates index file was not available to download",
                                     "The silent risk file was not available to download",
                                     "Some rates were downloaded successfully"}));
    EXPECT_EQ(testsupport::recordCount(dataFolder, "R12"), 1);
    EXPECT_EQ(firstField(dataFolder, "R12", "TYPE"), "ZZZ");
    EXPECT_TRUE(QFile::exists(server.path("data/rates/123R12.adt"))) << "rates stay on the server";
    EXPECT_TRUE(view.closeReport);

    // A download that fails stops the chain.
    platform::setSetting("Transfer/MaxDownloadBytes", 4);
    // The text has 20 bytes and the limit set above is 4, so this download fails instead of being
    // absent. The vehicle types, which did come the first time, are then not asked for any more.
    writeFile(server.path("data/rates/123Rates.adt"), "more than four bytes");
    core->ReceiveRates();
    // The second line is compared with itself: it is the transfer's own reason, and its wording is
    // left open. The lines around it and their number are still fixed.
    EXPECT_EQ(view.log, QStringList({"Retrieving current rates from the Internet",
                                     view.log.value(1), "The rates file could not be downloaded",
                                     "The rates could not be downloaded"}))
        << view.log.join('\n').toStdString();
}

TEST_F(ToolboxFtp, RegenerateAndResendAMonthEnd)
{
    // Three saved reports of one period, 3 of 2007, two as PDF and one as QRP. They make one entry
    // in the list of months to regenerate, and the three files go into one archive.
    writeFile(data("MonthEnd/0032007 3.PDF"), "declaration");
    writeFile(data("MonthEnd/0012007 3.PDF"), "summary");
    writeFile(data("MonthEnd/0022007 3.QRP"), "saved report");
    ASSERT_TRUE(startWithLogin());
    ASSERT_EQ(core->RegenerateList().size(), 1);
    // Accounting year 2007 begins in October 2006 when the year ends in September, so its third
    // period is December 2006.
    EXPECT_EQ(core->RegenerateList()[0].label, "December 2006");
    EXPECT_TRUE(core->MonthEndList().isEmpty());
    core->Regenerate(-1);
    EXPECT_EQ(responder->lastText(), "Please select the month end data to regenerate");
    core->Regenerate(0);
    EXPECT_EQ(responder->lastText(), "The regeneration was successful");
    // The site number is padded with blanks to five places, then come the year and the period in
    // two digits. Here the period is 03 with a zero, while the report names have a blank in that
    // place.
    const QString archive = data("Backup/  123200703.ZIP");
    ASSERT_TRUE(QFile::exists(archive));
    const QStringList entries = run("unzip", {"-Z1", archive}).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(entries.size(), 3) << entries.join(',').toStdString();
    // The month has moved from one list to the other: with its archive in the backup folder there
    // is nothing left to regenerate, and it can be sent again instead.
    EXPECT_TRUE(core->RegenerateList().isEmpty());
    ASSERT_EQ(core->MonthEndList().size(), 1);
    EXPECT_EQ(core->MonthEndList()[0].label, "December 2006");

    core->ResendMonthEnd(0);
    EXPECT_EQ(responder->lastText(), "This file has been sent successfully");
    // The site number stands twice in the name on the server: once in front, as with the other
    // files sent, and once as part of the local name, with its blanks.
    EXPECT_TRUE(QFile::exists(server.path("data/monthend/123  123200703.ZIP")));
    db::Table mail;
    testsupport::openFolderTable(mail, dataFolder, "MAIL");
    EXPECT_EQ(mail.field("USER").asString(), "Resend ME");
    EXPECT_EQ(mail.field("MAILTYPE").asInteger(), 0);
}

TEST_F(ToolboxFtp, ErrorLogsGoUnencrypted)
{
    ASSERT_TRUE(startWithLogin());
    // No crash log exists yet, and the toolbox says so instead of sending an empty archive.
    core->SendErrorLog();
    EXPECT_EQ(responder->lastText(), "There are no exception reports to send");
    writeFile(QDir(programFolder).filePath("QnRun crash.log"), "crash log");
    // Ends in .log like the other one but does not match the pattern for crash logs. It must not
    // be sent along.
    writeFile(QDir(programFolder).filePath("notes.log"), "not a crash log");
    core->SendErrorLog();
    const QString onServer = server.path("data/backup/123ExceptionReport.ZIP");
    ASSERT_TRUE(QFile::exists(onServer));
    // No password is given to unzip and the text still comes out, so the receiver can read the
    // report without the site's key. The lower-case mark looked for in zipinfo below says the same
    // of the entry.
    EXPECT_EQ(run("unzip", {"-p", onServer, "QnRun crash.log"}), "crash log") << "readable without a password";
    EXPECT_FALSE(run("unzip", {"-l", onServer}).contains("notes.log"));
    EXPECT_TRUE(run("zipinfo", {onServer}).contains(QRegularExpression(" [bt][lx-] "))) << "not encrypted";
}

TEST_F(ToolboxFtp, ChosenFilesAndMidSpreadsheetsAreSent)
{
    // Of the three files in the export folder one counts as a MID return: the spreadsheet. Its
    // label comes from the date in the name, 20080105 read as 05/01/2008. The zip of the next day
    // and the notes are not listed.
    writeFile(data("Export/20080105MID.xlsx"), "mid return");
    writeFile(data("Export/20080106MID.zip"), "the archive of a return");
    writeFile(data("Export/notes.txt"), "notes");
    ASSERT_TRUE(startWithLogin());
    ASSERT_EQ(core->MidList().size(), 1);
    EXPECT_EQ(core->MidList()[0].label, "05/01/2008");
    core->ResendMID(-1);
    EXPECT_EQ(responder->lastText(), "Please select the MID data to send");
    core->ResendMID(0);
    // A spreadsheet is sent as it is, not packed or encrypted, with the site number in front of
    // its name.
    EXPECT_EQ(readFile(server.path("data/mid/12320080105MID.xlsx")), "mid return");

    responder->script = {Answer::No};
    core->SendSelected({data("Export/notes.txt")});
    EXPECT_EQ(responder->lastText(), "Do you really want to send the seleced files");
    EXPECT_TRUE(responder->seen.last().defaultNo);
    EXPECT_FALSE(QFile::exists(server.path("data/backup/123transfer.ZIP")));

    responder->script = {Answer::Yes};
    // Several files travel as one archive under a fixed name, encrypted with the site's key. Each
    // keeps its own name inside, without its folder.
    core->SendSelected({data("Export/notes.txt"), data("Export/20080105MID.xlsx")});
    const QString onServer = server.path("data/backup/123transfer.ZIP");
    ASSERT_TRUE(QFile::exists(onServer));
    EXPECT_EQ(run("unzip", {"-P", ArchivePassword, "-p", onServer, "notes.txt"}), "notes");
    EXPECT_TRUE(run("unzip", {"-P", "wrong", "-t", onServer}).startsWith("exit"));
    EXPECT_EQ(view.log.last(), "The transmission was successful");
    QStringList users;
    db::Table mail;
    testsupport::openFolderTable(mail, dataFolder, "MAIL");
    // The two sends that took place have a row each. The call without a selection and the one
    // answered with No left none.
    for (; !mail.eof(); mail.next())
        users << mail.field("USER").asString().trimmed();
    EXPECT_EQ(users, QStringList({"Resend MID", "Transfer"}));
}

// Every file the toolbox sends or asks for goes under the names the scheme's service knows,
// whatever the case of the local file; the local archives keep their own names.
TEST_F(ToolboxFtp, TheServiceKnowsTheArchivesByItsOwnNames)
{
    ASSERT_TRUE(startWithLogin());
    core->SendData(0, false);
    EXPECT_TRUE(QFile::exists(data("Backup/MarquentaBackup.Zip")));
    const QStringList sent = QDir(server.path("data/backup")).entryList(QDir::Files);
    // Comparing the complete list finds a wrong letter case as well as a second file beside the
    // right one.
    EXPECT_EQ(sent, QStringList({"123MarquentaBackup.ZIP"}));
    // Receive asks for that name: the support desk's file is found and fetched.
    responder->script = {Answer::Yes, Answer::Ok};
    // Whatever lies under that name is fetched, here the file just sent. After the complete
    // download it is gone from the server.
    core->Receive();
    EXPECT_EQ(responder->lastText(), "The restore is complete");
    EXPECT_TRUE(QDir(server.path("data/backup")).entryList(QDir::Files).isEmpty());
}

// A toolbox whose installation has no site number sends and fetches nothing, and says why.
TEST_F(ToolboxFtp, NoSiteNumberNoTransfer)
{
    QFile::remove(QDir(programFolder).filePath("Installation.ini"));
    writeFile(data("Export/20080105MID.xlsx"), "mid return");
    // Without a site number the prefix would be empty, and the name asked for would be exactly
    // this one. The file is there so that such a request would succeed and be noticed, and the
    // list at the end shows it untouched.
    writeFile(server.path("data/backup/MarquentaBackup.ZIP"), "any site's backup");
    ASSERT_TRUE(startWithLogin());
    EXPECT_EQ(core->SiteNumber(), "");
    core->SendData(0, false);
    EXPECT_EQ(responder->lastText(), QString(NoSiteNumberText));
    EXPECT_FALSE(core->Success());
    core->ResendMID(0);
    EXPECT_EQ(responder->lastText(), QString(NoSiteNumberText));
    responder->seen.clear();
    core->Receive();
    // Two boxes come: the reason, then the result. The question whether to proceed with the
    // restore is not reached.
    EXPECT_EQ(responder->texts(), QStringList({NoSiteNumberText, "The restore was not successful"}));
    core->ReceiveRates();
    EXPECT_TRUE(view.log.contains(QString(NoSiteNumberText)));
    EXPECT_EQ(QDir(server.path("data/backup")).entryList(QDir::Files), QStringList({"MarquentaBackup.ZIP"}));
    EXPECT_TRUE(QDir(server.path("data/mid")).entryList(QDir::Files).isEmpty());
    // The site number is checked before the connection is made, so the server has not seen the
    // toolbox at all.
    EXPECT_EQ(server.countOf("CONNECT"), 0);
}

TEST_F(ToolboxFtp, NothingWaitingToReceive)
{
    addRenter("KEEP");
    ASSERT_TRUE(startWithLogin());
    // Nothing waiting is an ordinary case and must not look like a damaged archive: no question is
    // asked, the data stay, and no row is added to the log of backups.
    core->Receive();
    EXPECT_EQ(view.log.first(), "Retrieving backup file from the Internet");
    EXPECT_TRUE(view.log.contains("There is no backup file waiting on the Internet"));
    EXPECT_EQ(responder->texts(),
              QStringList({"The restore was not successful: There is no backup file waiting on the Internet"}));
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1);
    EXPECT_EQ(testsupport::recordCount(dataFolder, "BACKUP"), 0);
}

TEST_F(ToolboxFtp, TheFtpCheckSendsItsOwnFileAndKeepsTheEdits)
{
    ASSERT_TRUE(startWithLogin());
    // Called for its effect: it puts the SYSTEM record into edit state, as opening the Parameters
    // page does. The check that follows must neither save nor drop those edits.
    TParameters edits = core->EnterParameters();
    core->CheckFtp();
    EXPECT_EQ(responder->lastText(), "The FTP connection check is complete");
    EXPECT_TRUE(QFile::exists(server.path("data/test/123ftpcheck.txt")));
    EXPECT_FALSE(QFile::exists(server.path("data/test/123system.adt")));
    EXPECT_EQ(core->System().state(), db::TableState::Edit) << "the page's edits are still pending";
}

TEST_F(Toolbox, ParametersCancelKeepsThePageAndYesSaves)
{
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    // Gives the values of the page as a plain structure. Changes to it reach the table only when
    // LeaveParameters is answered with Yes; with Cancel it returns false and the record stays in
    // edit state, so the same values can be offered again.
    TParameters p = core->EnterParameters();
    p.email = "desk@example.com";
    responder->script = {Answer::Cancel};
    EXPECT_FALSE(core->LeaveParameters(p));
    EXPECT_EQ(responder->lastText(), "Accept changes to these parameters");
    EXPECT_EQ(core->System().state(), db::TableState::Edit);
    responder->script = {Answer::Yes};
    EXPECT_TRUE(core->LeaveParameters(p));
    EXPECT_EQ(firstField(dataFolder, "SYSTEM", "EMAIL"), "desk@example.com");
    EXPECT_FALSE(QFile::exists(QDir(root.path()).filePath("Vemko.ini"))) << "the client's settings are never created";
}

TEST_F(Toolbox, ParametersUpdateTheQuotationClientSettings)
{
    {
        // The file is written when this object goes at the end of the block. It has to be there
        // before the toolbox starts, since the page offers the client's settings only when it
        // finds them.
        QSettings s(QDir(root.path()).filePath("Vemko.ini"), QSettings::IniFormat);
        s.setValue("Site ID", "old");
        s.setValue("Remote Server", "10.0.0.1");
    }
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    TParameters p = core->EnterParameters();
    EXPECT_TRUE(core->Registry().keyExists);
    EXPECT_EQ(p.serverAddress, "10.0.0.1");
    EXPECT_EQ(p.connection, 1) << "a missing Auto Connect selects 1";
    p.siteId = "NEWSITE";
    p.serverAddress = "10.0.0.2";
    p.connection = 2;
    responder->script = {Answer::Yes};
    ASSERT_TRUE(core->LeaveParameters(p));
    // A new object on the file reads what was stored, the changed values and also Local Server,
    // which the test did not set.
    QSettings s(QDir(root.path()).filePath("Vemko.ini"), QSettings::IniFormat);
    EXPECT_EQ(s.value("Site ID").toString(), "NEWSITE");
    EXPECT_EQ(s.value("Remote Server").toString(), "10.0.0.2");
    EXPECT_EQ(s.value("Auto Connect").toInt(), 2);
    EXPECT_EQ(s.value("Local Server").toInt(), 1);
}

// ---- Quotation service ----

TEST_F(Toolbox, TheInternetCheckAgainstTheQuotationService)
{
    // The service and the toolbox must have the same key. The toolbox takes it from the
    // environment variable, so it is set there before the service starts, and the earlier value is
    // put back at the end.
    const char password[] = "toolbox check key";
    const QByteArray old = qgetenv(quote::TransportPasswordVariable);
    qputenv(quote::TransportPasswordVariable, password);
    quoteservice::QuoteService service{password};
    service.start();
    quote::XmlDocument doc;
    quote::XmlElement* rootElement = quote::CreateMessageSkeleton(&doc);
    // The skeleton already has the envelope, the headers and the body. What is added makes it a
    // reply: the message type, the routing method and one insurance with one offer.
    quote::XmlElement* header = rootElement->selectElement("BrqXMLMessage/BrqXMLMessageHeader");
    header->firstChildNamed("BrqXMLSystemHeader")->appendElement("BrqMessageType")->setText(quote::ReplyMessageTypeGUID);
    header->firstChildNamed("BrqXMLMessageRouting")->appendElement("RoutingMethod")->setText(quote::RequestRoutingGUID);
    quote::XmlElement* insurance = rootElement->selectElement("BrqXMLMessage/BrqXMLMessageBody")
                                       ->appendElement("VehicleRental")
                                       ->appendElement("Insurance");
    insurance->setAttribute("Approval", "{7C39FD51-DB58-2178-C42E-11EE121773EB}");
    insurance->setAttribute("IPT", "12");
    quote::XmlElement* offer = insurance->appendElement("Standard");
    offer->setAttribute("Damage", "500");
    offer->setAttribute("Theft", "250");
    offer->setAttribute("ThirdParty", "0");
    offer->setAttribute("Cost", "12.34");
    // The service gives this document back whatever it is asked, so the test covers the connection
    // and the reading of a reply and not the calculation of a quotation.
    service.setCannedReply(doc.save());
    platform::setSetting("Quotation/CheckServer", "127.0.0.1");
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    // The service listens on a port of its own choosing, so the port is handed to the check here.
    // The time limit for the answer is 20 seconds.
    TRemoteCheckOptions options;
    options.port = service.port();
    options.receiveTimeout = 20000;
    core->SetCheckOptions(options);
    // This check takes its server from the setting Quotation/CheckServer. CheckRemote further down
    // takes the one entered on the page, so both ways are covered.
    EXPECT_EQ(core->CheckInternet(), RemoteServerAnswered);
    EXPECT_EQ(responder->lastText(), "The Internet connection check was successful (remote server)");

    TParameters p = core->EnterParameters();
    p.server = "127.0.0.1";
    p.siteId = "6B29FC40-CA47-1067-B31D-00DD010662DA";
    EXPECT_EQ(core->CheckRemote(p), RemoteServerAnswered);
    EXPECT_EQ(responder->lastText(), "The remote server connection check was successful (remote server)");
    EXPECT_EQ(firstField(dataFolder, "SYSTEM", "RCONNECT"), "127.0.0.1")
        << "the page's edits are saved with the answer";

    // With the service gone nothing answers on the port any more, and the same check must now say
    // so.
    service.stop();
    responder->script = {Answer::No};
    EXPECT_EQ(core->CheckInternet(), NoAnswer);
    EXPECT_EQ(responder->lastText(), "The Internet connection check failed");
    qputenv(quote::TransportPasswordVariable, old);
}

// ---- The window's wiring ----

TEST_F(Toolbox, TheWindowStartsOnCloseToolboxAndAsksBeforeLeavingParameters)
{
    TToolboxWindow window;
    ASSERT_TRUE(window.Start({dataFolder, programFolder, false, QString()})) << responder->texts().join(" | ").toStdString();
    EXPECT_EQ(window.windowTitle(), "Quintarell toolbox version " + VersionNumber());
    // The program's own icon, as the counter program's.
    EXPECT_EQ(window.windowIcon().pixmap(32, 32).toImage(), platform::ProgramIcon().pixmap(32, 32).toImage());
    // The controls are found by their object names, so renaming one in the window makes these
    // lookups fail. The test asks for the page control before it uses it.
    auto* pages = window.findChild<platform::PageControl*>("ToolboxOptions");
    ASSERT_TRUE(pages);
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    EXPECT_EQ(captions, QStringList({"Backup your data", "Data transfer", "Parameters", "Restore", "Close toolbox"}));
    EXPECT_EQ(pages->currentIndex(), 4);

    pages->setCurrentIndex(2);
    EXPECT_EQ(window.findChild<QLabel*>("QntLoc")->text(), dataFolder);
    EXPECT_EQ(window.findChild<QLabel*>("VemkoServerCaption")->text(), "Remote server IP address");
    // The window has not been shown, so isVisible would be false for each control in it. isHidden
    // tells whether this one was hidden on purpose.
    EXPECT_TRUE(window.findChild<QComboBox*>("cbConnection")->isHidden()) << "no quotation client settings";
    window.findChild<QLineEdit*>("RSITEID")->setText("EDITED");

    responder->script = {Answer::Cancel};
    // Changing the page asks the question, and Cancel has to bring the old page back with its
    // edits still in the fields. No, the second time, lets the change of page through and drops
    // the edits.
    pages->setCurrentIndex(4);
    EXPECT_EQ(pages->currentIndex(), 2) << "Cancel keeps the page";
    EXPECT_EQ(window.findChild<QLineEdit*>("RSITEID")->text(), "EDITED");
    responder->script = {Answer::No};
    pages->setCurrentIndex(4);
    EXPECT_EQ(pages->currentIndex(), 4);
    EXPECT_NE(firstField(dataFolder, "SYSTEM", "RSITEID"), "EDITED") << "No drops the changes";
    EXPECT_EQ(responder->texts(),
              QStringList({"Accept changes to these parameters", "Accept changes to these parameters"}));
}

namespace {

// Starts the toolbox window on its own site whatever the run's tables (it connects to no server
// of the run).
struct ToolboxStart : Toolbox {};

} // namespace

// At start-up the toolbox connects to the site's server on a thread of its own: its window stays
// painted and its title says which server it waits for while a server that does not answer runs
// the attempt into its time limit; then the clerk is told which server could not be reached.
TEST_F(ToolboxStart, TheFirstConnectionToAServerThatDoesNotAnswerKeepsTheWindowPainted)
{
    // Cuts the time limit of a connection attempt to 4 seconds, so that the test need not sit
    // through the usual one. The first argument leaves the other limit at its own constant.
    testsupport::ShorterServerLimits limits(db::PgConnection::IdleInTransactionLimitMs, 4); // a 4 s attempt
    // Nothing stands behind the path given to the proxy, and new connections get no answer. The
    // attempt has to run into its time limit, unlike one to a closed port, which would be refused
    // at once.
    testsupport::CutProxy silent(QDir(root.path()).filePath("no-server-here"));
    silent.dropNewConnections(true);
    platform::setSetting("RemoteServer/Host", "127.0.0.1");
    platform::setSetting("RemoteServer/Port", silent.port());
    platform::setSetting("RemoteServer/Database", "quintarell");
    platform::setSetting("RemoteServer/User", "toolbox1");
    writeFile(QDir(programFolder).filePath("QnRun.ini"), (dataFolder + "\nRemote=Yes\n").toUtf8());
    // Without this the fixture's route, if the run has one, would be used instead of the settings
    // above.
    db::Database::unrouteFolder(dataFolder);
    const QString server = "database quintarell on server 127.0.0.1:" + QString::number(silent.port()) + " (schema data)";
    TToolboxWindow window;
    window.show();
    // Counts the paint events and returns false, so that the window still gets them and really
    // paints.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } painted;
    window.installEventFilter(&painted);
    QStringList titles;
    QTimer timer;
    timer.setInterval(100);
    // The timer fires only if Start lets events through while it waits. Each tick notes the title
    // when it has changed and asks for a repaint, so both lists stay empty if the window is
    // blocked.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (titles.isEmpty() || titles.last() != window.windowTitle())
            titles << window.windowTitle();
        window.update();
    });
    timer.start();
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(window.Start({dataFolder, programFolder, false, QString()}));
    const qint64 waited = took.elapsed();
    timer.stop();
    db::Database::unrouteFolder(dataFolder);
    // The limit is 4,000 ms and the check asks for 3,000, which leaves some room. It proves that
    // the connection ran out of time and did not fail at once.
    EXPECT_GE(waited, 3000) << "the attempt runs into its time limit of 4 s";
    EXPECT_EQ(titles, QStringList{"Connecting to the " + server + "..."});
    // One tick in 100 ms gives about 40 repaints in 4 seconds. Ten are enough here, so a slow
    // machine does not fail the test.
    EXPECT_GE(painted.paints, 10) << "in " << waited << " ms";
    EXPECT_EQ(window.windowTitle(), "Marquenta toolbox version");
    EXPECT_EQ(responder->texts(), QStringList{"Cannot connect to the " + server + ": connection to server at "
                                              "\"127.0.0.1\", port " + QString::number(silent.port()) +
                                              " failed: timeout expired"});
}

// ---- Its own site, hard limits on restores, no leftovers ----

namespace {

// Writes an archive with Python's zipfile: `script` gets the archive path as sys.argv[1].
QString pythonArchive(const QString& archive, const QString& script, const QStringList& args = {})
{
    // The imports go in front, so a script can begin with its own work. Warnings are turned off
    // because zipfile warns when the same name is written twice, as one test does on purpose. The
    // archive is sys.argv[1] and the entries of args follow from sys.argv[2].
    return run("python3", QStringList{"-c", "import zipfile,sys,struct,sqlite3,warnings\nwarnings.simplefilter('ignore')\n" +
                                                script,
                                      archive} +
                              args);
}

QStringList entriesOf(const QString& folder, const QString& pattern)
{
    // Names that begin with a dot are hidden and would be left out without QDir::Hidden. With it
    // the pattern ".*" would also find the folder itself and its parent, hence NoDotAndDotDot.
    return QDir(folder).entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST_F(Toolbox, TheToolboxWorksOnTheSiteOfItsOwnProgramFolder)
{
    // An older installation in the default program folder, on a data folder of its own.
    const QString olderData = QDir(root.path()).filePath("OlderData");
    testsupport::makeSite(olderData);
    // With XDG_DATA_HOME set by the fixture, this is the program folder a toolbox takes when it is
    // told no other. The older site is put there so that a wrong choice would show as its data and
    // its number 999.
    const QString defaultFolder = QDir(root.path()).filePath("xdg-data/Quintarell/QnRun");
    writeFile(QDir(defaultFolder).filePath("QnRun.ini"), (olderData + "\n").toUtf8());
    {
        QSettings install(QDir(defaultFolder).filePath("Installation.ini"), QSettings::IniFormat);
        install.setValue("Site/Number", "999");
    }
    // This site, installed by Setup into another program folder.
    const QString installed = QDir(root.path()).filePath("Programs/Site456");
    writeFile(QDir(installed).filePath("QnRun.ini"), (dataFolder + "\n").toUtf8());
    {
        QSettings install(QDir(installed).filePath("Installation.ini"), QSettings::IniFormat);
        install.setValue("Site/Number", "456");
    }
    writeFile(QDir(installed).filePath("QnRun crash.log"), "a crash of this site's counter program");

    // Made by hand because start() passes a data folder and a program folder. Here the toolbox
    // gets nothing but the folder it runs from and has to work out the rest.
    core = std::make_unique<TToolboxCore>(&view, &panel);
    TToolboxCore::TStartOptions options;
    options.executableFolder = installed;
    ASSERT_TRUE(core->StartUp(options)) << responder->texts().join(" | ").toStdString();
    EXPECT_EQ(core->ProgramFolder(), installed);
    EXPECT_EQ(core->DataFolder(), dataFolder);
    EXPECT_EQ(core->SiteNumber(), "456");
    EXPECT_EQ(core->CrashLogPath(), QDir(installed).filePath("QntBackup crash.log"));
    EXPECT_EQ(FilesMatching(core->CrashLogFolder(), TToolboxCore::CrashLogPattern),
              QStringList({QDir(installed).filePath("QnRun crash.log")}));
    // Ends this toolbox before the next one is made with other options.
    core.reset();

    // Run from a folder without a QnRun.ini it takes the default program folder, as the
    // counter program does.
    core = std::make_unique<TToolboxCore>(&view, &panel);
    options.executableFolder = QDir(root.path()).filePath("Programs");
    // The folder Programs has no QnRun.ini; the one written above lies a level deeper, in Site456.
    // The search does not go down there, so the default folder is used.
    ASSERT_TRUE(core->StartUp(options)) << responder->texts().join(" | ").toStdString();
    EXPECT_EQ(core->ProgramFolder(), defaultFolder);
    EXPECT_EQ(core->DataFolder(), olderData);
    EXPECT_EQ(core->SiteNumber(), "999");
    core.reset();
    // TearDown forgets the fixture's own data folder only, so this second database is let go of
    // here, before the temporary root is removed.
    db::Database::forget(db::Database::folderDatabasePath(olderData));
}

TEST_F(Toolbox, ArchivesThatLieAboutSizesOrExpandAreRefusedAndLeaveNothing)
{
    // What goes into the archive and the one sentence expected for it. The sentence must appear in
    // the closing box and also as a line of the log.
    struct Case {
        const char* what;
        const char* script;
        const char* reason;
    };
    // A zip states an entry's size twice: at byte 22 of its local header and at byte 24 of its
    // record in the central directory. The first script sets both to 1000, so they agree with each
    // other but not with the 3,000,000 bytes that come out. The others pack 60,000,000 equal
    // bytes, which deflate shrinks far more than a hundredfold.
    const Case cases[] = {
        {"an entry declaring 1,000 bytes that holds 3,000,000",
         "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
         "z.writestr('DBF1.DAT',b'x'*3000000)\nz.writestr('tables.sqlite',b'not a database')\nz.close()\n"
         "d=bytearray(open(sys.argv[1],'rb').read())\n"
         "i=d.find(b'PK\\x03\\x04');d[i+22:i+26]=struct.pack('<I',1000)\n"
         "j=d.find(b'PK\\x01\\x02');d[j+24:j+28]=struct.pack('<I',1000)\n"
         "open(sys.argv[1],'wb').write(bytes(d))\n",
         "File DBF1.DAT cannot be opened - The entry DBF1.DAT holds more than the 1000 bytes it declares"},
        {"a ratio bomb",
         "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
         "z.writestr('DBF2.DAT',bytes(60000000))\nz.writestr('tables.sqlite',b'not a database')\nz.close()\n",
         "File DBF2.DAT cannot be opened - The entry DBF2.DAT expands more than 100 times"},
        {"a ratio bomb among the quotation copies",
         "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
         "z.writestr('Q1.XML',bytes(60000000))\nz.writestr('tables.sqlite',b'not a database')\nz.close()\n",
         "File Q1.XML cannot be opened - The entry Q1.XML expands more than 100 times"},
    };
    addRenter("KEEP");
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    for (const Case& c : cases) {
        const QString archive = data("Backup/MarquentaBackup.Zip");
        QFile::remove(archive);
        ASSERT_FALSE(pythonArchive(archive, c.script).startsWith("exit")) << c.what;
        // The boxes and the answers are set afresh for each archive; otherwise the texts of the
        // case before would still be there.
        responder->seen.clear();
        responder->script = {Answer::Yes, Answer::Ok};
        view.choose = 0;
        core->Restore(data("Backup"));
        EXPECT_EQ(responder->lastText(), QString("The restore was not successful: ") + c.reason) << c.what;
        EXPECT_TRUE(view.log.contains(c.reason)) << c.what << "\n" << view.log.join('\n').toStdString();
        EXPECT_TRUE(view.log.contains("Nothing was taken from the archive " + archive)) << c.what;
        // The entries are unpacked into a work folder in the data folder and moved only when the
        // whole archive has passed. After a refusal there must be no work folder, and none of the
        // files in their final places.
        EXPECT_EQ(entriesOf(dataFolder, ".restore-*"), QStringList()) << c.what;
        EXPECT_EQ(entriesOf(dataFolder, "DBF*"), QStringList()) << c.what;
        EXPECT_EQ(entriesOf(data("VemkoQuotes"), "*"), QStringList()) << c.what;
        EXPECT_EQ(entriesOf(data("Backup"), "BeforeRestore*"), QStringList())
            << c.what << ": the archive is checked before the current data are copied";
        EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1) << c.what;
        EXPECT_EQ(testsupport::recordCount(dataFolder, "BACKUP"), 0) << c.what;
    }
}

TEST_F(Toolbox, AnArchiveWithMoreThanOneDatabaseCopyIsRefused)
{
    // The name of the second entry and the reason expected. The first two differ from
    // tables.sqlite in case or by a folder in front, and count as another copy of the data. The
    // third has exactly the same name and is caught as a double entry, with a message of its own.
    struct Case {
        const char* second;
        QString reason;
    };
    const QString archive = data("Backup/MarquentaBackup.Zip");
    const QList<Case> cases = {
        {"TABLES.SQLITE", "The archive " + archive +
                              " holds more than one copy of the data (tables.sqlite, TABLES.SQLITE). Nothing was taken "
                              "from it"},
        {"old/tables.sqlite", "The archive " + archive +
                                  " holds more than one copy of the data (tables.sqlite, old/tables.sqlite). Nothing "
                                  "was taken from it"},
        {"tables.sqlite", "The archive " + archive + " holds two entries of the same name. Nothing was taken from it"},
    };
    addRenter("KEEP");
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    // A real database copy first, so that only the second entry is at fault.
    const QString snapshot = QDir(root.path()).filePath("copy.sqlite");
    // Writes the live tables into one SQLite file, the form in which an archive holds them.
    db::Database::openFolder(dataFolder)->snapshotTo(snapshot);
    for (const Case& c : cases) {
        QFile::remove(archive);
        // The snapshot goes in first under its proper name, and then a few bytes under the second
        // name. Were the later entry taken, or the first one without a word, the restore would not
        // be refused as expected.
        ASSERT_FALSE(pythonArchive(archive,
                                   "z=zipfile.ZipFile(sys.argv[1],'w')\nz.write(sys.argv[2],'tables.sqlite')\n"
                                   "z.writestr(sys.argv[3],b'another copy')\nz.close()\n",
                                   {snapshot, c.second})
                         .startsWith("exit"));
        responder->seen.clear();
        responder->script = {Answer::Yes, Answer::Ok};
        core->Restore(data("Backup"));
        EXPECT_EQ(responder->lastText(), "The restore was not successful: " + c.reason) << c.second;
        EXPECT_TRUE(view.log.contains(c.reason)) << c.second << "\n" << view.log.join('\n').toStdString();
        EXPECT_EQ(entriesOf(data("Backup"), "BeforeRestore*"), QStringList()) << c.second;
        EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1) << c.second;
    }
}

TEST_F(Toolbox, LeftoversOfAKilledRestoreAndBackupGoAtTheNextStart)
{
    addRenter("KEEP");
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    core->Backup(data("Backup"), false);
    ASSERT_EQ(responder->lastText(), "The backup to folder " + data("Backup") + " is complete");
    // The toolbox must be gone before the traces are laid. They are cleared at a start, and a
    // second toolbox beside this one would be refused.
    core.reset();

    // A restore killed while it took the archive out: its work folder stays.
    {
        TStagedRestore staged;
        ASSERT_TRUE(StageRestore(data("Backup/MarquentaBackup.Zip"), dataFolder, ArchivePassword, {"BACKUP", "MAIL"},
                                 TArchiveLog(), staged));
        // The folder would be deleted with staged at the end of the block. Turning that off leaves
        // it behind, just as a killed process does, which never runs its destructors.
        staged.folder->setAutoRemove(false);
    }
    // A backup killed while it wrote: its snapshot folder and the archive under its
    // temporary name stay.
    {
        // QTemporaryDir replaces the six X with random letters, so the names have the form the
        // toolbox's own folders have. Clean-up can go only by the part before them.
        QTemporaryDir snapshot(data("Backup/.snapshot-XXXXXX"));
        snapshot.setAutoRemove(false);
        writeFile(QDir(snapshot.path()).filePath("tables.sqlite"), "half a copy");
        writeFile(platform::ZipWriter(data("Backup/MarquentaBackup.Zip")).temporaryPath(), "half an archive");
        QTemporaryDir receive(data("Backup/.receive-XXXXXX"));
        receive.setAutoRemove(false);
        writeFile(QDir(receive.path()).filePath("MarquentaBackup.Zip"), "half a download");
    }
    // A folder of the user in the same place. The clean-up must go by the names of its own work
    // files and leave this one and the finished archive alone.
    writeFile(data("Backup/Notes/keep.txt"), "the user's own");
    ASSERT_EQ(entriesOf(dataFolder, ".restore-*").size(), 1);
    // The three are the snapshot folder, the half archive under its temporary name and the folder
    // of the download.
    ASSERT_EQ(entriesOf(data("Backup"), ".*").size(), 3);

    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    EXPECT_EQ(entriesOf(dataFolder, ".*"), QStringList());
    EXPECT_EQ(entriesOf(data("Backup"), ".*"), QStringList());
    EXPECT_TRUE(QFile::exists(data("Backup/MarquentaBackup.Zip")));
    EXPECT_TRUE(QFile::exists(data("Backup/Notes/keep.txt")));
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1);
}

TEST_F(Toolbox, TheRestoreLogRowIsWrittenWithTheTables)
{
    addRenter("BEFORE");
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    core->Backup(data("Backup"), false);
    addRenter("AFTER");
    // The number of rows is kept as a starting point, because the backup has already written one.
    // The checks below ask for the same number after the failure and for one more after the
    // success.
    const int logRows = testsupport::recordCount(dataFolder, "BACKUP");

    // The row cannot be written: the tables are not replaced either.
    {
        // Staging and applying are called directly, without the page, because the page offers no
        // way to make the writing of the row fail.
        TStagedRestore staged;
        ASSERT_TRUE(StageRestore(data("Backup/MarquentaBackup.Zip"), dataFolder, ArchivePassword, {"BACKUP", "MAIL"},
                                 TArchiveLog(), staged));
        QStringList lines;
        TArchiveLog log;
        log.line = [&](const QString& l) { lines << l; };
        // The last argument is run as part of the tables' transaction, where the restore writes
        // its log row. As it throws, the tables are rolled back with it: both renters are still
        // there and the log has no new row.
        EXPECT_FALSE(
            ApplyRestore(staged, dataFolder, log, [] { throw db::DbError("The log is full", db::ErrGeneral); }));
        EXPECT_TRUE(lines.contains("The log is full"));
        EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 2);
        EXPECT_EQ(testsupport::recordCount(dataFolder, "BACKUP"), logRows);
    }

    // Through the page the row comes with the restored tables.
    responder->seen.clear();
    responder->script = {Answer::Yes, Answer::Ok};
    view.choose = 0;
    core->Restore(data("Backup"));
    ASSERT_EQ(responder->lastText(), "The restore is complete") << view.log.join('\n').toStdString();
    // One renter and one row more: the tables and the entry about them arrived together, so the
    // log cannot tell of a restore that did not happen.
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1);
    EXPECT_EQ(testsupport::recordCount(dataFolder, "BACKUP"), logRows + 1);
    EXPECT_EQ(lastBackupRow(), "restore Manual complete");
    EXPECT_EQ(entriesOf(dataFolder, ".restore-*"), QStringList());
}

TEST_F(Toolbox, TheCopyKeptBeforeARestoreIsOfferedAndUndoesIt)
{
    // The archives in this test can be told apart by their renters. The backup has 1, the copy
    // kept before the first restore has 2, and the copy kept before the second has 1 again.
    addRenter("BEFORE");
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    core->Backup(data("Backup"), false);
    addRenter("AFTER");
    responder->script = {Answer::Yes, Answer::Ok};
    view.choose = 0;
    core->Restore(data("Backup"));
    ASSERT_EQ(responder->lastText(), "The restore is complete");
    ASSERT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1);

    // A later restore keeps another copy; the list offers them newest first.
    db::setFixedNow(QDateTime(QDate(2008, 10, 16), QTime(14, 5, 0)));
    responder->script = {Answer::Yes, Answer::Ok};
    core->Restore(data("Backup"));
    ASSERT_EQ(responder->lastText(), "The restore is complete");
    // Asked for directly, the list has the manual backup first and then the two kept copies, the
    // newer one before the older.
    const QList<TRestoreEntry> list = GetBackupFiles(data("Backup"), 2008, 1);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].label, "Data as they were before the restore of 16/10/2008 at 14:05");
    EXPECT_EQ(list[2].label, "Data as they were before the restore of 15/10/2008 at 09:30");
    // The name holds the full date and time, 2008 10 15 09 30 00, while the label shows it to the
    // minute.
    EXPECT_EQ(QFileInfo(list[2].path).fileName(), "BeforeRestore20081015093000.Zip");

    // Choosing the older copy brings back the data as they were before the first restore.
    responder->seen.clear();
    responder->script = {Answer::Yes, Answer::Ok};
    // Index 2 is the older copy, which still has BEFORE and AFTER. Index 1 would give a single
    // renter and the test would fail.
    view.choose = 2;
    core->Restore(data("Backup"));
    EXPECT_EQ(view.chooseLabels, QStringList({"Last manual backup",
                                              "Data as they were before the restore of 16/10/2008 at 14:05",
                                              "Data as they were before the restore of 15/10/2008 at 09:30"}));
    ASSERT_EQ(responder->lastText(), "The restore is complete");
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 2);
    // A restore from a kept copy is logged as "Undo", so the log tells it from one of an ordinary
    // backup.
    EXPECT_EQ(lastBackupRow(), "restore Undo complete");
}

TEST_F(Toolbox, ARestoreComputesTheIndexKeysFromTheFields)
{
    // The units are added as 3, 1, 2. Reading them back as 1, 2, 3 therefore shows an order made
    // by the index and not the order in which they were entered.
    for (int unit : {3, 1, 2}) {
        db::Table vehicle;
        testsupport::openFolderTable(vehicle, dataFolder, "VEHICLE");
        vehicle.append();
        vehicle.field("UNIT").setAsInteger(unit);
        vehicle.field("REG_NO").setAsString(QString("REG%1").arg(unit));
        vehicle.post();
    }
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    core->Backup(data("Backup"), false);
    // The archive's copy with a stored key that is text but not UTF-8, and a key that does
    // not match its record.
    const QString archive = data("Backup/MarquentaBackup.Zip");
    // The script takes the database out of the archive, changes two stored keys but not the fields
    // they belong to, and packs it again without a password. A restore that copied the keys would
    // carry both errors into the live table.
    ASSERT_FALSE(pythonArchive(archive,
                               "src=zipfile.ZipFile(sys.argv[1]).read('tables.sqlite',pwd=sys.argv[2].encode())\n"
                               "open(sys.argv[3],'wb').write(src)\n"
                               "c=sqlite3.connect(sys.argv[3])\n"
                               "c.execute(\"UPDATE VEHICLE SET _k_UNIT=CAST(X'FF20FE' AS TEXT) WHERE UNIT=1\")\n"
                               "c.execute(\"UPDATE VEHICLE SET _k_REGNO='ZZZ' WHERE UNIT=2\")\n"
                               "c.commit();c.close()\n"
                               "z=zipfile.ZipFile(sys.argv[1],'w')\nz.write(sys.argv[3],'tables.sqlite')\nz.close()\n",
                               {ArchivePassword, QDir(root.path()).filePath("damaged.sqlite")})
                     .startsWith("exit"));
    responder->script = {Answer::Yes, Answer::Ok};
    view.choose = 0;
    core->Restore(data("Backup"));
    ASSERT_EQ(responder->lastText(), "The restore is complete") << view.log.join('\n').toStdString();

    // With the keys copied, the index REGNO would give 1, 3, 2, since ZZZ sorts after REG3. Both
    // indexes must give 1, 2, 3, so the keys were made anew from UNIT and REG_NO.
    for (const auto& [index, expected] : {std::pair<QString, QStringList>{"UNIT", {"1", "2", "3"}},
                                          std::pair<QString, QStringList>{"REGNO", {"1", "2", "3"}}}) {
        db::Table vehicle;
        testsupport::openFolderTable(vehicle, dataFolder, "VEHICLE", index);
        QStringList units;
        // Stops after ten units although there are three, so a damaged index that never reaches
        // its end cannot hold up the test.
        for (vehicle.first(); !vehicle.eof() && units.size() < 10; vehicle.next())
            units << vehicle.field("UNIT").asString();
        EXPECT_EQ(units, expected) << index.toStdString();
    }
    auto db = db::Database::openFolder(dataFolder);
    // Reads the key columns themselves, past the table class. The row of unit 1 comes first and
    // that of unit 2 second, the two whose keys were changed.
    auto keys = db->newStatement(QString("SELECT %1, %2 FROM %3 WHERE %4 = 1 OR %4 = 2 ORDER BY %4")
                                     .arg(db::quoteIdent("_k_UNIT"), db::quoteIdent("_k_REGNO"), db::quoteIdent("VEHICLE"),
                                          db::quoteIdent("UNIT")));
    ASSERT_TRUE(keys->step());
    // The number is set to the right in six places, five blanks and the 1, so that keys compared
    // as text sort in the order of the numbers.
    EXPECT_EQ(keys->columnText(0), "     1");
    ASSERT_TRUE(keys->step());
    // A text key is set to the left and filled with blanks to eight places: REG2 and four blanks,
    // not the ZZZ from the archive.
    EXPECT_EQ(keys->columnText(1), "REG2    ");
}

TEST_F(Toolbox, ARestoreOfThePreMonthEndBackup)
{
    addRenter("AT MONTH END");
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    // The month end of period 1 keeps its backup first, as the month end does, then closes
    // the period.
    const QString name = PreMonthEndBackupName(2008, 1);
    // Written before the period is closed, so the archive still holds period 1 and the one renter.
    ASSERT_TRUE(WriteDataArchive(dataFolder, QDir(data("Backup")).filePath(name), ArchivePassword));
    {
        // Does by hand the one step of the month end this test needs: the period in SYSTEM goes
        // from 1 to 2.
        db::Table system;
        testsupport::openFolderTable(system, dataFolder, "SYSTEM");
        system.edit();
        system.field("ACC_PERIOD").setAsInteger(2);
        system.post();
    }
    addRenter("NEXT PERIOD");
    // The toolbox reads the period when it starts, so it is started again to see period 2.
    core.reset();
    ASSERT_TRUE(start());
    ASSERT_EQ(core->AccPeriod(), 2);

    responder->script = {Answer::Yes, Answer::Ok};
    view.choose = 0;
    core->Restore(data("Backup"));
    // The list has this one entry because no manual backup was made. The archive of period 1 is
    // offered now that period 2 is the current one.
    ASSERT_EQ(view.chooseLabels, QStringList({"Last month end backup"}));
    ASSERT_EQ(responder->lastText(), "The restore is complete") << view.log.join('\n').toStdString();
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1);
    EXPECT_EQ(firstField(dataFolder, "RENTER", "SURNAME"), "AT MONTH END");
    EXPECT_EQ(firstField(dataFolder, "SYSTEM", "ACC_PERIOD"), "1");
    // The core had read period 2 at its start. After the restore it has to read SYSTEM again, or
    // it would go on working with a period the data no longer have.
    EXPECT_EQ(core->AccPeriod(), 1) << "the toolbox reads the restored period";
    EXPECT_EQ(lastBackupRow(), "restore " + QFileInfo(name).completeBaseName() + " complete");
}

TEST_F(Toolbox, TheBackupLogNamesEachFileAndTheQuestionBoxNamesTheToolbox)
{
    writeFile(data("DBF1.DAT"), "first");
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    core->Backup(data("Backup"), false);
    // The files of the data folder are named before the tables. The first three lines are
    // compared, so further lines may follow.
    EXPECT_EQ(view.log.mid(0, 3),
              QStringList({"Backing up data to folder " + data("Backup"), "Processing DBF1.DAT", "Processing tables.sqlite"}));

    // The dialog is shared by the whole program and can put one question at a time. With it
    // already on screen, a second question is turned away with a message that names the toolbox.
    AskBoxDialog()->show();
    AskBox("Another question", QString(), 0, 10, QColor(Qt::black), true, false);
    EXPECT_EQ(responder->lastText(), "The ASK dialog box is already showing. Please exit Quintarell Toolbox and try again");
    // Hidden again so that later tests in this process can ask their questions.
    AskBoxDialog()->hide();
}

TEST_F(ToolboxFtp, ADownloadCutOffPartWayIsNeitherRestoredNorImported)
{
    addRenter("KEEP");
    // A server slow enough that the connection is cut while the file comes.
    FtpTestServer slow(256 * 1024);
    ASSERT_TRUE(slow.ok()) << slow.errors().toStdString();
    QDir().mkpath(slow.path("data/backup"));
    ASSERT_TRUE(start());
    core->Transfer().SetLogin({FtpTestServer::User, FtpTestServer::Password, slow.host()});
    // A real archive on the server, larger than what passes before the connection is cut.
    QByteArray noise(4 << 20, '\0');
    // Random bytes hardly shrink when packed, so the archive stays near 4 MiB and the transfer
    // takes long enough to be cut. The fixed seed gives the same bytes in each run.
    QRandomGenerator random(7);
    for (char& c : noise)
        c = char(random.bounded(256));
    writeFile(data("DBF1.DAT"), noise);
    core->Backup(data("Backup"), false);
    const QString onServer = slow.path("data/backup/123MarquentaBackup.ZIP");
    ASSERT_TRUE(QFile::copy(data("Backup/MarquentaBackup.Zip"), onServer));
    // From here on the local state differs from the archive on the server in three ways: other
    // bytes in the manual backup, no DBF1.DAT and one more renter. Any part of a restore would
    // change one of them.
    writeFile(data("Backup/MarquentaBackup.Zip"), "the previous manual backup");
    QFile::remove(data("DBF1.DAT"));
    addRenter("LATER");

    // The server goes away once the first bytes have come.
    bool cut = false;
    // Runs inside the transfer. Position 0 is passed over, so the server goes only after some
    // bytes have arrived, and the flag sees to it that it is killed once.
    panel.onProgress = [&](qint64 position) {
        if (position > 0 && !cut) {
            slow.kill();
            cut = true;
        }
    };
    responder->seen.clear();
    responder->script = {Answer::Yes, Answer::Ok};
    core->Receive();
    panel.onProgress = nullptr;
    // Without the cut the checks below would say nothing about a broken download, so the test ends
    // here if it did not happen.
    ASSERT_TRUE(cut);
    // The reason is the transfer's own (how much was still to come depends on where it broke).
    EXPECT_TRUE(
        responder->lastText().startsWith("The restore was not successful: Unable to receive 123MarquentaBackup.ZIP: "))
        << responder->lastText().toStdString();
    // "Processing" is logged for each file of an archive. None in the log means that the partial
    // download was not even opened as one.
    EXPECT_FALSE(view.log.join('\n').contains("Processing")) << view.log.join('\n').toStdString();
    EXPECT_EQ(readFile(data("Backup/MarquentaBackup.Zip")), "the previous manual backup");
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 2);
    EXPECT_FALSE(QFile::exists(data("DBF1.DAT")));
    // The work folder of the download begins with a dot and has to be gone, although the transfer
    // failed.
    EXPECT_EQ(entriesOf(data("Backup"), ".*"), QStringList());
    EXPECT_EQ(entriesOf(dataFolder, ".*"), QStringList());
    EXPECT_EQ(entriesOf(data("Backup"), "BeforeRestore*"), QStringList());
}

TEST_F(Toolbox, LeavingTheDataTransferPageClearsTheSendChoiceAndEscapeClosesTheWindow)
{
    TToolboxWindow window;
    ASSERT_TRUE(window.Start({dataFolder, programFolder, false, QString()})) << responder->texts().join(" | ").toStdString();
    auto* pages = window.findChild<platform::PageControl*>("ToolboxOptions");
    auto* send = window.findChild<platform::PageControl*>("SendPage");
    auto* quotes = window.findChild<QCheckBox*>("cbIncludeVemko");
    ASSERT_TRUE(pages && send && quotes);
    pages->setCurrentIndex(1);
    // The first inner page, Send data, has three choices. Picking the first also brings up the
    // check box for the quotation copies, so there are two things to be reset.
    const QList<QRadioButton*> choices = send->widget(0)->findChildren<QRadioButton*>();
    ASSERT_EQ(choices.size(), 3);
    choices[0]->click();
    EXPECT_TRUE(choices[0]->isChecked());
    EXPECT_FALSE(quotes->isHidden());
    // Leaving the page while Send data stays the inner page clears the choice all the same.
    pages->setCurrentIndex(4);
    pages->setCurrentIndex(1);
    EXPECT_EQ(send->currentIndex(), 0);
    // Clicks alone cannot bring a group of exclusive radio buttons back to having none checked, so
    // the page has to undo the choice itself when it is left.
    for (QRadioButton* choice : choices)
        EXPECT_FALSE(choice->isChecked()) << choice->text().toStdString();
    EXPECT_TRUE(quotes->isHidden());

    // Escape in a check box, as in the edits, closes the window.
    window.show();
    ASSERT_TRUE(window.isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key at once, before it returns, and so the window can be checked on
    // the next line.
    QCoreApplication::sendEvent(window.findChild<QCheckBox*>("cbBackupVemko"), &escape);
    EXPECT_FALSE(window.isVisible());
    window.show();
    // A fresh event, because delivering the first one may have changed its accepted state.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &again);
    EXPECT_FALSE(window.isVisible()) << "and on the window itself";
}

TEST_F(ToolboxFtp, RatesComeSealedOrInClearAndACutDownloadImportsNothing)
{
    // A rates table made as the scheme makes it, with `records` types, sealed or not.
    auto ratesTable = [](const QString& file, int records, bool sealed) {
        {
            // The inner block ends the life of the table and the database pointer before the file
            // is let go of and sealed below.
            auto db = db::Database::openFile(file, true);
            db->createTable(schema::table("R12").def);
            db::Table r12;
            r12.setFile(file);
            r12.open();
            // One transaction for the whole list: with 30,000 records a commit for each would take
            // far longer.
            db::Transaction tx(*r12.database());
            for (int i = 0; i < records; ++i) {
                r12.append();
                r12.field("TYPE").setAsString(i == 0 ? "SLD" : QString::number(i));
                r12.field("DESCR").setAsString(QString("Type %1 of a long list of vehicle types").arg(i));
                r12.post();
            }
            tx.commit();
        }
        // Sealing rewrites the file as a whole, so nothing may have it open as a database at that
        // moment.
        db::Database::forget(file);
        if (sealed)
            db::SealFile(file, ArchivePassword);
    };
    ASSERT_TRUE(startWithLogin());
    ratesTable(server.path("data/rates/123R12.adt"), 1, true);
    core->ReceiveRates();
    EXPECT_TRUE(view.log.contains("The vehicle type rates database file was downloaded correctly"))
        << view.log.join('\n').toStdString();
    EXPECT_EQ(testsupport::recordCount(dataFolder, "R12"), 1);
    // The type SLD comes from the first record of the list. It is the mark by which the later
    // checks see that the table still is the one imported here.
    EXPECT_EQ(firstField(dataFolder, "R12", "TYPE"), "SLD");

    // A changed byte: refused, nothing imported.
    QFile::remove(data("R12.adt"));
    // Flips one bit in the middle of the sealed file. The length and the rest stay as they were,
    // so the change can be found only by the check made on unsealing.
    QByteArray sealed = readFile(server.path("data/rates/123R12.adt"));
    sealed[sealed.size() / 2] = char(sealed[sealed.size() / 2] ^ 0x20);
    writeFile(server.path("data/rates/123R12.adt"), sealed);
    core->ReceiveRates();
    EXPECT_TRUE(view.log.join('\n').contains("cannot be unsealed: the password is wrong or the file was changed"))
        << view.log.join('\n').toStdString();
    EXPECT_TRUE(view.log.contains("The vehicle type rates database file could not be downloaded"));
    // The local file was removed beforehand, so finding none shows that the refused file was not
    // put there either.
    EXPECT_FALSE(QFile::exists(data("R12.adt")));

    // A large table in clear from a slow server, cut off part-way.
    FtpTestServer slow(256 * 1024);
    ASSERT_TRUE(slow.ok()) << slow.errors().toStdString();
    QDir().mkpath(slow.path("data/rates"));
    ratesTable(slow.path("data/rates/123R12.adt"), 30000, false);
    // More than 1 MiB, so that the first report of progress comes long before the end and the cut
    // falls inside the file.
    ASSERT_GT(QFileInfo(slow.path("data/rates/123R12.adt")).size(), 1 << 20);
    core->Transfer().SetLogin({FtpTestServer::User, FtpTestServer::Password, slow.host()});
    bool cut = false;
    panel.onProgress = [&](qint64 position) {
        if (position > 0 && !cut) {
            slow.kill();
            cut = true;
        }
    };
    core->ReceiveRates();
    panel.onProgress = nullptr;
    ASSERT_TRUE(cut);
    EXPECT_TRUE(view.log.contains("The vehicle type rates database file could not be downloaded"))
        << view.log.join('\n').toStdString();
    // A table in clear has no seal that would show a missing part. The broken transfer itself must
    // keep it from being imported, and R12 still has its single record.
    EXPECT_EQ(testsupport::recordCount(dataFolder, "R12"), 1);
    EXPECT_EQ(firstField(dataFolder, "R12", "TYPE"), "SLD");
    EXPECT_FALSE(QFile::exists(data("R12.adt")));
    EXPECT_EQ(entriesOf(dataFolder, ".rates-*"), QStringList());
}

// The backup holds the data folder's tables but not the accounts folder's sales ledger: a
// restore that took the data back behind postings the ledger already holds would let the next
// invoices reuse their numbers and post them a second time. It is refused, saying so.
namespace {

// Adds a row to the queue of postings that is already marked as done, the state it has once the
// posting was carried out. RESNO is the agreement number plus 100, so 3 gives 103 and the rows of
// different agreements stay apart.
void queuePosting(const QString& dataFolder, const QString& kind, int raNo)
{
    db::Table queue;
    testsupport::openFolderTable(queue, dataFolder, "ACCTQUEUE");
    queue.append();
    queue.field("RESNO").setAsInteger(raNo + 100);
    queue.field("RA_NO").setAsInteger(raNo);
    queue.field("KIND").setAsString(kind);
    queue.field("DATA").setAsString("{}");
    queue.field("DONE").setAsBoolean(true);
    queue.post();
}

} // namespace

TEST_F(Toolbox, ARestoreIsRefusedWhileTheLedgerHoldsPostingsMadeAfterTheBackup)
{
    responder->fallback = Answer::Yes; // overwrite the backup, proceed with the restore
    // This posting is in the ledger and in the backup alike. Going back to the backup does not
    // lose it, so it must not stand in the way of the restore.
    queuePosting(dataFolder, "INVOICE", 1); // posted before the backup: it is in the backup too
    addRenter("BEFORE");
    ASSERT_TRUE(start()) << responder->texts().join(" | ").toStdString();
    core->Backup(data("Backup"), false);

    // After the backup: accounts-link lines and a GDS order are not the ledger's postings.
    queuePosting(dataFolder, "CSV", 2);
    queuePosting(dataFolder, "GDS", 0);
    addRenter("AFTER");
    responder->seen.clear();
    view.choose = 0;
    core->Restore(data("Backup"));
    ASSERT_EQ(responder->lastText(), "The restore is complete") << view.log.join('\n').toStdString();
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 1);

    // An invoice and its receipt posted after the backup: nothing is restored.
    core->Backup(data("Backup"), false);
    // Two rows for agreement 3, an invoice and its receipt. Both count, which gives the 2 in the
    // message; the invoice of agreement 1 does not, because the backup holds it.
    queuePosting(dataFolder, "INVOICE", 3);
    queuePosting(dataFolder, "CASH", 3);
    addRenter("LATER");
    // Both numbers are taken just before the attempt. The refusal has to come before a row is
    // logged and before the current data are copied, so neither may have grown.
    const int logRows = testsupport::recordCount(dataFolder, "BACKUP");
    const int safetyCopies = QDir(data("Backup")).entryList({"BeforeRestore*.Zip"}).size();
    responder->seen.clear();
    view.log.clear();
    view.choose = 0;
    core->Restore(data("Backup"));
    const QString refused =
        "The sales ledger of the accounts folder holds 2 postings of bookings saved after this backup was taken. The "
        "backup does not hold the ledger, so restoring it would post those invoice numbers a second time. Nothing was "
        "restored; restore a backup taken after the last of those postings, or ask for help.";
    EXPECT_EQ(responder->lastText(), "The restore was not successful: " + refused);
    EXPECT_TRUE(view.log.contains(refused)) << view.log.join('\n').toStdString();
    // BEFORE and LATER are both still there; AFTER went with the first restore.
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 2);
    EXPECT_EQ(testsupport::recordCount(dataFolder, "BACKUP"), logRows);
    EXPECT_EQ(QDir(data("Backup")).entryList({"BeforeRestore*.Zip"}).size(), safetyCopies);
    EXPECT_EQ(entriesOf(dataFolder, ".restore-*"), QStringList());

    // A backup taken after them restores.
    core->Backup(data("Backup"), false);
    // The new backup holds the postings of agreement 3, so nothing in the ledger is newer than the
    // backup. LAST was added after it and goes with the restore, which leaves BEFORE and LATER.
    addRenter("LAST");
    responder->seen.clear();
    view.choose = 0;
    core->Restore(data("Backup"));
    EXPECT_EQ(responder->lastText(), "The restore is complete") << view.log.join('\n').toStdString();
    EXPECT_EQ(testsupport::recordCount(dataFolder, "RENTER"), 2);
}
