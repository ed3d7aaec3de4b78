// The documents print the booking as it is stored: an agreement booked out and invoiced through
// the screen's own save prints the figures the save wrote, the screen loaded again shows them,
// and a reprint after boxes were changed on screen without a save still prints the stored ones.
#include "OnTheScreen.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace docstest;
using Op = TBookingOperation;

namespace {

struct PrintedAsStored : OnTheScreen {
    // Reservation 5: three days from 14/12 at 09.00, 30.00 a day, the waiver at 4.00 a day, a
    // damage excess of 250.00, 50 miles a day free and 10p a mile beyond, with its order number
    // and notes.
    void reservation()
    {
        add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 0}, {"MILEAGE", 1000}});
        add("RENTER", {{"RENTER", 3}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
        add("BOOKING", {{"RESNO", 5}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 14)}, {"HIREDAYS", 3},
                        {"PAYDAYS", 3}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"TOTPRICE", 90.0}, {"DAMAGE", 250.0},
                        {"THRESHOLD", 50}, {"THRESHRATE", 10.0}, {"METHOD", "VISA"}, {"PAYTYPE", "001"},
                        {"RESTYPE", 1}, {"RENTER", 3}, {"DRIVER1", 3}, {"VAT1", 20.0}, {"CDWPERDAY", 4.0},
                        {"ENTERED", "BILL"}, {"BOOKDATE", QDate(2026, 12, 1)}, {"BOOKREF", "PO-77"},
                        {"BOOKNOTES", "Roof bars fitted"}});
    }
    QString box(const char* name)
    {
        if (auto* e = child<QLineEdit>(s, name))
            return e->text().trimmed();
        return QString();
    }
    // The texts of the last printed document, each trimmed.
    QStringList doc() const
    {
        QStringList t;
        for (const QString& x : printed())
            t << x.trimmed();
        return t;
    }
    QString flat() const { return printed().join(QLatin1Char(' ')).simplified(); }
};

} // namespace

TEST_F(PrintedAsStored, BookedOutInvoicedAndReprintedFromTheRecord)
{
    site(false);
    makeFolder();
    periodOfTheLedger();
    reservation();
    openScreenAlone();
    // Booked out on unit 12 through the screen's own save: the agreement printed is the stored one.
    ASSERT_NO_FATAL_FAILURE(bookOut("5"));
    db::Table out1;
    row(out1, 1);
    EXPECT_EQ(out1.field("MILESOUT").asInteger(), 1000);
    EXPECT_EQ(out1.field("STARTDATE").asDate(), QDate(2026, 12, 14));
    ASSERT_FALSE(out->printed.isEmpty()) << texts().join("|").toStdString();
    {
        const QStringList a = doc();
        const QString sign = s->State().CurrencySign;
        EXPECT_TRUE(flat().contains("RENTAL AGREEMENT")) << flat().toStdString();
        EXPECT_TRUE(a.contains("1000")) << a.join("|").toStdString();
        EXPECT_TRUE(a.contains("14/12/2026"));
        EXPECT_TRUE(a.contains("09.00"));
        EXPECT_TRUE(a.contains("PO-77"));
        EXPECT_TRUE(a.contains("Roof bars fitted"));
        EXPECT_TRUE(a.contains(sign + "250.00"));
        EXPECT_TRUE(a.contains("4.00"));
        EXPECT_TRUE(a.contains("Thu 17/12/2026 at 09.00")) << a.join("|").toStdString(); // due back
    }

    // Back three days on, 300 miles driven, and invoiced.
    db::setFixedNow(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    if (!s->State().AgreementMode)
        s->Services().Command(*s, "IsAgreement", "");
    bookIn(300, "1");
    if (HasFailure())
        return;
    db::Table in;
    row(in, 1);
    EXPECT_EQ(in.field("MILESIN").asInteger(), 1300);
    const Currency total = in.field("GRANDTOTAL").asCurrency() + in.field("VAT").asCurrency()
        + in.field("IPTCHARGED").asCurrency();
    ASSERT_FALSE(out->printed.isEmpty()) << texts().join("|").toStdString();
    const QStringList invoice = doc();
    EXPECT_TRUE(invoice.contains("1300")) << invoice.join("|").toStdString();
    EXPECT_TRUE(invoice.contains("300"));
    EXPECT_TRUE(invoice.contains(FormatAmount7(total).trimmed())) << invoice.join("|").toStdString();

    // Loaded again as a clerk loads it: the screen shows what is stored.
    choose("1");
    EXPECT_EQ(box("MileageIn"), "1300");
    EXPECT_EQ(box("MileageOut"), "1000");
    EXPECT_EQ(box("CDWPerDay"), "4.00");
    EXPECT_EQ(box("BookingReference"), "PO-77");
    // Boxes changed on screen and never saved change nothing that prints.
    setBox(s, "MileageIn", "1500");
    setBox(s, "MileageOut", "900");
    setBox(s, "CDWPerDay", "7.00");
    setBox(s, "BookingReference", "CHANGED");
    setBox(s, "DamageIn1", "Dent in the door");
    setBox(s, "RentalFromDate", "01/01/2027");
    child<QPlainTextEdit>(s, "BookingNotes")->setPlainText("Changed notes");
    out->printed.clear();
    answer("Which document would you like to reprint", platform::Answer::Button1); // "Invoice"
    child<QPushButton>(s, "btnPrint")->click();
    ASSERT_EQ(out->printed.size(), 1) << texts().join("|").toStdString();
    const QStringList reprint = doc();
    EXPECT_TRUE(flat().contains("COPY INVOICE")) << flat().toStdString();
    EXPECT_EQ(reprint.count("1300"), invoice.count("1300")) << reprint.join("|").toStdString();
    EXPECT_FALSE(reprint.contains("1500"));
    EXPECT_FALSE(reprint.contains("900"));
    EXPECT_TRUE(reprint.contains("300"));
    EXPECT_TRUE(reprint.contains("PO-77"));
    EXPECT_FALSE(reprint.contains("CHANGED"));
    EXPECT_FALSE(reprint.contains("Dent in the door"));
    EXPECT_FALSE(reprint.contains("01/01/2027"));
    EXPECT_TRUE(reprint.contains("Roof bars fitted"));
    EXPECT_FALSE(reprint.contains("Changed notes"));
    EXPECT_TRUE(reprint.contains(FormatAmount7(total).trimmed()));
    // The lines' goods: the hire, the excess mileage (150 miles over at 10p) and the waiver for
    // 3 days at the stored 4.00, not at the 7.00 typed.
    EXPECT_TRUE(reprint.contains("90.00\n   15.00\n   12.00")) << reprint.join("|").toStdString();
    EXPECT_EQ(reprint.filter("21.00").size(), 0);

    out->printed.clear();
    answer("Which document would you like to reprint", platform::Answer::Button2); // "Agreement"
    child<QPushButton>(s, "btnPrint")->click();
    ASSERT_EQ(out->printed.size(), 1) << texts().join("|").toStdString();
    const QStringList agreement = doc();
    EXPECT_TRUE(flat().contains("COPY RENTAL AGREEMENT")) << flat().toStdString();
    EXPECT_TRUE(agreement.contains("1000"));
    EXPECT_FALSE(agreement.contains("900"));
    EXPECT_TRUE(agreement.contains("4.00"));
    EXPECT_FALSE(agreement.contains("7.00"));
    EXPECT_TRUE(agreement.contains("14/12/2026"));
    EXPECT_FALSE(agreement.contains("01/01/2027"));
    EXPECT_TRUE(agreement.contains("PO-77"));
    EXPECT_TRUE(agreement.contains("Roof bars fitted"));
}

// A courtesy car is charged nothing: its invoice prints the daily rate the screen shows for it
// (nothing), whatever hire charge its row holds.
TEST_F(PrintedAsStored, ACourtesyCarsInvoicePrintsNoDailyRate)
{
    openDocs();
    add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}});
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 2}, {"LINVOICED", true}, {"RESTYPE", 8}, {"UNIT", 12},
                {"PAYDAYS", 2}, {"HIREDAYS", 2}, {"TOTPRICE", 50.0}, {"INVDATE", QDate(2026, 12, 4)}});
    ASSERT_TRUE(s->State().CourtesyRental);
    docs->PrintFinalInvoice(*s, false, false);
    ASSERT_EQ(out->printed.size(), 1);
    const QString sign = s->State().CurrencySign;
    EXPECT_TRUE(flat().contains("Vehicle Hire: 2 days at " + sign + "0.00 per day")) << flat().toStdString();
    EXPECT_FALSE(flat().contains(sign + "25.00"));
}
