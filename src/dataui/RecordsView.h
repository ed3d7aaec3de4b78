#pragma once
// A table view whose cells may be read from the database server as they are painted: the
// window's own repaints wait until the view's paint is done (see platform::PaintHold).
#include <QTableView>

namespace dataui {

class RecordsView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace dataui
