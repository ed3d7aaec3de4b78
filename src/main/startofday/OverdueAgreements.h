#pragma once
// Agreements overdue for return or not invoiced: those of the booking index BOOKOUT (the
// agreements not yet invoiced) whose hire period ended before the date, and every closed
// agreement of it awaiting its invoice (status 2).
#include <QDate>
#include <QString>

namespace db {
class Table;
}

// "(CTOD(\"dd/mm/yyyy\") > (STARTDATE + HIREDAYS)) or (Status = 2)" for the date.
QString OverdueFilter(const QDate& date);

// Puts the booking table on index BOOKOUT without a scope, filtered on the overdue agreements
// of the date, on its first record; returns how many there are.
int CountOverdue(db::Table& booking, const QDate& date);

// "You have " + count + " agreements overdue for return or not invoiced".
QString OverdueMessage(int count);
