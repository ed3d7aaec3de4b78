// The cash receipts list and the revenue analysis of a range of cash outs print the same lines
// whatever way their records are read: receipts of every payment method and kind, banked and
// held, of agreements, reservations, a credit note, a company's rental and a reservation no
// booking holds, several of one reservation and cash out, in the cash outs of the range and
// outside it.
#include "CashOutData.h"

#include "db/Table.h"
#include "report/PdfExport.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRCashOut1.h"
#include "reports/layouts/QRCashout2.h"

#include <QDir>

using namespace reportstest;

namespace {

// Fills the tables with one set of bookings, extras, an interim invoice and receipts, then
// compares the text of two printed layouts line by line. SetUp makes the data module and ties both
// layouts to it, and makeRange writes the records. The test calls Rpt09Create, Rpt09SetVars and
// Rpt09Initialise in that order, after which print exports each layout to a PDF and reads its text
// back. The expected lists are compared whole, so a change in line order, a column or a total
// fails the test.
struct CashReceiptsRead : CashOutFixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRCashOut1> layout1;
    std::unique_ptr<TQRCashout2> layout2;

    void SetUp() override
    {
        CashOutFixture::SetUp();
        // RENTREV decides the column of an extra on the revenue layout: ZZR counts with the rental
        // extras, ZZO with the extras outside rental revenue.
        add("EXTDEF", {{"ITEM", "ZZR"}, {"DESC", "Rental extra"}, {"RENTREV", true}});
        add("EXTDEF", {{"ITEM", "ZZO"}, {"DESC", "Other extra"}, {"RENTREV", false}});
        dm = std::make_unique<TDMTarq>();
        layout1 = std::make_unique<TQRCashOut1>(*dm);
        layout2 = std::make_unique<TQRCashout2>(*dm);
        // The data module gets plain pointers, so ownership stays with the fixture's unique_ptr
        // members.
        dm->QRCashOut1 = layout1.get();
        dm->QRCashout2 = layout2.get();
    }
    void TearDown() override
    {
        // The layouts were built on *dm, so they go before it.
        layout1.reset();
        layout2.reset();
        dm.reset();
        CashOutFixture::TearDown();
    }
    // The lines of a layout printed for the range, from its title on.
    QStringList print(report::Report& r, const QString& name)
    {
        const QString path = QDir(dir.path()).filePath(name);
        QString error;
        // A failed export is reported with its error but does not stop the test, so the line
        // comparison that follows fails too.
        EXPECT_TRUE(report::exportPdf(r.prepare(), path, &error)) << error.toStdString();
        QStringList lines = pdfLines(path);
        // The PDF text can hold "fi" as a single ligature character, which would not match a plain
        // word such as "file" in the expected lines.
        for (QString& l : lines)
            l.replace(QChar(0xFB01), QLatin1String("fi"));
        // The first four lines stand above the title and are left out of the comparison.
        return lines.mid(4);
    }
    void makeRange()
    {
        addBooking(300, {{"RA_NO", 700}, {"STATUS", 1}, {"RENTER", 1}, {"RESTYPE", 1}, {"CASHOUT", 26}});
        // With RA_NO 0 there is no agreement number to print, so receipts of this booking appear
        // as "Res 301".
        addBooking(301, {{"RA_NO", 0}, {"STATUS", 0}, {"RENTER", 2}, {"RESTYPE", 1}});
        // A credit note is stored with positive amounts and printed negative: 80.00 and 14.00
        // become -80.00, -14.00 and -94.00 in total, and its 2 days become -2. Its 80 miles print
        // as 0.
        addBooking(302, {{"RA_NO", 702}, {"STATUS", 2}, {"CREDNOTE", true}, {"RENTER", 7}, {"RESTYPE", 0},
                         {"CASHOUT", 27}, {"GRANDTOTAL", 80.0}, {"VAT", 14.0}, {"PAYDAYS", 2}, {"UNIT", 2},
                         {"MILESOUT", 100}, {"MILESIN", 180}, {"INVDATE", QDate(2006, 9, 18)}});
        // Net 300.00 splits into 45.00 rental extras (ZZR 30.00 plus 3 days at 5.00), 12.50 other
        // extras, 40.00 damages and the remaining 202.50 for time and miles. With VAT the total is
        // 352.50; less 50.00 deposit and 100.00 paid on return, 202.50 is still owing.
        addBooking(303, {{"RA_NO", 703}, {"STATUS", 2}, {"RENTER", 7}, {"RESTYPE", 2}, {"CASHOUT", 27},
                         {"GRANDTOTAL", 300.0}, {"VAT", 52.5}, {"PAYDAYS", 3}, {"CDWPERDAY", 5.0}, {"UNIT", 1},
                         {"MILESOUT", 1000}, {"MILESIN", 1450}, {"DEPOSIT", 50.0}, {"FINAL", 100.0},
                         {"TOTALPAID", 150.0}, {"INVDATE", QDate(2006, 9, 19)}});
        addExtra(303, "ZZR", 30.0);
        addExtra(303, "ZZO", 12.5);
        addExtra(303, "DAM", 40.0);
        addBooking(304, {{"RA_NO", 704}, {"STATUS", 1}, {"RENTER", 2}, {"RESTYPE", 1}, {"INTERIM", 1},
                         {"MILESOUT", 500}});
        // The interim invoice prints as 704/001 with its own figures. Its miles run from the
        // booking's MILESOUT: 900 - 500 = 400.
        add("INTERIM", {{"RESNO", 304}, {"INTERIM", 1}, {"CASHOUT", 26}, {"GOODS", 120.0}, {"VAT", 21.0},
                        {"INVDAYS", 7}, {"MILEAGE", 900}, {"INVDATE", QDate(2006, 9, 12)}});
        addReceipt(300, 1, 120.00, "CASH", true);
        addReceipt(301, 0, 80.00, "VISA", false);
        addReceipt(300, 3, 0.00, "CASH", true);
        // Kind 8 is stored positive and printed as a refund of -30.00, whereas kind 6 below is
        // already stored negative and keeps its sign.
        addReceipt(302, 8, 30.00, "VISA", true);
        addReceipt(301, 6, -15.00, "VISA", false);
        addReceipt(300, 4, 55.00, "CASH", true, 26);
        // Reservation 399 has no booking, so its line must still print, with a text in place of
        // the renter's name.
        addReceipt(399, 0, 12.50, "VISA", false);
        addReceipt(303, 4, 200.00, "CHQ", true, 26, QDate(2006, 9, 11));
        addReceipt(303, 9, 52.50, "CHQ", false);
        addReceipt(303, 5, 10.00, "CHQ", true);
        addReceipt(303, 7, -5.00, "CASH", false, 26);
        addReceipt(304, 2, 99.99, "VISA", true, 26);
        addReceipt(304, 2, 0.01, "VISA", true, 26);
        addReceipt(300, 1, 1.00, "CASH", true, 25); // before the range
        addReceipt(300, 1, 2.00, "CASH", true, 28); // after it
    }
};

TEST_F(CashReceiptsRead, TheRangesReceiptsAndInvoicesPrintTheirLines)
{
    makeRange();
    ASSERT_TRUE(dm->Rpt09Create(false));
    dm->Rpt09SetVars("26", "27", false);
    dm->Rpt09Initialise();
    // Total Rental Revenue is 242.50 + 45.00 = 287.50. Total extras, 82.50, is the sum of the
    // three extras records, 30.00 + 12.50 + 40.00, without the 15.00 of daily charges.
    EXPECT_EQ(print(layout1->report(), "revenue.pdf"), QStringList({
        "Cashout for references 26 to 27",
        "R/a Invoice Name Time Rental Ex Rental Damages Net V.A.T. Total Sale Less Paid on Still Miles Revenue",
        "Date +Miles Revenue Revenue Deposit Return Owing Days",
        "Revenue Extras Extras",
        "700 Mr John Smith 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0 0",
        "702 18/09/2006 Acme Hire Ltd -80.00 0.00 0.00 0.00 -80.00 -14.00 -94.00 0.00 0.00 -94.00 0 -2",
        "703 19/09/2006 Acme Hire Ltd 202.50 45.00 12.50 40.00 300.00 52.50 352.50 50.00 100.00 202.50 450 3",
        "704/001 12/09/2006 Mrs Ann Jones 120.00 0.00 0.00 0.00 120.00 21.00 141.00 0.00 0.00 141.00 400 7",
        "Totals 242.50 45.00 12.50 40.00 340.00 59.50 399.50 50.00 100.00 249.50 850 8",
        "Total Rental Revenue 287.50",
        "Total extras 82.50"
    }));
    // Lines are grouped by payment method, then run by cash out, reservation and order of entry,
    // which is why 704 of cash out 26 comes before Res 301. Each "Cash received" line nets the
    // refunds: for Visa 100.00 - 30.00 = 70.00 and 92.50 - 15.00 = 77.50.
    EXPECT_EQ(print(layout2->report(), "receipts.pdf"), QStringList({
        "Cashout for references 26 to 27",
        "R/a Cash Date Name Payment Method Reason Amount Amount Receipts Held Held Deposits",
        "Received Refunded Refunded",
        "700 18/09/2006 Mr John Smith Cash Invoice 55.00",
        "703 18/09/2006 Acme Hire Ltd Cash Held monies used -5.00",
        "700 18/09/2006 Mr John Smith Cash Rental agreement 120.00",
        "700 18/09/2006 Mr John Smith Cash Extension 0.00",
        "Subtotal for this payment type 175.00 0.00 0.00 -5.00",
        "Cash received 175.00 -5.00",
        "703 11/09/2006 Acme Hire Ltd Cheque Invoice 200.00",
        "703 18/09/2006 Acme Hire Ltd Cheque Allocated to invoice 52.50",
        "703 18/09/2006 Acme Hire Ltd Cheque Clear aged debt 10.00",
        "Subtotal for this payment type 210.00 0.00 52.50 0.00",
        "Cash received 210.00 52.50",
        "704 18/09/2006 Mrs Ann Jones Visa card Rental agreement 99.99",
        "704 18/09/2006 Mrs Ann Jones Visa card Rental agreement 0.01",
        "Res 301 18/09/2006 Mrs Ann Jones Visa card Advance deposit 80.00",
        "Res 301 18/09/2006 Mrs Ann Jones Visa card Held monies refunded -15.00",
        "702 18/09/2006 Acme Hire Ltd Visa card Refunded -30.00",
        "Res 399 18/09/2006 Renter name not on file Visa card Advance deposit 12.50",
        "Subtotal for this payment type 100.00 -30.00 92.50 -15.00",
        "Cash received 70.00 77.50",
        "Grand totals 485.00 -30.00 145.00 -20.00",
        "Total cash received 455.00 125.00"
    }));
}

} // namespace
