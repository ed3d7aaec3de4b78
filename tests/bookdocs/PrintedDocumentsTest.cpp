// The confirmation, the rental agreement and the invoice forms, as PDF (read back with
// pdftotext), printed through the "printed correctly?" loop and previewed; the reprint and
// PDF buttons and the printing after an operation.
#include "DocsFixture.h"

#include "booking/lifecycle/CardDetails.h"
#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"

#include <QComboBox>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>

using namespace docstest;
using Op = TBookingOperation;

namespace {

// The text as read back, its typographic ligatures written out.
QString Plain(QString text)
{
    // Search strings such as "confirmation" hold the letters "fi", and a single ligature character
    // in the text read back would make contains() miss them. The text comes in by value, so
    // replacing in place leaves the caller's string alone.
    return text.replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
}
// simplified() turns a run of blanks or line breaks into one space, so a phrase that wraps in the
// document still matches when written with single spaces. Line positions and column padding are
// lost; a check that depends on them has to use Plain() or the raw printed items.
QString Flat(const QString& text) { return Plain(text).simplified(); }

// The tests open the documents, put a booking row, then call header() and, where a vehicle
// matters, vehicle(). Those two write the same facts twice, into the stored row with store() and
// into the screen's boxes with setBox(). A test that changes a value both places hold should
// change both, or leave one alone on purpose to show which one the print reads.
struct Printed : DocsFixture {
    // The telephone number and the user set here come back in the expected texts, as "Tel : 01234
    // 567890" and "processed by ANNE", so changing them means changing those checks.
    void SetUp() override
    {
        DocsFixture::SetUp();
        MainState().SetLocation(1, "Quintarell Hire");
        MainState().SetLocation(2, "1 High Street");
        MainState().SetLocation(7, "01234 567890");
        MainState().SetUser("ANNE");
    }
    // The renter and the header as a load leaves them: the renter's record, the booking's
    // row as stored, and the boxes filled from them.
    void header()
    {
        // Keeps a second call in the same test from adding renter 3 twice.
        if (!renterOnFile) {
            // HOME2 and HOME3 are left out on purpose: the address then has an empty middle,
            // matching the empty DRenterAdd2 box below, and the confirmation test checks that no
            // gap is printed there.
            add("RENTER", {{"RENTER", 3}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"},
                           {"HOME1", "12 Acacia Avenue"}, {"HOME4", "Springfield"}, {"HOMEP", "SP1 2AB"}});
            renterOnFile = true;
        }
        // This overwrites renter, driver, times and user on the row already put, so a test wanting
        // other values has to store them after header(), as the company rental with renter 7 does.
        store({{"RENTER", 3}, {"DRIVER1", 3}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"ENTERED", "ANNE"}});
        // A booking put with its own start keeps it.
        if (!s->Table("Booking").field("STARTDATE").asDate().isValid())
            store({{"STARTDATE", QDate(2026, 12, 1)}, {"HIREDAYS", 3}});
        // 108.00 is the hire of vehicle(), 3 days at 30.00 = 90.00, with VAT at 20% = 18.00 on
        // top.
        totals({{TotalField::InvoiceTotal, "108.00"}});
        setBox(s, "DRenterName", "Mr John Smith");
        setBox(s, "DRenterAdd1", "12 Acacia Avenue");
        setBox(s, "DRenterAdd2", "");
        setBox(s, "DRenterAdd3", "Springfield");
        setBox(s, "DRenterAdd4", "SP1 2AB");
        // Two pairs of boxes hold the rental's dates and both are filled. 1 to 4 December agrees
        // with the default start and its 3 hire days. When the row keeps a start of its own, the
        // boxes still get these dates.
        setBox(s, "RentFromDate", "01/12/2026");
        setBox(s, "RentToDate", "04/12/2026");
        setBox(s, "RentalFromDate", "01/12/2026");
        setBox(s, "RentalToDate", "04/12/2026");
        setBox(s, "EnteredBy", "ANNE");
        // No waiver and no free-mile limit is the starting point: the first confirmation test
        // relies on it for "unlimited" mileage and for the missing extras header. Tests about
        // either one set the box and the row again afterwards.
        setBox(s, "CDWPerDay", "0.00");
        setBox(s, "FreeMiles", "0");
    }
    // Unit 12, a Ford Focus, out at 1000 miles and back at 1300, three days at 30.00, paid by card.
    void vehicle()
    {
        if (!vehicleOnFile) {
            add("VTYPE", {{"VTYPE", 5}, {"MAKE", "Ford"}, {"MODELTYPE", "Focus"}});
            add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"GROUP", "B"}, {"VTYPE", 5}});
            vehicleOnFile = true;
        }
        // The figures have to agree with the boxes below: 90.00 over 3 paid days is the 30.00 in
        // RDDailyRate, and 1000 out to 1300 back is 300 miles. The card number goes into the row
        // enciphered, while the box further down holds it in plain digits; the prints are expected
        // to show just its last four.
        store({{"UNIT", 12}, {"MILESOUT", 1000}, {"MILESIN", 1300}, {"TOTPRICE", 90.0}, {"PAYDAYS", 3},
               {"CARDNUMBER", EncipherCardNumber("4111111111111234")}});
        setBox(s, "VehicleGroup", "B");
        setBox(s, "Registration", "AB12CDE");
        setBox(s, "UnitNumber", "12");
        setBox(s, "VehicleMake", "Ford Focus");
        setBox(s, "MileageOut", "1000");
        setBox(s, "MileageIn", "1300");
        setBox(s, "RDDailyRate", "30.00");
        setBox(s, "DaysCharged", "3");
        setBox(s, "CreditCardNumber", "4111111111111234");
    }
    // GoogleTest builds a new fixture object for each test, so both flags start false every time
    // and guard repeats within one test.
    bool renterOnFile = false;
    bool vehicleOnFile = false;
    QString pdf(const QString& name) { return Flat(reporttest::pdfText(QDir(exportFolder()).filePath(name))); }
    // value() gives an empty list when there is no print at that index, so a missing document
    // shows up as a failed text check and not as a crash. A check that something is absent also
    // passes on that empty text, so pair it with a count or with a text that must be there.
    QString printedText(int i) const { return Flat(out->printed.value(i).join(' ')); }
};

} // namespace

TEST_F(Printed, ReservationConfirmationAsPdfIsMarkedAmended)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"STATUS", 0}, {"RESTYPE", 1}});
    header();
    // The tests that click a command button call this first, once the booking and its boxes are in
    // place. Tests that call a print method directly do without it.
    docs->SetupButtons(*s);
    child<QPushButton>(s, "btnAcrobat")->click();
    // The file is named after the reservation number, since this booking has no agreement number
    // yet; agreements and invoices are named after RA_NO, as in "RA20.pdf".
    const QString path = QDir(exportFolder()).filePath("Reservation10.pdf");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(out->opened, QStringList{path});
    EXPECT_EQ(texts().last(), "The Acrobat document has now been created.\nThis is called " + path);
    EXPECT_TRUE(out->printed.isEmpty());
    const QString text = pdf("Reservation10.pdf");
    // The copy made from the button is marked "Amended", while the direct PrintConfirmation call
    // of the next test, with its flags false, must not be.
    EXPECT_TRUE(text.contains("Amended Reservation confirmation")) << text.toStdString();
    EXPECT_TRUE(text.contains("Reservation number 10"));
    EXPECT_TRUE(text.contains("Your mileage allowance is unlimited"));
    EXPECT_TRUE(text.contains("Reservation processed by ANNE"));
    EXPECT_TRUE(text.contains("Tel : 01234 567890"));
    // No deposit taken: no deposit line; no CDW and no extras: no extras header.
    EXPECT_FALSE(text.contains("Deposit paid"));
    EXPECT_FALSE(text.contains("Extras included"));
    // The renter's address has no gap where the second line is empty.
    const QStringList lines = Plain(reporttest::pdfText(path)).split('\n');
    // With both starting at -1, an address that is not found at all compares -1 with 0 and fails.
    int acacia = -1, spring = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains("12 Acacia Avenue"))
            acacia = i;
        if (lines[i].contains("Springfield"))
            spring = i;
    }
    EXPECT_EQ(spring, acacia + 1);
}

TEST_F(Printed, ConfirmationWithDepositCdwAndExtras)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"STATUS", 0}, {"RESTYPE", 1}});
    header();
    // The waiver, the free miles and the excess rate go into the row and, just below, into the
    // boxes, so both sources lead to the same expected lines.
    store({{"CDWPERDAY", 9.5}, {"THRESHOLD", 100}, {"THRESHRATE", 12.0}});
    setBox(s, "CDWPerDay", "9.50");
    setBox(s, "FreeMiles", "100");
    setBox(s, "ExcessPence", "12.00");
    totals({{24, "50.00"}});
    // An extra must be posted to TempExtra before the print for it to be listed. Its cost and VAT
    // are kept apart and the confirmation prints their sum, 15.00 + 3.00 = 18.00, whereas the
    // waiver is printed without VAT at its 9.50.
    db::Table& x = s->Table("TempExtra");
    x.append();
    x.field("ITEM").setAsString("CSE");
    x.field("DESCR").setAsString("Child seat");
    x.field("TOTALCOST").setAsCurrency(Money("15.00"));
    x.field("VAT").setAsCurrency(Money("3.00"));
    x.post();
    docs->PrintConfirmation(*s, false, false, false);
    ASSERT_EQ(out->printed.size(), 1);
    const QString text = printedText(0);
    EXPECT_TRUE(text.contains("Reservation confirmation")) << text.toStdString();
    EXPECT_FALSE(text.contains("Amended"));
    EXPECT_TRUE(text.contains("Deposit paid"));
    EXPECT_TRUE(text.contains(s->State().CurrencySign + "50.00"));
    EXPECT_TRUE(text.contains("Extras included"));
    EXPECT_TRUE(text.contains("Collision Damage Waiver (exc VAT) 9.50"));
    EXPECT_TRUE(text.contains("Child seat 18.00"));
    EXPECT_TRUE(text.contains("Your mileage allowance is 100 miles per day. Miles over will cost 12.00 pence (exc VAT) each."));
    // No reply is scripted for this question, and the single print above shows that the default
    // reply ends the loop.
    EXPECT_EQ(texts().last(), "Has the reservation confirmation printed correctly");
}

TEST_F(Printed, QuoteEnquiryAndCancelledPrinterDialog)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"STATUS", 0}, {"RESTYPE", 1}});
    header();
    // Cancelling the printer dialog and confirming prints nothing.
    out->dialogAnswers = {false};
    docs->PrintConfirmation(*s, false, true, false);
    EXPECT_TRUE(out->printed.isEmpty());
    EXPECT_EQ(texts().last(), "Do you really want to cancel this print");
    // Answering No prints the enquiry at once, without showing the dialog again.
    out->dialogAnswers = {false};
    // The first half has already counted a dialog, so the counter restarts here; the 1 expected
    // below is then the cancelled dialog itself, and the print that follows adds none.
    out->dialogs = 0;
    answer("Do you really want to cancel this print", platform::Answer::No);
    // The second flag, true here and false in the confirmation test before, is what turns the
    // reservation confirmation into a quote enquiry.
    docs->PrintConfirmation(*s, false, true, false);
    EXPECT_EQ(out->dialogs, 1);
    ASSERT_EQ(out->printed.size(), 1);
    const QString text = printedText(0);
    EXPECT_TRUE(text.contains("Booking quote enquiry"));
    EXPECT_TRUE(text.contains("Thank you for your recent enquiry. Below are details of the quotation, which is valid for 14 days."));
    EXPECT_TRUE(text.contains("Enquiry processed by ANNE"));
    EXPECT_EQ(texts().last(), "Has the booking quote enquiry printed correctly");
}

TEST_F(Printed, AgreementPrintsAgainUntilItPrintedCorrectly)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 1}, {"RESTYPE", 1}});
    header();
    vehicle();
    // RePrintForm picks the document from the operation just carried out: a book-out prints the
    // agreement, a new reservation the confirmation.
    s->State().OperationType = Op::boBookOut;
    // The No is used up by the first print. The second gets the default reply, which ends the
    // loop, hence two dialogs and two printed documents.
    answer("Has the Rental Agreement printed correctly", platform::Answer::No);
    docs->RePrintForm(*s, true, true, false);
    EXPECT_EQ(out->dialogs, 2);
    ASSERT_EQ(out->printed.size(), 2);
    const QString text = printedText(1);
    EXPECT_TRUE(text.contains("RENTAL AGREEMENT")) << text.toStdString();
    EXPECT_FALSE(text.contains("COPY RENTAL AGREEMENT"));
    EXPECT_TRUE(text.contains("Actual date and time back"));
    EXPECT_TRUE(text.contains("No extra CDW/TPW sold"));
    EXPECT_TRUE(text.contains("**** **** **** 1234"));
    EXPECT_FALSE(text.contains("4111111111111234"));
    // The full number would be missed if it were printed in groups, so its first four digits are
    // looked for on their own as well.
    EXPECT_FALSE(text.contains("4111"));
    // The panels come back after the print.
    EXPECT_FALSE(child<QWidget>(s, "ButtonPanel")->isHidden());
    // A cancelled printer dialog prints nothing and asks nothing more.
    out->printed.clear();
    // Emptied so that texts() below covers the cancelled print alone. Unlike the confirmation, the
    // agreement does not ask whether the cancellation is meant.
    responder->seen.clear();
    out->dialogAnswers = {false};
    docs->PrintAgreement(*s, false, false, false, true, QString());
    EXPECT_TRUE(out->printed.isEmpty());
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(Printed, AgreementCopyAsPdfFromThePdfButton)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 1}, {"RESTYPE", 1}});
    header();
    vehicle();
    // The two amounts come back in one line of the copy: 10.00 before the "R" and 100.00 before
    // the "B", with 0.00 for the "H" and "E" parts that were not set.
    totals({{24, "10.00"}, {26, "100.00"}});
    docs->SetupButtons(*s);
    child<QPushButton>(s, "btnAcrobat")->click();
    const QString text = pdf("RA20.pdf");
    EXPECT_TRUE(text.contains("COPY RENTAL AGREEMENT")) << text.toStdString();
    EXPECT_FALSE(text.contains("Actual date and time back"));
    EXPECT_TRUE(text.contains("Total deposited"));
    EXPECT_TRUE(text.contains("10.00R 0.00H 100.00B0.00E"));
    EXPECT_TRUE(text.contains("**** **** **** 1234"));
    EXPECT_FALSE(text.contains("4111111111111234"));
}

TEST_F(Printed, AgreementReprintWithoutTotalsAndAmendmentQuestion)
{
    openDocs();
    // The rental type 2 brings the fixed lines about authorised drivers; the other agreements here
    // use 0 or 1.
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 1}, {"RESTYPE", 2}});
    header();
    vehicle();
    // With these flags the agreement goes out without its totals and carries the note that it has
    // been invoiced, though the row put above does not set LINVOICED.
    docs->PrintAgreement(*s, false, true, false, false, QString());
    const QString text = printedText(0);
    EXPECT_TRUE(text.contains("This agreement has been invoiced")) << text.toStdString();
    EXPECT_FALSE(text.contains("Total deposited"));
    // Authorised drivers only: the five fixed lines in box 8.
    EXPECT_TRUE(text.contains("Only authorised employees and personnel of"));
    EXPECT_TRUE(text.contains("policy noted in Box 29"));
    // The amendment is printed only when confirmed.
    out->printed.clear();
    // The scripted No serves one question, so the identical call after it gets the default reply
    // and prints.
    answer("Do you want to print the amendment Rental Agreement", platform::Answer::No);
    docs->PrintAgreement(*s, false, true, true, true, QString());
    EXPECT_TRUE(out->printed.isEmpty());
    docs->PrintAgreement(*s, false, true, true, true, QString());
    ASSERT_EQ(out->printed.size(), 1);
    EXPECT_TRUE(printedText(0).contains("AMENDMENT RENTAL AGREEMENT"));
}

TEST_F(Printed, ExchangePrintCarriesTheDeclaration)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 1}, {"RESTYPE", 1}});
    header();
    vehicle();
    // The declaration prints the time of the exchange, so the clock is fixed at 10:41 for the
    // call. It is released straight afterwards, before the first ASSERT, so that a failure cannot
    // leave later tests running on a frozen clock.
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 41)));
    // The registrations are passed in, first the vehicle handed back and then its replacement.
    // They differ from the row's AB12CDE so that the declaration is seen to use the arguments.
    docs->PrintExchangeAgreement(*s, "XY99ZZZ", "BB22BBB");
    db::setFixedNow(QDateTime());
    ASSERT_EQ(out->printed.size(), 1);
    const QString text = printedText(0);
    EXPECT_TRUE(text.contains("RENTAL AGREEMENT EXCHANGE")) << text.toStdString();
    EXPECT_FALSE(text.contains("COPY RENTAL AGREEMENT"));
    EXPECT_TRUE(text.contains("I confirm vehicle registration XY99ZZZ has been exchanged for vehicle registration "
                              "BB22BBB at 10:41. Signed __________"))
        << text.toStdString();
    // As the agreement goes out again: with its totals and the line for the actual return.
    EXPECT_TRUE(text.contains("Total deposited"));
    EXPECT_TRUE(text.contains("Actual date and time back"));
    EXPECT_EQ(texts().last(), "Has the Rental Agreement printed correctly");
}

TEST_F(Printed, OverheightExcessPrintsOnlyForAVanGroup)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 1}, {"RESTYPE", 1}});
    header();
    vehicle();
    // The amount stays in the row for both prints. Between them VanRates alone changes, so the
    // missing line on the second print comes from the group and not from an empty field.
    store({{"OVERHEIGHT", 750.0}});
    s->Model().VanRates = true; // a van group, whose overheight box is shown
    docs->PrintAgreement(*s, false, false, false, true, QString());
    const QString sign = s->State().CurrencySign;
    EXPECT_TRUE(printedText(0).contains("Van overhead damage " + sign + "750.00")) << printedText(0).toStdString();
    s->Model().VanRates = false; // a car group has none
    docs->PrintAgreement(*s, false, false, false, true, QString());
    EXPECT_FALSE(printedText(1).contains("Van overhead damage"));
    EXPECT_FALSE(printedText(1).contains("750.00"));
}

TEST_F(Printed, LicenseeLineNamesTheSchemeFirmFromTheInstallationSettings)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 1}, {"RESTYPE", 1}});
    header();
    vehicle();
    const QString program = MainState().GetLocation(TMainState::LocProgramFolder);
    QDir().mkpath(program);
    {
        // QSettings writes pending changes to the file at the latest when it is destroyed. The
        // inner block ends its life before SetQRStatics runs, so the name is on disk by then.
        QSettings ini(QDir(program).filePath("Installation.ini"), QSettings::IniFormat);
        ini.setValue("Firms/SchemeFirmName", "Calloway Rentals");
    }
    // A site outside the scheme.
    MainState().SetFlags(TMainState::FlagScheme, false);
    // Comes after both the settings file and the scheme flag are in place, and before the first
    // print; the agreement and the invoice below are both expected to carry the firm's name.
    docs->SetQRStatics(*s);
    docs->PrintAgreement(*s, false, false, false, true, QString());
    EXPECT_TRUE(printedText(0).contains("OWNER AND Calloway Rentals LICENSEE")) << printedText(0).toStdString();
    TInvoiceArgs args;
    args.days = 3;
    args.invoiceDate = QDate(2026, 12, 4);
    // Both tests that call PrintInvoice directly set this before the call and pass the days and
    // the invoice date in the arguments.
    s->State().ClosingAgreement = true;
    docs->PrintInvoice(*s, args);
    EXPECT_TRUE(printedText(1).contains("OWNER AND Calloway Rentals LICENSEE"));
}

TEST_F(Printed, FinalInvoiceCopyAsPdf)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 1234}, {"STATUS", 2}, {"LINVOICED", true}, {"RESTYPE", 1},
                {"INVDATE", QDate(2026, 12, 4)}});
    header();
    vehicle();
    // 90.00 of hire and 18.00 of VAT make 108.00, and the cash taken just below is the same
    // amount, so the invoice is fully paid.
    totals({{4, "90.00"}, {5, "18.00"}, {15, "18.00"}});
    s->State().CashToDate = Money("108.00");
    docs->SetupButtons(*s);
    // The order of the choices differs from the reprint question: here the second button is the
    // invoice, there it is the agreement. Mixing them up produces the wrong document without an
    // error.
    answer("Which Acrobat document", platform::Answer::Button2); // "Invoice"
    child<QPushButton>(s, "btnAcrobat")->click();
    const QString text = pdf("Invoice1234.pdf");
    const QString sign = s->State().CurrencySign;
    EXPECT_TRUE(text.contains("COPY INVOICE")) << text.toStdString();
    EXPECT_TRUE(text.contains("Vehicle Hire: 3 days at " + sign + "30.00 per day"));
    EXPECT_TRUE(text.contains("TOTAL INVOICE"));
    EXPECT_TRUE(text.contains("1234"));
    EXPECT_TRUE(text.contains("BALANCE"));
    EXPECT_TRUE(text.contains("04/12/2026"));
    // 300 miles were driven, but this test stores no free-mile limit or excess rate, so no excess
    // line may appear.
    EXPECT_FALSE(text.contains("Excess mileage"));
    EXPECT_FALSE(text.contains("Estimated"));
    EXPECT_TRUE(text.contains("**** **** **** 1234"));
}

TEST_F(Printed, CreditNoteAndDepositRefund)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 30}, {"STATUS", 2}, {"LINVOICED", true}, {"RESTYPE", 1}, {"CREDNOTE", true}});
    header();
    vehicle();
    s->State().CreditNoteBooking = true;
    s->State().CreditedRANumber = 20;
    // On a credit note a positive final amount is the money paid back. On the deposit refund
    // below, and on an ordinary invoice, money paid back is negative.
    s->State().FinalAmount = Money("40.00");
    docs->PrintFinalInvoice(*s, false, false);
    ASSERT_EQ(out->printed.size(), 1);
    QString text = printedText(0);
    EXPECT_TRUE(text.contains("CREDIT NOTE")) << text.toStdString();
    // Checked on the raw item, because the number is padded to six places and Flat() would squeeze
    // the four blanks before "20" into one.
    EXPECT_TRUE(out->printed[0].contains("Credit invoice    20"));
    EXPECT_TRUE(text.contains("Credit Note No."));
    EXPECT_FALSE(text.contains("Rental on this invoice from"));
    // A credit note that pays money back carries the refund declaration.
    EXPECT_TRUE(text.contains("I acknowledge receipt of the sum of " + s->State().CurrencySign + "40.00"));
    EXPECT_EQ(texts().last(), "Has the credit note printed correctly");

    // A cancelled reservation refunded without a vehicle.
    s->State().CreditNoteBooking = false;
    putBooking({{"RESNO", 11}, {"RA_NO", 31}, {"STATUS", 2}, {"LINVOICED", true}, {"RESTYPE", 1}});
    // The boxes still show the first booking's vehicle, and this refund is for a reservation that
    // never had one, so they are emptied before the print.
    for (const char* box : {"VehicleGroup", "Registration", "UnitNumber", "VehicleMake"})
        setBox(s, box, "");
    s->State().FinalAmount = Money("-25.00");
    docs->PrintFinalInvoice(*s, false, false);
    // The list of prints is not cleared in between, so the second document is at index 1.
    text = printedText(1);
    EXPECT_TRUE(text.contains("ADVANCE DEPOSIT REFUND")) << text.toStdString();
    EXPECT_TRUE(text.contains("in respect of the advance deposit refund"));
    EXPECT_FALSE(text.contains("TOTAL INVOICE"));
    EXPECT_FALSE(text.contains("Vehicle Hire"));
    EXPECT_EQ(texts().last(), "Has the advance deposit refund printed correctly");
}

TEST_F(Printed, ReprintButtonChoosesTheDocument)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 2}, {"LINVOICED", true}, {"RESTYPE", 1}});
    header();
    vehicle();
    docs->SetupButtons(*s);
    // The reply serves the first click. The second click gets the default one, which is the
    // invoice.
    answer("Which document would you like to reprint", platform::Answer::Button2); // "Agreement"
    child<QPushButton>(s, "btnPrint")->click();
    ASSERT_EQ(out->printed.size(), 1);
    EXPECT_TRUE(printedText(0).contains("COPY RENTAL AGREEMENT"));
    EXPECT_TRUE(printedText(0).contains("This agreement has been invoiced"));
    child<QPushButton>(s, "btnPrint")->click(); // "Invoice"
    ASSERT_EQ(out->printed.size(), 2);
    EXPECT_TRUE(printedText(1).contains("COPY INVOICE"));
}

TEST_F(Printed, PrintingAfterANewReservation)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"STATUS", 0}, {"RESTYPE", 1}});
    header();
    s->State().OperationType = Op::boNewReservation;
    // Declines the first offer; the same call is then repeated and prints with the default reply.
    // That leaves one print, and the later checks expect the count to stay at 1.
    answer("Do you want to print the reservation confirmation", platform::Answer::No);
    docs->RePrintForm(*s, true, true, false);
    EXPECT_TRUE(out->printed.isEmpty());
    docs->RePrintForm(*s, true, true, false);
    ASSERT_EQ(out->printed.size(), 1);
    EXPECT_TRUE(printedText(0).contains("Reservation confirmation"));
    // Rejected: the quote enquiry is offered (No by default).
    responder->seen.clear();
    answer("Would you like to print these details as a booking quote enquiry", platform::Answer::No);
    // The last flag alone asks for the quote enquiry. It applies to a rejected new reservation;
    // after a book-out the same call below asks and prints nothing.
    docs->RePrintForm(*s, false, false, true);
    EXPECT_EQ(texts(), QStringList{"Would you like to print these details as a booking quote enquiry"});
    EXPECT_TRUE(boxes().seen[0].defaultNo);
    EXPECT_EQ(out->printed.size(), 1);
    // Other operations print nothing when only the quote is asked.
    s->State().OperationType = Op::boBookOut;
    responder->seen.clear();
    docs->RePrintForm(*s, false, false, true);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(out->printed.size(), 1);
}

TEST_F(Printed, PreviewWhenTheCallerAsks)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 2}, {"LINVOICED", true}, {"RESTYPE", 1}});
    header();
    vehicle();
    TInvoiceArgs args;
    args.preview = true;
    args.days = 3;
    args.invoiceDate = QDate(2026, 12, 4);
    s->State().ClosingAgreement = true;
    docs->PrintInvoice(*s, args);
    EXPECT_EQ(out->previewed.size(), 1);
    EXPECT_TRUE(out->printed.isEmpty());
    // The screen must be usable again once the preview is over.
    EXPECT_TRUE(s->isEnabled());
}

TEST_F(Printed, AgreementDriversConvictionsAndOwnInsurance)
{
    openDocs();
    // With rental type 0 the customer brings his own insurance, which the last two checks of this
    // test depend on.
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 1}, {"RESTYPE", 0}});
    header();
    vehicle();
    // The main driver's convictions on his record; the second driver on file with hers.
    {
        db::Table renter;
        open(renter, "RENTER", "RENTER");
        // The index holds the number as six-place text, so the key is formatted the same way
        // before an exact search.
        ASSERT_TRUE(renter.seek(FormatNumber6(std::int64_t(3)), db::SeekMode::Exact));
        renter.edit();
        // A line break separates the convictions. Each line, such as "03/2023 SP30", must come out
        // as two printed items, the month and year and then the code.
        renter.field("CONVICT").setAsString("03/2023 SP30\n11/2021 CU80");
        renter.post();
    }
    add("RENTER", {{"RENTER", 5}, {"TITLE", "Mrs"}, {"FORENAME", "Ann"}, {"SURNAME", "Jones"}, {"LICENCE", "JONES123"},
                   {"CONVICT", "07/2024 TS10"}});
    // A company's rental (company 7) driven by John Smith and Ann Jones.
    store({{"RENTER", 7}, {"DRIVER1", 3}, {"DRIVER2", 5}});
    setBox(s, "Driver2Title", "Mrs");
    setBox(s, "Driver2Forename", "Ann");
    setBox(s, "Driver2Surname", "Jones");
    setBox(s, "Driver2Licence", "JONES123");
    setBox(s, "Driver3Surname", "");
    child<QPlainTextEdit>(s, "Driver1Convictions")->setPlainText("03/2023 SP30\n11/2021 CU80");
    child<QPlainTextEdit>(s, "Driver2Convictions")->setPlainText("07/2024 TS10");
    docs->PrintAgreement(*s, false, false, false, true, QString());
    ASSERT_EQ(out->printed.size(), 1);
    // contains() on a list compares whole items, so these checks need the exact printed string,
    // unlike the searches inside the flattened text.
    const QStringList& items = out->printed[0];
    EXPECT_TRUE(items.contains("Mrs Ann Jones"));
    EXPECT_TRUE(items.contains("20. Second Driver Signature"));
    // A third driver without surname leaves box 36 blank, captions included.
    EXPECT_FALSE(items.contains("36. Third Driver Signature"));
    // The one caption belongs to the second driver's box; a third driver would add another.
    EXPECT_EQ(items.count("D.L. No."), 1);
    // Conviction lines: month and year under "Year", the code under "Code".
    for (const char* t : {"03/2023", "SP30", "11/2021", "CU80", "07/2024", "TS10"})
        EXPECT_TRUE(items.contains(t)) << t;
    // Own insurance without CDW: neither a CDW line nor "No extra CDW/TPW sold".
    EXPECT_FALSE(items.contains("No extra CDW/TPW sold"));
    EXPECT_FALSE(items.contains("Collision Damage"));
}

TEST_F(Printed, TheCommandBarsInterimButtonOpensThePanel)
{
    openDocs();
    // header() leaves a valid start alone, so the rental began three days ago. With no days
    // invoiced so far out of the 10 to pay, the panel is expected to offer 3.
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 1}, {"RESTYPE", 0}, {"STARTDATE", db::today().addDays(-3)},
                {"PAYDAYS", 10}, {"INVDAYS", 0}, {"INTERIM", 0}});
    header();
    docs->SetupButtons(*s);
    ASSERT_FALSE(child<QPushButton>(s, "btnInterim")->isHidden());
    // The name is typed in small letters and must become the current user in capitals, in the
    // shared state and on the panel.
    boxes().typed = QStringList({"bob"});
    child<QPushButton>(s, "btnInterim")->click();
    EXPECT_EQ(texts().first(), "Please enter your user name");
    EXPECT_EQ(MainState().GetUser(), "BOB");
    EXPECT_FALSE(child<QWidget>(s, "InterimPanel")->isHidden());
    EXPECT_EQ(s->State().OperationType, Op::boInterimInvoice);
    EXPECT_EQ(child<QLabel>(s, "IUser")->text(), "BOB");
    EXPECT_EQ(child<QLineEdit>(s, "InterimDays")->text(), "3");
    EXPECT_TRUE(child<QPushButton>(s, "btnPrint")->isHidden());
}

TEST_F(Printed, AdditionalHoursFollowTheRateInForce)
{
    MainState().SetFlags(TMainState::FlagOldPriceList, true);
    openDocs();
    add("GROUPS", {{"GROUP", "QQ"}, {"ADDHOUR", 4.0}});
    add("TARIFF", {{"GROUP", "QQ"}, {"TARIFF", "CORP"}, {"ADDHOUR", 2.5}});
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 1}, {"RESTYPE", 1}, {"GROUPCHRG", "QQ"}});
    header();
    vehicle();
    // With no group selected in the box, the 4.00 expected below has to come from the group stored
    // in GROUPCHRG.
    child<QComboBox>(s, "ChargedGroup")->setCurrentIndex(-1);
    auto* special = child<QComboBox>(s, "SpecialRate");
    special->clear();
    // The blank entry at index 0 stands for no special rate, which puts CORP at index 1, the one
    // selected for the second print.
    special->addItem("    ");
    special->addItem("CORP");
    // The group's own rate without a special rate.
    docs->PrintAgreement(*s, false, false, false, true, QString());
    ASSERT_EQ(out->printed.size(), 1);
    EXPECT_TRUE(out->printed[0].contains("Additional hours")) << printedText(0).toStdString();
    // Amounts are printed with padding, so each item is trimmed and then compared whole; "4.00"
    // does not match inside "14.00".
    const auto reads = [](const QStringList& texts, const char* value) {
        return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.trimmed() == value; });
    };
    EXPECT_TRUE(reads(out->printed[0], "4.00")) << out->printed[0].join('|').toStdString();
    // The customer's special rate, as the hire was priced from it and stored.
    store({{"TARIFF", "CORP"}});
    special->setCurrentIndex(1);
    docs->PrintAgreement(*s, false, false, false, true, QString());
    ASSERT_EQ(out->printed.size(), 2);
    EXPECT_TRUE(reads(out->printed[1], "2.50")) << out->printed[1].join('|').toStdString();
    EXPECT_FALSE(reads(out->printed[1], "4.00"));
    MainState().SetFlags(TMainState::FlagOldPriceList, false);
}

TEST_F(Printed, FinalInvoicePaidInFullAtTheDeskAndWithARefund)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 1234}, {"STATUS", 2}, {"LINVOICED", true}, {"RESTYPE", 1},
                {"INVDATE", QDate(2026, 12, 4)}});
    header();
    vehicle();
    // The date in the expected "Paid on 04/12/2026" line.
    setBox(s, "BookedInOn", "04/12/2026");
    totals({{4, "90.00"}, {5, "18.00"}, {15, "18.00"}});
    const auto reads = [](const QStringList& texts, const QString& value) {
        return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.trimmed() == value; });
    };
    // 108.00 owed and paid at the desk on closing.
    s->State().CashToDate = Money("108.00");
    s->State().FinalAmount = Money("108.00");
    docs->PrintFinalInvoice(*s, false, false);
    ASSERT_EQ(out->printed.size(), 1);
    // A reference into the list of prints, which may move when another document is added, so it is
    // read before the next print.
    const QStringList& paid = out->printed[0];
    EXPECT_TRUE(reads(paid, "Paid on 04/12/2026")) << paid.join('|').toStdString();
    EXPECT_TRUE(reads(paid, "108.00"));
    EXPECT_TRUE(reads(paid, "BALANCE"));
    EXPECT_TRUE(reads(paid, "0.00"));
    EXPECT_FALSE(printedText(0).contains("I acknowledge receipt"));
    // 150.00 paid before, 42.00 given back on closing (108.00 kept): the refund declaration
    // without sign.
    s->State().CashToDate = Money("108.00");
    s->State().FinalAmount = Money("-42.00");
    docs->PrintFinalInvoice(*s, false, false);
    ASSERT_EQ(out->printed.size(), 2);
    const QStringList& refunded = out->printed[1];
    EXPECT_TRUE(reads(refunded, "Already paid")) << refunded.join('|').toStdString();
    EXPECT_TRUE(reads(refunded, "150.00"));
    EXPECT_FALSE(printedText(1).contains("Paid on"));
    EXPECT_TRUE(reads(refunded, "-42.00")); // the balance due back, given back at the desk
    EXPECT_TRUE(printedText(1).contains("I acknowledge receipt of the sum of " + s->State().CurrencySign + "42.00"))
        << printedText(1).toStdString();
}

TEST_F(Printed, FinalInvoiceChargesTheDaysToInvoiceElseTheInvoicedDays)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 1234}, {"STATUS", 2}, {"LINVOICED", true}, {"RESTYPE", 1}, {"INVDAYS", 7},
                {"INVDATE", QDate(2026, 12, 4)}});
    header();
    vehicle();
    const QString sign = s->State().CurrencySign;
    // Three day counts are in play: 2 in this box, 7 invoiced days in the row and 3 from
    // vehicle(). They all differ, so the printed line shows which one was taken. A box of 0 counts
    // as not filled in and the 7 is used.
    setBox(s, "DaysToInv", "2");
    docs->PrintFinalInvoice(*s, false, false);
    ASSERT_EQ(out->printed.size(), 1);
    EXPECT_TRUE(printedText(0).contains("Vehicle Hire: 2 days at " + sign + "30.00 per day")) << printedText(0).toStdString();
    setBox(s, "DaysToInv", "0");
    docs->PrintFinalInvoice(*s, false, false);
    ASSERT_EQ(out->printed.size(), 2);
    EXPECT_TRUE(printedText(1).contains("Vehicle Hire: 7 days at " + sign + "30.00 per day")) << printedText(1).toStdString();
}

TEST_F(Printed, InvoiceCdwLineOnlyWhenCdwWasCharged)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 1234}, {"STATUS", 2}, {"LINVOICED", true}, {"RESTYPE", 1},
                {"INVDATE", QDate(2026, 12, 4)}});
    header();
    vehicle();
    store({{"CDWPERDAY", 5.0}});
    setBox(s, "CDWPerDay", "5.00");
    setBox(s, "DaysCharged", "3");
    docs->PrintFinalInvoice(*s, false, false);
    ASSERT_EQ(out->printed.size(), 1);
    EXPECT_TRUE(printedText(0).contains("Collision Damage Waiver (exc VAT)")) << printedText(0).toStdString();
    // 5.00 a day over the 3 days charged.
    EXPECT_TRUE(printedText(0).contains("15.00"));
    // On the customer's own insurance no CDW is sold, whatever the box still holds.
    s->State().OwnInsuranceRental = true;
    docs->PrintFinalInvoice(*s, false, false);
    ASSERT_EQ(out->printed.size(), 2);
    EXPECT_FALSE(printedText(1).contains("Collision Damage Waiver")) << printedText(1).toStdString();
}

TEST_F(Printed, DepositRefundKeepsTheDamageOutLines)
{
    openDocs();
    // A reservation cancelled and refunded: it never had a vehicle.
    putBooking({{"RESNO", 11}, {"RA_NO", 31}, {"STATUS", 2}, {"LINVOICED", true}, {"RESTYPE", 1}});
    header();
    // Both damage texts are in the row and in the boxes. That the damage on return is missing from
    // the print is therefore the refund form's choice and not a lack of data.
    store({{"DAMAGEOUT1", "Scratch nearside door"}, {"DAMAGEIN1", "Dent rear bumper"}});
    setBox(s, "DamageOut1", "Scratch nearside door");
    setBox(s, "DamageIn1", "Dent rear bumper");
    // A negative final amount without a vehicle is what makes this an advance deposit refund;
    // vehicle() is not called for that reason.
    s->State().FinalAmount = Money("-25.00");
    docs->PrintFinalInvoice(*s, false, false);
    ASSERT_EQ(out->printed.size(), 1);
    const QString text = printedText(0);
    EXPECT_TRUE(text.contains("ADVANCE DEPOSIT REFUND")) << text.toStdString();
    EXPECT_TRUE(text.contains("Scratch nearside door"));
    EXPECT_FALSE(text.contains("Dent rear bumper"));
}
