#pragma once
// The figures of a hire, free of widgets and tables: days on rent, the two price-list styles,
// excess mileage, credit-note miles, the damage / theft / overheight excesses, CDW, extras
// with VAT and levy, the invoice totals, rental and insurable revenue and the discount check.
// The agreement screen's pricing area fills the inputs from its boxes and tables and shows
// the results; every amount goes through RoundMoney where the screen's rules round.
#include "db/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace db {
class Table;
}

namespace pricing {

// ---- days ----------------------------------------------------------------------------------

// Times of day are hh.mm numbers (10.30 is half past ten).
// Whole days from the start date to the end date, one more when the start time is earlier
// than the end time. Below 1 the hire ends before it starts.
int DaysOnRent(const QDate& start, Currency startTime, const QDate& end, Currency endTime);
// The days counted for insurance: one less when the return lies less than an hour after the
// start time of day (across midnight).
int InsuranceDays(int days, Currency startTime, Currency endTime);
// The return date of a hire of the days: start + days, one day less when the return time is
// later than the start time.
QDate RentalToDate(int days, const QDate& start, Currency startTime, Currency returnTime);
// The charged days a credit note may carry: the agreement's hire days at most, never below 0.
int CreditNoteDays(int typed, int hireDays);
// The days a per-day extra is priced for, on every booking: the days still to invoice (the
// days charged less the days interim invoices have invoiced), never below 0.
int PerDayExtraDays(int daysCharged, int invoicedDays);
// Whether the extra definition the table stands on counts as rental revenue, or as insurance:
// a credit extra (ALLOW off) never does, whatever its flags say.
bool ExtraCountsAsRevenue(db::Table& extDef);
bool ExtraCountsAsInsurance(db::Table& extDef);

// ---- rates ---------------------------------------------------------------------------------

// The rate columns of a group (GROUPS) or a customer special rate (TARIFF).
struct RateColumns {
    Currency daily, additional, weekly, monthly, overnight, weekend;
    std::array<Currency, 10> band{};
    Currency freeMiles;   // THRESHOLD: free miles per day
    Currency excessPence; // THRESHRATE: pence per excess mile
};
// The rate columns of the table's current record.
RateColumns ReadRates(db::Table& rateSource);

struct HirePrice {
    Currency dailyRate;  // four decimals on the old price list
    Currency hireCharge; // whole pence
};

// Old price list: weekend; full weeks at WEEKLY (MONTHLY from the monthly threshold of days);
// 1 day DAILY (OVERNIGHT when out after 17.00 and back before 10.00); 2-6 days DAILY and the
// further days at ADDITIONAL; the odd days of a hire of a week or more at ADDITIONAL.
HirePrice OldPriceList(const RateColumns& rates, int days, int monthlyFrom, bool weekend, Currency startTime,
                       Currency endTime);
// The day-band limits in use: the nine site limits up to the first 0, then 9999; when all
// nine are set the ninth becomes 9999.
std::vector<int> BandLimits(const std::array<int, 9>& siteLimits);
// The band (1 to 10) of a hire of the days.
int DayBand(const std::vector<int>& limits, int days);
// Day bands: the band's rate (or WEEKEND) per day.
HirePrice DayBandPrice(const RateColumns& rates, const std::array<int, 9>& siteLimits, int days, bool weekend);

// Everything a pricing run needs besides the rate source.
struct PriceInput {
    int days = 0;             // days charged
    bool oldPriceList = false;
    int monthlyFrom = 0;      // location 17
    bool weekend = false;
    Currency startTime, endTime;
    std::array<int, 9> limits{}; // car or van limits, by the charged group's type
};
HirePrice PriceHire(const RateColumns& rates, const PriceInput& in);
// The group's standard charge of the hire, against which a discount is found: the price the
// site's own price list gives for the days.
Currency StandardCharge(const RateColumns& groupRates, const PriceInput& in);
// Discount of a closing hire: standard charge - hire goods + insurance extras credited; 0
// when that is not above 0.
Currency Discount(Currency standardCharge, Currency hireGoods, Currency creditedInsurance);

// ---- money lines ---------------------------------------------------------------------------

struct Figures {
    Currency goods, vat, levy;
    Currency total() const { return goods + vat + levy; }
};

// VAT and total of a hire amount (rental VAT code, car rule, the days on rent).
Figures HireFigures(Currency amount, int vatCode, int daysOnRent, bool van);

// Excess mileage: allowance = free miles a day x days charged; the miles beyond it at the
// pence per mile, VAT at the excess-mileage code.
struct MileageInput {
    Currency freeMilesPerDay;
    int daysCharged = 0;
    std::int64_t milesDriven = 0;
    Currency pencePerMile;
    int vatCode = 0;
    int daysOnRent = 0;
    bool van = false;
};
Currency MileageAllowance(Currency freeMilesPerDay, int daysCharged);
Currency ExcessMiles(const MileageInput& in);
Figures ExcessMileage(const MileageInput& in);
// Miles driven that make the credit's excess equal the credit miles: credit + allowance.
Currency CreditTotalMiles(Currency creditMiles, Currency freeMilesPerDay, int daysCharged);
// Whether the miles driven call for the high-mileage question: above 2 x days x free miles a
// day (200 a day when the free miles are 0).
bool HighMileage(std::int64_t milesDriven, int daysOnRent, Currency freeMilesPerDay);

// The CDW extra's definition (EXTDEF "CDW").
struct CdwDefinition {
    int vatCode = 0;
    Currency iptRate;
    bool rentalRevenue = false;
    bool insurance = false;
    QString nominal;
    bool found = false;
};
// CDW charge: per day x days charged, VAT at the CDW code, levy at its rate; nothing on the
// customer's own insurance.
Figures CdwCharge(Currency perDay, int daysCharged, int daysOnRent, const CdwDefinition& def, bool ownInsurance);

// One extra priced: per day for the days, capped on a credit note at the size of what the
// line was invoiced at, negated for a credit extra, VAT at its code and levy at its rate.
struct ExtraInput {
    Currency unitCost;
    bool perDay = false;
    int days = 0;
    bool creditNote = false;
    Currency creditable; // CREDAMNT: the line as invoiced (below 0 for a credit extra)
    bool charge = true;  // ALLOW
    int vatCode = 0;
    Currency iptRate;
};
Figures PriceExtra(const ExtraInput& in);

// The withdrawn extras are refused whatever the date.
bool AllowExtra(const QString& code);
// The code as the extra definitions are keyed: upper case, blank-padded (cut) to 3.
QString ExtraKey(const QString& code);

// ---- liabilities ---------------------------------------------------------------------------

struct LiabilityInput {
    Currency damage, theft, overheight;          // without CDW
    Currency cdwDamage, cdwTheft, cdwOverheight; // with CDW
    bool cdw = false;
    bool minibus = false;
    Currency clearanceExcess;
    Currency minibusDamage, minibusDamageCdw;    // MDEPOSIT, MDEPOSIT2
};
struct Liabilities {
    Currency damage, theft, overheight;
};
Liabilities WorkOutLiabilities(const LiabilityInput& in);
// A shown excess after SetLiabilities: replaced when forced, otherwise only raised.
Currency ApplyLiability(Currency shown, Currency value, bool force);
// The minibus floor of the overheight excess.
inline Currency MinibusOverheight() { return Currency::fromInt(1000); }

// ---- totals --------------------------------------------------------------------------------

// The working totals FLD1 to FLD39 (index 0 unused).
using TotalsArray = std::array<Currency, 40>;
// Invoice, still-to-invoice and final amounts from the daily rate, hire charge, excess
// mileage and extras lines: FLD1-6, 14-16, 21-23, 30, 32.
void SetAllTotals(TotalsArray& fld, const Figures& daily, const Figures& hire);
// "Paid at invoice" or "Refund at invoice".
QString PaidCaption(bool bookIn, bool showPaid, Currency finalDue, Currency bookingFinal);

// ---- revenue -------------------------------------------------------------------------------

struct BaseRevenueInput {
    Currency hireGoods;
    int daysCharged = 0;
    int insuranceDays = 0;
    Currency cdwPerDay;
    Currency minimumPerDay; // ReturnActualDailyRate
    bool creditNote = false;
};
struct BaseRevenue {
    Currency rental, insurable;
    bool belowMinimum = false;
};
BaseRevenue WorkOutBaseRevenue(const BaseRevenueInput& in);

// One extras line with its definition's flags (no flags when the code is no longer on file).
struct RevenueLine {
    Currency goods;
    bool rentalRevenue = false;
    bool insurance = false;
};
struct Revenue {
    Currency rental, insurable, base;
    bool belowMinimum = false;
};
// Base revenue, then the CDW charge by the CDW extra's own flags, then each line by its flags.
// Below the minimum insurable value the base already holds the waiver, which is not added to
// the insurable revenue a second time.
Revenue WorkOutRevenue(const BaseRevenueInput& base, Currency cdwGoods, const CdwDefinition& cdw,
                       const std::vector<RevenueLine>& lines);

// ---- vehicle -------------------------------------------------------------------------------

struct ServiceInput {
    QDate endDate, startDate;
    QDate mot, roadFund, dueBack, nextService;
    bool leased = false;
    std::int64_t mileage = 0, dueMiles = 0;
    QString pluralDistance = "miles";
};
// The near-service warnings in order, each ending with ".".
QStringList ServiceWarnings(const ServiceInput& in);
// The distance words: singular, plural, capitalised plural, noun, capitalised noun.
std::array<QString, 5> DistanceWords(bool tachograph);
// The search key of the unit-number order: the text as a number, six characters; empty when
// the text is no number.
QString UnitSearchKey(const QString& text);

} // namespace pricing
