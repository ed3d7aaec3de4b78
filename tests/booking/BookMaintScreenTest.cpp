// The agreement screen offscreen: start-up on a new folder, a missing code list, the 28-day
// list, the marks of an operation, the page checks on Next, Back and tab change, and the
// expiry panel.
#include "BookingFixture.h"

#include "db/Clock.h"
#include "db/PgConnection.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace bookingtest;
using Op = TBookingOperation;

namespace {

struct BookMaintScreen : BookingFixture {};

TEST_F(BookMaintScreen, OpensOnANewFolderWithItsPagesButtonsAndCaptions)
{
    makeFolder();
    TBookMaint* s = openScreen();
    ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(s->windowTitle(), "Agreement processing");
    EXPECT_TRUE(child<QWidget>(s, "ButtonPanel")->isVisible());
    EXPECT_FALSE(child<platform::PageControl>(s, "MaintTab")->isVisible());
    EXPECT_EQ(child<QPushButton>(s, "btnBrowse")->text(), "&List");
    EXPECT_EQ(child<QPushButton>(s, "btnBrowse")->toolTip(), "Select an agreement from a browse list");
    EXPECT_EQ(child<QPushButton>(s, "btnBookOut")->toolTip(), "Book out a reservation");
    EXPECT_EQ(child<QPushButton>(s, "btnExchange")->text(), "Exchange vehicle");
    EXPECT_EQ(child<QPushButton>(s, "btnBack")->text(), "Previous screen");
    auto* tabs = child<platform::PageControl>(s, "MaintTab");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions, QStringList({"Booking details", "Renter details", "GDS details", "Main driver",
                                     "Additional driver 1", "Additional driver 2", "Sundry", "Extras",
                                     "Charges/Payment"}));
    auto* driverTab = child<platform::PageControl>(s, "DriverTab");
    EXPECT_EQ(driverTab->tabText(1), "DUZUVE contact");
    EXPECT_EQ(child<platform::PageControl>(s, "BookViews")->tabText(2), "Cash Received");
    // The extensions grid without the quotation columns; the 28-day panel not needed.
    EXPECT_EQ(child<QTableView>(s, "DBGExtend")->model()->columnCount(), 4);
    EXPECT_FALSE(child<QFrame>(s, "Panel28Days")->isVisible());
    // Licence types 1 and 2 carry the screen's names.
    EXPECT_EQ(child<QComboBox>(s, "cbLicence2")->itemText(1), "Old style UK");
    EXPECT_EQ(child<QComboBox>(s, "cbLicence3")->itemText(2), "Non-GB");
    EXPECT_EQ(child<QComboBox>(s, "VemkoLicenceTypes")->itemText(2), "Foreign");
}

// On a database server the screen's opening asks the server little: the locks of its tables'
// opens go in one request and the first records of those tables in one more (the look-up lists
// and other small tables whole), for the tables of the booking and for the look-up lists each,
// and the first reads of their fields ask nothing; the look-up lists closed give their locks
// back in one request, and the vehicle types sought for each group are read once.
TEST_F(BookMaintScreen, OpeningOnADatabaseServerTakesFewTrips)
{
    if (!testsupport::serverBackend())
        GTEST_SKIP() << "a database file takes no trips";
    makeFolder();
    const quint64 before = db::PgConnection::roundTrips();
    TBookMaint* s = openScreen();
    ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
    EXPECT_LE(db::PgConnection::roundTrips() - before, 11u);
}

TEST_F(BookMaintScreen, AMissingCodeListClosesTheScreenAfterItsMessage)
{
    makeFolder();
    db::Database::openFolder(folder)->dropTable("R11");
    QPointer<TBookMaint> s = openScreen();
    EXPECT_FALSE(s->Ready());
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().startsWith("The file Return condition (")) << texts().first().toStdString();
    EXPECT_TRUE(texts().first().contains("cannot be opened"));
    settle();
    EXPECT_TRUE(s.isNull() || !s->isVisible());
}

TEST_F(BookMaintScreen, TheTwentyEightDayListShowsOpenAgreementsOnly)
{
    makeFolder();
    const QDate today = db::today();
    addBooking(1, 101, 1, today.addDays(-40), 10); // 40 - 10 = 30 days: listed
    addBooking(2, 102, 1, today.addDays(-40), 20); // 20 days: not listed
    addBooking(3, 103, 2, today.addDays(-60), 0);  // closed, not invoiced: not listed
    TBookMaint* s = openScreen();
    ASSERT_TRUE(s->Ready());
    auto* panel = child<QFrame>(s, "Panel28Days");
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(child<QWidget>(s, "ButtonPanel")->isHidden());
    EXPECT_FALSE(child<QWidget>(s, "MainPanel")->isEnabled());
    auto* grid = child<QTableView>(s, "DBG28Days");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Agreement");
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Rental from");
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0)).toString().trimmed(), "101");
    // Tab on "Close" presses it.
    press(child<QPushButton>(s, "btnClose28Days"), Qt::Key_Tab);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(child<QWidget>(s, "ButtonPanel")->isHidden());
    EXPECT_TRUE(child<QWidget>(s, "MainPanel")->isEnabled());
    EXPECT_EQ(s->Table("Booking").indexName().toUpper(), "RESNO");
    EXPECT_FALSE(s->Table("Booking").filtered());
}

TEST_F(BookMaintScreen, ANewReservationMarksItsBoxesAndChecksBookingDetails)
{
    makeFolder();
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    // The frame's own checks: the pricing area's handlers of the boxes left are tested apart.
    s->Services().SetPricing(std::make_unique<TPricingService>());
    EXPECT_TRUE(s->IsRedCaption("Tab1_1"));
    EXPECT_TRUE(s->IsRedCaption("RenterSurnameCaption"));
    EXPECT_FALSE(s->IsRedCaption("RenterLAdd1Caption"));
    EXPECT_FALSE(s->IsRedCaption("Driver1SurnameCaption"));
    EXPECT_FALSE(s->IsRedCaption("Tab91_1"));
    EXPECT_TRUE(s->IsRedCaption("CashReceiptDateCaption"));
    // An empty start time stops the page on its own message.
    responder->seen.clear();
    child<QPushButton>(s, "btnNext1")->click();
    EXPECT_EQ(texts(), QStringList({"Please enter the rental start at"}));
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::BookDet);
    // Days that are 0 fail like an empty box.
    setBox(s, "RentalFromTime", "09.00");
    setBox(s, "RentalToTime", "09.00");
    responder->seen.clear();
    child<QPushButton>(s, "btnNext1")->click();
    EXPECT_EQ(texts(), QStringList({"Please enter the Days"}));
    setBox(s, "CreateDaysText", "x");
    responder->seen.clear();
    child<QPushButton>(s, "btnNext1")->click();
    EXPECT_EQ(texts(), QStringList({"Please enter the Days"}));
    setBox(s, "CreateDaysText", "3");
    setBox(s, "DaysCharged", "3");
    setBox(s, "RDHireCharge", "90.00");
    responder->seen.clear();
    child<QPushButton>(s, "btnNext1")->click();
    // Entering the empty renter page asks whether the renter is on file (answered No).
    EXPECT_EQ(texts(), QStringList({"Has the renter rented before or are they already on your renter database"}));
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::RenterLicenceAddress);
    // The renter's names are needed; the address is not, for a reservation.
    responder->seen.clear();
    child<QPushButton>(s, "btnNext2")->click();
    EXPECT_EQ(texts(), QStringList({"Please enter the renter Surname"}));
    setBox(s, "RenterSurname", "Smith");
    setBox(s, "RenterTitle", "Mr");
    setBox(s, "RenterForename", "John");
    responder->seen.clear();
    child<QPushButton>(s, "btnNext2")->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::RenterDetails);
    // Back twice: Renter address, then Booking details.
    child<QPushButton>(s, "btnBack")->click();
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::RenterLicenceAddress);
    child<QPushButton>(s, "btnBack")->click();
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::BookDet);
}

TEST_F(BookMaintScreen, LeavingBookingDetailsByItsTabDuringBookInNeedsTheClosingMileage)
{
    makeFolder();
    TBookMaint* s = startOperation(Op::boBookIn, 1);
    ASSERT_TRUE(s->Ready());
    responder->seen.clear();
    child<platform::PageControl>(s, "MaintTab")->setCurrentIndex(int(booking::MainPage::Extras));
    EXPECT_EQ(texts(), QStringList({"You have not entered the closing mileage"}));
    EXPECT_EQ(s->CurrentMainPage(), booking::MainPage::BookDet);
}

TEST_F(BookMaintScreen, EscapeDuringAnOperationAsksToReject)
{
    makeFolder();
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    responder->seen.clear();
    script({platform::Answer::No});
    press(child<QLineEdit>(s, "RentalFromTime"), Qt::Key_Escape);
    EXPECT_EQ(texts(), QStringList({"Do you really want to reject the amendments"}));
    EXPECT_EQ(s->State().OperationType, Op::boNewAgreement);
    script({platform::Answer::Yes});
    press(child<QLineEdit>(s, "RentalFromTime"), Qt::Key_Escape);
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
}

TEST_F(BookMaintScreen, LicenceTypeEmploymentAndReturnConditionRemarkTheirBoxes)
{
    makeFolder();
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    setBox(s, "cbLicence1", 0);
    EXPECT_TRUE(s->IsRedCaption("Driver1IssueCaption"));
    EXPECT_EQ(child<QCheckBox>(s, "Driver1Group1")->text(), "Group B");
    EXPECT_EQ(child<QLabel>(s, "LicenceType1")->text(), "Pink and Green OR 2-Part");
    setBox(s, "cbLicence1", 2);
    EXPECT_FALSE(s->IsRedCaption("Driver1IssueCaption"));
    EXPECT_FALSE(child<QCheckBox>(s, "Driver1Group3")->isHidden()); // the minibus class
    setBox(s, "cbLicence1", 1);
    EXPECT_TRUE(s->IsRedCaption("Driver1IssueCaption"));
    EXPECT_TRUE(child<QCheckBox>(s, "Driver1Group3")->isHidden());
    // An employment type without an employer makes the work address optional at once.
    setBox(s, "cbEmploymentType", 4);
    EXPECT_TRUE(s->IsRedCaption("RenterWNameCaption"));
    setBox(s, "cbEmploymentType", 3);
    EXPECT_FALSE(s->IsRedCaption("RenterWNameCaption"));
    // The damage in turns red for any return condition but the one at position 3.
    setBox(s, "cbReturn", 1);
    EXPECT_TRUE(s->IsRedCaption("DamageInCaption") || child<QLabel>(s, "DamageInCaption")->isHidden());
}

TEST_F(BookMaintScreen, TheExpiryPanelListsAnExpiredLicenceAndAcceptSavesAgain)
{
    makeFolder();
    TBookMaint* s = startOperation(Op::boBookIn, 1);
    ASSERT_TRUE(s->Ready());
    const QDate end = db::today().addDays(5);
    setBox(s, "RentalToDate", end.toString("dd/MM/yyyy"));
    setBox(s, "Driver1ExpiryDate", db::today().addDays(2).toString("dd/MM/yyyy"));
    setBox(s, "ValidTo", end.addMonths(2).toString("MM/yy"));
    EXPECT_FALSE(s->CheckForExpiryDates());
    EXPECT_FALSE(child<QFrame>(s, "ExpiryPanel")->isHidden());
    EXPECT_FALSE(child<QFrame>(s, "Driver1ExpiryPanel")->isHidden());
    EXPECT_TRUE(child<QFrame>(s, "COIExpiryPanel")->isHidden());
    EXPECT_FALSE(child<QWidget>(s, "ButtonPanel")->isEnabled());
    // Corrected and accepted: the date goes back to the page and the save runs again.
    setBox(s, "EDriver1ExpiryDate", end.addYears(1).toString("dd/MM/yyyy"));
    responder->seen.clear();
    child<QPushButton>(s, "btnAcceptExpiry")->click();
    EXPECT_EQ(child<QLineEdit>(s, "Driver1ExpiryDate")->displayText(), end.addYears(1).toString("dd/MM/yyyy"));
    EXPECT_TRUE(child<QWidget>(s, "ButtonPanel")->isEnabled());
    EXPECT_FALSE(texts().isEmpty()); // the save's own checks speak again
}

TEST_F(BookMaintScreen, AnOwnInsuranceExpiryThatIsNoDateCountsAsExpired)
{
    makeFolder();
    TBookMaint* s = startOperation(Op::boBookIn, 0);
    ASSERT_TRUE(s->Ready());
    setBox(s, "RentalToDate", db::today().addDays(5).toString("dd/MM/yyyy"));
    setBox(s, "COIExpiry", "31/02/2030");
    EXPECT_FALSE(s->CheckForExpiryDates());
    EXPECT_FALSE(child<QFrame>(s, "COIExpiryPanel")->isHidden());
    EXPECT_TRUE(child<QFrame>(s, "Driver1ExpiryPanel")->isHidden());
    EXPECT_TRUE(child<QFrame>(s, "CardExpiryPanel")->isHidden());
}

} // namespace

namespace {

TEST_F(BookMaintScreen, TheUserNameIsAskedUntilOneIsGiven)
{
    makeFolder();
    TBookMaint* s = openScreen();
    ASSERT_TRUE(s->Ready());
    responder->seen.clear();
    boxes().typed = QStringList({"", "  ann "});
    s->GetUserName();
    EXPECT_EQ(texts(), QStringList({"Please enter your user name", "Please enter your user name"}));
    EXPECT_EQ(MainState().GetUser(), "ANN");
}

TEST_F(BookMaintScreen, AnIrishSiteNamesItsLevyAndItsOtherLicences)
{
    makeFolder();
    MainState().SetFlags(TMainState::FlagIrish, true);
    TBookMaint* s = openScreen();
    ASSERT_TRUE(s->Ready());
    EXPECT_EQ(child<QTableView>(s, "DBGExtras")->model()->headerData(5, Qt::Horizontal).toString(), "Govt Levy amount");
    // The invoice panel's extras grid; the Sundry page lists the invoices issued.
    EXPECT_EQ(child<QTableView>(s, "InterimGrid")->model()->headerData(5, Qt::Horizontal).toString(), "Govt Levy");
    EXPECT_EQ(child<QTableView>(s, "DBGInterim")->model()->headerData(0, Qt::Horizontal).toString(), "Invoice number");
    EXPECT_EQ(child<QComboBox>(s, "cbLicence1")->itemText(2), "Eire/other");
    EXPECT_EQ(s->State().CurrencySign, QString(QChar(0x20AC)));
}

TEST_F(BookMaintScreen, LeavingAPageByItsTabRunsItsCheck)
{
    makeFolder();
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    responder->seen.clear();
    child<platform::PageControl>(s, "MaintTab")->setCurrentIndex(int(booking::MainPage::MainRenter));
    EXPECT_EQ(texts(), QStringList({"Please enter the rental start at"}));
    EXPECT_EQ(s->CurrentMainPage(), booking::MainPage::BookDet);
    // Without an expected mileage a new booking may not leave the page either.
    setBox(s, "cbExpected", -1);
    responder->seen.clear();
    child<platform::PageControl>(s, "MaintTab")->setCurrentIndex(int(booking::MainPage::MainRenter));
    EXPECT_EQ(texts(), QStringList({"You have not entered the expected mileage"}));
    // Filled in, the renter page opens at Renter address; its inner tabs are checked too.
    setBox(s, "cbExpected", 0);
    for (const auto& [box, text] : {std::pair{"RentalFromTime", "09.00"}, std::pair{"RentalToTime", "09.00"},
                                    std::pair{"CreateDaysText", "3"}, std::pair{"DaysCharged", "3"},
                                    std::pair{"RDHireCharge", "90.00"}})
        setBox(s, box, text);
    responder->seen.clear();
    child<platform::PageControl>(s, "MaintTab")->setCurrentIndex(int(booking::MainPage::MainRenter));
    EXPECT_EQ(texts(), QStringList({"Has the renter rented before or are they already on your renter database"}));
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::RenterLicenceAddress);
    responder->seen.clear();
    child<platform::PageControl>(s, "RenterTab")->setCurrentIndex(2);
    EXPECT_EQ(texts(), QStringList({"Please enter the renter Surname"}));
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::RenterLicenceAddress);
}

TEST_F(BookMaintScreen, EnterMovesOnAndPressesTheNextButton)
{
    makeFolder();
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    // The frame's keys only: leaving the time box would fill it in (pricing area).
    s->Services().SetPricing(std::make_unique<TPricingService>());
    auto* from = child<QLineEdit>(s, "RentalFromTime");
    focus(from);
    enter(from);
    EXPECT_NE(QApplication::focusWidget(), from);
    responder->seen.clear();
    auto* next = child<QPushButton>(s, "btnNext1");
    focus(next);
    enter(next);
    EXPECT_EQ(texts(), QStringList({"Please enter the rental start at"}));
}

TEST_F(BookMaintScreen, ACommandNoAreaTakesSaysSo)
{
    makeFolder();
    TBookMaint* s = openScreen();
    ASSERT_TRUE(s->Ready());
    responder->seen.clear();
    s->Services().Command(*s, "btnNoSuchCommand", "No such command");
    EXPECT_EQ(texts(), QStringList({TBookingServices::NotBuiltText("No such command")}));
}

} // namespace

namespace {

TEST_F(BookMaintScreen, ClosingDuringAnOperationRemovesTheWorkingTables)
{
    makeFolder();
    QPointer<TBookMaint> s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    const QStringList files = {s->WorkingTables().TempFilePath(), s->WorkingTables().VemkoPath(),
                               s->WorkingTables().TempExtraPath()};
    for (const QString& f : files)
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    // The unsaved booking is not dropped without the question: No keeps it on screen.
    responder->fallback = platform::Answer::No;
    s->close();
    settle();
    ASSERT_FALSE(s.isNull());
    EXPECT_EQ(texts(), QStringList{"Do you really want to reject the amendments"});
    EXPECT_EQ(s->State().OperationType, Op::boNewAgreement);
    responder->fallback = platform::Answer::Yes;
    s->close();
    settle();
    EXPECT_TRUE(s.isNull());
    for (const QString& f : files)
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(texts().size(), 2) << texts().join("|").toStdString();
}

TEST_F(BookMaintScreen, EveryOperationStartsWithEmptyTotals)
{
    makeFolder();
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    s->Table("TempFile").field("FLD16").setAsCurrency(Currency::fromInt(120));
    s->StartOperation(Op::boNewReservation, 1, false);
    EXPECT_EQ(s->Table("TempFile").field("FLD16").asCurrency(), Currency());
}

} // namespace

namespace {

struct BookMaintStart : BookingFixture {};

TEST_F(BookMaintStart, TheNumberCaptionSwitchesToReservationsAndTheNewBookingPanelCancels)
{
    makeFolder();
    TBookMaint* s = openScreen();
    ASSERT_TRUE(s->Ready());
    auto* caption = child<QLabel>(s, "IsAgreement");
    const auto click = [caption] {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), caption->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(caption, &release);
    };
    click();
    EXPECT_FALSE(s->State().AgreementMode);
    EXPECT_EQ(caption->text(), "Reservation number");
    EXPECT_EQ(child<QPushButton>(s, "btnInsert")->toolTip(), "Insert a new reservation");
    // "New" then offers a reservation; Escape, like Cancel, leaves the panel for the command bar.
    responder->fallback = platform::Answer::Yes;
    child<QPushButton>(s, "btnInsert")->click();
    settle();
    auto* panel = child<QFrame>(s, "InsertPanel");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(child<QLabel>(s, "InsertCaption")->text(), "Adding a new reservation using your insurance");
    EXPECT_FALSE(child<QWidget>(s, "ButtonPanel")->isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(child<QLineEdit>(s, "InsertUserName"), &escape);
    settle();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(child<QWidget>(s, "ButtonPanel")->isVisible());
    EXPECT_FALSE(child<QPushButton>(s, "btnPanic")->isEnabled());
    child<QPushButton>(s, "btnInsert")->click();
    settle();
    ASSERT_TRUE(panel->isVisible());
    child<QPushButton>(s, "btnCancelInsert")->click();
    settle();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    // Back to agreements.
    click();
    EXPECT_TRUE(s->State().AgreementMode);
    EXPECT_EQ(caption->text(), "Agreement number");
}

} // namespace
