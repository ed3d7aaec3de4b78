// The fleet, premium and MID reports run on the month end's table set: each engine's
// Create step with the tables open, its SetVars and Initialise, the layout prepared and
// saved as a PDF file.
#include "Reports23Data.h"

#include "main/SharedState.h"
#include "report/PdfExport.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRFleetSales.h"
#include "reports/layouts/QRMFList.h"
#include "reports/layouts/QRUsability.h"
#include "reports/layouts/QRVclPrem.h"
#include "reports/layouts/QRVclValue.h"
#include "schema/Schema.h"

#include <QDir>

using namespace reportstest;

namespace {

// Runs five reports off one TDMTarq and one set of seeded tables. The records go in first, then
// come UpdateCreate, the Create steps and the SetVars steps. Last, each report's Initialise is
// followed at once by its own layout. One prepared report per layout feeds the text, layout and
// export checks, and is then written as a PDF whose lines are read back.
struct MonthEndSet : ReportFixture {};

TEST_F(MonthEndSet, EveryReportPreparesFromTheMonthEndTables)
{
    makeTables();
    schema::createTables(folder, schema::FolderKind::Data, {"R12"});
    // The empty index makes put change SYSTEM's first record. This date comes back as the first
    // one in the usability report's heading.
    put(*this, "SYSTEM", "", "", {{"D_LASTRUN", QDate(2006, 8, 31)}});
    add("STATS", {{"YEAR", 2007}, {"PERIOD", 5}, {"OFLEET", 3}});
    add("STATS", {{"YEAR", 2007}, {"PERIOD", 6}});
    addVehicle(1, "A", "CAR1", {{"D_PURCHASE", QDate(2006, 1, 1)}, {"BUYPRICE", 9000.0}, {"INSVAL", 9000}});
    // CAR2 is the sold vehicle: its disposal on 02/09/2006 and its MTHOFF fall in the month given
    // to Rpt22SetVars, while CAR1 has no disposal.
    addVehicle(2, "A", "CAR2", {{"D_PURCHASE", QDate(2006, 1, 1)}, {"STATUS", 4}, {"D_DISPOSE", QDate(2006, 9, 2)},
                                {"MTHOFF", 200609}, {"SOLDPRICE", 5000.0}, {"BUYPRICE", 6000.0}});
    addBooking(1, {{"RA_NO", 1}, {"UNIT", 1}, {"STATUS", 2}, {"STARTDATE", QDate(2006, 9, 3)}, {"HIREDAYS", 4}});

    TDMTarq dm;
    TQRUsability usability(dm);
    TQRMFList fleetList(dm);
    TQRFleetSales sales(dm);
    TQRVclPrem premium(dm);
    TQRVclValue mid(dm);
    dm.QRUsability = &usability;
    dm.QRMFList = &fleetList;
    dm.QRFleetSales = &sales;
    dm.QRVclPrem = &premium;
    dm.QRVclValue = &mid;
    ASSERT_TRUE(dm.UpdateCreate());
    QDate start, end;
    ASSERT_TRUE(dm.Rpt04Create(start, end, true));
    ASSERT_TRUE(dm.Rpt05Create(true));
    ASSERT_TRUE(dm.Rpt06Create(true));
    ASSERT_TRUE(dm.Rpt18Create(true));
    ASSERT_TRUE(dm.Rpt22Create(true));
    ASSERT_TRUE(dm.Rpt04SetVars(start, end));
    ASSERT_TRUE(dm.Rpt05SetVars(true, true));
    ASSERT_TRUE(dm.Rpt06SetVars());
    dm.Rpt22SetVars(2006, 9, true);
    dm.RecalculatePremium();

    // start is a callable, so a report's Initialise runs only when the loop reaches it, after the
    // report before it has been exported.
    struct Run {
        const char* name;
        std::function<report::Report&()> start;
        const char* line;
    };
    const Run runs[] = {
        {"004", [&]() -> report::Report& { dm.Rpt04Initialise(); return usability.report(); },
         "Usability report between 31/08/2006 and 20/09/2006"},
        {"005", [&]() -> report::Report& { dm.Rpt05Initialise(); return fleetList.report(); },
         "Master fleet list including current and sold vehicles"},
        {"006", [&]() -> report::Report& { dm.Rpt06Initialise(); return sales.report(); }, "Fleet sales"},
        {"011",
         [&]() -> report::Report& {
             // These first five flags repeat the ones passed to Rpt18Initialise on the next line;
             // change them together.
             mid.SetValues(true, true, false, true, false, true, QDate());
             dm.Rpt18Initialise(true, true, false, true, false);
             return mid.report();
         },
         "M.I.D. report - current fleet only"},
        {"022", [&]() -> report::Report& { dm.Rpt22Initialise(); return premium.report(); },
         "Vehicle premium report for September 2006"},
    };
    for (const Run& r : runs) {
        report::Report& layout = r.start();
        const report::PreparedReport prepared = layout.prepare();
        expectWholeTexts(prepared, r.name);
        expectClearLayout(prepared, r.name);
        expectDataExport(layout, prepared, dir.path(), r.name);
        // Vehicle is shared by the reports: a filter left on it would carry over into the next
        // Initialise.
        dm.Vehicle.setFiltered(false);
        const QString pdf = QDir(dir.path()).filePath(QString::fromLatin1(r.name) + ".pdf");
        ASSERT_TRUE(report::exportPdf(prepared, pdf)) << r.name;
        QStringList lines = pdfLines(pdf);
        // The PDF text can hold "fl" as the single character U+FB02, and then "Master fleet list"
        // would not match.
        for (QString& l : lines)
            l.replace(QChar(0xFB02), "fl");
        EXPECT_TRUE(lines.contains(QString::fromLatin1(r.line))) << r.name << "\n" << lines.join("\n").toStdString();
        EXPECT_TRUE(lines.contains("End of report")) << r.name;
    }
    // The layouts were declared after dm and are destroyed before it, so the pointers are cleared
    // while both still exist.
    dm.QRUsability = nullptr;
    dm.QRMFList = nullptr;
    dm.QRFleetSales = nullptr;
    dm.QRVclPrem = nullptr;
    dm.QRVclValue = nullptr;
}

} // namespace
