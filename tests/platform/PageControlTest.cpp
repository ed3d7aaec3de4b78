// The page control with some of its tabs hidden, its row of tabs wider than the window: every
// tab shown is reached by a click, by the scroll arrows and by the keys, the arrows are
// enabled while a shown tab lies beyond their end of the row, a tab clicked in view keeps its
// place, and no key or wheel turn lands on a hidden tab or shows its page. A hidden page's tab
// comes back in its place with what it showed; indexes, and the change of page told, count
// every page; pages added or removed through QTabWidget itself are kept in order.
#include "platform/PageControl.h"
#include "platform/PageTabBar.h"
#include "support/TabRows.h"
#include "support/UserInput.h"

#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Twelve pages "Page number 1" to "Page number 12" in a window 500 wide, the tabs given hidden.
struct PagesWindow {
    QWidget window;
    platform::PageControl* pages = new platform::PageControl(&window);

    explicit PagesWindow(const QList<int>& hidden)
    {
        for (int i = 1; i <= 12; ++i)
            pages->addTab(new QLabel(QStringLiteral("page %1").arg(i)), QStringLiteral("Page number %1").arg(i));
        window.resize(500, 300);
        pages->setGeometry(0, 0, 500, 300);
        window.show();
        settle();
        for (int i : hidden)
            pages->setTabVisible(i - 1, false);
        bar()->setCurrentIndex(shownTabs(bar()).first());
        settle();
    }
    QTabBar* bar() const { return pages->tabBar(); }
    // Where the tab of page `page` (numbered from 1) stands in the row; -1 when it is not there.
    int row(int page) const
    {
        for (int i = 0; i < bar()->count(); ++i)
            if (bar()->tabText(i) == QStringLiteral("Page number %1").arg(page))
                return i;
        return -1;
    }
    QRect area() const { return QRect(window.mapToGlobal(QPoint(0, 0)), window.size()); }
};

struct HiddenTabsCase {
    const char* what;
    QList<int> hidden; // numbered from 1
};

const HiddenTabsCase hiddenTabsCases[] = {
    {"none hidden", {}},
    {"the last hidden", {12}},
    {"the last two hidden", {11, 12}},
    {"one in the middle hidden", {6}},
    {"the first hidden", {1}},
    {"every other one hidden", {2, 4, 6, 8, 10, 12}},
};

} // namespace

TEST(PageControl, EveryTabShownIsReachedWhicheverTabsAreHidden)
{
    for (const HiddenTabsCase& c : hiddenTabsCases) {
        PagesWindow p(c.hidden);
        // At the start of the row only the right arrow takes the user further.
        ASSERT_TRUE(scrollArrow(p.bar(), Qt::RightArrow)->isVisible()) << c.what;
        EXPECT_TRUE(scrollArrow(p.bar(), Qt::RightArrow)->isEnabled()) << c.what;
        EXPECT_FALSE(scrollArrow(p.bar(), Qt::LeftArrow)->isEnabled()) << c.what;
        reachEveryTab(p.bar(), &p.window, p.area(), c.what);
        // A hidden page's tab takes no place in the row; each shown page's tab keeps its order.
        for (int i : c.hidden)
            EXPECT_EQ(p.row(i), -1) << c.what << " " << i;
        int last = -1;
        for (int i = 1; i <= 12; ++i)
            if (!c.hidden.contains(i)) {
                EXPECT_EQ(p.row(i), last + 1) << c.what << " " << i;
                last = p.row(i);
            }
    }
}

TEST(PageControl, ATabClickedInViewKeepsTheRowWhereItIs)
{
    // The row scrolled by one arrow click; then the second tab in view is clicked.
    for (const HiddenTabsCase& c : hiddenTabsCases) {
        PagesWindow p(c.hidden);
        ASSERT_TRUE(clickScrollArrow(p.bar(), Qt::RightArrow)) << c.what;
        const QList<int> shown = shownTabs(p.bar());
        QList<int> inView;
        for (int i : shown)
            if (tabInView(p.bar(), i, p.area()))
                inView << i;
        ASSERT_GE(inView.size(), 2) << c.what;
        QList<QRect> before;
        for (int i : shown)
            before << p.bar()->tabRect(i);
        EXPECT_TRUE(clickTab(p.bar(), inView[1], p.area(), c.what));
        QList<QRect> after;
        for (int i : shown)
            after << p.bar()->tabRect(i);
        EXPECT_EQ(after, before) << c.what;
        EXPECT_TRUE(scrollArrow(p.bar(), Qt::LeftArrow)->isEnabled()) << c.what;
        EXPECT_TRUE(scrollArrow(p.bar(), Qt::RightArrow)->isEnabled()) << c.what;
    }
}

TEST(PageControl, TheWheelStepsOverHiddenTabs)
{
    PagesWindow p({2, 3, 12});
    const auto turn = [&](int delta) {
        const QPoint at = p.bar()->tabRect(p.bar()->currentIndex()).center();
        QWheelEvent e(at, p.bar()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(p.bar(), &e);
        settle();
        return p.pages->currentIndex() + 1;
    };
    EXPECT_EQ(turn(-120), 4);
    EXPECT_EQ(turn(120), 1);
    p.pages->setCurrentIndex(10);
    settle();
    EXPECT_EQ(turn(-120), 11);
    EXPECT_FALSE(p.pages->widget(11)->isVisible());
}

TEST(PageControl, CtrlTabLeavesToTheOuterPagesWhenNoOtherPageIsShown)
{
    // An inner set of pages with one page shown, on a page of an outer set.
    QWidget window;
    auto* outer = new platform::PageControl(&window);
    auto* inner = new platform::PageControl;
    inner->addTab(new QLabel("a"), "Only");
    inner->addTab(new QLabel("b"), "Hidden");
    outer->addTab(inner, "Outer one");
    outer->addTab(new QLabel("c"), "Outer two");
    outer->resize(400, 300);
    window.show();
    inner->setTabVisible(1, false);
    settle();
    focus(inner->tabBar());
    press(inner->tabBar(), Qt::Key_Tab, QString(), Qt::ControlModifier);
    settle();
    EXPECT_EQ(inner->currentIndex(), 0);
    EXPECT_EQ(outer->currentIndex(), 1);
}

namespace {

// The row's tab texts, in order.
QStringList rowTexts(QTabBar* bar)
{
    QStringList l;
    for (int i = 0; i < bar->count(); ++i)
        l << bar->tabText(i);
    return l;
}

} // namespace

TEST(PageControl, AHiddenPageComesBackInItsPlaceWithItsTab)
{
    platform::PageControl pages;
    QList<QLabel*> page;
    for (const char* name : {"One", "Two", "Three", "Four", "Five"}) {
        page << new QLabel(name);
        pages.addTab(page.last(), name);
    }
    pages.setTabToolTip(2, "The third page");
    pages.setTabEnabled(3, false);

    // Hidden in any order, shown back in any order: the row keeps the order of the pages.
    const struct {
        QList<int> hide, show;
        QStringList between;
    } cases[] = {
        {{2}, {2}, {"One", "Two", "Four", "Five"}},
        {{0, 4}, {4, 0}, {"Two", "Three", "Four"}},
        {{1, 2, 3}, {3, 1, 2}, {"One", "Five"}},
        {{4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}, {}},
    };
    for (const auto& c : cases) {
        for (int i : c.hide)
            pages.setTabVisible(i, false);
        EXPECT_EQ(rowTexts(pages.tabBar()), c.between);
        for (int i = 0; i < page.size(); ++i) {
            // Every page keeps its index and what its tab shows, hidden or not.
            EXPECT_EQ(pages.indexOf(page[i]), i);
            EXPECT_EQ(pages.widget(i), page[i]);
            EXPECT_EQ(pages.isTabVisible(i), !c.hide.contains(i)) << i;
            EXPECT_EQ(pages.isPageVisible(page[i]), !c.hide.contains(i)) << i;
            EXPECT_EQ(pages.tabText(i), page[i]->text());
        }
        EXPECT_EQ(pages.count(), 5);
        EXPECT_EQ(pages.tabToolTip(2), "The third page");
        EXPECT_FALSE(pages.isTabEnabled(3));
        QStringList shown;
        for (int n = 0; n < c.show.size(); ++n) {
            pages.setTabVisible(c.show[n], true);
            shown.clear();
            for (int i = 0; i < page.size(); ++i)
                if (pages.isTabVisible(i))
                    shown << pages.tabText(i);
            EXPECT_EQ(rowTexts(pages.tabBar()), shown);
        }
        EXPECT_EQ(rowTexts(pages.tabBar()), QStringList({"One", "Two", "Three", "Four", "Five"}));
        EXPECT_EQ(pages.tabBar()->tabToolTip(2), "The third page");
        EXPECT_FALSE(pages.tabBar()->isTabEnabled(3));
    }
    // A page hidden and given another caption shows it when it comes back.
    pages.setPageVisible(page[1], false);
    pages.setTabText(1, "Second");
    pages.setPageVisible(page[1], true);
    EXPECT_EQ(rowTexts(pages.tabBar()), QStringList({"One", "Second", "Three", "Four", "Five"}));
}

TEST(PageControl, ThePageChangeIsToldByPageOnlyWhenAnotherPageIsCurrent)
{
    QWidget window;
    auto* pages = new platform::PageControl(&window);
    for (int i = 1; i <= 5; ++i)
        pages->addTab(new QLabel(QStringLiteral("page %1").arg(i)), QStringLiteral("Page %1").arg(i));
    window.show();
    settle();
    QList<int> told;
    QObject::connect(pages, &platform::PageControl::currentChanged, pages, [&told](int index) { told << index; });
    pages->setCurrentIndex(3);
    EXPECT_EQ(told, QList<int>{3});
    // Pages before the current one taken out of the row and put back: the same page stays.
    pages->setTabVisible(0, false);
    pages->setTabVisible(2, false);
    pages->setTabVisible(0, true);
    EXPECT_EQ(told, QList<int>{3});
    EXPECT_EQ(pages->currentIndex(), 3);
    EXPECT_TRUE(pages->widget(3)->isVisible());
    // A hidden page is not made current, neither by index nor by page.
    pages->setCurrentIndex(2);
    pages->setCurrentWidget(pages->widget(2));
    EXPECT_EQ(pages->currentIndex(), 3);
    EXPECT_FALSE(pages->widget(2)->isVisible());
    // The current page hidden: the next shown one is current.
    pages->setTabVisible(3, false);
    EXPECT_EQ(told, (QList<int>{3, 4}));
    EXPECT_EQ(pages->currentIndex(), 4);
    EXPECT_TRUE(pages->widget(4)->isVisible());
    EXPECT_FALSE(pages->widget(3)->isVisible());
    // A click on a tab tells the page's index, not the tab's place in the row.
    click(pages->tabBar(), pages->tabBar()->tabRect(1).center());
    settle();
    EXPECT_EQ(pages->tabBar()->currentIndex(), 1);
    EXPECT_EQ(told, (QList<int>{3, 4, 1}));
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(pages->indexOfTab(1), 1);
    EXPECT_EQ(pages->indexOfTab(2), 4);
}

TEST(PageControl, PagesAddedAndRemovedThroughQTabWidgetAreKeptInOrder)
{
    platform::PageControl pages;
    QTabWidget* asTabs = &pages;
    auto* a = new QLabel("a");
    auto* b = new QLabel("b");
    auto* c = new QLabel("c");
    asTabs->addTab(a, "A");
    pages.addTab(b, "B");
    pages.setTabVisible(1, false);
    asTabs->addTab(c, "C");
    EXPECT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.indexOf(c), 2);
    pages.setTabVisible(1, true);
    EXPECT_EQ(rowTexts(pages.tabBar()), QStringList({"A", "B", "C"}));
    asTabs->removeTab(0);
    EXPECT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.indexOf(b), 0);
    delete c;
    EXPECT_EQ(pages.count(), 1);
    EXPECT_EQ(rowTexts(pages.tabBar()), QStringList({"B"}));
    pages.removeTab(0);
    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(pages.tabBar()->count(), 0);
}
