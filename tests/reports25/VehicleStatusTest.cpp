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
    // Booked-out vehicles besides those of addFleet: a company rental with receipts of its own
    // and another reservation's, an agreement number two bookings carry, a vehicle without an
    // agreement number, a renter not on file and a second vehicle on agreement 801; extras of agreement 801 on it,
    // on an interim invoice and of a kind that is not rental revenue.
    void addWiderFleet()
    {
        addFleet();
        add("EXTDEF", {{"ITEM", "CSE"}, {"RENTREV", true}, {"MULTI", true}});
        add("EXTDEF", {{"ITEM", "DEL"}, {"RENTREV", false}});
        add("EXTDEF", {{"ITEM", "PAD"}, {"RENTREV", true}});
        addExtra(20, "CSE", 150, 0, 5); // 5.00 a day for the three days
        addExtra(20, "PAD", 12.5);
        addExtra(20, "PAD", 40, 1); // on interim invoice 1
        addExtra(20, "DEL", 25);
        addVehicle(7, "A", "CO07 GGG", {{"STATUS", 1}, {"RA_NO", 803}, {"MILEAGE", 700}});
        add("COMPANY", {{"COMPANY", 5001}, {"CONAME", "Acme Hire Ltd"}});
        addBooking(30, {{"RA_NO", 803}, {"STATUS", 1}, {"RESTYPE", 2}, {"RENTER", 5001}, {"STARTDATE", QDate(2006, 9, 11)},
                        {"TOTPRICE", 70.0}, {"PAYDAYS", 7}, {"CDWPERDAY", 1.5}, {"INVDAYS", 4}, {"INVOICETD", 40.0},
                        {"BOOKEDOUT", "ANN"}});
        add("CASH", {{"RA_NO", 30}, {"AMNT_PAID", 15.25}, {"L_BANK", false}});
        add("CASH", {{"RA_NO", 30}, {"AMNT_PAID", 4.75}});
        add("CASH", {{"RA_NO", 31}, {"AMNT_PAID", 99.0}, {"L_BANK", true}});
        addVehicle(8, "B", "TW08 HHH", {{"STATUS", 1}, {"RA_NO", 804}});
        addBooking(40, {{"RA_NO", 804}, {"STATUS", 1}, {"RESTYPE", 1}, {"RENTER", 1}, {"STARTDATE", QDate(2006, 9, 19)},
                        {"TOTPRICE", 40.0}, {"PAYDAYS", 2}, {"BOOKEDOUT", "CAT"}});
        addBooking(41, {{"RA_NO", 804}, {"STATUS", 1}, {"RESTYPE", 2}, {"RENTER", 5001}, {"STARTDATE", QDate(2006, 9, 1)},
                        {"TOTPRICE", 900.0}, {"PAYDAYS", 9}, {"BOOKEDOUT", "DAN"}});
        add("CASH", {{"RA_NO", 41}, {"AMNT_PAID", 300.0}, {"L_BANK", true}});
        addVehicle(9, "A", "NO09 JJJ", {{"STATUS", 1}, {"RA_NO", 0}});
        addBooking(50, {{"RA_NO", 0}, {"STATUS", 0}, {"RESTYPE", 1}, {"RENTER", 1}, {"STARTDATE", QDate(2006, 9, 20)},
                        {"TOTPRICE", 30.0}, {"PAYDAYS", 3}, {"BOOKEDOUT", "EVE"}});
        addVehicle(10, "B", "SA10 KKK", {{"STATUS", 1}, {"RA_NO", 801}});
        addVehicle(11, "A", "RN11 LLL", {{"STATUS", 1}, {"RA_NO", 805}});
        addBooking(60, {{"RA_NO", 805}, {"STATUS", 1}, {"RESTYPE", 1}, {"RENTER", 77}, {"STARTDATE", QDate(2006, 9, 20)},
                        {"BOOKEDOUT", "FAY"}});
    }
    // Each booked-out vehicle's figures and texts as its line works them out: in a run of the
    // report (its agreements read before the walk), or on their own with nothing read ahead.
    QStringList linesOf(bool inARun)
    {
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRVehicleStatus>(*dm);
        dm->QRVehicleStatus = layout.get();
        EXPECT_TRUE(dm->Rpt15Create(false));
        dm->Rpt15SetParams(1, TDMTarq::Rpt15StatusText(1));
        dm->ClearTotals(true, true);
        if (inARun)
            dm->Rpt15GetVehicles();
        QStringList lines;
        for (dm->Vehicle.first(); !dm->Vehicle.eof(); dm->Vehicle.next()) {
            QStringList l{dm->Vehicle.field("UNIT").asString(), dm->Rpt15GetDetails(), dm->Rpt15EnteredBy()};
            for (const char* name : {"WIP", "Held", "Banked", "AlreadyInv"})
                l << layout->label(name)->caption().trimmed();
            lines << l.join('|');
        }
        return lines;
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

// A run reads the agreements, names, extras and receipts of its vehicles before the walk: each
// line shows what it showed when it looked its own records up, the totals add them up.
TEST_F(VehicleStatus, BookedOutLinesAreThoseOfEachVehicleAlone)
{
    addWiderFleet();
    const QStringList alone = linesOf(false);
    const QStringList inARun = linesOf(true);
    EXPECT_EQ(inARun, alone);
    // In the STATUS index's order: by registration.
    EXPECT_EQ(inARun, QStringList({
                          "2|Mr John Smith|BOB|102.50|30.00|50.00|12.50",
                          "3|Company name not on file||0.00|0.00|0.00|0.00",
                          // Ten days out less the four on interim invoices, at 10.00 and 1.50 CDW.
                          "7|Acme Hire Ltd|ANN|69.00|20.00|0.00|40.00",
                          // Reservation 50, the first booking without an agreement number.
                          "9|Mr John Smith|EVE|10.00|0.00|0.00|0.00",
                          "11|Renter name not on file|FAY|0.00|0.00|0.00|0.00",
                          "10|Mr John Smith|BOB|102.50|30.00|50.00|12.50",
                          // The first of the two bookings of agreement 804.
                          "8|Mr John Smith|CAT|40.00|0.00|0.00|0.00",
                      }))
        << inARun.join('\n').toStdString();
    const QStringList lines = run(1);
    EXPECT_TRUE(has(lines, "7 CO07 GGG Small car 700 803 69.00 20.00 0.00 40.00 Acme Hire Ltd ANN")) << dump(lines);
    EXPECT_TRUE(has(lines, "3 BO03 CCC Medium car 802 0.00 0.00 0.00 0.00 Company name not on file")) << dump(lines);
    // Seven listed against the eight available or booked-out vehicles.
    EXPECT_TRUE(has(lines, "Current fleet utilisation = 87.50 % Totals 324.00 80.00 100.00 65.00")) << dump(lines);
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
