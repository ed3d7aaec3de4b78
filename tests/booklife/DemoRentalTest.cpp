// A newcomer rents a car on the demonstration data: the folder is made by the demonstration
// generator, the counter program starts on it and is logged on, and the agreement screen is
// opened from its menu. A renter of the demonstration is given a small car reserved for
// tomorrow, booked out with a deposit, booked in three days later, invoiced and refunded,
// with no other message than those a clerk expects on the way: no check asks for a missing
// renter detail, and the site (one without a quotation-service identifier) never tries the
// remote server. On a data folder's database file and on a schema of a database server.
#include "../booking/BookingFixture.h"

#include "DemoData.h"
#include "booking/BookingScreens.h"
#include "booking/documents/Documents.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/people/People.h"
#include "booking/people/PreCheckRules.h"
#include "booking/pricing/Pricing.h"
#include "db/Clock.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/RemoteServerCheck.h"
#include "main/shell/AboutBox.h"
#include "main/shell/InstallSettings.h"
#include "main/shell/MainCore.h"
#include "main/shell/MainWindow.h"
#include "report/PreparedReport.h"
#include "support/LoggedOnMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMap>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>

using namespace bookingtest;
using Op = TBookingOperation;
using platform::Answer;

namespace {

struct DemoRental : BookingFixture {
    std::unique_ptr<TMain> main;
    TBookMaint* s = nullptr;
    QList<TPaymentRequest> payments;
    QList<QStringList> printed;

    void SetUp() override
    {
        BookingFixture::SetUp();
        RegisterBookingScreens();
        db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        // The payment dialog banks what it recommends.
        TLifeCycle::SetPayer([this](TPaymentRequest& r) {
            payments << r;
            r.accepted = true;
            return true;
        });
        responder->fallback = Answer::Yes;
        // A try of the remote server is declined at once (and fails the test by its box).
        responder->onBox = [this](const platform::BoxRequest& r) {
            if (r.text.startsWith("No internet connection was made."))
                responder->script.push_front(Answer::No);
        };
    }
    void TearDown() override
    {
        testsupport::closeQuietly(main);
        settle();
        TLifeCycle::SetPayer({});
        db::setFixedNow(QDateTime());
        BookingFixture::TearDown();
    }

    void click(const char* button) { s->Services().Command(*s, button, ""); }
    TPricing& pricing() { return dynamic_cast<TPricing&>(s->Services().Pricing()); }
    TPeople& people() { return dynamic_cast<TPeople&>(s->Services().People()); }
    QString stored(int resNo, const char* field)
    {
        return MasterFixture::stored("BOOKING", "RESNO", FormatNumber6(std::int64_t(resNo)), field).trimmed();
    }
    QString siteField(const char* field)
    {
        db::Table system;
        open(system, "SYSTEM");
        system.first();
        return system.field(field).asString().trimmed();
    }
    // The boxes shown since the last look, emptied for the next step.
    QStringList shown()
    {
        const QStringList t = texts();
        responder->seen.clear();
        return t;
    }
    void mode(bool agreement) { numberMode(s, agreement); }
    void choose(bool agreement, int number) { chooseBooking(s, agreement, number); }
    // A list's entry by the start of its text, chosen as a clerk picks it.
    void pick(const char* list, const QString& start)
    {
        auto* box = child<QComboBox>(s, list);
        ASSERT_NE(box, nullptr) << list;
        int index = -1;
        for (int i = 0; i < box->count() && index < 0; ++i)
            if (box->itemText(i).startsWith(start))
                index = i;
        ASSERT_GE(index, 0) << list << " has no " << start.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // "&Next screen" pressed page after page as a clerk does, up to the Charges page (or the
    // page given); the boxes shown on the way.
    QStringList walk(booking::BookPage to = booking::BookPage::ChargeDetails)
    {
        responder->seen.clear();
        walkPages(s, to);
        return shown();
    }
    // "Accept", once the pages have been walked.
    void accept()
    {
        auto* button = child<QPushButton>(s, "btnAccept");
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        button->click();
        settle();
    }
    // A free vehicle of the group on the day, as the fleet holds it.
    int freeUnit(const QString& group)
    {
        db::Table v;
        open(v, "VEHICLE", "UNIT");
        for (v.first(); !v.eof(); v.next())
            if (v.field("GROUP").asString().trimmed() == group && v.field("STATUS").asInteger() == 0)
                return int(v.field("UNIT").asInteger());
        return 0;
    }
};

} // namespace

TEST_F(DemoRental, ANewcomerRentsASmallCarFromReservationToRefund)
{
    makeFolder();
    // The folder as the demonstration command makes it.
    EXPECT_EQ(demo::MakeDemo(folder), "Demonstration data added, with 8 bookings");
    const int bookingsBefore = count("BOOKING");
    ASSERT_EQ(bookingsBefore, 8);

    // The counter program starts on it; the logon box shows the site's number.
    main = std::make_unique<TMain>(folder, QDir(dir.path()).filePath("Program"));
    main->CreateRunDialogs();
    main->show();
    main->FormActivate();
    settle();
    TAboutBox* box = main->findChild<TAboutBox*>();
    ASSERT_NE(box, nullptr) << texts().join("|").toStdString();
    EXPECT_EQ(box->SiteNumber->text(), demo::DemoSiteNumber);
    box->LogonName->setText("ann");
    box->LogonNameKeyPress(Qt::Key_Return);
    settle();
    // The first start of the day backs the data up; then the demonstration's overdue
    // agreement and the one closed awaiting its invoice are told.
    const QStringList logon = shown();
    ASSERT_EQ(logon.size(), 2) << logon.join("|").toStdString();
    EXPECT_TRUE(logon[0].startsWith("The daily backup is complete\n")) << logon[0].toStdString();
    EXPECT_EQ(logon[1], "You have 2 agreements overdue for return or not invoiced");
    EXPECT_FALSE(main->windowTitle().contains("Remote server")) << main->windowTitle().toStdString();

    // "Agreement processing" from the menu.
    main->RunMenuCommand("Marquenta2Click");
    settle();
    const QList<QMdiSubWindow*> children = main->MdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 1) << texts().join("|").toStdString();
    s = qobject_cast<TBookMaint*>(children[0]->widget());
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->Ready());
    EXPECT_EQ(shown(), QStringList{});
    TDocuments& documents = dynamic_cast<TDocuments&>(s->Services().Documents());
    documents.SetOutput(std::make_unique<PrintedDocuments>(&printed));

    // A reservation of a small car from tomorrow for three days for James Walker.
    mode(false);
    responder->script = {Answer::Yes}; // on the site's insurance
    click("btnInsert");
    child<QLineEdit>(s, "InsertUserName")->setText("ann");
    child<QComboBox>(s, "cbRentalType")->setCurrentIndex(0);
    child<QPushButton>(s, "Proceed")->click();
    ASSERT_EQ(s->State().OperationType, Op::boNewReservation) << texts().join("|").toStdString();
    EXPECT_EQ(shown(), QStringList{"Is this rental on your insurance"});
    // The booking page: the group wanted, from tomorrow at 09.00 for three days.
    pick("ChargedGroup", "Small car");
    const QDate from = db::today().addDays(1);
    setBox(s, "RentalFromDate", FormatDateDMY(from));
    setBox(s, "RentalFromTime", "09.00");
    setBox(s, "RentalToDate", FormatDateDMY(from.addDays(3)));
    setBox(s, "RentalToTime", "09.00");
    pricing().RentalToTimeExit(*s);
    EXPECT_EQ(s->Text("DaysCharged").trimmed(), "3");
    EXPECT_EQ(shown(), QStringList{});
    // "Next screen": the renter has rented before, so he is looked up by name.
    child<QPushButton>(s, "btnNext1")->click();
    settle();
    EXPECT_EQ(shown(), QStringList{"Has the renter rented before or are they already on your renter database"});
    ASSERT_TRUE(child<QWidget>(s, "RenterSearch")->isVisible());
    for (const QChar c : QString("WALKER"))
        s->SetText("RenterSearchText", people().SearchKey(*s, false, QString(c), false));
    people().ChooseRenter(*s);
    EXPECT_EQ(s->State().PersonNumbers[0], 1);
    EXPECT_EQ(s->Text("DRenterName"), "Mr James Walker");
    // His details name his last agreement: the one the demonstration sent him out on.
    {
        db::Table b;
        open(b, "BOOKING");
        qint64 lastRa = 0;
        for (b.first(); !b.eof(); b.next())
            if (b.field("RENTER").asInteger() == 1 && b.field("RA_NO").asInteger() > 0)
                lastRa = b.field("RA_NO").asInteger();
        ASSERT_GT(lastRa, 0);
        QWidget* details = s->PageWidget(booking::BookPage::RenterDetails);
        EXPECT_TRUE(child<QWidget>(s, "OldRenterPanel")->isVisibleTo(details));
        EXPECT_TRUE(child<QWidget>(s, "NewRenterPanel")->isHidden());
        EXPECT_EQ(child<QLabel>(s, "LastRaCaption")->text(), "Last RA for this renter");
        EXPECT_TRUE(child<QLabel>(s, "LastRaCaption")->isVisibleTo(details));
        EXPECT_EQ(s->Text("LastRa"), FormatNumber6(lastRa));
    }
    // On through his pages, every detail on file, to the charges.
    EXPECT_EQ(walk(), QStringList{});
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::ChargeDetails);
    // Paid by card: the card of his last hire is offered, and the clerk confirms it.
    EXPECT_EQ(shown(), QStringList{});
    setBox(s, "cbPayType", 0);
    const QStringList card = shown();
    ASSERT_EQ(card.size(), 1);
    EXPECT_TRUE(card[0].startsWith("This was the last credit card used by this renter\n")) << card[0].toStdString();
    // The number is shown masked, as the printed documents show it; the booking keeps it whole.
    EXPECT_TRUE(card[0].contains("Card number : **** **** **** 1111\nCardholder name : J WALKER\n"))
        << card[0].toStdString();
    EXPECT_FALSE(card[0].contains("4111")) << card[0].toStdString();
    EXPECT_EQ(s->Text("CreditCardNumber"), "4111111111111111");
    EXPECT_EQ(s->Text("CardholderName"), "J WALKER");
    accept();
    EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    // No reservation fee is taken; the confirmation is printed.
    EXPECT_EQ(shown(), (QStringList{"Confirm record changes", "Confirm you are banking  0.00",
                                    "Do you want to print the reservation confirmation",
                                    "Has the reservation confirmation printed correctly"}));
    ASSERT_EQ(count("BOOKING"), bookingsBefore + 1);
    db::Table b;
    open(b, "BOOKING", "RESNO");
    b.last();
    const int res = int(b.field("RESNO").asInteger());
    EXPECT_EQ(stored(res, "GROUP"), "A");
    EXPECT_EQ(stored(res, "RENTER"), "1");

    // Booked out on a free small car with the deposit the screen recommends: the proofs of
    // identity are those of his last agreement.
    const int unit = freeUnit("A");
    ASSERT_GT(unit, 0);
    db::setFixedNow(QDateTime(from, QTime(9, 0)));
    choose(false, res);
    responder->typed = {"ANN"};
    click("btnBookOut");
    ASSERT_EQ(s->State().OperationType, Op::boBookOut) << texts().join("|").toStdString();
    EXPECT_EQ(shown(), QStringList{"Please enter your user name"});
    // The vehicle list opens at the charged group; Enter takes the first free car.
    focus(child<QLineEdit>(s, "UnitNumber"));
    settle();
    ASSERT_TRUE(child<QFrame>(s, "VclPanel")->isVisible());
    enter(child<QWidget>(s, "DBGVcl"));
    settle();
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_FALSE(child<QFrame>(s, "VclPanel")->isVisible());
    EXPECT_EQ(s->Text("UnitNumber").trimmed().toInt(), unit);
    EXPECT_EQ(s->Text("MileageOut").trimmed(),
              MasterFixture::stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(unit)), "MILEAGE").trimmed());
    EXPECT_EQ(walk(), QStringList{});
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::ChargeDetails);
    EXPECT_EQ(child<QComboBox>(s, "cbID1")->currentText(), "Passport");
    EXPECT_EQ(child<QComboBox>(s, "cbID2")->currentText(), "Electricity bill");
    payments.clear();
    printed.clear();
    accept();
    EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    // Three days of a small car, 99.00 and VAT 19.80, and the damage excess of 500.00.
    EXPECT_EQ(shown(), (QStringList{"Confirm record changes", "Confirm the amount taken is 618.80",
                                    "Has the Rental Agreement printed correctly"}));
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].recommended, Currency::fromInt(618) + Currency::fromDouble(0.8));
    EXPECT_EQ(printed.size(), 1);
    EXPECT_EQ(stored(res, "STATUS"), "1");
    const int ra = stored(res, "RA_NO").toInt();
    EXPECT_GT(ra, 0);

    // Back three days later, undamaged, invoiced now: the deposit held beyond the invoice is
    // refunded and the invoice printed.
    db::setFixedNow(QDateTime(from.addDays(3), QTime(9, 0)));
    choose(true, ra);
    responder->typed = {"ANN"};
    responder->script = {Answer::Yes, Answer::Yes, Answer::No}; // name; invoice now; not damaged
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
    EXPECT_EQ(shown(), (QStringList{"Please enter your user name", "Do you want to produce the invoice now",
                                    "Has the vehicle been damaged"}));
    setBox(s, "MileageIn", QString::number(stored(res, "MILESOUT").toInt() + 240));
    EXPECT_EQ(walk(), QStringList{});
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::ChargeDetails);
    payments.clear();
    printed.clear();
    accept();
    EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].depositCaption, "REFUND - You must now refund the renter");
    EXPECT_EQ(stored(res, "STATUS"), "2");
    EXPECT_EQ(stored(res, "LINVOICED"), "True");
    EXPECT_FALSE(printed.isEmpty());
    EXPECT_EQ(stored(res, "FINAL"), "-500");
    EXPECT_EQ(shown(), (QStringList{"Confirm record changes", "Has the invoice printed correctly"}));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains("Mr James Walker")) << printed[0].join("|").toStdString();
    EXPECT_TRUE(printed[0].contains(QString::fromUtf8("I acknowledge receipt of the sum of \u00a3500.00")))
        << printed[0].join("|").toStdString();
    // The site number stands in the small print.
    EXPECT_TRUE(printed[0].join("|").contains(QString(demo::DemoSiteNumber) + " ")) << printed[0].join("|").toStdString();

    // Never a try of the remote server: no message of it, and the site is not counting down
    // to a remote-server connection.
    EXPECT_TRUE(siteField("DLOCAL").isEmpty()) << siteField("DLOCAL").toStdString();
    EXPECT_FALSE(main->windowTitle().contains("Remote server")) << main->windowTitle().toStdString();
    EXPECT_EQ(count("VEMKOERR"), 0);
}

// The README's walk on the demonstration: a reservation, booked out and booked in, then,
// without closing the screen, a walk-in agreement. Each step as the README tells it; the
// walk-in's figures are its own, with nothing of the hire before (its miles driven above all).
TEST_F(DemoRental, TheReadmeWalkEndsWithAWalkInOfItsOwnFigures)
{
    makeFolder();
    ASSERT_EQ(demo::MakeDemo(folder), "Demonstration data added, with 8 bookings");
    main = std::make_unique<TMain>(folder, QDir(dir.path()).filePath("Program"));
    main->CreateRunDialogs();
    main->show();
    main->FormActivate();
    settle();
    TAboutBox* box = main->findChild<TAboutBox*>();
    ASSERT_NE(box, nullptr) << texts().join("|").toStdString();
    box->LogonName->setText("ann");
    box->LogonNameKeyPress(Qt::Key_Return);
    settle();
    shown();
    main->RunMenuCommand("Marquenta2Click");
    settle();
    ASSERT_EQ(main->MdiArea()->subWindowList().size(), 1) << texts().join("|").toStdString();
    s = qobject_cast<TBookMaint*>(main->MdiArea()->subWindowList()[0]->widget());
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->Ready());
    shown();
    TDocuments& documents = dynamic_cast<TDocuments&>(s->Services().Documents());
    documents.SetOutput(std::make_unique<PrintedDocuments>(&printed));
    auto* numberBox = child<QLineEdit>(s, "ResNo");
    auto* numberLabel = child<QLabel>(s, "IsAgreement");
    const auto button = [this](const char* name) { return child<QPushButton>(s, name); };

    // "Agreement number" clicked switches to "Reservation number"; "&New" starts the booking.
    EXPECT_EQ(numberLabel->text(), "Agreement number");
    click("IsAgreement");
    EXPECT_EQ(numberLabel->text(), "Reservation number");
    responder->script = {Answer::Yes};
    click("btnInsert");
    EXPECT_EQ(shown(), QStringList{"Is this rental on your insurance"});
    child<QLineEdit>(s, "InsertUserName")->setText("ann");
    child<QComboBox>(s, "cbRentalType")->setCurrentIndex(0);
    button("Proceed")->click();
    ASSERT_EQ(s->State().OperationType, Op::boNewReservation) << texts().join("|").toStdString();
    pick("ChargedGroup", "Small car");
    const QDate from = db::today().addDays(1);
    setBox(s, "RentalFromDate", FormatDateDMY(from));
    setBox(s, "RentalFromTime", "09.00");
    setBox(s, "RentalToDate", FormatDateDMY(from.addDays(3)));
    setBox(s, "RentalToTime", "09.00");
    pricing().RentalToTimeExit(*s);
    button("btnNext1")->click();
    settle();
    EXPECT_EQ(shown(), QStringList{"Has the renter rented before or are they already on your renter database"});
    for (const QChar c : QString("WALKER"))
        s->SetText("RenterSearchText", people().SearchKey(*s, false, QString(c), false));
    people().ChooseRenter(*s);
    // Paid by card, chosen on the "Payment details" page: the card of his last hire is
    // offered and confirmed.
    EXPECT_EQ(walk(booking::BookPage::PaymentDetails), QStringList{});
    ASSERT_EQ(s->CurrentPage(), booking::BookPage::PaymentDetails);
    pick("cbPayType", "Credit or debit card");
    const QStringList card = shown();
    ASSERT_EQ(card.size(), 1);
    EXPECT_TRUE(card[0].startsWith("This was the last credit card used by this renter\n")) << card[0].toStdString();
    EXPECT_EQ(walk(), QStringList{});
    ASSERT_EQ(s->CurrentPage(), booking::BookPage::ChargeDetails);
    payments.clear();
    printed.clear();
    accept();
    EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    // The save asks what is banked now ("How much are you banking now").
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].bankedCaption, "How much are you banking now");
    shown();
    db::Table b;
    open(b, "BOOKING", "RESNO");
    b.last();
    const int res = int(b.field("RESNO").asInteger());
    EXPECT_EQ(stored(res, "STATUS"), "0");
    // The number leaves the number box; the printed confirmation gives it.
    EXPECT_EQ(numberBox->text(), "");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains("Reservation number " + QString::number(res)))
        << printed[0].join("|").toStdString();

    // Book out: "Book &out" is usable only once the number is entered with Enter.
    db::setFixedNow(QDateTime(from, QTime(9, 0)));
    numberBox->setText(QString::number(res));
    EXPECT_FALSE(button("btnBookOut")->isEnabled());
    enter(numberBox);
    settle();
    ASSERT_TRUE(button("btnBookOut")->isEnabled()) << texts().join("|").toStdString();
    responder->typed = {"ANN"};
    button("btnBookOut")->click();
    settle();
    ASSERT_EQ(s->State().OperationType, Op::boBookOut) << texts().join("|").toStdString();
    EXPECT_EQ(shown(), QStringList{"Please enter your user name"});
    // The vehicle list opens on entering the unit box, not before.
    EXPECT_FALSE(child<QFrame>(s, "VclPanel")->isVisible());
    focus(child<QLineEdit>(s, "UnitNumber"));
    settle();
    ASSERT_TRUE(child<QFrame>(s, "VclPanel")->isVisible());
    enter(child<QWidget>(s, "DBGVcl"));
    settle();
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_EQ(walk(), QStringList{});
    payments.clear();
    printed.clear();
    accept();
    EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    shown();
    EXPECT_EQ(stored(res, "STATUS"), "1");
    const int ra = stored(res, "RA_NO").toInt();
    ASSERT_GT(ra, 0);
    EXPECT_EQ(numberBox->text(), "");
    // The printed rental agreement gives its number.
    ASSERT_EQ(printed.size(), 1);
    const qsizetype caption = printed[0].indexOf("3. Rental Agreement No.");
    ASSERT_GE(caption, 0);
    ASSERT_LT(caption + 1, printed[0].size());
    EXPECT_EQ(printed[0][caption + 1].trimmed(), QString::number(ra));

    // Book in three days later, 240 miles driven: the agreement by its number.
    db::setFixedNow(QDateTime(from.addDays(3), QTime(9, 0)));
    click("IsAgreement");
    EXPECT_EQ(numberLabel->text(), "Agreement number");
    numberBox->setText(QString::number(ra));
    enter(numberBox);
    settle();
    ASSERT_TRUE(button("btnBookIn")->isEnabled()) << texts().join("|").toStdString();
    responder->typed = {"ANN"};
    responder->script = {Answer::Yes, Answer::Yes, Answer::No}; // name; invoice now; not damaged
    button("btnBookIn")->click();
    settle();
    ASSERT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
    EXPECT_EQ(shown(), (QStringList{"Please enter your user name", "Do you want to produce the invoice now",
                                    "Has the vehicle been damaged"}));
    // The mileage in typed and the box left: the miles driven show beside it.
    auto* mileageIn = child<QLineEdit>(s, "MileageIn");
    focus(mileageIn);
    mileageIn->selectAll();
    type(mileageIn, QString::number(stored(res, "MILESOUT").toInt() + 240));
    press(mileageIn, Qt::Key_Tab);
    settle();
    EXPECT_EQ(s->Text("TotalMiles").trimmed(), "240");
    EXPECT_EQ(walk(), QStringList{});
    accept();
    EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    EXPECT_EQ(stored(res, "LINVOICED"), "True");
    EXPECT_EQ(stored(res, "MILESIN").toInt(), stored(res, "MILESOUT").toInt() + 240);
    shown();

    // Straight on, a walk-in: a new agreement for one of the demonstration's renters, Patel,
    // for one day from now.
    const int before = count("BOOKING");
    responder->script = {Answer::Yes};
    click("btnInsert");
    EXPECT_EQ(shown(), QStringList{"Is this rental on your insurance"});
    child<QLineEdit>(s, "InsertUserName")->setText("ann");
    child<QComboBox>(s, "cbRentalType")->setCurrentIndex(0);
    button("Proceed")->click();
    ASSERT_EQ(s->State().OperationType, Op::boNewAgreement) << texts().join("|").toStdString();
    pick("ChargedGroup", "Small car");
    const QDate today = db::today();
    setBox(s, "RentalFromDate", FormatDateDMY(today));
    setBox(s, "RentalFromTime", "09.00");
    setBox(s, "RentalToDate", FormatDateDMY(today.addDays(1)));
    setBox(s, "RentalToTime", "09.00");
    pricing().RentalToTimeExit(*s);
    EXPECT_EQ(s->Text("DaysCharged").trimmed(), "1");
    focus(child<QLineEdit>(s, "UnitNumber"));
    settle();
    ASSERT_TRUE(child<QFrame>(s, "VclPanel")->isVisible());
    enter(child<QWidget>(s, "DBGVcl"));
    settle();
    const int unit = s->Text("UnitNumber").trimmed().toInt();
    EXPECT_GT(unit, 0);
    shown();
    button("btnNext1")->click();
    settle();
    EXPECT_EQ(shown(), QStringList{"Has the renter rented before or are they already on your renter database"});
    for (const QChar c : QString("PATEL"))
        s->SetText("RenterSearchText", people().SearchKey(*s, false, QString(c), false));
    people().ChooseRenter(*s);
    // On the "Payment details" page the card is chosen before going on to the charges.
    EXPECT_EQ(walk(booking::BookPage::PaymentDetails), QStringList{});
    ASSERT_EQ(s->CurrentPage(), booking::BookPage::PaymentDetails);
    pick("cbPayType", "Credit or debit card");
    const QStringList lastCard = shown();
    ASSERT_EQ(lastCard.size(), 1);
    EXPECT_TRUE(lastCard[0].startsWith("This was the last credit card used by this renter\n"))
        << lastCard[0].toStdString();
    EXPECT_EQ(walk(), QStringList{});
    ASSERT_EQ(s->CurrentPage(), booking::BookPage::ChargeDetails);
    payments.clear();
    accept();
    EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    ASSERT_EQ(count("BOOKING"), before + 1);
    b.close();
    open(b, "BOOKING", "RESNO");
    b.last();
    const int walkIn = int(b.field("RESNO").asInteger());
    EXPECT_EQ(stored(walkIn, "STATUS"), "1");
    EXPECT_EQ(stored(walkIn, "UNIT").toInt(), unit);
    EXPECT_EQ(stored(walkIn, "PAYDAYS"), "1");
    // One day of a small car, 35.00 and VAT 7.00, and nothing else: none of the 240 miles of the
    // hire before are charged as excess over its 100 free miles. The deposit proposed is the
    // invoice and the damage excess of 500.00.
    const auto money = [&b](const char* field) { return b.field(field).asCurrency().toString(2); };
    EXPECT_EQ(money("TOTPRICE"), "35.00");
    EXPECT_EQ(money("GRANDTOTAL"), "35.00");
    EXPECT_EQ(money("VAT"), "7.00");
    EXPECT_EQ(money("DAMAGE"), "500.00");
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].recommended.toString(2), "542.00");
}

// Every demonstration booking names its vehicle group, and every group keeps a vehicle free on
// each day of the coming four weeks.
TEST_F(DemoRental, EveryGroupKeepsAVehicleFreeOverTheComingWeeks)
{
    makeFolder();
    ASSERT_EQ(demo::MakeDemo(folder), "Demonstration data added, with 8 bookings");
    struct Hire {
        QString group;
        QDate from, to;
    };
    QList<Hire> hires; // reserved or out
    db::Table b;
    open(b, "BOOKING");
    for (b.first(); !b.eof(); b.next()) {
        const QString group = b.field("GROUP").asString().trimmed();
        EXPECT_FALSE(group.isEmpty()) << b.field("RESNO").asInteger();
        EXPECT_EQ(b.field("GROUPCHRG").asString().trimmed(), group);
        if (b.field("STATUS").asInteger() <= 1) {
            const QDate from = b.field("STARTDATE").asDate();
            // An overdue hire is counted as still out.
            hires << Hire{group, from, std::max(from.addDays(b.field("HIREDAYS").asInteger()), db::today())};
        }
    }
    QMap<QString, int> fleet;
    db::Table v;
    open(v, "VEHICLE");
    for (v.first(); !v.eof(); v.next())
        if (v.field("STATUS").asInteger() <= 1)
            ++fleet[v.field("GROUP").asString().trimmed()];
    db::Table g;
    open(g, "GROUPS");
    for (g.first(); !g.eof(); g.next()) {
        const QString group = g.field("GROUP").asString().trimmed();
        for (int day = 0; day < 28; ++day) {
            const QDate d = db::today().addDays(day);
            int taken = 0;
            for (const Hire& h : hires)
                taken += h.group == group && h.from <= d && d <= h.to;
            EXPECT_GT(fleet.value(group) - taken, 0) << group.toStdString() << " on " << d.toString().toStdString();
        }
    }
}

// Made again on a folder that has vehicles, the demonstration leaves it as it is; the site's
// installation settings give its number and no quotation-service identifier.
TEST_F(DemoRental, TheDemonstrationIsMadeOnceAsASiteOfItsOwn)
{
    makeFolder();
    ASSERT_EQ(demo::MakeDemo(folder), "Demonstration data added, with 8 bookings");
    EXPECT_EQ(demo::MakeDemo(folder), "The folder already has vehicles; no demonstration data was added");
    EXPECT_EQ(count("BOOKING"), 8);
    EXPECT_EQ(TInstallSettings::Read(QDir(dir.path()).filePath("Program"), folder).siteNumber, demo::DemoSiteNumber);
    EXPECT_FALSE(TInstallSettings::Read(QDir(dir.path()).filePath("Program"), folder).schemeSite);
    EXPECT_EQ(siteField("RSITEID"), "");
    EXPECT_FALSE(SiteTakesQuotations(GetGUID(siteField("RSITEID"))));
    for (const char* id : {"", "{}", " { } "})
        EXPECT_FALSE(SiteTakesQuotations(id)) << id;
    EXPECT_TRUE(SiteTakesQuotations(GetGUID("11111111-2222-3333-4444-555555555555")));
    // A workstation's own setting comes first.
    const QString program = QDir(dir.path()).filePath("Program");
    QDir().mkpath(program);
    QSettings own(QDir(program).filePath("Installation.ini"), QSettings::IniFormat);
    own.setValue("Site/Number", "00777");
    own.sync();
    EXPECT_EQ(TInstallSettings::Read(program, folder).siteNumber, "00777");
}

// Every renter of the demonstration passes the insurance pre-check for every group's kind of
// vehicle under the site's own limits: ordinary ages, full licences held for years, no
// convictions and occupations the insurer accepts.
TEST_F(DemoRental, EveryRenterPassesThePreCheckForEveryGroup)
{
    makeFolder();
    ASSERT_EQ(demo::MakeDemo(folder), "Demonstration data added, with 8 bookings");
    TMainCore core;
    ASSERT_TRUE(core.ReadSysData(false));
    const precheck::Limits limits =
        precheck::Limits::FromPeriodNumbers([](int n) { return MainState().PeriodNumbers(n); });
    QList<int> vehicleTypes;
    db::Table g;
    open(g, "GROUPS");
    for (g.first(); !g.eof(); g.next())
        vehicleTypes << g.field("VCLTYPE").asString().trimmed().toInt();
    db::Table r;
    open(r, "RENTER");
    int renters = 0;
    for (r.first(); !r.eof(); r.next(), ++renters) {
        const QString who = r.field("SURNAME").asString().trimmed();
        EXPECT_FALSE(r.field("OCCUPATION").asString().trimmed().isEmpty()) << who.toStdString();
        EXPECT_TRUE(r.field("D_ISSUED").asDate().isValid()) << who.toStdString();
        EXPECT_FALSE(r.field("L_CONVICT").asBoolean()) << who.toStdString();
        for (int type : vehicleTypes) {
            precheck::CheckInput in;
            in.dateOfBirth = r.field("D_BIRTH").asDate();
            in.testPassed = r.field("D_PASSTEST").asDate();
            in.vehicleType = type;
            in.employmentPosition = r.field("EMPLOYTYPE").asString().trimmed().toInt() - 1;
            in.nonUKLicence = r.field("LICTYPE").asString().trimmed() == "003";
            in.limits = limits;
            in.today = db::today();
            EXPECT_EQ(precheck::ApplyRules(in).result, precheck::Accepted) << who.toStdString() << " type " << type;
        }
    }
    EXPECT_EQ(renters, 4);
}
