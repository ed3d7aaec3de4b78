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

using DemoListsScreen = ListChoiceScreen;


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
    // A walk-in agreement with its booking details complete (paid by card, unit 14 at 2000
    // miles), so that the clerk may go on to the other pages.
    walkIn();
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
            if (s->CurrentPage() != page) {
                s->ShowPage(page);
                settle();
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
              << std::endl;
}
