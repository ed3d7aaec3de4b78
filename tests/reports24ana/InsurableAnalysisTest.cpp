// The insurable analysis (report 012) on real tables: credit notes, the grace hour, the
// selection by cash-out range and unit, agreements not yet cashed out, interim invoices in
// their agreement's columns, the four revenue classes and the marker counts; the PDF text,
// and the dialog's print after the insurable revenue is recalculated.
#include "ReportFixture.h"

#include "db/Table.h"
#include "main/SharedState.h"
#include "report/PdfExport.h"
#include "report/ReportPrinter.h"
#include "reports/dialogs/IRAnalysis.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRIRAnalysis.h"
#include "schema/Schema.h"
#include "support/SiteCopy.h"
#include "support/UserInput.h"

#include <QAction>
#include <QDir>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

using namespace reportstest;
using testsupport::settle;

namespace {

struct InsurableAnalysis : ReportFixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRIRAnalysis> layout;

    void SetUp() override
    {
        ReportFixture::SetUp();
        testsupport::makeSite(folder);
        addCashOuts(); // August 2006 (period 5): cash outs 24 and 26, from 31/07/2006
        setCounter(5, 27); // the open cash out
        db::Table system;
        open(system, "SYSTEM");
        if (system.eof())
            system.append();
        else
            system.edit();
        system.field("COSTART").setAsInteger(27);
        system.post();
        put("GROUPS", "GROUP", "A ", {{"GROUP", "A"}, {"VCLTYPE", "001"}});
        // Type 001: a premium of 2.00 a day at 5% is a minimum revenue of 40.00 a day.
        put("R12", "TYPE", "001", {{"TYPE", "001"}, {"DESCR", "Car"}, {"THRESHRATE", 5}, {"LOWRATE", 2.0}, {"HIGHRATE", 2.0},
                    {"APPLYMIN", true}});
        MainState().SetCurrency(0, Currency::fromInt(5));  // INSRATE
        MainState().SetCurrency(1, Currency::fromInt(10)); // COIRATE
    }
    void TearDown() override
    {
        layout.reset();
        dm.reset();
        ReportFixture::TearDown();
    }
    // Sets fields of the record found by `key` (added when there is none).
    void put(const QString& table, const QString& index, const QString& key, const Values& values)
    {
        db::Table t;
        open(t, table, index);
        if (t.seek(key, db::SeekMode::Exact))
            t.edit();
        else
            t.append();
        for (const auto& [name, value] : values)
            t.field(name).setValue(value);
        t.post();
    }
    // A closed, invoiced agreement of cash out 25 (August), standard insurance, 3 days.
    void agreement(int ra, const Values& values)
    {
        Values v = {{"RA_NO", ra},        {"STATUS", 2},      {"LINVOICED", true}, {"CASHOUT", 25}, {"RACASHOUT", 24},
                    {"UNIT", 5},          {"GROUPCHRG", "A"}, {"RESTYPE", 1},      {"HIREDAYS", 3}, {"PAYDAYS", 3},
                    {"TOTPRICE", 150.0},  {"RENTREV", 150.0}, {"INSUREREV", 150.0}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}};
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
        addBooking(ra + 1000, v);
    }
    // Runs the engine as the month end does and returns the PDF's lines.
    QStringList run(int year, int month, bool monthEnd = true)
    {
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRIRAnalysis>(*dm);
        dm->QRIRAnalysis = layout.get();
        if (monthEnd) {
            EXPECT_TRUE(dm->UpdateCreate());
            EXPECT_TRUE(dm->Rpt19Create(true));
        } else {
            EXPECT_TRUE(dm->Rpt19Create(false));
        }
        dm->Rpt19SetVars(year, month);
        dm->Rpt19Initialise();
        const QString pdf = QDir(dir.path()).filePath("analysis.pdf");
        QString error;
        const report::PreparedReport prepared = layout->report().prepare();
        expectWholeTexts(prepared, "analysis");
        expectDataExport(layout->report(), prepared, dir.path(), "analysis");
        EXPECT_TRUE(report::exportPdf(prepared, pdf, &error)) << error.toStdString();
        return pdfLines(pdf);
    }
    QString total(const char* name) { return layout->label(name)->caption().trimmed(); }
};

bool hasLine(const QStringList& lines, const QString& line) { return lines.contains(line); }

} // namespace

TEST_F(InsurableAnalysis, CreditNotePrintsNegativeRevenueAndPremium)
{
    agreement(101, {{"CREDNOTE", true}, {"INSUREREV", 100.0}, {"TIMEIN", 9.5}, {"TOTPRICE", 1.0}});
    const QStringList lines = run(2006, 8);
    const QString text = lines.join('\n');
    EXPECT_TRUE(hasLine(lines, "101 -100.00 -5.00 Yes")) << text.toStdString();
    EXPECT_EQ(dm->Rpt19Accumulator(0, 1).toString(), "-100.00");
    EXPECT_EQ(dm->Rpt19Accumulator(0, 4).toString(), "-5.00");
    EXPECT_EQ(total("Total02"), "-100.00");
    EXPECT_EQ(total("Total05"), "-5.00");
    EXPECT_EQ(total("Total62"), "-100.00");
    EXPECT_EQ(total("Total65"), "-5.00");
    // Counted as a credit note, never as below minimum or grace (grace would be 30 minutes).
    EXPECT_EQ(layout->Counter(0, 0), 1);
    EXPECT_EQ(layout->Counter(0, 1), 0);
    EXPECT_EQ(layout->Counter(0, 2), 0);
    EXPECT_TRUE(hasLine(lines, "Non-courtesy insurable totals -100.00 -5.00 0.00 0.00 1 0")) << text.toStdString();
    EXPECT_TRUE(text.contains("Insurable analysis for August 2006 (31/07/2006 to 31/08/2006) Cashout range 24 to 26"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("(Interim report)"));
}

TEST_F(InsurableAnalysis, GraceHourLowersTheDaysOnRent)
{
    agreement(201, {{"TIMEOUT", 10.0}, {"TIMEIN", 10.40}}); // 40 minutes late: grace, 3 - 1 days on rent
    agreement(202, {{"TIMEOUT", 10.0}, {"TIMEIN", 11.00}}); // a whole hour: no grace
    agreement(203, {{"TIMEOUT", 10.0}, {"TIMEIN", 10.00}});
    const QStringList lines = run(2006, 8);
    const QString text = lines.join('\n');
    EXPECT_TRUE(hasLine(lines, "201 2 3 50.00 150.00 7.50 Yes")) << text.toStdString();
    EXPECT_TRUE(hasLine(lines, "202 3 3 50.00 150.00 7.50")) << text.toStdString();
    EXPECT_TRUE(hasLine(lines, "203 3 3 50.00 150.00 7.50")) << text.toStdString();
    EXPECT_EQ(layout->Counter(0, 2), 1);
    EXPECT_EQ(total("GraceTotal1"), "1");
    EXPECT_EQ(total("GraceTotal3"), "1");
}

TEST_F(InsurableAnalysis, TwoInterimInvoicesPrintUnderTheirAgreementInItsColumns)
{
    // Customer's own insurance (type 0): the "COI insurable" pair at COIRATE 10%.
    agreement(300, {{"RESTYPE", 0}, {"INTERIM", 2}, {"INSUREREV", 999.0}});
    add("INTERIM", {{"RESNO", 1300}, {"INTERIM", 2}, {"INVDAYS", 7}, {"INSUREREV", 70.0}, {"CASHOUT", 26}});
    add("INTERIM", {{"RESNO", 1300}, {"INTERIM", 1}, {"INVDAYS", 7}, {"INSUREREV", 50.0}, {"CASHOUT", 24}});
    // One of July: outside the range.
    add("INTERIM", {{"RESNO", 1300}, {"INTERIM", 3}, {"INVDAYS", 7}, {"INSUREREV", 30.0}, {"CASHOUT", 23}});
    const QStringList lines = run(2006, 8);
    const QString text = lines.join('\n');
    EXPECT_TRUE(hasLine(lines, "300/1 7 50.00 5.00")) << text.toStdString();
    EXPECT_TRUE(hasLine(lines, "300/2 7 70.00 7.00")) << text.toStdString();
    EXPECT_FALSE(text.contains("999.00"));
    EXPECT_FALSE(text.contains("30.00"));
    EXPECT_EQ(dm->Rpt19Accumulator(1, 1).toString(), "120.00");
    EXPECT_EQ(dm->Rpt19Accumulator(1, 4).toString(), "12.00");
    EXPECT_EQ(total("Total12"), "120.00");
    EXPECT_EQ(total("Total15"), "12.00");
    EXPECT_EQ(total("Total52"), "120.00");
    EXPECT_EQ(total("Total02"), "0.00");
    // The interim lines stand in the "COI insurable" pair, the premium 60 units to the right.
    auto* revenue = layout->report().element("IntRevenue");
    auto* premium = layout->report().element("IntPremium");
    EXPECT_DOUBLE_EQ(revenue->geometry().left(), TQRIRAnalysis::Mm(350));
    EXPECT_DOUBLE_EQ(premium->geometry().left(), TQRIRAnalysis::Mm(410));
}

TEST_F(InsurableAnalysis, InterimLinesCountTheirAgreementsMarkersAndColumns)
{
    // A standard agreement first, then one without a unit (no line, no total of its own) whose
    // interim invoices of the period still print: in its own columns with its own markers.
    agreement(305, {{"TIMEOUT", 10.0}, {"TIMEIN", 10.5}});
    agreement(310, {{"UNIT", 0}, {"RESTYPE", 0}, {"INTERIM", 2}, {"TIMEOUT", 10.0}, {"TIMEIN", 10.0}});
    add("INTERIM", {{"RESNO", 1310}, {"INTERIM", 1}, {"INVDAYS", 7}, {"INSUREREV", 50.0}, {"CASHOUT", 24}});
    add("INTERIM", {{"RESNO", 1310}, {"INTERIM", 2}, {"INVDAYS", 7}, {"INSUREREV", 70.0}, {"CASHOUT", 26}});
    const QStringList lines = run(2006, 8);
    const QString text = lines.join('\n');
    EXPECT_TRUE(hasLine(lines, "305 2 3 50.00 150.00 7.50 Yes")) << text.toStdString();
    EXPECT_TRUE(hasLine(lines, "310/1 7 50.00 5.00")) << text.toStdString();
    EXPECT_TRUE(hasLine(lines, "310/2 7 70.00 7.00")) << text.toStdString();
    EXPECT_EQ(total("GraceTotal1"), "1");
    EXPECT_EQ(total("Total12"), "120.00");
    EXPECT_EQ(total("Total02"), "150.00");
    EXPECT_DOUBLE_EQ(layout->report().element("IntRevenue")->geometry().left(), TQRIRAnalysis::Mm(350));

}

TEST_F(InsurableAnalysis, EachInterimLineCountsItsAgreementsMarkers)
{
    // A courtesy car returned with grace: each interim line counts the grace once more.
    agreement(320, {{"RESTYPE", 8}, {"INTERIM", 2}, {"TIMEOUT", 10.0}, {"TIMEIN", 10.5}});
    add("INTERIM", {{"RESNO", 1320}, {"INTERIM", 1}, {"INVDAYS", 7}, {"INSUREREV", 50.0}, {"CASHOUT", 24}});
    add("INTERIM", {{"RESNO", 1320}, {"INTERIM", 2}, {"INVDAYS", 7}, {"INSUREREV", 70.0}, {"CASHOUT", 26}});
    const QStringList second = run(2006, 8);
    EXPECT_TRUE(hasLine(second, "320/1 7 50.00 2.50 Yes")) << second.join('\n').toStdString();
    EXPECT_EQ(total("GraceTotal2"), "2");
    EXPECT_EQ(total("Total22"), "120.00");
    EXPECT_EQ(total("Total25"), "6.00");
}

TEST_F(InsurableAnalysis, SelectionByRangeUnitAndCurrentCashOut)
{
    agreement(401, {});                                    // printed
    agreement(402, {{"UNIT", 0}});                         // no unit
    agreement(403, {{"RACASHOUT", 27}, {"CASHOUT", 27}});  // opened after the range
    agreement(404, {{"CASHOUT", 23}, {"RACASHOUT", 20}});  // cashed out before it
    agreement(405, {{"CASHOUT", 0}});                      // not cashed out: the current one (27)
    agreement(406, {{"LINVOICED", false}});                // not invoiced
    QStringList lines = run(2006, 8);
    QString text = lines.join('\n');
    EXPECT_TRUE(hasLine(lines, "401 3 3 50.00 150.00 7.50")) << text.toStdString();
    for (const char* ra : {"402 ", "403 ", "404 ", "406 "})
        EXPECT_FALSE(text.contains(QString("\n") + ra)) << ra;
    // The current cash out 27 lies after August's last: 405 prints as well.
    EXPECT_TRUE(hasLine(lines, "405 3 3 50.00 150.00 7.50")) << text.toStdString();
    EXPECT_EQ(total("Total02"), "300.00");

    // September, the open period: from the open cash out 27 on, opened by 27.
    lines = run(2006, 9, false);
    text = lines.join('\n');
    EXPECT_TRUE(text.contains("Insurable analysis for September 2006 (31/08/2006 to 20/09/2006) Cashout range 27 to 27 "
                              "(Interim report)"))
        << text.toStdString();
    EXPECT_TRUE(hasLine(lines, "403 3 3 50.00 150.00 7.50")) << text.toStdString();
    EXPECT_TRUE(hasLine(lines, "405 3 3 50.00 150.00 7.50")) << text.toStdString();
    EXPECT_FALSE(text.contains("\n401 "));
    EXPECT_EQ(total("Total02"), "300.00");
}

TEST_F(InsurableAnalysis, ClassesMinimumAndMarkerTotals)
{
    // Courtesy with own insurance (type 9): class 3, grey, the "COI insurable" pair.
    agreement(501, {{"RESTYPE", 9}, {"INSUREREV", 200.0}, {"TOTPRICE", 60.0}});
    // Courtesy (type 8): class 2; 20.00 a day is below the 40.00 minimum.
    agreement(502, {{"RESTYPE", 8}, {"INSUREREV", 80.0}, {"TOTPRICE", 60.0}});
    // No hire days: the rental revenue itself is the RPUPD, one day on rent.
    agreement(503, {{"HIREDAYS", 0}, {"RENTREV", 45.0}, {"TOTPRICE", 45.0}, {"INSUREREV", 45.0}});
    QStringList lines = run(2006, 8);
    QString text = lines.join('\n');
    EXPECT_TRUE(hasLine(lines, "501 3 3 50.00 200.00 20.00 Yes")) << text.toStdString();
    EXPECT_TRUE(hasLine(lines, "502 3 3 50.00 80.00 4.00 Yes")) << text.toStdString();
    EXPECT_TRUE(hasLine(lines, "503 1 3 45.00 45.00 2.25")) << text.toStdString();
    EXPECT_EQ(total("Total32"), "200.00");
    EXPECT_EQ(total("Total35"), "20.00");
    EXPECT_EQ(total("Total22"), "80.00");
    EXPECT_EQ(total("Total25"), "4.00");
    EXPECT_EQ(total("Total42"), "125.00");
    EXPECT_EQ(total("Total52"), "200.00");
    EXPECT_EQ(total("Total62"), "325.00");
    EXPECT_EQ(total("Total65"), "26.25");
    EXPECT_EQ(layout->Counter(1, 1), 2);
    // A location of the rental firm: no below-minimum totals.
    EXPECT_EQ(total("BelowTotal2"), "");
    EXPECT_EQ(total("CreditTotal2"), "0");
    EXPECT_EQ(layout->report().element("RA_NO")->color(), QColor(Qt::black)); // 503 printed last

    // An Irish site prints them.
    MainState().SetFlags(TMainState::FlagIrish, true);
    lines = run(2006, 8);
    EXPECT_EQ(total("BelowTotal1"), "0");
    EXPECT_EQ(total("BelowTotal2"), "2");
    EXPECT_EQ(total("BelowTotal3"), "2");
}

TEST_F(InsurableAnalysis, NoAgreementPrintsHeadersAndZeroTotals)
{
    const QStringList lines = run(2006, 8);
    const QString text = lines.join('\n');
    EXPECT_TRUE(text.contains("RA number")) << text.toStdString();
    EXPECT_TRUE(hasLine(lines, "Grand totals 0.00 0.00 0 0")) << text.toStdString();
    EXPECT_TRUE(text.contains("End of report"));
}

TEST_F(InsurableAnalysis, DialogPrintsTheCurrentPeriodAfterRecalculating)
{
    agreement(601, {{"CASHOUT", 27}, {"RACASHOUT", 27}, {"CREDNOTE", true}, {"INSUREREV", 100.0}});
    auto dlg = std::make_unique<TIRAnalysis>();
    dlg->show();
    settle();
    ASSERT_TRUE(dlg->Opened());
    bool excelShown = false;
    for (QAction* a : dlg->ButtonBar->actions())
        if (dlg->ButtonBar->widgetForAction(a) == dlg->btnExcel)
            excelShown = a->isVisible();
    EXPECT_FALSE(excelShown);
    const QString pdf = QDir(dir.path()).filePath("dialog.pdf");
    dlg->SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    dlg->btnPrintClick();
    const QStringList lines = pdfLines(pdf);
    const QString text = lines.join('\n');
    EXPECT_TRUE(text.contains("Insurable analysis for September 2006")) << text.toStdString();
    EXPECT_TRUE(text.contains("(Interim report)"));
    EXPECT_TRUE(hasLine(lines, "601 -100.00 -5.00 Yes")) << text.toStdString();
    dlg.reset();
    settle();
}

TEST_F(InsurableAnalysis, TheRecalculationWritesOnlyTheFiguresThatChange)
{
    // Two agreements of the open cash out: 3 days at 50.00 (one day of grace) give 150.00 of
    // insurable revenue, which the first holds already and the second does not.
    agreement(701, {{"CASHOUT", 27}});
    agreement(702, {{"CASHOUT", 27}, {"INSUREREV", 1.0}});
    auto insurable = [this](int resno) {
        db::Table t;
        open(t, "BOOKING", "RESNO");
        EXPECT_TRUE(t.seek(QString::number(resno).rightJustified(6), db::SeekMode::Exact));
        return t.field("INSUREREV").asCurrency().toString();
    };
    // The first is being changed elsewhere on this workstation: its record is held. Its figure
    // does not change, so the recalculation leaves it alone and gets through.
    db::Table held;
    open(held, "BOOKING", "RESNO");
    ASSERT_TRUE(held.seek(QStringLiteral("  1701"), db::SeekMode::Exact));
    held.edit();
    TDMTarq dm;
    ASSERT_TRUE(dm.Rpt19Create(false));
    EXPECT_NO_THROW(dm.RecalculatePremium());
    held.cancel();
    EXPECT_EQ(insurable(1701), "150.00");
    EXPECT_EQ(insurable(1702), "150.00");
    // Both count in the period's standard insurable revenue.
    EXPECT_EQ(dm.LastInsurableTotals().standard.toString(), "300.00");
}

namespace {
struct InsurableAnalysisTables : ReportFixture {};
} // namespace

TEST_F(InsurableAnalysisTables, CreateStopsAtATableThatCannotBeOpened)
{
    makeTables({"INTERIM"});
    TDMTarq dm;
    EXPECT_FALSE(dm.Rpt19Create(false));
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().contains("Interim invoices")) << texts().first().toStdString();
    // The tables after it were not tried.
    EXPECT_FALSE(dm.Group.isOpen());
    EXPECT_TRUE(dm.ExtraDef.isOpen());
}
