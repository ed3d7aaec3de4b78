// The fleet insurance and MID reports (every item of their window) print the same lines over a
// fleet with the cases they tell apart: owned, leased and temporary vehicles, on hire with and
// without interim invoices, credit notes, reservations that do not count, additions and disposals
// of the month and of before, vehicles reported to the MID and not, temporary vehicles kept by
// their last agreement. On a server the preview asks a number of times that does not grow with
// the vehicles and bookings of the site.
#include "Reports25Fixture.h"

#include "db/Database.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/genfunc/SealedTables.h"
#include "report/ReportPrinter.h"
#include "reports/dialogs/VclValue.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRVclValue.h"
#include "support/BigSite.h"
#include "support/PgTestServer.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QPrinter>
#include <cstdio>
#include <map>

using namespace reportstest;
using testsupport::settle;

namespace {

// Holds the ten-vehicle fleet shared by the three tests that derive from it. makeFleet() writes
// the records. A test then either goes through the window with print() and compares PDF text, or
// drives TDMTarq and TQRVclValue directly to see what the text can't show, such as bold type or
// the rows of the MID table.
struct FleetInsuranceRead : Reports25Fixture {
    // Sets fields of the record found by `key` (added when there is none).
    void put(const QString& table, const QString& index, const QString& key, const Values& values)
    {
        db::Table t;
        open(t, table, index);
        // Without an index the key is ignored and the first record is taken, which suits a table
        // used as a single record, such as SYSTEM. With an index the match must be exact; a key
        // that misses appends a new record and leaves the old one as it was.
        if (index.isEmpty() ? !t.eof() : t.seek(key, db::SeekMode::Exact))
            t.edit();
        else
            t.append();
        for (const auto& [name, value] : values)
            t.field(name).setValue(value);
        t.post();
    }

    // The expected texts work out with Today at 20/09/2006: Today less 2 prints as 18/09/2006 and
    // Today less 10 as 10/09/2006. Some records take dates relative to Today and others fixed
    // dates in August and September 2006, so moving Today, or changing a mileage, value or date
    // here, means working out the expected lines of several tests again.
    void makeFleet()
    {
        MainState().SetLocation(22, "Quintarell Hire Ltd");
        // This date, 10/09/2006, is the one in the title of item 5, "additions and disposals since
        // 10/09/2006".
        put("SYSTEM", "", "", {{"DMID", Today.addDays(-10)}});
        put("GROUPS", "GROUP", "A ", {{"GROUP", "A"}, {"VCLTYPE", "001"}, {"DESC", "Small car"}});
        put("GROUPS", "GROUP", "B ", {{"GROUP", "B"}, {"VCLTYPE", "002"}, {"DESC", "Panel van"}});
        put("GROUPS", "GROUP", "C ", {{"GROUP", "C"}, {"VCLTYPE", "003"}, {"DESC", "People mover"}});
        // DESCR and SHORTNAME differ here on purpose of the check: the insurance group report
        // prints "Minibus" and the MID reports print "MPVS" for the same type 002, so a mix-up of
        // the two fields shows.
        put("R10", "TYPE", "002", {{"TYPE", "002"}, {"DESCR", "Minibus"}, {"SHORTNAME", "MPVS"}});
        put("R10", "TYPE", "003", {{"TYPE", "003"}, {"DESCR", "Car"}, {"SHORTNAME", "Car"}});
        // The insurance group report is expected to show "Cars tarif" and "Vans tarif", the first
        // ten characters of these eleven-character texts.
        put("R12", "TYPE", "001", {{"TYPE", "001"}, {"DESCR", "Cars tariff"}});
        put("R12", "TYPE", "002", {{"TYPE", "002"}, {"DESCR", "Vans tariff"}});
        // Vehicles added without a VTYPE print as this model, Vanta Estro; those given VTYPE 2
        // print as Corvan Box. INSTYPE is the key to R10, so this model insures as "Car" and the
        // other as "MPVS".
        add("VTYPE", {{"VTYPE", 1}, {"MAKE", "Vanta"}, {"MODEL", "Estro"}, {"MODELTYPE", "Estro 1.4"},
                      {"DERIVATIVE", "LX"}, {"INSTYPE", "003"}, {"SEATS", 5}, {"WEIGHT", 1.6}});
        add("VTYPE", {{"VTYPE", 2}, {"MAKE", "Corvan"}, {"MODEL", "Box"}, {"MODELTYPE", "Box 2.0"},
                      {"DERIVATIVE", "HD"}, {"INSTYPE", "002"}, {"SEATS", 3}, {"WEIGHT", 3.5}});
        // 1: owned, added this month, a closed agreement, a credit note and a reservation that
        //    does not count; reported to the MID.
        addVehicle(1, "A", "KEEP1", {{"CATEGORY", "02"}, {"INSVAL", 9000}, {"MTHON", 200609}, {"MILEAGE", 5000},
                                     {"SELLMILES", 30000}, {"BUYFROM", "Dealer One"}, {"D_PURCHASE", QDate(2006, 9, 2)},
                                     {"D_REG", QDate(2006, 8, 30)}, {"SIZE", 1398}, {"VIN", "VIN0001"},
                                     {"DONMID", QDate(2006, 9, 3)}});
        // The first agreement gives the start reading of 1000. With MILEAGE 5000 the vehicle has
        // driven 4000 miles, and SELLMILES 30000 less 5000 leaves an allowance of 25000.
        addBooking(1, {{"RA_NO", 1}, {"UNIT", 1}, {"STATUS", 2}, {"MILESOUT", 1000}, {"MILESIN", 1400},
                       {"STARTDATE", QDate(2006, 9, 3)}, {"HIREDAYS", 2}});
        // The miles of a credit note are taken off the hired miles: 400 less 100 is 300, and 4000
        // driven less 300 gives the 3700 non-revenue miles expected. Were it added like an
        // agreement, the figure would be 3500; were it ignored, 3600.
        addBooking(2, {{"RA_NO", 2}, {"UNIT", 1}, {"STATUS", 2}, {"MILESOUT", 1400}, {"MILESIN", 1500},
                       {"CREDNOTE", true}, {"STARTDATE", QDate(2006, 9, 6)}, {"HIREDAYS", 1}});
        // Its MILESOUT of 100 is lower than that of the first agreement, so if the reservation
        // counted, the start reading would be 100 and not 1000.
        addBooking(3, {{"UNIT", 1}, {"STATUS", 0}, {"MILESOUT", 100}, {"STARTDATE", QDate(2006, 9, 25)}});
        // 2: leased and on hire: a closed agreement, then one out with two interim invoices.
        addVehicle(2, "B", "OUT2", {{"CATEGORY", "03"}, {"INSVAL", 14000}, {"STATUS", 1}, {"LEASE", true},
                                    {"LMILEAGE", 40000}, {"MILEAGE", 8000}, {"VTYPE", 2}, {"D_PURCHASE", QDate(2005, 1, 10)},
                                    {"D_REG", QDate(2004, 12, 1)}, {"SIZE", 1998}});
        // The closed agreement contributes 1000 hired miles and the start reading of 6000; MILEAGE
        // 8000 then makes 2000 miles driven. As the vehicle is leased, its allowance comes from
        // LMILEAGE: 40000 less 8000 is 32000.
        addBooking(10, {{"RA_NO", 10}, {"UNIT", 2}, {"STATUS", 2}, {"MILESOUT", 6000}, {"MILESIN", 7000},
                        {"STARTDATE", QDate(2006, 8, 1)}, {"HIREDAYS", 7}});
        // It has no MILESIN yet, so its miles come from the interim invoices. The days on rent
        // count both ends: 15/09 to 20/09 is 6.
        addBooking(11, {{"RA_NO", 11}, {"UNIT", 2}, {"STATUS", 1}, {"MILESOUT", 7000}, {"STARTDATE", QDate(2006, 9, 15)},
                        {"HIREDAYS", 14}});
        add("INTERIM", {{"RESNO", 11}, {"INTERIM", 1}, {"MILEAGE", 7300}});
        // The latest interim reading decides: 7600 less 7000 is 600 miles. With the 1000 of the
        // closed agreement that makes 1600 hired out of 2000 driven, hence 400 non-revenue miles.
        add("INTERIM", {{"RESNO", 11}, {"INTERIM", 2}, {"MILEAGE", 7600}});
        // 3: temporary, on fleet 10 days, on hire without an interim invoice (no miles yet); its
        //    agreement runs to day 20 of its time on fleet.
        addVehicle(3, "A", "TEMP3", {{"CATEGORY", "02"}, {"INSVAL", 6000}, {"STATUS", 1}, {"TEMPORARY", true},
                                     {"MILEAGE", 9000}, {"D_TON", Today.addDays(-10)}});
        // It starts on day 5 of the vehicle's time on fleet and runs 15 days, to day 20, which
        // keeps the vehicle on the MID reports. MILESOUT equals MILEAGE, so the miles driven and
        // the non-revenue miles are both 0.
        addBooking(20, {{"RA_NO", 20}, {"UNIT", 3}, {"STATUS", 1}, {"MILESOUT", 9000}, {"STARTDATE", Today.addDays(-5)},
                        {"HIREDAYS", 15}});
        // 4: sold this month, reported on and not yet off; 5: sold last month.
        addVehicle(4, "B", "SOLD4", {{"CATEGORY", "01"}, {"INSVAL", 4000}, {"STATUS", 4}, {"MTHOFF", 200609},
                                     {"MILEAGE", 61000}, {"SELLMILES", 60000}, {"VTYPE", 2},
                                     {"D_PURCHASE", QDate(2004, 3, 1)}, {"D_DISPOSE", Today.addDays(-2)},
                                     {"DONMID", QDate(2004, 3, 2)}});
        // Driven 61000 less 59000 is 2000, of which 1500 were hired, leaving 500 non-revenue. The
        // allowance is allowed to go below zero: 60000 less 61000 prints as -1000.
        addBooking(30, {{"RA_NO", 30}, {"UNIT", 4}, {"STATUS", 2}, {"MILESOUT", 59000}, {"MILESIN", 60500},
                        {"STARTDATE", QDate(2006, 9, 1)}, {"HIREDAYS", 3}});
        // Its disposal month is before the current one and both MID dates are filled. It therefore
        // appears just in the items that include disposed vehicles, is not named under "Disposals"
        // there, and stays out of the additions and disposals since the last return.
        addVehicle(5, "A", "GONE5", {{"CATEGORY", "01"}, {"INSVAL", 3000}, {"STATUS", 5}, {"MTHOFF", 200608},
                                     {"D_PURCHASE", QDate(2003, 3, 1)}, {"D_DISPOSE", QDate(2006, 8, 10)},
                                     {"DONMID", QDate(2003, 3, 2)}, {"DOFFMID", QDate(2006, 8, 12)}});
        // The vehicle has no MILEAGE set and its last reading prints as 0, so the figures go
        // negative: 0 less 100 is -100 miles, and less the 200 hired is -300 non-revenue. The
        // report prints them as they come, without a floor at zero.
        addBooking(31, {{"RA_NO", 31}, {"UNIT", 5}, {"STATUS", 2}, {"MILESOUT", 100}, {"MILESIN", 300}});
        // 6: no booking at all, no registration date, a group not on file.
        addVehicle(6, "Z", "NONE6", {{"CATEGORY", "03"}, {"INSVAL", 11000}, {"MILEAGE", 250}, {"SELLMILES", 20000},
                                     {"D_PURCHASE", QDate(2006, 9, 12)}});
        // 7: two agreements out, the first with an interim invoice; the last one's miles count.
        addVehicle(7, "C", "TWO7", {{"CATEGORY", "03"}, {"INSVAL", 17500}, {"STATUS", 1}, {"MILEAGE", 2500},
                                    {"SELLMILES", 50000}, {"D_PURCHASE", QDate(2006, 1, 5)}, {"DONMID", QDate(2006, 1, 6)}});
        addBooking(40, {{"RA_NO", 40}, {"UNIT", 7}, {"STATUS", 1}, {"MILESOUT", 2000}, {"STARTDATE", QDate(2006, 9, 10)}});
        // This agreement's 150 miles count as hired along with the 40 of the next one: 2500 less
        // 2000 is 500 driven, and 500 less 190 gives the 310 non-revenue miles expected.
        add("INTERIM", {{"RESNO", 40}, {"INTERIM", 1}, {"MILEAGE", 2150}});
        // The days on rent of the two agreements add up: 10/09 to 20/09 is 11 days and 18/09 to
        // 20/09 is 3, which makes the 14 expected.
        addBooking(41, {{"RA_NO", 41}, {"UNIT", 7}, {"STATUS", 1}, {"MILESOUT", 2200}, {"STARTDATE", QDate(2006, 9, 18)}});
        add("INTERIM", {{"RESNO", 41}, {"INTERIM", 1}, {"MILEAGE", 2240}});
        // 8 to 10: temporary vehicles on fleet 10 days: the last agreement ended on day 8 (a
        //    reservation after it does not count); only reservations; no on-fleet date.
        addVehicle(8, "A", "RESV8", {{"CATEGORY", "02"}, {"TEMPORARY", true}, {"D_TON", Today.addDays(-10)}});
        // Ends on day 8 (start on day 5 plus 3 days) of the 10 the vehicle has been on fleet, and
        // the MID reports leave the vehicle out. Its MILEAGE prints as 0, so 0 less 10 is -10
        // miles, and less the 80 hired is -90.
        addBooking(50, {{"RA_NO", 50}, {"UNIT", 8}, {"STATUS", 2}, {"MILESOUT", 10}, {"MILESIN", 90},
                        {"STARTDATE", Today.addDays(-5)}, {"HIREDAYS", 3}});
        // If this reservation were taken for the last agreement, the vehicle would reach day 20,
        // like unit 3, and wrongly turn up in the MID lists.
        addBooking(51, {{"UNIT", 8}, {"STATUS", 0}, {"STARTDATE", Today.addDays(-5)}, {"HIREDAYS", 15}});
        addVehicle(9, "A", "ONLY9", {{"CATEGORY", "02"}, {"TEMPORARY", true}, {"D_TON", Today.addDays(-10)}});
        // With a reservation alone there is no agreement to run on, so the vehicle prints on the
        // fleet insurance report with zeros and is left out of the MID reports.
        addBooking(52, {{"UNIT", 9}, {"STATUS", 0}, {"STARTDATE", Today.addDays(-5)}, {"HIREDAYS", 15}});
        // Having no D_TON, it can't be judged by its time on fleet; the MID reports keep it, with
        // both vehicle dates blank.
        addVehicle(10, "B", "NOON10", {{"CATEGORY", "02"}, {"TEMPORARY", true}, {"VTYPE", 2}});
    }

    // The lines of an item of the window, printed as its Print button prints them.
    QStringList print(int item)
    {
        TVclValue dlg;
        dlg.show();
        settle();
        // EXPECT is used because gtest's ASSERT macros return without a value and so can't stand
        // in a function that returns the lines.
        EXPECT_TRUE(dlg.Opened());
        dlg.cbOptions->setCurrentIndex(item);
        // A file name for each item keeps one run from reading the pages another run left behind.
        const QString pdf = QDir(dir.path()).filePath(QString("fleet%1.pdf").arg(item));
        // Takes the place of the printer setup so that the run needs no user: it points the
        // printer at the PDF and returns true to go ahead. The path is captured by value, so it
        // doesn't depend on the local variable while the window holds the function.
        dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(pdf);
            return true;
        });
        dlg.btnPrintClick();
        settle();
        return pdfText(pdf);
    }
};

// Rows come by category, then unit. Items 0 and 1 differ by GONE5: category 01 is 4000 or 7000,
// and the total 61500 or 64500. The counts at the end stay at 9 in both (4 owned, 1 leased, 4
// temporary). Additions follow MTHON, not the purchase date: NONE6, bought on 12/09/2006 without
// that field set, isn't listed. Item 2 drops SOLD4 as well, though item 0 still prints it.
TEST_F(FleetInsuranceRead, EveryItemPrintsItsLines)
{
    makeFleet();
    // The lines of each item from its title on (the page's heading lines left out).
    const std::pair<int, QStringList> items[] = {
        {0, {
            "Fleet insurance report - current fleet only",
            "Unit Reg. no. Status Make and model Start Last Miles Allowance Non-revenue Category Source Days Category Addition Disposal",
            "miles",
            "mileage known driven remaining value on",
            "reading rent",
            "4 SOLD4 O Corvan Box 59000 61000 2000 -1000 500 4000 Value up to 5,000 Yes",
            "Category total 4000",
            "Disposals Unit Reg no",
            "4 SOLD4",
            "1 KEEP1 O Vanta Estro 1000 5000 4000 25000 3700 9000 Dealer One Value up to 10,000 Yes",
            "3 TEMP3 T Vanta Estro 9000 9000 0 0 0 6000 6 Value up to 10,000",
            "8 RESV8 T Vanta Estro 10 0 -10 0 -90 0 Value up to 10,000",
            "9 ONLY9 T Vanta Estro 0 0 0 0 0 0 Value up to 10,000",
            "10 NOON10 T Corvan Box 0 0 0 0 0 0 Value up to 10,000",
            "Category total 15000",
            "Additions Unit Reg no",
            "1 KEEP1",
            "2 OUT2 L Corvan Box 6000 8000 2000 32000 400 14000 6 Value up to 25,000",
            "6 NONE6 O Vanta Estro 0 250 250 19750 250 11000 Value up to 25,000",
            "7 TWO7 O Vanta Estro 2000 2500 500 47500 310 17500 14 Value up to 25,000",
            "Category total 42500",
            "Total vehicle value 61500",
            "At start of month Currently Current fleet",
            "Owned vehicles 0 Owned vehicles 4 Cars 5",
            "Leased vehicles 0 Leased vehicles 1 Vans 3",
            "Temporary vehicles 0 Temporary vehicles 4 MPV 1",
            "Total fleet 0 Total fleet 9 Minibuses 0",
            "7.5 tonne 0",
            "End of report"}},
        {1, {
            "Fleet insurance report - fleet including disposed vehicles",
            "Unit Reg. no. Status Make and model Start Last Miles Allowance Non-revenue Category Source Days Category Addition Disposal",
            "miles",
            "mileage known driven remaining value on",
            "reading rent",
            "4 SOLD4 O Corvan Box 59000 61000 2000 -1000 500 4000 Value up to 5,000 Yes",
            "5 GONE5 O Vanta Estro 100 0 -100 0 -300 3000 Value up to 5,000",
            "Category total 7000",
            "Disposals Unit Reg no",
            "4 SOLD4",
            "1 KEEP1 O Vanta Estro 1000 5000 4000 25000 3700 9000 Dealer One Value up to 10,000 Yes",
            "3 TEMP3 T Vanta Estro 9000 9000 0 0 0 6000 6 Value up to 10,000",
            "8 RESV8 T Vanta Estro 10 0 -10 0 -90 0 Value up to 10,000",
            "9 ONLY9 T Vanta Estro 0 0 0 0 0 0 Value up to 10,000",
            "10 NOON10 T Corvan Box 0 0 0 0 0 0 Value up to 10,000",
            "Category total 15000",
            "Additions Unit Reg no",
            "1 KEEP1",
            "2 OUT2 L Corvan Box 6000 8000 2000 32000 400 14000 6 Value up to 25,000",
            "6 NONE6 O Vanta Estro 0 250 250 19750 250 11000 Value up to 25,000",
            "7 TWO7 O Vanta Estro 2000 2500 500 47500 310 17500 14 Value up to 25,000",
            "Category total 42500",
            "Total vehicle value 64500",
            "At start of month Currently Current fleet",
            "Owned vehicles 0 Owned vehicles 4 Cars 5",
            "Leased vehicles 0 Leased vehicles 1 Vans 3",
            "Temporary vehicles 0 Temporary vehicles 4 MPV 1",
            "Total fleet 0 Total fleet 9 Minibuses 0",
            "7.5 tonne 0",
            "End of report"}},
        {2, {
            "Insurance group report",
            "Unit Reg. no. Make Model type Insurance Insurance Price tariff Price tariff description Price tariff group",
            "group type",
            "1 KEEP1 Vanta Estro 1.4 A Small car Cars tarif Car",
            "3 TEMP3 Vanta Estro 1.4 A Small car Cars tarif Car",
            "8 RESV8 Vanta Estro 1.4 A Small car Cars tarif Car",
            "9 ONLY9 Vanta Estro 1.4 A Small car Cars tarif Car",
            "10 NOON10 Corvan Box 2.0 B Panel van Vans tarif Minibus",
            "2 OUT2 Corvan Box 2.0 B Panel van Vans tarif Minibus",
            "6 NONE6 Vanta Estro 1.4 Z Car",
            "7 TWO7 Vanta Estro 1.4 C People mover MPV Car",
            "End of report"}},
        {3, {
            "M.I.D. report - current fleet only",
            "Reg no Insure Make Model type Derivative Engine Year of Value Seats Gross Vehicle on Vehicle off VIN number Location",
            "type size manuf vcl wt date date",
            "SOLD4 MPVS Corvan Box 2.0 HD 0 4000 3 3.5 01/03/2004 18/09/2006 Quintarell Hire Ltd",
            "KEEP1 Car Vanta Estro 1.4 LX 1398 2006 9000 5 1.6 02/09/2006 VIN0001 Quintarell Hire Ltd",
            "TEMP3 Car Vanta Estro 1.4 LX 0 6000 5 1.6 10/09/2006 Quintarell Hire Ltd",
            "NOON10 MPVS Corvan Box 2.0 HD 0 0 3 3.5 Quintarell Hire Ltd",
            "OUT2 MPVS Corvan Box 2.0 HD 1998 2004 14000 3 3.5 10/01/2005 Quintarell Hire Ltd",
            "NONE6 Car Vanta Estro 1.4 LX 0 11000 5 1.6 12/09/2006 Quintarell Hire Ltd",
            "TWO7 Car Vanta Estro 1.4 LX 0 17500 5 1.6 05/01/2006 Quintarell Hire Ltd",
            "At start of month Currently Current fleet",
            "Owned vehicles 0 Owned vehicles 4 Cars 5",
            "Leased vehicles 0 Leased vehicles 1 Vans 3",
            "Temporary vehicles 0 Temporary vehicles 4 MPV 1",
            "Total fleet 0 Total fleet 9 Minibuses 0",
            "7.5 tonne 0",
            "End of report"}},
        {4, {
            "M.I.D. report - fleet including disposed vehicles",
            "Reg no Insure Make Model type Derivative Engine Year of Value Seats Gross Vehicle on Vehicle off VIN number Location",
            "type size manuf vcl wt date date",
            "SOLD4 MPVS Corvan Box 2.0 HD 0 4000 3 3.5 01/03/2004 18/09/2006 Quintarell Hire Ltd",
            "GONE5 Car Vanta Estro 1.4 LX 0 3000 5 1.6 01/03/2003 10/08/2006 Quintarell Hire Ltd",
            "KEEP1 Car Vanta Estro 1.4 LX 1398 2006 9000 5 1.6 02/09/2006 VIN0001 Quintarell Hire Ltd",
            "TEMP3 Car Vanta Estro 1.4 LX 0 6000 5 1.6 10/09/2006 Quintarell Hire Ltd",
            "NOON10 MPVS Corvan Box 2.0 HD 0 0 3 3.5 Quintarell Hire Ltd",
            "OUT2 MPVS Corvan Box 2.0 HD 1998 2004 14000 3 3.5 10/01/2005 Quintarell Hire Ltd",
            "NONE6 Car Vanta Estro 1.4 LX 0 11000 5 1.6 12/09/2006 Quintarell Hire Ltd",
            "TWO7 Car Vanta Estro 1.4 LX 0 17500 5 1.6 05/01/2006 Quintarell Hire Ltd",
            "At start of month Currently Current fleet",
            "Owned vehicles 0 Owned vehicles 4 Cars 5",
            "Leased vehicles 0 Leased vehicles 1 Vans 3",
            "Temporary vehicles 0 Temporary vehicles 4 MPV 1",
            "Total fleet 0 Total fleet 9 Minibuses 0",
            "7.5 tonne 0",
            "End of report"}},
        {5, {
            "M.I.D. additions and disposals since 10/09/2006",
            "Reg no Insure Make Model type Derivative Engine Year of Value Seats Gross Vehicle on Vehicle off VIN number Location",
            "type size manuf vcl wt date date",
            "SOLD4 MPVS Corvan Box 2.0 HD 0 4000 3 3.5 01/03/2004 18/09/2006 Quintarell Hire Ltd",
            "TEMP3 Car Vanta Estro 1.4 LX 0 6000 5 1.6 10/09/2006 Quintarell Hire Ltd",
            "NOON10 MPVS Corvan Box 2.0 HD 0 0 3 3.5 Quintarell Hire Ltd",
            "OUT2 MPVS Corvan Box 2.0 HD 1998 2004 14000 3 3.5 10/01/2005 Quintarell Hire Ltd",
            "NONE6 Car Vanta Estro 1.4 LX 0 11000 5 1.6 12/09/2006 Quintarell Hire Ltd",
            "End of report"}},
    };
    for (const auto& [item, expected] : items) {
        // Adds the item number to each failure message, as all items share the same checks.
        SCOPED_TRACE(item);
        const QStringList lines = print(item);
        ASSERT_GT(lines.size(), 4) << dump(lines);
        // The first four lines are the page heading. Of these the page number alone is checked,
        // below; the other three are left out of the comparison. The whole text is dumped on a
        // mismatch.
        EXPECT_EQ(lines.mid(4), expected) << dump(lines);
        EXPECT_EQ(lines.value(3), "Page : 1");
    }
}
// A vehicle out on an agreement whose miles are not known yet (no interim invoice, so none
// driven) has its days on rent in bold; one with miles known, or not out, has them plain.
TEST_F(FleetInsuranceRead, DaysOnRentAreBoldWhileTheHiresMilesAreNone)
{
    makeFleet();
    // The layout is built on a reference to the data module, so the module is declared first and
    // outlives it.
    TDMTarq dm;
    TQRVclValue layout(dm);
    // The module fills the labels of the layout it is pointed at, so this comes before the calls
    // that work out the details.
    dm.QRVclValue = &layout;
    ASSERT_TRUE(dm.Rpt18Create(false));
    ASSERT_TRUE(dm.Rpt18Initialise(false, true, false, false, false));
    QStringList days;
    for (; !dm.Vehicle.eof(); dm.Vehicle.next()) {
        // Works out the figures of the vehicle the table stands on and leaves them in the layout's
        // labels. The label has to be read before the next vehicle overwrites it, and its font is
        // checked each time, so bold left over from TEMP3 would show on the rows after it.
        ASSERT_TRUE(dm.Rpt18GetDetails());
        const report::Label* l = layout.label("Days");
        days << dm.Vehicle.field("REG_NO").asString() + "|" + l->caption() + (l->font().bold() ? "|bold" : "");
    }
    // The layout is destroyed before the module, being declared later; clearing the pointer keeps
    // the module from holding a dead one.
    dm.QRVclValue = nullptr;
    // TEMP3, OUT2 and TWO7 are the vehicles on hire. OUT2 has 600 miles and TWO7 has 40 on its
    // last agreement, so both are plain; TEMP3 has no reading since it went out, so its 6 is bold.
    // The others show no days.
    EXPECT_EQ(days, QStringList({"SOLD4|", "KEEP1|", "TEMP3|6|bold", "RESV8|", "ONLY9|", "NOON10|", "OUT2|6", "NONE6|",
                                 "TWO7|14"}));
}

// The MID return the submission prepares: the additions and disposals of the fleet, each
// written once however often the report is prepared, with the fields of its line.
TEST_F(FleetInsuranceRead, TheReturnHoldsTheAdditionsAndDisposals)
{
    makeFleet();
    TDMTarq dm;
    TQRVclValue layout(dm);
    dm.QRVclValue = &layout;
    ASSERT_TRUE(dm.Rpt18Create(false));
    // The date is the same 10/09/2006 that SYSTEM holds, given directly here as the window isn't
    // involved.
    layout.SetValues(true, true, true, true, false, false, Today.addDays(-10));
    const QString exportFolder = QDir(folder).filePath("Export");
    // Has to come before the report is prepared, since preparing is what writes the rows into this
    // table.
    ASSERT_TRUE(dm.CreateMID(exportFolder));
    layout.report().prepare();
    // The second pass runs over the same vehicles with the table still open; a row written on each
    // pass would show as ten rows instead of five.
    layout.report().prepare();
    // Ends the writing before the test opens the same table to read it back.
    dm.CloseMID();
    dm.QRVclValue = nullptr;
    // Additions are vehicles without DONMID: 3, 10, 2 and 6. The disposal is 4, which has
    // D_DISPOSE but no DOFFMID. Units 1 and 7 are already reported on, 5 is reported off, and 8
    // and 9 fall out as temporary vehicles. The order is that of the report, category before unit.
    EXPECT_EQ(dm.MIDUnits(), QList<qint64>({4, 3, 10, 2, 6}));
    const QString path = QDir(exportFolder).filePath("MID.ADT");
    QStringList rows;
    {
        db::Table t;
        OpenNamedTable(t, path);
        for (t.first(); !t.eof(); t.next())
            rows << QStringList{t.field("REG_NO").asString(), t.field("ITYPE").asString(), t.field("MANUFYEAR").asString(),
                                t.field("INSVAL").asString(), t.field("VCLON").asString(), t.field("VCLOFF").asString()}
                        .join('|');
        t.close();
    }
    // Comes after the block so that the table is closed and destroyed before the database is told
    // to forget the path.
    db::Database::forget(path);
    // VCLON is the purchase date, or D_TON for a temporary vehicle, as with TEMP3. MANUFYEAR is
    // the year of D_REG, not of purchase: OUT2 was registered on 01/12/2004 and bought on
    // 10/01/2005, and gives 2004. Without D_REG it is blank.
    EXPECT_EQ(rows, QStringList({"SOLD4|MPVS||4000|01/03/2004|18/09/2006", "TEMP3|Car||6000|10/09/2006|",
                                 "NOON10|MPVS||0||", "OUT2|MPVS|2004|14000|10/01/2005|", "NONE6|Car||11000|12/09/2006|"}));
}

// The fleet insurance and MID previews on sites of some size: on a server they ask as often at
// twice the vehicles and bookings.
struct FleetInsuranceSize : Reports25Fixture {
    // A site of `bookings` bookings and bookings / 20 vehicles in a folder of its own, some of
    // its vehicles temporary, its agreements out with interim invoices.
    void makeSite(int bookings)
    {
        // The name carries the size, so the two sites of a test live side by side and the second
        // starts empty.
        folder = QDir(dir.path()).filePath(QString("Site%1").arg(bookings));
        ASSERT_TRUE(QDir().mkpath(folder));
        QString whyNot;
        // The folder is routed before anything is created in it, so that the site's tables are
        // made where the run is meant to keep them.
        ASSERT_TRUE(server.routeForRun(folder, &whyNot)) << whyNot.toStdString();
        MainState().SetLocation(TMainState::LocDataFolder, folder);
        // 2000 bookings go with 100 vehicles and 4000 with 200, so both counts double from one
        // site to the next.
        testsupport::makeBigSite(folder, {bookings / 20, bookings, bookings});
        auto database = db::Database::openFolder(folder);
        // The three tables below are set to this same database, so their changes belong to one
        // transaction, committed at the end.
        db::Transaction tx(*database);
        db::Table vehicle, booking, interim;
        vehicle.setDatabase(database);
        vehicle.setTableName("VEHICLE");
        vehicle.open();
        booking.setDatabase(database);
        booking.setTableName("BOOKING");
        booking.open();
        booking.setIndexName("UNITRES");
        interim.setDatabase(database);
        interim.setTableName("INTERIM");
        interim.open();
        int n = 0;
        for (vehicle.first(); !vehicle.eof(); vehicle.next(), ++n) {
            // Every fourth vehicle becomes temporary. As n is then a multiple of 4, n % 20 gives
            // 0, 4, 8, 12 or 16 days on fleet, a mix of new and older ones.
            if (n % 4 != 0)
                continue;
            vehicle.edit();
            vehicle.field("TEMPORARY").setAsBoolean(true);
            vehicle.field("D_TON").setAsDate(Today.addDays(-(n % 20)));
            vehicle.post();
        }
        // Limits the walk to agreements that are out, so n below counts those and not all
        // bookings.
        booking.setFilter("STATUS = 1");
        booking.setFiltered(true);
        n = 0;
        // Agreements out get 0, 1, 2, 0, 1, 2 and so on interim invoices, so the preview meets
        // both those with miles known and those without. The readings rise by 100 miles from
        // MILESOUT: one out at 5000 with two invoices gets 5100 and 5200.
        for (booking.first(); !booking.eof(); booking.next(), ++n)
            for (int i = 1; i <= n % 3; ++i) {
                interim.append();
                interim.field("RESNO").setAsInteger(booking.field("RESNO").asInteger());
                interim.field("INTERIM").setAsInteger(i);
                interim.field("MILEAGE").setAsInteger(booking.field("MILESOUT").asInteger() + 100 * i);
                interim.post();
            }
        tx.commit();
    }

    // The round trips of the preview of an item, from the window's set-up of the run to the
    // prepared pages, and how many pages it has.
    struct Measured {
        quint64 trips = 0;
        int pages = 0;
    };
    Measured preview(int item)
    {
        TVclValue dlg;
        EXPECT_TRUE(dlg.Opened());
        dlg.cbOptions->setCurrentIndex(item);
        // Read after the window is open, so what opening it costs isn't counted.
        const quint64 t0 = db::PgConnection::roundTrips();
        EXPECT_TRUE(dlg.SetFlags(true));
        const report::PreparedReport prepared = dlg.Layout18()->report().prepare();
        // The counter runs on across the process, so the cost is a difference. Braced initialisers
        // are evaluated left to right, so the counter is read before the page count is asked for.
        Measured m{db::PgConnection::roundTrips() - t0, int(prepared.pageCount())};
        EXPECT_GT(m.pages, 0);
        return m;
    }
};

// Each item is previewed on the small site before makeSite() moves the folder and location to the
// large one, so the order of the two halves matters.
TEST_F(FleetInsuranceSize, RoundTripsDoNotGrowWithTheFleet)
{
    const int items[] = {0, 1, 2, 3, 5};
    std::map<int, Measured> small, large;
    makeSite(2000);
    for (int item : items)
        small[item] = preview(item);
    makeSite(4000);
    for (int item : items)
        large[item] = preview(item);
    // Round trips mean something on a server alone. On other backends the previews above still
    // run, with their own checks that the window opens and pages come out.
    if (!testsupport::serverBackend())
        return;
    for (int item : items) {
        std::printf("fleet insurance item %d: %llu trips, then %llu trips\n", item,
                    (unsigned long long)small[item].trips, (unsigned long long)large[item].trips);
        // Shows that the larger site really gave the report more to print; without it, equal trips
        // could come from equal work.
        EXPECT_GT(large[item].pages, small[item].pages) << item;
        // The 3 is a fixed allowance, not a share: 40 trips may become 43 at most. A single query
        // per vehicle would add about 100 between the two sites and fail at once.
        EXPECT_LE(large[item].trips, small[item].trips + 3) << item;
    }
}

} // namespace
