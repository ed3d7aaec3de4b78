#pragma once
// A choice made in a list (combo box) as a user makes it: the list opened by a click on it, and
// the entry clicked in its open popup, or Down pressed in the popup and the choice taken with
// Return. The events go through the application as the window system's would (QTest), so that
// the click gives the list the focus and a key is offered as a shortcut first. A test program
// that uses this links Qt6::Test.
#include "support/UserInput.h"

#include <QTest>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace testsupport {

// Whether the list's popup is open.
inline bool listOpen(QComboBox* list) { return list->view() && list->view()->isVisible(); }

// Clicks the list where it shows (the pointer moved there first), which opens its popup.
// False when no popup opened.
inline bool openList(QComboBox* list)
{
    // An editable list opens from its arrow; the rest of it is for typing.
    QPoint at = list->rect().center();
    if (list->isEditable()) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = true;
        at = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, list).center();
    }
    const QPoint global = list->mapToGlobal(at);
    QCursor::setPos(global);
    QApplication::processEvents();
    // The release of the click that opened the popup chooses nothing.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    return listOpen(list);
}

// Clicks the entry at `row` in the list's open popup: the pointer moved onto it, pressed and
// released there. False when the popup did not close with the click.
inline bool clickEntry(QComboBox* list, int row)
{
    QAbstractItemView* view = list->view();
    const QModelIndex entry = list->model()->index(row, list->modelColumn(), list->rootModelIndex());
    view->scrollTo(entry); // as the wheel brings it into view
    QWidget* port = view->viewport();
    const QPoint at = view->visualRect(entry).center();
    const QPoint global = port->mapToGlobal(at);
    // The pointer moved onto the entry (the popup follows it), then pressed and released there.
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at);
    settle();
    return !listOpen(list);
}

// A key pressed in the open popup, as the window system delivers it: offered as a shortcut
// first (the popup takes Return and Escape there), then pressed and released.
inline void pressInPopup(QComboBox* list, Qt::Key key) { QTest::keyClick(list->view(), key); }

// The place of the entry whose text (without its padding) is `text`; -1 when none.
inline int entryOf(QComboBox* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).trimmed() == text.trimmed())
            return i;
    return -1;
}

// Opens the list with a click and picks the entry at `row` by clicking it in the popup.
// False when the popup did not open or did not close with the click.
inline bool pickByClick(QComboBox* list, int row) { return openList(list) && clickEntry(list, row); }
// The same for the entry with the text, looked for in the open list (a list may fill itself as
// it is entered).
inline bool pickByClick(QComboBox* list, const QString& text)
{
    return openList(list) && entryOf(list, text) >= 0 && clickEntry(list, entryOf(list, text));
}

// Moves to the entry at `row` in the open popup with Down (Up above the highlighted one) and
// takes it with Return. False when the popup did not close.
inline bool keysToEntry(QComboBox* list, int row)
{
    const int from = list->view()->currentIndex().isValid() ? list->view()->currentIndex().row() : -1;
    for (int i = from; i < row; ++i)
        pressInPopup(list, Qt::Key_Down);
    for (int i = from; i > row && i > 0; --i)
        pressInPopup(list, Qt::Key_Up);
    pressInPopup(list, Qt::Key_Return);
    settle();
    return !listOpen(list);
}

// Opens the list with a click, moves to the entry at `row` with the arrow keys and takes it with
// Return. False when the popup did not open or did not close.
inline bool pickByKeys(QComboBox* list, int row) { return openList(list) && keysToEntry(list, row); }
// The same for the entry with the text, looked for in the open list.
inline bool pickByKeys(QComboBox* list, const QString& text)
{
    return openList(list) && entryOf(list, text) >= 0 && keysToEntry(list, entryOf(list, text));
}

// Brings the widget forward as its user does, clicking the tab of each page it lies on, the
// outermost first. Empty when it is brought forward, else why not: its page not open to the
// user, or the page the user is held on by its check.
inline QString reachByTabs(QWidget* w)
{
    QList<QPair<QTabWidget*, QWidget*>> path;
    for (QWidget* c = w; c && c->parentWidget(); c = c->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(c->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                path.prepend({tabs, c});
    for (const auto& [tabs, page] : path) {
        const int i = tabs->indexOf(page);
        if (i < 0 || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i) || !tabs->isVisible()
            || !tabs->tabBar()->isEnabled())
            return QString("its page \"%1\" is not open to the user").arg(i < 0 ? QString() : tabs->tabText(i));
        if (tabs->currentIndex() == i)
            continue;
        QTabBar* bar = tabs->tabBar();
        click(bar, bar->tabRect(i).center());
        settle();
        if (tabs->currentIndex() != i)
            return QString("the user is held on page \"%1\"").arg(tabs->tabText(tabs->currentIndex()));
    }
    return QString();
}

} // namespace testsupport
