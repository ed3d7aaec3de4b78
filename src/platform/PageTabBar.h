#pragma once
// The tab row of a page control, for windows that hide some of their pages. A hidden tab is
// out of reach: the Left and Right keys and the mouse wheel step over it to the next tab
// shown, and the row scrolls as far as its last shown tab, with the scroll arrows enabled
// while a shown tab lies beyond either end, whichever tab of the row is hidden (the last one
// included).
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
    void tabLayoutChange() override;
    void keyPressEvent(QKeyEvent* event) override;
#if QT_CONFIG(wheelevent)
    void wheelEvent(QWheelEvent* event) override;
#endif

private:
    QPoint wheelTurned_;
};

} // namespace platform
