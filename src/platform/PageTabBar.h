#pragma once
// The tab row of a page control. A tab out of reach is stepped over: the Left and Right keys
// and the mouse wheel go to the next tab shown and enabled, and stop at either end of the row.
#include <QTabBar>

namespace platform {

class PageTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit PageTabBar(QWidget* parent = nullptr);

    // The tab shown and enabled that is `step` (1 or -1) tabs on from `from`, hidden and
    // disabled tabs not counted; with `wrap` the search goes on from the other end of the row.
    // -1 when there is none.
    int nextShownTab(int from, int step, bool wrap = false) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
#if QT_CONFIG(wheelevent)
    void wheelEvent(QWheelEvent* event) override;
#endif

private:
    QPoint wheelTurned_;
};

} // namespace platform
