// The insurance declaration (report 003) on real tables: the items from their inputs (the
// minimum premium, the composite rate), the period's insurable revenue by class with a credit
// note, the Insdec table read back, and the SilentRisk table made only with a silent-risk rate.
#include "ReportFixture.h"

#include "db/Database.h"
#include "db/Table.h"
#include "reports/dmtarq/DMTarq.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFile>

using namespace reportstest;

namespace {

Currency C(const char* text) { return Currency::fromDouble(QString::fromLatin1(text).toDouble()); }

struct InsuranceDeclaration : ReportFixture {
    void SetUp() override
    {
        ReportFixture::SetUp();
        schema::createFolderTables(folder, schema::FolderKind::Data);
        db::Table system;
        open(system, "SYSTEM");
        system.edit();
        system.field("D_LASTRUN").setAsDate(QDate(2006, 8, 31));
        system.field("COSTART").setAsInteger(20);
        system.field("INSRATE").setAsFloat(10);
        system.field("COIRATE").setAsFloat(5);
        system.field("INSTAXRATE").setAsFloat(5);
        system.field("MIN_INS").setAsFloat(0);
        system.field("SILENTRISK").setAsFloat(0);
        system.post();
        db::Table seqno;
        open(seqno, "SEQNO");
        for (int n = 1; n <= 5; ++n)
            if (!seqno.gotoRecord(n)) {
                seqno.append();
                seqno.post();
            }
        ASSERT_TRUE(seqno.gotoRecord(5));
        seqno.edit();
        seqno.field("SEQNO").setAsInteger(27);
        seqno.post();
    }
    void setSystem(const char* field, double value)
    {
        db::Table system;
        open(system, "SYSTEM");
        system.edit();
        system.field(field).setAsFloat(value);
        system.post();
    }
    TDMTarq::Rpt03Figures run(TDMTarq& dm)
    {
        dm.SiteNumber = "00123";
        EXPECT_TRUE(dm.Rpt03Create(false));
        dm.Rpt03SetVars();
        dm.Rpt03Initialise();
        return dm.Rpt03Result();
    }
};

} // namespace

TEST(InsuranceDeclarationItems, MinimumPremiumAndCompositeRate)
{
    TDMTarq::InsDecInputs in;
    in.revenue = C("1000");
    in.coiRevenue = C("200");
    in.insRate = C("10");
    in.coiRate = C("5");
    in.taxRate = C("5");
    TDMTarq::InsDecItems i = TDMTarq::CalculateInsDec(in);
    EXPECT_EQ(i.item6.toString(), "100.00");
    EXPECT_EQ(i.item7.toString(), "10.00");
    EXPECT_EQ(i.item8.toString(), "110.00");
    EXPECT_EQ(i.item9.toString(), "5.50");
    EXPECT_EQ(i.item10.toString(), "115.50");
    EXPECT_EQ(i.totalInsurable.toString(), "1200.00");
    EXPECT_EQ(i.compositeRate.toString(), "9.17");
    // A larger minimum replaces item 8; a minimum of 0 never does.
    in.minimum = C("150");
    EXPECT_EQ(TDMTarq::CalculateInsDec(in).item8.toString(), "150.00");
    in.minimum = C("0");
    in.revenue = C("0");
    in.coiRevenue = C("0");
    i = TDMTarq::CalculateInsDec(in);
    EXPECT_EQ(i.item8.toString(), "0.00");
    EXPECT_EQ(i.compositeRate.toString(), "0.00");
}

TEST_F(InsuranceDeclaration, RevenueByClassAndTheInsdecTable)
{
    // Ordinary rental (type 1), own-insurance (type 0) and a credit note of the first class.
    addBooking(1, {{"RA_NO", 1}, {"RESTYPE", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"INSUREREV", 500.0}});
    addBooking(2, {{"RA_NO", 2}, {"RESTYPE", 0}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"INSUREREV", 200.0}});
    addBooking(3, {{"RA_NO", 3}, {"RESTYPE", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 26},
                   {"INSUREREV", 100.0}, {"CREDNOTE", true}});
    TDMTarq dm;
    const TDMTarq::Rpt03Figures f = run(dm);
    EXPECT_EQ(f.in.revenue.toString(), "400.00");
    EXPECT_EQ(f.in.coiRevenue.toString(), "200.00");
    EXPECT_EQ(f.items.item6.toString(), "40.00");
    EXPECT_EQ(f.items.item7.toString(), "10.00");
    db::Table t;
    t.setFile(dm.InsDecPath());
    t.open();
    EXPECT_EQ(t.fieldCount(), 64);
    EXPECT_EQ(t.recordCount(), 1);
    t.first();
    EXPECT_EQ(t.field("ACCOUNT").asString(), "00123");
    EXPECT_EQ(t.field("I_REV").asCurrency().toString(), "400.00");
    EXPECT_EQ(t.field("P_THIRD").asCurrency().toString(), "50.00");
    EXPECT_EQ(t.field("TOTPREM").asCurrency().toString(), f.items.item10.toString());
    EXPECT_EQ(QFileInfo(dm.InsDecPath()).fileName(), "Insdec.ADT");
    // No silent-risk rate: no SilentRisk table.
    EXPECT_FALSE(dm.Rpt03Silent());
    EXPECT_FALSE(QFile::exists(dm.SilentRiskPath()));
}

TEST_F(InsuranceDeclaration, ASilentRiskRateMakesItsTableThisRun)
{
    setSystem("SILENTRISK", 2.0);
    addBooking(1, {{"RA_NO", 1}, {"RESTYPE", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"INSUREREV", 500.0}});
    TDMTarq dm;
    const TDMTarq::Rpt03Figures f = run(dm);
    ASSERT_TRUE(dm.Rpt03Silent());
    db::Table t;
    t.setFile(dm.SilentRiskPath());
    t.open();
    EXPECT_EQ(t.fieldCount(), 9);
    t.first();
    EXPECT_EQ(t.field("REVENUE").asCurrency().toString(), "500.00");
    EXPECT_EQ(t.field("PREMIUM").asCurrency().toString(), "10.00");
    EXPECT_EQ(f.items.silentPremium.toString(), "10.00");
}
