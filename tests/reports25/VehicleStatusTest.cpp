// The vehicle status report: booked-out vehicles with their agreement's renter, work in
// progress, money held and banked, totals and the fleet utilisation; other statuses without
// the money columns; the dialog's status and off-fleet choices.
#include "Reports25Fixture.h"

#include "report/ReportPrinter.h"
#include "reports/dialogs/VehicleStatus.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRVehicleStatus.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPrinter>

using namespace reportstest;

namespace {

struct VehicleStatus : Reports25Fixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRVehicleStatus> layout;

    void TearDown() override
    {
        layout.reset();
        dm.reset();
        Reports25Fixture::TearDown();
    }
    void addFleet()
    {
        addVehicle(1, "A", "AV01 AAA", {{"STATUS", 0}, {"MILEAGE", 1200}});
        addVehicle(2, "B", "BO02 BBB", {{"STATUS", 1}, {"RA_NO", 801}, {"MILEAGE", 5400}});
        addVehicle(3, "B", "BO03 CCC", {{"STATUS", 1}, {"RA_NO", 802}}); // its agreement has gone
        addVehicle(4, "A", "SV04 DDD", {{"STATUS", 2}});
        addVehicle(5, "A", "LR05 EEE", {{"STATUS", 4}, {"LEASE", true}});
        addVehicle(6, "A", "SO06 FFF", {{"STATUS", 4}});
        add("RENTER", {{"RENTER", 1}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
        // Out since 18/09/2006 at 100.00 for four days: three days earned by today.
        addBooking(20, {{"RA_NO", 801}, {"STATUS", 1}, {"RESTYPE", 1}, {"RENTER", 1}, {"STARTDATE", QDate(2006, 9, 18)},
                        {"TOTPRICE", 100.0}, {"PAYDAYS", 4}, {"INVOICETD", 12.5}, {"BOOKEDOUT", "BOB"}});
        add("CASH", {{"RA_NO", 20}, {"AMNT_PAID", 50.0}, {"L_BANK", true}});
        add("CASH", {{"RA_NO", 20}, {"AMNT_PAID", 30.0}, {"L_BANK", false}});
    }
    QStringList run(int status)
    {
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRVehicleStatus>(*dm);
        dm->QRVehicleStatus = layout.get();
        EXPECT_TRUE(dm->Rpt15Create(false));
        dm->Rpt15SetParams(status, TDMTarq::Rpt15StatusText(status));
        return printed(layout->report());
    }
};

TEST_F(VehicleStatus, BookedOutWithMoneyTotalsAndUtilisation)
{
    addFleet();
    const QStringList lines = run(1);
    EXPECT_EQ(layout->report().title(), "Vehicles with status Booked out");
    EXPECT_TRUE(has(lines, "Unit no Reg. no Price tariff Vehicle make/model Mileage RA no W.I.P. Held Banked Already inv "
                           "Renter name Entered by"))
        << dump(lines);
    EXPECT_TRUE(has(lines, "2 BO02 BBB Medium car 5400 801 75.00 30.00 50.00 12.50 Mr John Smith BOB")) << dump(lines);
    EXPECT_TRUE(has(lines, "3 BO03 CCC Medium car 802 0.00 0.00 0.00 0.00 Company name not on file")) << dump(lines);
    // Two listed against the three available or booked-out vehicles of the fleet.
    EXPECT_TRUE(has(lines, "Current fleet utilisation = 66.67 % Totals 75.00 30.00 50.00 12.50")) << dump(lines);
    EXPECT_FALSE(lines.join('\n').contains("AV01"));
}

TEST_F(VehicleStatus, OtherStatusesHaveNoMoneyColumns)
{
    addFleet();
    const QStringList lines = run(0);
    EXPECT_EQ(layout->report().title(), "Vehicles with status Available");
    EXPECT_TRUE(has(lines, "Unit no Reg. no Price tariff Vehicle make/model Mileage")) << dump(lines);
    EXPECT_TRUE(has(lines, "1 AV01 AAA Small car 1200")) << dump(lines);
    const QString all = lines.join('\n');
    for (const char* gone : {"W.I.P.", "Held", "Totals", "utilisation", "Renter name"})
        EXPECT_FALSE(all.contains(gone)) << gone;
}

TEST_F(VehicleStatus, AnEmptyFleetDividesByOne)
{
    const QStringList lines = run(1);
    EXPECT_EQ(dm->Rpt15Utilisation(), Currency());
    EXPECT_TRUE(has(lines, "Current fleet utilisation = 0.00 % Totals 0.00 0.00 0.00 0.00")) << dump(lines);
}

TEST_F(VehicleStatus, DialogChoosesStatusesAndOffFleetKinds)
{
    addFleet();
    TVehicleStatus dlg;
    ASSERT_TRUE(dlg.Opened());
    EXPECT_EQ(dlg.VclStat->checkedId(), 0); // the lowest status in use
    EXPECT_TRUE(dlg.SoldTypeBox->isHidden());
    // No vehicle in for repairs.
    dlg.VclStat->button(3)->click();
    EXPECT_EQ(texts(), QStringList{"There are no vehicles in for repairs"});
    (*boxes)->seen.clear();
    dlg.VclStat->button(4)->click();
    EXPECT_FALSE(dlg.SoldTypeBox->isHidden());
    EXPECT_EQ(dlg.SoldType->checkedId(), 3);
    EXPECT_TRUE(texts().isEmpty());
    // No temporary vehicle has gone off the fleet.
    dlg.SoldType->button(2)->click();
    EXPECT_EQ(texts(), QStringList{"There are no Temporary vehicle off fleet"});
    (*boxes)->seen.clear();
    dlg.SoldType->button(1)->click(); // leased vehicles returned
    EXPECT_TRUE(texts().isEmpty());
    const QString pdf = QDir(dir.path()).filePath("status.pdf");
    dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    dlg.btnPrintClick();
    const QStringList lines = pdfText(pdf);
    EXPECT_TRUE(has(lines, "5 LR05 EEE Small car")) << dump(lines);
    EXPECT_FALSE(lines.join('\n').contains("SO06"));
}

TEST_F(VehicleStatus, NoVehiclesClosesTheDialog)
{
    TVehicleStatus dlg;
    EXPECT_FALSE(dlg.Opened());
    EXPECT_EQ(texts(), QStringList{"There are no vehicles to list"});
}

} // namespace
