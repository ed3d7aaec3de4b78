#pragma once
// Turning field values into printed text through a display mask.
//
// Number masks: an optional literal prefix, the number pattern made of '#', '0', ',' and '.',
// an optional literal suffix. '0' is a digit always shown, '#' a digit shown when not a
// needless zero, ',' in the whole part asks for thousands separators, '.' the decimal point
// (always '.', whatever the locale). "0.00" shows 1234.5 as "1234.50"; "#,##0.00" as
// "1,234.50". Rounding is half away from zero; money (Currency or a qint64 count of
// ten-thousandths with the currency flag) is rounded exactly.
// Date masks use d, m, y letters ("dd/mm/yyyy", the default); a time part may use h, n, s.
// Boolean masks are "true text;false text" (no mask: "True"/"False").
#include <QString>
#include <QVariant>

namespace report {

QString formatValue(const QVariant& value, const QString& mask = {}, bool currency = false);

// A value fit for a spreadsheet cell: numbers (money as units) stay numbers, everything else
// becomes the formatted text. `isNumber` tells which it is.
QVariant exportValue(const QVariant& value, bool currency, bool* isNumber);

// True when the mask is a number pattern (usable as a spreadsheet number format).
bool isNumberMask(const QString& mask);

// A figure printed as text ("  637.50", "-500.00", "1,234.56", "12", "12.50%"): its value and
// the spreadsheet number format that shows it so again ("0.00", "#,##0.00", "0", "0.00%"). A
// percentage's value is its share (0.125 for "12.50%"), as spreadsheets hold percentages.
// Texts with leading zeros ("007") are codes, not figures, and give false.
bool figureValue(const QString& text, double* value, QString* mask);

} // namespace report
