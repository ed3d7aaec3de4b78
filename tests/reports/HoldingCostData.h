#pragma once
// A small fleet for the holding cost and WIP report, with the report data module and its
// layout. The range July to August 2006 covers cash outs 20 to 26, 30/06/2006 to 31/08/2006.
//
//  unit 1  group A  owned, bought 15/03/2005 for 10,000.00 at 20 % a year; out on agreement
//                   500 since 01/08/2006 (overdue); a closed agreement not yet invoiced; an
//                   invoice and a credit note in the range, one before it; service entries
//  unit 2  group B  leased from 01/08/2006 at 70.00 a week; an interim invoice in the range
//  unit 3  group A  temporary from 01/08/2006 at 70.00 a day
//  unit 4  group B  owned, sold 10/05/2006 (before the range)
//  unit 5  group B  owned, bought 20/01/2006 for 3,000.00 at 250.00 a month, sold this month
//  unit 6  group B  owned, bought 01/01/2005 for 5,000.00 at rate 0, sold last month
#include "ReportFixture.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QREndOfMonth.h"

#include <memory>

namespace reportstest {

struct HoldingCost : ReportFixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQREndOfMonth> layout;
    QString startYear, endYear;
    int startMonth = -1, endMonth = -1;

    void SetUp() override
    {
        ReportFixture::SetUp();
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQREndOfMonth>(*dm);
        dm->QREndOfMonth = layout.get();
    }
    void TearDown() override
    {
        layout.reset();
        dm.reset();
        ReportFixture::TearDown();
    }
    QStringList boxTexts() { return texts(); }

    bool create()
    {
        makeTables();
        addCashOuts();
        addFleet();
        return dm->Rpt01Create(startYear, endYear, startMonth, endMonth, false);
    }
    // Months as indexes of 2006 (0 January).
    bool setVars(int fromMonth, int toMonth, bool unitSequence = true, bool currentFleet = false)
    {
        (*boxes)->seen.clear();
        return dm->Rpt01SetVars("2006", "2006", fromMonth, toMonth, unitSequence, 2006 * 12 + 8, currentFleet);
    }

    void addFleet()
    {
        addVehicle(1, "A", "AA01AAA",
                   {{"D_PURCHASE", QDate(2005, 3, 15)}, {"BUYPRICE", 10000.0}, {"DEPRTYPE", true}, {"DEPRRATE", 20.0},
                    {"STATUS", 1}, {"RA_NO", 500}, {"MILEAGE", 12345}});
        addVehicle(2, "B", "BB02BBB", {{"LEASE", true}, {"D_PURCHASE", QDate(2006, 8, 1)}, {"LEASEMONTH", 70.0}});
        addVehicle(3, "A", "AA03CCC", {{"TEMPORARY", true}, {"D_TON", QDate(2006, 8, 1)}, {"LEASEMONTH", 70.0}});
        addVehicle(4, "B", "BB04DDD",
                   {{"D_PURCHASE", QDate(2004, 1, 1)}, {"BUYPRICE", 8000.0}, {"D_DISPOSE", QDate(2006, 5, 10)},
                    {"STATUS", 4}, {"MTHOFF", 200605}});
        addVehicle(5, "B", "BB05EEE",
                   {{"D_PURCHASE", QDate(2006, 1, 20)}, {"BUYPRICE", 3000.0}, {"DEPRTYPE", false}, {"DEPRRATE", 250.0},
                    {"D_DISPOSE", QDate(2006, 9, 5)}, {"STATUS", 4}, {"MTHOFF", 200609}});
        addVehicle(6, "B", "BB06FFF",
                   {{"D_PURCHASE", QDate(2005, 1, 1)}, {"BUYPRICE", 5000.0}, {"DEPRTYPE", true}, {"DEPRRATE", 0.0},
                    {"D_DISPOSE", QDate(2006, 8, 10)}, {"STATUS", 4}, {"MTHOFF", 200608}});

        // Unit 1: out since 01/08/2006 at 50.00 a day with 5.00 CDW and 100.00 cross-hire.
        addBooking(900, {{"RA_NO", 500}, {"UNIT", 1}, {"STATUS", 1}, {"STARTDATE", QDate(2006, 8, 1)}, {"PAYDAYS", 14},
                         {"TOTPRICE", 700.0}, {"CDWPERDAY", 5.0}});
        addExtra(900, "XXX", 100);
        // Closed on 30/07/2006, not invoiced: 10 paid days, 400.00, 30.00 cross-hire.
        addBooking(901, {{"RA_NO", 501}, {"UNIT", 1}, {"STATUS", 2}, {"LINVOICED", false},
                         {"STARTDATE", QDate(2006, 7, 20)}, {"PAYDAYS", 10}, {"TOTPRICE", 400.0}});
        addExtra(901, "XXX", 30);
        // Invoiced in cash out 21: 300.00 revenue, 25.00 cross-hire; credited 50.00 and 5.00
        // in cash out 24; invoiced in June (cash out 19), outside the range.
        addBooking(850, {{"RA_NO", 450}, {"UNIT", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"CASHOUT", 21},
                         {"INVDATE", QDate(2006, 7, 20)}, {"STARTDATE", QDate(2006, 7, 17)}, {"PAYDAYS", 3},
                         {"RENTREV", 300.0}});
        addExtra(850, "XXX", 25);
        addBooking(851, {{"RA_NO", 451}, {"UNIT", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"CREDNOTE", true},
                         {"CASHOUT", 24}, {"INVDATE", QDate(2006, 8, 20)}, {"RENTREV", 50.0}});
        addExtra(851, "XXX", 5);
        addBooking(849, {{"RA_NO", 449}, {"UNIT", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"CASHOUT", 19},
                         {"INVDATE", QDate(2006, 6, 20)}, {"RENTREV", 999.0}});
        addExtra(849, "XXX", 99);
        // Service: 150.00 in July, an estimate, a 20.00 credit in August, 70.00 after the range.
        add("SERVICE", {{"UNIT", 1}, {"TRANDATE", QDate(2006, 7, 10)}, {"TRANTYPE", 1}, {"PARTS", 100.0}, {"LABOUR", 50.0}});
        add("SERVICE", {{"UNIT", 1}, {"TRANDATE", QDate(2006, 7, 20)}, {"TRANTYPE", 9}, {"PARTS", 500.0}});
        add("SERVICE", {{"UNIT", 1}, {"TRANDATE", QDate(2006, 8, 5)}, {"TRANTYPE", 4}, {"PARTS", 20.0}, {"CREDIT", true}});
        add("SERVICE", {{"UNIT", 1}, {"TRANDATE", QDate(2006, 9, 5)}, {"TRANTYPE", 1}, {"PARTS", 70.0}});

        // Unit 2: an agreement invoiced in instalments; interim 1 (cash out 22) is in the range,
        // interim 2 is in the open cash out. Each charged its rent and a cross-hire extra.
        addBooking(870, {{"RA_NO", 470}, {"UNIT", 2}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 2}, {"CASHOUT", 22},
                         {"RENTREV", 777.0}, {"STARTDATE", QDate(2006, 8, 2)}});
        add("INTERIM", {{"RESNO", 870}, {"INTERIM", 1}, {"UNIT", 2}, {"CASHOUT", 22}, {"GOODS", 215.0}, {"RENTGOODS", 200.0}, {"INVDAYS", 7}});
        add("INTERIM", {{"RESNO", 870}, {"INTERIM", 2}, {"UNIT", 2}, {"CASHOUT", 27}, {"GOODS", 86.0}, {"RENTGOODS", 80.0}, {"INVDAYS", 3}});
        addExtra(870, "XXX", 15, 1);
        addExtra(870, "XXX", 6, 2);
    }
};

} // namespace reportstest
