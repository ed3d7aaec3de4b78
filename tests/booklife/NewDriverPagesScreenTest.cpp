// The pages of a named driver taken on with a company reservation on account and booked out
// on a freshly opened screen: the Convictions, Accident details and Medical conditions tabs
// follow "Any convictions", "Any accidents" and "Any physical defects" whichever way the clerk
// comes onto the driver's page, and "&Next screen" walks through the shown ones only. On a
// data folder's database file and on a schema of a database server.
#include "../booking/BookingFixture.h"

#include "booking/documents/Documents.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/people/People.h"
#include "booking/pricing/Pricing.h"
#include "db/Clock.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "support/PgTestServer.h"
#include "support/TabRows.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace bookingtest;
using Op = TBookingOperation;
using P = booking::BookPage;
using platform::Answer;
using testsupport::Backend;

namespace {

// How the clerk comes onto the main driver's page of the booking being booked out: by
// "&Next screen" page after page, by the page's tab, or put there by "Accept" refused for the
// driver's empty licence details.
enum class Way { NextScreen, TabClicked, AcceptRefused };

// The ticks the driver was saved with.
struct Ticks {
    bool convictions, accidents, medical;
};

struct NewDriverPages : BookingFixture, ::testing::WithParamInterface<Backend> {
    TBookMaint* s = nullptr;
    Currency bank;

    void SetUp() override
    {
        BookingFixture::SetUp();
        if (GetParam() == Backend::Server) {
            QString whyNot;
            if (!server.route(folder, &whyNot) || !server.route(QDir(folder).filePath("Accounts"), &whyNot))
                GTEST_SKIP() << whyNot.toStdString();
        }
        makeFolder();
        openCounterSite(bank);
        // A small car with its make and model on file, as the fleet screen keeps it.
        add("VTYPE",
            {{"VTYPE", 30}, {"MAKE", "Ford"}, {"MODEL", "Focus"}, {"MODELTYPE", "1.6 LX"}, {"DERIVATIVE", "Zetec"}});
        add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 0}, {"GROUP", "A"}, {"MILEAGE", 1000},
                        {"VTYPE", 30}, {"VEMKOGRP", "1"}, {"CATEGORY", "01"}});
        add("COMPANY", {{"COMPANY", 80},
                        {"CONAME", "BINCOM"},
                        {"COADDRESS", "Unit 1"},
                        {"COSTREET", "High Street"},
                        {"COTOWN", "Leeds"},
                        {"COPOSTCODE", "LS2 2BB"},
                        {"ACCOUNT", "BINCOM"}});
        s = open();
    }
    void TearDown() override
    {
        TLifeCycle::SetPayer({});
        db::setFixedNow(QDateTime());
        BookingFixture::TearDown();
    }
    TBookMaint* open()
    {
        TBookMaint* screen = openQuietScreen();
        screen->show();
        testsupport::settle();
        return screen;
    }
    TLifeCycle& life() { return static_cast<TLifeCycle&>(s->Services().LifeCycle()); }
    TPeople& people() { return dynamic_cast<TPeople&>(s->Services().People()); }
    void click(const char* button) { s->Services().Command(*s, button, ""); }
    QCheckBox* box(const char* name) { return child<QCheckBox>(s, name); }
    QString stored(int resNo, const char* field)
    {
        return MasterFixture::stored("BOOKING", "RESNO", FormatNumber6(std::int64_t(resNo)), field).trimmed();
    }
    void save()
    {
        responder->seen.clear();
        life().SaveBooking(*s);
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    }
    // The company chosen from the company list that a double-click on its name opens.
    void chooseCompany()
    {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(child<QLineEdit>(s, "CompanyName"), &dbl);
        ASSERT_TRUE(child<QWidget>(s, "CompanySearch")->isVisible());
        for (const QChar c : QString("BINCOM"))
            s->SetText("CompanySearchText", people().SearchKey(*s, true, QString(c), false));
        people().ChooseCompany(*s);
        ASSERT_EQ(s->State().PersonNumbers[prPayer], 80);
    }
    // A reservation of three days for BINCOM, paid on account, with a new named driver whose
    // licence details are left empty and whose boxes are ticked as given; its number.
    int companyReservation(const Ticks& ticks)
    {
        numberMode(s, false);
        responder->script = {Answer::Yes};
        click("btnInsert");
        child<QLineEdit>(s, "InsertUserName")->setText("jane");
        child<QComboBox>(s, "cbRentalType")->setCurrentIndex(1);
        child<QPushButton>(s, "Proceed")->click();
        EXPECT_EQ(s->State().OperationType, Op::boNewReservation);
        EXPECT_EQ(s->State().CurrentRentalType, 3);
        EXPECT_EQ(s->Text("PayeeCaption"), "Company is paying");
        setBox(s, "ChargedGroup", 0);
        setBox(s, "RentalFromDate", FormatDateDMY(db::today()));
        setBox(s, "RentalToDate", FormatDateDMY(db::today().addDays(3)));
        setBox(s, "RentalFromTime", "09.00");
        setBox(s, "RentalToTime", "09.00");
        dynamic_cast<TPricing&>(s->Services().Pricing()).RentalToTimeExit(*s);
        setBox(s, "cbExpected", 0);
        chooseCompany();
        // The driver is new: not on the renter file.
        responder->script = {Answer::No};
        walkPages(s, P::Driver1LicenceAddress);
        EXPECT_EQ(s->CurrentPage(), P::Driver1LicenceAddress) << texts().join("|").toStdString();
        s->SetText("Driver1Title", "Mr");
        s->SetText("Driver1Forename", "Peter");
        s->SetText("Driver1Surname", "NEWMAN");
        s->SetText("Driver1LAdd1", "2");
        s->SetText("Driver1LAdd2", "Low Road");
        s->SetText("Driver1LAdd4", "Leeds");
        s->SetText("Driver1LP", "LS3 3CC");
        box("Driver1AnyConvictions")->setChecked(ticks.convictions);
        if (ticks.convictions) {
            // A conviction is listed on its page: the list is what the tick is saved as.
            auto* choice = child<QComboBox>(s, "cbConvict1");
            people().StartLineEdit(*s, 1, false, 1);
            s->SetText("Driver1Month", "6");
            s->SetText("Driver1Year", "2022");
            for (int i = 0; i < choice->count(); ++i)
                if (choice->itemText(i).startsWith("SP30"))
                    choice->setCurrentIndex(i);
            EXPECT_TRUE(people().LinePanelExit(*s, 1, false)) << texts().join("|").toStdString();
            EXPECT_FALSE(child<QPlainTextEdit>(s, "Driver1Convictions")->toPlainText().isEmpty());
        }
        box("Driver1AnyAccidents")->setChecked(ticks.accidents);
        box("Driver1AnyMedical")->setChecked(ticks.medical);
        setBox(s, "cbPayType", 1);
        s->SetText("InvoiceFAO", "Accounts office");
        save();
        const int res = lastReservation();
        EXPECT_EQ(stored(res, "METHOD"), "A/C");
        return res;
    }
    // The reservation chosen on a screen opened afresh and booked out on unit 12.
    void bookOutAfresh(int resNo)
    {
        s->close();
        s = open();
        chooseBooking(s, false, resNo);
        responder->typed = {"JANE"};
        click("btnBookOut");
        ASSERT_EQ(s->State().OperationType, Op::boBookOut) << texts().join("|").toStdString();
        setBox(s, "UnitNumber", "12");
        responder->seen.clear();
        auto& pricing = dynamic_cast<TPricing&>(s->Services().Pricing());
        ASSERT_TRUE(pricing.FindVehicle(*s)) << texts().join("|").toStdString();
        setBox(s, "MileageOut", "1000");
    }
    // Which of the three pages the driver's page shows.
    Ticks shown()
    {
        return {s->PageShown(P::Driver1Convict), s->PageShown(P::Driver1Accident), s->PageShown(P::Driver1Medical)};
    }
    // The licence filled in: a licence from abroad, so its number is not checked.
    void fillLicence()
    {
        s->SetText("Driver1Licence", "X1234567");
        s->SetText("Driver1DOB", "01/02/1980");
        s->SetText("Driver1TestPassed", "01/02/2000");
        s->SetText("Driver1ExpiryDate", "01/02/2030");
        setBox(s, "cbLicence1", 2);
        box("Driver1Group1")->setChecked(true);
    }
    // "&Next screen" from the licence details on: the driver's pages it stops on, up to the
    // first page beyond the driver.
    QList<P> walkOn()
    {
        QList<P> visited;
        for (int step = 0; step < 6; ++step) {
            const P before = s->CurrentPage();
            child<QPushButton>(s, "btnNext3")->click();
            testsupport::settle();
            const P now = s->CurrentPage();
            visited << now;
            if (now == before || s->CurrentMainPage() != booking::MainPage::Driver1)
                break;
        }
        return visited;
    }
};

bool operator==(const Ticks& a, const Ticks& b)
{
    return a.convictions == b.convictions && a.accidents == b.accidents && a.medical == b.medical;
}

void PrintTo(const Ticks& t, std::ostream* os)
{
    *os << "convictions " << t.convictions << ", accidents " << t.accidents << ", medical " << t.medical;
}

std::string nameOf(P page) { return booking::Info(page).name; }

} // namespace

TEST_P(NewDriverPages, EachPageShowsExactlyWhenItsBoxIsTickedOnEveryWayIn)
{
    const struct Case {
        const char* what;
        Ticks ticks;
        Way way;
        QList<P> walk; // the pages "&Next screen" goes to from the licence details
    } cases[] = {
        {"nothing ticked, by Next screen", {false, false, false}, Way::NextScreen, {P::Extras}},
        {"nothing ticked, by the tab", {false, false, false}, Way::TabClicked, {P::Extras}},
        {"accidents, by Next screen", {false, true, false}, Way::NextScreen, {P::Driver1Accident, P::Extras}},
        {"accidents and medical, by a refused accept",
         {false, true, true},
         Way::AcceptRefused,
         {P::Driver1Accident, P::Driver1Medical, P::Extras}},
        {"convictions and medical, by the tab",
         {true, false, true},
         Way::TabClicked,
         {P::Driver1Convict, P::Driver1Medical, P::Extras}},
        {"all three, by Next screen",
         {true, true, true},
         Way::NextScreen,
         {P::Driver1Convict, P::Driver1Accident, P::Driver1Medical, P::Extras}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int res = companyReservation(c.ticks);
        bookOutAfresh(res);
        ASSERT_EQ(s->CurrentPage(), P::BookDet);
        if (c.way == Way::NextScreen) {
            walkPages(s, P::Driver1LicenceAddress);
        } else if (c.way == Way::AcceptRefused) {
            child<QPushButton>(s, "btnNext1")->click();
            testsupport::settle();
            responder->seen.clear();
            child<QPushButton>(s, "btnAccept")->click();
            testsupport::settle();
            ASSERT_EQ(s->CurrentPage(), P::Driver1LicenceDetails) << texts().join("|").toStdString();
        } else {
            const QRect area(s->mapToGlobal(QPoint(0, 0)), s->size());
            ASSERT_TRUE(testsupport::bringForward(s->PageWidget(P::Driver1LicenceAddress), area, c.what));
        }
        ASSERT_EQ(s->CurrentMainPage(), booking::MainPage::Driver1) << texts().join("|").toStdString();
        EXPECT_EQ(box("Driver1AnyConvictions")->isChecked(), c.ticks.convictions);
        EXPECT_EQ(box("Driver1AnyAccidents")->isChecked(), c.ticks.accidents);
        EXPECT_EQ(box("Driver1AnyMedical")->isChecked(), c.ticks.medical);
        EXPECT_EQ(shown(), c.ticks);
        // The renter does not drive: the driver's own address is open to the clerk.
        EXPECT_TRUE(s->PageWidget(P::Driver1LicenceAddress)->isEnabled());
        if (s->CurrentPage() != P::Driver1LicenceDetails)
            walkPages(s, P::Driver1LicenceDetails);
        ASSERT_EQ(s->CurrentPage(), P::Driver1LicenceDetails) << texts().join("|").toStdString();
        fillLicence();
        EXPECT_EQ(shown(), c.ticks);
        responder->seen.clear();
        const QList<P> walk = walkOn();
        EXPECT_EQ(texts(), QStringList{});
        std::vector<std::string> got, want;
        for (P p : walk)
            got.push_back(nameOf(p));
        for (P p : c.walk)
            want.push_back(nameOf(p));
        EXPECT_EQ(got, want);
        // The booking put back without saving it.
        responder->script = {Answer::Yes};
        child<QPushButton>(s, "btnReject")->click();
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, NewDriverPages, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return info.param == Backend::File ? "File" : "Server"; });
