#pragma once
// Dates of the quotation messages and the "mm/yyyy" month-and-year texts.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace quote {

// "" for no date (an invalid value); "yyyy/mm/dd hh:nn" when the value has a time of day;
// "yyyy/mm/dd" otherwise.
QString FormatXMLDate(const QDateTime& value);
QString FormatXMLDate(const QDate& value);

// A null QVariant for an empty text, otherwise a QDateTime read from "yyyy/mm/dd hh:nn:ss"
// (withSeparators) or "yyyymmddhhnnss". Year, month and day must be numbers (EConvertError
// otherwise, and for a date or time that does not exist); hour, minute and second count as
// 0 when missing or not numeric.
QVariant ParseReplyDate(const QString& text, bool withSeparators);

// The present date and time in UTC, to the millisecond, from the programs' clock.
QDateTime UtcNow();

// (year of date - yyyy) * 12 + (month of date - mm) for monthYear "mm/yyyy"; EConvertError
// when the month or the year is not a number.
int MonthsBetween(const QString& monthYear, const QDate& date);

// The "mm/yyyy" text months later than monthYear (EConvertError as for MonthsBetween).
QString AddMonthsText(const QString& monthYear, int months);

// Stores value in target when it is "mm/yyyy" (month 01 to 12, the year beginning with 1 or
// 2); otherwise raises 'The <caption> "<value>" is invalid, it must be in the format
// "mm/yyyy".' (EVemkoWizardException when the third character is not "/", EVemkoException
// otherwise) and leaves target unchanged.
void CheckMonthYear(const QString& value, const QString& caption, QString& target);

} // namespace quote
