/*
 * Works out the figures of an agreement analysis for a range of months in one of six sequences.
 * After OpenTables, SetRunFilter turns the months into a range of cash out numbers, restricts the
 * bookings to it and clears the totals. AddTotals then works on the current Booking row, so the
 * caller moves through the table; it adds each row to the subtotals, the report totals and the
 * totals by type alike. SetSubTotals finds the record that describes the current group,
 * ClearTotals(false) starts the next group, and ClearRunFilter undoes the restrictions.
 */
#include "reports/dmreport/AgreementAnalysis.h"

#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "reports/dmreport/DMReport.h"

#include <vector>

namespace {

const char* const sequenceTexts[] = {"RA number", "Vehicle group", "Vehicle", "Source code", "Renter", "Company"};

// Takes a number outside 0 to 5 as 0, so that the arrays of six below can be indexed without
// another test: 9 gives "RA number".
int sequenceOf(int s) { return s >= 0 && s <= 5 ? s : 0; }

} // namespace

QString TBookAnlEngine::SequenceText(int sequence) { return QString::fromLatin1(sequenceTexts[sequenceOf(sequence)]); }

// Renter and company share an index because both are keyed by the booking's RENTER field; the
// ResType condition in SetRunFilter tells them apart.
QString TBookAnlEngine::SequenceIndex(int sequence)
{
    static const char* const indexes[] = {"RA", "GROUPRES", "UNITRES", "SRCRES", "RENTRES", "RENTRES"};
    return QString::fromLatin1(indexes[sequenceOf(sequence)]);
}

// Empty for the RA sequence, which has no field to group by.
QString TBookAnlEngine::GroupField(int sequence)
{
    static const char* const fields[] = {"", "GROUP", "UNIT", "SOURCE", "RENTER", "RENTER"};
    return QString::fromLatin1(fields[sequenceOf(sequence)]);
}

QString TBookAnlEngine::GroupCaption(int sequence)
{
    static const char* const captions[] = {"", "Group", "Unit", "Source code", "Renter", "Company"};
    return QString::fromLatin1(captions[sequenceOf(sequence)]);
}

// Holds the columns AddTotals reads, looked up by name once per run instead of once per booking.
// The same objects are read again after each next(), so they follow the current row. The three
// tables must be open when it is built.
struct TBookAnlEngine::RunFields {
    explicit RunFields(TDMReport& dm)
        : credNote(dm.Booking.field("CREDNOTE"))
        , interims(dm.Booking.field("INTERIM"))
        , resNo(dm.Booking.field("RESNO"))
        , resType(dm.Booking.field("RESTYPE"))
        , grandTotal(dm.Booking.field("GRANDTOTAL"))
        , rentRev(dm.Booking.field("RENTREV"))
        , insureRev(dm.Booking.field("INSUREREV"))
        , vat(dm.Booking.field("VAT"))
        , cdwPerDay(dm.Booking.field("CDWPERDAY"))
        , payDays(dm.Booking.field("PAYDAYS"))
        , hireDays(dm.Booking.field("HIREDAYS"))
        , interimGoods(dm.Interim.field("GOODS"))
        , interimInsureRev(dm.Interim.field("INSUREREV"))
        , interimVat(dm.Interim.field("VAT"))
        , interimDays(dm.Interim.field("INVDAYS"))
        , interimNumber(dm.Interim.field("INTERIM"))
        , extraItem(dm.Extra.field("ITEM"))
        , extraCost(dm.Extra.field("TOTALCOST"))
        , extraInterim(dm.Extra.field("INTERIM"))
    {
    }
    db::Field credNote, interims, resNo, resType, grandTotal, rentRev, insureRev, vat, cdwPerDay, payDays, hireDays;
    db::Field interimGoods, interimInsureRev, interimVat, interimDays, interimNumber;
    db::Field extraItem, extraCost, extraInterim;
};

TBookAnlEngine::TBookAnlEngine(TDMReport& module)
    : dm_(module)
{
}

TBookAnlEngine::~TBookAnlEngine() = default;

void TBookAnlEngine::prepareRun()
{
    // Built anew for each run, along with an empty cache, so that changed extras definitions are
    // seen by the next run.
    run_ = std::make_unique<RunFields>(dm_);
    rentalExtras_.clear();
    // Only the interim invoices whose cash out lies in the range count.
    SetFilter(dm_.Interim, interimFilter_, false);
}

// Looks up an extra by the first three characters of its item and remembers the answer, so each
// code is sought once per run. A code without a definition is remembered as false, which makes its
// cost count as no rental revenue.
bool TBookAnlEngine::addsToRentalRevenue(const QString& item)
{
    const QString code = LeftStr(item, 3);
    auto it = rentalExtras_.constFind(code);
    if (it == rentalExtras_.cend())
        it = rentalExtras_.insert(code, dm_.ExtraDef.seek(code, db::SeekMode::Exact)
                                            && dm_.ExtraDef.field("RENTREV").asBoolean());
    return *it;
}

// Stops at the first table that fails and leaves those before it open for CloseTables. Whether
// there is any booking is tested in the INVOICED order in which the table was opened; only then is
// it switched to RA.
bool TBookAnlEngine::OpenTables(bool* any)
{
    struct Open {
        db::Table* table;
        const char* index;
        const char* caption;
    };
    const Open tables[] = {
        {&dm_.Breakdown, "", "Breakdown"},       {&dm_.Group, "GROUP", "Group"},
        {&dm_.VType, "TYPE", "Vehicle type"},    {&dm_.Vehicle, "UNIT", "Vehicle"},
        {&dm_.Booking, "INVOICED", "Booking"},   {&dm_.Source, "SOURCE", "Source code"},
        {&dm_.Renter, "RENTER", "Renter"},       {&dm_.Company, "ID", "Company"},
        {&dm_.Interim, "RES", "Interim invoices"}, {&dm_.CashOut, "PERIOD", "Cashout"},
        {&dm_.Extra, "RESERVE", "Extras charged"}, {&dm_.ExtraDef, "EXTDEF", "Extras definitions"},
    };
    for (const Open& o : tables)
        if (!TDMReport::Open(*o.table, QString::fromLatin1(o.index), QString::fromLatin1(o.caption)))
            return false;
    dm_.Booking.first();
    if (any)
        *any = !dm_.Booking.eof();
    dm_.Booking.setIndexName(QStringLiteral("RA"));
    return true;
}

void TBookAnlEngine::CloseTables() { dm_.CloseTables(); }

// Months count from 0 in the options and from 1 in the key: index 0 with year 2024 asks for month
// 1 of 2024.
QString TBookAnlEngine::PeriodKeyOfMonth(int monthIndex, int year) { return MonthPeriodKey(monthIndex + 1, year); }

bool TBookAnlEngine::SetRunFilter(const Options& options)
{
    options_ = options;
    // Corrected once here, so that the later comparisons and switches see only 0 to 5.
    options_.sequence = sequenceOf(options.sequence);
    // The RA sequence has no group field, so a single key could not be applied to it.
    if (options_.sequence == ByRA)
        options_.single = false;
    const QString startKey = PeriodKeyOfMonth(options_.startMonth, options_.startYear);
    const QString endKey = PeriodKeyOfMonth(options_.endMonth, options_.endYear);
    const CashOutRange range = PeriodCashOutRange(dm_.CashOut, startKey, endKey);
    first_ = range.firstNumber;
    last_ = range.lastNumber;
    const QString f = FormatNumber6(first_);
    const QString l = FormatNumber6(last_);
    // Both ends are included. AddTotals sees only interim invoices that pass this, whichever
    // booking they belong to.
    interimFilter_ = QStringLiteral("((CASHOUT >= ") + f + QStringLiteral(") and (") + l + QStringLiteral(" >= CASHOUT))");

    const QString text = SequenceText(options_.sequence);
    title_ = QStringLiteral("Agreement Analysis in ") + text + QStringLiteral(" sequence");
    if (options_.single)
        title_ += QStringLiteral(", for a single ") + text;
    title_ += QStringLiteral(" for Invoices raised between ") + MonthName(options_.startMonth + 1) + ' '
              + QString::number(options_.startYear) + QStringLiteral(" and ") + MonthName(options_.endMonth + 1) + ' '
              + QString::number(options_.endYear);

    db::Table& booking = dm_.Booking;
    booking.cancelScope();
    booking.setIndexName(SequenceIndex(options_.sequence));
    if (options_.single && !options_.singleKey.isEmpty()) {
        // Text keys are padded to the booking field's width, so that group "A" is not group "AB".
        QString key = options_.singleKey;
        const QString field = GroupField(options_.sequence);
        if (options_.sequence == ByGroup || options_.sequence == BySource)
            key = LeftStr(key, booking.field(field).def().width);
        SetScope(booking, key, QString(), key);
    }
    // Two kinds of booking pass: status 2 with its own cash out in the range, and status 1 with at
    // least one interim invoice. The second kind is not tested for the range here, as its invoices
    // are sorted out later by interimFilter_.
    QString filter = QStringLiteral("(((CASHOUT >= ") + f + QStringLiteral(") and (") + l
                     + QStringLiteral(" >= CASHOUT) and (STATUS = 2)) or ((STATUS = 1) and (INTERIM > 0)))");
    // The two lists do not overlap and together cover types 0 to 7, which divides the shared
    // RENTER key between renters and companies.
    if (options_.sequence == ByRenter)
        filter += QStringLiteral(" and ((ResType = 1) or (ResType = 4) or (ResType = 5) or (ResType = 6))");
    else if (options_.sequence == ByCompany)
        filter += QStringLiteral(" and ((ResType = 0) or (ResType = 2) or (ResType = 3) or (ResType = 7))");
    SetFilter(booking, filter, true);
    if (booking.eof()) {
        platform::showOk(QStringLiteral("There is no data to print"));
        return false;
    }
    // Reached only when there is something to print; after an empty selection the earlier totals
    // remain.
    ClearTotals(true);
    prepareRun();
    return true;
}

void TBookAnlEngine::ClearRunFilter()
{
    dm_.Booking.cancelScope();
    SetFilter(dm_.Booking, QString(), false);
    // Only prepareRun filters Interim, and it also sets run_, so without a run there is no filter
    // to remove.
    if (run_)
        SetFilter(dm_.Interim, QString(), false);
    run_.reset();
}

// Seeks the record for the current booking's key, with numeric keys formatted to match the index.
// For companies the number comes from the RENTER field too. The result says whether detail lines
// are wanted, not whether the record was found.
bool TBookAnlEngine::SetSubTotals()
{
    db::Table& booking = dm_.Booking;
    switch (options_.sequence) {
    case ByGroup: dm_.Group.seek(booking.field("GROUP").asString(), db::SeekMode::Exact); break;
    case ByVehicle: dm_.Vehicle.seek(FormatNumber6(booking.field("UNIT").asInteger()), db::SeekMode::Exact); break;
    case BySource: dm_.Source.seek(booking.field("SOURCE").asString(), db::SeekMode::Exact); break;
    case ByRenter: dm_.Renter.seek(FormatNumber6(booking.field("RENTER").asInteger()), db::SeekMode::Exact); break;
    case ByCompany: dm_.Company.seek(FormatNumber6(booking.field("RENTER").asInteger()), db::SeekMode::Exact); break;
    default: break;
    }
    return options_.detail;
}

// With false only the subtotals start again, as needed between groups; the report and type totals
// go on adding up.
void TBookAnlEngine::ClearTotals(bool all)
{
    SubTotals = Figures{};
    if (all) {
        ReportTotals = Figures{};
        for (Figures& row : TypeTotals)
            row = Figures{};
    }
}

// Builds the figures of the current booking, either from its interim invoices or from its own
// totals, and adds them to all three sets of totals. The line is handed back when asked for, and
// the result is true only if details are wanted and some figures were found.
bool TBookAnlEngine::AddTotals(Line* line)
{
    if (!run_)
        prepareRun();
    const RunFields& f = *run_;
    Line l;
    l.credit = f.credNote.asBoolean();
    Figures& v = l.figures;
    // A credit note counts as -1, so an invoice and its credit note together count as 0.
    v[Count] = Currency::fromInt(l.credit ? -1 : 1);
    if (f.interims.asInteger() > 0) {
        const QString key = FormatNumber6(f.resNo.asInteger());
        db::Table& interim = dm_.Interim;
        // The scope limits Interim to this agreement, while the filter set by prepareRun limits it
        // to the cash out range.
        SetScope(interim, key, QString(), key);
        // The agreement's extras are read once, when an interim invoice of it is in range. Each
        // such invoice's rental revenue is its hire, excess mileage and rental-revenue extras
        // (as the booking and the statistics count it): its goods less the extras carrying its
        // number that are no rental revenue.
        struct OtherExtra {
            qint64 interim;
            Currency cost;
        };
        std::vector<OtherExtra> extras;
        bool extrasRead = false;
        for (; !interim.eof(); interim.next()) {
            v[Goods] += f.interimGoods.asCurrency();
            // Starts from the full goods amount; the extras that do not belong are taken off
            // below. With goods of 500.00 and such extras of 60.00 on the invoice, 440.00 remains.
            v[RentalRevenue] += f.interimGoods.asCurrency();
            v[InsurableRevenue] += f.interimInsureRev.asCurrency();
            v[Vat] += f.interimVat.asCurrency();
            v[Cdw] = Currency();
            v[PaidDays] += Currency::fromInt(f.interimDays.asInteger());
            // An interim invoice carries one number of days, so it serves for both paid and hired
            // days.
            v[HireDays] += Currency::fromInt(f.interimDays.asInteger());
            l.found = true;
            if (!extrasRead) {
                extrasRead = true;
                db::Table& extra = dm_.Extra;
                SetScope(extra, key, QString(), key);
                for (; !extra.eof(); extra.next())
                    if (!addsToRentalRevenue(f.extraItem.asString()))
                        extras.push_back({f.extraInterim.asInteger(), f.extraCost.asCurrency()});
                extra.cancelScope();
            }
            // Only extras with this invoice's number are deducted, so those billed on another
            // interim invoice leave it alone.
            const qint64 number = f.interimNumber.asInteger();
            for (const OtherExtra& e : extras)
                if (e.interim == number)
                    v[RentalRevenue] -= e.cost;
        }
        interim.cancelScope();
    } else {
        v[Goods] = f.grandTotal.asCurrency();
        v[RentalRevenue] = f.rentRev.asCurrency();
        v[InsurableRevenue] = f.insureRev.asCurrency();
        v[Vat] = f.vat.asCurrency();
        // The charge is held per day: 8.00 a day over 5 paid days gives 40.00.
        v[Cdw] = f.cdwPerDay.asCurrency() * Currency::fromInt(f.payDays.asInteger());
        v[PaidDays] = Currency::fromInt(f.payDays.asInteger());
        v[HireDays] = Currency::fromInt(f.hireDays.asInteger());
        l.found = true;
    }
    // Turns the amounts and days of a credit note negative, so goods of 200.00 become -200.00.
    // Count is left out because it already has its sign.
    if (l.credit)
        for (int i = 0; i < FigureCount; ++i)
            if (i != Count)
                v[static_cast<std::size_t>(i)] = Currency() - v[static_cast<std::size_t>(i)];
    const qint64 type = f.resType.asInteger();
    // A type below 0 or from TypeRows upwards goes to the OtherTypes row, which keeps the index
    // within the array and the rows adding up to the report totals.
    Figures& row = TypeTotals[static_cast<std::size_t>(type >= 0 && type < TypeRows ? type : OtherTypes)];
    for (std::size_t i = 0; i < FigureCount; ++i) {
        SubTotals[i] += v[i];
        ReportTotals[i] += v[i];
        row[i] += v[i];
    }
    if (line)
        *line = l;
    return options_.detail && l.found;
}

// Tests every figure and not just the count, since a count can cancel out to 0 while amounts
// remain. A row outside the table has no figures.
bool TBookAnlEngine::TypeHasFigures(int row) const
{
    if (row < 0 || row > OtherTypes)
        return false;
    for (const Currency& c : TypeTotals[static_cast<std::size_t>(row)])
        if (c != Currency())
            return true;
    return false;
}

QString TBookAnlEngine::TypePercentage(int row) const
{
    // Invoices and credit notes can cancel out to 0, so 1 is used instead to avoid dividing by
    // zero.
    Currency count = ReportTotals[Count];
    if (count == Currency())
        count = Currency::fromInt(1);
    // A row with 3 of 12 agreements gives 25. The row is not checked here, so it must lie between
    // 0 and OtherTypes.
    const double share = TypeTotals[static_cast<std::size_t>(row)][Count].toDouble() * 100.0 / count.toDouble();
    return FormatNumber6(Currency::fromDouble(share)) + '%';
}
