// The service-history expenses report: the cost columns by transaction type, estimates
// whatever their date, credits, miles and days left with the yellow lines, group and grand
// totals, the vehicle options, an unknown group or transaction type, and the dialog.
#include "Reports25Fixture.h"

#include "main/dialogs/ExportDialog.h"
#include "report/ReportPrinter.h"
#include "reports/dialogs/DateRangeEdits.h"
#include "reports/dialogs/FleetRpt.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRFleetRpt.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QPrinter>

using namespace reportstest;

namespace {

// Fills the test database with vehicles and service records, runs the expenses report over
// September 2006 and compares the printed lines with figures worked out by hand. A test adds its
// rows first and then calls run(), which builds a new data module and layout, sets the option and
// dates, and returns the printed text. lineOf() and the title checks read the module and layout
// that run() leaves behind, so they come after it. The last test takes the same fleet through the
// dialog to a PDF and a spreadsheet.
struct ServiceExpenses : Reports25Fixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRFleetRpt> layout;

    void TearDown() override
    {
        // The layout was built on *dm, so it goes before the module, and both go before the base
        // fixture is torn down.
        layout.reset();
        dm.reset();
        Reports25Fixture::TearDown();
    }
    // Amounts are given as positive figures even for a credit; the report turns the sign, so
    // 100.00 with credit set prints as -100.00.
    void service(int unit, int type, QDate date, double parts, double labour, bool credit = false)
    {
        add("SERVICE", {{"UNIT", unit}, {"TRANTYPE", type}, {"TRANDATE", date}, {"PARTS", parts}, {"LABOUR", labour},
                        {"CREDIT", credit}});
    }
    void addFleet()
    {
        // Owned: 10,000 miles and a year to go.
        addVehicle(1, "A", "OW01 AAA", {{"MILEAGE", 10000}, {"SELLMILES", 20000}, {"D_SELLON", QDate(2007, 9, 20)}});
        // Leased: 31 days and 499 miles from its limits.
        addVehicle(2, "A", "LE02 BBB", {{"MILEAGE", 10000}, {"LEASE", true}, {"LMILEAGE", 10499},
                                        {"D_DUEBACK", QDate(2006, 10, 21)}});
        addVehicle(3, "B", "TE03 CCC", {{"MILEAGE", 500}, {"TEMPORARY", true}});
        addVehicle(4, "A", "SO04 DDD", {{"STATUS", 4}});                                   // sold
        // Group ZZ has no group record, which gives the "not on file" header. From 20/09/2006 to
        // 01/01/2008 is 468 days, and 60000 - 100 leaves 59900 miles.
        addVehicle(5, "ZZ", "UN05 EEE", {{"MILEAGE", 100}, {"SELLMILES", 60000}, {"D_SELLON", QDate(2008, 1, 1)}});
        const QDate inRange(2006, 9, 5);
        service(1, 0, inRange, 10.00, 0.00);               // prefleet
        service(1, 1, inRange, 50.00, 25.50);              // service
        service(1, 4, inRange, 100.00, 0.00, true);         // a bodywork credit
        // Left out by its date, so the M.O.T. column of unit 1 stays at 0.00.
        service(1, 2, QDate(2006, 8, 1), 30.00, 0.00);     // an M.O.T. before the range
        service(1, 9, QDate(2005, 1, 1), 150.00, 50.00);   // an estimate: any date
        // Printed on a line of its own and not added to the group or grand totals.
        service(1, 12, inRange, 7.00, 0.00);               // a type without a column
        // Lands in the M.O.T. column, as the 150.00 of unit 2 shows.
        service(2, 7, inRange, 150.00, 0.00);              // road fund licence
        // Shows that the end date is inclusive: the 40.00 appears under Maintenance.
        service(2, 5, QDate(2006, 9, 30), 40.00, 0.00);    // tyres, on the last day
        // In range, but its vehicle is sold, so the 999.00 must not reach the totals.
        service(4, 1, inRange, 999.00, 0.00);
    }
    QStringList run(int option)
    {
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRFleetRpt>(*dm);
        dm->QRFleetRpt = layout.get();
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. A
        // failure here is recorded and the run goes on.
        EXPECT_TRUE(dm->Rpt16Create(false));
        EXPECT_TRUE(dm->Rpt16SetVars(option, QDate(2006, 9, 1), QDate(2006, 9, 30)));
        dm->Rpt16Initialise();
        return printed(layout->report());
    }
    // The colour the line of a vehicle gets.
    QColor lineOf(int unit)
    {
        // Leaves the cursor on the wanted vehicle, as neither call below is told which one to use.
        // The unit must be in the table, or the loop ends at eof.
        for (dm->Vehicle.first(); !dm->Vehicle.eof(); dm->Vehicle.next())
            if (dm->Vehicle.field("UNIT").asInteger() == unit)
                break;
        dm->Rpt16GetService();
        return layout->LineColour();
    }
};

TEST_F(ServiceExpenses, CostsByGroupAndVehicle)
{
    addFleet();
    const QStringList lines = run(0);
    EXPECT_EQ(layout->report().title(), "All vehicle service history expenses report between 01/09/2006 and 30/09/2006");
    EXPECT_TRUE(has(lines, "Reg no Unit no Mileage Miles left Days left Prefleet Maintenance Bodywork M.O.T. Estimates")) << dump(lines);
    EXPECT_TRUE(has(lines, "A Small car")) << dump(lines);
    // Miles left are 20000 - 10000, and Maintenance is 50.00 parts plus 25.50 labour. Estimates
    // are 150.00 + 50.00, although that record dates from 2005.
    EXPECT_TRUE(has(lines, "OW01 AAA 1 10000 10000 365 10.00 75.50 -100.00 0.00 200.00")) << dump(lines);
    EXPECT_TRUE(has(lines, "Other transaction types 7.00")) << dump(lines);
    EXPECT_TRUE(has(lines, "LE02 BBB 2 10000 499 31 0.00 40.00 0.00 150.00 0.00")) << dump(lines);
    // Maintenance is 75.50 from unit 1 plus 40.00 from unit 2.
    EXPECT_TRUE(has(lines, "Group totals 10.00 115.50 -100.00 150.00 200.00")) << dump(lines);
    EXPECT_TRUE(has(lines, "TE03 CCC 3 500 0 0 0.00 0.00 0.00 0.00 0.00")) << dump(lines);
    EXPECT_TRUE(has(lines, "ZZ ** not on file **")) << dump(lines);
    EXPECT_TRUE(has(lines, "UN05 EEE 5 100 59900 468 0.00 0.00 0.00 0.00 0.00")) << dump(lines);
    // Equal to the totals of group A, since the vehicles in B and ZZ have no costs.
    EXPECT_TRUE(has(lines, "Grand totals 10.00 115.50 -100.00 150.00 200.00")) << dump(lines);
    EXPECT_FALSE(lines.join('\n').contains("SO04"));
    EXPECT_TRUE(has(lines, "End of report"));
}

TEST_F(ServiceExpenses, LargeFiguresAndOverrunLimitsPrintWhole)
{
    // A leased vehicle 123,456 miles past its limit, with costs of 99,999,999.99 and a credit.
    addVehicle(1, "A", "LE01 AAA", {{"MILEAGE", 133456}, {"LEASE", true}, {"LMILEAGE", 10000},
                                    {"D_DUEBACK", QDate(2006, 10, 21)}});
    service(1, 1, QDate(2006, 9, 5), 99999999.99, 0.00);
    service(1, 4, QDate(2006, 9, 5), 99999999.99, 0.00, true);
    // Parts and labour together give 19999999.98, a sum wider than either amount.
    service(1, 0, QDate(2006, 9, 5), 9999999.99, 9999999.99);
    // The printers' check runs in printed(): every text whole within its box.
    const QStringList lines = run(0);
    const QString text = lines.join('\n');
    for (const char* figure : {"-123456", "99999999.99", "-99999999.99", "19999999.98"})
        EXPECT_TRUE(text.contains(figure)) << figure << "\n" << dump(lines);
}

TEST_F(ServiceExpenses, YellowNearTheLimitsAndForTemporaryVehicles)
{
    addFleet();
    run(0);
    EXPECT_EQ(lineOf(1), QColor(Qt::white));
    // One limit is enough: the days alone would leave the line white.
    EXPECT_EQ(lineOf(2), QColor(Qt::yellow)); // 31 days but 499 miles
    EXPECT_EQ(lineOf(3), QColor(Qt::yellow));
    // Exactly on both limits: 20/10/2006 is 30 days after 20/09/2006. White here and yellow at 499
    // miles means the comparison is strictly "less than".
    addVehicle(6, "A", "LE06 FFF", {{"MILEAGE", 0}, {"LEASE", true}, {"LMILEAGE", 500}, {"D_DUEBACK", QDate(2006, 10, 20)}});
    run(0);
    EXPECT_EQ(lineOf(6), QColor(Qt::white)); // 30 days and 500 miles
}

TEST_F(ServiceExpenses, AnEmptyDateCountsFromTheBeginningOfTheCalendar)
{
    // No sell-on date: the date counts as 30/12/1899, 38,980 days before today.
    addVehicle(7, "A", "NO07 GGG", {{"MILEAGE", 100}, {"SELLMILES", 60000}});
    const QStringList lines = run(0);
    EXPECT_TRUE(has(lines, "NO07 GGG 7 100 59900 -38980 0.00 0.00 0.00 0.00 0.00")) << dump(lines);
    // Yellow through the days alone, as 59900 miles are left.
    EXPECT_EQ(lineOf(7), QColor(Qt::yellow));
}

TEST_F(ServiceExpenses, VehicleOptions)
{
    addFleet();
    struct Case {
        int option;
        const char* title;
        QStringList shown;
    };
    // UN05 counts as owned because it is neither leased nor temporary; its unknown group does not
    // matter.
    const Case cases[] = {{1, "Leased vehicle", {"LE02"}}, {2, "Owned vehicle", {"OW01", "UN05"}}, {3, "Temporary vehicle", {"TE03"}}};
    for (const Case& c : cases) {
        const QString all = run(c.option).join('\n');
        EXPECT_TRUE(layout->report().title().startsWith(QString(c.title) + " service history expenses report between"));
        // Checks both ways, so a vehicle printed under the wrong option fails as well as a missing
        // one.
        for (const char* reg : {"OW01", "LE02", "TE03", "UN05"})
            EXPECT_EQ(all.contains(reg), c.shown.contains(reg)) << c.option << reg;
    }
}

TEST_F(ServiceExpenses, DialogRangeAndItsCheck)
{
    addFleet();
    TFleetRpt dlg;
    ASSERT_TRUE(dlg.Opened());
    // The dialog opens on the same range that run() uses, so the grand totals below match those of
    // the first test.
    EXPECT_EQ(dlg.Dates->StartDate->text(), "01/09/2006");
    EXPECT_EQ(dlg.Dates->EndDate->text(), "30/09/2006");
    const QString pdf = QDir(dir.path()).filePath("service.pdf");
    // Sends the output to a PDF file; returning true lets the print go ahead.
    dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    dlg.btnPrintClick();
    EXPECT_TRUE(has(pdfText(pdf), "Grand totals 10.00 115.50 -100.00 150.00 200.00")) << dump(pdfText(pdf));
    // The spreadsheet in the data folder's Export folder.
    whenModal([](QWidget* w) {
        // Other modal windows, such as message boxes, are left alone by this handler.
        if (auto* e = qobject_cast<TExportDialog*>(w))
            e->btnExportGo->click();
    });
    // The handler has to be in place before this click, because a modal dialog holds up the call
    // until it closes.
    dlg.btnExcelClick();
    const QString xlsx = QDir(folder).filePath("Export/ServiceHistoryExpenses.xlsx");
    // Stops the test here if there is no file, before the rows are read from it.
    ASSERT_TRUE(QFileInfo::exists(xlsx));
    QStringList flat;
    for (const QStringList& r : xlsxRows(xlsx))
        flat << r.join(' ').simplified();
    EXPECT_TRUE(flat.join('\n').contains("Grand totals")) << flat.join('\n').toStdString();
    EXPECT_TRUE(texts().contains("The Excel document has now been created"));
    // The start now falls after the end, 30/09/2006. The messages seen so far are cleared so that
    // the check finds the range error alone.
    dlg.Dates->StartDate->setText("01/10/2006");
    (*boxes)->seen.clear();
    dlg.btnPreviewClick();
    EXPECT_EQ(texts(), QStringList{"This is an invalid MID date range"});
}

} // namespace
