#include "reports/dmtarq/IncomeLines.h"

#include "db/RecordBuffer.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/Statistics.h"

namespace incomelines {

bool Holds(db::Field field, Currency amount)
{
    const QVariant now = field.value();
    if (now.isNull())
        return false;
    const db::FieldDef& f = field.def();
    if (f.type == db::FieldType::Money)
        return now.toLongLong() == amount.raw;
    const QVariant written = db::toStored(f, QVariant(amount.toDouble()));
    return !written.isNull() && written.toDouble() == now.toDouble();
}

void SetThisMonth(db::Table& sdata, const QString& category, Currency amount, const QString& code)
{
    const QString month = QStringLiteral("M%1").arg(MainState().PeriodNumbers(TMainState::PeriodAccPeriod));
    if (sdata.seek(category + code, db::SeekMode::Exact) && Holds(sdata.field(month), amount))
        return;
    UpdateIncomeStatement(sdata, category, false, amount, code);
}

} // namespace incomelines
