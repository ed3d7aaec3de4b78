/*
 * Finds the overdue agreements by filtering the booking table itself, so the caller's table stays
 * on that index and filter after the count.
 */
#include "main/startofday/OverdueAgreements.h"

#include "db/Table.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/TableAccess.h"

QString OverdueFilter(const QDate& date)
{
    // A hire of 3 days from 1 March gives 4 March, so it matches from 5 March.
    return QStringLiteral("(CTOD(\"") + FormatDateDMY(date)
           + QStringLiteral("\") > (STARTDATE + HIREDAYS)) or (Status = 2)");
}

int CountOverdue(db::Table& booking, const QDate& date)
{
    booking.cancelScope();
    booking.setIndexName(QStringLiteral("BOOKOUT"));
    SetFilter(booking, OverdueFilter(date), true);
    return static_cast<int>(booking.recordCount());
}

QString OverdueMessage(int count)
{
    return QStringLiteral("You have ") + QString::number(count)
           + QStringLiteral(" agreements overdue for return or not invoiced");
}
