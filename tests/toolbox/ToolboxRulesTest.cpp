// The toolbox's rules: month names of periods and archives, archive names, the lists a
// folder offers, and the backup warning.
#include "main/genfunc/TableAccess.h"
#include "support/QtPrinters.h"
#include "toolbox/ToolboxArchive.h"
#include "toolbox/ToolboxRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace toolbox;

namespace {

// Creates the parent folders as well, so callers can name files in subfolders of a fresh temporary
// folder. The one byte is on disk once f closes at the end of the function. A failed ASSERT_TRUE
// leaves only this helper; the calling test carries on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

} // namespace

TEST(ToolboxRules, AccountingPeriodText)
{
    struct Case {
        int yearEnd, period, year;
        QString text;
    };
    // The year is the one in which the accounting year ends, so months count on from January of
    // the year before: year end 9 with period 1 is month 10, October 2007; 9 with 4 is month 13,
    // January 2008; 3 with 12 is month 15, March 2008. Zero for both does not follow that sum and
    // gives January 2007.
    const Case cases[] = {{9, 1, 2008, "October 2007"}, {12, 1, 2008, "January 2008"}, {9, 4, 2008, "January 2008"},
                          {9, 3, 2008, "December 2007"}, {3, 12, 2008, "March 2008"}, {0, 0, 2008, "January 2007"}};
    for (const Case& c : cases)
        EXPECT_EQ(AccountingPeriodText(c.period, c.year, c.yearEnd), c.text) << c.yearEnd << " " << c.period;
}

TEST(ToolboxRules, ArchiveMonthLabels)
{
    // No year end is passed here: month 1 is October of the year before, so months 1 to 3 fall in
    // 2007 and 4 to 12 in 2008.
    EXPECT_EQ(AccountMY(1, 2008), "October 2007");
    EXPECT_EQ(AccountMY(3, 2008), "December 2007");
    EXPECT_EQ(AccountMY(4, 2008), "January 2008");
    EXPECT_EQ(AccountMY(12, 2008), "September 2008");
}

TEST(ToolboxRules, SiteCodeAndArchiveNames)
{
    // The code comes out five characters wide: a short one is filled with spaces on the left, and
    // the zeros in front of a longer one go.
    EXPECT_EQ(SiteCode("123"), "  123");
    EXPECT_EQ(SiteCode("0012345"), "12345");
    struct Case {
        int yearEnd, year, period;
        QString name;
    };
    // The month in the name counts from October whatever the year end is. With year end 12, period
    // 3 is March, the sixth month from October, hence 06; period 10 is three months further on
    // than 10, so 13 becomes month 01 of the next year.
    const Case cases[] = {
        {9, 2008, 3, "  123200803.ZIP"},  // December 2007: month 03 of 2008 as the month end names it
        {12, 2008, 3, "  123200806.ZIP"}, // March 2008
        {9, 2008, 1, "  123200801.ZIP"},  // October 2007
        {9, 2008, 12, "  123200812.ZIP"}, // September 2008
        {12, 2008, 10, "  123200901.ZIP"}, // October 2008 belongs to the scheme year 2009
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonthEndArchiveName("123", c.year, c.period, c.yearEnd), c.name) << c.yearEnd << " " << c.period;
}

TEST(ToolboxRules, PeriodsAndReportPatterns)
{
    // A single-digit period is padded with a space, not a zero, which keeps the key six characters
    // long.
    EXPECT_EQ(PeriodKey(2008, 3), "2008 3");
    EXPECT_EQ(PeriodKey(2008, 11), "200811");
    const QStringList p = MonthEndReportPatterns(2008, 1);
    // Thirteen periods, each as QRP and PDF, running backwards from the one before 2008 period 1:
    // 200712 down to 2007 1, then 200612. Index 22 is the twelfth pair, hence 2007 1. The size
    // must hold before the list is indexed.
    ASSERT_EQ(p.size(), 26);
    EXPECT_EQ(p.first(), "???200712.QRP");
    EXPECT_EQ(p[1], "???200712.PDF");
    EXPECT_EQ(p[22], "???2007 1.QRP");
    EXPECT_EQ(p.last(), "???200612.PDF");
    EXPECT_EQ(STOD("20071015"), QDate(2007, 10, 15));
    EXPECT_FALSE(STOD("2007101x").isValid());
}

TEST(ToolboxRules, TableFileNames)
{
    // An extension already present stays as written, case included; only a bare table name gets
    // one.
    EXPECT_EQ(TableFileName("R15.adt"), "R15.adt");
    EXPECT_EQ(TableFileName("SYSTEM"), "SYSTEM.ADT");
}

TEST(ToolboxRules, RestoreListOfAFolder)
{
    QTemporaryDir dir;
    // Three of these must not be offered: 2007 1 is an older month end than the last one before
    // 2008 period 1, and the last Daily and Pre names hold no date or version.
    for (const char* name : {"marquentabackup.zip", "200712.Zip", "2007 1.Zip", "Daily20071015.Zip", "DailyNotADate.Zip",
                             "Pre11002.Zip", "PreX.Zip"})
        touch(QDir(dir.path()).filePath(name));
    const QList<TRestoreEntry> list = GetBackupFiles(dir.path(), 2008, 1);
    const QString d = dir.path() + "/";
    const QList<TRestoreEntry> expected = {
        {d + "marquentabackup.zip", "Last manual backup", "Manual"},
        {d + "200712.Zip", "Last month end backup", "200712"},
        {d + "Daily20071015.Zip", "Daily backup taken on 15/10/2007", "15/10/2007"},
        {d + "Pre11002.Zip", "Pre 1.10.02 update backup", "1.10.02"},
    };
    // Stops the test on a size mismatch, as the loop indexes both lists by the same position.
    ASSERT_EQ(list.size(), expected.size());
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].path, expected[i].path);
        EXPECT_EQ(list[i].label, expected[i].label);
        EXPECT_EQ(list[i].user, expected[i].user);
    }
    QTemporaryDir empty;
    EXPECT_TRUE(GetBackupFiles(empty.path(), 2008, 1).isEmpty());
}

TEST(ToolboxRules, MonthEndListsAndRebuildOffers)
{
    QTemporaryDir dir;
    const QString data = dir.path();
    touch(data + "/Backup/  123200801.zip");
    touch(data + "/Backup/  123200804.ZIP");
    // Has the site code but no year and month after it, so it must not appear among the archives.
    touch(data + "/Backup/  123notdigits.zip");
    touch(data + "/Backup/MarquentaBackup.Zip");
    const QList<TMonthOffer> archives = MonthEndArchives(data, "123");
    ASSERT_EQ(archives.size(), 2);
    // The latest month comes first, and the extension matches in either case. Month 04 counted
    // from October is January.
    EXPECT_EQ(archives[0].file, "  123200804.ZIP");
    EXPECT_EQ(archives[0].label, "January 2008");
    EXPECT_EQ(archives[1].label, "October 2007");

    // Saved insurance declarations of periods 3 and 1 of 2008; period 1 has its archive.
    touch(data + "/MonthEnd/0032008 3.PDF");
    touch(data + "/MonthEnd/0032008 3.QRP");
    touch(data + "/MonthEnd/0032008 1.PDF");
    // Another report number for the same period; it must add no offer to the two from the 003
    // files.
    touch(data + "/MonthEnd/0012008 3.PDF");
    QList<TMonthOffer> offers = RegenerateOffers(data, "123", 9);
    ASSERT_EQ(offers.size(), 2) << "one offer per report file";
    EXPECT_EQ(offers[0], (TMonthOffer{"  123200803.ZIP", "December 2007", "2008 3.*"}));
    EXPECT_EQ(offers[1], offers[0]);
    // The lower-case extension still counts as the archive that the offers name with .ZIP.
    touch(data + "/Backup/  123200803.zip");
    EXPECT_TRUE(RegenerateOffers(data, "123", 9).isEmpty()) << "the archive exists now";

    // A year end in December: period 3 of 2008 is March 2008, named as the month end names it.
    offers = RegenerateOffers(data, "123", 12);
    // The same two period 3 files are offered again, because under this year end they need 200806
    // and the 200803 archive just added does not serve them.
    ASSERT_EQ(offers.size(), 2) << "period 1 (January 2008) has its archive 200804";
    EXPECT_EQ(offers[0], (TMonthOffer{"  123200806.ZIP", "March 2008", "2008 3.*"}));
}

TEST(ToolboxRules, MidFiles)
{
    QTemporaryDir dir;
    // The spreadsheets the MID submission writes (yyyymmdd + "MID.xlsx"), whatever the case;
    // not its archives, nor names without a date.
    touch(dir.path() + "/Export/20080105MID.xlsx");
    touch(dir.path() + "/Export/20080212mid.XLSX");
    touch(dir.path() + "/Export/20080212MID.zip");
    touch(dir.path() + "/Export/2008021MID.xlsx");
    const QList<TMonthOffer> mids = MidFiles(dir.path());
    ASSERT_EQ(mids.size(), 2);
    // The latest date comes first, and the file name keeps the case it has on disk.
    EXPECT_EQ(mids[0].file, "20080212mid.XLSX");
    EXPECT_EQ(mids[0].label, "12/02/2008");
    EXPECT_EQ(mids[1].label, "05/01/2008");
}

TEST(ToolboxRules, BackupWarnings)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/TarqData";
    QDir().mkpath(data + "/Backup");
    QDir().mkpath(dir.path() + "/Elsewhere");
    EXPECT_EQ(BackupWarning(data + "/Backup", data), "");
    // The trailing slash must not matter either.
    EXPECT_EQ(BackupWarning(data + "/backup/", data), "") << "compared without regard to case";
    EXPECT_EQ(BackupWarning(dir.path() + "/Elsewhere", data),
              "Are you sure you do not want to backup to the normal backup folder\n"
              "You may need to note the folder where you are saving this data in case you need to restore from it later");
    // /dev/shm is another file system than the temporary folder on most machines.
    if (QFileInfo("/dev/shm").isDir()) {
        const QString w = BackupWarning("/dev/shm", data);
        // The text is compared only when the different-drive sentence leads it; where both folders
        // share a file system there is nothing to check here.
        if (w.startsWith("You have"))
            EXPECT_EQ(w, "You have selected to backup your data to a different drive from where the Quintarell data is "
                         "stored\nAre you sure you do not want to backup to the normal backup folder\n"
                         "You may need to note the folder where you are saving this data in case you need to restore "
                         "from it later");
    }
}

TEST(ToolboxRules, EntryNamesThatLeaveTheirFolderAreUnsafe)
{
    struct Case {
        QString name;
        bool safe;
    };
    // Both slashes separate parts on every platform, and a part that is exactly two dots is
    // refused wherever it stands, while dots inside a name, as in a..b.txt, are accepted. A
    // leading separator, a drive letter even without a slash after it, and an empty name are
    // refused too.
    const Case cases[] = {{"tables.sqlite", true},     {"VemkoQuotes\\A.XML", true}, {"../evil.txt", false},
                          {"a/../../evil", false},     {"..\\evil.txt", false},      {"/etc/passwd", false},
                          {"\\windows\\x", false},     {"C:evil", false},            {"c:\\evil", false},
                          {"", false},                 {"..", false},                {"a..b.txt", true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name.toStdString();
}
