#pragma once
// How a screen fits the screen it is shown on: texts shown whole, boxes of their full height,
// buttons that can be reached. Used by the fit tests of the screens.
#include <QRect>
#include <QStringList>
#include <string>

class QMdiSubWindow;
class QWidget;

namespace testsupport {

// Every shown widget of `root` whose text (caption, box title, column heading, grid cell) does
// not fit its width, and every shown box or caption drawn lower than its text.
QStringList cutTexts(QWidget* root);
// Every shown line edit or list of `root` whose value does not fit its width.
QStringList cutValues(QWidget* root);
// Every shown button, box, list and table of `root` that a user cannot bring whole into view
// inside `area` (in global coordinates): one outside it, or cut off by a widget it lies in,
// unless the scroll areas around it scroll it into view (by a scroll bar the user has). A
// list, table or box of several lines counts as reached when a few lines of it are in view.
QStringList unreachableControls(QWidget* root, const QRect& area);
// Brings `w` to the front of every page control it sits on (a hidden page stays hidden).
void reveal(QWidget* w);
// Checks the screen as shown, then each page of each of its page controls (a failure names
// `what` and the page): texts whole, every control reachable; with `values` also the values
// of its boxes.
void checkEveryPage(QWidget* screen, const QRect& area, const std::string& what, bool values = false);
// Closes a window of the main window's work area after its check, as its user closes it; one
// that stays open (its question answered so) is deleted.
void closeWindow(QMdiSubWindow* window);

} // namespace testsupport
