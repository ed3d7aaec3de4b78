// The life cycle on the agreement screen: a booking chosen by its number and shown with its
// figures, a new reservation accepted and saved, a book-out taking its deposit, a save that
// fails leaving the operation open, deleting and cancelling reservations, and a booking locked
// by a second process making the screen wait.
#include "../booking/BookingFixture.h"

#include "booking/lifecycle/AccountsQueue.h"
#include "booking/lifecycle/LifeCycle.h"
#include "db/Clock.h"
#include "db/Connections.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/PgConnection.h"
#include "booking/lifecycle/LifeCycleScreen.h"
#include "main/genfunc/TableAccess.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <memory>
#include <stdexcept>

using namespace bookingtest;
using Op = TBookingOperation;
using platform::Answer;

namespace {

// Fixture that drives the agreement screen without a person at it: message boxes are answered from
// the responder's script, the payment dialog is replaced by a callback, and the stored tables are
// read back to see what a save wrote. Rows are normally added before screen() is called, a booking
// is then picked with choose(), an operation started with click() and finished with SaveBooking or
// the accept command.
struct LifeCycleScreen : BookingFixture {
    TBookMaint* s = nullptr;
    // Holds the payment requests as the dialog received them. The copy is taken before the
    // callback changes the banked amounts, so a test reads the recommendation and minimum here,
    // not what was banked.
    QList<TPaymentRequest> payments;
    Currency bank;  // what the scripted payment dialog banks on its first line (0: the recommendation)
    Currency bank2; // and on its second line (0: as the dialog was given it)

    // The site state is put in place before a screen is opened. The month end counts as run, since
    // otherwise agreements that are not closed are refused; the user JANE and cash-out 42 reappear
    // in the book-in and credit checks, and year 2027 period 9 is the statistics row that a save
    // touches.
    void SetUp() override
    {
        BookingFixture::SetUp();
        makeFolder();
        MainState().SetMonthEndStatus(true);
        MainState().SetLocation(TMainState::LocCashOut, "    42");
        MainState().SetUser("JANE");
        MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2027);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 9);
        MainState().SetVATCodes(0, 1);
        MainState().SetVATCodes(1, 1);
        MainState().SetVATRates(0, Currency::fromInt(20)); // the site's rate of code 1
        // The request is copied into the list first and altered afterwards. A zero in bank or
        // bank2 leaves the dialog's own figure alone, so a test that sets one of them for a single
        // save has to put it back to zero before the next. The callback reads both members when it
        // is called, so they can be changed while the screen is open.
        TLifeCycle::SetPayer([this](TPaymentRequest& r) {
            payments << r;
            r.banked1 = bank != Currency() ? bank : r.banked1;
            r.banked2 = bank2 != Currency() ? bank2 : r.banked2;
            r.accepted = true;
            return true;
        });
        // Boxes that the script does not cover are answered Yes. A test therefore scripts the
        // answers up to the last one that differs, and a save with an empty script is confirmed.
        responder->fallback = Answer::Yes;
    }
    // The payer is set on the class and not on a screen, and its callback holds a pointer to this
    // fixture, so it is removed before the fixture goes. The fixed clock is also shared and would
    // otherwise carry over into the next test.
    void TearDown() override
    {
        TLifeCycle::SetPayer({});
        db::setFixedNow(QDateTime());
        BookingFixture::TearDown();
    }
    // Opens the screen, insists that it is ready and then forgets the boxes shown so far, so that
    // texts() starts with the test's own steps. Tests that care about what is said while the
    // screen starts call openScreen() directly instead.
    TBookMaint* screen()
    {
        s = openScreen();
        EXPECT_TRUE(s->Ready()) << texts().join("|").toStdString();
        lifeCycleAlone(s);
        responder->seen.clear();
        return s;
    }
    // The life cycle without a quotation service (a step counts as failed) and without printed
    // documents.
    static void lifeCycleAlone(TBookMaint* screen)
    {
        // The services belong to the screen they are given to, so a screen opened later needs this
        // done again. Here the plain base classes stand in for the quotation and document
        // services.
        screen->Services().SetQuotes(std::make_unique<TQuoteService>());
        screen->Services().SetDocuments(std::make_unique<TDocumentService>());
    }
    // Hides the base fixture's function of the same name so that a screen started straight into an
    // operation also gets the plain services. The caller has to keep the returned screen itself,
    // because the helpers below work on the stored pointer and this function does not set it.
    TBookMaint* startOperation(TBookingOperation op, int rentalType)
    {
        TBookMaint* started = BookingFixture::startOperation(op, rentalType);
        lifeCycleAlone(started);
        return started;
    }
    void booking(const QList<QPair<QString, QVariant>>& values) { add("BOOKING", values); }
    void choose(const QString& number)
    {
        // The boxes are forgotten first, so that texts() afterwards holds just what choosing this
        // booking brought up. Setting the text does not press Return, so the signal is emitted by
        // hand. Whether the number is taken as a reservation or an agreement number depends on the
        // screen's mode.
        responder->seen.clear();
        auto* box = child<QLineEdit>(s, "ResNo");
        box->setText(number);
        emit box->returnPressed();
    }
    void reservationMode()
    {
        // The command switches between the two modes, so it is sent only when the screen is in
        // agreement mode; sent without the check it would turn a screen already showing
        // reservations back to agreements.
        if (s->State().AgreementMode)
            s->Services().Command(*s, "IsAgreement", "");
    }
    // The cast is unchecked and holds as long as the screen's life cycle service really is a
    // TLifeCycle. Tests swap the quotation, document and people services but leave this one in
    // place.
    TLifeCycle& life() { return static_cast<TLifeCycle&>(s->Services().LifeCycle()); }
    QString stored(int resNo, const char* field)
    {
        // The key is matched as text six characters wide, so 5 is looked up as five spaces and a
        // 5. The result is trimmed text too, which is why amounts are compared with strings such
        // as "358" and booleans with "True".
        return MasterFixture::stored("BOOKING", "RESNO", QString::number(resNo).rightJustified(6), field).trimmed();
    }
    int cashRows(int kind)
    {
        // Counts the cash rows whose DEPOSIT column has the given kind. In the tests below 0 is
        // money paid on a reservation, 2 the deposit at book-out, 4 the payment of the final
        // invoice, 5 a later cash receipt, 8 a refund and 9 deposits allocated to the invoice.
        db::Table c;
        open(c, "CASH");
        c.setFilter(QString("DEPOSIT = %1").arg(kind));
        c.setFiltered(true);
        return int(c.recordCount());
    }
    // Sends the command by the button's name without pressing the widget, so the outcome does not
    // depend on the button being visible or enabled. Buttons whose own signal matters are clicked
    // through child() instead.
    void click(const char* button) { s->Services().Command(*s, button, ""); }
    // A cash receipt of 50.00 on agreement 4 for the ledger customer ABC1, left waiting in the
    // queue of postings still to make.
    void queueCashPosting()
    {
        // The posting names ledger customer ABC1, which does not exist until a test calls
        // addLedgerCustomer. That lets a test choose whether the posting can be made or has to
        // wait in the queue.
        db::Table queue;
        open(queue, "ACCTQUEUE");
        TQueuedPosting cash;
        cash.kind = "CASH";
        cash.resNo = 5;
        cash.raNo = 4;
        cash.cashReceived = Currency::fromInt(50);
        cash.account = "ABC1";
        cash.acceptDate = QDate(2026, 12, 14);
        QueuePosting(queue, cash);
    }
    // The accounts folder's record of the postings made.
    void openPostingsDone(db::Table& done)
    {
        // This table lives in the accounts folder and not in the data folder, so its folder is
        // named here. The caller owns the table and may keep it open while screens are closed and
        // started again, to see whether its row count moves.
        done.setFolder(accounts);
        done.setTableName("ACCTDONE");
        done.open();
    }
};

// Two reservations that differ in their times show how the end date is found. Both start on 01/12
// for three days. The first goes out at 17.00 and is due in at 9.00, giving 04/12; the second is
// due in at 18.00, later in the day than it went out, and so ends a day earlier, on 03/12. A
// number not on file is answered with a message.
TEST_F(LifeCycleScreen, AReservationIsShownWithItsFiguresByItsNumber)
{
    booking({{"RESNO", 5}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 1)}, {"HIREDAYS", 3}, {"PAYDAYS", 0},
             {"TIMEOUT", 17.0}, {"TIMEIN", 9.0}, {"TOTPRICE", 90.0}, {"GRANDTOTAL", 90.0}, {"VAT", 18.0},
             {"TOTALPAID", 20.0}, {"DEPOSIT", 20.0}, {"ENTERED", "JOHN"}});
    booking({{"RESNO", 6}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 1)}, {"HIREDAYS", 3}, {"PAYDAYS", 3},
             {"TIMEOUT", 17.0}, {"TIMEIN", 18.0}, {"TOTPRICE", 90.0}});
    screen();
    reservationMode();
    choose("5");
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(s->Text("ReserveNo"), "     5");
    EXPECT_EQ(s->Text("AgreeNo"), "");
    EXPECT_EQ(s->Text("Status").trimmed(), "Entered");
    EXPECT_EQ(s->Text("RDDailyRate"), "   90.00"); // PAYDAYS 0 counts as one day
    EXPECT_EQ(s->Text("RentalToDate"), "04/12/2026");
    EXPECT_EQ(s->Text("EnteredBy"), "JOHN");
    EXPECT_EQ(s->Table("TempFile").field("FLD29").asCurrency(), Currency::fromInt(20));
    EXPECT_EQ(s->State().CashToDate, Currency::fromInt(20));
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    choose("6");
    EXPECT_EQ(s->Text("RentalToDate"), "03/12/2026"); // in after out: a day less
    choose("77");
    EXPECT_EQ(texts(), QStringList{"This reservation is not on file"});
}

// Agreement 3 has an interim invoice, an exception row and the delivered mark, while agreement 4
// has none of them. Choosing 4 straight after 3 shows that the pages and the label are taken away
// again and not left over from the booking shown before.
TEST_F(LifeCycleScreen, ABookingShowsTheSundryPagesAndMarksItHas)
{
    booking({{"RESNO", 5}, {"RA_NO", 3}, {"STATUS", 1}, {"STARTDATE", QDate(2026, 12, 1)}, {"HIREDAYS", 3},
             {"INTERIM", 1}, {"DELIVERED", true}});
    booking({{"RESNO", 6}, {"RA_NO", 4}, {"STATUS", 1}, {"STARTDATE", QDate(2026, 12, 1)}, {"HIREDAYS", 3}});
    add("INTERIM", {{"RESNO", 5}, {"INTERIM", 1}, {"INVDAYS", 3}});
    add("VEMKOERR", {{"RESNO", 5}, {"ERRDATE", QDate(2026, 12, 1)}, {"ERRTIME", "10:00"}});
    screen();
    choose("3");
    EXPECT_TRUE(s->PageShown(booking::BookPage::InterimTab));
    EXPECT_TRUE(s->PageShown(booking::BookPage::VemkoExepTab));
    EXPECT_FALSE(child<QLabel>(s, "VehicleDelivered")->isHidden());
    choose("4");
    EXPECT_FALSE(s->PageShown(booking::BookPage::InterimTab));
    EXPECT_FALSE(s->PageShown(booking::BookPage::VemkoExepTab));
    EXPECT_TRUE(child<QLabel>(s, "VehicleDelivered")->isHidden());
}

// The excess charge is worked out from the mileage: 1100 less 1000 is 100 miles driven, two days
// at 40 allow 80, and the remaining 20 at 10 pence make 2.00. An allowance of 40 for the whole
// hire would have given 6.00.
TEST_F(LifeCycleScreen, AClosedAgreementShowsItsExcessMileage)
{
    booking({{"RESNO", 8}, {"RA_NO", 7}, {"STATUS", 2}, {"STARTDATE", QDate(2026, 12, 1)}, {"HIREDAYS", 2},
             {"PAYDAYS", 2}, {"MILESOUT", 1000}, {"MILESIN", 1100}, {"THRESHOLD", 40}, {"THRESHRATE", 10.0}});
    screen();
    choose("7");
    EXPECT_EQ(s->Text("AgreeNo"), "     7");
    EXPECT_EQ(s->Table("TempFile").field("FLD7").asCurrency(), Currency::fromInt(2));
}

TEST_F(LifeCycleScreen, OnlyClosedAgreementsOpenBeforeTheMonthEnd)
{
    booking({{"RESNO", 5}, {"RA_NO", 3}, {"STATUS", 1}, {"STARTDATE", QDate(2026, 12, 1)}});
    screen();
    // Changed after the screen is open, so the refusal shows that the month-end state is looked at
    // when a booking is chosen and not just when the screen starts.
    MainState().SetMonthEndStatus(false);
    choose("3");
    EXPECT_EQ(texts(), QStringList{"Only closed agreements may be opened until the month end has been run"});
}

// Follows a new reservation from the insert panel to the stored row. The save is first cancelled
// and then confirmed, to show that Cancel leaves the typed booking open and writes nothing. The
// card number must not be readable in the table yet must come back when the reservation is shown,
// while the validation digits must not be stored at all.
TEST_F(LifeCycleScreen, ANewReservationIsConfirmedAndSavedWithItsCardEnciphered)
{
    screen();
    // The mode is set directly and before the insert, because it decides whether the new booking
    // is a reservation or an agreement. The caption and window title checked below follow from it.
    s->State().AgreementMode = false;
    responder->script = {Answer::Yes}; // on your insurance
    click("btnInsert");
    EXPECT_EQ(texts(), QStringList{"Is this rental on your insurance"});
    EXPECT_EQ(child<QComboBox>(s, "cbRentalType")->count(), 5);
    EXPECT_EQ(s->Text("InsertCaption"), "Adding a new reservation using your insurance");
    EXPECT_TRUE(child<QFrame>(s, "AddCOIPanel")->isHidden());
    // Typed in small letters on purpose: the stored ENTERED column is expected to hold JANE, so
    // the name is put into capitals on the way.
    child<QLineEdit>(s, "InsertUserName")->setText("jane");
    child<QComboBox>(s, "cbRentalType")->setCurrentIndex(0);
    child<QPushButton>(s, "Proceed")->click();
    ASSERT_EQ(s->State().OperationType, Op::boNewReservation);
    EXPECT_EQ(s->windowTitle(), "Adding a new reservation");
    // The clerk starts with the vehicle group the customer wants.
    ASSERT_TRUE(s->focusWidget());
    EXPECT_EQ(s->focusWidget()->objectName(), "ChargedGroup");
    setBox(s, "RentalFromTime", "09.00");
    setBox(s, "RentalToTime", "09.00");
    setBox(s, "DaysCharged", "3");
    setBox(s, "RDHireCharge", "90.00");
    setBox(s, "CreditCardNumber", "4929123456781234");
    setBox(s, "CardValidation", "321");
    setBox(s, "ValidTo", "1227");
    // Cancel keeps everything.
    responder->seen.clear();
    // A single scripted Cancel covers the one confirmation box. By the second save the script is
    // used up, so the same box is answered Yes by the fallback.
    responder->script = {Answer::Cancel};
    life().SaveBooking(*s);
    EXPECT_EQ(texts(), QStringList{"Confirm record changes"});
    EXPECT_EQ(s->State().OperationType, Op::boNewReservation);
    EXPECT_EQ(count("BOOKING"), 0);
    // Yes saves.
    responder->seen.clear();
    life().SaveBooking(*s);
    EXPECT_EQ(texts(), QStringList{"Confirm record changes"});
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_EQ(s->windowTitle(), "Agreement processing");
    ASSERT_EQ(count("BOOKING"), 1);
    db::Table b;
    open(b, "BOOKING");
    b.first();
    EXPECT_EQ(b.field("STATUS").asInteger(), 0);
    EXPECT_EQ(b.field("RA_NO").asInteger(), 0);
    EXPECT_EQ(b.field("ENTERED").asString().trimmed(), "JANE");
    EXPECT_EQ(b.field("TOTPRICE").asCurrency(), Currency::fromInt(90));
    EXPECT_EQ(b.field("CARDVALID").asString(), "");
    const QString card = b.field("CARDNUMBER").asString();
    EXPECT_FALSE(card.contains("4929"));
    EXPECT_FALSE(card.contains("1234"));
    // Looks through the whole row, not just the column meant for the validation digits, so that
    // digits ending up in a note or any other column would be noticed too.
    for (int i = 0; i < b.fieldCount(); ++i)
        EXPECT_FALSE(b.field(i).asString().contains("321")) << b.field(i).name().toStdString();
    // Shown again: the number read back, the validation digits empty.
    reservationMode();
    // The number is taken from the stored row, since the reservation number is drawn during the
    // save. Showing the booking again proves that the enciphered card number can be turned back
    // into what was typed.
    choose(QString::number(b.field("RESNO").asInteger()));
    EXPECT_EQ(s->Text("CreditCardNumber"), "4929123456781234");
    EXPECT_EQ(s->Text("CardValidation"), "");
}

// A reservation marked as a GDS order writes two things: the booking, whose notes name the order,
// and an order row in the accounts folder. The test compares the two with what was typed and then
// closes the screen to check that destroying it causes no further traffic to the database server.
TEST_F(LifeCycleScreen, ANewReservationTakenAsAGDSOrderMakesItsOrderWithTheChosenSource)
{
    // A new installation's sources, listed by description.
    MainState().SetFlags(9, true);
    // The site flag is set before the screen opens, so the sources are already listed when the
    // combo is first looked at. They are in order of description, which makes index 2 the tour
    // operator, stored as the code TO.
    screen();
    auto* sources = child<QComboBox>(s, "GDSSrcCombo");
    ASSERT_EQ(sources->count(), 4);
    EXPECT_EQ(sources->itemText(0), "Corporate travel desk");
    EXPECT_EQ(sources->itemText(1), "Online travel agent");
    EXPECT_EQ(sources->itemText(2), "Tour operator");
    EXPECT_EQ(sources->itemText(3), "Travel agent");
    s->State().AgreementMode = false;
    responder->script = {Answer::Yes}; // on your insurance
    click("btnInsert");
    EXPECT_FALSE(child<QCheckBox>(s, "IsGDS")->isHidden());
    child<QLineEdit>(s, "InsertUserName")->setText("jane");
    child<QComboBox>(s, "cbRentalType")->setCurrentIndex(0);
    child<QCheckBox>(s, "IsGDS")->setChecked(true);
    child<QPushButton>(s, "Proceed")->click();
    ASSERT_EQ(s->State().OperationType, Op::boNewReservation);
    EXPECT_TRUE(s->State().GDSBooking);
    setBox(s, "RentalFromTime", "09.00");
    setBox(s, "RentalToTime", "09.00");
    setBox(s, "DaysCharged", "3");
    setBox(s, "RDHireCharge", "90.00");
    setBox(s, "CreditCardNumber", "4929123456781234");
    setBox(s, "CardValidation", "321");
    setBox(s, "ValidTo", "1227");
    // Each box takes no more than the order keeps.
    for (const auto& [box, width] : {std::pair{"GDSRenterEMail", 50}, std::pair{"GDSResNo", 20}, std::pair{"GDSIata", 10}}) {
        // Sixty characters are put into each box, and what remains has to be the width of the
        // order's column: 50, 20 or 10. The real values typed below then replace them.
        setBox(s, box, QString(60, 'X'));
        EXPECT_EQ(s->Text(box), QString(width, 'X')) << box;
    }
    setBox(s, "GDSRenterEMail", "mary@example.org");
    setBox(s, "GDSResNo", "ABC123");
    setBox(s, "GDSIata", "91234567");
    sources->setCurrentIndex(2);
    // Read before the save, while the box still shows the clerk's group, to be compared with the
    // group stored on the order.
    const QString group = child<QComboBox>(s, "ChargedGroup")->currentText();
    responder->seen.clear();
    life().SaveBooking(*s);
    ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    ASSERT_EQ(count("BOOKING"), 1);
    db::Table b;
    open(b, "BOOKING");
    b.first();
    // The order number is written six characters wide, so order 1 appears as five spaces and a 1
    // after the separating space. The comparison is exact, including the line breaks between the
    // three notes.
    const QString notes = "GDS reservation number ABC123\nIATA number 91234567\nOur GDS reference number      1";
    EXPECT_EQ(b.field("BOOKNOTES").asString(), notes);
    // Shown again, the notes name the order.
    reservationMode();
    choose(QString::number(b.field("RESNO").asInteger()));
    EXPECT_EQ(child<QPlainTextEdit>(s, "BookingNotes")->toPlainText(), notes);
    db::Table o;
    o.setFolder(accounts);
    o.setTableName("GDSORD");
    o.open();
    ASSERT_EQ(o.recordCount(), 1);
    o.first();
    EXPECT_EQ(o.field("SEQNO").asInteger(), 1);
    EXPECT_EQ(o.field("SOURCE").asString(), "TO");
    EXPECT_EQ(o.field("EMAIL").asString(), "mary@example.org");
    EXPECT_EQ(o.field("INPUTBY").asString(), "JANE");
    // The date and group on the order are compared with the booking and the screen and not with
    // fixed text, so the test keeps working whatever day and first group the fixture supplies.
    EXPECT_EQ(o.field("DREQ").asDate(), b.field("STARTDATE").asDate());
    EXPECT_EQ(o.field("VALUE").asCurrency(), Currency::fromInt(90)); // the hire charge goods of the save
    EXPECT_EQ(o.field("VTYPE").asString(), group);
    EXPECT_EQ(o.field("RESNO").asString(), "ABC123");
    EXPECT_EQ(o.field("IATA").asString(), "91234567");
    o.close();
    b.close();

    // Closed by the clerk, the screen closes every table it opened (the orders' among them):
    // taking it down afterwards asks the server nothing, so no answer is waited for with the
    // event loop running over a screen half destroyed.
    child<QPushButton>(s, "btnClose")->click();
    // Being no longer ready shows that the close went through; without that, the count below would
    // measure a screen that still had tables open.
    ASSERT_FALSE(s->Ready());
    // The count of round trips is kept for the whole process and not for one connection, so
    // nothing else that talks to the server may be put between this line and the check after the
    // delete.
    const quint64 trips = db::PgConnection::roundTrips();
    delete s;
    EXPECT_EQ(db::PgConnection::roundTrips(), trips);
}

// Answering No to the insurance question leads to the customer's own insurance, which offers four
// rental types here against the five listed for the site's own insurance. The combo holds
// positions, so the list of choices maps them to the rental types 0, 2, 5 and 6.
TEST_F(LifeCycleScreen, ANewBookingOnTheCustomersOwnInsurance)
{
    // On a scheme site: four rental types, the caption saying so and the note on special rates.
    MainState().SetFlags(TMainState::FlagScheme, true);
    screen();
    responder->script = {Answer::No};
    click("btnInsert");
    auto* types = child<QComboBox>(s, "cbRentalType");
    EXPECT_EQ(types->count(), 4);
    EXPECT_EQ(s->State().RentalTypeChoices, (QList<int>{0, 2, 5, 6}));
    EXPECT_EQ(s->Text("InsertCaption"), "Adding a new agreement with customer own insurance");
    EXPECT_FALSE(child<QFrame>(s, "AddCOIPanel")->isHidden());
    EXPECT_EQ(s->Text("AddCOIHeading"), "Interim invoices");
    // Proceeding without a name, then without a rental type, keeps the panel open.
    responder->seen.clear();
    // Pressed twice without clearing the boxes in between, so both refusals appear in the order in
    // which the panel checks them: the name first, then the rental type. The operation stays idle
    // throughout.
    child<QPushButton>(s, "Proceed")->click();
    child<QLineEdit>(s, "InsertUserName")->setText("jane");
    child<QPushButton>(s, "Proceed")->click();
    EXPECT_EQ(texts(), (QStringList{"Please enter your name", "You must select the rental type"}));
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_FALSE(child<QFrame>(s, "InsertPanel")->isHidden());
}

// No differs from Cancel: both write nothing, but No also ends the operation and leaves the screen
// idle, where Cancel keeps the typed booking open for another try.
TEST_F(LifeCycleScreen, NoToTheConfirmationSavesNothing)
{
    s = startOperation(Op::boNewReservation, 1);
    responder->seen.clear();
    responder->script = {Answer::No};
    life().SaveBooking(*s);
    EXPECT_EQ(texts(), QStringList{"Confirm record changes"});
    EXPECT_EQ(count("BOOKING"), 0);
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
}

TEST_F(LifeCycleScreen, BookingOutTakesTheDepositAndGivesAnAgreementNumber)
{
    booking({{"RESNO", 5}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 14)}, {"HIREDAYS", 3}, {"PAYDAYS", 3},
             {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"TOTPRICE", 90.0}, {"GRANDTOTAL", 90.0}, {"VAT", 18.0},
             {"DAMAGE", 250.0}, {"THEFT", 1500.0}, {"METHOD", "VISA"}, {"PAYTYPE", "001"}});
    screen();
    reservationMode();
    choose("5");
    responder->typed = {"JANE"};
    click("btnBookOut");
    ASSERT_EQ(s->State().OperationType, Op::boBookOut);
    EXPECT_EQ(s->windowTitle(), "Booking out reservation 5");
    EXPECT_EQ(s->Table("Booking").state(), db::TableState::Edit); // held locked
    responder->seen.clear();
    // The booking row is locked from the book-out command until this save ends. The save asks for
    // confirmation, calls the payer and has the amount confirmed, and then draws agreement number
    // 1 and records 358.00 as one cash row of kind 2.
    life().SaveBooking(*s);
    EXPECT_EQ(texts(), (QStringList{"Confirm record changes", "Confirm the amount taken is 358.00"}))
        << texts().join("|").toStdString();
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].damageCaption, "The damage excess is");
    EXPECT_EQ(payments[0].recommended, Currency::fromInt(358)); // 108.00 + 250.00
    EXPECT_EQ(payments[0].minimum, Currency::fromInt(233));      // 108.00 + 125.00
    EXPECT_EQ(stored(5, "STATUS"), "1");
    EXPECT_EQ(stored(5, "RA_NO"), "1");
    EXPECT_EQ(stored(5, "ADVANCES"), "358");
    EXPECT_EQ(cashRows(2), 1);
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
}

// The save is made to fail by a unit number with no vehicle behind it. After the failure the
// booking must still be locked and open on the screen, with nothing changed in the tables, so that
// the clerk can put the cause right and accept again.
TEST_F(LifeCycleScreen, AFailedSaveKeepsTheOperationOpenAndWritesNothing)
{
    booking({{"RESNO", 5}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 14)}, {"HIREDAYS", 3}, {"PAYDAYS", 3},
             {"GRANDTOTAL", 90.0}, {"VAT", 18.0}, {"METHOD", "VISA"}, {"PAYTYPE", "001"}});
    screen();
    reservationMode();
    choose("5");
    responder->typed = {"JANE"};
    click("btnBookOut");
    setBox(s, "UnitNumber", "99"); // no such vehicle
    responder->seen.clear();
    life().SaveBooking(*s);
    EXPECT_EQ(texts().last(), "Vehicle unit 99 is not on file");
    EXPECT_EQ(s->State().OperationType, Op::boBookOut);
    EXPECT_EQ(s->Table("Booking").state(), db::TableState::Edit);
    EXPECT_EQ(stored(5, "STATUS"), "0");
    EXPECT_EQ(stored(5, "RA_NO").toInt(), 0);
    EXPECT_EQ(count("CASH"), 0);
    // The agreement number drawn for the quotation stays with the operation for the next try.
    EXPECT_EQ(s->State().CurrentRANumber, 1);
    // Adds the missing vehicle while the operation is still open, which is enough for the retry to
    // succeed. The agreement gets number 1, the one already drawn, so the failed attempt leaves no
    // gap in the numbers.
    add("VEHICLE", {{"UNIT", 99}, {"REG_NO", "AB12CDE"}, {"STATUS", 0}});
    responder->seen.clear();
    life().SaveBooking(*s);
    EXPECT_EQ(stored(5, "STATUS"), "1");
    EXPECT_EQ(stored(5, "RA_NO"), "1");
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
}

// A save that fails (another workstation holds what it needs, the server goes away) leaves
// the screen's figures as they were before the accept: the retry asks for the same deposit
// and records it once.
namespace {

// Brings a reservation to the point just before a book-out is accepted and offers the two checks
// shared by the failure tests: that a failed save left screen and tables as they were, and that
// the next accept takes the deposit once.
struct FailedBookOut : LifeCycleScreen {
    void SetUp() override
    {
        LifeCycleScreen::SetUp();
        booking({{"RESNO", 5}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 14)}, {"HIREDAYS", 3}, {"PAYDAYS", 3},
                 {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"TOTPRICE", 90.0}, {"GRANDTOTAL", 90.0}, {"VAT", 18.0},
                 {"DAMAGE", 250.0}, {"THEFT", 1500.0}, {"METHOD", "VISA"}, {"PAYTYPE", "001"}});
        screen();
        reservationMode();
        choose("5");
        responder->typed = {"JANE"};
        click("btnBookOut");
        ASSERT_EQ(s->State().OperationType, Op::boBookOut);
        // Taken after the book-out has started and before the accept, so these are the figures a
        // failed save has to go back to. They are compared again in expectNothingTaken.
        paidBefore = lifecycle::TotalFigure(*s, TotalField::TotalPaid);
        depositBefore = lifecycle::TotalFigure(*s, TotalField::BookOutDeposit);
    }
    void TearDown() override
    {
        // Restored here as well as in the test that shortens it, because a failed assertion leaves
        // that test early and the short limit would otherwise apply to the tests that follow.
        SetLockWaitLimit(10000);
        LifeCycleScreen::TearDown();
    }
    // The message given is expected last, after the confirmation and the deposit question, which
    // places the failure after the clerk has agreed the amount. Screen figures and stored rows are
    // both looked at, since a rolled back table does not by itself undo what the accept added on
    // the screen.
    void expectNothingTaken(const QString& told)
    {
        EXPECT_EQ(texts(), (QStringList{"Confirm record changes", "Confirm the amount taken is 358.00", told}))
            << texts().join("|").toStdString();
        EXPECT_EQ(s->State().OperationType, Op::boBookOut);
        EXPECT_EQ(lifecycle::TotalFigure(*s, TotalField::TotalPaid), paidBefore);
        EXPECT_EQ(lifecycle::TotalFigure(*s, TotalField::BookOutDeposit), depositBefore);
        EXPECT_EQ(s->State().CashToDate, Currency());
        EXPECT_EQ(stored(5, "STATUS"), "0");
        EXPECT_EQ(count("CASH"), 0);
    }
    // Two payment requests are expected in all, the failed one and this one, both recommending
    // 358.00. Had the first attempt's 358.00 stayed in the total paid, it would have been taken
    // off the recommendation, and the second request would have asked for nothing.
    void retryTakesTheDepositOnce()
    {
        responder->seen.clear();
        life().SaveBooking(*s);
        EXPECT_EQ(texts(), (QStringList{"Confirm record changes", "Confirm the amount taken is 358.00"}))
            << texts().join("|").toStdString();
        ASSERT_EQ(payments.size(), 2);
        EXPECT_EQ(payments[1].recommended, Currency::fromInt(358));
        EXPECT_EQ(stored(5, "STATUS"), "1");
        EXPECT_EQ(stored(5, "ADVANCES"), "358");
        EXPECT_EQ(cashRows(2), 1);
        db::Table cash;
        open(cash, "CASH");
        cash.first();
        EXPECT_EQ(cash.field("AMNT_PAID").asCurrency(), Currency::fromInt(358));
        EXPECT_EQ(s->State().OperationType, Op::boIdle);
    }
    Currency paidBefore, depositBefore;
};

} // namespace

TEST_F(FailedBookOut, ARecordHeldElsewhereForTooLongFailsTheSaveAndTheRetryTakesTheSameDeposit)
{
    // Year 2027 and period 9 are the accounting period set up by the fixture, so this is the row
    // the save has to update. Holding that row makes the save fail late, after the deposit has
    // been agreed.
    add("STATS", {{"YEAR", 2027}, {"PERIOD", 9}});
    db::Table stats;
    open(stats, "STATS");
    stats.last();
    // The limit is kept far below the 60000 for which the peer is told to hold the row, so the
    // save gives up while the row is still held. The ordinary limit comes back before the retry.
    SetLockWaitLimit(400);
    QProcess peer;
    peer.start(QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer"),
               {"hold", folder, "STATS", QString::number(stats.recNo()), "60000"});
    ASSERT_TRUE(peer.waitForStarted(30000));
    QByteArray out;
    // The save must not start until the peer has reported its lock, or it could get to the row
    // first and succeed. The output is collected across reads, because the word may arrive in
    // pieces.
    while (!out.contains("locked")) {
        ASSERT_TRUE(peer.waitForReadyRead(30000));
        out += peer.readAllStandardOutput();
    }
    responder->seen.clear();
    life().SaveBooking(*s);
    expectNothingTaken("Another workstation is still using the data on monthly statistics, so the change was not "
                       "saved. Please try again in a moment.");
    // The peer is killed and not waited out, and its end is awaited before the retry so that its
    // hold on the statistics row goes with it.
    peer.kill();
    peer.waitForFinished(30000);
    SetLockWaitLimit(10000);
    retryTakesTheDepositOnce();
}

TEST_F(FailedBookOut, AServerGoneDuringTheSaveFailsItAndTheRetryTakesTheSameDeposit)
{
    if (!testsupport::serverBackend())
        GTEST_SKIP() << "a folder's database file has no server to lose";
    // The server is stopped from inside the box that confirms the amount, so the connection
    // disappears between the clerk's agreement and the writing of the booking.
    testsupport::PgTestServer* pg = testsupport::PgTestServer::instance();
    responder->onBox = [&](const platform::BoxRequest& r) {
        if (r.text.startsWith("Confirm the amount taken"))
            pg->stopServer();
    };
    responder->seen.clear();
    life().SaveBooking(*s);
    // Removed before the retry, which shows the same box again and would otherwise stop the server
    // a second time. The callback also refers to a local variable of this test.
    responder->onBox = nullptr;
    pg->startServer(); // before the tables are looked at
    expectNothingTaken("The connection to the database server was lost, and the server cannot be reached now (" +
                       server.address().describe() + ")");
    retryTakesTheDepositOnce();
}

// The server ends the session that makes the n-th write (a statement that adds, changes or
// removes rows of any table of the schema) from now on.
static void cutAtWrite(const ::db::ServerAddress& schema, int n)
{
    ::db::PgConnection admin(schema);
    // The count is kept in a sequence because a sequence does not go back when a transaction is
    // rolled back. After the cut at write n the next write counts as n + 1, so the condition is
    // not met again and the clerk's retry runs through.
    admin.exec("CREATE SEQUENCE cut_seq");
    admin.exec("CREATE TABLE cut_at(n integer)");
    admin.exec(QString("INSERT INTO cut_at VALUES (%1)").arg(n));
    // The function ends the very session that is writing, so the program sees its connection break
    // in the middle of its own save. It returns null, which is allowed here because the result of
    // a statement-level AFTER trigger is ignored.
    admin.exec("CREATE FUNCTION cut_write() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN "
               "IF nextval('cut_seq') = (SELECT n FROM cut_at) THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
               "END IF; RETURN NULL; END$f$");
    // Puts the trigger on the tables of the current schema, apart from those whose names begin
    // with _qn and the helper table. The backslash makes the underscore a literal character, since
    // in LIKE it would match any character. A statement trigger counts one write however many rows
    // it touches, even none.
    admin.exec("DO $d$ DECLARE t text; BEGIN FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = "
               "current_schema() AND tablename NOT LIKE '\\_qn%' AND tablename <> 'cut_at' LOOP EXECUTE "
               "format('CREATE TRIGGER cut_write AFTER INSERT OR UPDATE OR DELETE ON %I FOR EACH STATEMENT "
               "EXECUTE FUNCTION cut_write()', t); END LOOP; END $d$");
}

// The server ends the session of a book-out's save at its n-th write (of any table of the
// data folder): the clerk is told that it was saved exactly when it was; one not saved is
// saved once by the next accept; nothing goes to the crash reporter.
struct CutBookOut : FailedBookOut, ::testing::WithParamInterface<int> {};

// Whichever write is cut, the test allows two outcomes and tells them apart by the stored status:
// the booking was saved and no message denies it, or it was not saved and the operation is still
// open for one clean retry.
TEST_P(CutBookOut, TheClerkIsToldSavedExactlyWhenTheBookingWasWritten)
{
    if (!testsupport::serverBackend())
        GTEST_SKIP() << "a folder's database file has no connection to break";
    // Set up after the fixture has added its rows and started the book-out, so the counting begins
    // with the save and n does not depend on how many writes the preparation made.
    cutAtWrite(server.address(), GetParam());
    responder->seen.clear();
    try {
        // An exception may leave the save if it is a connection error, which the program handles
        // further out. Any other one is reported as a failure, but the checks below still run and
        // show what state it left.
        life().SaveBooking(*s);
    } catch (const ::db::DbError& e) {
        // Left to the program's own handling of a lost connection, never to the crash reporter.
        EXPECT_TRUE(::db::isConnectionError(e.code())) << e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "would reach the crash reporter: " << e.what();
    }
    // The table decides which branch applies, not the messages. A save with fewer than n writes is
    // never cut and arrives here as saved.
    if (stored(5, "STATUS") == "1") {
        for (const QString& told : texts())
            EXPECT_FALSE(told.contains("not saved") || told.contains("could not be done")) << told.toStdString();
        EXPECT_EQ(s->State().OperationType, Op::boIdle);
        EXPECT_EQ(stored(5, "ADVANCES"), "358");
        EXPECT_EQ(count("CASH"), 1);
    } else {
        // Nothing was taken and the operation is still open; the next accept saves it once.
        EXPECT_EQ(s->State().OperationType, Op::boBookOut);
        EXPECT_EQ(count("CASH"), 0);
        EXPECT_EQ(s->State().CashToDate, Currency());
        ASSERT_FALSE(texts().isEmpty());
        // Two wordings are accepted because the break can be reported either as a lost transaction
        // or as a lost connection, depending on where in the save it is noticed.
        EXPECT_TRUE(texts().last() == ::db::transactionLostText() || texts().last() == ::db::PgConnection::lostMessage())
            << texts().join("|").toStdString();
        // The payment requests are counted from this point, because the cut may have come before
        // or after the payer was called in the first attempt. The retry must add exactly one.
        const qsizetype paid = payments.size();
        responder->seen.clear();
        life().SaveBooking(*s);
        EXPECT_EQ(texts(), (QStringList{"Confirm record changes", "Confirm the amount taken is 358.00"}))
            << texts().join("|").toStdString();
        EXPECT_EQ(payments.size(), paid + 1);
        EXPECT_EQ(stored(5, "STATUS"), "1");
        EXPECT_EQ(stored(5, "ADVANCES"), "358");
        EXPECT_EQ(count("CASH"), 1);
        EXPECT_EQ(s->State().OperationType, Op::boIdle);
    }
}

// The end of the range is not included, so the writes 1 to 8 are tried, each as a test of its own
// with a fresh data folder and a fresh counter.
INSTANTIATE_TEST_SUITE_P(AtEveryWrite, CutBookOut, ::testing::Range(1, 9));

// The book-in command on a reservation gives it up, and the money paid decides how. Reservation 5
// has no deposit and is deleted with its extra. Reservation 6 holds 50.00, so it is kept as a
// closed, invoiced agreement number 1 with a final amount of -50 and a refund row, and its extra
// is removed.
TEST_F(LifeCycleScreen, DeletingAReservationWithoutAndWithADeposit)
{
    booking({{"RESNO", 5}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 14)}, {"HIREDAYS", 3}});
    add("EXTRA", {{"RESERVE", 5}, {"ITEM", "CDW"}, {"TOTALCOST", 10.0}});
    booking({{"RESNO", 6}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 14)}, {"HIREDAYS", 3}, {"TOTALPAID", 50.0},
             {"DEPOSIT", 50.0}, {"METHOD", "VISA"}});
    add("EXTRA", {{"RESERVE", 6}, {"ITEM", "CDW"}, {"TOTALCOST", 10.0}});
    // The cash row of a reservation carries the reservation number in the RA_NO column, since no
    // agreement number has been given yet. The amount matches the booking's TOTALPAID, as it would
    // after a real payment.
    add("CASH", {{"RA_NO", 6}, {"AMNT_PAID", 50.0}, {"DEPOSIT", 0}});
    screen();
    reservationMode();
    choose("5");
    responder->typed = {"JANE"};
    responder->seen.clear();
    click("btnBookIn");
    EXPECT_EQ(texts().last(), "Do you really want to delete this reservation");
    EXPECT_FALSE(exists("BOOKING", "RESNO", "     5"));
    // The one extra left is that of reservation 6, which shows that the deletion took the lines of
    // reservation 5 alone.
    EXPECT_EQ(count("EXTRA"), 1);
    EXPECT_EQ(s->State().OperationType, Op::boIdle);

    choose("6");
    responder->typed = {"JANE"};
    responder->seen.clear();
    click("btnBookIn");
    EXPECT_TRUE(texts().contains("Do you really want to cancel this reservation and refund any outstanding deposits"));
    EXPECT_EQ(stored(6, "STATUS"), "2");
    EXPECT_EQ(stored(6, "LINVOICED"), "True");
    EXPECT_EQ(stored(6, "RA_NO"), "1");
    EXPECT_EQ(stored(6, "FINAL"), "-50");
    EXPECT_EQ(count("EXTRA"), 0);
    EXPECT_EQ(cashRows(8), 1); // the refund
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].depositCaption, "REFUND - You must now refund the renter");
}

// A people area whose writing fails part-way through a save.
struct FailingPeople : TPeopleService {
    // Stands in for a write that goes wrong after the save has begun. The exception has to undo
    // what was already written and its text has to reach the clerk.
    void SavePeople(TBookMaint&, bool) override { throw std::runtime_error("The renter could not be written"); }
};

// Unlike a failed book-out, a failed cancellation does not stay open: the screen goes back to
// idle, the lock is given up and calculated fields are switched on again. The refund, the removal
// of the extra and the agreement number must all be undone with it.
TEST_F(LifeCycleScreen, ACancellationThatFailsToSaveLetsTheReservationGo)
{
    booking({{"RESNO", 6}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 14)}, {"HIREDAYS", 3}, {"TOTALPAID", 50.0},
             {"DEPOSIT", 50.0}, {"METHOD", "VISA"}});
    add("EXTRA", {{"RESERVE", 6}, {"ITEM", "CDW"}, {"TOTALCOST", 10.0}});
    add("CASH", {{"RA_NO", 6}, {"AMNT_PAID", 50.0}, {"DEPOSIT", 0}});
    screen();
    reservationMode();
    choose("6");
    // Swapped after the reservation has been shown, so that loading still uses the ordinary people
    // service and the failure is confined to the save.
    s->Services().SetPeople(std::make_unique<FailingPeople>());
    responder->typed = {"JANE"};
    responder->seen.clear();
    click("btnBookIn");
    EXPECT_EQ(texts().last(), "The renter could not be written");
    // Nothing written, no number used, and the reservation free for this or another workstation.
    EXPECT_EQ(stored(6, "STATUS"), "0");
    EXPECT_EQ(stored(6, "RA_NO").toInt(), 0);
    EXPECT_EQ(count("EXTRA"), 1);
    EXPECT_EQ(count("CASH"), 1);
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_TRUE(s->State().CalcFieldsOn);
    EXPECT_NE(s->Table("Booking").state(), db::TableState::Edit);
    // A second table object tries to edit the same row. The edit would throw if the screen still
    // held the lock, so this checks the lock itself and not just the state the screen reports.
    db::Table other;
    open(other, "BOOKING");
    other.first();
    EXPECT_NO_THROW(other.edit());
    other.cancel();
}

TEST_F(LifeCycleScreen, ABookingLockedElsewhereIsWaitedFor)
{
    booking({{"RESNO", 5}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 14)}, {"HIREDAYS", 3}});
    screen();
    reservationMode();
    choose("5");
    QProcess peer;
    // The peer process locks record 1 of the booking table, the only one there, for 1500 ms. A
    // separate process is used so that the lock really belongs to someone else.
    peer.start(QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer"), {"hold", folder, "BOOKING", "1", "1500"});
    ASSERT_TRUE(peer.waitForStarted(30000));
    QByteArray out;
    while (!out.contains("locked")) {
        ASSERT_TRUE(peer.waitForReadyRead(30000));
        out += peer.readAllStandardOutput();
    }
    QElapsedTimer waited;
    // The clock starts after the peer has announced its lock, so a little of the 1500 ms has
    // already gone by. The check below asks for 1000 ms to leave room for that and still rule out
    // an edit that did not wait.
    waited.start();
    responder->typed = {"JANE"};
    click("btnEdit");
    // The edit went on only once the other process had let the booking go (it holds it for
    // 1.5 s after saying so).
    EXPECT_GE(waited.elapsed(), 1000);
    peer.waitForFinished(30000);
    EXPECT_EQ(s->State().OperationType, Op::boAmend);
    EXPECT_EQ(s->Table("Booking").state(), db::TableState::Edit);
    EXPECT_EQ(s->windowTitle(), "Amending reservation 5");
    EXPECT_TRUE(child<QPushButton>(s, "btnAddAdditional")->isEnabled());
}

TEST_F(LifeCycleScreen, ClosingNowAndInvoicingLater)
{
    // Back at the time booked, three days on.
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 1}, {"RA_NO", 3}});
    booking({{"RESNO", 5}, {"RA_NO", 3}, {"STATUS", 1}, {"UNIT", 12}, {"STARTDATE", QDate(2026, 12, 11)},
             {"HIREDAYS", 3}, {"PAYDAYS", 3}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"MILESOUT", 1000},
             {"TOTPRICE", 90.0}, {"GRANDTOTAL", 90.0}, {"VAT", 18.0}, {"METHOD", "VISA"}, {"PAYTYPE", "001"}});
    screen();
    choose("3");
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::No, Answer::No}; // name; invoice now: No; damaged: No
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    EXPECT_FALSE(s->State().InvoiceNow);
    EXPECT_EQ(s->windowTitle(), "Closing rental agreement 3");
    EXPECT_EQ(s->Text("DamageIn1"), "See check-in slip");
    setBox(s, "MileageIn", "1300");
    // The revenue question comes first, before any page is checked; No stops the accept.
    responder->seen.clear();
    responder->script = {Answer::No};
    // Uses the screen's accept command, where the revenue question is asked. The save further down
    // calls the life cycle directly and so goes straight to its own confirmation, without that
    // question.
    s->btnAcceptClick();
    EXPECT_EQ(texts(), (QStringList{"Have you entered all of your rental revenue\nRental revenue may not be changed at the point of invoice"}));
    EXPECT_EQ(stored(5, "STATUS"), "1");
    responder->seen.clear();
    life().SaveBooking(*s);
    EXPECT_EQ(texts(), (QStringList{"Confirm record changes. Note that you will be producing the invoice for this agreement at a later date and time",
                                    "This has now been closed but you must invoice before the next month end"}));
    EXPECT_EQ(stored(5, "STATUS"), "2");
    EXPECT_EQ(stored(5, "LINVOICED"), "False");
    EXPECT_EQ(MasterFixture::stored("VEHICLE", "UNIT", "    12", "STATUS").trimmed(), "0");
    EXPECT_EQ(count("CASH"), 0);

    // "&Invoice": booked in again, invoiced without the question, the final amount taken.
    choose("3");
    // The same button carries another caption for an agreement that is closed but not invoiced.
    // Its command then skips the question whether to invoice now and sets InvoiceNow itself.
    EXPECT_EQ(child<QPushButton>(s, "btnBookIn")->text(), "&Invoice");
    responder->typed = {"JANE"};
    responder->seen.clear();
    click("btnBookIn");
    EXPECT_FALSE(texts().contains("Do you want to produce the invoice now"));
    EXPECT_TRUE(s->State().InvoiceNow);
    responder->seen.clear();
    life().SaveBooking(*s);
    EXPECT_EQ(texts(), (QStringList{"Confirm record changes", "Confirm the final amount taken is 108.00"}));
    EXPECT_EQ(stored(5, "LINVOICED"), "True");
    EXPECT_EQ(stored(5, "FINAL"), "108");
    EXPECT_EQ(cashRows(4), 1);
}

TEST_F(LifeCycleScreen, BookingInEndsTheHireNow)
{
    // Out on 10/12 at 09.00 for two days, back on 14/12 at 10.30: five days on rent.
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 1}, {"RA_NO", 3}});
    booking({{"RESNO", 5}, {"RA_NO", 3}, {"STATUS", 1}, {"UNIT", 12}, {"STARTDATE", QDate(2026, 12, 10)},
             {"HIREDAYS", 2}, {"PAYDAYS", 2}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"MILESOUT", 1000},
             {"TOTPRICE", 60.0}, {"GRANDTOTAL", 60.0}, {"VAT", 12.0}, {"METHOD", "VISA"}, {"PAYTYPE", "001"}});
    screen();
    s->show(); // the end date is worked on while the pages are on the screen
    choose("3");
    EXPECT_EQ(s->Text("RentalToDate"), "12/12/2026");
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::No, Answer::No}; // name; invoice now: No; damaged: No
    responder->seen.clear();
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    EXPECT_EQ(s->Text("RentalToDate"), "14/12/2026");
    EXPECT_EQ(s->Text("RentalToTime"), "10.30");
    EXPECT_EQ(s->Text("DaysOnRent").trimmed(), "5");
    EXPECT_TRUE(texts().contains("The Hire charge will be recalculated according to the price tariff for the "
                                 "Charged Group.\nYou may change the Hire charge again manually later"))
        << texts().join("|").toStdString();
    setBox(s, "MileageIn", "1300");
    responder->seen.clear();
    life().SaveBooking(*s);
    EXPECT_EQ(stored(5, "STATUS"), "2") << texts().join("|").toStdString();
    EXPECT_EQ(stored(5, "HIREDAYS"), "5");
    // Times are stored as hours with the minutes in the decimals, so 10.30 reads back as 10.3 and
    // does not mean 18 minutes past ten.
    EXPECT_EQ(stored(5, "TIMEIN").toDouble(), 10.3);
}

// A booking chosen puts its stored figures into the model as they are shown (amounts to the
// penny, the allowance in whole miles), and the boxes show the model's values. A proof of
// identity stored as a bare number is the list's place; one beyond the list is none.
TEST_F(LifeCycleScreen, TheStoredFiguresAreTheModelsShownInTheirBoxes)
{
    // The values are chosen so that reading them in a wrong unit would show: 100.00 over three
    // days gives 33.33 a day, a time of 9.3 means 09:30, and 12.5 keeps its half penny. ID1 holds
    // a number beyond the list and ID2 a bare 2, which becomes the code 002 in second place.
    booking({{"RESNO", 7}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 1)}, {"HIREDAYS", 3}, {"PAYDAYS", 3},
             {"TIMEOUT", 9.3}, {"TIMEIN", 9.3}, {"TOTPRICE", 100.0}, {"THRESHOLD", 150}, {"THRESHRATE", 12.5},
             {"CDWPERDAY", 6.75}, {"DAMAGE", 750.0}, {"THEFT", 1000.0}, {"OVERHEIGHT", 250.0}, {"MILESOUT", 1000},
             {"MILESIN", 1234}, {"ID1", "099"}, {"ID2", "2"}, {"TIMEATRES1", "0208"}, {"CARDFROM", "0126"},
             {"CARDEXPIRE", "1228"}, {"CCLIM", 500}});
    screen();
    reservationMode();
    choose("7");
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    const TBookingModel& m = s->Model();
    // Pairs each box with the model's value and the text expected in it. The values are copied
    // when the array is built, so it has to come after the booking is chosen. The leading spaces
    // belong to the expected text, because the amounts are shown at a fixed width.
    const struct {
        const char* box;
        Currency value;
        const char* shown;
    } figures[] = {{"RDHireCharge", m.HireCharge, "  100.00"},  {"RDDailyRate", m.DailyRate, "   33.33"},
                   {"FreeMiles", m.FreeMiles, " 150"},          {"ExcessPence", m.ExcessPence, " 12.50"},
                   {"CDWPerDay", m.CDWPerDay, "    6.75"},      {"DamageLiability", m.Damage, "  750.00"},
                   {"TheftLiability", m.Theft, " 1000.00"},     {"OverHeightLiability", m.Overheight, "  250.00"}};
    // Runs parallel to the table above and is read with the same index, so a box added or moved
    // there needs the same change here.
    const Currency expected[] = {Currency::fromInt(100), Currency::fromDouble(33.33), Currency::fromInt(150),
                                 Currency::fromDouble(12.5), Currency::fromDouble(6.75), Currency::fromInt(750),
                                 Currency::fromInt(1000), Currency::fromInt(250)};
    for (size_t i = 0; i < std::size(figures); ++i) {
        EXPECT_EQ(figures[i].value, expected[i]) << figures[i].box;
        EXPECT_EQ(s->Text(figures[i].box), figures[i].shown) << figures[i].box;
    }
    EXPECT_EQ(m.RentalFromDate, QDate(2026, 12, 1));
    EXPECT_EQ(m.RentalFromTime, QTime(9, 30));
    EXPECT_EQ(s->Text("RentalFromDate"), "01/12/2026");
    EXPECT_EQ(s->Text("RentalFromTime"), "09.30");
    EXPECT_EQ(s->Text("FromDay"), "Tue");
    EXPECT_EQ(m.DaysCharged, 3);
    EXPECT_EQ(s->Text("DaysCharged"), "3");
    EXPECT_EQ(m.InvoicedDays, 0);
    // With no days invoiced there is no date invoiced up to: the model holds an invalid date and
    // the box is empty.
    EXPECT_FALSE(m.InvoicedTo.isValid());
    EXPECT_EQ(s->Text("IVDate"), "");
    EXPECT_EQ(m.MileageOut, 1000);
    EXPECT_EQ(m.MileageIn, 1234);
    EXPECT_EQ(s->Text("MileageOut"), "1000");
    EXPECT_EQ(s->Text("MileageIn"), "1234");
    // An identity the list does not know is loaded as empty text, which leaves its combo with no
    // choice (-1). The known one keeps its three-digit code and selects index 1.
    EXPECT_EQ(m.ProofOfId, (std::array<QString, 3>{"", "002", ""}));
    EXPECT_EQ(s->ListIndex("cbID1"), -1);
    EXPECT_EQ(s->ListIndex("cbID2"), 1);
    EXPECT_EQ(m.RenterTimeAtResidence, "0208");
    EXPECT_EQ(m.CardValidFrom, "0126");
    EXPECT_EQ(m.CardValidTo, "1228");
    EXPECT_EQ(s->Text("ValidFrom"), "01/26");
    EXPECT_EQ(s->Text("ValidTo"), "12/28");
    EXPECT_EQ(m.AuthLimit, 500);
    EXPECT_EQ(s->Text("AuthLimit"), "500");
}

// Reservation 6 is shown between the two visits to 5 to prove that the tick follows the booking
// and is cleared again. The amendment then changes nothing but the reference, and both the weekend
// mark and the price of 50.00 must survive the save without being worked out afresh.
TEST_F(LifeCycleScreen, TheWeekendRateIsShownAndKept)
{
    booking({{"RESNO", 5}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 18)}, {"HIREDAYS", 2}, {"PAYDAYS", 2},
             {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"TOTPRICE", 50.0}, {"WEEKEND", true}});
    booking({{"RESNO", 6}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 18)}, {"HIREDAYS", 2}, {"PAYDAYS", 2}});
    screen();
    reservationMode();
    choose("5");
    EXPECT_TRUE(child<QCheckBox>(s, "WeekendRate")->isChecked());
    EXPECT_EQ(s->Text("RDHireCharge"), "   50.00");
    choose("6");
    EXPECT_FALSE(child<QCheckBox>(s, "WeekendRate")->isChecked());
    choose("5");
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    setBox(s, "BookingReference", "PO 77");
    life().SaveBooking(*s);
    EXPECT_EQ(stored(5, "BOOKREF"), "PO 77");
    EXPECT_EQ(stored(5, "WEEKEND"), "True");
    EXPECT_EQ(stored(5, "TOTPRICE"), "50");
}

// Of 200.00 invoiced 100.00 is paid, so 100.00 is owing. A receipt of 50.00 raises the paid figure
// to 150.00 and lowers the amount owing to 50.00 as soon as the box is left; the tables change
// when the receipt is accepted.
TEST_F(LifeCycleScreen, ACashReceiptRaisesTheCashReceived)
{
    booking({{"RESNO", 5}, {"RA_NO", 4}, {"STATUS", 2}, {"LINVOICED", true}, {"STARTDATE", QDate(2026, 12, 1)},
             {"HIREDAYS", 3}, {"PAYDAYS", 3}, {"TOTPRICE", 200.0}, {"GRANDTOTAL", 200.0}, {"TOTALPAID", 100.0}});
    screen();
    choose("4");
    responder->typed = {"JANE"};
    click("btnCash");
    ASSERT_EQ(s->State().OperationType, Op::boReceiveCash);
    EXPECT_EQ(s->windowTitle(), "Receiving cash against rental agreement 4");
    EXPECT_EQ(s->Text("TopOwing").trimmed(), "100.00");
    // Typed money is checked as every amount of the screen is.
    setBox(s, "CashReceiptAmount", "fifty");
    responder->seen.clear();
    // Leaving the box reports whether the text is an amount. A refused text must not touch the
    // running total, which is why the figure is checked at 100.00 before a proper amount is typed.
    EXPECT_FALSE(life().CashReceiptAmountExit(*s));
    EXPECT_EQ(texts(), QStringList{"This is an invalid number"});
    EXPECT_EQ(s->Table("TempFile").field("FLD29").asCurrency(), Currency::fromInt(100));
    setBox(s, "CashReceiptAmount", "50");
    ASSERT_TRUE(life().CashReceiptAmountExit(*s));
    EXPECT_EQ(s->Text("CashReceiptAmount").trimmed(), "50.00");
    EXPECT_EQ(s->Table("TempFile").field("FLD29").asCurrency(), Currency::fromInt(150));
    EXPECT_EQ(s->Text("TopOwing").trimmed(), "50.00"); // fallen by the receipt
    // Accepted through the screen's own command: every payment method is offered, one is chosen.
    auto* methods = child<QComboBox>(s, "CashReceiptMethod");
    ASSERT_EQ(methods->count(), 6);
    EXPECT_EQ(methods->currentIndex(), -1);
    responder->seen.clear();
    // Accepted once with no method chosen, to show that the receipt is refused and no cash row
    // written. The operation stays open, so choosing a method and accepting again is enough.
    s->btnAcceptClick();
    EXPECT_EQ(texts().size(), 1) << texts().join("|").toStdString();
    EXPECT_TRUE(texts().value(0).startsWith("Please enter the ")) << texts().join("|").toStdString();
    EXPECT_EQ(count("CASH"), 0);
    // The entry is found by its stored code and not by its place or wording, and the same code is
    // expected in the cash row.
    methods->setCurrentIndex(methods->findData("CHQ"));
    responder->seen.clear();
    s->btnAcceptClick();
    EXPECT_EQ(texts(), QStringList{"Confirm record changes"});
    EXPECT_EQ(stored(5, "TOTALPAID"), "150");
    EXPECT_EQ(cashRows(5), 1);
    db::Table cash;
    open(cash, "CASH");
    cash.first();
    EXPECT_EQ(cash.field("METHOD").asString().trimmed(), "CHQ");
    EXPECT_EQ(cash.field("AMNT_PAID").asCurrency(), Currency::fromInt(50));
}

// A people area whose payer cannot be found.
struct MissingPayer : TPeopleService {
    // Reports that the people of the booking could not be shown, which is the answer the edit
    // command has to cope with after it has already locked the booking.
    bool ShowPeople(TBookMaint&) override { return false; }
};

// The edit must be abandoned as a whole: the screen returns to idle and the booking is unlocked.
// The second table at the end would fail to edit if the lock had been left behind.
TEST_F(LifeCycleScreen, ABookingWhosePayerIsMissingIsLetGo)
{
    booking({{"RESNO", 5}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 1)}, {"HIREDAYS", 3}});
    screen();
    reservationMode();
    choose("5");
    s->Services().SetPeople(std::make_unique<MissingPayer>());
    responder->typed = {"JANE"};
    click("btnEdit");
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_NE(s->Table("Booking").state(), db::TableState::Edit);
    // Another workstation may take the booking at once.
    db::Table other;
    open(other, "BOOKING");
    other.first();
    EXPECT_NO_THROW(other.edit());
    other.cancel();
}

TEST_F(LifeCycleScreen, AWholeLifeOnTheScreen)
{
    // Reserved, amended and booked out on 14/12 at 09.00; back three days later at 09.00.
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 0}});
    booking({{"RESNO", 5}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 14)}, {"HIREDAYS", 3}, {"PAYDAYS", 3},
             {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"TOTPRICE", 90.0}, {"GRANDTOTAL", 90.0}, {"VAT", 18.0},
             {"DEPOSIT", 20.0}, {"TOTALPAID", 20.0}, {"DAMAGE", 250.0}, {"THEFT", 1500.0}, {"METHOD", "VISA"},
             {"PAYTYPE", "001"}, {"RESTYPE", 1}, {"RENTER", 3}, {"DRIVER1", 3}, {"VAT1", 20.0}});
    add("RENTER", {{"RENTER", 3}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
    add("CASH", {{"RA_NO", 5}, {"AMNT_PAID", 20.0}, {"DEPOSIT", 0}});
    screen();
    reservationMode();

    // Amended with a further fee of 30.00.
    choose("5");
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    // Makes the payer bank 30.00 on the first line, which with the 20.00 already there gives a
    // deposit and a total paid of 50.00 and a second cash row of kind 0. It is set back to zero
    // afterwards so that the book-out banks the dialog's own figure.
    bank = Currency::fromInt(30);
    responder->seen.clear();
    life().SaveBooking(*s);
    EXPECT_EQ(texts(), (QStringList{"Confirm record changes", "Confirm you are banking 30.00"}));
    EXPECT_EQ(stored(5, "DEPOSIT"), "50");
    EXPECT_EQ(stored(5, "TOTALPAID"), "50");
    EXPECT_EQ(cashRows(0), 2);
    bank = Currency();

    // Booked out on unit 12: the deposit recommended is the invoice and the damage excess less
    // what was paid.
    choose("5");
    responder->typed = {"JANE"};
    click("btnBookOut");
    setBox(s, "UnitNumber", "12");
    setBox(s, "MileageOut", "1000");
    payments.clear();
    life().SaveBooking(*s);
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].recommended, Currency::fromInt(308)); // 108.00 + 250.00 - 50.00
    EXPECT_EQ(stored(5, "STATUS"), "1");
    EXPECT_EQ(stored(5, "RA_NO"), "1");
    EXPECT_EQ(stored(5, "TOTALPAID"), "358");
    EXPECT_EQ(MasterFixture::stored("VEHICLE", "UNIT", "    12", "STATUS").trimmed(), "1");

    // Booked in and invoiced after the three days booked: 250.00 held is refunded.
    db::setFixedNow(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    // The screen has been showing reservations up to here. The command switches it over, so that
    // the 1 chosen next is taken as the agreement number given at book-out and not as a
    // reservation number.
    if (!s->State().AgreementMode)
        s->Services().Command(*s, "IsAgreement", "");
    choose("1");
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::Yes, Answer::No}; // name; invoice now; not damaged
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    setBox(s, "MileageIn", "1300");
    payments.clear();
    responder->seen.clear();
    life().SaveBooking(*s);
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].depositCaption, "REFUND - You must now refund the renter");
    EXPECT_EQ(stored(5, "STATUS"), "2") << texts().join("|").toStdString();
    EXPECT_EQ(stored(5, "LINVOICED"), "True");
    // Of the 358.00 held the invoice takes 108.00, and the remaining 250.00 goes back to the
    // renter, recorded as a negative final amount.
    EXPECT_EQ(stored(5, "FINAL"), "-250");
    EXPECT_EQ(stored(5, "MILESIN"), "1300");
    EXPECT_EQ(cashRows(8), 1);
    // The deposits held pay the invoice: allocated, then paid, for the same amount.
    EXPECT_EQ(cashRows(9), 1);
    EXPECT_EQ(cashRows(4), 1);
    EXPECT_EQ(MasterFixture::stored("VEHICLE", "UNIT", "    12", "STATUS").trimmed(), "0");

    // Credited: a new closed row crediting agreement 1.
    choose("1");
    responder->typed = {"JANE"};
    click("btnCredit");
    ASSERT_EQ(s->State().OperationType, Op::boCreditNote);
    EXPECT_EQ(s->windowTitle(), "Crediting rental agreement 1");
    life().SaveBooking(*s);
    EXPECT_EQ(count("BOOKING"), 2);
    db::Table b;
    open(b, "BOOKING", "RA");
    // The agreement index is searched with the number six characters wide, as text. The credit
    // note is a row of its own with agreement number 2, and CREDITRA leads back to agreement 1.
    ASSERT_TRUE(b.seek("     2", db::SeekMode::Exact));
    EXPECT_TRUE(b.field("CREDNOTE").asBoolean());
    EXPECT_EQ(b.field("CREDITRA").asInteger(), 1);
    EXPECT_EQ(b.field("STATUS").asInteger(), 2);
    EXPECT_TRUE(b.field("LINVOICED").asBoolean());
    EXPECT_EQ(b.field("RENTER").asInteger(), 3);
    // Nothing is paid against the credit note: the agreement's 108.00 stays with the agreement.
    EXPECT_EQ(b.field("TOTALPAID").asCurrency(), Currency());
    EXPECT_EQ(stored(5, "TOTALPAID"), "108");
}

// A people area that recalled the card of the renter's last booking.
struct RecalledCard : TPeopleService {
    // The three members are the whole state of the recalled card. The test switches offered on
    // when it wants the offer made, and reads it again afterwards to see that ForgetStoredCard was
    // called.
    bool offered = false;
    QString method = "VISA";
    int kind = 0;
    bool StoredCardOffered(TBookMaint&) override { return offered; }
    QString StoredCardMethod(TBookMaint&) override { return method; }
    int StoredCardKind(TBookMaint&) override { return kind; }
    void ForgetStoredCard(TBookMaint&) override
    {
        offered = false;
        method.clear();
        kind = -1;
    }
};

// When the payer kind is chosen while a recalled card is on offer, the card's own kind brings up
// the question and another kind drops the card silently. Whatever the outcome, the offer is used
// up, and a dropped card leaves number, name and method empty.
TEST_F(LifeCycleScreen, TheRenterLastCardIsOfferedOnceForItsOwnPayerKind)
{
    const QString question = "This was the last credit card used by this renter\n"
                             "Have you checked that this is the correct card and \n"
                             "that it is still in force for the duration of the rental\n"
                             "Card number : **** **** **** 1234\nCardholder name : J SMITH\n"
                             "Valid from : 01/25\nValid to : 12/27";
    struct Case {
        // kindChosen is an index in the payer kind combo, asked lists the boxes expected and kept
        // tells whether the card's details stay on the screen afterwards.
        const char* what;
        int kindChosen;
        QList<Answer> answers;
        QStringList asked;
        bool kept;
    } cases[] = {
        {"the card's kind, accepted", 0, {Answer::Yes}, {question}, true},
        {"the card's kind, declined", 0, {Answer::No}, {question}, false},
        {"another kind: no question, the card forgotten", 2, {}, {}, false},
    };
    for (const Case& c : cases) {
        s = startOperation(Op::boNewReservation, 1);
        auto area = std::make_unique<RecalledCard>();
        // The pointer is taken before the area is handed over, because the screen owns it from
        // then on. It may be used only while that screen still has this area as its people
        // service.
        RecalledCard* people = area.get();
        s->Services().SetPeople(std::move(area));
        auto* kinds = child<QComboBox>(s, "cbPayType");
        // The combo is first moved to another kind while nothing is on offer. Setting a combo to
        // the index it already has sends no change signal, so without this step choosing kind 0
        // might not reach the life cycle at all.
        kinds->setCurrentIndex(1);
        setBox(s, "CreditCardNumber", "4929123456781234");
        setBox(s, "CardholderName", "J SMITH");
        setBox(s, "ValidFrom", "0125");
        setBox(s, "ValidTo", "1227");
        people->offered = true;
        responder->seen.clear();
        responder->script = std::deque<Answer>(c.answers.begin(), c.answers.end());
        kinds->setCurrentIndex(c.kindChosen);
        EXPECT_EQ(texts().join("|").toStdString(), c.asked.join("|").toStdString()) << c.what;
        EXPECT_FALSE(people->offered) << c.what;
        EXPECT_EQ(s->Text("CreditCardNumber"), c.kept ? "4929123456781234" : "") << c.what;
        EXPECT_EQ(s->Text("CardholderName"), c.kept ? "J SMITH" : "") << c.what;
        EXPECT_EQ(s->Table("TempFile").field("METHOD").asString().trimmed(), c.kept ? "VISA" : "") << c.what;
        EXPECT_EQ(child<QComboBox>(s, "CardType")->currentData().toString().trimmed(), c.kept ? "VISA" : "")
            << c.what;
        // Offered once: choosing the kind again asks nothing.
        responder->seen.clear();
        // Moving to the account kind and back gives the question a second chance to appear. The
        // method changes to A/C on the way, which shows that the change of kind was really acted
        // on.
        kinds->setCurrentIndex(1);
        EXPECT_EQ(s->Table("TempFile").field("METHOD").asString().trimmed(), "A/C") << c.what;
        kinds->setCurrentIndex(0);
        EXPECT_TRUE(texts().isEmpty()) << c.what;
    }
}

// Entering the payment page checks what has been filled in so far. The renter is asked for first,
// and with renter and driver named the accept button becomes available. With the status set to 1
// the booking counts as an agreement, and unit 0 is treated as no vehicle.
TEST_F(LifeCycleScreen, ThePaymentPageAsksForThePayerAndForAnAgreementTheVehicle)
{
    s = startOperation(Op::boNewReservation, 1);
    responder->seen.clear();
    life().PaymentDetailsEnter(*s);
    EXPECT_EQ(texts(), QStringList{"You have not entered the renter"});
    setBox(s, "RenterSurname", "SMITH");
    setBox(s, "Driver1Surname", "SMITH");
    responder->seen.clear();
    life().PaymentDetailsEnter(*s);
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_TRUE(child<QPushButton>(s, "btnGoForIt")->isEnabled());
    // An agreement needs its vehicle as well.
    s->State().CurrentStatus = 1;
    setBox(s, "UnitNumber", "0");
    life().PaymentDetailsEnter(*s);
    EXPECT_EQ(texts(), QStringList{"You have not entered the vehicle"});
}

TEST_F(LifeCycleScreen, PostingsLeftWaitingAreMadeWhenTheScreenStarts)
{
    queueCashPosting();
    ASSERT_EQ(WaitingPostings(folder), 1);
    // The ledger has no such customer yet: the posting is told and waits.
    s = openScreen();
    EXPECT_TRUE(s->Ready());
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith("The accounts postings of earlier bookings could not be made now: "));
    EXPECT_TRUE(texts()[0].endsWith(". They are kept and will be made at the next save"));
    EXPECT_EQ(WaitingPostings(folder), 1);
    s->close();
    // The cause of the refusal is removed from outside, and nothing else is done to the posting.
    // The next start finds it still in the queue and makes it.
    bookingtest::addLedgerCustomer(accounts, "ABC1");
    // Started again: made once.
    responder->seen.clear();
    s = openScreen();
    EXPECT_TRUE(s->Ready());
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(WaitingPostings(folder), 0);
    db::Table done;
    openPostingsDone(done);
    EXPECT_EQ(done.recordCount(), 1);
    s->close();
    // A further start with an empty queue must leave the count at one. The table of postings made
    // was opened before this start and is simply counted again.
    s = openScreen();
    EXPECT_EQ(done.recordCount(), 1);
}

// A posting left waiting that is made in the ledger at the screen's start while another
// workstation holds its queue row: the clerk is told that it is made and only its mark waits;
// the next start marks it without posting it again.
TEST_F(LifeCycleScreen, PostingsMadeWhoseMarkCannotBeWrittenAreToldAsMade)
{
    queueCashPosting();
    bookingtest::addLedgerCustomer(accounts, "ABC1");
    // Two connections to the same folder are needed, since a lock held on the screen's own
    // connection would not count as someone else's. The other one is made current just while the
    // queue row is opened and locked, and then the first one is put back for the screen to use.
    const auto mine = db::Database::openFolder(folder);
    const auto other = db::openAnotherConnection(folder);
    db::makeCurrentConnection(folder, other);
    auto held = std::make_unique<db::Table>();
    open(*held, "ACCTQUEUE");
    held->first();
    held->edit();
    // The record number is kept for the message expected below, which names the locked row.
    const qint64 row = held->recNo();
    db::makeCurrentConnection(folder, mine);
    s = openScreen();
    EXPECT_TRUE(s->Ready());
    EXPECT_EQ(texts(), QStringList{QString("The accounts postings of earlier bookings have been made, but they could not "
                                           "be marked as made now: The record %1 of table ACCTQUEUE is locked by "
                                           "another user. They will be marked at the next save")
                                       .arg(row)});
    // The queue still counts one waiting while the accounts folder already records one made. That
    // record is what keeps the next start from posting the same receipt twice.
    EXPECT_EQ(WaitingPostings(folder), 1);
    db::Table done;
    openPostingsDone(done);
    EXPECT_EQ(done.recordCount(), 1);
    s->close();
    // The edit is cancelled and the table dropped before the screen starts again, so the row is
    // free to be marked.
    held->cancel();
    held.reset();
    // Started again: marked, and not posted twice.
    responder->seen.clear();
    s = openScreen();
    EXPECT_TRUE(s->Ready());
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(WaitingPostings(folder), 0);
    EXPECT_EQ(done.recordCount(), 1);
}

// Once an agreement is invoiced its charges are fixed. The test types a new hire charge as well as
// a new order number; the order number is saved, the charge stays at 90 and no audit row is
// written for the attempted change.
TEST_F(LifeCycleScreen, AmendingAnInvoicedAgreementChangesOnlyItsOrderNumberAndNotes)
{
    booking({{"RESNO", 5}, {"RA_NO", 4}, {"STATUS", 2}, {"LINVOICED", true}, {"STARTDATE", QDate(2026, 12, 1)},
             {"HIREDAYS", 3}, {"PAYDAYS", 3}, {"TOTPRICE", 90.0}, {"GRANDTOTAL", 90.0}, {"BOOKREF", "PO-1"}});
    screen();
    choose("4");
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    EXPECT_EQ(s->windowTitle(), "Amending rental agreement 4");
    // A closed agreement's amendment opens on its charges; a driver can be added.
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::ChargeDetails);
    EXPECT_TRUE(child<QPushButton>(s, "btnAddAdditional")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(s, "btnBookIn")->isEnabled());
    setBox(s, "BookingReference", "PO-77");
    setBox(s, "RDHireCharge", "999.00");
    responder->seen.clear();
    life().SaveBooking(*s);
    EXPECT_EQ(texts(), QStringList{"Confirm record changes"});
    EXPECT_EQ(stored(5, "BOOKREF"), "PO-77");
    EXPECT_EQ(stored(5, "TOTPRICE"), "90");
    EXPECT_EQ(count("AUDIT"), 0);
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
}

// An agreement with everything the Booking details, renter, driver, payment and Sundry pages
// show: damage lines, times at residence, the book-in date, user and cash-out, and the
// extensions received.
struct ShownAgreement : LifeCycleScreen {
    // The mileage in and the damage found on return are filled in just for a closed agreement
    // (status 2), so the same helper serves open ones. A credit note always credits agreement 3.
    // The stored cash-out 41 and user CAROL differ from the fixture's 42 and JANE, so a test can
    // tell stored values from current ones.
    void addAgreement(int resNo, int raNo, int status, bool invoiced, bool creditNote = false)
    {
        booking({{"RESNO", resNo}, {"RA_NO", raNo}, {"STATUS", status}, {"LINVOICED", invoiced},
                 {"CREDNOTE", creditNote}, {"CREDITRA", creditNote ? 3 : 0}, {"UNIT", 12},
                 {"STARTDATE", QDate(2026, 12, 1)}, {"HIREDAYS", 3}, {"PAYDAYS", 3}, {"TIMEOUT", 9.0},
                 {"TIMEIN", 9.0}, {"MILESOUT", 1000}, {"MILESIN", status == 2 ? 1200 : 0}, {"TOTPRICE", 90.0},
                 {"GRANDTOTAL", 90.0}, {"VAT", 18.0}, {"METHOD", "VISA"}, {"PAYTYPE", "001"}, {"RESTYPE", 1},
                 {"RENTER", 3}, {"DRIVER1", 3}, {"DRIVER2", 4}, {"DRIVER3", 6}, {"VAT1", 20.0},
                 {"DAMAGEOUT1", "Scratch near side door"}, {"DAMAGEOUT2", "Chip in windscreen"},
                 {"DAMAGEIN1", status == 2 ? "Dent rear bumper" : ""},
                 {"DAMAGEIN2", status == 2 ? "Mirror cracked" : ""}, {"TIMEATRES1", "0305"},
                 {"TIMEATRES2", "0210"}, {"TIMEATRES3", "1100"}, {"TIMEATRES4", "0007"}, {"TOTEXTEND", 15.0},
                 {"BOOKDATE", QDate(2026, 11, 20)}, {"ENTERED", "ANNE"}, {"RADATE", QDate(2026, 12, 1)},
                 {"RATIME", "09:00"}, {"BOOKEDOUT", "BILL"}, {"INVDATE", QDate(2026, 12, 4)},
                 {"INVOICED", "CAROL"}, {"CASHDATE", QDate(2026, 12, 5)}, {"CASHOUT", 41}});
    }
    // Supplies the rows that addAgreement refers to: vehicle 12, renter 3, who is also the first
    // driver, and the additional drivers 4 and 6.
    void addPeople()
    {
        add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 1}, {"RA_NO", 3}});
        add("RENTER", {{"RENTER", 3}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
        add("RENTER", {{"RENTER", 4}, {"TITLE", "Mrs"}, {"FORENAME", "Jane"}, {"SURNAME", "Smith"}});
        add("RENTER", {{"RENTER", 6}, {"TITLE", "Ms"}, {"FORENAME", "Ann"}, {"SURNAME", "Jones"}});
    }
};

// Checks which stored column feeds which box. The times at residence are the easy ones to mix up:
// the first of the four belongs to the renter, and the second to fourth to drivers 1 to 3.
TEST_F(ShownAgreement, AnInvoicedAgreementShowsItsDamageTimesBookInAndExtensions)
{
    addPeople();
    addAgreement(5, 3, 2, true);
    screen();
    choose("3");
    ASSERT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    const QList<QPair<const char*, QString>> shown = {
        {"DamageOut1", "Scratch near side door"}, {"DamageOut2", "Chip in windscreen"},
        {"DamageIn1", "Dent rear bumper"},        {"DamageIn2", "Mirror cracked"},
        {"RenterTimeAtResidence", "0305"},        {"Driver1TimeAtResidence", "0210"},
        {"Driver2TimeAtResidence", "1100"},       {"Driver3TimeAtResidence", "0007"},
        {"BookedInOnCaption", "Agreement invoiced on"},
        {"BookedInOn", "04/12/2026"},             {"BookedInBy", "CAROL"},
        {"BookedInCashOut", "41"},                {"CashReceivedOn", "05/12/2026"},
        {"EnteredOn", "20/11/2026"},              {"EnteredBy", "ANNE"},
        {"BookedOutOn", "01/12/2026"},            {"BookedOutAt", "09:00"},
        {"BookedOutBy", "BILL"},                  {"TotalExtensions", "15.00"},
        {"TotalExtensionsCaption", "Total extensions received"}};
    for (const auto& [box, text] : shown)
        EXPECT_EQ(s->Text(box), text) << box;
    // The times and types of residence sit on their pages, hidden with their captions.
    for (const char* box : {"RenterTimeAtResidence", "Driver1TimeAtResidence", "Driver2TimeAtResidence",
                            "Driver3TimeAtResidence", "cbResTypeL", "cbResType1", "cbResType2", "cbResType3"}) {
        EXPECT_TRUE(child<QWidget>(s, box)->isHidden()) << box;
        // The caption's name is the box's name with "Caption" added. The converted text is a
        // temporary that lives until the end of this statement, so its pointer must not be kept
        // for later use.
        EXPECT_TRUE(child<QLabel>(s, (QString(box) + "Caption").toLatin1().constData())->isHidden()) << box;
    }
    EXPECT_EQ(s->Text("RenterTimeAtResidenceCaption"), "Time at residence");
    EXPECT_EQ(s->Text("cbResType1Caption"), "Type of residence");
    EXPECT_EQ(child<QLineEdit>(s, "Driver2TimeAtResidence")->parentWidget()->objectName(), "Driver2LicenceAddress");
    EXPECT_EQ(child<QLineEdit>(s, "RenterTimeAtResidence")->parentWidget()->objectName(), "RenterLicenceAddress");
    // The reprinted agreement's small print carries the booked-out date alone.
    EXPECT_EQ(s->Text("BookedOutOn"), "01/12/2026");
}

// The booking keeps the main driver's "Licence seen" tick: loaded, each additional driver on it
// starts with that tick (the clerk then ticks each driver for himself).
TEST_F(ShownAgreement, EachAdditionalDriverStartsWithTheMainDriversLicenceSeenTick)
{
    addPeople();
    addAgreement(5, 3, 2, true);
    addAgreement(6, 9, 2, true);
    {
        // The extra braces close the table before the screen is opened, so the test holds nothing
        // on the bookings by then. Of the two agreements only number 3 gets the tick.
        db::Table b;
        open(b, "BOOKING");
        for (b.first(); !b.eof(); b.next())
            if (b.field("RA_NO").asInteger() == 3) {
                b.edit();
                b.field("ASKLICENCE").setAsBoolean(true);
                b.post();
            }
    }
    screen();
    // The ticked agreement comes first and the one without the tick second, so a mark left over
    // from the booking shown before would be noticed.
    for (const auto& [number, seen] : {std::pair{"3", true}, std::pair{"9", false}}) {
        SCOPED_TRACE(number);
        choose(number);
        // Position 3 is the third driver, person 6. Checking it first makes sure that the
        // additional drivers were really loaded, since their ticks would mean little otherwise.
        ASSERT_EQ(s->State().PersonNumbers[3], 6) << texts().join("|").toStdString();
        for (const char* tick : {"LicenceSeen2", "Driver2LicenceSeen", "Driver3LicenceSeen"})
            EXPECT_EQ(child<QCheckBox>(s, tick)->isChecked(), seen) << tick;
        EXPECT_EQ(child<QCheckBox>(s, "Driver2LicenceSeen")->parentWidget()->objectName(), "Driver2LicenceDetails");
    }
}

// The same boxes serve invoices and credit notes, and the caption tells which. Agreement 9 is a
// credit note and shows its stored date. Agreement 3 shows as invoiced until it is being credited,
// when date, user and cash-out change to today, JANE and 42 before anything is saved.
TEST_F(ShownAgreement, ACreditNoteAndAnAgreementBeingCreditedAreCreditedOn)
{
    addPeople();
    addAgreement(5, 3, 2, true);
    addAgreement(6, 9, 2, true, true);
    screen();
    choose("9");
    EXPECT_EQ(s->Text("BookedInOnCaption"), "Agreement credited on");
    EXPECT_EQ(s->Text("BookedInOn"), "04/12/2026");
    EXPECT_EQ(s->Text("Status").trimmed(), "Credit RA      3");
    choose("3");
    EXPECT_EQ(s->Text("BookedInOnCaption"), "Agreement invoiced on");
    // Crediting agreement 3: credited today by the user on the current cash-out.
    responder->typed = {"JANE"};
    click("btnCredit");
    ASSERT_EQ(s->State().OperationType, Op::boCreditNote);
    EXPECT_EQ(s->Text("BookedInOnCaption"), "Agreement credited on");
    EXPECT_EQ(s->Text("BookedInOn"), s->State().TodayText);
    EXPECT_EQ(s->Text("BookedInBy"), "JANE");
    EXPECT_EQ(s->Text("BookedInCashOut"), "42");
}

TEST_F(ShownAgreement, AnAmendedAgreementKeepsItsLinesAndAddsTheExtraDepositToTheExtensions)
{
    addPeople();
    addAgreement(5, 3, 1, false);
    screen();
    choose("3");
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    setBox(s, "DamageOut2", "Chip and crack in windscreen");
    setBox(s, "RenterTimeAtResidence", "0400");
    setBox(s, "Driver3TimeAtResidence", "0008");
    bank2 = Currency::fromInt(30);
    responder->seen.clear();
    life().SaveBooking(*s);
    EXPECT_TRUE(texts().contains("Confirm you are banking 30.00")) << texts().join("|").toStdString();
    EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    EXPECT_EQ(stored(5, "TOTEXTEND"), "45");
    EXPECT_EQ(count("EXTEND"), 1);
    EXPECT_EQ(stored(5, "DAMAGEOUT1"), "Scratch near side door");
    EXPECT_EQ(stored(5, "DAMAGEOUT2"), "Chip and crack in windscreen");
    EXPECT_EQ(stored(5, "TIMEATRES1"), "0400");
    EXPECT_EQ(stored(5, "TIMEATRES2"), "0210");
    EXPECT_EQ(stored(5, "TIMEATRES3"), "1100");
    EXPECT_EQ(stored(5, "TIMEATRES4"), "0008");
    // Shown again as saved.
    choose("3");
    EXPECT_EQ(s->Text("DamageOut2"), "Chip and crack in windscreen");
    EXPECT_EQ(s->Text("Driver3TimeAtResidence"), "0008");
    EXPECT_EQ(s->Text("TotalExtensions"), "45.00");
}

// Answering that the vehicle is not damaged fills the first line with a standard text and leaves
// the second empty but open for typing. Both lines are then saved, the damage noted at book-out
// stays as it was, and JANE on cash-out 42 replaces the earlier user and cash-out.
TEST_F(ShownAgreement, BookingInEmptiesTheSecondDamageInLineAndSavesBoth)
{
    addPeople();
    addAgreement(5, 3, 1, false);
    screen();
    choose("3");
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::Yes, Answer::No}; // name; invoice now; not damaged
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    EXPECT_EQ(s->Text("DamageIn1"), "See check-in slip");
    EXPECT_EQ(s->Text("DamageIn2"), "");
    EXPECT_FALSE(child<QLineEdit>(s, "DamageIn2")->isHidden());
    EXPECT_EQ(s->Text("BookedInBy"), "JANE");
    setBox(s, "MileageIn", "1300");
    setBox(s, "DamageIn2", "Tyre worn");
    responder->seen.clear();
    life().SaveBooking(*s);
    EXPECT_EQ(stored(5, "STATUS"), "2") << texts().join("|").toStdString();
    EXPECT_EQ(stored(5, "DAMAGEIN1"), "See check-in slip");
    EXPECT_EQ(stored(5, "DAMAGEIN2"), "Tyre worn");
    EXPECT_EQ(stored(5, "DAMAGEOUT2"), "Chip in windscreen");
    EXPECT_EQ(stored(5, "INVOICED"), "JANE");
    choose("3");
    EXPECT_EQ(s->Text("DamageIn2"), "Tyre worn");
    EXPECT_EQ(s->Text("BookedInBy"), "JANE");
    EXPECT_EQ(s->Text("BookedInCashOut"), "42");
}

} // namespace

namespace {

// Goes through the accept command, so the page checks run before the save. The hire started on
// 01/12 and the clock stands at 02/12: the start date is locked against change and must not be
// refused for being in the past. The booked end is 04/12, and moving it to 06/12 brings in the
// pre-check of the drivers.
TEST_F(ShownAgreement, AnOpenAgreementIsAmendedThroughTheAcceptCommand)
{
    // The day after it was booked out: its start is past and stays as it was; the drivers'
    // insurance pre-check runs only when the amendment extends the hire.
    struct Case {
        const char* what;
        const char* rentalTo; // nullptr: as loaded
        bool saved;
    } cases[] = {
        {"same dates: saved without a pre-check", nullptr, true},
        {"extended: the pre-check runs (and these drivers cannot be checked)", "06/12/2026", false},
    };
    addPeople();
    addAgreement(5, 3, 1, false);
    // Both cases work on the same stored agreement, so their order matters. The first saves PO 9;
    // the second types PO 10 and is stopped, and finding PO 9 still stored proves that it wrote
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::setFixedNow(QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
        screen();
        s->show();
        choose("3");
        responder->typed = {"JANE"};
        click("btnEdit");
        ASSERT_EQ(s->State().OperationType, Op::boAmend);
        EXPECT_FALSE(child<QLineEdit>(s, "RentalFromDate")->isEnabled());
        EXPECT_TRUE(child<QLineEdit>(s, "RentalToDate")->isEnabled());
        if (c.rentalTo)
            setBox(s, "RentalToDate", c.rentalTo);
        setBox(s, "BookingReference", c.saved ? "PO 9" : "PO 10");
        // The licences and the card are good until after the hire.
        for (int d = 1; d <= 3; ++d)
            setBox(s, QString("Driver%1ExpiryDate").arg(d).toLatin1().constData(), "01/01/2030");
        // Together with the licence dates above this clears the other expiry checks out of the
        // way, so that the pre-check is what decides between the two cases.
        setBox(s, "ValidTo", "1230");
        responder->seen.clear();
        responder->script = {Answer::Yes, Answer::No}; // confirmed; no extra deposit
        s->btnAcceptClick();
        EXPECT_FALSE(texts().contains("The start date may not be before today")) << texts().join("|").toStdString();
        EXPECT_EQ(texts().contains("Confirm record changes"), c.saved) << texts().join("|").toStdString();
        EXPECT_EQ(stored(5, "BOOKREF"), "PO 9") << texts().join("|").toStdString(); // the second saves nothing
        if (!c.saved) {
            EXPECT_TRUE(texts().contains(
                "The details of this driver could not be checked - please correct them and check again"));
            EXPECT_EQ(s->State().OperationType, Op::boAmend);
            // The refused amendment is still open on this screen, so it is given up here without
            // leaving the booking in the middle of an operation.
            s->CancelTheLot(false);
        }
    }
}

} // namespace

namespace {

// The expiry panel interrupts an accept half-way. Rejecting at that point has to end the book-in
// and also undo the interruption: the panel goes, the pages and buttons can be used again, and the
// agreement is still open in the table.
TEST_F(ShownAgreement, RejectingWhileTheExpiryPanelIsShownClosesIt)
{
    // This is the moment the hire was booked to end, 01/12 at 09.00 plus three days, so the
    // book-in does not change the days charged.
    db::setFixedNow(QDateTime(QDate(2026, 12, 4), QTime(9, 0)));
    addPeople();
    addAgreement(5, 3, 1, false);
    screen();
    s->show();
    choose("3");
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::Yes, Answer::No}; // name; invoice now; not damaged
    click("btnBookIn");
    setBox(s, "MileageIn", "1300");
    s->btnAcceptClick(); // the licences' expiry dates are not there: the expiry panel shows
    ASSERT_TRUE(child<QWidget>(s, "ExpiryPanel")->isVisible());
    responder->script = {Answer::Yes}; // reject the amendments
    s->btnRejectClick();
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_FALSE(child<QWidget>(s, "ExpiryPanel")->isVisible());
    EXPECT_TRUE(child<QWidget>(s, "MaintTab")->isEnabled());
    EXPECT_TRUE(child<QWidget>(s, "ButtonPanel")->isEnabled());
    EXPECT_EQ(stored(5, "STATUS"), "1");
}

} // namespace
