#include "platform/PageControl.h"

#include "platform/PageTabBar.h"

#include <QApplication>
#include <QKeyEvent>

namespace platform {

PageControl::PageControl(QWidget* parent)
    : QTabWidget(parent)
{
    setTabBar(new PageTabBar(this));
}

PageTabBar* PageControl::pageTabBar() const { return static_cast<PageTabBar*>(tabBar()); }

void PageControl::keyPressEvent(QKeyEvent* event)
{
    const bool pageKey = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
                         && (event->modifiers() & Qt::ControlModifier);
    if (!pageKey) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    const int to = pageTabBar()->nextShownTab(currentIndex(), back ? -1 : 1, true);
    if (to < 0) {
        // No other page to go to: the pages around this set, if any, take the key.
        event->ignore();
        return;
    }
    setCurrentIndex(to);
    if (!QApplication::focusWidget())
        tabBar()->setFocus();
    event->accept();
}

} // namespace platform
