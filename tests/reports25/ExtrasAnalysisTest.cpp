// The extras charges analysis: charges by extra and revenue kind over a range of months, the
// damage waiver from the agreements' CDW per day, interim invoices dated by their own cash
// out, credit notes, the titles, the month checks and the dialog.
#include "Reports25Fixture.h"

#include "report/ReportPrinter.h"
#include "dataui/DataGrid.h"
#include "reports/dialogs/ExtraAnl.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRExtraAnl.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPrinter>

using namespace reportstest;

namespace {

struct ExtrasAnalysis : Reports25Fixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRExtraAnl> layout;

    void TearDown() override
    {
        layout.reset();
        dm.reset();
        Reports25Fixture::TearDown();
    }
    void extra(int resno, const QString& item, double net, double vat, QDate invoiced, int interim = 0, double ipt = 0)
    {
        add("EXTRA", {{"RESERVE", resno}, {"ITEM", item}, {"TOTALCOST", net}, {"VAT", vat}, {"IPT", ipt},
                      {"INTERIM", interim}, {"INVDATE", invoiced}});
    }
    // August 2006 is cash outs 24 to 26; its charges are invoiced after 31/07/2006.
    void addCharges()
    {
        addCashOuts();
        addBooking(1, {{"RA_NO", 501}, {"CASHOUT", 24}, {"PAYDAYS", 3}, {"CDWPERDAY", 12.0}, {"VAT1", 17.5}});
        addBooking(2, {{"RA_NO", 502}, {"CASHOUT", 26}, {"CREDNOTE", true}, {"PAYDAYS", 2}, {"CDWPERDAY", 10.0},
                       {"VAT1", 17.5}});
        // Still out: its interim invoices were cashed out in August (24) and September (27).
        addBooking(3, {{"RA_NO", 503}, {"CASHOUT", 0}});
        add("INTERIM", {{"RESNO", 3}, {"INTERIM", 1}, {"CASHOUT", 24}});
        add("INTERIM", {{"RESNO", 3}, {"INTERIM", 2}, {"CASHOUT", 27}});
        // Invoiced in July.
        addBooking(4, {{"RA_NO", 504}, {"CASHOUT", 20}, {"PAYDAYS", 5}, {"CDWPERDAY", 12.0}});
        const QDate aug(2006, 8, 10);
        extra(1, "CSE", 10.00, 1.75, aug);
        extra(1, "ADR", 8.00, 1.40, aug);
        extra(1, "PAI", 5.00, 0.00, aug, 0, 0.60);
        extra(2, "CSE", 4.00, 0.70, aug);
        extra(3, "SNV", 20.00, 3.50, aug, 1);
        extra(3, "SNV", 7.00, 1.23, aug, 2);
        extra(4, "ADR", 8.00, 1.40, QDate(2006, 8, 5)); // cashed out in July
        extra(99, "CSE", 50.00, 8.75, aug);            // no such booking
    }
    void createModule()
    {
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRExtraAnl>(*dm);
        dm->QRExtraAnl = layout.get();
        QString startYear, endYear;
        int startMonth = 0, endMonth = 0;
        ASSERT_TRUE(dm->Rpt14Create(startYear, endYear, startMonth, endMonth, false));
        EXPECT_EQ(startYear, "2006");
        EXPECT_EQ(startMonth, 8); // September, the open period
    }
};

TEST_F(ExtrasAnalysis, ChargesByExtraAndRevenueKindWithDetail)
{
    addCharges();
    createModule();
    ASSERT_TRUE(dm->Rpt14SetRunFilter("2006", "2006", August, August, QString(), true, true));
    EXPECT_EQ(dm->Rpt14FirstCashOut(), 24);
    EXPECT_EQ(dm->Rpt14LastCashOut(), 26);
    // Without a single extra the title has two blanks after "Analysis".
    EXPECT_EQ(layout->report().title(),
              "Booking Extras Analysis  for Invoices raised between August 2006 and August 2006");
    const QStringList lines = printed(layout->report());
    EXPECT_TRUE(has(lines, "Add to rent rev Add to ins rev RA number Net Value V.A.T. Gross Value")) << dump(lines);
    // Charges on agreements of August, an interim invoice cashed out in August, a credit note.
    EXPECT_TRUE(has(lines, "501 10.00 1.75 11.75")) << dump(lines);
    EXPECT_TRUE(has(lines, "502 -4.00 -0.70 -4.70")) << dump(lines);
    EXPECT_TRUE(has(lines, "503/001 20.00 3.50 23.50")) << dump(lines);
    EXPECT_TRUE(has(lines, "501 5.00 0.00 5.60")) << dump(lines); // premium tax is in the gross
    EXPECT_FALSE(lines.join('\n').contains("503/002"));
    EXPECT_FALSE(lines.join('\n').contains("504"));
    EXPECT_FALSE(lines.join('\n').contains("50.00"));
    // Sub-totals per extra, also for an extra without charges.
    EXPECT_TRUE(has(lines, "CSE Child seat Yes No 6.00 1.05 7.05")) << dump(lines);
    EXPECT_TRUE(has(lines, "ADR Extra driver Yes No 8.00 1.40 9.40")) << dump(lines);
    EXPECT_TRUE(has(lines, "SNV Satellite nav Yes No 20.00 3.50 23.50")) << dump(lines);
    EXPECT_TRUE(has(lines, "DEL Delivery No No 0.00 0.00 0.00")) << dump(lines);
    EXPECT_TRUE(has(lines, "PAI Pers. accident No Yes 5.00 0.00 5.60")) << dump(lines);
    // The damage waiver: 3 days at 12.00 and a credit note of 2 days at 10.00, VAT at 17.5 %.
    EXPECT_TRUE(has(lines, "CDW Damage waiver Yes Yes 16.00 2.80 18.80")) << dump(lines);
    // Revenue kinds: neither, insurable only, rental only, both.
    EXPECT_TRUE(has(lines, "Sub totals 0.00 0.00 0.00")) << dump(lines);
    EXPECT_TRUE(has(lines, "Sub totals 5.00 0.00 5.60")) << dump(lines);
    EXPECT_TRUE(has(lines, "Sub totals 34.00 5.95 39.95")) << dump(lines);
    EXPECT_TRUE(has(lines, "Sub totals 16.00 2.80 18.80")) << dump(lines);
    EXPECT_TRUE(has(lines, "Report totals 55.00 8.75 64.35")) << dump(lines);
    EXPECT_TRUE(has(lines, "End of report"));
}

TEST_F(ExtrasAnalysis, WithoutDetailOnlyTheTotalsPrint)
{
    addCharges();
    createModule();
    ASSERT_TRUE(dm->Rpt14SetRunFilter("2006", "2006", August, August, QString(), false, true));
    EXPECT_FALSE(layout->label("RANumberCaption")->isVisible());
    const QStringList lines = printed(layout->report());
    EXPECT_FALSE(has(lines, "501 10.00 1.75 11.75")) << dump(lines);
    EXPECT_TRUE(has(lines, "CSE Child seat Yes No 6.00 1.05 7.05")) << dump(lines);
    EXPECT_TRUE(has(lines, "Report totals 55.00 8.75 64.35")) << dump(lines);
    // The definition line prints only with detail and charges: each code once, on its total.
    EXPECT_EQ(lines.filter("Child seat").size(), 1);
}

TEST_F(ExtrasAnalysis, ASingleCDWRunNeedsNoExtrasRows)
{
    addCharges();
    createModule();
    ASSERT_TRUE(dm->Rpt14SetRunFilter("2006", "2006", August, August, "CDW", false, true));
    EXPECT_EQ(layout->report().title(),
              "Booking Extras Analysis for a single code for Invoices raised between August 2006 and August 2006");
    const QStringList lines = printed(layout->report());
    EXPECT_TRUE(has(lines, "CDW Damage waiver Yes Yes 16.00 2.80 18.80")) << dump(lines);
    EXPECT_TRUE(has(lines, "Report totals 16.00 2.80 18.80")) << dump(lines);
    EXPECT_FALSE(lines.join('\n').contains("Child seat"));
    dm->Rpt14ClearRunFilter();
    // Any other single extra without charges in the range has nothing to print.
    EXPECT_FALSE(dm->Rpt14SetRunFilter("2006", "2006", August, August, "DEL", false, true));
}

TEST_F(ExtrasAnalysis, MonthChecks)
{
    addCharges();
    createModule();
    struct Case {
        const char* startYear;
        int start;
        const char* endYear;
        int end;
        bool shown;
        const char* message;
    };
    const Case cases[] = {
        {"2006", 9, "2006", 9, true, "This is an invalid extras analysis month number"},
        {"2006", 8, "2007", 0, true, "This is an invalid extras analysis month number"},
        {"2006", 7, "2006", 6, true, "The extras analysis end month cannot be before the start month"},
        {"2006", 9, "2006", 9, false, nullptr}, // the month end passes without a check
        {"2006", 6, "2006", 8, true, nullptr},
    };
    for (const Case& c : cases) {
        (*boxes)->seen.clear();
        EXPECT_EQ(dm->Rpt14CheckMonths(c.startYear, c.endYear, c.start, c.end, c.shown), c.message == nullptr);
        EXPECT_EQ(texts(), c.message ? QStringList{c.message} : QStringList{});
    }
}

TEST_F(ExtrasAnalysis, DialogPrintsOrSaysThereIsNothing)
{
    addCharges();
    TExtraAnl dlg;
    ASSERT_TRUE(dlg.Opened()) << texts().join('|').toStdString();
    dlg.StartMonth->setCurrentIndex(August);
    dlg.EndMonth->setCurrentIndex(August);
    dlg.IncludeDetail->setChecked(true);
    const QString pdf = QDir(dir.path()).filePath("extras.pdf");
    dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    dlg.btnPrintClick();
    const QStringList lines = pdfText(pdf);
    EXPECT_TRUE(has(lines, "Report totals 55.00 8.75 64.35")) << dump(lines);
    EXPECT_TRUE(has(lines, "User : ANN"));
    // A refused month range: its own message, then "There is no data to print".
    (*boxes)->seen.clear();
    dlg.StartMonth->setCurrentIndex(August);
    dlg.EndMonth->setCurrentIndex(6);
    dlg.btnPreviewClick();
    EXPECT_EQ(texts(), (QStringList{"The extras analysis end month cannot be before the start month",
                                    "There is no data to print"}));
}

TEST_F(ExtrasAnalysis, LeavingTheRunOptionsChecksTheMonths)
{
    addCharges();
    TExtraAnl dlg;
    ASSERT_TRUE(dlg.Opened()) << texts().join('|').toStdString();
    dlg.show();
    dlg.activateWindow();
    testsupport::settle();
    dlg.StartMonth->setCurrentIndex(August);
    dlg.EndMonth->setCurrentIndex(6);
    dlg.EndYear->setFocus();
    testsupport::settle();
    (*boxes)->seen.clear();
    // Moving about inside the run options checks nothing.
    dlg.EndMonth->setFocus();
    dlg.IncludeDetail->setFocus();
    testsupport::settle();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    // Leaving them does; refused, the focus goes back to the start year.
    dlg.AllExtras->setFocus();
    testsupport::settle();
    EXPECT_EQ(texts(), QStringList{"The extras analysis end month cannot be before the start month"});
    EXPECT_EQ(QApplication::focusWidget(), dlg.StartYear);
    // A good range lets the user go.
    (*boxes)->seen.clear();
    dlg.EndMonth->setCurrentIndex(August);
    dlg.AllExtras->setFocus();
    testsupport::settle();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), dlg.AllExtras);
}

TEST_F(ExtrasAnalysis, DialogRunsTheExtraPickedInTheGrid)
{
    addCharges();
    TExtraAnl dlg;
    ASSERT_TRUE(dlg.Opened());
    EXPECT_TRUE(dlg.DBGExtDef->isHidden());
    dlg.SingleExtra->setChecked(true);
    EXPECT_FALSE(dlg.DBGExtDef->isHidden());
    ASSERT_TRUE(dlg.PickDefs.seek("SNV", db::SeekMode::Exact));
    dlg.StartMonth->setCurrentIndex(August);
    dlg.EndMonth->setCurrentIndex(August);
    const QString pdf = QDir(dir.path()).filePath("single.pdf");
    dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    dlg.btnPrintClick();
    const QStringList lines = pdfText(pdf);
    EXPECT_TRUE(has(lines, "Booking Extras Analysis for a single code for Invoices raised between August 2006 and August 2006"))
        << dump(lines);
    EXPECT_TRUE(has(lines, "SNV Satellite nav Yes No 20.00 3.50 23.50")) << dump(lines);
    EXPECT_TRUE(has(lines, "Report totals 20.00 3.50 23.50")) << dump(lines);
    EXPECT_FALSE(lines.join('\n').contains("Child seat"));
}

TEST_F(ExtrasAnalysis, NoChargesAtAllClosesTheDialog)
{
    TExtraAnl dlg;
    EXPECT_FALSE(dlg.Opened());
    EXPECT_EQ(texts(), QStringList{"There are no extras charges to analyse"});
}

} // namespace
