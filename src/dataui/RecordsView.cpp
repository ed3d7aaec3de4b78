/*
 * Paints the table inside a scoped hold that ends on return.
 */
#include "dataui/RecordsView.h"

#include "platform/PaintHold.h"

namespace dataui {

void RecordsView::paintEvent(QPaintEvent* e)
{
    const platform::PaintHold hold(this);
    QTableView::paintEvent(e);
}

} // namespace dataui
