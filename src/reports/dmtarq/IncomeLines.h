#pragma once
// This month's figure of a statement-of-income line set by a month-end report, as
// UpdateIncomeStatement sets it, but written only when it changes: a report worked out again
// with nothing new leaves the lines, and their locks, alone.
#include "db/Currency.h"

#include <QString>

namespace db {
class Field;
class Table;
} // namespace db

namespace incomelines {

// Whether setting the field to the amount (Field::setAsCurrency) would leave it as it is.
bool Holds(db::Field field, Currency amount);

// The line category + code of the table (its SDATA index active) made if missing, and its
// current month's figure set to the amount unless it holds that already.
void SetThisMonth(db::Table& sdata, const QString& category, Currency amount, const QString& code);

} // namespace incomelines
