/*
 * Moves the current tab for arrow keys and wheel turns through one search, nextShownTab(), so both
 * step over the same tabs. Other keys, and wheel input that does not come in steps, go on to
 * QTabBar. wheelTurned_ carries part steps from one wheel event to the next.
 */
#include "platform/PageTabBar.h"

#include <QKeyEvent>
#include <QStyle>
#include <QWheelEvent>

namespace platform {

PageTabBar::PageTabBar(QWidget* parent)
    : QTabBar(parent)
{
}

int PageTabBar::nextShownTab(int from, int step, bool wrap) const
{
    const int n = count();
    int i = from;
    // At most n steps are tried, so the search ends even when `from` is no tab: from -1, a step of
    // 1 looks at tab 0 first.
    for (int tried = 0; tried < n; ++tried) {
        i += step;
        if (i < 0 || i >= n) {
            if (!wrap)
                return -1;
            i = i < 0 ? n - 1 : 0;
        }
        if (i == from)
            return -1;
        if (isTabVisible(i) && isTabEnabled(i))
            return i;
    }
    return -1;
}

void PageTabBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right) {
        QTabBar::keyPressEvent(event);
        return;
    }
    // In a right-to-left layout the first tab stands at the right, so Right means back.
    const bool back = event->key() == (isRightToLeft() ? Qt::Key_Right : Qt::Key_Left);
    const int to = nextShownTab(currentIndex(), back ? -1 : 1);
    if (to >= 0)
        setCurrentIndex(to);
}

#if QT_CONFIG(wheelevent)
void PageTabBar::wheelEvent(QWheelEvent* event)
{
    // A wheel that turns in steps changes the tab, one shown tab a step; a touch pad's
    // gliding (and a style that keeps the wheel off the tabs) is Qt's own.
    if (!style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, this)
        || event->device()->capabilities().testFlag(QInputDevice::Capability::PixelScroll)) {
        QTabBar::wheelEvent(event);
        return;
    }
    wheelTurned_ += event->angleDelta();
    const int xSteps = wheelTurned_.x() / QWheelEvent::DefaultDeltasPerStep;
    const int ySteps = wheelTurned_.y() / QWheelEvent::DefaultDeltasPerStep;
    int step = 0;
    if (xSteps > 0 || ySteps > 0)
        step = -1;
    else if (xSteps < 0 || ySteps < 0)
        step = 1;
    if (step == 0) {
        event->accept();
        return;
    }
    // The rest is dropped: turns of 40, 40 and 50 make 130, which is one step of 120, and the next
    // turn counts from 0.
    wheelTurned_ = QPoint();
    const int to = nextShownTab(currentIndex(), step);
    if (to >= 0) {
        setCurrentIndex(to);
        event->accept();
        return;
    }
    event->ignore();
}
#endif

} // namespace platform
