// The service history records (unit order with vehicle headers and totals; date and type
// orders one line per record; selections of live, disposed and temporary vehicles adding
// nothing when left out) and the vehicles due for servicing (the safety mileage added to the
// due mileage, empty dates due, booked-out vehicles shaded, unticked columns hidden).
#include "Reports26Fixture.h"

#include "report/PreparedReport.h"
#include "reports/dialogs/DueServ.h"
#include "reports/dialogs/RadioGroup.h"
#include "reports/dialogs/ServiceList.h"
#include "reports/dmreport/DMReport.h"
#include "reports/dmreport/ServiceListings.h"
#include "reports/layouts/QRDueServ.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

using namespace reportstest;
using testsupport::settle;

namespace {

// Tests two service reports through their dialogs: the history of service records, and the
// vehicles whose service or other dates are due. Each has its own fixture that owns the dialog,
// and a test adds its records before calling open, because the dialog takes its starting dates and
// opens its tables then. Choices are made on the controls, the report is printed to PDF, and the
// lines and any messages are compared. The due list is also prepared directly from its layout, to
// see the colours that the PDF text cannot show.
struct ServiceHistory : Reports26Fixture {
    std::unique_ptr<TServiceList> dlg;

    void TearDown() override
    {
        // The dialog works on the fixture's folder and state, so it is destroyed and its pending
        // work finished before the base class takes them down.
        dlg.reset();
        settle();
        Reports26Fixture::TearDown();
    }
    // Vehicle 1 is live and bought, 2 is a disposed lease and 3 is temporary, so each selection
    // leaves out a different one. All the amounts are chosen so that a total shows which vehicles
    // went into it.
    void addData()
    {
        add("VTYPE", {{"VTYPE", 1}, {"MAKE", "Ford"}, {"MODEL", "Focus"}, {"MSERV", 10000}, {"WSERV", 26}});
        addVehicle(1, "A", "AB06 CDE", {{"BUYPRICE", 12000.0}, {"D_PURCHASE", QDate(2006, 1, 10)}});
        addVehicle(2, "A", "XY05 ZZZ", {{"LEASE", true}, {"D_PURCHASE", QDate(2005, 3, 1)},
                                        {"D_DISPOSE", QDate(2006, 8, 1)}, {"STATUS", 4}});
        addVehicle(3, "B", "TT06 TMP", {{"TEMPORARY", true}, {"D_TON", QDate(2006, 9, 1)}, {"T_TON", "09:00"}});
        // The type number selects the printed name: 0 is Prefleet, 1 Service and 5 Tyres.
        auto service = [this](int unit, QDate date, int type, int mileage, double parts, double labour, const QString& details) {
            add("SERVICE", {{"UNIT", unit}, {"TRANDATE", date}, {"TRANTYPE", type}, {"MILEAGE", mileage}, {"PARTS", parts},
                            {"LABOUR", labour}, {"DETAILS", details}});
        };
        service(1, QDate(2006, 2, 1), 0, 10, 100, 50, "Mats fitted");
        service(1, QDate(2006, 6, 1), 1, 10000, 80.25, 120, "First service");
        service(2, QDate(2006, 5, 1), 5, 20000, 300, 40, "Four tyres");
        service(3, QDate(2006, 9, 5), 1, 500, 10, 10, "Check");
    }
    void open()
    {
        dlg = std::make_unique<TServiceList>();
        dlg->show();
        settle();
        ASSERT_TRUE(dlg->Opened());
    }
};

TEST_F(ServiceHistory, UnitOrderWithVehicleHeadersAndTotals)
{
    addData();
    open();
    // The period starts out as the earliest and latest service dates on file, so it covers all the
    // records without being set.
    EXPECT_EQ(dlg->StartDate->text(), "01/02/2006");
    EXPECT_EQ(dlg->EndDate->text(), "05/09/2006");
    dlg->ReportSelection->click(2); // all vehicles, temporaries left out
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Service history records")) << all.toStdString();
    EXPECT_TRUE(all.contains("Report in Unit number sequence, including All vehicles, excluding temporary vehicles "
                             "between 01/02/2006 and 05/09/2006"))
        << all.toStdString();
    EXPECT_TRUE(has(lines, "Unit 1 AB06 CDE Ford Focus Vehicle bought for 12000.00 on 10/01/2006")) << all.toStdString();
    EXPECT_TRUE(has(lines, "01/02/2006 Prefleet 10 100.00 50.00 Invoice Mats fitted")) << all.toStdString();
    EXPECT_TRUE(has(lines, "01/06/2006 Service 10000 80.25 120.00 Invoice First service")) << all.toStdString();
    // Parts 100.00 + 80.25 = 180.25 and labour 50.00 + 120.00 = 170.00, the two records of vehicle
    // 1.
    EXPECT_TRUE(has(lines, "Vehicle totals 180.25 170.00")) << all.toStdString();
    // The LEASE flag replaces the purchase text in the header with the lease's start and end,
    // taken from D_PURCHASE and D_DISPOSE.
    EXPECT_TRUE(has(lines, "Unit 2 XY05 ZZZ Ford Focus Lease started on 01/03/2005 Lease completed on 01/08/2006"))
        << all.toStdString();
    EXPECT_TRUE(has(lines, "Vehicle totals 300.00 40.00")) << all.toStdString();
    EXPECT_FALSE(has(lines, "TT06 TMP"));
    // Vehicles 1 and 2 together: 180.25 + 300.00 parts and 170.00 + 40.00 labour. The 10.00 and
    // 10.00 of the temporary vehicle 3 would show here if its record were only hidden.
    EXPECT_TRUE(has(lines, "Report totals 480.25 210.00")) << all.toStdString();
    EXPECT_TRUE(has(lines, "End of report"));
    // A normal run prints without any message box.
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    expectExcelWritesItsFile(*dlg, folder, "ServiceHistory.xlsx");
}

TEST_F(ServiceHistory, AnExcludedVehicleBetweenTwoKeepsTheirTotalsApart)
{
    // Live vehicles with temporaries: vehicle 2 (disposed) lies between vehicles 1 and 3.
    addData();
    open();
    dlg->IncludeTemporary->setChecked(true);
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    // If the change of vehicle went unnoticed across the excluded one, vehicles 1 and 3 would
    // share a single total of 190.25 and 180.00.
    EXPECT_TRUE(has(lines, "Vehicle totals 180.25 170.00")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Vehicle totals 10.00 10.00")) << all.toStdString();
    EXPECT_FALSE(has(lines, "XY05 ZZZ"));
    // The excluded vehicle must not leave an empty total line of its own either.
    EXPECT_FALSE(has(lines, "Vehicle totals 0.00 0.00")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Report totals 190.25 180.00")) << all.toStdString();
}

TEST_F(ServiceHistory, DateOrderOneLinePerRecordOfLiveVehicles)
{
    addData();
    open();
    // In date order there are no vehicle headers, so each line carries the unit, registration and
    // model itself, and only the report total remains.
    dlg->ReportOrder->click(2);
    dlg->IncludeTemporary->setChecked(true);
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Report in Date sequence, including Vehicles currently live, including temporary vehicles"))
        << all.toStdString();
    EXPECT_TRUE(has(lines, "01/02/2006 Prefleet 1 AB06 CDE Ford Focus 10 100.00 50.00 Invoice Mats fitted"))
        << all.toStdString();
    EXPECT_FALSE(has(lines, "XY05 ZZZ")); // disposed: left out and not added
    EXPECT_TRUE(has(lines, "05/09/2006 Service 3 TT06 TMP Ford Focus 500 10.00 10.00 Invoice Check")) << all.toStdString();
    EXPECT_FALSE(has(lines, "Vehicle totals"));
    // 100.00 + 80.25 + 10.00 parts and 50.00 + 120.00 + 10.00 labour; the disposed vehicle's
    // 300.00 and 40.00 are not in it.
    EXPECT_TRUE(has(lines, "Report totals 190.25 180.00")) << all.toStdString();
}

TEST_F(ServiceHistory, ServiceTypeOrderAndDateChecks)
{
    addData();
    open();
    dlg->ReportOrder->click(1);
    EXPECT_TRUE(dlg->ServiceTypes->isVisible());
    EXPECT_FALSE(dlg->PrintFor->isVisible());
    // Rows follow the type numbers, so row 5 is Tyres, the type of one record in the data.
    dlg->ServiceTypes->setCurrentRow(5);
    // The only tyre record belongs to the disposed vehicle 2, so the default choice of live
    // vehicles would find nothing.
    dlg->ReportSelection->click(2);
    QStringList lines = printed(*dlg);
    EXPECT_TRUE(lines.join('\n').contains("Report for Tyres, including All vehicles")) << lines.join('\n').toStdString();
    EXPECT_TRUE(has(lines, "Tyres 2 XY05 ZZZ"));
    EXPECT_FALSE(has(lines, "Mats fitted"));
    dlg->StartDate->setText("01/09/2006");
    dlg->EndDate->setText("01/08/2006");
    EXPECT_TRUE(printed(*dlg, "dates.pdf").isEmpty());
    // The whole list is compared, so exactly one message may appear, and the check must stop the
    // run before a file is written.
    EXPECT_EQ(texts(), QStringList{"The end date cannot be before the start date"});
    (*boxes)->seen.clear();
    // A valid period, but before any record: this gets past the date check and reaches the message
    // about missing data.
    dlg->StartDate->setText("01/01/2001");
    dlg->EndDate->setText("31/12/2001");
    EXPECT_TRUE(printed(*dlg, "none.pdf").isEmpty());
    EXPECT_EQ(texts(), QStringList{"There is no data to print"});
}

// Holds the dialog of the due list and the vehicle values its tests vary from.
struct DueService : Reports26Fixture {
    std::unique_ptr<TDueServ> dlg;

    void TearDown() override
    {
        dlg.reset();
        settle();
        Reports26Fixture::TearDown();
    }
    void open()
    {
        dlg = std::make_unique<TDueServ>();
        dlg->show();
        settle();
        ASSERT_TRUE(dlg->Opened());
    }
    // A vehicle not due by date for anything: every date a year ahead.
    Values notDue(int mileage, int dueMiles)
    {
        // Well after the run date of 05/10/2006, so a test makes a vehicle due by changing just
        // the one value it is about.
        const QDate later(2007, 9, 1);
        return {{"MILEAGE", mileage}, {"DUEMILES", dueMiles}, {"D_NSERVICE", later}, {"D_MOT", later},
                {"D_RFL", later},     {"D_DUEBACK", later},   {"D_SELLON", later}};
    }
};

TEST_F(DueService, TheSafetyMileageIsAddedToTheDueMileage)
{
    add("VTYPE", {{"VTYPE", 1}, {"MAKE", "Ford"}, {"MODEL", "Focus"}});
    // The limit is 20000 + 1500 = 21500: 21600 is over it and listed, while 21400 in the next
    // record is not.
    addVehicle(1, "A", "PAST1600", notDue(21600, 20000)); // 1,600 past its due mileage
    addVehicle(2, "A", "PAST1400", notDue(21400, 20000)); // 1,400 past it
    Values noMot = notDue(100, 20000);
    // The field is left out of the record altogether, so the date is empty and not merely early.
    noMot.removeIf([](const auto& p) { return p.first == "D_MOT"; });
    addVehicle(3, "A", "NOMOT", noMot);                              // no M.O.T. date: due
    Values out = notDue(100, 20000);
    // The list now holds D_RFL twice and the later entry counts, as the 01/10/2006 in the expected
    // line shows.
    out << QPair<QString, QVariant>{"STATUS", 1} << QPair<QString, QVariant>{"D_RFL", QDate(2006, 10, 1)};
    addVehicle(4, "A", "OUTONRA", out);                             // R.F.L. due, booked out
    // With 99999 miles against a due mileage of 0 this vehicle is far over the limit, so only its
    // status keeps it out. The temporary vehicle below is built the same way.
    Values sold = notDue(99999, 0);
    sold << QPair<QString, QVariant>{"STATUS", 4};
    addVehicle(5, "A", "SOLD", sold);
    Values temporary = notDue(99999, 0);
    temporary << QPair<QString, QVariant>{"TEMPORARY", true};
    addVehicle(6, "A", "TEMP", temporary);
    open();
    // The proposed run date is 15 days after the fixture's today, 20/09/2006.
    EXPECT_EQ(dlg->RunDate->text(), "05/10/2006");
    EXPECT_EQ(dlg->SafetyMileage->text(), "1500");
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Vehicles due for servicing")) << all.toStdString();
    EXPECT_TRUE(all.contains("Report date 05/10/2006 safety mileage 1500")) << all.toStdString();
    EXPECT_TRUE(has(lines, "1 PAST1600 Ford Focus 21600")) << all.toStdString();
    EXPECT_FALSE(has(lines, "PAST1400"));
    EXPECT_TRUE(has(lines, "3 NOMOT Ford Focus 100")) << all.toStdString();
    // The vehicle is due for one reason only, the R.F.L. date of 01/10/2006 falling before the run
    // date, yet its other dates are printed as well.
    EXPECT_TRUE(has(lines, "4 OUTONRA Ford Focus 100 01/09/2007 20000 01/09/2007 01/10/2006")) << all.toStdString();
    EXPECT_FALSE(has(lines, "SOLD"));
    EXPECT_FALSE(has(lines, "TEMP"));
    expectExcelWritesItsFile(*dlg, folder, "VehiclesDue.xlsx");

    // With a safety mileage of 0 a vehicle is due as soon as it reaches its due mileage.
    dlg->SafetyMileage->setText("0");
    const QStringList zero = printed(*dlg, "zero.pdf");
    EXPECT_TRUE(has(zero, "PAST1400"));
    // A zero is a valid entry and must not be replaced by the proposed 1500.
    EXPECT_EQ(dlg->SafetyMileage->text(), "0");

    // The booked-out vehicle's line is shaded yellow, the others white.
    dlg->SafetyMileage->setText("1500");
    TDueServEngine& engine = *dlg->Engine();
    TDueServEngine::Options o;
    o.date = QDate(2006, 10, 5);
    o.safetyMileage = 1500;
    // The filter picks the vehicles, so it has to be set again before the layout is prepared; the
    // run above used a safety mileage of 0 and took in one vehicle more.
    ASSERT_TRUE(engine.SetRunFilter(o));
    TQRDueServ layout(*dlg->Module(), engine);
    const report::PreparedReport r = layout.report().prepare();
    int yellow = 0, white = 0;
    for (const report::PreparedPage& p : r.pages)
        for (const report::PageItem& item : p.items) {
            if (item.kind != report::PageItem::Box)
                continue;
            if (item.fill == QColor(Qt::yellow))
                ++yellow;
            else if (item.fill == QColor(Qt::white))
                ++white;
        }
    // Three vehicles are due at 1500 miles: 4 is booked out and yellow, 1 and 3 are white.
    EXPECT_EQ(yellow, 1);
    EXPECT_EQ(white, 2);
}

TEST_F(DueService, UntickedOptionsHideTheirColumns)
{
    add("VTYPE", {{"VTYPE", 1}, {"MAKE", "Ford"}, {"MODEL", "Focus"}});
    Values v = notDue(100, 20000);
    // Replaces the later M.O.T. date of notDue with one before the run date, the only thing this
    // vehicle is due for.
    v << QPair<QString, QVariant>{"D_MOT", QDate(2006, 9, 30)};
    addVehicle(1, "A", "MOTDUE", v);
    open();
    dlg->cbService->setChecked(false);
    dlg->cbRFL->setChecked(false);
    dlg->cbSell->setChecked(false);
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    // M.O.T. due must follow Mileage directly, which fails if the heading of a hidden column is
    // still printed between them.
    EXPECT_TRUE(all.contains("Unit Reg. no Make/model Mileage M.O.T. due")) << all.toStdString();
    EXPECT_FALSE(all.contains("Service due on"));
    EXPECT_FALSE(all.contains("Lease due back"));
    EXPECT_TRUE(has(lines, "1 MOTDUE Ford Focus 100 30/09/2006")) << all.toStdString();
    (*boxes)->seen.clear();
    dlg->cbMOT->setChecked(false);
    dlg->SafetyMileage->setText("abc");
    // Text that is no number stops the run with a message; printed removes an older file first, so
    // an empty result means that nothing was written.
    EXPECT_TRUE(printed(*dlg, "bad.pdf").isEmpty());
    EXPECT_EQ(texts(), QStringList{"This is an invalid number"});
}

} // namespace
