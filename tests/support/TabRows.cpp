/*
 * Drives rows of tabs through clicks and key presses and reports what goes wrong as test failures.
 * It rests on one question of geometry, whether a tab's rectangle lies wholly in the visible part
 * of its row: scrolling repeats arrow clicks until that holds, and only then is the tab clicked.
 * The full check of a row goes through clicks, arrows and keys in that order, and each key run
 * after the first starts on the tab where the one before it ended.
 */
#include "support/TabRows.h"

#include "support/UserInput.h"

#include "platform/PageControl.h"

#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

QRect rectOnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

std::string quoted(QTabBar* bar, int i) { return " \"" + bar->tabText(i).toStdString() + "\""; }

QSet<int> tabsInView(QTabBar* bar, const QRect& area)
{
    QSet<int> in;
    for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabVisible(i) && tabInView(bar, i, area))
            in << i;
    return in;
}

// Scrolls the row with its arrows until tab `i` is in full view, as far as the arrows take it.
bool scrollIntoView(QTabBar* bar, int i, const QRect& area)
{
    // The direction is chosen anew on each pass, since the last click moved the tabs. The number
    // of tabs plus one bounds the clicks, so a tab too wide for the row ends in false, not in an
    // endless loop.
    for (int n = 0; n <= bar->count() && !tabInView(bar, i, area); ++n) {
        const bool toLeft = bar->tabRect(i).left() < tabArea(bar, area).left();
        if (!clickScrollArrow(bar, toLeft ? Qt::LeftArrow : Qt::RightArrow))
            return false;
    }
    return tabInView(bar, i, area);
}

// After the current tab changed: it is a shown tab, in view, with its page shown, and no
// hidden tab's page shows.
void expectCurrentShown(QTabBar* bar, QWidget* root, const QRect& area, const std::string& what)
{
    const int i = bar->currentIndex();
    EXPECT_TRUE(bar->isTabVisible(i)) << what << quoted(bar, i) << " is hidden";
    EXPECT_TRUE(tabInView(bar, i, area)) << what << quoted(bar, i) << " is not in view";
    // A row that is not directly inside a tab widget has no page to check here.
    if (auto* tabs = qobject_cast<QTabWidget*>(bar->parentWidget()))
        EXPECT_TRUE(tabs->widget(i) && tabs->widget(i)->isVisible()) << what << quoted(bar, i) << " shows no page";
    EXPECT_EQ(hiddenPagesShown(root), QStringList()) << what << quoted(bar, i);
}

// Presses the key on the row `times` times; the tabs current after each press.
QList<int> pressOnRow(QTabBar* bar, QWidget* root, const QRect& area, int times, Qt::Key key,
                      Qt::KeyboardModifiers mods, const std::string& what)
{
    QList<int> visited;
    for (int n = 0; n < times; ++n) {
        press(bar, key, QString(), mods);
        settle();
        visited << bar->currentIndex();
        expectCurrentShown(bar, root, area, what);
    }
    return visited;
}

QList<int> reversed(QList<int> l)
{
    std::reverse(l.begin(), l.end());
    return l;
}

} // namespace

QToolButton* scrollArrow(QTabBar* bar, Qt::ArrowType type)
{
    for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->arrowType() == type)
            return b;
    return nullptr;
}

QRect tabArea(QTabBar* bar, const QRect& area)
{
    QRect seen = rectOnScreen(bar) & area;
    for (QWidget* p = bar->parentWidget(); p; p = p->parentWidget())
        seen &= rectOnScreen(p);
    seen.translate(-bar->mapToGlobal(QPoint(0, 0)));
    for (QToolButton* b : {scrollArrow(bar, Qt::LeftArrow), scrollArrow(bar, Qt::RightArrow)}) {
        if (!b || !b->isVisible())
            continue;
        // An arrow in the right half of the row cuts the area from the right, another from the
        // left. With arrows at x 160 and 180 in a row 200 wide, both lie past 100, and the smaller
        // edge wins: the area ends at 159, whichever arrow comes first.
        if (b->x() > bar->width() / 2)
            seen.setRight(std::min(seen.right(), b->x() - 1));
        else
            seen.setLeft(std::max(seen.left(), b->geometry().right() + 1));
    }
    return seen;
}

bool tabInView(QTabBar* bar, int i, const QRect& area)
{
    const QRect r = bar->tabRect(i);
    // Qt gives an empty rectangle for a hidden tab or an index out of range, which counts as not
    // in view.
    return !r.isEmpty() && tabArea(bar, area).contains(r);
}

QList<int> shownTabs(QTabBar* bar)
{
    QList<int> shown;
    for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabVisible(i) && bar->isTabEnabled(i))
            shown << i;
    return shown;
}

QStringList tabTexts(QTabBar* bar, const QList<int>& tabs)
{
    QStringList texts;
    for (int i : tabs)
        texts << bar->tabText(i);
    return texts;
}

bool clickScrollArrow(QTabBar* bar, Qt::ArrowType type)
{
    QToolButton* b = scrollArrow(bar, type);
    // A greyed arrow means the row is at that end, so callers can loop until this returns false.
    if (!b || !b->isVisible() || !b->isEnabled())
        return false;
    click(b);
    settle();
    return true;
}

bool clickTab(QTabBar* bar, int i, const QRect& area, const std::string& what)
{
    if (!scrollIntoView(bar, i, area)) {
        ADD_FAILURE() << what << quoted(bar, i) << " cannot be brought into view";
        return false;
    }
    // Taken after scrolling, as it is both the place to click and the measure for the check that
    // the tab stayed put. That check only records a failure; the result depends on the current tab
    // alone.
    const QRect before = bar->tabRect(i);
    click(bar, before.center());
    settle();
    EXPECT_EQ(bar->currentIndex(), i) << what << quoted(bar, i) << " clicked";
    EXPECT_EQ(bar->tabRect(i).left(), before.left()) << what << quoted(bar, i) << " moved along the row when clicked";
    return bar->currentIndex() == i;
}

bool bringForward(QWidget* w, const QRect& area, const std::string& what)
{
    QList<QPair<QTabWidget*, QWidget*>> path;
    // A page's parent is the stack inside its tab widget. Prepending while climbing puts the
    // outermost page first, which the loop below needs: an inner row is not visible until the page
    // holding it is shown. A widget on no page leaves the path empty and succeeds.
    for (QWidget* c = w; c && c->parentWidget(); c = c->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(c->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                path.prepend({tabs, c});
    for (const auto& [tabs, page] : path) {
        const int i = tabs->indexOf(page);
        if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i) || !tabs->tabBar()->isVisible()
            || !tabs->tabBar()->isEnabled())
            return false;
        if (tabs->currentIndex() != i && !clickTab(tabs->tabBar(), i, area, what + " (on the way)"))
            return false;
    }
    return true;
}

QStringList hiddenPagesShown(QWidget* root)
{
    QStringList shown;
    // Searches below the root only, so a tab widget passed as the root is not itself examined.
    for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        // A page control knows its hidden pages, whose tabs are out of the row.
        if (auto* pages = qobject_cast<platform::PageControl*>(tabs)) {
            for (int i = 0; i < pages->count(); ++i)
                if (!pages->isTabVisible(i) && pages->widget(i)
                    && (pages->widget(i)->isVisible() || pages->currentIndex() == i))
                    shown << pages->tabText(i);
            continue;
        }
        for (int i = 0; i < tabs->count(); ++i)
            if (!tabs->isTabVisible(i) && (tabs->widget(i)->isVisible() || tabs->currentIndex() == i))
                shown << tabs->tabText(i);
    }
    return shown;
}

void reachEveryTab(QTabBar* bar, QWidget* root, const QRect& area, const std::string& what, bool pageKeys)
{
    const QList<int> shown = shownTabs(bar);
    if (shown.isEmpty())
        return;

    for (int i : shown)
        if (clickTab(bar, i, area, what))
            expectCurrentShown(bar, root, area, what + " clicked");

    QToolButton* right = scrollArrow(bar, Qt::RightArrow);
    if (!right || !right->isVisible()) {
        const QSet<int> in = tabsInView(bar, area);
        for (int i : shown)
            EXPECT_TRUE(in.contains(i)) << what << quoted(bar, i) << " out of view in a row without arrows";
    } else {
        // Rewinds to the start of the row, so that the right arrow's run below covers its whole
        // length.
        for (int n = 0; n <= bar->count() && clickScrollArrow(bar, Qt::LeftArrow); ++n) {
        }
        QSet<int> seen = tabsInView(bar, area);
        for (int n = 0; n <= bar->count() && clickScrollArrow(bar, Qt::RightArrow); ++n)
            seen |= tabsInView(bar, area);
        EXPECT_FALSE(right->isEnabled()) << what << " the right arrow stays enabled at the end of the row";
        QSet<int> back = tabsInView(bar, area);
        for (int n = 0; n <= bar->count() && clickScrollArrow(bar, Qt::LeftArrow); ++n)
            back |= tabsInView(bar, area);
        EXPECT_FALSE(scrollArrow(bar, Qt::LeftArrow)->isEnabled())
            << what << " the left arrow stays enabled at the start of the row";
        for (int i : shown) {
            EXPECT_TRUE(seen.contains(i)) << what << quoted(bar, i) << " not brought into view by the right arrow";
            EXPECT_TRUE(back.contains(i)) << what << quoted(bar, i) << " not brought into view by the left arrow";
        }
        EXPECT_EQ(hiddenPagesShown(root), QStringList()) << what << " after the arrows";
    }

    if (!clickTab(bar, shown.first(), area, what))
        return;
    focus(bar);
    const int n = int(shown.size());
    // One press for each tab is one more than it takes to get from end to end, so the last press
    // of an arrow key shows that it stops there. Texts are compared, not indexes, so tabs with the
    // same caption cannot be told apart.
    const auto keys = [&](Qt::Key key, Qt::KeyboardModifiers mods, const char* name) {
        return tabTexts(bar, pressOnRow(bar, root, area, n, key, mods, what + " " + name));
    };
    // With tabs A, B, C and A current, three presses give B, C, C; Left then starts from C and
    // gives B, A, A.
    EXPECT_EQ(keys(Qt::Key_Right, Qt::NoModifier, "Right"), tabTexts(bar, shown.mid(1) << shown.last())) << what;
    EXPECT_EQ(keys(Qt::Key_Left, Qt::NoModifier, "Left"), tabTexts(bar, reversed(shown.mid(0, n - 1)) << shown.first()))
        << what;
    if (!pageKeys)
        return;
    // Back on A, going round gives B, C, A, and the reverse run then gives C, B, A.
    EXPECT_EQ(keys(Qt::Key_Tab, Qt::ControlModifier, "Ctrl+Tab"), tabTexts(bar, shown.mid(1) << shown.first())) << what;
    EXPECT_EQ(keys(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Tab"),
              tabTexts(bar, QList<int>{shown.last()} << reversed(shown.mid(0, n - 1))))
        << what;
}

} // namespace testsupport
