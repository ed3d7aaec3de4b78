#pragma once
// Rows of tabs worked as a user works them: a tab brought into view with the row's own scroll
// arrows and clicked where it shows, the arrows clicked from one end of the row to the other,
// the Left and Right keys and Ctrl+Tab pressed on the focused row. Used by the tests of the
// page control and of the windows with pages.
#include <QList>
#include <QRect>
#include <QStringList>
#include <Qt>
#include <string>

class QTabBar;
class QToolButton;
class QWidget;

namespace testsupport {

// One of the row's two scroll arrows, by the way it points; null when the row has none.
QToolButton* scrollArrow(QTabBar* bar, Qt::ArrowType type);
// Where the row shows its tabs, in the row's own coordinates: the row as far as the widgets it
// lies in and `area` (in global coordinates) let it be seen, less its scroll arrows.
QRect tabArea(QTabBar* bar, const QRect& area);
// Whether tab `i` is shown whole in the row.
bool tabInView(QTabBar* bar, int i, const QRect& area);
// The tabs a user can choose, in order: shown and enabled.
QList<int> shownTabs(QTabBar* bar);
QStringList tabTexts(QTabBar* bar, const QList<int>& tabs);
// Clicks one of the row's arrows; false when it is not there to click (none, hidden or greyed).
bool clickScrollArrow(QTabBar* bar, Qt::ArrowType type);
// Clicks tab `i` where it shows once the arrows have brought it into view, and checks that it
// became the current tab and kept its place in the row (a failure names `what`). False when
// it cannot be brought into view or did not become current.
bool clickTab(QTabBar* bar, int i, const QRect& area, const std::string& what);
// Brings `w` forward: each page it lies on chosen by clicking its tab, the outermost first.
// False when a tab on the way is hidden or disabled, or its row is not shown or disabled, or
// it cannot be clicked.
bool bringForward(QWidget* w, const QRect& area, const std::string& what);
// The tabs under `root` whose page shows while the tab is hidden, or that are current while
// hidden.
QStringList hiddenPagesShown(QWidget* root);
// Reaches every tab the row shows, with the page of each in view and no hidden tab's page
// shown (a failure names `what` and the tab): each clicked in turn; each brought into full
// view by the right arrow from the start of the row and by the left arrow from its end (a row
// without arrows showing every tab whole); from the first tab, Right stepping through them
// all and stopping at the last and Left back; with `pageKeys` also Ctrl+Tab going round them
// and Ctrl+Shift+Tab round the other way.
void reachEveryTab(QTabBar* bar, QWidget* root, const QRect& area, const std::string& what, bool pageKeys = true);

} // namespace testsupport
