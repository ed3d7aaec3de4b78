// The agreement analysis: which agreements a range of months takes (closed ones by their
// cash out, booked-out ones by their interim invoices in range), credit notes, the figures
// of interim invoices and their rental extras, group sub-totals, the rental-type lines (an
// unknown type on its own line), the sequences' type sets, the month checks and the title.
#include "Reports26Fixture.h"

#include "reports/dialogs/BookAnl.h"
#include "reports/dialogs/RadioGroup.h"
#include "reports/dmreport/AgreementAnalysis.h"

#include <QCheckBox>
#include <QComboBox>
#include "dataui/DataGrid.h"
#include "reports/dmreport/DMReport.h"

#include <QLineEdit>

using namespace reportstest;
using testsupport::settle;

namespace {

struct AgreementAnalysis : Reports26Fixture {
    std::unique_ptr<TBookAnl> dlg;

    void SetUp() override
    {
        Reports26Fixture::SetUp();
        MainState().SetLocation(TMainState::LocScreenCaption, "&6. Agreement analysis");
        addCashOuts(); // June 19; July 20, 23; August 24, 26; 27 open
    }
    void TearDown() override
    {
        dlg.reset();
        settle();
        Reports26Fixture::TearDown();
    }
    void closed(int resno, int ra, int cashOut, int type, const QString& group, double goods, double rent,
                double insure, double vat, double cdw, int days, bool credit = false, int renter = 1)
    {
        addBooking(resno, {{"RA_NO", ra}, {"STATUS", 2}, {"CASHOUT", cashOut}, {"RESTYPE", type}, {"GROUP", group},
                           {"GRANDTOTAL", goods}, {"RENTREV", rent}, {"INSUREREV", insure}, {"VAT", vat},
                           {"CDWPERDAY", cdw}, {"PAYDAYS", days}, {"HIREDAYS", days}, {"CREDNOTE", credit},
                           {"INVDATE", QDate(2006, 7, 10)}, {"MILESOUT", 1000}, {"MILESIN", 1250},
                           {"RENTER", renter}});
    }
    void addData()
    {
        addPeople();
        add("EXTDEF", {{"ITEM", "AAA"}, {"DESC", "Rental extra"}, {"RENTREV", true}});
        add("EXTDEF", {{"ITEM", "BBB"}, {"DESC", "Other extra"}, {"RENTREV", false}});
        closed(1, 901, 20, 1, "A", 100, 80, 70, 17.50, 5, 3);
        closed(2, 902, 24, 1, "A", 100, 80, 70, 17.50, 5, 3, true); // its credit note
        closed(3, 903, 19, 1, "A", 999, 999, 999, 999, 0, 9);       // June: outside
        // Booked out with interim invoices: only the one in range counts. The first charged rent
        // of 300.00 and a rental extra of 50.00; the second rent of 150.00, a rental extra of
        // 12.00, another extra of 9.00 and excess mileage of 29.00.
        addBooking(4, {{"RA_NO", 904}, {"STATUS", 1}, {"INTERIM", 2}, {"RESTYPE", 0}, {"GROUP", "B"},
                       {"RENTER", 7}, {"GRANDTOTAL", 555}, {"PAYDAYS", 30}, {"HIREDAYS", 30}, {"CDWPERDAY", 9}});
        add("INTERIM", {{"RESNO", 4}, {"INTERIM", 1}, {"CASHOUT", 19}, {"GOODS", 350}, {"RENTGOODS", 300},
                        {"INSUREREV", 300}, {"VAT", 52.5}, {"INVDAYS", 14}});
        add("INTERIM", {{"RESNO", 4}, {"INTERIM", 2}, {"CASHOUT", 24}, {"GOODS", 200}, {"RENTGOODS", 150},
                        {"INSUREREV", 140}, {"VAT", 35}, {"INVDAYS", 7}});
        addExtra(4, "AAA", 12, 2);
        addExtra(4, "BBB", 9, 2);
        addExtra(4, "AAA", 50, 1);
        // Booked out, its one interim invoice outside the range: counted, not printed.
        addBooking(5, {{"RA_NO", 905}, {"STATUS", 1}, {"INTERIM", 1}, {"RESTYPE", 4}, {"GROUP", "B"}, {"RENTER", 2}});
        add("INTERIM", {{"RESNO", 5}, {"INTERIM", 1}, {"CASHOUT", 19}, {"GOODS", 80}, {"INVDAYS", 4}});
        addBooking(6, {{"RA_NO", 0}, {"STATUS", 0}, {"RESTYPE", 1}, {"GRANDTOTAL", 70}}); // a reservation
        closed(7, 907, 26, 15, "A", 50, 40, 30, 8.75, 0, 2);                                // unknown type
    }
    void open()
    {
        dlg = std::make_unique<TBookAnl>();
        dlg->show();
        settle();
        ASSERT_TRUE(dlg->Opened());
    }
    void range(int startMonth, int endMonth, const QString& year = "2006")
    {
        dlg->StartMonth->setCurrentIndex(startMonth);
        dlg->EndMonth->setCurrentIndex(endMonth);
        dlg->StartYear->setText(year);
        dlg->EndYear->setText(year);
    }
    static bool has(const QStringList& lines, const QString& text)
    {
        for (const QString& l : lines)
            if (l.contains(text))
                return true;
        return false;
    }
};

TEST_F(AgreementAnalysis, OpensOnTheCurrentPeriodsMonth)
{
    addData();
    open();
    EXPECT_EQ(dlg->windowTitle(), "&6. Agreement analysis");
    EXPECT_EQ(dlg->StartYear->text(), "2006");
    EXPECT_EQ(dlg->StartMonth->currentIndex(), 8);
    EXPECT_EQ(dlg->EndMonth->currentIndex(), 8);
    EXPECT_EQ(dlg->LatestMonth(), 2006 * 12 + 8);
    EXPECT_FALSE(dlg->GroupSeq->isVisible());
    dlg->SortSeq->click(1);
    EXPECT_TRUE(dlg->GroupSeq->isVisible());
    EXPECT_EQ(dlg->GroupSeq->items(), (QStringList{"All groups", "Single group"}));
    dlg->SortSeq->click(3);
    EXPECT_EQ(dlg->GroupSeq->items(), (QStringList{"All source codes", "Single source codes"}));
    dlg->GroupSeq->click(1);
    EXPECT_TRUE(dlg->DBGSource->isVisible());
    EXPECT_FALSE(dlg->DBGGroup->isVisible());
}

TEST_F(AgreementAnalysis, NoBookingsCloseTheWindow)
{
    dlg = std::make_unique<TBookAnl>();
    settle();
    EXPECT_FALSE(dlg->Opened());
    EXPECT_EQ(texts(), QStringList{"There are no bookings to analyse"});
}

TEST_F(AgreementAnalysis, FiguresCreditNotesInterimsAndTypes)
{
    addData();
    open();
    range(6, 7); // July to August 2006: cash outs 20 to 26
    dlg->IncludeDetail->setChecked(true);
    dlg->cbResType->setChecked(true);
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Agreement Analysis in RA number sequence for Invoices raised between July 2006 and "
                             "August 2006"))
        << all.toStdString();
    EXPECT_EQ(dlg->Engine()->FirstCashOut(), 20);
    EXPECT_EQ(dlg->Engine()->LastCashOut(), 26);
    EXPECT_TRUE(has(lines, "901 10/07/2006 3 3 100.00 80.00 15.00 70.00 17.50 1000 1250")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Credit 902 10/07/2006 -3 -3 -100.00 -80.00 -15.00 -70.00 -17.50 1000 1250"))
        << all.toStdString();
    EXPECT_FALSE(has(lines, " 903 "));
    // Only the interim invoice in range, its rental revenue its hire, excess mileage and rental
    // extra (150.00 + 29.00 + 12.00); no CDW.
    EXPECT_TRUE(has(lines, "904 7 7 200.00 191.00 0.00 140.00 35.00 COI")) << all.toStdString();
    EXPECT_FALSE(has(lines, " 905 ")); // nothing in range: not printed, but counted
    EXPECT_TRUE(has(lines, "907 10/07/2006 2 2 50.00 40.00 0.00 30.00 8.75")) << all.toStdString();
    // Type lines: an agreement and its credit note count 0 and print nothing.
    EXPECT_TRUE(has(lines, "COINAM 7 7 200.00 191.00 0.00 140.00 35.00 1 33%")) << all.toStdString();
    EXPECT_FALSE(has(lines, "PRSBIN"));
    EXPECT_TRUE(has(lines, "NDRBIN 0 0 0.00 0.00 0.00 0.00 0.00 1 33%")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Other rental types 2 2 50.00 40.00 0.00 30.00 8.75 1 33%")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Report totals 9 9 250.00 231.00 0.00 170.00 43.75 3")) << all.toStdString();
    EXPECT_TRUE(all.contains("End of report"));
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    expectExcelWritesItsFile(*dlg, folder, "AgreementAnalysis.xlsx");
}

TEST_F(AgreementAnalysis, EachInterimInvoiceInRangeTakesItsOwnRentalExtras)
{
    addData();
    open();
    range(5, 7); // June to August 2006: both interim invoices of agreement 904
    dlg->IncludeDetail->setChecked(true);
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    // Invoice 1: 300 rent and its rental extra (50); invoice 2: 150 rent, 29 excess mileage
    // and its rental extra (12), not the other extra (9).
    EXPECT_TRUE(has(lines, "904 21 21 550.00 541.00 0.00 440.00 87.50 COI")) << all.toStdString();
    // An invoice of hire alone: its goods are its rental revenue.
    EXPECT_TRUE(has(lines, "905 4 4 80.00 80.00 0.00 0.00 0.00")) << all.toStdString();
}

TEST_F(AgreementAnalysis, DaysOnRentAndDaysChargedEachShowTheirOwnField)
{
    addPeople();
    // Five days on rent (HIREDAYS), four charged (PAYDAYS).
    addBooking(1, {{"RA_NO", 911}, {"STATUS", 2}, {"CASHOUT", 20}, {"RESTYPE", 1}, {"GROUP", "A"},
                   {"GRANDTOTAL", 100}, {"RENTREV", 80}, {"INSUREREV", 70}, {"VAT", 17.5}, {"HIREDAYS", 5},
                   {"PAYDAYS", 4}, {"INVDATE", QDate(2006, 7, 10)}, {"MILESOUT", 1000}, {"MILESIN", 1250},
                   {"RENTER", 1}});
    open();
    range(6, 7);
    dlg->IncludeDetail->setChecked(true);
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    EXPECT_TRUE(has(lines, "911 10/07/2006 5 4 100.00 80.00 0.00 70.00 17.50 1000 1250")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Report totals 5 4 100.00 80.00 0.00 70.00 17.50 1")) << all.toStdString();
}

TEST_F(AgreementAnalysis, WithoutDetailOrTypesOnlyTheTotals)
{
    addData();
    open();
    range(6, 7);
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    EXPECT_FALSE(has(lines, " 901 "));
    EXPECT_FALSE(has(lines, "COINAM"));
    EXPECT_FALSE(all.contains("RA number Invoice date")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Report totals 9 9 250.00 231.00 0.00 170.00 43.75 3")) << all.toStdString();
}

TEST_F(AgreementAnalysis, GroupSubTotals)
{
    addData();
    open();
    range(6, 7);
    dlg->SortSeq->click(1);
    dlg->IncludeDetail->setChecked(true);
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Agreement Analysis in Vehicle group sequence for Invoices")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Group A Small car")) << all.toStdString();
    EXPECT_TRUE(has(lines, "A Small car 2 2 50.00 40.00 0.00 30.00 8.75")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Group B Medium car")) << all.toStdString();
    EXPECT_TRUE(has(lines, "B Medium car 7 7 200.00 191.00 0.00 140.00 35.00")) << all.toStdString();
}

TEST_F(AgreementAnalysis, RenterAndCompanySequencesTakeTheirTypes)
{
    addData();
    open();
    range(6, 7);
    dlg->SortSeq->click(4);
    QStringList lines = printed(*dlg);
    EXPECT_TRUE(has(lines, "Report totals 0 0 0.00 0.00 0.00 0.00 0.00 1")) << lines.join('\n').toStdString();
    dlg->SortSeq->click(5);
    lines = printed(*dlg, "company.pdf");
    EXPECT_TRUE(has(lines, "Report totals 7 7 200.00 191.00 0.00 140.00 35.00 1")) << lines.join('\n').toStdString();
    // Without detail no group header, but the group's sub-total line.
    EXPECT_FALSE(has(lines, "Company 7"));
    EXPECT_TRUE(has(lines, "7 Acme Hire Ltd 7 7 200.00 191.00 0.00 140.00 35.00")) << lines.join('\n').toStdString();
}

TEST_F(AgreementAnalysis, ASingleGroup)
{
    addData();
    open();
    range(6, 7);
    dlg->SortSeq->click(1);
    dlg->GroupSeq->click(1);
    ASSERT_TRUE(dlg->Module()->Group.seek("B", db::SeekMode::Exact));
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Agreement Analysis in Vehicle group sequence, for a single Vehicle group for Invoices "
                             "raised between July 2006 and August 2006"))
        << all.toStdString();
    EXPECT_TRUE(has(lines, "Report totals 7 7 200.00 191.00 0.00 140.00 35.00 2")) << all.toStdString();
}

TEST_F(AgreementAnalysis, TheCurrentPeriodTakesTheOpenCashOut)
{
    addData();
    closed(8, 908, 27, 1, "A", 60, 50, 40, 10.5, 0, 1);
    open();
    const QStringList lines = printed(*dlg); // September 2006, the current period
    EXPECT_EQ(dlg->Engine()->LastCashOut(), 27);
    // The two booked-out agreements with interim invoices count, with no figures in range.
    EXPECT_TRUE(has(lines, "Report totals 1 1 60.00 50.00 0.00 40.00 10.50 3")) << lines.join('\n').toStdString();
}

TEST_F(AgreementAnalysis, MonthChecksAndEmptyRuns)
{
    closed(1, 901, 20, 1, "A", 100, 80, 70, 17.50, 5, 3);
    open();
    range(6, 9); // October 2006 lies after the current period's month
    EXPECT_TRUE(printed(*dlg).isEmpty());
    EXPECT_EQ(texts(), QStringList{"This is an invalid month number"});
    (*boxes)->seen.clear();
    range(7, 6);
    EXPECT_TRUE(printed(*dlg).isEmpty());
    EXPECT_EQ(texts(), QStringList{"The end month cannot be before the start month"});
    (*boxes)->seen.clear();
    range(0, 1); // January to February 2006: nothing invoiced
    EXPECT_TRUE(printed(*dlg).isEmpty());
    EXPECT_EQ(texts(), QStringList{"There is no data to print"});
    (*boxes)->seen.clear();
    dlg->StartYear->setText("1997");
    EXPECT_TRUE(printed(*dlg).isEmpty());
    EXPECT_EQ(texts(), QStringList{"The minimum value is 1998"});
}

} // namespace
