#pragma once
// A row of buttons working a link: first, prior, next, last, insert, delete, edit, post,
// cancel and refresh. Each button is enabled only when its step can be taken: the moves in
// browse state where there is a record to move to, insert and refresh in browse state, edit
// and delete on a record in browse state, post and cancel in edit or insert state. Delete
// asks "Delete record?" first. The states are brought up to date once control returns to
// the event loop (or by updateButtons()).
#include "dataui/DataLink.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace dataui {

class DataNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, ButtonCount };

    explicit DataNavigator(QWidget* parent = nullptr);

    void setLink(DataLink* link);
    DataLink* link() const { return link_; }
    // Shows only the buttons given (the others are hidden).
    void setVisibleButtons(const QList<Button>& buttons);
    QToolButton* button(Button b) const { return buttons_[b]; }
    // Runs a button's step as a click does.
    void click(Button b);

public slots:
    void updateButtons();

private:
    void scheduleUpdate();

    QPointer<DataLink> link_;
    QToolButton* buttons_[ButtonCount];
    QList<QMetaObject::Connection> connections_;
    bool updatePending_ = false;
};

} // namespace dataui
