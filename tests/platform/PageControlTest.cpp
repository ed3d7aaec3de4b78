// The page control with some of its tabs hidden, its row of tabs wider than the window: every
// tab shown is reached by a click, by the scroll arrows and by the keys, the arrows are
// enabled while a shown tab lies beyond their end of the row, a tab clicked in view keeps its
// place, and no key or wheel turn lands on a hidden tab or shows its page.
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
        pages->setCurrentIndex(shownTabs(pages->tabBar()).first());
        settle();
    }
    QTabBar* bar() const { return pages->tabBar(); }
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
        for (int i : c.hidden)
            EXPECT_TRUE(p.bar()->tabRect(i - 1).isEmpty()) << c.what << " " << i;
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
        return p.bar()->currentIndex() + 1;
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
