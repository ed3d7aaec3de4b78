/*
 * Works out the money, days and words of a vehicle hire from plain values, keeping no state
 * between calls; only the flag and rate readers touch a table, and they read its current record.
 * The day counts come first, since the charge, the mileage allowance and the per-day extras are
 * multiplied by days. PriceHire then takes one of two price lists, and the money lines add VAT and
 * levy to the goods. SetAllTotals adds the lines up in an array its caller has already partly
 * filled. Revenue is worked out separately from the same goods amounts, with a minimum insurable
 * value put in where the hire falls short.
 */
#include "booking/pricing/PricingCore.h"

#include "db/Table.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"

#include <algorithm>

namespace pricing {

namespace {

const Currency Zero;

Currency Days(int days) { return Currency::fromInt(days); }

Currency Max(Currency a, Currency b) { return a < b ? b : a; }

} // namespace

// ---- days ----------------------------------------------------------------------------------

int DaysOnRent(const QDate& start, Currency startTime, const QDate& end, Currency endTime)
{
    // A missing date gives 0 days, which both price lists answer with an empty price.
    if (!start.isValid() || !end.isValid())
        return 0;
    int days = static_cast<int>(start.daysTo(end));
    // Out at 10.00 on the 1st and back at 12.00 on the 3rd is 2 + 1 = 3 days; back at 09.00 or at
    // exactly 10.00 it stays 2.
    if (startTime < endTime)
        ++days;
    return days;
}

int InsuranceDays(int days, Currency startTime, Currency endTime)
{
    // Takes back the day DaysOnRent adds for a slightly later return: out 10.00 and back 10.30 two
    // days later is 3 days on rent but 2 for insurance.
    return WithinAnHour(startTime, endTime) ? days - 1 : days;
}

QDate RentalToDate(int days, const QDate& start, Currency startTime, Currency returnTime)
{
    // The reverse of DaysOnRent, with the same strict comparison of times: 3 days from the 1st,
    // out 10.00 and back 12.00, ends on the 3rd, for which DaysOnRent gives 3 again. The two must
    // change together.
    return start.addDays(startTime < returnTime ? days - 1 : days);
}

int CreditNoteDays(int typed, int hireDays)
{
    // The inner max keeps the upper bound from dropping below 0, because std::clamp is undefined
    // when its bounds cross. With 3 hire days, 5 typed gives 3 and -1 gives 0.
    return std::clamp(typed, 0, std::max(hireDays, 0));
}

int PerDayExtraDays(int daysCharged, int invoicedDays)
{
    // 10 days charged with 7 invoiced leaves 3; with 12 invoiced it leaves 0, so an extra is not
    // priced for negative days.
    return std::max(0, daysCharged - invoicedDays);
}

bool ExtraCountsAsRevenue(db::Table& extDef)
{
    return extDef.field("ALLOW").asBoolean() && extDef.field("RENTREV").asBoolean();
}

bool ExtraCountsAsInsurance(db::Table& extDef)
{
    return extDef.field("ALLOW").asBoolean() && extDef.field("INSURE").asBoolean();
}

// ---- rates ---------------------------------------------------------------------------------

RateColumns ReadRates(db::Table& t)
{
    RateColumns r;
    r.daily = t.field("DAILY").asCurrency();
    r.additional = t.field("ADDITIONAL").asCurrency();
    r.weekly = t.field("WEEKLY").asCurrency();
    r.monthly = t.field("MONTHLY").asCurrency();
    r.overnight = t.field("OVERNIGHT").asCurrency();
    r.weekend = t.field("WEEKEND").asCurrency();
    // Columns DBAND1 to DBAND10 go to indexes 0 to 9, which is why DayBandPrice takes 1 off the
    // band number.
    for (int i = 0; i < 10; ++i)
        r.band[i] = t.field(QStringLiteral("DBAND%1").arg(i + 1)).asCurrency();
    r.freeMiles = t.field("THRESHOLD").asCurrency();
    r.excessPence = t.field("THRESHRATE").asCurrency();
    return r;
}

HirePrice OldPriceList(const RateColumns& rates, int days, int monthlyFrom, bool weekend, Currency startTime,
                       Currency endTime)
{
    HirePrice p;
    if (days <= 0)
        return p;
    // The weekend rate is one flat amount here, whatever the number of days; DayBandPrice
    // multiplies it by the days instead.
    if (weekend) {
        p.hireCharge = rates.weekend;
        p.dailyRate = rates.weekend;
        return p;
    }
    // Only full weeks count: 10 days is 1 week and 3 odd days. MONTHLY is multiplied by weeks too,
    // so it acts as a cheaper or dearer weekly rate once the days reach the threshold.
    const int weeks = days / 7;
    Currency hire;
    if (days >= monthlyFrom)
        hire = RoundMoney(rates.monthly * weeks);
    else if (weeks > 0)
        hire = RoundMoney(rates.weekly * weeks);
    // Under a week the amount above is 0, even when the monthly threshold is that low, and is
    // replaced here. The overnight limits are strict: out at exactly 17.00 pays the daily rate.
    if (weeks == 0) {
        // Out after 17.00 and back before 10.00 the next morning: the overnight rate.
        if (days == 1 && startTime > Currency::fromInt(17) && endTime < Currency::fromInt(10))
            hire = rates.overnight;
        else
            hire = rates.daily;
    }
    // 4 days leave 4, less the first, so DAILY + 3 x ADDITIONAL. 10 days leave 3, all at
    // ADDITIONAL on top of one WEEKLY.
    int remaining = days - 7 * weeks;
    if (remaining > 0) {
        if (days < 7)
            --remaining; // the first day is the daily rate
        hire = RoundMoney(hire + rates.additional * remaining);
    }
    p.hireCharge = hire;
    // An average over the days, left unrounded here, so multiplying it back by the days need not
    // give the hire charge exactly.
    p.dailyRate = hire / Days(days);
    return p;
}

std::vector<int> BandLimits(const std::array<int, 9>& siteLimits)
{
    // Site limits 3, 7, 0 give 3, 7, 9999. With no limit set the result is the single entry 9999,
    // so the list is not empty and DayBand returns at least 1.
    std::vector<int> limits;
    for (int limit : siteLimits) {
        if (limit == 0)
            break;
        limits.push_back(limit);
    }
    if (limits.size() == siteLimits.size())
        limits.back() = 9999; // band 9 covers every hire above the eighth limit
    else
        limits.push_back(9999);
    return limits;
}

int DayBand(const std::vector<int>& limits, int days)
{
    // The limits are inclusive and must rise: with 3, 7, 9999 a hire of 3 days is band 1, 4 days
    // band 2 and 8 days band 3. Days beyond the last limit fall into the last band.
    for (std::size_t i = 0; i < limits.size(); ++i)
        if (limits[i] >= days)
            return static_cast<int>(i) + 1;
    return static_cast<int>(limits.size());
}

HirePrice DayBandPrice(const RateColumns& rates, const std::array<int, 9>& siteLimits, int days, bool weekend)
{
    HirePrice p;
    if (days <= 0)
        return p;
    // One rate applies to the whole hire, not a rate per stretch of days: 5 days in band 2 cost 5
    // times band 2's rate.
    const Currency perDay = weekend ? rates.weekend : rates.band[DayBand(BandLimits(siteLimits), days) - 1];
    p.dailyRate = perDay;
    p.hireCharge = RoundMoney(perDay * days);
    return p;
}

HirePrice PriceHire(const RateColumns& rates, const PriceInput& in)
{
    // The monthly threshold and the times of day matter only to the old price list, the limits
    // only to the day bands.
    return in.oldPriceList ? OldPriceList(rates, in.days, in.monthlyFrom, in.weekend, in.startTime, in.endTime)
                           : DayBandPrice(rates, in.limits, in.days, in.weekend);
}

Currency StandardCharge(const RateColumns& groupRates, const PriceInput& in)
{
    return PriceHire(groupRates, in).hireCharge;
}

Currency Discount(Currency standardCharge, Currency hireGoods, Currency creditedInsurance)
{
    // Standard 100, goods 80 and 5 of insurance credited give a discount of 25; goods of 110 with
    // nothing credited give -10, returned as 0.
    const Currency d = RoundMoney(standardCharge - hireGoods + creditedInsurance);
    return d > Zero ? d : Zero;
}

// ---- money lines ---------------------------------------------------------------------------

Figures HireFigures(Currency amount, int vatCode, int daysOnRent, bool van)
{
    return {amount, VATOnAmount(amount, vatCode, true, daysOnRent, van, false), Zero};
}

Currency MileageAllowance(Currency freeMilesPerDay, int daysCharged)
{
    return RoundMoney(freeMilesPerDay * daysCharged);
}

Currency ExcessMiles(const MileageInput& in)
{
    // Can be below 0 when the renter stays inside the allowance; ExcessMileage makes that no
    // charge.
    return Currency::fromInt(in.milesDriven) - MileageAllowance(in.freeMilesPerDay, in.daysCharged);
}

Figures ExcessMileage(const MileageInput& in)
{
    const Currency excess = ExcessMiles(in);
    if (excess <= Zero)
        return {};
    // 350 miles over 3 days at 100 free miles leave 50 excess; at 12 pence that is 50 x 12 / 100 =
    // 6.00. The division by 100 turns pence into pounds.
    const Currency goods = RoundMoney(Currency::mulDiv(excess, in.pencePerMile, Currency::fromInt(100)));
    return {goods, VATOnAmount(goods, in.vatCode, true, in.daysOnRent, in.van, true), Zero};
}

Currency CreditTotalMiles(Currency creditMiles, Currency freeMilesPerDay, int daysCharged)
{
    // Turns ExcessMiles round: 50 credit miles and an allowance of 300 give 350, whose excess is
    // 50 again.
    return creditMiles + MileageAllowance(freeMilesPerDay, daysCharged);
}

bool HighMileage(std::int64_t milesDriven, int daysOnRent, Currency freeMilesPerDay)
{
    const Currency perDay = freeMilesPerDay == Zero ? Currency::fromInt(200) : freeMilesPerDay;
    // 3 days without free miles allow 200 x 6 = 1200 miles: 1200 passes, 1201 calls for the
    // question.
    return Currency::fromInt(milesDriven) > perDay * (2 * static_cast<std::int64_t>(daysOnRent));
}

Figures CdwCharge(Currency perDay, int daysCharged, int daysOnRent, const CdwDefinition& def, bool ownInsurance)
{
    if (ownInsurance)
        return {};
    const Currency goods = RoundMoney(perDay * daysCharged);
    // VAT and levy are both taken on the goods, so neither is charged on the other.
    return {goods, VATOnAmount(goods, def.vatCode, true, daysOnRent, false, false), PercentOf(goods, def.iptRate)};
}

Figures PriceExtra(const ExtraInput& in)
{
    // The order matters: multiply by the days, cap, then set the sign. At 5.00 for 4 days the cost
    // is 20.00; a credit note line with -12.00 creditable caps it at 12.00, and ALLOW off makes it
    // -12.00. VAT and levy are then worked out on the signed cost.
    Currency cost = in.unitCost;
    if (in.perDay)
        cost = RoundMoney(cost * in.days);
    // A credit note never credits more than the line may still be credited with. The line
    // holds what it was invoiced at, which for a credit extra is below 0: the cap is its size,
    // and the sign comes from the extra alone, so a credit extra credited back is below 0 on
    // the credit note as it was on the invoice (never paid out to the renter a second time).
    if (in.creditNote) {
        const Currency limit = in.creditable < Zero ? -in.creditable : in.creditable;
        if (limit < cost)
            cost = limit;
    }
    if (!in.charge)
        cost = -cost;
    return {cost, VATOnAmount(cost, in.vatCode, false, 0, false, false), PercentOf(cost, in.iptRate)};
}

bool AllowExtra(const QString& code)
{
    // Compared exactly, case included, so callers must pass the code trimmed and in upper case for
    // a withdrawn one to be caught.
    static const QStringList withdrawn = {"PAI", "PA8", "PE", "GIT"};
    return !withdrawn.contains(code);
}

QString ExtraKey(const QString& code)
{
    // "pe" becomes "PE " and "ABCD" becomes "ABC"; an exact seek on the definitions depends on
    // this form.
    return code.toUpper().leftJustified(3, ' ', true);
}

// ---- liabilities ---------------------------------------------------------------------------

Liabilities WorkOutLiabilities(const LiabilityInput& in)
{
    Liabilities l;
    // The clearance excess can only raise the damage excess, with or without CDW.
    l.damage = Max(in.cdw ? in.cdwDamage : in.damage, in.clearanceExcess);
    l.theft = in.cdw ? in.cdwTheft : in.theft;
    l.overheight = in.cdw ? in.cdwOverheight : in.overheight;
    // Minibus amounts are floors under what was found above: a theft excess of 600 becomes 1000
    // with CDW and 1500 without, while 2000 stays.
    if (in.minibus) {
        l.damage = Max(l.damage, in.cdw ? in.minibusDamageCdw : in.minibusDamage);
        l.theft = Max(l.theft, Currency::fromInt(in.cdw ? 1000 : 1500));
        l.overheight = Max(l.overheight, MinibusOverheight());
    }
    return l;
}

Currency ApplyLiability(Currency shown, Currency value, bool force)
{
    // With 500 shown and a value of 300 the 500 stays, unless forced, which puts 300.
    return (force || shown < value) ? value : shown;
}

// ---- totals --------------------------------------------------------------------------------

void SetAllTotals(TotalsArray& f, const Figures& daily, const Figures& hire)
{
    // Indexes 7 to 11, 13, 17, 18, 20 and 29 are read but, apart from those set here, must be
    // filled by the caller beforehand. The order below counts too: 14 to 16 feed 21 to 23, and 16
    // feeds 30.
    f[1] = daily.goods;
    f[2] = daily.vat;
    f[3] = RoundMoney(daily.goods + daily.vat);
    f[4] = hire.goods;
    f[5] = hire.vat;
    f[6] = RoundMoney(hire.goods + hire.vat);
    f[14] = RoundMoney(f[4] + f[7] + f[10]);
    f[15] = RoundMoney(f[5] + f[8] + f[11]);
    // Adds the line totals rather than 14 and 15, because 13 carries the extras' levy, which
    // neither of those holds.
    f[16] = RoundMoney(f[6] + f[9] + f[13]);
    f[21] = RoundMoney(f[14] - f[17]);
    f[22] = RoundMoney(f[15] - f[18]);
    f[23] = RoundMoney(f[16] - f[20]);
    f[30] = RoundMoney(f[16] - f[29]);
    // The size of 30 without its sign; whether money is owed or refunded has to be read elsewhere.
    f[32] = f[30] < Zero ? -f[30] : f[30];
}

QString PaidCaption(bool bookIn, bool showPaid, Currency finalDue, Currency bookingFinal)
{
    // An amount of exactly 0 counts as paid, not as a refund.
    const Currency sign = (bookIn && showPaid) ? finalDue : bookingFinal;
    return (sign >= Zero ? QStringLiteral("Paid") : QStringLiteral("Refund")) + QStringLiteral(" at invoice");
}

// ---- revenue -------------------------------------------------------------------------------

BaseRevenue WorkOutBaseRevenue(const BaseRevenueInput& in)
{
    BaseRevenue r;
    r.rental = r.insurable = RoundMoney(in.hireGoods);
    // Goods of 30 against 10 a day for 4 insurance days fall below 40; with CDW at 5 for 4 days
    // charged the insurable value is 40 + 20 = 60, while rental stays 30. Goods equal to the
    // minimum are not below it.
    const Currency minimum = in.minimumPerDay * in.insuranceDays;
    r.belowMinimum = r.insurable < minimum && !in.creditNote;
    if (r.belowMinimum)
        r.insurable = RoundMoney(minimum + in.cdwPerDay * in.daysCharged);
    return r;
}

Revenue WorkOutRevenue(const BaseRevenueInput& base, Currency cdwGoods, const CdwDefinition& cdw,
                       const std::vector<RevenueLine>& lines)
{
    const BaseRevenue b = WorkOutBaseRevenue(base);
    Revenue r;
    r.rental = b.rental;
    r.insurable = b.insurable;
    // Keeps the insurable value as it stood before the waiver and the lines were added.
    r.base = b.insurable;
    r.belowMinimum = b.belowMinimum;
    if (cdw.rentalRevenue)
        r.rental = RoundMoney(r.rental + cdwGoods);
    // Below the minimum the insurable revenue is the minimum with the waiver already in it:
    // the waiver counts once.
    if (cdw.insurance && !b.belowMinimum)
        r.insurable = RoundMoney(r.insurable + cdwGoods);
    // A line can count in both sums or in neither; negative goods lower the sum they count in.
    for (const RevenueLine& line : lines) {
        if (line.rentalRevenue)
            r.rental = RoundMoney(r.rental + line.goods);
        if (line.insurance)
            r.insurable = RoundMoney(r.insurable + line.goods);
    }
    return r;
}

// ---- vehicle -------------------------------------------------------------------------------

QStringList ServiceWarnings(const ServiceInput& in)
{
    QStringList w;
    // A date the vehicle record leaves empty is no date to warn about.
    const auto after = [](const QDate& day, const QDate& limit) { return day.isValid() && limit.isValid() && day > limit; };
    // The comparison is strict, so a hire ending on the expiry day itself gives no warning.
    if (after(in.endDate, in.mot))
        w << QStringLiteral("The MOT expired on ") + FormatDateDMY(in.mot) + ".";
    if (after(in.endDate, in.roadFund))
        w << QStringLiteral("The Road Fund Licence expired on ") + FormatDateDMY(in.roadFund) + ".";
    if (in.leased && after(in.endDate, in.dueBack))
        w << QStringLiteral("The leased vehicle was due back on ") + FormatDateDMY(in.dueBack) + ".";
    if (after(in.startDate, in.nextService))
        w << QStringLiteral("The vehicle was due to be serviced on ") + FormatDateDMY(in.nextService) + ".";
    if ((in.dueMiles > 0 && in.mileage > in.dueMiles) || after(in.endDate, in.nextService))
        w << QStringLiteral("The vehicle was due to be serviced at ") + QString::number(in.dueMiles) + " " +
                 in.pluralDistance + ".";
    return w;
}

std::array<QString, 5> DistanceWords(bool tachograph)
{
    if (tachograph)
        return {"km", "kms", "Kms", "kms", "Kms"};
    return {"mile", "miles", "Miles", "mileage", "Mileage"};
}

QString UnitSearchKey(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Blank text fails the conversion, and a number above 999999 would not fit the six characters
    // of the key.
    if (!ok || n < 0 || n > 999999)
        return QString();
    return FormatNumber6(static_cast<std::int64_t>(n));
}

} // namespace pricing
