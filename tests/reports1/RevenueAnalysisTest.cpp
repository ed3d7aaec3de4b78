// The revenue analysis (the split of each invoice of a cash-out range into its revenue
// columns, written to CASHSUM) and the cash receipts by payment method, read back from the
// scratch table and from the printed reports.
#include "CashOutData.h"

#include "report/PdfExport.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRCashOut1.h"
#include "reports/layouts/QRCashout2.h"

#include <QDir>

using namespace reportstest;

namespace {

struct Revenue : CashOutFixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRCashOut1> layout1;
    std::unique_ptr<TQRCashout2> layout2;

    void SetUp() override
    {
        CashOutFixture::SetUp();
        add("EXTDEF", {{"ITEM", "ZZR"}, {"DESC", "Rental extra"}, {"RENTREV", true}});
        add("EXTDEF", {{"ITEM", "ZZO"}, {"DESC", "Other extra"}, {"RENTREV", false}});
        dm = std::make_unique<TDMTarq>();
        layout1 = std::make_unique<TQRCashOut1>(*dm);
        layout2 = std::make_unique<TQRCashout2>(*dm);
        dm->QRCashOut1 = layout1.get();
        dm->QRCashout2 = layout2.get();
    }
    void TearDown() override
    {
        layout1.reset();
        layout2.reset();
        dm.reset();
        CashOutFixture::TearDown();
    }
    void start(const QString& from = "27", const QString& to = "27")
    {
        ASSERT_TRUE(dm->Rpt09Create(false));
        dm->Rpt09SetVars(from, to, false);
        dm->Rpt09Initialise();
        dm->Rpt09Setup1();
    }
    // CASHSUM rows in "SUMMARY" order: R/a text, then the named fields.
    QList<QStringList> rows(const QStringList& fields)
    {
        QList<QStringList> out;
        db::Table& t = dm->CashSum; // held exclusively by the module
        t.setIndexName("SUMMARY");
        for (t.first(); !t.eof(); t.next()) {
            QStringList r;
            for (const QString& f : fields)
                r << t.field(f).asString().trimmed();
            out << r;
        }
        return out;
    }
    QString pdf(report::Report& r, const QString& name)
    {
        const QString path = QDir(dir.path()).filePath(name);
        QString error;
        const report::PreparedReport prepared = r.prepare();
        expectWholeTexts(prepared, name);
        expectClearLayout(prepared, name);
        expectDataExport(r, prepared, dir.path(), name);
        EXPECT_TRUE(report::exportPdf(prepared, path, &error)) << error.toStdString();
        // The typeface's "fi" ligature written out.
        return pdfLines(path).join('\n').replace(QChar(0xFB01), QLatin1String("fi"));
    }
};

TEST_F(Revenue, AnInvoiceIsSplitIntoItsRevenueColumns)
{
    addBooking(200, {{"RA_NO", 600}, {"CASHOUT", 27}, {"STATUS", 2}, {"GRANDTOTAL", 500.0}, {"VAT", 87.5},
                     {"CDWPERDAY", 5.0}, {"PAYDAYS", 4}, {"RENTER", 1}, {"RESTYPE", 1}, {"UNIT", 1},
                     {"DEPOSIT", 50.0}, {"ADVANCES", 25.0}, {"TOTEXTEND", 5.0}, {"FINAL", 300.0}, {"TOTALPAID", 380.0},
                     {"MILESOUT", 100}, {"MILESIN", 350}, {"INVDATE", QDate(2006, 9, 15)}});
    addExtra(200, "DAM", 150.00);
    addExtra(200, "ZZR", 20.00);
    addExtra(200, "ZZR", 99.00, 1); // on an interim invoice, not on this one
    start();
    const QList<QStringList> r = rows({"RA_NO", "TIME", "RENTAL", "EXRENT", "DAMAGES", "VALET", "FUEL", "VAT", "TOTAL",
                                       "DEPOSIT", "PAIDRETURN", "OWING", "MILES", "REVDAYS", "INTERIM", "RENTNAME"});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0], (QStringList{"600", "310", "40", "0", "150", "170", "500", "87.5", "587.5", "80", "300", "207.5",
                                 "250", "4", "0", "Mr John Smith"}));
}

TEST_F(Revenue, MilesCreditNotesAndInterimInvoices)
{
    // 1000 km on a tachograph vehicle are 622 miles.
    addBooking(201, {{"RA_NO", 601}, {"CASHOUT", 27}, {"STATUS", 2}, {"GRANDTOTAL", 100.0}, {"UNIT", 2},
                     {"MILESOUT", 1000}, {"MILESIN", 2000}, {"RENTER", 7}, {"RESTYPE", 0}, {"PAYDAYS", 2}});
    // A credit note: every amount negative and no miles.
    addBooking(202, {{"RA_NO", 602}, {"CASHOUT", 27}, {"STATUS", 2}, {"CREDNOTE", true}, {"GRANDTOTAL", 50.0},
                     {"VAT", 8.75}, {"UNIT", 1}, {"MILESOUT", 0}, {"MILESIN", 100}, {"RENTER", 2}, {"RESTYPE", 1},
                     {"PAYDAYS", 1}});
    // Three interim invoices of a closed agreement; the last carries the payments. Each
    // interim invoice records the odometer reading estimated then, the last the mileage in:
    // a line shows the miles driven since the invoice before it.
    addBooking(203, {{"RA_NO", 603}, {"CASHOUT", 27}, {"STATUS", 2}, {"INTERIM", 3}, {"UNIT", 1}, {"DEPOSIT", 100.0},
                     {"FINAL", 50.0}, {"TOTALPAID", 200.0}, {"MILESOUT", 21000}, {"MILESIN", 21900}, {"RENTER", 1},
                     {"RESTYPE", 1}});
    const int readings[] = {21250, 21950, 21900};
    for (int i = 1; i <= 3; ++i)
        add("INTERIM", {{"RESNO", 203}, {"INTERIM", i}, {"CASHOUT", 27}, {"GOODS", 100.0}, {"VAT", 17.5},
                        {"MILEAGE", readings[i - 1]}, {"INVDAYS", 7}, {"INVDATE", QDate(2006, 9, i)}, {"UNIT", 1}});
    addBooking(204, {{"RA_NO", 604}, {"CASHOUT", 28}, {"STATUS", 2}, {"GRANDTOTAL", 70.0}}); // next cash out
    start();
    const QList<QStringList> r =
        rows({"RA_NO", "INTERIM", "TIME", "FUEL", "VAT", "TOTAL", "DEPOSIT", "PAIDRETURN", "OWING", "MILES", "REVDAYS",
              "RENTNAME"});
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0], (QStringList{"601", "0", "100", "100", "0", "100", "0", "0", "100", "622", "2", "Acme Hire Ltd"}));
    EXPECT_EQ(r[1], (QStringList{"602", "0", "-50", "-50", "-8.75", "-58.75", "0", "0", "-58.75", "0", "-1",
                                 "Mrs Ann Jones"}));
    // 250 and 700 miles estimated; the mileage in is 50 below the last estimate. The three
    // lines add up to the agreement's 900 miles.
    EXPECT_EQ(r[2], (QStringList{"603", "1", "100", "100", "17.5", "117.5", "0", "0", "117.5", "250", "7", "Mr John Smith"}));
    EXPECT_EQ(r[3], (QStringList{"603", "2", "100", "100", "17.5", "117.5", "0", "0", "117.5", "700", "7", "Mr John Smith"}));
    EXPECT_EQ(r[4], (QStringList{"603", "3", "100", "100", "17.5", "117.5", "100", "50", "-82.5", "-50", "7",
                                 "Mr John Smith"}));

    // The printed analysis: the lines and the totals.
    const QString text = pdf(layout1->report(), "revenue.pdf");
    EXPECT_TRUE(text.contains("Cashout for reference 27")) << text.toStdString();
    EXPECT_TRUE(text.contains("603/003")) << text.toStdString();
    EXPECT_TRUE(text.contains("602 Mrs Ann Jones -50.00 0.00 0.00 0.00 -50.00 -8.75 -58.75 0.00 0.00 -58.75 0 -1"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Totals 350.00 0.00 0.00 0.00 350.00 43.75 393.75 100.00 50.00 193.75 1522 22"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Total Rental Revenue 350.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Total extras 0.00")) << text.toStdString();
}

TEST_F(Revenue, AnInterimInvoiceWhoseBookingIsNotOnFileTakesTheNextBookingsRenter)
{
    // Reservation 150 is not on file; the search stops on 205, a company's tachograph vehicle
    // invoiced in a later cash out.
    addBooking(205, {{"RA_NO", 605}, {"CASHOUT", 28}, {"STATUS", 2}, {"UNIT", 2}, {"RENTER", 7}, {"RESTYPE", 0},
                     {"DEPOSIT", 40.0}, {"TOTALPAID", 90.0}, {"INTERIM", 1}});
    add("INTERIM", {{"RESNO", 150}, {"INTERIM", 1}, {"CASHOUT", 27}, {"GOODS", 100.0}, {"VAT", 17.5},
                    {"MILEAGE", 1000}, {"INVDAYS", 7}, {"INVDATE", QDate(2006, 9, 4)}});
    start();
    const QList<QStringList> r = rows({"RA_NO", "INTERIM", "FUEL", "DEPOSIT", "MILES", "RENTNAME"});
    ASSERT_EQ(r.size(), 1);
    // Its renter and its kilometres; none of its payments.
    EXPECT_EQ(r[0], (QStringList{"0", "1", "100", "0", "622", "Acme Hire Ltd"}));
}

TEST_F(Revenue, LargeFiguresAndLongNamesPrintWhole)
{
    add("RENTER", {{"RENTER", 9}, {"TITLE", "Mrs"}, {"FORENAME", "Alexandra-Josephine"},
                   {"SURNAME", "Featherstonehaugh-Montgomery"}});
    // A credit note of 1,160,490.00 and an invoice of 99,999,999.99 with its VAT.
    addBooking(210, {{"RA_NO", 610}, {"CASHOUT", 27}, {"STATUS", 2}, {"CREDNOTE", true}, {"GRANDTOTAL", 1160490.0},
                     {"UNIT", 1}, {"RENTER", 9}, {"RESTYPE", 1}, {"PAYDAYS", 1}});
    addBooking(211, {{"RA_NO", 611}, {"CASHOUT", 27}, {"STATUS", 2}, {"GRANDTOTAL", 99999999.99}, {"VAT", 17499999.99},
                     {"TOTALPAID", 1.0}, {"UNIT", 1}, {"RENTER", 9}, {"RESTYPE", 1}, {"PAYDAYS", 9999},
                     {"MILESOUT", 0}, {"MILESIN", 999999}});
    addReceipt(211, 4, 99999999.99, "CASH", true);
    addReceipt(210, 8, 1160490.0, "CASH", true);
    start();
    // The printers' check runs in pdf(): every text whole within its box.
    const QString text = pdf(layout1->report(), "revenue.pdf");
    // The cash summary keeps 30 characters of the name; all of them print.
    EXPECT_TRUE(text.contains("610 Mrs Alexandra-Josephine Feathe -1160490.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("-1160490.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("99999999.99")) << text.toStdString();
    EXPECT_TRUE(text.contains("117499999.98")) << text.toStdString();
    const QString receipts = pdf(layout2->report(), "receipts.pdf");
    EXPECT_TRUE(receipts.contains("99999999.99")) << receipts.toStdString();
    EXPECT_TRUE(receipts.contains("-1160490.00")) << receipts.toStdString();
}

TEST_F(Revenue, CashReceiptsAreGroupedByPaymentMethod)
{
    addBooking(300, {{"RA_NO", 700}, {"STATUS", 1}, {"RENTER", 1}, {"RESTYPE", 1}});
    addBooking(301, {{"RA_NO", 0}, {"STATUS", 0}, {"RENTER", 2}, {"RESTYPE", 1}});
    addBooking(302, {{"RA_NO", 702}, {"STATUS", 2}, {"CREDNOTE", true}, {"RENTER", 7}, {"RESTYPE", 0}});
    addReceipt(300, 1, 120.00, "CASH", true);
    addReceipt(301, 0, 80.00, "VISA", false);
    addReceipt(300, 3, 0.00, "CASH", true);    // nothing banked: "Amount Refunded"
    addReceipt(302, 8, 30.00, "VISA", true);   // a credit note's refund: -30.00
    addReceipt(301, 6, -15.00, "VISA", false); // held deposit refunded
    addReceipt(300, 4, 55.00, "CASH", true, 26);
    addReceipt(399, 0, 12.50, "VISA", false); // a reservation no booking holds
    start();
    const QString text = pdf(layout2->report(), "receipts.pdf");
    EXPECT_TRUE(text.contains("Cashout for reference 27")) << text.toStdString();
    EXPECT_TRUE(text.contains("700 18/09/2006 Mr John Smith Cash Rental agreement 120.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("700 18/09/2006 Mr John Smith Cash Extension 0.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Res 301 18/09/2006 Mrs Ann Jones Visa card Advance deposit 80.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("702 18/09/2006 Acme Hire Ltd Visa card Refunded -30.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Res 301 18/09/2006 Mrs Ann Jones Visa card Held monies refunded -15.00"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Res 399 18/09/2006 Renter name not on file Visa card Advance deposit 12.50"))
        << text.toStdString();
    EXPECT_EQ(text.count("Subtotal for this payment type"), 2) << text.toStdString();
    EXPECT_EQ(text.count("Cash received"), 2) << text.toStdString(); // one line in each block
    EXPECT_TRUE(text.contains("Subtotal for this payment type 120.00 0.00 0.00 0.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Subtotal for this payment type 0.00 -30.00 92.50 -15.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cash received -30.00 77.50")) << text.toStdString();
    EXPECT_TRUE(text.contains("Grand totals 120.00 -30.00 92.50 -15.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Total cash received 90.00 77.50")) << text.toStdString();
    EXPECT_FALSE(text.contains("55.00"));
}

} // namespace
