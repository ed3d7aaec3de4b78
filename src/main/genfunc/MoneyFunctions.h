#pragma once
// Money, percentages and VAT: the one rounding rule for amounts, the VAT of an amount under
// the site's VAT codes (with the Irish rules), and the entry of amounts with range checks.
#include "db/Currency.h"

#include <QString>

class QLineEdit;

// The amount rounded to whole pence. The magnitude in pounds times 100 is rounded to the
// nearest whole number, an exact half going to the even neighbour; the division by 10000
// and the multiplication by 100 are each carried out in 80-bit extended binary floating
// point (64-bit significand, rounded to nearest even), so a value whose binary form lies
// just below or above the half goes that way (0.295 gives 0.29, 1.055 gives 1.05). The
// extended arithmetic is emulated with integers, so the result is the same on every
// compiler and processor.
Currency RoundMoney(Currency amount);

// amount × rate / 100, held at four decimals and then rounded with RoundMoney; a negative
// rate counts as 0.
Currency PercentOf(Currency amount, Currency rate);

// VAT on the amount at the agreement rate of the code (VATRates slot 4 + code), rounded
// with RoundMoney; code 0 (or below) counts as 1. At an Irish site: with carRule a hire of
// 35 days or more takes the long-hire car code and a van the van code; a van's excess
// mileage takes the van excess-mileage code.
Currency VATOnAmount(Currency amount, int vatCode, bool carRule, int hireDays, bool van, bool excessMileage);

// The site's rate of a VAT code 1 to 5 (VATRates slot code - 1); 0 for any other code.
Currency VATRateOfCode(int vatCode);

// Distance factor of a vehicle: 0.6215 with a tachograph (kilometres), 1.0000 otherwise.
Currency MileageFactor(bool tachograph);

// The number in the text as currency ('.' decimal separator), 0 when it is not a number.
Currency SafeStrToCurr(const QString& text);

// Checks an amount typed into the edit against the range. A text that is no number gives
// "This is an invalid number"; above the maximum "The maximum value is " and the maximum,
// below the minimum "The minimum value is " and the minimum; a number is rewritten in the
// format (such as "%5.2f") in either case. A message is shown in an OK box, the focus goes
// back to the edit and the result is false.
bool ValidateCurrencyEdit(QLineEdit* edit, const QString& format, Currency maximum, Currency minimum);
