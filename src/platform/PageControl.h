#pragma once
// A set of pages with a row of tabs, as every window with pages uses it: its tab row is a
// PageTabBar, so a page whose tab is hidden is never reached, and Ctrl+Tab and Ctrl+Shift+Tab
// move to the next and the previous page shown (round the row), over hidden and disabled ones.
#include <QTabWidget>

namespace platform {

class PageTabBar;

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    PageTabBar* pageTabBar() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace platform
