#pragma once
// Money, percentages and VAT: the one rounding rule for amounts, the VAT of an amount under
// the site's VAT codes (with the Irish rules), and the entry of amounts with range checks.
#include "db/Currency.h"

#include <QDate>
#include <QString>
#include <vector>

class QLineEdit;

namespace db {
class Table;
}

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

// Miles as a whole number: the nearest, an exact half going to the even neighbour (621.5
// gives 622, 1864.5 gives 1864, -621.5 gives -622). A tachograph's distance in miles is
// counted to four places; the reports that show it whole round it this one way.
Currency WholeMiles(Currency miles);

// The number in the text as currency ('.' decimal separator), 0 when it is not a number.
Currency SafeStrToCurr(const QString& text);

// Checks an amount typed into the edit against the range. A text that is no number gives
// "This is an invalid number"; above the maximum "The maximum value is " and the maximum,
// below the minimum "The minimum value is " and the minimum; a number is rewritten in the
// format (such as "%5.2f") in either case. A message is shown in an OK box, the focus goes
// back to the edit and the result is false.
bool ValidateCurrencyEdit(QLineEdit* edit, const QString& format, Currency maximum, Currency minimum);

// Insurance rate of a vehicle type (first three characters) as a percentage of the site's
// insurance rate: HIGHRATE of its R12 record when the hire is longer than THRESHRATE days,
// else LOWRATE, times 100 over the site rate, rounded. 0 unless the type applies the minimum
// (APPLYMIN) or the site is Irish or a scheme site, and suppress is off, and the site does not
// charge insurance per car. R12 is sought softly (a missing type takes the next one) and left
// there; 0 while no R12 table is open.
Currency InsuranceRate(const QString& vehicleType, bool suppress, int hireDays);

// Revenue of the agreement the booking table stands on, up to the date: its daily price times
// the days, its CDW, and the extras not yet on an interim invoice whose definition counts as
// rental revenue (RENTREV) or, for the insurance part, as insurable revenue (INSURE). The days
// run from the start date to the date, both counted, less the days already on interim
// invoices (INVDAYS) unless those are kept; with the paid days, the days paid for (PAYDAYS).
struct AgreementRevenueResult {
    Currency revenue;
    Currency xxxTotal; // the extras of definition "XXX" (rental part only)
};
// The extras are read through a cursor of their own, so the extras table's index, scope,
// position and any pending edit are left as they were; the extra-definition table is sought
// softly on its active index and left where the last seek put it.
AgreementRevenueResult AgreementRevenue(db::Table& booking, db::Table& extraDefinitions, db::Table& extras,
                                        const QDate& date, bool keepInvoicedDays, bool usePaidDays,
                                        bool insurancePart);

// The figures of a booking that its revenue is worked out from.
struct AgreementTerms {
    QDate start;              // STARTDATE
    qint64 invoicedDays = 0;  // INVDAYS
    qint64 payDays = 0;       // PAYDAYS
    Currency totalPrice;      // TOTPRICE
    Currency cdwPerDay;       // CDWPERDAY
};
// The figures of the booking the cursor stands on.
AgreementTerms AgreementTermsOf(db::Table& booking);
// One line of the extras table (EXTRA) as read.
struct ChargedExtra {
    qint64 interim = 0; // INTERIM: the interim invoice that charged it, 0 while on the agreement
    QString item;       // ITEM
    Currency cost;      // COST, the charge per day
    Currency totalCost; // TOTALCOST
};
// The extras table's current line.
ChargedExtra ChargedExtraOf(db::Table& extras);
// The same revenue from a booking's figures and its reservation's extras as read already
// (every line of the reservation, in the order of the extras' reservation index).
AgreementRevenueResult AgreementRevenue(const AgreementTerms& terms, db::Table& extraDefinitions,
                                        const std::vector<ChargedExtra>& extras, const QDate& date,
                                        bool keepInvoicedDays, bool usePaidDays, bool insurancePart);
