#pragma once
// The insurer's acceptance rules for one driver, without widgets: the result codes and
// verdicts of the insurance validation pre-check, the age of a driver and of a conviction,
// the endorsement and minor-conviction ranges, how long a conviction counts, which of a
// driver's convictions are sent to the check, the clearance-code checks against the
// clearance log, the default licence expiry and the "years, months" texts of the driver pages.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace precheck {

// Outcome of a check.
enum Result : int {
    Accepted = 0,   // nothing flagged
    MinorRule = 2,  // only minor convictions, accepted under the minor-conviction rule
    Cleared = 3,    // a clearance code was typed in and accepted
    Declined = 4,   // a rule is broken: a clearance code is needed
    NotChecked = 5, // the details could not be checked (an input error or an unknown code)
};

// The verdict line shown beside the tool bar for a result (empty for Cleared).
QString VerdictText(int result);

// The site's age and experience limits (period numbers 3, 5, 6, 8, 10, 11, 12, 13).
struct Limits {
    int minAge = 0;   // MIN_AGE
    int mMinAge = 0;  // MMINAGE
    int mMaxAge = 0;  // MMAXAGE
    int mExp = 0;     // MEXP
    int minAge2 = 0;  // MINAGE2
    int maxAge2 = 0;  // MAXAGE2
    int mExp1 = 0;    // MEXP1
    int mExp2 = 0;    // MEXP2
    static Limits FromPeriodNumbers(const std::function<int(int)>& periodNumber);
};

// The three "Qualifying drivers" lines built from the limits.
QString MinibusLine(const Limits& l);
QString CarLine(const Limits& l);
QString NonUKLine(const Limits& l);

// Whole years from a date to today, a year counting complete on the anniversary itself.
int GetAge(const QDate& from, const QDate& today);
// Age in years of a conviction of month/year: this year minus its year, less one when its
// month is the current month or later.
int AgeConvict(int month, int year, const QDate& today);

// A conviction code's place in the rules: the label it lights and whether it is a minor rule.
struct RuleMatch {
    QString label;
    bool minor = false;
};
// The endorsement or minor rule whose range holds the code (two letters, two digits; a
// number that is no number counts as 0); none for every other code.
std::optional<RuleMatch> ConvictionRuleOf(const QString& code);
// Every label of the rule sheet in screen order.
QStringList EndorsementLabels();
QStringList MinorLabels();

// Employment rules by list position: the occupation label lit, empty for none.
QString OccupationLabelOf(int employmentPosition);
// Every occupation of the rule sheet in screen order.
QStringList OccupationLabels();

// Labels of the qualifying-driver lines and the headings (as lit in a RuleSet).
inline const char* const MinibusRule = "minibus";
inline const char* const CarRule = "car";
inline const char* const NonUKRule = "nonuk";
inline const char* const MinibusHeading = "Minibuses and Motorhomes (where permitted)";
inline const char* const CarHeading = "Cars and Commercial Vehicles up to 7.5 tonnes";
inline const char* const OccupationHeading =
    "Proceed with Caution and if in doubt call your insurers regarding renters with the following occupations";
inline const char* const EndorsementHeading = "No cover until 5 years have passed from date of conviction";
inline const char* const MinorLink = "Click here for the rule";

// One conviction line of the check: month and year (already checked) and the code.
struct ConvictionEntry {
    int month = 0;
    int year = 0;
    QString code; // the first four characters of the chosen code-list item
};

// What the rules are applied to.
struct CheckInput {
    QDate dateOfBirth;
    QDate testPassed;
    int vehicleType = 0;         // VCLTYPE of the group, as a whole number
    int employmentPosition = -1;
    bool nonUKLicence = false;
    QList<ConvictionEntry> convictions; // the lines with a month, at most four
    Limits limits;
    QDate today;
};

struct CheckOutcome {
    int age = 0;
    int yearsDriving = 0;
    QList<int> convictionAges;   // one per conviction entry
    QSet<QString> lit;           // rule labels and headings turned red
    int result = Accepted;       // Accepted, MinorRule or Declined (before the minor question)
    bool minorOnly() const { return result == MinorRule; }
};
CheckOutcome ApplyRules(const CheckInput& in);

// The minor-conviction rule text with the excess ("400" or "250"); with the question line.
QString MinorRuleText(const QString& excess, bool ask);
// The minor-rule excess of a site: "400" on scheme sites (flag 0), "250" elsewhere.
QString MinorRuleExcess(bool schemeSite);

// How many years a conviction code counts: the code list's years (0 when the code is not in
// the list); at sites that are not Irish, 5 for the families of the rules.
int ConvictionYears(const QString& code, const std::function<std::optional<int>(const QString&)>& listYears,
                    bool irishSite);

// A conviction as sent to the check: month, year and the code.
struct LiveConviction {
    QString month; // two characters as listed
    QString year;
    QString code;
};
// The convictions of a driver's list (lines "mm/yyyy CODE...", sorted oldest first) that
// still count this month, newest first, at most four. A line whose month or year is not a
// number is dated this month.
QList<LiveConviction> LiveConvictions(const QStringList& sortedLines, int thisMonthIndex,
                                      const std::function<int(const QString& code)>& yearsOf);

// The clearance log's row for a code, as the check reads it.
struct ClearanceLogRow {
    int renter = 0;
    QDate expiry;
    int reservation = 0;
};
enum class ClearanceFault { None, Incorrect, OtherDriver, Expired, OtherAgreement };
// Checks a typed clearance code: its check character, then (when the log holds the code) the
// driver, the expiry and the agreement.
ClearanceFault CheckClearance(const QString& code, const std::optional<ClearanceLogRow>& logged, int renterNumber,
                              int reservation, const QDate& today);
QString ClearanceFaultText(ClearanceFault fault);

// The default licence expiry: the day before the date 840 months after the date of birth
// (the day kept, reduced to the month's last day).
QDate DefaultLicenceExpiry(const QDate& dateOfBirth);
// "33 years, 11 months" from a date to a reference date; empty for no date.
QString YearsAndMonthsText(const QDate& from, const QDate& reference);

} // namespace precheck
