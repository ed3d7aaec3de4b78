// The values and rules of the setup program that need no installation: the site's first
// period and dates, the installation description, the options' panels, the progress
// arithmetic, archive entry names and desktop entries.
#include "SetupFixture.h"

#include "platform/DesktopEntry.h"
#include "setup/SetupArchive.h"
#include "setup/SetupCore.h"
#include "setup/SetupOptions.h"
#include "setup/SiteStartValues.h"
#include "setup/VersionId.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

using namespace setup;

// An accounting year takes the number of the calendar year it ends in, and period 1 is the month
// after the year end.
TEST(SiteStart, AccountingPeriodOfTodayByYearEnd)
{
    struct Case {
        int yearEnd;
        int year;
        int period;
    };
    // All for 15 March 2008. With year end 9 the year began in October 2007, so March is period 6
    // of 2008; with year end 2 it began that same month, so March is period 1 of 2009.
    const Case cases[] = {{9, 2008, 6}, {2, 2009, 1}, {3, 2008, 12}, {12, 2008, 3}, {1, 2009, 2}};
    for (const Case& c : cases) {
        const TSiteStartDates d = SiteStartDates(QDate(2008, 3, 15), c.yearEnd);
        EXPECT_EQ(d.accYear, c.year) << "year end " << c.yearEnd;
        EXPECT_EQ(d.accPeriod, c.period) << "year end " << c.yearEnd;
    }
}

TEST(SiteStart, DatesOfTheFirstPeriod)
{
    const TSiteStartDates d = SiteStartDates(QDate(2008, 3, 15), 9);
    // The first of the month a year on, less a day: 1 March 2009 gives 28 February 2009.
    EXPECT_EQ(d.yearOnEnd, QDate(2009, 2, 28));
    EXPECT_EQ(d.yesterday, QDate(2008, 3, 14));
    EXPECT_EQ(d.monthStart, QDate(2008, 3, 1));
    EXPECT_EQ(d.today, QDate(2008, 3, 15));
    // Across a leap day and the turn of the year.
    EXPECT_EQ(SiteStartDates(QDate(2007, 3, 1), 3).yearOnEnd, QDate(2008, 2, 29));
    EXPECT_EQ(SiteStartDates(QDate(2009, 1, 1), 3).yesterday, QDate(2008, 12, 31));
}

TEST(VersionDescription, TitleEditionAndPayee)
{
    QTemporaryDir dir;
    // Read before any VER.ID is written: the defaults apply, and the title leaves the version out
    // although the field holds one.
    TVersionId none = ReadVersionId(dir.path());
    EXPECT_FALSE(none.read);
    EXPECT_EQ(none.version, "1.10.00");
    EXPECT_EQ(none.policy, "XXXX");
    EXPECT_TRUE(none.schemeFirmEdition);
    EXPECT_EQ(SetupTitle(none), "Ferrowick Quintarell setup");
    EXPECT_EQ(InsurancePayee(none), "Ferrowick Warranty Limited");

    struct Case {
        QByteArray content;
        QString version, policy, title, payee;
    };
    // Lines may end in CR LF or LF, and neither may remain in the values. A file of one line
    // leaves the policy empty, and lower-case tarq gets the title and payee of the second case,
    // not the first.
    const Case cases[] = {
        {"TARQ version 1.10.02\r\nPOL1\r\nC:\\TarqProg\r\nC:\\TarqData\r\n", "1.10.02", "POL1",
         "Ferrowick Quintarell setup v1.10.02", "Ferrowick Warranty Limited"},
        {"QUINTARELL 2.04.01\nABCD\n", "2.04.01", "ABCD", "Quintarell setup v2.04.01", "Vemko Insurance Limited"},
        {"tarq 1.00.00\n", "1.00.00", "", "Quintarell setup v1.00.00", "Vemko Insurance Limited"},
    };
    for (const Case& c : cases) {
        QFile f(QDir(dir.path()).filePath("VER.ID"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        const TVersionId id = ReadVersionId(dir.path());
        EXPECT_TRUE(id.read);
        EXPECT_EQ(id.version, c.version);
        EXPECT_EQ(id.policy, c.policy);
        EXPECT_EQ(SetupTitle(id), c.title);
        EXPECT_EQ(InsurancePayee(id), c.payee);
    }
}

TEST(Options, CaptionsDescriptionsAndPanels)
{
    EXPECT_EQ(OptionCaption(0), "Quintarell program and data installation");
    EXPECT_EQ(OptionCaption(5), "Exit the setup program");
    EXPECT_EQ(OptionDescription(5), "Exit the setup program");
    EXPECT_TRUE(OptionDescription(2).startsWith("This option will install the Quintarell program onto this computer."));
    struct Case {
        int option;
        bool data, site, program, system;
    };
    // Options 2 and 4 both have a program folder, but only 2 shows the system version too; 3 takes
    // a data folder without site settings.
    const Case cases[] = {{0, true, true, true, true},     {1, true, true, false, false},
                          {2, true, false, true, true},    {3, true, false, false, false},
                          {4, false, false, true, false},  {5, false, false, false, false}};
    for (const Case& c : cases) {
        const TOptionPanels p = OptionPanels(c.option);
        EXPECT_EQ(p.dataFolder, c.data) << c.option;
        EXPECT_EQ(p.siteSettings, c.site) << c.option;
        EXPECT_EQ(p.programFolder, c.program) << c.option;
        EXPECT_EQ(p.systemVersion, c.system) << c.option;
    }
    const QStringList systems = SystemEntries();
    // Stops here on a wrong size, because the entries are indexed next.
    ASSERT_EQ(systems.size(), 8);
    EXPECT_EQ(systems[NoSystemEntry], "None of the above");
    EXPECT_EQ(systems[HostEntry], HostSystemName());
}

TEST(UnzipProgress, PercentIsRightForLargeArchives)
{
    const qint64 mb = 1024 * 1024;
    struct Case {
        qint64 done, total;
        int percent;
    };
    // Fractions are cut off: 21 MB and a byte of 22 MB is 95.45 percent, so 95. Even 22 MB times
    // 100 passes the signed 32-bit limit, and 2^61 times 100 the 64-bit one, so the product must
    // not be formed in those types. A total of zero counts as finished.
    const Case cases[] = {
        {0, 22 * mb, 0},           {11 * mb, 22 * mb, 50},  {21 * mb + 1, 22 * mb, 95},
        {22 * mb, 22 * mb, 100},   {3 * mb, 4000 * mb, 0},  {3000 * mb, 4000 * mb, 75},
        {5, 0, 100},               {qint64(1) << 61, (qint64(1) << 62), 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnzipPercent(c.done, c.total), c.percent) << c.done << " of " << c.total;
}

TEST(ArchiveEntries, NamesOutsideTheFolderAreRefused)
{
    struct Case {
        const char* name;
        const char* path;
    };
    // An empty path means refused. Backslashes count as separators, so they cannot hide a step up
    // or a root. The name a/../../evil goes up one step more than it went down, and a/.. leaves no
    // name at all. C:evil has no separator and stays a plain name.
    const Case cases[] = {
        {"tables.sqlite", "tables.sqlite"}, {"sub/file.txt", "sub/file.txt"}, {"sub\\file.txt", "sub/file.txt"},
        {"./a/./b", "a/b"},                 {"../evil", ""},                  {"a/../../evil", ""},
        {"..\\evil", ""},                   {"/etc/passwd", ""},              {"\\evil", ""},
        {"C:/evil", ""},                    {"C:evil", "C:evil"},             {"", ""},
        {"a/..", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeEntryPath(c.name), QString(c.path)) << c.name;
}

TEST(DesktopEntries, OddPathsAreQuotedAndValid)
{
    QTemporaryDir dir;
    platform::DesktopEntry e;
    e.name = "Quintarell";
    e.program = "/opt/my $progs/q\"n`r\\un";
    e.arguments = {"/data/100% sure/Tarq Data"};
    e.workingFolder = "/opt/my $progs";
    const QString path = QDir(dir.path()).filePath("Quintarell.desktop");
    ASSERT_TRUE(platform::writeDesktopEntry(path, e));
    EXPECT_EQ(setuptest::ValidateDesktopFile(path), "");
    const QStringList lines = setuptest::FileLines(path);
    // Two layers of escaping: quoting puts a backslash before the dollar sign, double quote,
    // backtick and backslash, then the file's string rule doubles each backslash, so one backslash
    // in the path ends as four. A percent sign is doubled because a single one starts a field
    // code.
    EXPECT_TRUE(lines.contains(R"(Exec="/opt/my \\$progs/q\\"n\\`r\\\\un" "/data/100%% sure/Tarq Data")"))
        << lines.join('|').toStdString();
    // Path is not a command line, so it gets no quotes and the dollar sign stays bare.
    EXPECT_TRUE(lines.contains(R"(Path=/opt/my $progs)"));
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ExeOwner);

    e.arguments = {"/data/line\nbreak"};
    QString error;
    EXPECT_FALSE(platform::writeDesktopEntry(path + "2", e, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path + "2"));
}

TEST(Folders, TypedFoldersBecomeAbsolute)
{
    const QString home = QDir::homePath();
    struct Case {
        QString typed, folder;
    };
    // Blank input stays empty instead of becoming the home folder. Outer spaces go and inner ones
    // stay; /srv/site/../TarqData/ loses site, the step up and the last slash.
    const Case cases[] = {{"", ""},
                          {"  ", ""},
                          {"~", home},
                          {"~/TarqData", home + "/TarqData"},
                          {"TarqData", home + "/TarqData"},
                          {" /srv/site/../TarqData/ ", "/srv/TarqData"},
                          {"/srv/Tarq Data", "/srv/Tarq Data"}};
    for (const Case& c : cases)
        EXPECT_EQ(setup::NormaliseFolder(c.typed), c.folder) << c.typed.toStdString();
}
