// Indexes the cash-out window and the month-end reports on money walk: the bookings invoiced
// in a cash out, the open bookings by status, the agreements of a renter by status, and the
// cash rows of a cash-out range by payment method. They are added to the layouts of BOOKING
// and CASH (and to folders made earlier, which gain them when they are next opened).
#include "schema/Tables.h"

namespace schema {
namespace {

struct ExtraIndex {
    const char* table;
    db::IndexDef index;
};

const QList<ExtraIndex>& cashOutIndexes()
{
    static const QList<ExtraIndex> indexes = {
        // Invoices (and credit notes) by the cash out that took them; bookings not yet
        // invoiced carry cash out 0.
        {"BOOKING", {"CASHOUT", "STR(CASHOUT,6)+STR(RESNO,6)", QString(), false, false}},
        // By status (0 entered, 1 booked out, 2 closed), then reservation.
        {"BOOKING", {"STATUS", "STR(STATUS,1)+STR(RESNO,6)", QString(), false, false}},
        // Receipts by payment method, then cash out and reservation: the cash receipts list
        // one method's rows together.
        {"CASH", {"METHOD", "METHOD+STR(CASHOUT,6)+STR(RA_NO,6)", QString(), false, false}},
    };
    return indexes;
}

} // namespace

void addCashOutIndexes(QList<TableSchema>& tables)
{
    for (TableSchema& s : tables)
        for (const ExtraIndex& x : cashOutIndexes())
            if (s.def.name.compare(QLatin1String(x.table), Qt::CaseInsensitive) == 0 && !s.def.index(x.index.tag))
                s.def.indexes << x.index;
}

} // namespace schema
