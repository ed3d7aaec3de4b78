// Insurable revenue of the period: the base revenue (hire or the type's minimum, CDW), the
// grace hour, courtesy cars, paying days of 0, mileage and insured extras, interim invoices
// of the period, credit notes and the statistics record.
#include "Reports23Data.h"

#include "db/Table.h"
#include "main/SharedState.h"
#include "reports/dmtarq/DMTarq.h"
#include "schema/Schema.h"
#include "support/RecordFreeElsewhere.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

using namespace reportstest;

namespace {

struct InsurableRevenue : ReportFixture {
    std::unique_ptr<TDMTarq> dm;

    void SetUp() override
    {
        ReportFixture::SetUp();
        makeTables();
        schema::createTables(folder, schema::FolderKind::Data, {"R12"});
        // Period: cash outs 20 to 27 (27 open).
        db::Table seq;
        open(seq, "SEQNO");
        while (seq.recordCount() < 5) {
            seq.append();
            seq.field("SEQNO").setAsInteger(1);
            seq.post();
        }
        seq.gotoRecord(5);
        seq.edit();
        seq.field("SEQNO").setAsInteger(27);
        seq.post();
        put(*this, "SYSTEM", "", "", {{"COSTART", 20}});
        add("STATS", {{"YEAR", 2007}, {"PERIOD", 5}});
        add("STATS", {{"YEAR", 2007}, {"PERIOD", 6}});
        put(*this, "GROUPS", "GROUP", "A ", {{"GROUP", "A"}, {"VCLTYPE", "001"}});
        // Type 001: minimum premium 2.00 a day (3.00 above 5 days) at an insurance rate of 10%.
        put(*this, "R12", "TYPE", "001", {{"TYPE", "001"}, {"DESCR", "Car"}, {"THRESHRATE", 5}, {"LOWRATE", 2.0}, {"HIGHRATE", 3.0},
                    {"APPLYMIN", true}});
        put(*this, "EXTDEF", "EXTDEF", "PAI", {{"ITEM", "PAI"}, {"INSURE", true}});
        put(*this, "EXTDEF", "EXTDEF", "SAT", {{"ITEM", "SAT"}, {"INSURE", false}});
        MainState().SetCurrency(0, Currency::fromInt(10));
        dm = std::make_unique<TDMTarq>();
        ASSERT_TRUE(dm->UpdateCreate());
    }
    void TearDown() override
    {
        dm.reset();
        ReportFixture::TearDown();
    }
    void agreement(int ra, const Values& values)
    {
        Values v = {{"RA_NO", ra},      {"STATUS", 2},   {"CASHOUT", 27}, {"GROUPCHRG", "A"}, {"RESTYPE", 1},
                    {"TOTPRICE", 100.0}, {"PAYDAYS", 2}, {"HIREDAYS", 2},  {"TIMEOUT", 9.0},   {"TIMEIN", 9.0}};
        for (const auto& e : values) {
            bool replaced = false;
            for (auto& x : v)
                if (x.first == e.first) {
                    x.second = e.second;
                    replaced = true;
                }
            if (!replaced)
                v << e;
        }
        addBooking(ra, v);
    }
    double insureRev(int resno)
    {
        db::Table t;
        open(t, "BOOKING", "RESNO");
        EXPECT_TRUE(t.seek(QString("%1").arg(resno, 6), db::SeekMode::Exact));
        return t.field("INSUREREV").asFloat();
    }
    double stat(const char* field)
    {
        db::Table t;
        open(t, "STATS", "PERIOD");
        t.last();
        return t.field(field).asFloat();
    }
};

TEST_F(InsurableRevenue, HireAboveTheMinimumWithCdwMileageAndInsuredExtras)
{
    // 2 days at 50.00, CDW 5.00 a day; 100 miles free a day, 250 driven at 10p an excess mile.
    agreement(1, {{"CDWPERDAY", 5.0}, {"THRESHOLD", 100}, {"THRESHRATE", 10.0}, {"MILESOUT", 1000},
                  {"MILESIN", 1250}});
    addExtra(1, "PAI", 7.5);
    addExtra(1, "SAT", 20.0);  // not insurable
    addExtra(1, "XYZ", 30.0);  // no definition
    dm->RecalculatePremium();
    EXPECT_DOUBLE_EQ(insureRev(1), 100.0 + 10.0 + 7.5 + 5.0);
    EXPECT_DOUBLE_EQ(stat("INSREV"), 122.5);
}

TEST_F(InsurableRevenue, CourtesyCarTakesTheMinimumAndPayDaysOfZeroDivideByOne)
{
    // Courtesy car (type 8): no daily rate; minimum 2.00 * 100 / 10 = 20.00 a day for 2 days.
    agreement(1, {{"RESTYPE", 8}, {"CDWPERDAY", 3.0}});
    // Paying days 0: the hire part and the CDW are 0, the minimum stays.
    agreement(2, {{"PAYDAYS", 0}, {"CDWPERDAY", 3.0}});
    dm->RecalculatePremium();
    EXPECT_DOUBLE_EQ(insureRev(1), 40.0 + 6.0);
    EXPECT_DOUBLE_EQ(insureRev(2), 40.0);
    EXPECT_DOUBLE_EQ(stat("CRTREV"), 46.0);
    EXPECT_DOUBLE_EQ(stat("INSREV"), 40.0);
}

TEST_F(InsurableRevenue, AVehicleBackWithinTheHourSavesADayOfTheMinimum)
{
    struct Case {
        double out, in;
        double expected;
    } cases[] = {
        {7.45, 8.25, 40.0},  // 40 minutes later: one day fewer of the minimum (3 - 1 days)
        {7.45, 8.45, 60.0},  // exactly one hour: no grace
        {7.45, 7.45, 60.0},  // at the out time: no grace
        {23.30, 0.10, 40.0}, // 40 minutes across midnight
    };
    int ra = 1;
    for (const Case& c : cases)
        agreement(ra++, {{"TOTPRICE", 3.0}, {"PAYDAYS", 3}, {"HIREDAYS", 3}, {"TIMEOUT", c.out}, {"TIMEIN", c.in}});
    dm->RecalculatePremium();
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_DOUBLE_EQ(insureRev(i + 1), cases[i].expected) << cases[i].out << " " << cases[i].in;
}

TEST_F(InsurableRevenue, InterimsOfThePeriodCountAndABookedOutAgreementAddsNothing)
{
    // Out with two interims: one of an earlier period (cash out 12), one of this period.
    agreement(1, {{"STATUS", 1}, {"CASHOUT", 0}, {"INTERIM", 2}, {"TOTPRICE", 300.0}, {"PAYDAYS", 3}});
    add("INTERIM", {{"RESNO", 1}, {"INTERIM", 1}, {"INVDAYS", 7}, {"CASHOUT", 12}, {"INSUREREV", 9.0}});
    add("INTERIM", {{"RESNO", 1}, {"INTERIM", 2}, {"INVDAYS", 2}, {"CASHOUT", 25}});
    addExtra(1, "PAI", 4.0, 2);
    // Out without interims: a new value, nothing in the totals.
    agreement(2, {{"STATUS", 1}, {"CASHOUT", 0}});
    // Closed in an earlier period: untouched.
    agreement(3, {{"CASHOUT", 12}, {"INSUREREV", 55.0}});
    dm->RecalculatePremium();
    db::Table t;
    open(t, "INTERIM", "RES");
    EXPECT_DOUBLE_EQ(t.field("INSUREREV").asFloat(), 9.0); // the earlier period's interim is left
    t.next();
    EXPECT_DOUBLE_EQ(t.field("INSUREREV").asFloat(), 200.0 + 4.0);
    EXPECT_DOUBLE_EQ(insureRev(1), 300.0);
    EXPECT_DOUBLE_EQ(insureRev(2), 100.0);
    EXPECT_DOUBLE_EQ(insureRev(3), 55.0);
    EXPECT_DOUBLE_EQ(stat("INSREV"), 204.0);
}

// Two bookings of one reservation number (the second is given the first's) share its interim
// invoice of the period: the recalculation writes the invoice's figure and gives its lock back
// with its commit, so another workstation can take the invoice afterwards.
TEST_F(InsurableRevenue, AnInterimSharedByTwoBookingsIsFreeForAnotherWorkstationAfterwards)
{
    agreement(1, {{"STATUS", 1}, {"CASHOUT", 0}, {"INTERIM", 1}, {"TOTPRICE", 300.0}, {"PAYDAYS", 3}});
    agreement(2, {{"RESNO", 1}, {"STATUS", 1}, {"CASHOUT", 0}, {"INTERIM", 1}, {"TOTPRICE", 300.0}, {"PAYDAYS", 3}});
    add("INTERIM", {{"RESNO", 1}, {"INTERIM", 1}, {"INVDAYS", 2}, {"CASHOUT", 25}});
    dm->RecalculatePremium();
    db::Table t;
    open(t, "INTERIM", "RES");
    ASSERT_FALSE(t.eof());
    EXPECT_DOUBLE_EQ(t.field("INSUREREV").asFloat(), 200.0);
    const qint64 interim = t.recNo();
    t.close();
    EXPECT_TRUE(testsupport::recordFreeElsewhere(folder, "INTERIM", interim));
}

TEST_F(InsurableRevenue, ACreditNoteKeepsItsValueAndSubtractsIt)
{
    agreement(1, {});
    agreement(2, {{"CREDNOTE", true}, {"INSUREREV", 30.0}, {"MILESIN", 5000}});
    addExtra(2, "PAI", 10.0);
    dm->RecalculatePremium();
    EXPECT_DOUBLE_EQ(insureRev(2), 30.0);
    EXPECT_DOUBLE_EQ(stat("INSREV"), 100.0 - 30.0);
    // Own insurance (type 0) goes to its own class.
    EXPECT_DOUBLE_EQ(stat("COIVAL"), 0.0);
}

TEST_F(InsurableRevenue, AFailureRewritesNothing)
{
    agreement(1, {});
    agreement(2, {});
    agreement(3, {});
    // Another copy of the program holds the second agreement: the run fails there and the
    // first agreement keeps its old value.
    if (testsupport::serverBackend())
        server.shareWithPeers(QDir(dir.path()).filePath("peers.ini"));
    QProcess peer;
    peer.start(QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer"), {"hold", folder, "BOOKING", "2", "30000"});
    ASSERT_TRUE(peer.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    while (!peer.canReadLine() && t.elapsed() < 10000)
        peer.waitForReadyRead(100);
    ASSERT_EQ(peer.readLine().trimmed(), "locked");
    EXPECT_ANY_THROW(dm->RecalculatePremium());
    peer.kill();
    peer.waitForFinished(5000);
    EXPECT_DOUBLE_EQ(insureRev(1), 0.0);
    EXPECT_DOUBLE_EQ(insureRev(3), 0.0);
    EXPECT_DOUBLE_EQ(stat("INSREV"), 0.0);
}

} // namespace
