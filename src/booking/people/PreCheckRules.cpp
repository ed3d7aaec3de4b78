/*
 * Judges a driver against age and experience limits, occupation and convictions, and supplies the
 * wording that goes with the result. ApplyRules works out the ages, collects the labels of the
 * rules that are hit and ends with one verdict, matching convictions through ConvictionRuleOf and
 * the kRules table. Other functions choose the convictions that still count, check clearance codes
 * and work out date spans. Nothing here keeps state: the current date, the limits and the lookups
 * come in as arguments.
 */
#include "booking/people/PreCheckRules.h"

#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/LicenceFunctions.h"

namespace precheck {

namespace {

// The range may reach past its label: CD75 lies within 40 to 79 and is shown as "CD40-CD70". With
// a whole four-character family, low and high are not read.
struct RangeRule {
    const char* family; // two letters, or a whole four-character code
    int low;
    int high;
    // Repeated in EndorsementLabels or MinorLabels, so a changed label has to be changed there
    // too.
    const char* label;
    bool minor;
};

// Endorsement rules first, then the minor rules, in the order they are tested.
const RangeRule kRules[] = {
    {"CD", 40, 79, "CD40-CD70", false}, {"AC", 10, 39, "AC10-AC30", false}, {"DR", 10, 99, "DR10-DR90", false},
    {"BA", 10, 39, "BA10-BA30", false}, {"IN", 10, 19, "IN10", false},      {"MS", 40, 99, "MS40-MS90", false},
    {"TT99", 0, 0, "TT99", false},      {"UT", 10, 59, "UT10-UT50", false}, {"DD", 10, 89, "DD10-DD80", false},
    {"LC", 30, 59, "LC30-LC50", false}, {"NE99", 0, 0, "NE99", false},      {"XX99", 0, 0, "XX99", false},
    {"CU", 10, 89, "CU10-CU80", true},  {"MS", 10, 39, "MS10-MS30", true},  {"PL", 10, 59, "PL10-PL50", true},
    {"CD", 10, 39, "CD10-CD30", true},  {"MW", 10, 19, "MW10", true},       {"SP", 10, 69, "SP10-SP60", true},
    {"LC", 10, 29, "LC10-LC20", true},  {"PC", 10, 39, "PC10-PC30", true},  {"TS", 10, 79, "TS10-TS70", true},
};

// Reads the two digits after the letters, 75 for "CD75". Missing or unreadable digits give 0,
// which no two-letter rule accepts because their ranges start at 10 or higher.
int codeNumber(const QString& code)
{
    bool ok = false;
    const int n = code.mid(2, 2).toInt(&ok);
    return ok ? n : 0;
}

QString n(int v) { return QString::number(v); }

} // namespace

QString VerdictText(int result)
{
    switch (result) {
    case Accepted:
        return QStringLiteral("Insurance should be accepted for this driver, providing the ID and payment are suitable");
    case MinorRule:
        return QStringLiteral("Please refer to minor convictions rules");
    case Declined:
        return QStringLiteral("Insurance could be declined for this driver - clearance code will be required from the "
                              "insurance department");
    case NotChecked:
        return QStringLiteral("The details of this driver could not be checked - please correct them and check again");
    default:
        return QString();
    }
}

Limits Limits::FromPeriodNumbers(const std::function<int(int)>& p)
{
    Limits l;
    l.minAge = p(3);
    l.mMinAge = p(5);
    l.mMaxAge = p(6);
    l.mExp = p(8);
    l.minAge2 = p(10);
    l.maxAge2 = p(11);
    l.mExp1 = p(12);
    l.mExp2 = p(13);
    return l;
}

QString MinibusLine(const Limits& l)
{
    return "Age " + n(l.mMinAge) + " to " + n(l.mMaxAge) + " with " + n(l.mExp) + " years " + "full UK licence";
}

QString CarLine(const Limits& l)
{
    return "Age " + n(l.minAge) + " to " + n(l.mMinAge - 1) + " with " + n(l.mExp1) + " years, " + n(l.minAge2) +
           " to " + n(l.maxAge2) + " with " + n(l.mExp2) + " years " + "full UK licence";
}

QString NonUKLine(const Limits& l)
{
    return "Age " + n(l.mMinAge) + " to " + n(l.mMaxAge) + " with " + n(l.mExp) +
           " years driving experience on a full non-UK licence";
}

// Counts completed years: 20 August 2000 gives 23 on 19 August 2024 and 24 the day after. An
// invalid date gives 0. ApplyRules uses this for the years of driving as well as for the age.
int GetAge(const QDate& from, const QDate& today)
{
    if (!from.isValid() || !today.isValid())
        return 0;
    int years = today.year() - from.year();
    if (today.month() < from.month() || (today.month() == from.month() && today.day() < from.day()))
        --years;
    return years;
}

int AgeConvict(int month, int year, const QDate& today)
{
    int age = today.year() - year;
    // Only month and year are given, so a year counts as complete from the following month: June
    // 2019 is 4 in June 2024 and 5 in July, when ApplyRules stops counting it.
    if (month >= today.month())
        --age;
    return age;
}

// Ignores case and anything after four characters. "ms35" misses the MS row for 40 to 99 and hits
// the one for 10 to 39, so it is minor. Families with two rows have separate ranges, so row order
// does not decide the match.
std::optional<RuleMatch> ConvictionRuleOf(const QString& code)
{
    const QString c = code.left(4).toUpper();
    const QString family = c.left(2);
    const int number = codeNumber(c);
    for (const RangeRule& r : kRules) {
        const QString f = QString::fromLatin1(r.family);
        const bool hit = f.size() == 4 ? c == f : (family == f && number >= r.low && number <= r.high);
        if (hit)
            return RuleMatch{QString::fromLatin1(r.label), r.minor};
    }
    return std::nullopt;
}

QStringList EndorsementLabels()
{
    return {"UT10-UT50", "CD40-CD70", "DD10-DD80", "AC10-AC30", "BA10-BA30", "TT99",
            "DR10-DR90", "IN10",      "MS40-MS90", "NE99",      "XX99",      "LC30-LC50"};
}

QStringList MinorLabels()
{
    return {"CU10-CU80", "MS10-MS30", "PL10-PL50", "CD10-CD30", "MW10", "SP10-SP60", "LC10-LC20", "PC10-PC30",
            "TS10-TS70"};
}

QString OccupationLabelOf(int p)
{
    switch (p) {
    case 7:
    case 8:
        return QStringLiteral("Students");
    case 9:
    case 14:
        return QStringLiteral("Unemployed");
    case 15:
        return QStringLiteral("Foreign armed forces");
    case 16:
        return QStringLiteral("Entertainers");
    case 17:
        return QStringLiteral("Professional sportsmen/women");
    case 18:
        return QStringLiteral("Hawking/General dealer");
    case 19:
        return QStringLiteral("Scrap merchant");
    case 20:
        return QStringLiteral("Professional gambler");
    case 21:
        return QStringLiteral("Models");
    default:
        return QString();
    }
}

QStringList OccupationLabels()
{
    return {"Foreign armed forces",         "Models",   "Entertainers",         "Hawking/General dealer", "Scrap merchant",
            "Professional sportsmen/women", "Students", "Professional gambler", "Unemployed"};
}

CheckOutcome ApplyRules(const CheckInput& in)
{
    CheckOutcome out;
    out.age = GetAge(in.dateOfBirth, in.today);
    out.yearsDriving = GetAge(in.testPassed, in.today);
    const Limits& l = in.limits;
    bool broken = false;

    const QString occupation = OccupationLabelOf(in.employmentPosition);
    if (!occupation.isEmpty()) {
        // A broken rule does not end the check, so the caller also gets the labels of the later
        // ones.
        out.lit << occupation << OccupationHeading;
        broken = true;
    }

    const int age = out.age;
    const int years = out.yearsDriving;
    if (in.vehicleType == 4 || in.vehicleType == 7) {
        if (age > l.mMaxAge || age < l.mMinAge || years < l.mExp || in.nonUKLicence) {
            out.lit << MinibusRule << MinibusHeading;
            broken = true;
        }
    } else if (!in.nonUKLicence) {
        // Inside the overall age limits, a driver below mMinAge needs mExp1 years and an older one
        // mExp2. With mMinAge 25, mExp1 2 and mExp2 1, one year of driving fails at 24 and is
        // enough at 25.
        if (age > l.maxAge2 || age < l.minAge || (age < l.mMinAge && years < l.mExp1) ||
            (age >= l.mMinAge && years < l.mExp2)) {
            out.lit << CarRule << CarHeading;
            broken = true;
        }
    } else if (age > l.maxAge2 || age < l.minAge || age < l.mMinAge || years < l.mExp1) {
        // There is no younger band here: a non-UK licence fails below mMinAge however long the
        // driver has driven.
        out.lit << NonUKRule << CarHeading;
        broken = true;
    }

    bool minor = false;
    for (const ConvictionEntry& c : in.convictions) {
        const int convictionAge = AgeConvict(c.month, c.year, in.today);
        // Added before the age test, so the list keeps one entry for each conviction, in the same
        // order.
        out.convictionAges << convictionAge;
        if (convictionAge >= 5)
            continue;
        if (const auto match = ConvictionRuleOf(c.code)) {
            out.lit << match->label;
            if (match->minor) {
                out.lit << MinorLink;
                minor = true;
            } else {
                out.lit << EndorsementHeading;
                broken = true;
            }
        }
    }
    out.result = broken ? Declined : minor ? MinorRule : Accepted;
    return out;
}

// The excess follows the pound sign directly, so it should be the bare amount, such as "400". The
// age bands are fixed wording and do not follow Limits.
QString MinorRuleText(const QString& excess, bool ask)
{
    QString text = QStringLiteral("Drivers aged 21 - 22 must be free from endorsement\n"
                                  "Drivers aged 23-24 are acceptable only if they do not disclose more than one MINOR "
                                  "conviction within the last 5 years\n"
                                  "Drivers aged 25-69 are acceptable only if they have MINOR convictions within the "
                                  "last 5 years which total\n"
                                  "6 points or less. Speeding disqualifications up to 6 months within the last 5 years "
                                  "and MINOR convictions\n"
                                  "which total 7 to 9 points within the last 5 years are acceptable with an additional "
                                  "\u00a3") +
                   excess + QStringLiteral(" excess to you");
    if (ask)
        text += QStringLiteral("\nConfirm meets these rules");
    return text;
}

QString MinorRuleExcess(bool schemeSite) { return schemeSite ? QStringLiteral("400") : QStringLiteral("250"); }

// Outside Irish sites a code found in kRules counts for 5 years, the span ApplyRules also uses,
// whatever listYears says. At Irish sites listYears alone decides. A code it does not have gives 0
// there, and LiveConvictions leaves out a code with 0 years.
int ConvictionYears(const QString& code, const std::function<std::optional<int>(const QString&)>& listYears,
                    bool irishSite)
{
    const int years = listYears(code).value_or(0);
    if (irishSite)
        return years;
    return ConvictionRuleOf(code) ? 5 : years;
}

// Reads the sorted lines from the end and stops at four kept rows, so the last lines win and come
// first in the result. The lines have fixed columns, with parts starting at characters 0, 3 and 8.
QList<LiveConviction> LiveConvictions(const QStringList& sortedLines, int thisMonthIndex,
                                      const std::function<int(const QString& code)>& yearsOf)
{
    QList<LiveConviction> rows;
    for (int i = sortedLines.size() - 1; i >= 0 && rows.size() < 4; --i) {
        const QString& line = sortedLines.at(i);
        LiveConviction c{line.left(2), line.mid(3, 4), line.mid(8, 4).trimmed()};
        bool okMonth = false;
        bool okYear = false;
        const int month = c.month.trimmed().toInt(&okMonth);
        const int year = c.year.trimmed().toInt(&okYear);
        // Year and month join into one number, and thisMonthIndex must be built the same way. An
        // unreadable date is taken as this month, so the row stays if its code has any years.
        const int date = okMonth && okYear ? year * 100 + month : thisMonthIndex;
        const int years = yearsOf(c.code);
        // Adding years * 100 moves only the year part: 201905 with 5 years becomes 202405, so the
        // row still counts in May 2024 and drops out in June.
        if (years > 0 && date + years * 100 >= thisMonthIndex)
            rows << c;
    }
    return rows;
}

// The first fault in this order is the one reported, so an expired code issued to another driver
// gives OtherDriver. A valid code without a log row passes, as the later tests have nothing to
// compare.
ClearanceFault CheckClearance(const QString& code, const std::optional<ClearanceLogRow>& logged, int renterNumber,
                              int reservation, const QDate& today)
{
    if (!IsValidClearanceCode(code))
        return ClearanceFault::Incorrect;
    if (!logged)
        return ClearanceFault::None;
    if (logged->renter != renterNumber)
        return ClearanceFault::OtherDriver;
    // A code still passes on its expiry day, while an invalid expiry date counts as expired.
    if (!logged->expiry.isValid() || logged->expiry < today)
        return ClearanceFault::Expired;
    if (logged->reservation != reservation)
        return ClearanceFault::OtherAgreement;
    return ClearanceFault::None;
}

QString ClearanceFaultText(ClearanceFault fault)
{
    switch (fault) {
    case ClearanceFault::Incorrect:
        return QStringLiteral("The clearance code is incorrect");
    case ClearanceFault::OtherDriver:
        return QStringLiteral("This clearance code has already been issued to another driver");
    case ClearanceFault::Expired:
        return QStringLiteral("This clearance code has expired");
    case ClearanceFault::OtherAgreement:
        return QStringLiteral("This clearance code has been used on another agreement");
    case ClearanceFault::None:
        break;
    }
    return QString();
}

QDate DefaultLicenceExpiry(const QDate& dateOfBirth)
{
    if (!dateOfBirth.isValid())
        return QDate();
    // 840 months are 70 years, and one day is then taken off.
    return AddMonths(0, 840, dateOfBirth, 0).addDays(-1);
}

QString YearsAndMonthsText(const QDate& d, const QDate& r)
{
    if (!d.isValid() || !r.isValid())
        return QString();
    // An incomplete month is taken off first, and years must be worked out before the 12 is added,
    // while months can still be negative. From 20 November 2020 to 10 February 2024, months are 2
    // - 11 - 1 = -10, so years are 4 - 1 = 3 and months become 2.
    int months = r.month() - d.month() - (r.day() < d.day() ? 1 : 0);
    int years = r.year() - d.year() - (months < 0 ? 1 : 0);
    if (months < 0)
        months += 12;
    return QString::number(years) + " years, " + QString::number(months) + " months";
}

} // namespace precheck
