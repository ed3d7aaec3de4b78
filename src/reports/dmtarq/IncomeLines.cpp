/*
 * Compares a statement line's stored figure for the current accounting period with the new amount,
 * and calls UpdateIncomeStatement only when they differ or the line is missing.
 */
#include "reports/dmtarq/IncomeLines.h"

#include "db/RecordBuffer.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/Statistics.h"

namespace incomelines {

bool Holds(db::Field field, Currency amount) { return db::storedHolds(field.def(), field.value(), amount); }

void SetThisMonth(db::Table& sdata, const QString& category, Currency amount, const QString& code)
{
    const QString month = QStringLiteral("M%1").arg(MainState().PeriodNumbers(TMainState::PeriodAccPeriod));
    // The seek comes first because it positions the table on the line whose month field is then
    // compared; a missing line goes on to the update even for a zero amount.
    if (sdata.seek(category + code, db::SeekMode::Exact) && Holds(sdata.field(month), amount))
        return;
    UpdateIncomeStatement(sdata, category, false, amount, code);
}

} // namespace incomelines
