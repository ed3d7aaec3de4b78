#include "platform/PageControl.h"

#include "platform/PageTabBar.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QStackedWidget>
#include <utility>

namespace platform {

namespace {

// A change of the current page in progress, and the tabs shown or hidden meanwhile. Bringing
// another page forward moves the focus off the page closing; leaving a box there runs the
// screen's own steps, which may show or hide tabs. Taking a tab out of the row then would free
// the page stack's entry that the change is still working with, so what is shown or hidden
// meanwhile waits until the page stack has brought the new page forward, and is done then,
// before the change of page is told.
struct Switching {
    bool on = false;
    QList<QPair<int, bool>> pending; // page index, shown
};
QHash<const PageControl*, Switching>& switchings()
{
    static QHash<const PageControl*, Switching> all;
    return all;
}

} // namespace

PageControl::PageControl(QWidget* parent)
    : QTabWidget(parent)
{
    auto* bar = new PageTabBar(this);
    // Before the control's own handling of the row's change: the change is in progress.
    connect(bar, &QTabBar::currentChanged, this, [this] { switchings()[this].on = true; });
    setTabBar(bar);
    auto over = [this] {
        auto it = switchings().find(this);
        if (it == switchings().end() || !it->on)
            return;
        it->on = false;
        const QList<QPair<int, bool>> pending = std::exchange(it->pending, {});
        for (const auto& [index, shown] : pending)
            setTabVisible(index, shown);
    };
    // Over once the page stack has brought the page forward, or at the latest as the change
    // is told.
    if (auto* stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
        connect(stack, &QStackedWidget::currentChanged, this, over);
    connect(this, &QTabWidget::currentChanged, this, over);
    connect(this, &QTabWidget::currentChanged, this, &PageControl::rowChanged);
    connect(this, &QObject::destroyed, [this] { switchings().remove(this); });
}

PageTabBar* PageControl::pageTabBar() const { return static_cast<PageTabBar*>(tabBar()); }

// ---- pages ---------------------------------------------------------------------------------

int PageControl::addTab(QWidget* page, const QString& label) { return insertTab(-1, page, QIcon(), label); }

int PageControl::addTab(QWidget* page, const QIcon& icon, const QString& label)
{
    return insertTab(-1, page, icon, label);
}

int PageControl::insertTab(int index, QWidget* page, const QString& label)
{
    return insertTab(index, page, QIcon(), label);
}

int PageControl::insertTab(int index, QWidget* page, const QIcon& icon, const QString& label)
{
    if (!page || indexOf(page) >= 0)
        return indexOf(page);
    if (index < 0 || index > pages_.size())
        index = int(pages_.size());
    pages_.insert(index, Page{page, label, QString(), icon, true, true});
    placing_ = true;
    QTabWidget::insertTab(rowBefore(index), page, icon, label);
    placing_ = false;
    return index;
}

void PageControl::removeTab(int index)
{
    if (!validIndex(index))
        return;
    const int row = rowOf(index);
    pages_.removeAt(index);
    if (row < 0)
        return;
    placing_ = true;
    QTabWidget::removeTab(row);
    placing_ = false;
}

void PageControl::clear()
{
    placing_ = true;
    QTabWidget::clear();
    placing_ = false;
    pages_.clear();
}

int PageControl::count() const { return int(pages_.size()); }

int PageControl::indexOf(const QWidget* page) const
{
    if (!page)
        return -1;
    for (int i = 0; i < pages_.size(); ++i)
        if (pages_[i].widget == page)
            return i;
    return -1;
}

QWidget* PageControl::widget(int index) const { return validIndex(index) ? pages_[index].widget.data() : nullptr; }

// The current page is the row's current tab's: while a change of page is under way (a page
// hiding moves the focus, and a check on the focus sends the user back) the row has the last
// word before the pages do.
int PageControl::currentIndex() const { return indexOfTab(QTabWidget::currentIndex()); }

int PageControl::indexOfTab(int row) const { return indexOf(QTabWidget::widget(row)); }

void PageControl::setCurrentIndex(int index)
{
    const int row = rowOf(index);
    if (row >= 0)
        QTabWidget::setCurrentIndex(row);
}

void PageControl::setCurrentWidget(QWidget* page) { setCurrentIndex(indexOf(page)); }

int PageControl::rowOf(int index) const
{
    if (!validIndex(index) || !pages_[index].inRow || !pages_[index].widget)
        return -1;
    return QTabWidget::indexOf(pages_[index].widget);
}

int PageControl::rowBefore(int index) const
{
    int row = 0;
    for (int i = 0; i < index; ++i)
        if (rowOf(i) >= 0)
            ++row;
    return row;
}

void PageControl::rowChanged(int)
{
    // Tabs taken out of the row or put back before the current one move it along the row
    // without another page becoming current: only a change of page is told. The page told is
    // the one current now: a change made while an earlier one was being told (a page's check
    // that sends the user back) has already been told, and the earlier one is over.
    QWidget* page = QTabWidget::widget(QTabWidget::currentIndex());
    if (page == current_)
        return;
    current_ = page;
    emit currentChanged(indexOf(page));
}

// ---- which pages show --------------------------------------------------------------------

bool PageControl::isTabVisible(int index) const
{
    const int row = rowOf(index);
    return row >= 0 && QTabWidget::isTabVisible(row);
}

void PageControl::setTabVisible(int index, bool visible)
{
    if (!validIndex(index) || !pages_[index].widget)
        return;
    if (auto it = switchings().find(this); it != switchings().end() && it->on) {
        it->pending.append({index, visible});
        return;
    }
    Page& page = pages_[index];
    const int row = rowOf(index);
    if (row >= 0) {
        if (visible) {
            QTabWidget::setTabVisible(row, true);
            return;
        }
        // The tab goes out of the row; what it shows is kept for its return.
        page.text = QTabWidget::tabText(row);
        page.toolTip = QTabWidget::tabToolTip(row);
        page.icon = QTabWidget::tabIcon(row);
        page.enabled = QTabWidget::isTabEnabled(row);
        page.inRow = false;
        placing_ = true;
        QTabWidget::removeTab(row);
        placing_ = false;
        return;
    }
    if (!visible)
        return;
    // Back in its place: after the tabs of the pages before it that are shown.
    page.inRow = true;
    placing_ = true;
    const int at = QTabWidget::insertTab(rowBefore(index), page.widget, page.icon, page.text);
    placing_ = false;
    QTabWidget::setTabToolTip(at, page.toolTip);
    QTabWidget::setTabEnabled(at, page.enabled);
}

bool PageControl::isPageVisible(const QWidget* page) const { return isTabVisible(indexOf(page)); }

void PageControl::setPageVisible(QWidget* page, bool visible) { setTabVisible(indexOf(page), visible); }

// ---- what a tab shows ----------------------------------------------------------------------

bool PageControl::isTabEnabled(int index) const
{
    const int row = rowOf(index);
    return row >= 0 ? QTabWidget::isTabEnabled(row) : validIndex(index) && pages_[index].enabled;
}

void PageControl::setTabEnabled(int index, bool enabled)
{
    if (const int row = rowOf(index); row >= 0)
        QTabWidget::setTabEnabled(row, enabled);
    else if (validIndex(index))
        pages_[index].enabled = enabled;
}

QString PageControl::tabText(int index) const
{
    const int row = rowOf(index);
    return row >= 0 ? QTabWidget::tabText(row) : validIndex(index) ? pages_[index].text : QString();
}

void PageControl::setTabText(int index, const QString& text)
{
    if (const int row = rowOf(index); row >= 0)
        QTabWidget::setTabText(row, text);
    else if (validIndex(index))
        pages_[index].text = text;
}

QString PageControl::tabToolTip(int index) const
{
    const int row = rowOf(index);
    return row >= 0 ? QTabWidget::tabToolTip(row) : validIndex(index) ? pages_[index].toolTip : QString();
}

void PageControl::setTabToolTip(int index, const QString& tip)
{
    if (const int row = rowOf(index); row >= 0)
        QTabWidget::setTabToolTip(row, tip);
    else if (validIndex(index))
        pages_[index].toolTip = tip;
}

QIcon PageControl::tabIcon(int index) const
{
    const int row = rowOf(index);
    return row >= 0 ? QTabWidget::tabIcon(row) : validIndex(index) ? pages_[index].icon : QIcon();
}

void PageControl::setTabIcon(int index, const QIcon& icon)
{
    if (const int row = rowOf(index); row >= 0)
        QTabWidget::setTabIcon(row, icon);
    else if (validIndex(index))
        pages_[index].icon = icon;
}

// ---- pages given through QTabWidget's own functions ----------------------------------------

void PageControl::tabInserted(int row)
{
    QTabWidget::tabInserted(row);
    if (placing_)
        return;
    // A page added through a QTabWidget pointer goes before the page whose tab is after it,
    // or after every page when its tab ends the row.
    QWidget* page = QTabWidget::widget(row);
    if (!page || indexOf(page) >= 0)
        return;
    const int at = row + 1 < QTabWidget::count() ? indexOf(QTabWidget::widget(row + 1)) : int(pages_.size());
    pages_.insert(at, Page{page, QString(), QString(), QIcon(), true, true});
}

void PageControl::tabRemoved(int row)
{
    QTabWidget::tabRemoved(row);
    if (placing_)
        return;
    // A page removed through a QTabWidget pointer, or deleted: its tab was in the row and is
    // there no more.
    for (int i = 0; i < pages_.size(); ++i)
        if (pages_[i].inRow && (!pages_[i].widget || QTabWidget::indexOf(pages_[i].widget) < 0)) {
            pages_.removeAt(i);
            return;
        }
}

// ---- keys --------------------------------------------------------------------------------

void PageControl::keyPressEvent(QKeyEvent* event)
{
    const bool pageKey = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
                         && (event->modifiers() & Qt::ControlModifier);
    if (!pageKey) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    const int to = pageTabBar()->nextShownTab(QTabWidget::currentIndex(), back ? -1 : 1, true);
    if (to < 0) {
        // No other page to go to: the pages around this set, if any, take the key.
        event->ignore();
        return;
    }
    QTabWidget::setCurrentIndex(to);
    if (!QApplication::focusWidget())
        tabBar()->setFocus();
    event->accept();
}

} // namespace platform
