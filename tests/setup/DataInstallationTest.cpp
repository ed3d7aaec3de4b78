// The data installation: the data folder from the built data archive with the site's first
// values, overwriting an earlier installation, and archives that must not be unpacked.
#include "SetupFixture.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/shell/InstallSettings.h"
#include "platform/ZipArchive.h"
#include "setup/SetupArchive.h"
#include "support/FolderTables.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QProcess>

using namespace setuptest;
using platform::Answer;

namespace {

// Runs the data installation and checks what it leaves: the values in SYSTEM and SEQNO, the log
// lines, the message boxes and the folders on disk. Most tests call makeCore(), change an input
// such as the site values, the password or the scripted answers, and then call ServerCreate(). The
// helpers here open the SYSTEM table afresh at each call, so they read what the latest run wrote.
// Other tests unpack an archive directly to follow its progress, or compare a site made by Setup
// with one made by the developers' tool.
struct DataInstallation : SetupFixture {
    QString systemField(const QString& field)
    {
        db::Table t;
        testsupport::openFolderTable(t, dataFolder, "SYSTEM");
        return t.field(field).asString().trimmed();
    }
    QDate systemDate(const QString& field)
    {
        db::Table t;
        testsupport::openFolderTable(t, dataFolder, "SYSTEM");
        return t.field(field).asDate();
    }
    // Makes the parent folders as needed; the file is closed, and its bytes written out, when f
    // goes out of scope. The function returns void because ASSERT_TRUE demands it, and a failed
    // assertion leaves only this function, not the test that called it.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

TEST_F(DataInstallation, InstallsTheStartingDataWithTheSiteValues)
{
    makeCore();
    EXPECT_TRUE(core->ServerCreate());
    // The whole log is compared, so its order counts too. No line about moving or deleting
    // appears, as there is no earlier installation.
    EXPECT_EQ(core->LogLines(), QStringList({"Extracting tables.sqlite", "Updating system file", "Updating sequence file",
                                             "Creating accounts folder", "Installation complete"}));
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join('|').toStdString();
    EXPECT_TRUE(core->Errors().isEmpty());
    EXPECT_TRUE(QFileInfo(QDir(dataFolder).filePath("MonthEnd")).isDir());
    EXPECT_TRUE(QFileInfo(QDir(dataFolder).filePath("Backup")).isDir());
    EXPECT_TRUE(QFileInfo::exists(QDir(dataFolder).filePath(".quintarell-setup")));

    // The year ends in March and the clock stands at 15 March 2008, so the site is in the twelfth
    // and last period of 2008.
    EXPECT_EQ(systemField("YEAREND"), "3");
    EXPECT_EQ(systemField("ACC_YEAR"), "2008");
    EXPECT_EQ(systemField("ACC_PERIOD"), "12");
    // The dates follow from the day of installation: D_LASTUP is that day, the five in the loop
    // are the first of its month, and DMID is the day before it.
    EXPECT_EQ(systemDate("D_LASTUP"), QDate(2008, 3, 15));
    for (const char* name : {"D_LASTRUN", "D_LASTCASH", "D_PREVCO", "D_START", "D_NOM"})
        EXPECT_EQ(systemDate(name), QDate(2008, 3, 1)) << name;
    EXPECT_EQ(systemDate("DMID"), QDate(2008, 3, 14));
    EXPECT_EQ(systemDate("D_HM"), QDate(2009, 2, 28));
    EXPECT_EQ(systemField("COSTART"), "1");
    EXPECT_EQ(systemField("RSITEID"), "6B29FC40-CA47-1067-B31D-00DD010662DA");
    EXPECT_EQ(systemField("RCONNECT"), "127.0.0.1");
    // The built medium's description: the scheme firm's own edition of this build.
    EXPECT_EQ(systemField("POLICY"), "XXXX");
    EXPECT_EQ(systemField("VERSION"), core->VersionId().version);
    EXPECT_EQ(systemField("INS_PAY"), "Ferrowick Warranty Limited");
    {
        db::Table t;
        testsupport::openFolderTable(t, dataFolder, "SYSTEM");
        EXPECT_DOUBLE_EQ(t.field("INSRATE").asFloat(), 17.5);
        EXPECT_DOUBLE_EQ(t.field("COIRATE").asFloat(), 7.0);
    }

    db::Table seqno;
    testsupport::openFolderTable(seqno, dataFolder, "SEQNO");
    // A counter is found by its record number, not by a key.
    ASSERT_TRUE(seqno.gotoRecord(5));
    EXPECT_EQ(seqno.field("SEQNO").asInteger(), 1);

    // The site number, where every workstation's counter program and toolbox read it (a
    // workstation without its own setting).
    const TInstallSettings installed = TInstallSettings::Read(QDir(root.path()).filePath("NoSettings"), dataFolder);
    // The site number is text, so its leading zeros must survive the way through the settings.
    EXPECT_EQ(installed.siteNumber, "00123");
}

TEST_F(DataInstallation, AVersionDescriptionOfAnotherEditionNamesItsPayee)
{
    // Rewritten before the core is made, since Title() already shows the new version before
    // anything is installed. The number 2.04.01 goes into the title and VERSION, and POL9 into
    // POLICY. The payee in INS_PAY differs from the one the XXXX edition gets.
    QFile f(QDir(medium).filePath("VER.ID"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("QUINTARELL 2.04.01\nPOL9\n");
    f.close();
    makeCore();
    EXPECT_EQ(core->Title(), "Quintarell setup v2.04.01");
    ASSERT_TRUE(core->ServerCreate());
    EXPECT_EQ(systemField("INS_PAY"), "Vemko Insurance Limited");
    EXPECT_EQ(systemField("POLICY"), "POL9");
    EXPECT_EQ(systemField("VERSION"), "2.04.01");
}

TEST_F(DataInstallation, AMissingArchiveAbortsTheInstallation)
{
    QFile::remove(QDir(medium).filePath("Data.zip"));
    makeCore();
    EXPECT_FALSE(core->ServerCreate());
    EXPECT_EQ(boxes().texts(), QStringList({"The ZIP file Data.zip cannot be found"}));
    EXPECT_EQ(boxes().seen[0].title, core->Title());
    EXPECT_EQ(core->LogLines().last(), "Installation aborted");
}

TEST_F(DataInstallation, AnExistingFolderIsOverwrittenOnlyWhenTheUserSaysSo)
{
    makeCore();
    ASSERT_TRUE(core->ServerCreate());
    // One file in each of the two folders that are saved and one in a folder that is not, so that
    // the Yes run below shows both outcomes.
    writeFile(QDir(dataFolder).filePath("Backup/Daily20080314.Zip"), "backup");
    writeFile(QDir(dataFolder).filePath("MonthEnd/MTHSUM.ADT"), "month end");
    writeFile(QDir(dataFolder).filePath("Export/renter.csv"), "export");

    // No keeps everything.
    makeCore();
    boxes().script = {Answer::No};
    EXPECT_FALSE(core->ServerCreate());
    ASSERT_EQ(boxes().seen.size(), 1);
    EXPECT_EQ(boxes().seen[0].text, "The Quintarell data file folder already exists. Do you want to overwrite these "
                                    "files\nAll files will be erased in this folder");
    // No is the preset answer, so a user who merely accepts the box erases nothing.
    EXPECT_TRUE(boxes().seen[0].defaultNo);
    EXPECT_EQ(core->LogLines(), QStringList({"Installation aborted"}));
    EXPECT_TRUE(QFile::exists(QDir(dataFolder).filePath("Export/renter.csv")));

    // Yes: the backups and month-end files go aside into a dated folder, the rest is erased
    // and the starting data installed anew.
    makeCore();
    // Cleared so that the count below is of this run's boxes alone.
    boxes().seen.clear();
    boxes().script = {Answer::Yes};
    EXPECT_TRUE(core->ServerCreate());
    EXPECT_EQ(boxes().seen.size(), 1);
    EXPECT_TRUE(core->Errors().isEmpty()) << core->Errors().join('|').toStdString();
    EXPECT_EQ(core->LogLines().last(), "Installation complete");
    // The saved folder stands beside the data folder and takes its name from the clock, which the
    // fixture holds at 10:00 on 15 March 2008. The time has dots because Windows allows no colon
    // in a file name.
    const QString saved = dataFolder + " saved 2008-03-15 10.00.00";
    EXPECT_TRUE(core->LogLines().contains("Moving " + dataFolder + "/MonthEnd to " + saved + "/MonthEnd"));
    EXPECT_TRUE(core->LogLines().contains("Deleting " + dataFolder + "/Export/renter.csv"));
    EXPECT_TRUE(core->LogLines().contains("Removing " + dataFolder));
    EXPECT_EQ(FileLines(saved + "/Backup/Daily20080314.Zip"), QStringList({"backup"}));
    EXPECT_EQ(FileLines(saved + "/MonthEnd/MTHSUM.ADT"), QStringList({"month end"}));
    EXPECT_FALSE(QFile::exists(QDir(dataFolder).filePath("Export")));
    EXPECT_TRUE(QDir(QDir(dataFolder).filePath("Backup")).isEmpty());
    EXPECT_EQ(systemField("ACC_PERIOD"), "12");
}

TEST_F(DataInstallation, AFolderSetupDidNotInstallIsNeverErased)
{
    struct Case {
        const char* what;
        QString folder;
    };
    const QString other = QDir(home).filePath("Documents");
    writeFile(QDir(other).filePath("letter.txt"), "keep me");
    // The last case is the real root of the machine, so the refusal has to come before a single
    // file is deleted.
    const Case cases[] = {{"a folder of other files", other}, {"the home folder", home}, {"the root", "/"}};
    for (const Case& c : cases) {
        makeCore();
        core->DataFolder = c.folder;
        boxes().seen.clear();
        boxes().script = {Answer::Yes};
        EXPECT_FALSE(core->ServerCreate()) << c.what;
        // The first box is the question, answered with Yes; the second is the refusal. The user's
        // consent alone is therefore not enough to erase a folder.
        ASSERT_EQ(boxes().seen.size(), 2) << c.what;
        EXPECT_TRUE(boxes().seen[1].text.startsWith("The folder " + c.folder)) << c.what;
        EXPECT_TRUE(boxes().seen[1].text.endsWith("cannot be removed")) << c.what;
        EXPECT_EQ(core->LogLines().last(), "Installation aborted") << c.what;
    }
    // Looked at after all the cases, because the home folder and the root both contain this
    // letter.
    EXPECT_EQ(FileLines(QDir(other).filePath("letter.txt")), QStringList({"keep me"}));
    EXPECT_TRUE(QFileInfo(home).isDir());
}

TEST_F(DataInstallation, EntriesPointingOutsideTheFolderAreRefused)
{
    const QString archive = QDir(medium).filePath("Data.zip");
    QFile::remove(archive);
    // The zip program keeps the name as given.
    QFile::remove(archive);
    // zip runs in work/inner, so ../evil.txt names a real file one level up and goes into the
    // archive with the two dots in its name.
    const QString work = QDir(root.path()).filePath("work/inner");
    QDir().mkpath(work);
    writeFile(QDir(root.path()).filePath("work/evil.txt"), "evil");
    QProcess zip;
    zip.setWorkingDirectory(work);
    // zip adds to an archive that is already there. The medium's own Data.zip must be gone by now,
    // or its entries would stay beside this one.
    zip.start("zip", {"-q", archive, "../evil.txt"});
    // Also false when zip cannot be started, so the test needs that program on the machine.
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(zip.exitCode(), 0);

    makeCore();
    EXPECT_FALSE(core->ServerCreate());
    EXPECT_EQ(boxes().texts(), QStringList({"File ../evil.txt cannot be opened - The name points outside the folder"}));
    EXPECT_EQ(core->LogLines().last(), "Installation aborted");
    EXPECT_FALSE(QFile::exists(QDir(root.path()).filePath("home/evil.txt")));
    // The entry must not be unpacked inside the folder under its bare name either: it is refused,
    // not renamed.
    EXPECT_TRUE(QDir(dataFolder).entryList({"*.txt"}).isEmpty());
}

TEST_F(DataInstallation, AnArchiveOfAnotherPasswordFails)
{
    makeCore();
    core->ArchivePassword = "another password";
    EXPECT_FALSE(core->ServerCreate());
    ASSERT_EQ(boxes().seen.size(), 1);
    // Only the start is compared, leaving the reason after the dash open. The file named is the
    // first one a good run extracts.
    EXPECT_TRUE(boxes().seen[0].text.startsWith("File tables.sqlite cannot be opened - "));
    EXPECT_EQ(core->LogLines().last(), "Installation aborted");
    EXPECT_EQ(core->Errors().size(), 1);
}

TEST_F(DataInstallation, ProgressOfALargeArchiveRunsUpToOneHundred)
{
    const QString archive = QDir(root.path()).filePath("large.zip");
    {
        // The writer has a block of its own, so it is gone before the archive is opened for
        // reading.
        platform::ZipWriter zip(archive);
        ASSERT_TRUE(zip.begin());
        // Progress is counted over the whole archive, not for each file. The first file ends at 14
        // of 23 MB, which is 60.9 percent and reported as 60; the second goes on from there to
        // 100.
        ASSERT_TRUE(zip.addData("a.bin", QByteArray(14 * 1024 * 1024, 'a')));
        ASSERT_TRUE(zip.addData("b.bin", QByteArray(9 * 1024 * 1024, 'b')));
        ASSERT_TRUE(zip.commit());
    }
    QList<int> seen;
    QStringList files;
    setup::TUnzipEvents events;
    // The lambdas hold references to the two lists, which must therefore outlive the extraction.
    events.progress = [&](int p) { seen << p; };
    events.fileStarted = [&](const QString& f) { files << f; };
    const QString target = QDir(root.path()).filePath("large");
    ASSERT_TRUE(setup::ExtractArchive(archive, target, QString(), events));
    EXPECT_EQ(files, QStringList({"a.bin", "b.bin"}));
    // Reports made only at the start and end of the two files would be fewer than ten, so progress
    // must also come while a file is being unpacked.
    ASSERT_GE(seen.size(), 10);
    EXPECT_EQ(seen.first(), 0);
    EXPECT_EQ(seen.last(), 100);
    // Equal neighbours are allowed, a step back is not. A count that began again at the second
    // file would fail here.
    for (int i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    for (int p : seen)
        EXPECT_TRUE(p >= 0 && p <= 100) << p;
    EXPECT_TRUE(seen.contains(60)); // 14 of 23 MB
    EXPECT_EQ(QFileInfo(QDir(target).filePath("b.bin")).size(), 9 * 1024 * 1024);
}

namespace {

// A folder's shape: each table with its columns (name, type, width, decimals), and each
// folder and file below it (the database files themselves apart).
QStringList tablesAndColumns(const QString& folder)
{
    QStringList lines;
    auto database = db::Database::openFolder(folder);
    for (const QString& table : database->tableNames()) {
        const db::TableDef def = database->tableDef(table);
        QStringList columns;
        for (const db::FieldDef& f : def.fields)
            columns << QString("%1 %2 %3.%4").arg(f.name).arg(int(f.type)).arg(f.width).arg(f.decimals);
        // Table names are put in capitals and the lines sorted, so neither the case of a name nor
        // the order the database lists its tables in matters. The columns are not sorted: two
        // tables with the same columns in another order count as different.
        lines << table.toUpper() + ": " + columns.join(", ");
    }
    lines.sort();
    return lines;
}

QStringList foldersAndFiles(const QString& folder, const QStringList& leaveOut)
{
    QStringList entries;
    // Without the Hidden flag, names that begin with a dot would be passed over on Unix, and a
    // stray one would go unnoticed.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(folder).relativeFilePath(it.next());
        // The bare file name is compared, so a name is left out at any depth: tables.sqlite in the
        // folder itself and in Accounts alike. A folder gets a closing slash, so it never equals a
        // file of the same name.
        if (!leaveOut.contains(QFileInfo(path).fileName()))
            entries << path + (it.fileInfo().isDir() ? "/" : "");
    }
    // QDirIterator promises no order, so two like folders could otherwise give different lists.
    entries.sort();
    return entries;
}

// Reads SYSTEM in the accounts folder, which is a table apart from the SYSTEM that systemField()
// reads in the data folder.
QString ledgerField(const QString& accounts, const QString& field)
{
    db::Table t;
    testsupport::openFolderTable(t, accounts, "SYSTEM");
    return t.field(field).asString().trimmed();
}

} // namespace

// A new site has the accounts folder its site record names, with the sales and nominal
// ledgers in the site's own period, whatever month the year ends in.
TEST_F(DataInstallation, TheAccountsFolderStartsInTheSitesPeriod)
{
    struct Case {
        QDate today;
        int yearEnd;
        const char* year;
        const char* period;
    };
    // The accounting year has the number of the calendar year it ends in, and period 1 is the
    // month after the year end. With a September end, March 2008 is the sixth month counted from
    // October 2007, and October 2026 opens 2027. With a February end, March 2008 already belongs
    // to 2009. With a December end the periods are the calendar months.
    const Case cases[] = {{QDate(2008, 3, 15), 9, "2008", "6"},  {QDate(2008, 3, 15), 2, "2009", "1"},
                          {QDate(2008, 3, 15), 3, "2008", "12"}, {QDate(2026, 10, 14), 9, "2027", "1"},
                          {QDate(2026, 12, 31), 12, "2026", "12"}, {QDate(2027, 1, 1), 12, "2027", "1"}};
    for (const Case& c : cases) {
        const QString trace = QString("%1, year end %2").arg(c.today.toString(Qt::ISODate)).arg(c.yearEnd);
        db::setFixedNow(QDateTime(c.today, QTime(10, 0)));
        // Each case needs a new site. With the folder of the case before still there,
        // ServerCreate() would ask whether to overwrite it.
        QDir(dataFolder).removeRecursively();
        // The files of both databases are gone, and the next installation puts new ones at the
        // same paths.
        db::Database::forget(db::Database::folderDatabasePath(dataFolder));
        db::Database::forget(db::Database::folderDatabasePath(QDir(dataFolder).filePath("Accounts")));
        makeCore();
        // The site values belong to the core, so they are set anew after each makeCore() and
        // before the installation reads them.
        core->Site.yearEnd = c.yearEnd;
        ASSERT_TRUE(core->ServerCreate()) << trace.toStdString();
        EXPECT_TRUE(core->Errors().isEmpty()) << trace.toStdString() << core->Errors().join('|').toStdString();
        EXPECT_EQ(systemField("ACC_YEAR"), c.year) << trace.toStdString();
        EXPECT_EQ(systemField("ACC_PERIOD"), c.period) << trace.toStdString();
        const QString accounts = QDir(dataFolder).filePath("Accounts");
        ASSERT_TRUE(db::Database::folderHasDatabase(accounts)) << trace.toStdString();
        // The sales and nominal ledgers each keep a year and month of their own, and both must
        // agree with the site record.
        for (const char* field : {"SALYEAR", "NOMYEAR"})
            EXPECT_EQ(ledgerField(accounts, field), c.year) << trace.toStdString() << " " << field;
        for (const char* field : {"SALMONTH", "NOMMONTH"})
            EXPECT_EQ(ledgerField(accounts, field), c.period) << trace.toStdString() << " " << field;
        // Every table the counter program opens there is present.
        for (const char* table : {"CUSTOMER", "SALTRANS", "SALDAYBK", "SALCASH", "NOMMAST", "NOMTRANS", "VAT",
                                  "CASHBOOK", "SYSTEM", "SEQNO", "GDSORD", "GDSSRC"})
            EXPECT_TRUE(db::Database::openFolder(accounts)->hasTable(table)) << trace.toStdString() << " " << table;
        // The checks above have opened both databases again, so they are let go before the next
        // case erases the folder.
        db::Database::forget(db::Database::folderDatabasePath(dataFolder));
        db::Database::forget(db::Database::folderDatabasePath(accounts));
    }
}

// A site made by Setup and one made by the developers' tool are alike: the same tables and
// columns in both folders, and the same folders and files (Setup's own mark of what it
// installed apart).
TEST_F(DataInstallation, ASetupSiteIsShapedAsAToolSite)
{
    makeCore();
    core->Site.yearEnd = 9;
    ASSERT_TRUE(core->ServerCreate());
    ASSERT_TRUE(core->Errors().isEmpty()) << core->Errors().join('|').toStdString();

    const QString toolSite = QDir(root.path()).filePath("ToolSite");
    QProcess tool;
    // The tool runs as a program of its own from the build folder, so it must be built before this
    // test is run.
    tool.start(testsupport::binaryDir() + "/tools/makedata/qnmakedata", {toolSite});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    const QString setupAccounts = QDir(dataFolder).filePath("Accounts");
    const QString toolAccounts = QDir(toolSite).filePath("Accounts");
    // Only tables and columns are compared, not records, so the two sites may hold different
    // values.
    EXPECT_EQ(tablesAndColumns(dataFolder), tablesAndColumns(toolSite));
    EXPECT_EQ(tablesAndColumns(setupAccounts), tablesAndColumns(toolAccounts));
    // Two empty lists would be equal as well; this shows that there were tables to compare.
    EXPECT_FALSE(tablesAndColumns(toolAccounts).isEmpty());
    // The database files themselves (and their journals) are what the tables above compare;
    // Installation.ini holds the site number Setup asks for; the mark is Setup's alone.
    const QStringList leaveOut = {"tables.sqlite", "tables.sqlite-wal", "tables.sqlite-shm", "tables.sqlite-journal", "tables.sqlite.lock",
                                  ".quintarell-setup", "Installation.ini"};
    // The comparison above opened all four databases in this process; they are let go before the
    // files are listed.
    db::Database::forget(db::Database::folderDatabasePath(dataFolder));
    db::Database::forget(db::Database::folderDatabasePath(setupAccounts));
    db::Database::forget(db::Database::folderDatabasePath(toolSite));
    db::Database::forget(db::Database::folderDatabasePath(toolAccounts));
    EXPECT_EQ(foldersAndFiles(dataFolder, leaveOut), foldersAndFiles(toolSite, leaveOut));
    // The same stray file in both sites would pass the comparison above, so the list itself is
    // fixed too: three folders and no file beyond those left out.
    EXPECT_EQ(foldersAndFiles(dataFolder, leaveOut), QStringList({"Accounts/", "Backup/", "MonthEnd/"}));
}
