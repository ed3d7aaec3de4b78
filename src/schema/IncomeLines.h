#pragma once
// The lines of the statement of income that the system writes, each with the description the
// statement prints for it. S_DEF holds them from the starting data on; a data folder made
// before a line was known gains its definition when the counter program opens it.
#include "db/Database.h"

#include <QList>
#include <QString>

namespace schema {

struct IncomeLine {
    int category;            // 0 revenue, 1 direct expenses, 2 general operating expenses
    QString code;            // INCODE
    QString description;     // DESC
};
// Every line the bookings, the fleet and service screens and the month-end reports write.
const QList<IncomeLine>& incomeLines();

// Adds to S_DEF each of incomeLines() that it has no definition for (definitions already
// there, the site's own wording included, are kept), in one transaction. The number added;
// nothing when the folder has no S_DEF.
int addMissingIncomeLines(db::Database& database);

} // namespace schema
