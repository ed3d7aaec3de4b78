// Lists of the agreement screen chosen as a clerk chooses them: opened with a click and the
// entry clicked in the open popup, or opened with a click and the entry taken with Down and
// Return. A customer's special rate chosen so prices the hire, is saved with the booking, shows
// when the booking is loaded again and prices its interim invoice; and every list of every
// page keeps such a choice, the booking's figures following it. On a counter site made as Setup
// makes it, on a data folder's database file and on a schema of a database server.
#include "CounterScreen.h"

#include "booking/BookingBinding.h"
#include "booking/BookingPages.h"
#include "main/genfunc/MoneyFunctions.h"
#include "support/ListPicks.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFrame>
#include <QMap>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QSet>
#include <iostream>

using namespace booklifetest;

namespace {

using testsupport::pickByClick;
using testsupport::pickByKeys;

struct ListChoiceScreen : EmptyScreen {
    void SetUp() override
    {
        EmptyScreen::SetUp();
        // The day bands of the site record, as the log-on reads them (a fortnight is band 8).
        db::Table site;
        MasterFixture::open(site, "SYSTEM");
        site.first();
        for (int i = 0; i < 9; ++i)
            MainState().SetCars(i, int(site.field(QString("DCAR%1").arg(i + 1)).asInteger()));
        // The customer's special rate for group A: 22.00 a day in every band (the group's own
        // rate for a fortnight is 26.00).
        QList<QPair<QString, QVariant>> rate{
            {"TARIFF", "CUST"}, {"GROUP", "A"}, {"DAILY", 22.0}, {"THRESHOLD", 100}, {"THRESHRATE", 0.15}};
        for (int i = 1; i <= 10; ++i)
            rate.append({QString("DBAND%1").arg(i), 22.0});
        add("TARIFF", rate);
        // The screen shown in its window at the size of a counter's screen, as the clerk has it.
        s->resize(1024, 768);
        s->show();
        QApplication::setActiveWindow(s);
        settle();
    }
    QComboBox* list(const char* name) { return s->findChild<QComboBox*>(name); }
    // The screen's area within its window, in global coordinates.
    QRect area() { return QRect(s->mapToGlobal(QPoint(0, 0)), s->size()); }
};

// The lists that show only in some bookings, reached through the commands and pages that show
// them. The site's cars have their make and model on file, as the fleet screen keeps them, so
// that a car is taken from the vehicle list as the clerk takes it.
struct ListsInEveryState : ListChoiceScreen {
    void SetUp() override
    {
        ListChoiceScreen::SetUp();
        add("VTYPE",
            {{"VTYPE", 30}, {"MAKE", "Ford"}, {"MODEL", "Focus"}, {"MODELTYPE", "1.6 LX"}, {"DERIVATIVE", "Zetec"}});
        db::Table v;
        MasterFixture::open(v, "VEHICLE");
        for (v.first(); !v.eof(); v.next()) {
            v.edit();
            v.field("VTYPE").setAsInteger(30);
            v.field("VEMKOGRP").setAsString("1");
            v.field("CATEGORY").setAsString("01");
            v.post();
        }
    }
    QPushButton* button(const char* name) { return s->findChild<QPushButton*>(name); }
    // A click on the command's button, as the clerk gives it.
    void press(const char* name)
    {
        QPushButton* b = button(name);
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // Brings the widget forward by clicks on the tabs of its pages, as the clerk brings it. A
    // clerk held on a page by its check (the renter's details not yet typed) is taken on by the
    // screen's own page change instead, and the hold noted. Empty when brought forward, else
    // why not (its page not shown).
    QStringList held;
    QString bringForward(QWidget* w)
    {
        const QString why = testsupport::reachByTabs(w);
        if (!why.startsWith("the user is held"))
            return why;
        held << w->objectName() + ": " + why;
        for (int p = booking::PageCount - 1; p >= 0; --p) {
            const auto page = static_cast<booking::BookPage>(p);
            if (s->PageWidget(page)->isAncestorOf(w)) {
                if (!s->PageShown(page))
                    return QString("its page %1 is not shown").arg(booking::Info(page).name);
                s->ShowPage(page);
                settle();
                return QString();
            }
        }
        return why;
    }
    // The car taken as the clerk takes it: entering the unit number opens the vehicle list at
    // the charged group, and Return takes the first free car there (its type recorded, the
    // mileage out filled in).
    void takeCarFromList()
    {
        auto* unit = s->findChild<QLineEdit*>("UnitNumber");
        ASSERT_TRUE(testsupport::reachByTabs(unit).isEmpty());
        QTest::mouseClick(unit, Qt::LeftButton);
        settle();
        ASSERT_TRUE(s->findChild<QFrame*>("VclPanel")->isVisible()) << texts().join("|").toStdString();
        testsupport::enter(s->findChild<QWidget*>("DBGVcl"));
        settle();
        ASSERT_GT(s->Text("UnitNumber").trimmed().toInt(), 0) << texts().join("|").toStdString();
        ASSERT_FALSE(s->State().UnitVehicleType.trimmed().isEmpty());
    }
    // A new person for the page of the "Find" button: the search list opened with it and
    // "Add new renter" clicked there.
    void newPerson(const char* find)
    {
        QPushButton* b = button(find);
        ASSERT_TRUE(b) << find;
        const QString why = bringForward(b);
        ASSERT_TRUE(why.isEmpty()) << find << ": " << why.toStdString();
        press(find);
        ASSERT_TRUE(s->findChild<QWidget*>("RenterSearch")->isVisible()) << find;
        press("btnNewRenter");
        ASSERT_FALSE(s->findChild<QWidget*>("RenterSearch")->isVisible()) << find;
    }
    // A tick box clicked.
    void tick(const char* name)
    {
        auto* box = s->findChild<QCheckBox*>(name);
        ASSERT_TRUE(box);
        ASSERT_TRUE(bringForward(box).isEmpty()) << name;
        if (!box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        settle();
        ASSERT_TRUE(box->isChecked()) << name;
    }

    // The list opened with a click and the entry after its current one clicked in its popup,
    // then opened again and the entry before taken with the keys: the list keeps each choice,
    // and a list showing a figure of the booking has given it to the booking (the booking
    // shown again leaves the choice). Empty when chosen both ways, else why no choice was made.
    QString pickBothWays(QComboBox* l)
    {
        const QString name = l->objectName();
        const std::string what = name.toStdString();
        if (!l->isVisible())
            return "not shown";
        if (!l->isEnabled())
            return "not in use";
        if (!testsupport::openList(l)) {
            ADD_FAILURE() << what << ": no popup opened with the click";
            return "no popup";
        }
        if (l->count() < 2) {
            testsupport::pressInPopup(l, Qt::Key_Escape);
            settle();
            return QString("%1 entry").arg(l->count());
        }
        const int from = l->currentIndex();
        const int to = from + 1 < l->count() ? from + 1 : from - 1;
        const QString text = l->itemText(to);
        if (!testsupport::clickEntry(l, to)) {
            ADD_FAILURE() << what << ": the popup did not close with the click";
            return "the popup stayed open";
        }
        EXPECT_EQ(l->currentIndex(), to) << what << " clicked: " << l->currentText().toStdString();
        EXPECT_EQ(l->currentText(), text) << what;
        if (s->Binding().IsBound(name)) {
            s->Binding().Show();
            EXPECT_EQ(l->currentIndex(), to) << what << ": the booking did not take the choice clicked";
        }
        if (!l->isVisible() || !l->isEnabled())
            return QString(); // the choice itself put the list out of use
        const int back = to > 0 ? to - 1 : to + 1;
        const QString backText = l->itemText(back);
        if (!pickByKeys(l, back)) {
            ADD_FAILURE() << what << ": the popup did not open or close with the keys";
            return "the popup stayed open";
        }
        EXPECT_EQ(l->currentIndex(), back) << what << " by the keys: " << l->currentText().toStdString();
        EXPECT_EQ(l->currentText(), backText) << what;
        if (s->Binding().IsBound(name)) {
            s->Binding().Show();
            EXPECT_EQ(l->currentIndex(), back) << what << ": the booking did not take the choice made by the keys";
        }
        return QString();
    }

    // Every list of the screen not yet chosen in, brought forward by clicks on the tabs of the
    // pages it lies on and chosen both ways; those chosen are added to `picked` with the state,
    // the others' reasons kept in `why` (the last state's).
    void pickWhatShows(const QString& state, QMap<QString, QString>& picked, QMap<QString, QString>& why)
    {
        for (QComboBox* l : s->findChildren<QComboBox*>()) {
            const QString name = l->objectName();
            if (name.isEmpty() || picked.contains(name))
                continue;
            QString reason = bringForward(l);
            if (reason.isEmpty())
                reason = pickBothWays(l);
            if (reason.isEmpty())
                picked[name] = state;
            else
                why[name] = reason + " in " + state;
        }
    }
};


using DemoListsScreen = ListsInEveryState;

} // namespace

// A fortnight of group A on the customer's own insurance with the customer's special rate
// chosen from the open list with the mouse: 14 x 22.00 = 308.00, not the group's 14 x 26.00 =
// 364.00; chosen again by the keys in the open list; saved, loaded again, booked out and its
// interim invoice raised at the special rate.
TEST_F(ListChoiceScreen, ASpecialRateChosenWithTheMouseOrTheKeysPricesTheHireAndIsSavedWithTheBooking)
{
    start(false, false, 0);
    hire(14);
    ASSERT_EQ(fld(TotalField::HireGoods), Currency::fromInt(364)) << "the group's own rate";
    QComboBox* special = list("SpecialRate");
    ASSERT_TRUE(special->isVisible() && special->isEnabled());

    // Clicked in the open list (which the click fills with the group's special rates).
    ASSERT_TRUE(pickByClick(special, "CUST"));
    EXPECT_EQ(special->count(), 2); // the blank entry and the customer's rate
    EXPECT_EQ(special->currentText().trimmed(), "CUST");
    EXPECT_EQ(s->Model().SpecialRate.trimmed(), "CUST");
    EXPECT_EQ(fld(TotalField::HireGoods), Currency::fromInt(308));
    EXPECT_EQ(fld(TotalField::DailyGoods), Currency::fromInt(22));

    // The blank entry taken with the keys gives the group's rate back; the rate taken with the
    // keys prices again.
    ASSERT_TRUE(pickByKeys(special, ""));
    EXPECT_EQ(special->currentIndex(), 0);
    EXPECT_EQ(s->Model().SpecialRate.trimmed(), "");
    EXPECT_EQ(fld(TotalField::HireGoods), Currency::fromInt(364));
    ASSERT_TRUE(pickByKeys(special, "CUST"));
    EXPECT_EQ(special->currentText().trimmed(), "CUST");
    EXPECT_EQ(fld(TotalField::HireGoods), Currency::fromInt(308));

    card();
    ASSERT_NO_FATAL_FAILURE(save());
    const int res = lastReservation();
    EXPECT_EQ(stored(res, "TARIFF"), "CUST");
    EXPECT_EQ(SafeStrToCurr(stored(res, "TOTPRICE")).toString(2).toStdString(), "308.00");

    // Loaded again as the clerk loads it: the rate shown, the hire as saved.
    choose(false, res);
    EXPECT_EQ(list("SpecialRate")->currentText().trimmed(), "CUST");
    EXPECT_EQ(s->Model().SpecialRate.trimmed(), "CUST");
    EXPECT_EQ(fld(TotalField::HireGoods), Currency::fromInt(308));

    // Booked out; five days on, the interim invoice is offered and charges the special rate.
    bookOut(res, 12, 1000);
    ASSERT_EQ(stored(res, "STATUS"), "1") << texts().join("|").toStdString();
    EXPECT_EQ(stored(res, "TARIFF"), "CUST");
    now(QDate(2026, 12, 19));
    choose(true, raOf(res));
    auto* interim = s->findChild<QPushButton*>("btnInterim");
    ASSERT_TRUE(interim->isVisible() && interim->isEnabled());
    responder->typed = {"JANE"};
    interim->click();
    settle();
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    EXPECT_EQ(s->Model().Interim.Days, 5);
    EXPECT_EQ(s->findChild<QLabel*>("IRate")->text().trimmed(), "22.00");
    EXPECT_EQ(s->findChild<QLabel*>("IRentGoods")->text().trimmed(), "110.00");
}

// Every list of the agreement screen, page by page as the screen defines its pages, and those
// of its panels: in a new agreement on the site's insurance, each list shown and in use
// with a choice to make is opened with a click and another entry clicked in its popup, then
// opened again and the entry before taken with the keys. The list keeps each choice, and a
// list showing a figure of the booking has given it to the booking (showing the booking again
// leaves the choice).
TEST_F(DemoListsScreen, EveryListOfTheScreenKeepsAChoiceMadeWithTheMouseOrTheKeys)
{
    // A walk-in agreement with its booking details complete (paid by card, the car taken from
    // the vehicle list as the clerk takes it), so that the clerk may go on to the other pages
    // by their tabs.
    start(true, true, 0);
    hire(2);
    card();
    ASSERT_NO_FATAL_FAILURE(takeCarFromList());
    // The lists of every page in the screen's page order, each page brought forward as the
    // screen shows it, then those outside the pages.
    QList<QPair<QComboBox*, int>> lists; // with its page, -1 outside the pages
    QSet<QComboBox*> seen;
    for (int p = 0; p < booking::PageCount; ++p) {
        auto* w = s->PageWidget(static_cast<booking::BookPage>(p));
        ASSERT_NE(w, nullptr) << booking::Info(static_cast<booking::BookPage>(p)).name;
        for (QComboBox* l : w->findChildren<QComboBox*>())
            if (!seen.contains(l)) {
                seen.insert(l);
                lists << qMakePair(l, p);
            }
    }
    const int onPages = int(lists.size());
    for (QComboBox* l : s->findChildren<QComboBox*>())
        if (!seen.contains(l)) {
            seen.insert(l);
            lists << qMakePair(l, -1);
        }
    EXPECT_GE(onPages, 14); // the lists the screen's table of boxes names at least

    QStringList picked, skipped;
    for (const auto& [l, p] : lists) {
        const QString name = l->objectName();
        const std::string what = name.toStdString();
        if (p >= 0) {
            const auto page = static_cast<booking::BookPage>(p);
            if (!s->PageShown(page)) {
                skipped << name + QString(": its page %1 is not shown in a walk-in agreement").arg(booking::Info(page).name);
                continue;
            }
            // Brought forward by clicks on the tabs of its page, as the clerk brings it.
            const QString notThere = bringForward(l);
            if (!notThere.isEmpty()) {
                ADD_FAILURE() << what << ": " << notThere.toStdString();
                continue;
            }
        }
        if (!l->isVisible()) {
            skipped << name + ": not shown in a walk-in agreement";
            continue;
        }
        if (!l->isEnabled()) {
            skipped << name + ": not in use in a walk-in agreement";
            continue;
        }
        // Opened with a click (a list may fill itself as it is entered).
        if (!testsupport::openList(l)) {
            ADD_FAILURE() << what << ": no popup opened with the click";
            continue;
        }
        if (l->count() < 2) {
            testsupport::pressInPopup(l, Qt::Key_Escape);
            settle();
            skipped << name + QString(": %1 entry").arg(l->count());
            continue;
        }
        const int from = l->currentIndex();
        const int to = from + 1 < l->count() ? from + 1 : from - 1;
        const QString text = l->itemText(to);
        if (!testsupport::clickEntry(l, to)) {
            ADD_FAILURE() << what << ": the popup did not open or close with the click";
            continue;
        }
        EXPECT_EQ(l->currentIndex(), to) << what << " clicked: " << l->currentText().toStdString();
        EXPECT_EQ(l->currentText(), text) << what;
        if (s->Binding().IsBound(name)) {
            s->Binding().Show();
            EXPECT_EQ(l->currentIndex(), to) << what << ": the booking did not take the choice clicked";
        }
        // And back one entry with the keys.
        const int back = to > 0 ? to - 1 : to + 1;
        if (!l->isVisible() || !l->isEnabled()) {
            picked << name;
            continue; // the choice itself put the list out of use
        }
        ASSERT_TRUE(pickByKeys(l, back)) << what << ": the popup did not open or close with the keys";
        EXPECT_EQ(l->currentIndex(), back) << what << " by the keys: " << l->currentText().toStdString();
        if (s->Binding().IsBound(name)) {
            s->Binding().Show();
            EXPECT_EQ(l->currentIndex(), back) << what << ": the booking did not take the choice made by the keys";
        }
        picked << name;
    }
    // The lists reached are those of the pages of a new agreement; the special rate among them.
    EXPECT_TRUE(picked.contains("SpecialRate")) << picked.join(" ").toStdString();
    for (const char* name : {"ChargedGroup", "cbExpected", "cbPayType", "cbEmploymentType", "cbID1"})
        EXPECT_TRUE(picked.contains(name)) << name << ": " << picked.join(" ").toStdString();
    std::cout << "picked: " << picked.join(" ").toStdString() << "\nskipped: " << skipped.join("; ").toStdString()
              << "\nheld: " << held.join("; ").toStdString() << std::endl;
}

// The lists that show only in some bookings, each reached as the clerk reaches it: the rental
// type chosen in the "&New" panel; an agreement for a renter who is not driving, its car taken
// from the vehicle list, with convictions ticked for each driver and a second and third driver
// added with "Add &driver", its pages brought forward by their tabs; the same agreement saved,
// with cash received against it; and a reservation booked out and being booked in. Each keeps
// a choice clicked in its open popup and one taken with the keys.
TEST_F(ListsInEveryState, EveryListShownInABookingKeepsAChoiceMadeWithTheMouseOrTheKeys)
{
    QMap<QString, QString> picked, why;
    // "&New" on your insurance: the rental type list of the panel, chosen both ways, ending on
    // a private renter who is not driving (the third type offered).
    numberMode(s, true);
    responder->script = {Answer::Yes};
    press("btnInsert");
    QLineEdit* user = s->findChild<QLineEdit*>("InsertUserName");
    QTest::mouseClick(user, Qt::LeftButton);
    testsupport::type(user, "jane");
    QComboBox* types = list("cbRentalType");
    ASSERT_TRUE(types->isVisible());
    ASSERT_TRUE(pickByClick(types, 3));
    EXPECT_EQ(types->currentIndex(), 3);
    EXPECT_EQ(s->Model().RentalType, 3);
    ASSERT_TRUE(pickByKeys(types, 2));
    EXPECT_EQ(types->currentIndex(), 2);
    EXPECT_EQ(s->Model().RentalType, 2);
    picked["cbRentalType"] = "the \"&New\" panel";
    press("Proceed");
    ASSERT_EQ(s->State().OperationType, Op::boNewAgreement) << texts().join("|").toStdString();
    ASSERT_EQ(s->State().CurrentRentalType, 4); // NDRBIN

    // Two days, paid by card; the car taken from the list that entering the unit number opens.
    hire(2);
    card();
    ASSERT_NO_FATAL_FAILURE(takeCarFromList());
    // The renter and the main driver are new: each found with "Find" and added with "Add new
    // renter" in the search list; the main driver has convictions.
    newPerson("btnFindRenter");
    newPerson("btnFindDriver1");
    tick("Driver1AnyConvictions");
    pickWhatShows("an agreement for a renter who is not driving", picked, why);
    s->CancelTheLot(false);
    settle();

    // A reservation for a renter who is not driving, its pages open to the clerk by their
    // tabs: "Add &driver" on the Extras page adds a second and then a third driver, each with
    // convictions.
    numberMode(s, false);
    responder->script = {Answer::Yes};
    press("btnInsert");
    user = s->findChild<QLineEdit*>("InsertUserName");
    QTest::mouseClick(user, Qt::LeftButton);
    testsupport::type(user, "jane");
    ASSERT_TRUE(pickByClick(list("cbRentalType"), 2));
    press("Proceed");
    ASSERT_EQ(s->State().OperationType, Op::boNewReservation) << texts().join("|").toStdString();
    hire(3);
    card();
    for (int d = 2; d <= 3; ++d) {
        ASSERT_EQ(testsupport::reachByTabs(s->PageWidget(booking::BookPage::Extras)), QString());
        responder->script = {Answer::Yes};
        ASSERT_NO_FATAL_FAILURE(press("btnAddAdditional"));
        // The driver's surname typed and the box left with Tab: the licence details page shows.
        auto* surname = s->findChild<QLineEdit*>(QString("Driver%1Surname").arg(d));
        ASSERT_EQ(QApplication::focusWidget(), surname);
        testsupport::type(surname, d == 2 ? "BROWN" : "GREEN");
        testsupport::press(surname, Qt::Key_Tab);
        settle();
        ASSERT_NO_FATAL_FAILURE(tick(d == 2 ? "Driver2AnyConvictions" : "Driver3AnyConvictions"));
    }
    pickWhatShows("a reservation with a second and third driver", picked, why);
    s->CancelTheLot(false);
    settle();

    // A walk-in agreement saved, and cash received against it: the receipt's payment method.
    bank = Currency::fromInt(10); // 10.00 taken, the rest owing
    walkIn();
    save();
    bank = Currency();
    choose(true, raOf(lastReservation()));
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes};
    press("btnCash");
    ASSERT_EQ(s->State().OperationType, Op::boReceiveCash) << texts().join("|").toStdString();
    pickWhatShows("cash received against an agreement", picked, why);
    s->CancelTheLot(false);
    settle();

    // A reservation booked out, being booked in: the condition the vehicle came back in.
    const int res = reservation();
    bookOut(res, 12, 1000);
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::Yes, Answer::No};
    press("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
    pickWhatShows("an agreement being booked in", picked, why);
    s->CancelTheLot(false);
    settle();

    // At a site taking GDS orders, an agreement ticked as a GDS order in the "&New" panel: the
    // order's source on its GDS details page.
    MainState().SetFlags(9, true);
    s = open();
    s->resize(1024, 768);
    s->show();
    QApplication::setActiveWindow(s);
    settle();
    numberMode(s, true);
    responder->script = {Answer::Yes};
    press("btnInsert");
    user = s->findChild<QLineEdit*>("InsertUserName");
    QTest::mouseClick(user, Qt::LeftButton);
    testsupport::type(user, "jane");
    ASSERT_TRUE(pickByClick(list("cbRentalType"), 0));
    tick("IsGDS");
    press("Proceed");
    ASSERT_EQ(s->State().OperationType, Op::boNewAgreement) << texts().join("|").toStdString();
    EXPECT_TRUE(s->PageShown(booking::BookPage::GDSTab));
    pickWhatShows("a GDS order", picked, why);
    s->CancelTheLot(false);
    settle();
    MainState().SetFlags(9, false);

    // Every list of the screen was chosen in, but for those no clerk chooses in: the lists that
    // the screen's table of boxes keeps hidden on their pages, and the insurance quotation's
    // names of the licence types.
    QMap<QString, QString> notChosen{
        {"VemkoLicenceTypes", "never shown: it holds the licence types as the insurance quotation names them"}};
    for (const booking::BoxDef& box : booking::Boxes())
        if (box.hidden && box.kind == booking::BoxKind::List)
            notChosen[box.box] = "never shown: the screen keeps it hidden on its page";
    EXPECT_GE(notChosen.size(), 5); // the renter's and the three drivers' types of residence
    for (QComboBox* l : s->findChildren<QComboBox*>()) {
        const QString name = l->objectName();
        if (!name.isEmpty() && !picked.contains(name))
            EXPECT_TRUE(notChosen.contains(name)) << name.toStdString() << ": " << why.value(name).toStdString();
    }
    for (auto it = notChosen.begin(); it != notChosen.end(); ++it)
        EXPECT_FALSE(picked.contains(it.key())) << it.key().toStdString();
    std::cout << "picked:";
    for (auto it = picked.begin(); it != picked.end(); ++it)
        std::cout << " " << it.key().toStdString() << " (" << it.value().toStdString() << ")";
    std::cout << "\nnot reached:";
    for (auto it = why.begin(); it != why.end(); ++it)
        if (!picked.contains(it.key()))
            std::cout << " " << it.key().toStdString() << ": " << notChosen.value(it.key(), it.value()).toStdString() << ";";
    std::cout << "\nheld: " << held.join("; ").toStdString() << std::endl;
}

// A driver added to a reservation and left with the surname empty by a click on the driver's
// "Licence details" tab: leaving the surname takes that page out (a driver without a name has no
// licence details), and the screen goes on showing a page of the driver instead of failing.
TEST_F(ListsInEveryState, LeavingAnAddedDriversEmptySurnameByItsLicenceDetailsTabKeepsTheScreenRunning)
{
    numberMode(s, false);
    responder->script = {Answer::Yes};
    press("btnInsert");
    QLineEdit* user = s->findChild<QLineEdit*>("InsertUserName");
    QTest::mouseClick(user, Qt::LeftButton);
    testsupport::type(user, "jane");
    ASSERT_TRUE(pickByClick(list("cbRentalType"), 2));
    press("Proceed");
    ASSERT_EQ(s->State().OperationType, Op::boNewReservation) << texts().join("|").toStdString();
    hire(3);
    ASSERT_EQ(testsupport::reachByTabs(s->PageWidget(booking::BookPage::Extras)), QString());
    responder->script = {Answer::Yes};
    ASSERT_NO_FATAL_FAILURE(press("btnAddAdditional"));
    ASSERT_EQ(QApplication::focusWidget(), s->findChild<QLineEdit*>("Driver2Surname"));
    QWidget* details = s->PageWidget(booking::BookPage::Driver2LicenceDetails);
    auto* tabs = s->findChild<QTabWidget*>("Additional1Tab");
    const int row = static_cast<QTabWidget*>(tabs)->indexOf(details);
    ASSERT_GE(row, 0) << "the tab is there while the surname box has the focus";
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(row).center());
    settle();
    EXPECT_FALSE(s->PageShown(booking::BookPage::Driver2LicenceDetails));
    EXPECT_LT(static_cast<QTabWidget*>(tabs)->indexOf(details), 0);
    EXPECT_TRUE(s->PageWidget(booking::BookPage::Driver2LicenceAddress)->isVisible());
    s->CancelTheLot(false);
}
