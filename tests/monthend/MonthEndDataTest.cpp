// The month end's table work on real tables: the uninvoiced refusal, the downloaded rates and
// underwriter tables, the import of a downloaded table, the period advance and the
// statement-of-income roll, and the submission flags.
#include "ReportFixture.h"
#include "TableFile.h"

#include "db/Database.h"
#include "db/Table.h"
#include "db/TableDef.h"
#include "reports/monthend/MonthEndData.h"
#include "schema/Schema.h"
#include "support/SiteCopy.h"

#include <QDir>

using namespace reportstest;

namespace {

struct MonthEndData : ReportFixture {
    void SetUp() override
    {
        ReportFixture::SetUp();
        testsupport::makeSite(folder);
    }

    // A downloaded standalone table in the data folder with one record.
    void download(const QString& name, const QString& fields, const Values& values)
    {
        monthendtest::writeTableFile(QDir(folder).filePath(name), fields, values);
    }

    QVariant systemField(const QString& name)
    {
        db::Table s;
        open(s, "SYSTEM");
        return s.field(name).value();
    }
};

} // namespace

TEST_F(MonthEndData, ClosedNotInvoicedAgreementsRefuseTheRun)
{
    db::Table booking;
    open(booking, "BOOKING");
    EXPECT_FALSE(monthend::HasUninvoicedAgreements(booking));
    addBooking(10, {{"STATUS", 2}, {"LINVOICED", true}, {"UNIT", 1}});
    addBooking(11, {{"STATUS", 1}, {"UNIT", 1}});
    booking.close();
    open(booking, "BOOKING");
    EXPECT_FALSE(monthend::HasUninvoicedAgreements(booking));
    addBooking(12, {{"STATUS", 2}, {"LINVOICED", false}, {"UNIT", 2}});
    booking.close();
    open(booking, "BOOKING");
    EXPECT_TRUE(monthend::HasUninvoicedAgreements(booking));
    EXPECT_EQ(monthend::UninvoicedMessage(),
              "There are agreements closed not invoiced.\nThese must be invoiced before the month end can run");
}

TEST_F(MonthEndData, RatesApplyFromTheirStartMonthAndAnOlderTableEndsItsGroup)
{
    db::Table system;
    open(system, "SYSTEM");
    // No rates file: nothing changes.
    EXPECT_FALSE(monthend::UpdateRatesFromDownload(system, folder, 2007, 10));

    // Rates from November: not for October, applied for November. The older table has no
    // MMINAGE, so the second group stops before it (PERCARREV is still copied).
    download("Rates.adt", "D_FROM,D;MIN_AGE,N,3,0;MAX_AGE,N,3,0;INSTAXRATE,N,6,2;PERCAR,L;PERCARREV,L;MDEPOSIT,N,6,0",
             {{"D_FROM", QDate(2007, 11, 1)}, {"MIN_AGE", 23}, {"MAX_AGE", 75}, {"INSTAXRATE", 5.0},
              {"PERCAR", true}, {"PERCARREV", true}, {"MDEPOSIT", 900}});
    download("srates.adt", "SILENTRISK,N,8,2", {{"SILENTRISK", 1.25}});
    const QVariant minAge = systemField("MIN_AGE");
    EXPECT_FALSE(monthend::UpdateRatesFromDownload(system, folder, 2007, 10));
    EXPECT_EQ(systemField("MIN_AGE"), minAge);
    EXPECT_TRUE(monthend::UpdateRatesFromDownload(system, folder, 2007, 11));
    EXPECT_EQ(systemField("MIN_AGE").toInt(), 23);
    EXPECT_EQ(systemField("MAX_AGE").toInt(), 75);
    EXPECT_TRUE(systemField("PERCARREV").toBool());
    EXPECT_NE(systemField("MDEPOSIT").toInt(), 900); // after the missing MMINAGE
    system.close();
    open(system, "SYSTEM");
    EXPECT_EQ(system.field("SILENTRISK").asCurrency().toString(), "1.25");
}

TEST_F(MonthEndData, UnderwriterDetailsCopied)
{
    download("Under.adt", "D_FROM,D;POLICY,C,20;IPTNO,C,20;IPTNAME,C,40",
             {{"D_FROM", QDate(2007, 1, 1)}, {"POLICY", "POL-9"}, {"IPTNO", "IPT-1"}, {"IPTNAME", "Underwriters Ltd"}});
    db::Table system;
    open(system, "SYSTEM");
    EXPECT_TRUE(monthend::UpdateUnderwriterFromDownload(system, folder, 2007, 10));
    EXPECT_EQ(systemField("POLICY").toString().trimmed(), "POL-9");
    EXPECT_EQ(systemField("IPTNAME").toString().trimmed(), "Underwriters Ltd");
}

TEST_F(MonthEndData, DownloadedTableReplacesTheLiveOneInOneGo)
{
    db::Table r12;
    open(r12, "R12");
    ASSERT_GT(r12.fieldCount(), 0);
    const QString path = QDir(folder).filePath("Temp/R12.adt");
    QDir().mkpath(QDir(folder).filePath("Temp"));
    {
        auto file = db::Database::openFile(path, true);
        db::TableDef def;
        def.name = "R12";
        def.fields = r12.tableDef().fields;
        file->createTable(def);
        db::Table t;
        t.setFile(path);
        t.open();
        for (int i = 0; i < 3; ++i) {
            t.append();
            t.post();
        }
    }
    monthend::ImportDownloadedTable(r12, path);
    EXPECT_EQ(r12.recordCount(), 3);
    // A file that is no table leaves the live table as it was.
    QFile bad(QDir(folder).filePath("Temp/bad.adt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a table");
    bad.close();
    EXPECT_ANY_THROW(monthend::ImportDownloadedTable(r12, bad.fileName()));
    EXPECT_EQ(r12.recordCount(), 3);
}

TEST_F(MonthEndData, PeriodAdvanceAndTheYearEndRoll)
{
    db::Table system;
    open(system, "SYSTEM");
    system.edit();
    system.field("ACC_YEAR").setAsInteger(2008);
    system.field("ACC_PERIOD").setAsInteger(12);
    system.post();
    const TNextPeriod next = monthend::AdvancePeriod(system, Currency::fromInt(31), true, Today);
    EXPECT_EQ(next.accYear, 2009);
    EXPECT_EQ(next.accPeriod, 1);
    EXPECT_EQ(systemField("ACC_YEAR").toInt(), 2009);
    EXPECT_EQ(systemField("ACC_PERIOD").toInt(), 1);
    EXPECT_EQ(systemField("COSTART").toInt(), 31);
    EXPECT_TRUE(systemField("AUTOEMAIL").toBool());
    EXPECT_FALSE(systemField("NEG_BOOK").toBool());
    EXPECT_EQ(system.field("D_LASTRUN").asDate(), Today);

    add("S_DATA", {{"M1", 10.0}, {"M12", 20.0}, {"L1", 99.0}});
    db::Table sdata;
    open(sdata, "S_DATA");
    monthend::RollStatementOfIncomeYear(sdata);
    sdata.first();
    EXPECT_EQ(sdata.field("L1").asCurrency(), Currency::fromInt(10));
    EXPECT_EQ(sdata.field("L12").asCurrency(), Currency::fromInt(20));
    EXPECT_EQ(sdata.field("M1").asCurrency(), Currency());
    EXPECT_EQ(sdata.field("M12").asCurrency(), Currency());

    db::Table mail;
    open(mail, "MAIL");
    monthend::ClearSubmissionFlags(system, mail);
    EXPECT_FALSE(systemField("AUTOEMAIL").toBool());
    mail.first();
    EXPECT_EQ(mail.recordCount(), 1);
    EXPECT_EQ(mail.field("MAILTYPE").asInteger(), 0);
}

TEST(MonthEndRateDownload, AFailedRatesFileEndsItAndTheLastFileFetchedDecides)
{
    // The results the server gives for Rates.adt, R12.adt, R12.adi, srates.adt and Under.adt.
    struct Case {
        QList<int> results;
        QStringList tried;
        QStringList received;
        int result;
    } cases[] = {
        // Everything there: all five in, the data go.
        {{2, 2, 2, 2, 2}, {"Rates.adt", "R12.adt", "R12.adi", "srates.adt", "Under.adt"},
         {"Rates.adt", "R12.adt", "R12.adi", "srates.adt", "Under.adt"}, 2},
        // No connection for the rates: nothing else is tried and nothing is sent.
        {{0}, {"Rates.adt"}, {}, 0},
        // A file in the middle fails: the others are still fetched and the last one decides.
        {{2, 0, 2, 2, 2}, {"Rates.adt", "R12.adt", "R12.adi", "srates.adt", "Under.adt"},
         {"Rates.adt", "R12.adi", "srates.adt", "Under.adt"}, 2},
        // The last one fails: nothing is sent, though the others came in.
        {{1, 2, 2, 2, 0}, {"Rates.adt", "R12.adt", "R12.adi", "srates.adt", "Under.adt"},
         {"R12.adt", "R12.adi", "srates.adt"}, 0},
        // Not on the server is no failure.
        {{1, 1, 1, 1, 1}, {"Rates.adt", "R12.adt", "R12.adi", "srates.adt", "Under.adt"}, {}, 1},
    };
    for (const Case& c : cases) {
        QStringList tried, received;
        const int result = monthend::FetchRateFiles(
            [&](const QString& file) {
                tried << file;
                return c.results.value(int(tried.size()) - 1, 0);
            },
            received);
        EXPECT_EQ(tried, c.tried) << c.results.size();
        EXPECT_EQ(received, c.received) << tried.join(',').toStdString();
        EXPECT_EQ(result, c.result) << tried.join(',').toStdString();
    }
}
