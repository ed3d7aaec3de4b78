// The set-up screen's rules that need no widgets: rate columns, group defaults and floors,
// the password list, VAT-rate texts and the log texts.
#include "SetupFixture.h"

#include "main/shell/ProgramAccess.h"
#include "master/setup/GroupRules.h"
#include "master/setup/PasswordList.h"
#include "master/setup/RateColumns.h"
#include "master/setup/SiteSettings.h"
#include "support/QtPrinters.h"

using namespace setuptest;

namespace {

// Turns each column into one text so that whole layouts compare as lists. A hidden column becomes
// "-" whatever caption or field it carries, so only visible columns are checked in detail.
QStringList labels(const QList<RateColumn>& columns)
{
    QStringList l;
    for (const RateColumn& c : columns)
        l << (c.visible ? c.caption + "|" + c.label + "|" + c.field : QString("-"));
    return l;
}

struct Rules : SetupFixture {};

} // namespace

TEST(RateColumnsTest, OldPriceListAndBands)
{
    // A limit is the last day of its band, and the next band starts one day later: 3, 7, 14 and
    // then 0 give 1-3, 4-7, 8-14 and an open 15+. The first 0 makes the open band. With an old
    // price list the limits play no part.
    struct Case {
        const char* name;
        bool old;
        std::array<int, 9> limits;
        QStringList expected;
    };
    // Each expected list has eleven entries, with the unused columns hidden at the end. Band 9 is
    // open even when its limit is set: after a limit of 14 for band 8 it reads 15+, and the 28
    // does not appear.
    const Case cases[] = {
        {"old price list",
         true,
         {3, 7, 14, 0, 0, 0, 0, 0, 0},
         {"Daily|Daily hire rate|DAILY", "Add days|Additional daily hire rate|ADDITIONAL",
          "Weekly|Weekly hire rate|WEEKLY", "Monthly|Monthly hire rate|MONTHLY",
          "Overnight|Overnight hire rate|OVERNIGHT", "Weekend|Weekend hire rate per day|WEEKEND",
          "3 hour|Three hour hire rate|THREEHOUR", "Add hour|Additional hourly rate|ADDHOUR", "-", "-", "-"}},
        {"three bands then open",
         false,
         {3, 7, 14, 0, 0, 0, 0, 0, 0},
         {"Band 1|1-3 days hire rate per day|DBAND1", "Band 2|4-7 days hire rate per day|DBAND2",
          "Band 3|8-14 days hire rate per day|DBAND3", "Band 4|15+ days hire rate per day|DBAND4",
          "Weekend|Weekend hire rate per day|WEEKEND", "-", "-", "-", "-", "-", "-"}},
        {"all nine limits",
         false,
         {1, 2, 3, 4, 5, 6, 7, 14, 28},
         {"Band 1|1-1 days hire rate per day|DBAND1", "Band 2|2-2 days hire rate per day|DBAND2",
          "Band 3|3-3 days hire rate per day|DBAND3", "Band 4|4-4 days hire rate per day|DBAND4",
          "Band 5|5-5 days hire rate per day|DBAND5", "Band 6|6-6 days hire rate per day|DBAND6",
          "Band 7|7-7 days hire rate per day|DBAND7", "Band 8|8-14 days hire rate per day|DBAND8",
          "Band 9|15+ days hire rate per day|DBAND9", "Weekend|Weekend hire rate per day|WEEKEND", "-"}},
        {"all nine limits, band 9 as pricing charges it",
         false,
         {1, 3, 6, 13, 27, 55, 83, 111, 139},
         {"Band 1|1-1 days hire rate per day|DBAND1", "Band 2|2-3 days hire rate per day|DBAND2",
          "Band 3|4-6 days hire rate per day|DBAND3", "Band 4|7-13 days hire rate per day|DBAND4",
          "Band 5|14-27 days hire rate per day|DBAND5", "Band 6|28-55 days hire rate per day|DBAND6",
          "Band 7|56-83 days hire rate per day|DBAND7", "Band 8|84-111 days hire rate per day|DBAND8",
          "Band 9|112+ days hire rate per day|DBAND9", "Weekend|Weekend hire rate per day|WEEKEND", "-"}},
        {"no limits at all",
         false,
         {0, 0, 0, 0, 0, 0, 0, 0, 0},
         {"Band 1|1+ days hire rate per day|DBAND1", "Weekend|Weekend hire rate per day|WEEKEND", "-", "-", "-", "-",
          "-", "-", "-", "-", "-"}},
        {"a limit after the open band is not used",
         false,
         {3, 0, 10, 0, 0, 0, 0, 0, 0},
         {"Band 1|1-3 days hire rate per day|DBAND1", "Band 2|4+ days hire rate per day|DBAND2",
          "Weekend|Weekend hire rate per day|WEEKEND", "-", "-", "-", "-", "-", "-", "-", "-"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labels(RateColumns(c.old, c.limits)), c.expected) << c.name;
}

TEST_F(Rules, NewGroupDefaultsAndMinibusFloors)
{
    // No two settings share a value, so a default taken from the wrong field, or a car value used
    // for a van, fails the checks below.
    change("SYSTEM", [](db::Table& t) {
        t.field("DAMAGE").setAsInteger(400);
        t.field("HEIGHT").setAsInteger(300);
        t.field("TPW").setAsInteger(350);
        t.field("THOLD").setAsInteger(120);
        t.field("TRATE").setAsFloat(0.12);
        t.field("VANDAMAGE").setAsInteger(800);
        t.field("VANHEIGHT").setAsInteger(900);
        t.field("VANTPW").setAsInteger(850);
        t.field("VANTHOLD").setAsInteger(90);
        t.field("VANTRATE").setAsFloat(0.22);
        t.field("MDEPOSIT").setAsInteger(1250);
        t.field("MDEPOSIT2").setAsInteger(600);
    });
    db::Table site, groups;
    openTable(site, "SYSTEM");
    openTable(groups, "GROUPS", "GROUP");
    ASSERT_TRUE(groups.seek("A ", db::SeekMode::Exact));
    // The whole test works inside this one edit. Nothing is posted, and the cancel at the end
    // drops it all.
    groups.edit();

    struct Case {
        bool commercial;
        double damage, height, theft, threshold, rate;
    };
    // One site setting fills two group fields, the plain excess and its CDW twin: HEIGHT 300 goes
    // to OVERHEIGHT and CDWOVER. The second case overwrites the first in the same open edit, so it
    // also shows that old values do not linger.
    for (const Case& c : {Case{false, 400, 300, 350, 120, 0.12}, Case{true, 800, 900, 850, 90, 0.22}}) {
        FillGroupDefaults(groups, site, c.commercial);
        EXPECT_EQ(groups.field("DAMAGE").asFloat(), c.damage);
        EXPECT_EQ(groups.field("CDWDAMAGE").asFloat(), c.damage);
        EXPECT_EQ(groups.field("OVERHEIGHT").asFloat(), c.height);
        EXPECT_EQ(groups.field("CDWOVER").asFloat(), c.height);
        EXPECT_EQ(groups.field("THEFT").asFloat(), c.theft);
        EXPECT_EQ(groups.field("CDWTHEFT").asFloat(), c.theft);
        EXPECT_EQ(groups.field("THRESHOLD").asInteger(), c.threshold);
        EXPECT_DOUBLE_EQ(groups.field("THRESHRATE").asFloat(), c.rate);
    }

    // A car group keeps low excesses; a minibus group is raised to its floors, and an
    // excess above its floor stays.
    for (const char* f : {"DAMAGE", "THEFT", "OVERHEIGHT", "CDWDAMAGE", "CDWTHEFT", "CDWOVER"})
        groups.field(f).setAsFloat(500);
    // Type "001" gets no floors, so the 500 put in each excess must come back unchanged.
    groups.field("VCLTYPE").setAsString("001");
    ApplyMinibusFloors(groups, site);
    EXPECT_EQ(groups.field("THEFT").asFloat(), 500);
    groups.field("VCLTYPE").setAsString("004");
    // Set above its floor before the second call, to show that the floors only raise: 2000 stays,
    // while the other five excesses rise from 500.
    groups.field("DAMAGE").setAsFloat(2000);
    ApplyMinibusFloors(groups, site);
    EXPECT_EQ(groups.field("THEFT").asFloat(), 1500.0);
    EXPECT_EQ(groups.field("CDWTHEFT").asFloat(), 1000.0);
    EXPECT_EQ(groups.field("CDWOVER").asFloat(), 1000.0);
    EXPECT_EQ(groups.field("OVERHEIGHT").asFloat(), 1000.0);
    // 600 is the MDEPOSIT2 value set at the top. The 1500 and 1000 floors match none of the
    // settings changed in this test.
    EXPECT_EQ(groups.field("CDWDAMAGE").asFloat(), 600.0);
    EXPECT_EQ(groups.field("DAMAGE").asFloat(), 2000.0);
    groups.cancel();
}

TEST(PasswordListTest, HashesAndLines)
{
    TPasswordList list;
    const int codes = static_cast<int>(ProgramCodes().size());
    ASSERT_EQ(list.Count(), codes);
    // The text has one line per program with a break between lines but none after the last, so
    // even an empty list holds one break fewer than there are programs.
    EXPECT_EQ(list.RemarksText().count("\r\n"), codes - 1);

    // A plain password of an earlier installation is kept as its hash from now on.
    list.LoadFromRemarks("\r\n\r\nBoss");
    EXPECT_FALSE(list.HasPassword(0));
    EXPECT_TRUE(list.HasPassword(2));
    EXPECT_TRUE(IsHashedPassword(list.Entries()[2]));
    EXPECT_TRUE(PasswordMatches(list.Entries()[2], "Boss"));

    list.SetPassword(5, "Secret1");
    EXPECT_TRUE(IsHashedPassword(list.Entries()[5]));
    EXPECT_FALSE(list.RemarksText().contains("Secret1"));
    EXPECT_TRUE(PasswordMatches(list.Entries()[5], "Secret1"));
    // The comparison respects case, so "secret1" does not open what "Secret1" closed.
    EXPECT_FALSE(PasswordMatches(list.Entries()[5], "secret1"));
    // An empty password removes the entry instead of storing a hash of nothing. Its line stays as
    // an empty one, so the programs after it keep their places.
    list.SetPassword(5, "");
    EXPECT_FALSE(list.HasPassword(5));
    const QStringList lines = list.RemarksText().split("\r\n");
    EXPECT_EQ(lines.size(), codes);
    EXPECT_EQ(lines[5], "");

    list.ClearAll();
    for (int i = 0; i < codes; ++i)
        EXPECT_FALSE(list.HasPassword(i)) << i;
    // Out-of-range programs change nothing.
    list.SetPassword(-1, "x");
    list.SetPassword(codes, "x");
    // Builds the expected text from one null character per break, each replaced by a line break.
    // The result is the list with nothing on any line.
    EXPECT_EQ(list.RemarksText(), QString(codes - 1, QChar()).replace(QChar(), "\r\n"));
}

TEST_F(Rules, VATRateTextsAndLogTexts)
{
    // VAT2 is left as the starting data has it, for the check of a rate of zero.
    change("SYSTEM", [](db::Table& t) {
        t.field("VAT1").setAsFloat(17.5);
        t.field("VAT3").setAsFloat(5);
    });
    db::Table site;
    openTable(site, "SYSTEM");
    EXPECT_EQ(VATRateText(site, 3), "5");
    EXPECT_EQ(VATRateText(site, 1), "17.5");
    // A valid code with a zero rate shows "0", whereas codes 0 and 6, outside the five VAT fields,
    // show nothing.
    EXPECT_EQ(VATRateText(site, 2), "0");
    EXPECT_EQ(VATRateText(site, 0), "");
    EXPECT_EQ(VATRateText(site, 6), "");

    EXPECT_EQ(PremiumBasisText(false, true), "%age of insurable revenue");
    // Once the first flag is true, the second one chooses between the rate per revenue day and the
    // flat daily rate.
    EXPECT_EQ(PremiumBasisText(true, true), "Rate per vehicle per revenue day");
    EXPECT_EQ(PremiumBasisText(true, false), "Flat rate per vehicle per day");
    EXPECT_EQ(BackupOperationText(true), "Backup");
    EXPECT_EQ(BackupOperationText(false), "Restore");
    EXPECT_EQ(BackupStatusText(true), "OK");
    EXPECT_EQ(BackupStatusText(false), "Not complete");
    // Type 0 has a fixed text that leaves out the name passed in; types 1 and 2 start with it, and
    // a name of two words is kept whole.
    EXPECT_EQ(MailOperationText(0, "Quintarell"), "Month end data sent");
    EXPECT_EQ(MailOperationText(1, "Quintarell"), "Quintarell data sent");
    EXPECT_EQ(MailOperationText(2, "Ferrowick Quintarell"), "Ferrowick Quintarell data received");
}
