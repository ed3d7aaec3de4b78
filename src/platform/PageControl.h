#pragma once
// A set of pages with a row of tabs, as every window with pages uses it. The control keeps
// every page it was given, shown or hidden, in the order given; a hidden page's tab is taken
// out of the row and put back in its place when the page is shown again, so the row holds
// only tabs a user can reach: it scrolls as far as its last tab with both arrows working, and
// no key, wheel turn or click lands on a hidden page. Ctrl+Tab and Ctrl+Shift+Tab move to the
// next and the previous page shown (round the row), over disabled ones.
//
// The indexes taken and given by the functions below count every page, hidden ones included,
// so a page keeps its index whichever pages are shown; `currentChanged` gives such an index
// and is emitted when another page becomes the current one. The row itself (`tabBar()`) and
// QTabWidget's own functions called through a QTabWidget pointer count the tabs in the row.
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QTabWidget>

namespace platform {

class PageTabBar;

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    PageTabBar* pageTabBar() const;

    int addTab(QWidget* page, const QString& label);
    int addTab(QWidget* page, const QIcon& icon, const QString& label);
    int insertTab(int index, QWidget* page, const QString& label);
    int insertTab(int index, QWidget* page, const QIcon& icon, const QString& label);
    // Takes the page out of the control; the page itself is kept, as QTabWidget keeps it.
    void removeTab(int index);
    void clear();

    int count() const;
    int indexOf(const QWidget* page) const;
    QWidget* widget(int index) const;
    int currentIndex() const;
    // The page whose tab stands at `row` of the row (as QTabBar's signals give it); -1 if none.
    int indexOfTab(int row) const;

    // Whether the page's tab is in the row.
    bool isTabVisible(int index) const;
    void setTabVisible(int index, bool visible);
    bool isPageVisible(const QWidget* page) const;
    void setPageVisible(QWidget* page, bool visible);

    bool isTabEnabled(int index) const;
    void setTabEnabled(int index, bool enabled);
    QString tabText(int index) const;
    void setTabText(int index, const QString& text);
    QString tabToolTip(int index) const;
    void setTabToolTip(int index, const QString& tip);
    QIcon tabIcon(int index) const;
    void setTabIcon(int index, const QIcon& icon);

public slots:
    // A hidden page is not made current.
    void setCurrentIndex(int index);
    void setCurrentWidget(QWidget* page);

signals:
    void currentChanged(int index);

protected:
    void tabInserted(int row) override;
    void tabRemoved(int row) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A page, and what its tab shows while the tab is out of the row.
    struct Page {
        QPointer<QWidget> widget;
        QString text;
        QString toolTip;
        QIcon icon;
        bool enabled = true;
        bool inRow = true; // its tab is in the row
    };
    // The tab of page `index` in the row; -1 when it is out of the row or there is no such page.
    int rowOf(int index) const;
    bool validIndex(int index) const { return index >= 0 && index < pages_.size(); }
    // Where a tab taken out of the row before page `index` would go back: the tabs of the
    // pages before it that are in the row.
    int rowBefore(int index) const;
    void rowChanged(int row);

    QList<Page> pages_;
    bool placing_ = false; // a tab is being taken out of the row or put back by the control
    QPointer<QWidget> current_;
};

} // namespace platform
