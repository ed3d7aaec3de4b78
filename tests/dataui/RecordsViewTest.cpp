#include "dataui/RecordsView.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A widget beside the grid that counts its paints.
class Sibling : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::gray);
        ++paints;
    }
};

// A model whose cells, once armed, are read as from a far server: the first cell asked for
// runs `wait` as a request's wait does, with the event loop turning.
class SlowModel : public QAbstractTableModel {
public:
    std::function<void()> wait;
    bool armed = false;

    int rowCount(const QModelIndex& = {}) const override { return 5; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (armed) {
            const_cast<SlowModel*>(this)->armed = false;
            wait();
        }
        return QString("%1,%2").arg(index.row()).arg(index.column());
    }
};

bool waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct Case {
    const char* name;
    bool recordsView;
    bool paintedInside; // the sibling was painted while the grid was still painting
};

class RecordsViewPaint : public testing::TestWithParam<Case> {};

} // namespace

// While the grid waits for a cell in the middle of its paint, another part of the same window
// that asks to be repainted is painted after the grid's paint, not inside it.
TEST_P(RecordsViewPaint, TheWindowIsNotPaintedAgainWhileTheGridPaints)
{
    QWidget window;
    window.resize(400, 200);
    auto* layout = new QHBoxLayout(&window);
    auto* sibling = new Sibling;
    sibling->setMinimumSize(100, 100);
    SlowModel model;
    std::unique_ptr<QTableView> ownView(GetParam().recordsView ? new dataui::RecordsView : new QTableView);
    QTableView* view = ownView.release();
    view->setModel(&model);
    layout->addWidget(view);
    layout->addWidget(sibling);
    window.show();
    ASSERT_TRUE(waitFor([&] { return sibling->paints > 0; }));

    int paintedDuringWait = -1;
    model.wait = [&] {
        const int before = sibling->paints;
        sibling->update();
        QCoreApplication::sendPostedEvents();
        paintedDuringWait = sibling->paints - before;
    };
    model.armed = true;
    const int paintsBefore = sibling->paints;
    view->viewport()->update();
    ASSERT_TRUE(waitFor([&] { return paintedDuringWait >= 0; }));
    EXPECT_EQ(paintedDuringWait > 0, GetParam().paintedInside);
    // Held or not, the sibling's repaint is not lost.
    EXPECT_TRUE(waitFor([&] { return sibling->paints > paintsBefore; }));
}

INSTANTIATE_TEST_SUITE_P(Views, RecordsViewPaint,
                         testing::Values(Case{"PlainView", false, true}, Case{"RecordsView", true, false}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
