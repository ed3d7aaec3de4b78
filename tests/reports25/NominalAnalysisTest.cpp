// The nominal analysis: the codes and their total, the clearing print that empties what it
// printed and moves the date of the last clearing on in one step (postings made meanwhile
// stay), and the print that is not confirmed.
#include "Reports25Fixture.h"

#include "report/ReportPrinter.h"
#include "reports/dialogs/NominalAnalysis.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRNominal.h"

#include <QCheckBox>
#include <QPrinter>

using namespace reportstest;

namespace {

struct NominalAnalysis : Reports25Fixture {
    void SetUp() override
    {
        Reports25Fixture::SetUp();
        db::Table site;
        open(site, "SYSTEM");
        if (site.eof())
            site.append();
        else
            site.edit();
        site.field("D_NOM").setAsDate(QDate(2006, 8, 31));
        site.post();
        add("NOMINAL", {{"CODE", "4000"}, {"VALUE", 100.00}});
        add("NOMINAL", {{"CODE", "4020"}, {"VALUE", -25.50}});
    }
    // Code and value of every nominal record, in code order.
    QStringList nominal()
    {
        db::Table t;
        open(t, "NOMINAL", "CODE");
        QStringList rows;
        for (t.first(); !t.eof(); t.next())
            rows << t.field("CODE").asString().trimmed() + ' ' + QString::number(t.field("VALUE").asFloat(), 'f', 2);
        return rows;
    }
    QDate lastCleared()
    {
        db::Table t;
        open(t, "SYSTEM");
        return t.field("D_NOM").asDate();
    }
    // Another counter posts to a code.
    void post(const QString& code, double amount)
    {
        db::Table t;
        open(t, "NOMINAL", "CODE");
        if (t.seek(code, db::SeekMode::Exact)) {
            t.edit();
            t.field("VALUE").setAsFloat(t.field("VALUE").asFloat() + amount);
        } else {
            t.append();
            t.field("CODE").setAsString(code);
            t.field("VALUE").setAsFloat(amount);
        }
        t.post();
    }
};

TEST_F(NominalAnalysis, CodesAndTheirTotal)
{
    TDMTarq dm;
    TQRNominal layout(dm);
    dm.QRNominal = &layout;
    ASSERT_TRUE(dm.Rpt12Create(false));
    dm.Rpt12SetVars(false);
    dm.Rpt12Initialise();
    EXPECT_EQ(layout.report().title(), "Nominal Journals Between 31/08/2006 and 20/09/2006");
    const QStringList lines = printed(layout.report());
    EXPECT_TRUE(has(lines, "Nominal code Value")) << dump(lines);
    EXPECT_TRUE(has(lines, "4000 100.00")) << dump(lines);
    EXPECT_TRUE(has(lines, "4020 -25.50")) << dump(lines);
    EXPECT_TRUE(has(lines, "Total 74.50")) << dump(lines);
    EXPECT_TRUE(has(lines, "End of report"));
}

TEST_F(NominalAnalysis, ClearingKeepsWhatWasPostedMeanwhile)
{
    TDMTarq dm;
    TQRNominal layout(dm);
    dm.QRNominal = &layout;
    ASSERT_TRUE(dm.Rpt12Create(false));
    dm.Rpt12SetVars(true);
    dm.Rpt12Initialise();
    EXPECT_EQ(layout.report().title(), "Nominal Journals Between 31/08/2006 and 20/09/2006 Clearing totals");
    printed(layout.report());
    // While the printout is checked another counter posts to a printed code and a new one.
    post("4000", 5.00);
    post("4999", 10.00);
    ASSERT_TRUE(dm.Rpt12Clear());
    EXPECT_EQ(nominal(), (QStringList{"4000 5.00", "4999 10.00"}));
    EXPECT_EQ(lastCleared(), QDate(2006, 9, 20));
}

TEST_F(NominalAnalysis, DialogClearsOnlyAConfirmedPrint)
{
    TNominalAnalysis dlg;
    ASSERT_TRUE(dlg.Opened());
    const QString pdf = QDir(dir.path()).filePath("nominal.pdf");
    dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    dlg.cbClear->setChecked(true);
    // Not confirmed: nothing changes.
    (*boxes)->script = {platform::Answer::No};
    dlg.btnPrintClick();
    EXPECT_EQ(texts(), QStringList{"Has the printout printed successfully"});
    EXPECT_TRUE(has(pdfText(pdf), "Nominal Journals Between 31/08/2006 and 20/09/2006 Clearing totals"));
    EXPECT_EQ(nominal(), (QStringList{"4000 100.00", "4020 -25.50"}));
    EXPECT_EQ(lastCleared(), QDate(2006, 8, 31));
    // Confirmed.
    (*boxes)->seen.clear();
    (*boxes)->script = {platform::Answer::Yes};
    dlg.btnPrintClick();
    EXPECT_EQ(texts(), (QStringList{"Has the printout printed successfully", "The nominal totals have now been cleared"}));
    EXPECT_TRUE(nominal().isEmpty());
    EXPECT_EQ(lastCleared(), QDate(2006, 9, 20));
    // A preview never clears nor asks.
    (*boxes)->seen.clear();
    post("4000", 1.00);
    dlg.cbClear->setChecked(false);
    dlg.btnPrintClick();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(nominal(), QStringList{"4000 1.00"});
}

} // namespace
