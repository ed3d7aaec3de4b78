/*
 * Decides the agreement screen's licence, identity, date and cash questions from the arguments
 * alone, with no stored state, so the calls may come in any order. The identity, driver-date and
 * cash checks report one fault at a time, the first found, and IdFault::None or an empty optional
 * when there is none. Card start and expiry texts run through SortValidMMYY and cardMonth before
 * they become dates. The driver-date and expiry checks compare through before(), which ranks a
 * null date below a real one.
 */
#include "booking/BookingRules.h"

#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"

namespace booking {

bool EntitledToDrive(int licenceType, int quoteGroup, bool minibus, bool box1, bool box2, bool box3)
{
    // Tested ahead of the group, so a later entry passes even for a group that the next test would
    // refuse.
    if (licenceType > 2)
        return true;
    const bool knownGroup = quoteGroup == 1 || quoteGroup == 4 || quoteGroup == 8 || quoteGroup == 12;
    if (!knownGroup)
        return false;
    if (licenceType == 1)
        return box1;
    // Entry 0, entry 2 and no choice at all.
    if (licenceType < 0)
        return false;
    // Only entries 0 and 2 get this far. Entry 0 with group 8 is decided by box 3 for a minibus
    // and by box 1 otherwise.
    switch (quoteGroup) {
    case 8:
        return minibus ? box3 : box1;
    case 12:
        return box2;
    default:
        return box1;
    }
}

bool CheckForEmployer(int employmentIndex)
{
    switch (employmentIndex) {
    case 0: case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 10: case 12:
        return true;
    default:
        return false;
    }
}

IdFault CheckProofsOfIdentity(int id1, int id2, int id3, bool irishSite)
{
    // The test for 0 or above lets the second and third lists both stay empty: 3, -1, -1 is no
    // duplicate, while 3, 5, 5 is one.
    if (id1 == id2 || id1 == id3 || (id2 == id3 && id2 >= 0))
        return IdFault::Duplicated;
    if (irishSite)
        return IdFault::None;
    int chosen = 0;
    bool hasPosition14 = false;
    for (int id : {id1, id2, id3}) {
        if (id >= 0) {
            ++chosen;
            hasPosition14 = hasPosition14 || id == 14;
        }
    }
    // Position 14 does not count towards a pair: 3 and 14 give TooFew, 3 and 5 pass, and 3, 14 and
    // 5 pass because all three are chosen.
    if (chosen == 3 || (chosen == 2 && !hasPosition14))
        return IdFault::None;
    return IdFault::TooFew;
}

QString IdFaultMessage(IdFault fault)
{
    switch (fault) {
    case IdFault::Duplicated:
        return QStringLiteral("You have duplicated ID types");
    case IdFault::TooFew:
        return QStringLiteral("You must select at least two forms of ID in addition to the licence as per Operator's Guide");
    case IdFault::None:
        break;
    }
    return QString();
}

namespace {

// A null date stands for the date 0, earlier than any real one.
bool before(const QDate& a, const QDate& b)
{
    // Two null dates are not before one another, so the result is false for them.
    if (!a.isValid())
        return b.isValid();
    return b.isValid() && a < b;
}

} // namespace

std::optional<DriverDateFault> CheckDriverDates(const QDate& dateOfBirth, const QDate& testPassed,
                                                const QDate& expiry, const QString& name, const QDate& today)
{
    using F = DriverDateField;
    const QDate earliest(1910, 1, 1);
    const struct {
        const QDate& date;
        F field;
        const char* text;
    } dates[] = {{dateOfBirth, F::DateOfBirth, " DOB"},
                 {testPassed, F::TestPassed, " test passed date"},
                 {expiry, F::Expiry, " licence expiry date"}};
    // A null date ranks below 1910, so each of the three dates must be filled in, and a missing
    // one is reported as an old date.
    for (const auto& d : dates)
        if (before(d.date, earliest))
            return DriverDateFault{d.field, "The " + name + QLatin1String(d.text) + " is an old date"};
    // Today itself is refused here, as it is for the test date and for the expiry date below.
    if (!before(dateOfBirth, today))
        return DriverDateFault{F::DateOfBirth, "The " + name + " DOB is in the future"};
    if (!before(testPassed, today))
        return DriverDateFault{F::TestPassed, "The " + name + " test passed date is in the future"};
    if (expiry.isValid() && !before(today, expiry))
        return DriverDateFault{F::Expiry, "The " + name + " licence expiry date is in the past"};
    if (dateOfBirth.isValid() && testPassed.isValid() && !before(dateOfBirth, testPassed))
        return DriverDateFault{F::DateOfBirth, "The " + name + " DOB is after the test passed date"};
    if (testPassed.isValid() && expiry.isValid() && before(expiry, testPassed))
        return DriverDateFault{F::TestPassed, "The " + name + " test passed date is after the licence expiry date"};
    return std::nullopt;
}

std::optional<QString> CashReceiptFault(Currency invoiceTotal, Currency totalReceived, Currency amount)
{
    if (totalReceived <= invoiceTotal)
        return std::nullopt;
    // The total already includes this receipt, so the amount is added back. With an invoice of
    // 100, a total of 120 and a receipt of 50, the message names 30.
    return QStringLiteral("The maximum amount of cash you can receive is") +
           FormatAmount5(invoiceTotal - totalReceived + amount);
}

bool HighExcessMileage(Currency mileageGoods, Currency mileageVAT)
{
    // Exactly 1000.00 is not questioned.
    return mileageGoods + mileageVAT > Currency::fromInt(1000);
}

QString LicenceTypeDescription(int position)
{
    switch (position) {
    case 0:
        return QStringLiteral("Pink and Green OR 2-Part");
    case 1:
        return QStringLiteral("All green OR all pink");
    default:
        return QString();
    }
}

QString CardDigits(const QString& text) { return RemoveSpacesAndSlashes(text); }

QString SortValidMMYY(const QString& text)
{
    // The month and the year, each without blanks, as two-digit numbers (0 when not a number).
    QString month, year;
    if (text.contains('/')) {
        month = text.section('/', 0, 0);
        year = text.section('/', 1, 1);
    } else {
        // Without a slash the parts are taken by position: "1225" gives month 12 and year 25.
        month = text.left(2);
        year = text.mid(2, 2);
    }
    const auto twoDigits = [](QString part) {
        bool ok = false;
        const int n = part.remove(' ').toInt(&ok);
        // Two digits is a minimum width, so a longer part makes the result longer than four
        // characters; "12/2025" becomes "122025", which cardMonth turns down.
        return QString::asprintf("%02d", ok && n >= 0 ? n : 0);
    };
    return twoDigits(month) + twoDigits(year);
}

namespace {

bool cardMonth(const QString& text, int& month, int& year)
{
    // The outputs count only when the result is true, as they may be written before the month is
    // found out of range. An empty text arrives as "0000" and fails on month 0.
    const QString d = SortValidMMYY(text);
    if (d.size() != 4)
        return false;
    bool okM = false, okY = false;
    month = d.left(2).toInt(&okM);
    year = 2000 + d.mid(2, 2).toInt(&okY);
    return okM && okY && month >= 1 && month <= 12;
}

} // namespace

QDate CardFromDate(const QString& text)
{
    int month = 0, year = 0;
    if (!cardMonth(text, month, year))
        return QDate();
    return QDate(year, month, 1);
}

QDate CardToDate(const QString& text)
{
    int month = 0, year = 0;
    if (!cardMonth(text, month, year))
        return QDate();
    // Stepping back a day from the next month's first day copes with month lengths and leap years:
    // "02/24" goes to 1 March 2024, then 29 February.
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

bool CardValidUntil(const QString& validTo, const QDate& rentalEnd)
{
    const QDate expiry = CardToDate(validTo);
    return !before(expiry, rentalEnd);
}

QDate QntDate(const QString& text)
{
    // A mask with no digits typed can still hold its slashes and blanks, so these are removed
    // before testing for emptiness.
    if (RemoveSpacesAndSlashes(text).isEmpty())
        return QDate();
    return SafeStrToDate(text.trimmed());
}

} // namespace booking
