// Walking the agreement screen's pages with "&Next screen" and "Previous screen": the first
// check of each operation, a new agreement through every page, the renter's proofs of
// identity, the customer's own insurance, the cash receipt, the payment page at book-in and
// the high excess-mileage question.
#include "BookingFixture.h"

#include "db/Clock.h"
#include "support/UserInput.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>

using namespace bookingtest;
using Op = TBookingOperation;
using booking::BookPage;

namespace {

struct BookMaintWalk : BookingFixture {
    TBookMaint* s = nullptr;

    void start(Op op, int rentalType)
    {
        makeFolder();
        s = startOperation(op, rentalType);
        ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
        responder->seen.clear();
    }
    // The working totals with the figures given (FLD n = text).
    void totals(const QList<QPair<int, QString>>& figures)
    {
        db::Table& t = s->Table("TempFile");
        for (const auto& [n, text] : figures) {
            Currency c;
            Currency::parse(text, &c);
            t.field(TotalField::Name(n)).setAsCurrency(c);
        }
    }
    void next(const char* button)
    {
        responder->seen.clear();
        child<QPushButton>(s, button)->click();
    }
    void fill(const QList<QPair<QString, QVariant>>& boxes)
    {
        for (const auto& [name, value] : boxes)
            setBox(s, name, value);
    }
    void fillBookingDetails()
    {
        fill({{"RentalFromTime", "09.00"}, {"RentalToTime", "09.00"}, {"CreateDaysText", "3"}, {"DaysCharged", "3"},
              {"RDHireCharge", "90.00"}, {"UnitNumber", "12"}, {"MileageOut", "1000"}});
        // The return three days on (leaving the days box would set it).
        const QDate from = QDate::fromString(s->Text("RentalFromDate"), "dd/MM/yyyy");
        if (from.isValid())
            fill({{"RentalToDate", from.addDays(3).toString("dd/MM/yyyy")}});
        // The vehicle chosen is of the charged group's type.
        db::Table groups;
        open(groups, "GROUPS", "GROUP");
        s->State().UnitVehicleType = groups.field("VCLTYPE").asString();
    }
    QString lastText() const { return texts().isEmpty() ? QString() : texts().last(); }
};

TEST_F(BookMaintWalk, EachOperationChecksBookingDetailsFirst)
{
    makeFolder();
    struct Case {
        Op op;
        int type;
        QString message; // empty: the page passes
    };
    // An agreement's start is fixed once it is booked out: amending one checks its end first.
    // A closed agreement is booked in (invoiced), paid and credited with the rental it closed
    // with: its book-in asks for the damage first.
    const Case cases[] = {{Op::boNewReservation, 1, "Please enter the rental start at"},
                          {Op::boNewAgreement, 1, "Please enter the rental start at"},
                          {Op::boAmend, 1, "Please enter the rental end at"},
                          {Op::boBookOut, 3, "Please enter the rental start at"},
                          {Op::boBookIn, 1, "Please enter the damage against this vehicle"},
                          {Op::boReceiveCash, 1, ""},
                          {Op::boCreditNote, 1, ""}};
    TBookMaint* screen = openScreen();
    ASSERT_TRUE(screen->Ready());
    for (const Case& c : cases) {
        screen->StartOperation(c.op, c.type, false);
        responder->seen.clear();
        screen->findChild<QPushButton*>("btnNext1")->click();
        EXPECT_EQ(texts().value(0), c.message) << int(c.op);
        if (c.message.isEmpty())
            EXPECT_EQ(screen->CurrentPage(), BookPage::RenterLicenceAddress) << int(c.op);
        else
            EXPECT_EQ(screen->CurrentPage(), BookPage::BookDet) << int(c.op);
    }
}

TEST_F(BookMaintWalk, ANewAgreementWalksEveryPageWithItsChecks)
{
    start(Op::boNewAgreement, 4); // a private renter with a main driver of his own
    fillBookingDetails();
    next("btnNext1");
    EXPECT_EQ(texts(), QStringList({"Has the renter rented before or are they already on your renter database"}));
    ASSERT_EQ(s->CurrentPage(), BookPage::RenterLicenceAddress);

    // Renter address: every line of an agreement's address.
    fill({{"RenterSurname", "Mackay"}, {"RenterTitle", "Mr"}, {"RenterForename", "Ian"}});
    next("btnNext2");
    EXPECT_EQ(lastText(), "Please enter the renter House number/name");
    fill({{"RenterLAdd1", "1"}, {"RenterLAdd2", "High Street"}, {"RenterLAdd4", "Town"}, {"RenterLP", "AB1 2CD"}});
    next("btnNext2");
    EXPECT_EQ(lastText(), "Please enter the renter Telephone");
    fill({{"RenterLPhone", "01234"}});
    next("btnNext2");
    ASSERT_EQ(s->CurrentPage(), BookPage::RenterDetails);

    // Renter details: occupation, employment, two proofs of identity.
    next("btnNext2");
    EXPECT_EQ(lastText(), "Please enter the renter Occupation");
    fill({{"RenterOccupation", "Clerk"}, {"cbEmploymentType", 0}, {"cbID1", 0}});
    next("btnNext2");
    EXPECT_EQ(lastText(), "You must select at least two forms of ID in addition to the licence as per Operator's Guide");
    fill({{"cbID2", 14}});
    next("btnNext2");
    EXPECT_EQ(lastText(), "You must select at least two forms of ID in addition to the licence as per Operator's Guide");
    fill({{"cbID3", 0}});
    next("btnNext2");
    EXPECT_EQ(lastText(), "You have duplicated ID types");
    fill({{"cbID3", 3}});
    next("btnNext2");
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    ASSERT_EQ(s->CurrentPage(), BookPage::RenterWorkAddress);

    // Work address: an employed renter names the employer.
    next("btnNext2");
    EXPECT_EQ(lastText(), "Please enter the renter Employer name");
    fill({{"RenterWName", "Acme"}, {"RenterWAdd4", "Town"}});
    next("btnNext2");
    ASSERT_EQ(s->CurrentPage(), BookPage::RenterContactAddress);
    // A contact without an address of its own may have taken the renter's name as the renter
    // boxes were left; emptied, it is asked for.
    fill({{"RenterCName", ""}});
    next("btnNext2");
    EXPECT_EQ(lastText(), "Please enter the renter Contact name");
    fill({{"RenterCName", "Mrs Mackay"}});
    next("btnNext2");
    // Not on own insurance and no GDS order: on to the main driver.
    ASSERT_EQ(s->CurrentPage(), BookPage::Driver1LicenceAddress);

    // Main driver.
    EXPECT_EQ(texts(), QStringList({"Has this driver rented before or are they already on your renter data base"}));
    next("btnNext3");
    EXPECT_EQ(lastText(), "Please enter the main driver Surname");
    fill({{"Driver1Surname", "Mackay"}, {"Driver1Title", "Mr"}, {"Driver1Forename", "Ian"}, {"Driver1LAdd1", "1"},
          {"Driver1LAdd2", "High Street"}, {"Driver1LAdd4", "Town"}, {"Driver1LP", "AB1 2CD"}});
    next("btnNext3");
    ASSERT_EQ(s->CurrentPage(), BookPage::Driver1LicenceDetails); // no DUZUVE contact for this rental
    next("btnNext3");
    EXPECT_EQ(lastText(), "Please enter the main driver Type of licence");
    fill({{"cbLicence1", 0}, {"Driver1Licence", "MCKAY603057I9AB1"}, {"Driver1Issue", "1"}, {"Driver1DOB", "05/03/1967"},
          {"Driver1TestPassed", "01/06/1985"}, {"Driver1ExpiryDate", "01/01/2030"}});
    // The licence number is checked against the holder.
    fill({{"Driver1Licence", "MCKAY603067I9AB1"}});
    next("btnNext3");
    EXPECT_EQ(lastText(), "The licence details are incorrect - Incorrect date of birth");
    fill({{"Driver1Licence", "MCKAY603057I9AB1"}});
    // A vehicle without a quotation group: not entitled.
    next("btnNext3");
    EXPECT_EQ(lastText(), "Mr Ian Mackay is not entitled to drive the vehicle on this agreement");
    // A vehicle of group 1 with box 1 ticked.
    add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"VEMKOGRP", "1"}});
    child<QCheckBox>(s, "Driver1Group1")->setChecked(true);
    next("btnNext3");
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    // No convictions, accidents or medical conditions ticked: on to the extras.
    ASSERT_EQ(s->CurrentPage(), BookPage::Extras);
    next("btnNext6");
    ASSERT_EQ(s->CurrentPage(), BookPage::PaymentDetails);

    // Payment details: an agreement needs a payer kind and a payment type.
    next("btnNext8");
    EXPECT_EQ(lastText(), "Please enter the Payment method");
    fill({{"cbPayType", 0}});
    next("btnNext8");
    EXPECT_EQ(lastText(), "Please enter the Payment type");
    fill({{"cbPayType", 1}, {"InvoiceFAO", "Accounts"}});
    next("btnNext8");
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(s->CurrentPage(), BookPage::ChargeDetails);
    EXPECT_TRUE(child<QPushButton>(s, "btnNext8")->isHidden());

    // Back from Charges: Payment details, then Extras, then the main driver's last shown page.
    child<QPushButton>(s, "btnBack")->click();
    EXPECT_EQ(s->CurrentPage(), BookPage::PaymentDetails);
    child<QPushButton>(s, "btnBack")->click();
    EXPECT_EQ(s->CurrentPage(), BookPage::Extras);
    child<QPushButton>(s, "btnBack")->click();
    EXPECT_EQ(s->CurrentPage(), BookPage::Driver1LicenceDetails);

    // Accepting runs every page check (the main driver of 59 with 41 years' driving passes the
    // site's insurance rules) and then asks to confirm the save (Cancel keeps it open).
    const int limits[][2] = {{3, 23}, {5, 25}, {6, 70}, {8, 3}, {10, 25}, {11, 75}, {12, 2}, {13, 1}};
    for (const auto& l : limits)
        MainState().SetPeriodNumbers(l[0], l[1]);
    responder->seen.clear();
    script({platform::Answer::Cancel});
    child<QPushButton>(s, "btnAccept")->setEnabled(true);
    s->btnAcceptClick();
    EXPECT_EQ(texts(), QStringList({"Confirm record changes"}));
    EXPECT_EQ(s->State().OperationType, Op::boNewAgreement);

    // An extra half entered holds the clerk on the Extras page: neither "Next screen", nor the
    // Charges/Payment tab, nor accepting from the Charges page gets past it.
    auto* tabs = child<platform::PageControl>(s, "MaintTab");
    tabs->setCurrentIndex(int(booking::MainPage::Extras));
    ASSERT_EQ(s->CurrentPage(), BookPage::Extras);
    child<QPushButton>(s, "btnSellExtra")->click();
    ASSERT_FALSE(child<QWidget>(s, "EditCharge")->isHidden());
    fill({{"ChargeCode", "CSE"}});
    responder->seen.clear();
    next("btnNext6");
    EXPECT_EQ(s->CurrentPage(), BookPage::Extras);
    tabs->setCurrentIndex(int(booking::MainPage::Charges));
    EXPECT_EQ(s->CurrentPage(), BookPage::Extras);
    auto* go = child<QPushButton>(s, "btnGoForIt");
    go->setEnabled(true);
    script({platform::Answer::Cancel});
    go->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(s->CurrentPage(), BookPage::Extras);
    EXPECT_FALSE(child<QWidget>(s, "EditCharge")->isHidden());
    EXPECT_EQ(s->State().OperationType, Op::boNewAgreement);
    // Rejected in its box, the extra lets the page go.
    child<QPushButton>(s, "btnRejectExtra")->click();
    next("btnNext6");
    EXPECT_EQ(s->CurrentPage(), BookPage::PaymentDetails);
    tabs->setCurrentIndex(int(booking::MainPage::Extras));
    tabs->setCurrentIndex(int(booking::MainPage::Charges));
    EXPECT_EQ(tabs->currentIndex(), int(booking::MainPage::Charges));
    script({platform::Answer::Cancel});
    go->click();
    EXPECT_EQ(texts(), QStringList({"Confirm record changes"}));
}

TEST_F(BookMaintWalk, OwnInsuranceNeedsACertificateThatLastsTheRental)
{
    start(Op::boNewAgreement, 6); // own insurance, the renter drives
    s->ShowPage(BookPage::COIPanel);
    const QDate end = db::today().addDays(7);
    setBox(s, "RentalToDate", end.toString("dd/MM/yyyy"));
    fill({{"COICompany", "Ins Co"}, {"COIPolicy", "P1"}, {"COIContact", "Ann"}, {"COITelephone", "0123"},
          {"COIExpiry", end.addDays(-1).toString("dd/MM/yyyy")}});
    EXPECT_FALSE(s->ValidateTab(26));
    EXPECT_EQ(lastText(), "The customer own insurance runs out before the end of this rental");
    fill({{"COIExpiry", end.toString("dd/MM/yyyy")}});
    responder->seen.clear();
    EXPECT_FALSE(s->ValidateTab(26));
    EXPECT_EQ(lastText(), "You must have a copy of the COI certificate on file");
    child<QCheckBox>(s, "cbOnFile")->setChecked(true);
    responder->seen.clear();
    EXPECT_TRUE(s->ValidateTab(26));
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(BookMaintWalk, ACashReceiptIsLimitedToTheInvoiceAndAnotherDayIsQuestioned)
{
    start(Op::boReceiveCash, 1);
    child<platform::PageControl>(s, "MaintTab")->setTabVisible(int(booking::MainPage::Extensions), true);
    totals({{TotalField::InvoiceTotal, "100.00"}, {TotalField::TotalPaid, "100.01"}});
    s->findChild<QGroupBox*>("CashReceiptPanel")->show();
    child<QComboBox>(s, "CashReceiptMethod")->addItem("Cash");
    fill({{"CashReceiptAmount", "40.00"}});
    fill({{"CashReceiptMethod", 0}});
    EXPECT_FALSE(s->ValidateTab(73));
    EXPECT_EQ(lastText(), "The maximum amount of cash you can receive is   39.99");
    EXPECT_EQ(s->CurrentPage(), BookPage::CashPanel);
    totals({{TotalField::TotalPaid, "100.00"}});
    // Another day: No keeps the user on the date.
    fill({{"CashReceiptDate", db::today().addDays(-1).toString("dd/MM/yyyy")}});
    responder->seen.clear();
    script({platform::Answer::No});
    EXPECT_FALSE(s->ValidateTab(73));
    EXPECT_EQ(lastText(), "This is not todays date. Do you wish to receive cash against this agreement on this date");
    script({platform::Answer::Yes});
    responder->seen.clear();
    EXPECT_TRUE(s->ValidateTab(73));
    EXPECT_EQ(child<QLabel>(s, "CashReceivedOn")->text(), db::today().addDays(-1).toString("dd/MM/yyyy"));
}

TEST_F(BookMaintWalk, BookInChecksThePaymentAndQuestionsAHighExcessMileageCharge)
{
    start(Op::boBookIn, 1);
    totals({{TotalField::MileageGoods, "850.00"}, {TotalField::MileageVAT, "150.00"}});
    // The closing checks run at book-in although the booking is closed.
    EXPECT_FALSE(s->ValidateTab91(true));
    EXPECT_EQ(lastText(), "You have not entered the closing mileage");
    EXPECT_EQ(s->CurrentPage(), BookPage::BookDet);
    fill({{"MileageIn", "1500"}});
    responder->seen.clear();
    EXPECT_TRUE(s->ValidateTab91(true)); // exactly 1000.00: no question
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    totals({{TotalField::MileageGoods, "850.01"}});
    script({platform::Answer::No});
    EXPECT_FALSE(s->ValidateTab91(true));
    EXPECT_EQ(lastText(), "There is a high excess mileage charge. Are you sure this is correct");
    EXPECT_EQ(s->CurrentPage(), BookPage::BookDet);
    script({platform::Answer::Yes});
    EXPECT_TRUE(s->ValidateTab91(true));
}

TEST_F(BookMaintWalk, TheCardDatesOfThePaymentPage)
{
    makeFolder();
    {
        // Visa asks for its start date here.
        db::Table payTypes;
        open(payTypes, "PAYTYPE", "PAYMETH");
        ASSERT_TRUE(payTypes.seek("VISA", db::SeekMode::Exact));
        payTypes.edit();
        payTypes.field("SHOWFROM").setAsBoolean(true);
        payTypes.post();
    }
    s = startOperation(Op::boBookOut, 1);
    ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
    s->State().CurrentStatus = 1;
    s->EditOn(true, true, false, false);
    s->SetVisibles(false);
    s->ShowPage(BookPage::PaymentDetails);
    child<QComboBox>(s, "cbPayType")->setCurrentIndex(0);
    auto* method = child<QComboBox>(s, "CardType");
    method->setCurrentIndex(method->findData("VISA", Qt::UserRole, Qt::MatchStartsWith));
    ASSERT_FALSE(child<QWidget>(s, "ValidFrom")->isHidden());
    fill({{"CreditCardNumber", "4929123456781234"}, {"CardholderName", "J SMITH"}, {"ValidTo", "12/27"},
          {"RentalToDate", "31/12/2027"}});
    struct Case {
        const char* from;
        const char* to;
        const char* rentalTo;
        QString message; // empty: passes
    } cases[] = {
        {"", "12/27", "31/12/2027", ""},   // left empty: not checked
        {"00/00", "12/27", "31/12/2027", ""},
        {"13/07", "12/27", "31/12/2027", "This is an invalid start date"},
        {"01/99", "12/27", "31/12/2027", "This credit card is not yet valid"},
        {"01/20", "12/27", "31/12/2027", ""},
        {"01/20", "12/27", "01/01/2028", "This credit card expires before the end of this rental"},
    };
    for (const Case& c : cases) {
        fill({{"ValidFrom", c.from}, {"ValidTo", c.to}, {"RentalToDate", c.rentalTo}});
        responder->seen.clear();
        EXPECT_EQ(s->ValidateTab91(false), c.message.isEmpty()) << c.from << " " << c.rentalTo;
        EXPECT_EQ(lastText(), c.message) << c.from << " " << c.rentalTo;
    }
    // Passed, the dates are written as month and year of two digits each.
    fill({{"ValidFrom", "1 /20"}, {"ValidTo", "5 /27"}, {"RentalToDate", "31/12/2026"}});
    EXPECT_TRUE(s->ValidateTab91(false)) << lastText().toStdString();
    EXPECT_EQ(s->Text("ValidFrom"), "01/20");
    EXPECT_EQ(s->Text("ValidTo"), "05/27");
}

// A click on a box as the application delivers one: the box takes the focus by the mouse, then
// the press and the release reach it.
void click(QWidget* w)
{
    QWidget* window = w->window();
    if (!window->isVisible())
        window->show();
    QApplication::setActiveWindow(window);
    w->setFocus(Qt::MouseFocusReason);
    const QPointF at(4, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}

TEST_F(BookMaintWalk, ClickingAnEmptyTimeBoxFillsItAndSelectsTheTime)
{
    start(Op::boNewReservation, 1);
    for (const char* box : {"RentalFromTime", "RentalToTime"}) {
        SCOPED_TRACE(box);
        auto* e = child<QLineEdit>(s, box);
        e->clear();
        testsupport::focus(child<QWidget>(s, "ChargedGroup"));
        click(e);
        ASSERT_EQ(QApplication::focusWidget(), e);
        EXPECT_TRUE(QRegularExpression("^[0-2][0-9][.][0-5][0-9]$").match(e->text()).hasMatch()) << e->text().toStdString();
        EXPECT_EQ(e->selectedText(), e->text());
        // The time typed takes the place of the one shown.
        testsupport::type(e, "10.30");
        EXPECT_EQ(e->text(), "10.30");
    }
    // A click into a box already entered places the cursor as usual.
    auto* to = child<QLineEdit>(s, "RentalToTime");
    click(to);
    EXPECT_TRUE(to->selectedText().isEmpty());
}

TEST_F(BookMaintWalk, RejectingLetsEveryPagePass)
{
    start(Op::boNewAgreement, 1);
    s->State().Rejecting = true;
    for (int n : {1, 21, 22, 23, 24, 25, 26, 31, 41, 43, 51, 52, 61, 62, 73, 91})
        EXPECT_TRUE(s->ValidateTab(n)) << n;
    EXPECT_TRUE(texts().isEmpty());
    s->State().Rejecting = false;
}

TEST_F(BookMaintWalk, AnAdditionalDriverWithoutMainDriverPagesGoesBackToTheRenterPages)
{
    start(Op::boNewAgreement, 1);
    // Main driver pages hidden, additional driver 1 shown: back lands on the renter pages' last
    // shown page (no own insurance, so Contact address).
    child<platform::PageControl>(s, "MaintTab")->setTabVisible(int(booking::MainPage::Driver1), false);
    child<platform::PageControl>(s, "MaintTab")->setTabVisible(int(booking::MainPage::Driver2), true);
    s->ShowPage(BookPage::Driver2LicenceAddress);
    child<QPushButton>(s, "btnBack")->click();
    EXPECT_EQ(s->CurrentPage(), BookPage::RenterContactAddress);
}

TEST_F(BookMaintWalk, ABookOutOfACompanyRentalGoesFromTheCompanyToTheMainDriver)
{
    start(Op::boBookOut, 3); // a company rental with a named main driver
    fillBookingDetails();
    next("btnNext1");
    // The empty company page asks whether the company is on file (answered No).
    EXPECT_EQ(texts(), QStringList({"Has this company rented before or are they already on your company data base"}));
    ASSERT_EQ(s->CurrentPage(), BookPage::CompanyTab);
    EXPECT_TRUE(child<QPushButton>(s, "btnAccept")->isEnabled()); // a book-out may be accepted from here
    next("btnNext2");
    EXPECT_EQ(lastText(), "Please enter the Company name");
    fill({{"CompanyName", "Acme Ltd"}});
    next("btnNext2");
    EXPECT_EQ(lastText(), "Please enter the company Building number/name");
    fill({{"Company1", "1"}, {"Company2", "Road"}, {"Company4", "Town"}, {"CompanyPostcode", "AB1 2CD"}});
    next("btnNext2");
    EXPECT_EQ(texts(), QStringList({"Has this driver rented before or are they already on your renter data base"}));
    EXPECT_EQ(s->CurrentPage(), BookPage::Driver1LicenceAddress);
    // The main driver's dates are checked against today.
    s->ShowPage(BookPage::Driver1LicenceDetails);
    fill({{"Driver1Surname", "Mackay"}, {"Driver1Title", "Mr"}, {"Driver1Forename", "Ian"}, {"cbLicence1", 0},
          {"Driver1Licence", "MCKAY603057I9AB1"}, {"Driver1Issue", "1"}, {"Driver1DOB", "05/03/1967"},
          {"Driver1TestPassed", db::today().addDays(3).toString("dd/MM/yyyy")}, {"Driver1ExpiryDate", "01/01/2040"}});
    next("btnNext3");
    EXPECT_EQ(lastText(), "The main driver test passed date is in the future");
    fill({{"Driver1TestPassed", "01/06/1985"}, {"Driver1ExpiryDate", db::today().toString("dd/MM/yyyy")}});
    next("btnNext3");
    EXPECT_EQ(lastText(), "The main driver licence expiry date is in the past");
    fill({{"Driver1ExpiryDate", "1/1/1900"}});
    next("btnNext3");
    EXPECT_EQ(lastText(), "The main driver licence expiry date is an old date");
    fill({{"Driver1ExpiryDate", "31/13/2030"}});
    next("btnNext3");
    EXPECT_EQ(lastText(), "This is an invalid date for the main driver expiry date");
}

} // namespace
