#include "reports/dmtarq/HoldingCostRecords.h"

#include "db/Table.h"
#include "main/genfunc/FormatFunctions.h"

#include <algorithm>

namespace {

// Wanted numbers this close are read as one range: the few records between them cost less
// than a term of their own.
constexpr qint64 NearEnough = 8;
// Terms of one walk's filter; more numbers take more walks.
constexpr std::size_t TermsPerWalk = 64;

struct NumberRange {
    qint64 low = 0, high = 0;
};

// The numbers as ranges in order, in groups of at most TermsPerWalk.
std::vector<std::vector<NumberRange>> rangesOf(std::vector<qint64> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::vector<std::vector<NumberRange>> groups;
    for (const qint64 n : numbers) {
        if (!groups.empty() && n - groups.back().back().high <= NearEnough) {
            groups.back().back().high = n;
            continue;
        }
        if (groups.empty() || groups.back().size() >= TermsPerWalk)
            groups.emplace_back();
        groups.back().push_back({n, n});
    }
    return groups;
}

// A filter passing the records whose number field lies within one of the ranges.
QString filterOf(const QString& field, const std::vector<NumberRange>& ranges)
{
    QStringList terms;
    for (const NumberRange& r : ranges)
        terms << (r.low == r.high ? QStringLiteral("%1 = %2").arg(field).arg(r.low)
                                  : QStringLiteral("(%1 >= %2 .AND. %1 <= %3)").arg(field).arg(r.low).arg(r.high));
    return terms.join(QStringLiteral(" .OR. "));
}

// A cursor of its own on the table of `like`, in the order of `index` (empty: record order)
// and through the filter (empty: none). Both are set before the open, whose first read is then
// the walk's first.
void openLike(db::Table& cursor, db::Table& like, const QString& index, const QString& filter = QString())
{
    cursor.setDatabase(like.database());
    cursor.setTableName(like.tableName());
    cursor.setIndexName(index);
    if (!filter.isEmpty()) {
        cursor.setFilter(filter);
        cursor.setFiltered(true);
    }
    cursor.open();
}

// A table of the report walked over a scope of one of its indexes (and through a filter, when
// one is given); its index and filter are given back and its scope cancelled afterwards.
class ScopedWalk {
public:
    ScopedWalk(db::Table& table, const QString& index, const QString& low, const QString& high, const QString& filter)
        : table_(table)
        , index_(table.indexName())
        , filter_(table.filter())
        , filtered_(table.filtered())
    {
        table_.cancelScope();
        table_.setFiltered(false);
        if (!filter.isEmpty()) {
            table_.setFilter(filter);
            table_.setFiltered(true);
        }
        table_.setIndexName(index);
        table_.setScope(low, high);
    }
    ~ScopedWalk()
    {
        table_.cancelScope();
        table_.setFiltered(false);
        table_.setFilter(filter_);
        table_.setFiltered(filtered_);
        table_.setIndexName(index_);
    }
    ScopedWalk(const ScopedWalk&) = delete;
    ScopedWalk& operator=(const ScopedWalk&) = delete;

private:
    db::Table& table_;
    const QString index_, filter_;
    const bool filtered_;
};

QString unitCondition(std::optional<qint64> unit)
{
    return unit ? QStringLiteral("UNIT = %1").arg(*unit) : QString();
}

QString both(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return QStringLiteral("(%1) .AND. (%2)").arg(a, b);
}

} // namespace

HoldingCostRecords HoldingCostRecords::read(const Tables& tables, const Range& range, std::optional<qint64> unit,
                                            qint64 agreementNumber, const QDate& today)
{
    HoldingCostRecords r;

    // The agreements the vehicles are out on.
    std::vector<qint64> agreementNumbers;
    if (unit) {
        if (agreementNumber != 0)
            agreementNumbers.push_back(agreementNumber);
    } else {
        db::Table vehicles;
        openLike(vehicles, tables.vehicle, QString(), QStringLiteral("STATUS = 1"));
        for (; !vehicles.eof(); vehicles.next())
            agreementNumbers.push_back(vehicles.field("RA_NO").asInteger());
    }
    // An agreement number of 0 or less is no agreement out: many bookings may carry it, so
    // only the first is sought rather than all read.
    std::vector<qint64> soughtAlone;
    std::erase_if(agreementNumbers, [&soughtAlone](qint64 n) {
        if (n <= 0)
            soughtAlone.push_back(n);
        return n <= 0;
    });
    for (std::vector<qint64>* numbers : {&agreementNumbers, &soughtAlone}) {
        std::sort(numbers->begin(), numbers->end());
        numbers->erase(std::unique(numbers->begin(), numbers->end()), numbers->end());
    }

    // The bookings: invoiced in the range, closed and still to be invoiced, out on hire (those
    // that may be overdue), and those of the agreement numbers. Of the bookings of one
    // agreement number, the one of the lowest record number is the one its index puts first.
    QHash<qint64, qint64> agreementRecords; // by agreement number
    struct OverdueCandidate {
        qint64 unit;
        QDate start;
    };
    std::vector<OverdueCandidate> candidates;
    const QString ofTheVehicles = both(QStringLiteral("(CASHOUT >= %1 .AND. CASHOUT <= %2) .OR. "
                                                      "(STATUS = 2 .AND. .NOT. LINVOICED) .OR. STATUS = 1")
                                           .arg(range.firstCashOut)
                                           .arg(range.lastCashOut),
                                       unitCondition(unit));
    const auto agreementGroups = rangesOf(agreementNumbers);
    const std::size_t walks = std::max<std::size_t>(agreementGroups.size(), 1);
    for (std::size_t w = 0; w < walks; ++w) {
        // The first walk takes the vehicles' bookings too; later ones only agreement numbers.
        QString condition = w == 0 ? ofTheVehicles : QString();
        if (w < agreementGroups.size()) {
            const QString numbers = filterOf(QStringLiteral("RA_NO"), agreementGroups[w]);
            condition = condition.isEmpty() ? numbers : QStringLiteral("(%1) .OR. %2").arg(condition, numbers);
        }
        db::Table bookings;
        openLike(bookings, tables.booking, QString(), condition);
        for (; !bookings.eof(); bookings.next()) {
            const qint64 bookingUnit = bookings.field("UNIT").asInteger();
            const qint64 status = bookings.field("STATUS").asInteger();
            const qint64 cashOut = bookings.field("CASHOUT").asInteger();
            const qint64 raNo = bookings.field("RA_NO").asInteger();
            const Agreement agreement = periodextras::FiguresOf(bookings);
            if (std::binary_search(agreementNumbers.begin(), agreementNumbers.end(), raNo)) {
                const auto seen = agreementRecords.constFind(raNo);
                if (seen == agreementRecords.constEnd() || bookings.recNo() < *seen) {
                    agreementRecords.insert(raNo, bookings.recNo());
                    r.agreements_.insert(raNo, agreement);
                }
            }
            if (w != 0 || (unit && bookingUnit != *unit))
                continue;
            Vehicle& v = r.vehicles_[bookingUnit];
            // Not invoiced yet, the booking carries cash out 0 and counts for nothing.
            if (cashOut >= range.firstCashOut && cashOut <= range.lastCashOut && cashOut != 0
                && bookings.field("INTERIM").asInteger() == 0) {
                Invoice invoice;
                invoice.resno = agreement.resno;
                invoice.paidDays = agreement.terms.payDays;
                invoice.rentalRevenue = bookings.field("RENTREV").asCurrency();
                invoice.creditNote = bookings.field("CREDNOTE").asBoolean();
                v.invoices.push_back(invoice);
            }
            if (status == 2 && !bookings.field("LINVOICED").asBoolean())
                v.toInvoice.push_back(agreement);
            const QDate& start = agreement.terms.start;
            if (status == 1 && start.isValid() && start.daysTo(today) > OverdueAfterDays)
                candidates.push_back({bookingUnit, start});
        }
    }
    for (const qint64 n : soughtAlone) {
        db::Table bookings;
        openLike(bookings, tables.booking, QStringLiteral("RA"));
        if (bookings.seek(FormatNumber6(n), db::SeekMode::Exact))
            r.agreements_.insert(n, periodextras::FiguresOf(bookings));
    }

    // A vehicle is overdue when its latest booking by start date is out and started more
    // than 28 days ago; such a booking is one of the candidates. The bookings of a candidate's
    // vehicle from its earliest candidate on hold the vehicle's latest one, last in the index.
    std::sort(candidates.begin(), candidates.end(), [](const OverdueCandidate& a, const OverdueCandidate& b) {
        return a.unit != b.unit ? a.unit < b.unit : a.start < b.start;
    });
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const OverdueCandidate& a, const OverdueCandidate& b) { return a.unit == b.unit; }),
                     candidates.end());
    for (std::size_t from = 0; from < candidates.size(); from += TermsPerWalk) {
        QStringList terms;
        for (std::size_t i = from; i < std::min(candidates.size(), from + TermsPerWalk); ++i)
            terms << QStringLiteral("(UNIT = %1 .AND. STARTDATE >= STOD(\"%2\"))")
                         .arg(candidates[i].unit)
                         .arg(candidates[i].start.toString(QStringLiteral("yyyyMMdd")));
        db::Table bookings;
        openLike(bookings, tables.booking, QStringLiteral("VCLUSE"), terms.join(QStringLiteral(" .OR. ")));
        for (; !bookings.eof(); bookings.next()) {
            Latest latest;
            latest.status = bookings.field("STATUS").asInteger();
            latest.start = bookings.field("STARTDATE").asDate();
            latest.raNo = bookings.field("RA_NO").asInteger();
            r.vehicles_[bookings.field("UNIT").asInteger()].latest = latest;
        }
    }

    // The interim invoices taken by the range's cash outs.
    {
        db::Table& interims = tables.interim;
        const ScopedWalk walk(interims, QStringLiteral("CASHOUT"), range.firstCashOutKey, range.lastCashOutKey,
                              unitCondition(unit));
        for (interims.first(); !interims.eof(); interims.next()) {
            if (interims.field("CASHOUT").asInteger() == 0)
                continue;
            InterimInvoice invoice;
            invoice.resno = interims.field("RESNO").asInteger();
            invoice.number = interims.field("INTERIM").asInteger();
            invoice.days = interims.field("INVDAYS").asInteger();
            invoice.goods = interims.field("GOODS").asCurrency();
            r.vehicles_[interims.field("UNIT").asInteger()].interims.push_back(invoice);
        }
    }

    // Maintenance within the range's days; estimates do not count, credits reduce it.
    {
        db::Table& service = tables.service;
        const ScopedWalk walk(service, QStringLiteral("BYDATE"), range.startText, range.endText, unitCondition(unit));
        for (service.first(); !service.eof(); service.next()) {
            if (service.field("TRANTYPE").asInteger() == 9)
                continue;
            const Currency cost = service.field("PARTS").asCurrency() + service.field("LABOUR").asCurrency();
            Vehicle& v = r.vehicles_[service.field("UNIT").asInteger()];
            if (service.field("CREDIT").asBoolean())
                v.maintenance -= cost;
            else
                v.maintenance += cost;
        }
    }

    // The extras of every reservation above.
    std::vector<qint64> reservations;
    for (const Vehicle& v : std::as_const(r.vehicles_)) {
        for (const Invoice& i : v.invoices)
            reservations.push_back(i.resno);
        for (const InterimInvoice& i : v.interims)
            reservations.push_back(i.resno);
        for (const Agreement& a : v.toInvoice)
            reservations.push_back(a.resno);
    }
    for (const Agreement& a : std::as_const(r.agreements_))
        reservations.push_back(a.resno);
    for (const std::vector<NumberRange>& group : rangesOf(reservations)) {
        // The scope keeps the database's search within the reservations' part of the index.
        db::Table extras;
        openLike(extras, tables.extra, QStringLiteral("RESERVE"));
        extras.setFilter(filterOf(QStringLiteral("RESERVE"), group));
        extras.setFiltered(true);
        if (group.front().low >= 0)
            extras.setScope(FormatNumber6(group.front().low), FormatNumber6(group.back().high));
        for (extras.first(); !extras.eof(); extras.next())
            r.extras_[extras.field("RESERVE").asInteger()].push_back(ChargedExtraOf(extras));
    }
    return r;
}

const HoldingCostRecords::Vehicle& HoldingCostRecords::vehicle(qint64 unit) const
{
    static const Vehicle none;
    const auto it = vehicles_.constFind(unit);
    return it == vehicles_.constEnd() ? none : *it;
}

const HoldingCostRecords::Agreement* HoldingCostRecords::agreement(qint64 raNo) const
{
    const auto it = agreements_.constFind(raNo);
    return it == agreements_.constEnd() ? nullptr : &*it;
}

const std::vector<ChargedExtra>& HoldingCostRecords::extras(qint64 resno) const
{
    static const std::vector<ChargedExtra> none;
    const auto it = extras_.constFind(resno);
    return it == extras_.constEnd() ? none : *it;
}

Currency CrossHireOf(int interim, const std::vector<ChargedExtra>& extras, db::Table& extraDefs, Currency days)
{
    Currency sum;
    for (const ChargedExtra& line : extras) {
        if (line.interim != interim || line.item != QLatin1String("XXX"))
            continue;
        const bool found = extraDefs.seek(line.item.left(3), db::SeekMode::Exact);
        // A cross-hire line whose definition has gone counts as a charge of its total.
        const bool perDay = found && extraDefs.field("MULTI").asBoolean();
        const bool charge = !found || extraDefs.field("ALLOW").asBoolean();
        const Currency amount = perDay ? line.cost * days : line.totalCost;
        if (charge)
            sum += amount;
        else
            sum -= amount;
    }
    return sum;
}

Currency InterimRentalRevenueOf(Currency goods, qint64 number, const std::vector<ChargedExtra>& extras,
                                db::Table& extraDefs)
{
    Currency revenue = goods;
    for (const ChargedExtra& line : extras) {
        if (line.interim != number)
            continue;
        const bool rental =
            extraDefs.seek(line.item.left(3), db::SeekMode::Exact) && extraDefs.field("RENTREV").asBoolean();
        if (!rental)
            revenue -= line.totalCost;
    }
    return revenue;
}
