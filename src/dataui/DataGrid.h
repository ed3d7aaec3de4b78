#pragma once
// A read-only grid of a link's table (one row per record, in the cursor's order) that
// follows the cursor: the current record's row is selected and scrolled into view, and
// choosing a row makes its record current. Optionally a letter or digit typed into the grid
// seeks the first record whose key in the active index begins with it (letters made upper
// case). Enter or a double click on a row emits recordActivated.
#include "dataui/GridModel.h"
#include "dataui/RecordsView.h"

namespace dataui {

class DataGrid : public RecordsView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    // Shows the link's table; the grid makes and owns the model.
    void setLink(DataLink* link);
    DataLink* link() const { return model_ ? &model_->link() : nullptr; }
    GridModel* gridModel() const { return model_; }
    void addColumn(const QString& field, const QString& title, int decimals = -1);
    void setSeekOnKey(bool on) { seekOnKey_ = on; }

    // Selects the current record's row now (it is otherwise done once control returns to
    // the event loop, so that code running through the table is not slowed down).
    void syncToCursor();

signals:
    void recordActivated();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void scheduleSync();
    void scheduleFit();
    void fitColumns();
    void onCurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);

    GridModel* model_ = nullptr;
    bool seekOnKey_ = false;
    bool syncing_ = false;
    bool syncPending_ = false;
    bool fitPending_ = false;
    int fitted_ = 0;         // columns fitted once
    bool fitOnShow_ = false; // a fit waits for the grid to be shown
};

} // namespace dataui
