// Insurable revenue: the part of an agreement's and an interim invoice's revenue on which
// the insurance scheme charges its premium (the hire price or the scheme's minimum revenue
// for the vehicle type, whichever is larger, the damage-waiver charge, the insured extras
// and the excess mileage), recomputed for the current period, and the period's four class
// totals in the statistics record.
#include "db/Database.h"
#include "db/FieldWrite.h"
#include "db/RecordQuery.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/PeriodExtras.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <tuple>

#include <algorithm>

namespace {

// A cursor of its own on a table of the module's database.
void openLike(db::Table& cursor, db::Table& like, const QString& index)
{
    cursor.setDatabase(like.database());
    cursor.setTableName(like.tableName());
    cursor.open();
    if (!index.isEmpty())
        cursor.setIndexName(index);
}

// The vehicle insurance types (R12) the rates are read from: the main window's table, or
// while none is open, one of the data folder's for the length of a calculation.
class RatesInUse {
public:
    explicit RatesInUse(db::Table* own)
    {
        if (!MainState().R12() && own && own->isOpen()) {
            MainState().SetR12(own);
            set_ = true;
        }
    }
    ~RatesInUse()
    {
        if (set_)
            MainState().SetR12(nullptr);
    }
    RatesInUse(const RatesInUse&) = delete;
    RatesInUse& operator=(const RatesInUse&) = delete;

private:
    bool set_ = false;
};

} // namespace

db::Table* TDMTarq::rateTable()
{
    if (MainState().R12())
        return MainState().R12();
    if (!r12_) {
        db::Table& like = Booking.isOpen() ? Booking : Vehicle;
        if (!like.isOpen() || !like.database()->hasTable(QStringLiteral("R12")))
            return nullptr;
        r12_ = std::make_unique<db::Table>();
        r12_->setDatabase(like.database());
        r12_->setTableName(QStringLiteral("R12"));
        r12_->open();
        r12_->setIndexName(QStringLiteral("TYPE"));
    }
    return r12_.get();
}

Currency TDMTarq::ReturnActualDailyRate(const QString& vehicleType, bool ownInsurance, qint64 days)
{
    if (days <= 0)
        return Currency();
    RatesInUse rates(rateTable());
    const bool noMinimum = ownInsurance && MainState().GetFlags(TMainState::FlagInvoice);
    return InsuranceRate(vehicleType, noMinimum, int(days));
}

Currency TDMTarq::GetBaseRevenue(const QString& group, bool ownInsurance, qint64 payDays, qint64 chargedDays,
                                 Currency dailyRate, Currency cdwPerDay)
{
    const Currency hire = RoundMoney(dailyRate * payDays);
    db::Table* groups = lookUp(groupLookUp_, Group, QStringLiteral("GROUP"));
    // A group that is not on file has no minimum.
    Currency minimum;
    if (groups && groups->seek(group.left(2).leftJustified(2, QLatin1Char(' ')), db::SeekMode::Exact))
        minimum = ReturnActualDailyRate(groups->field("VCLTYPE").asString(), ownInsurance, chargedDays) * chargedDays;
    return RoundMoney(cdwPerDay * payDays + std::max(hire, minimum));
}

Currency TDMTarq::ExtrasInsuranceRevenue(qint64 resno, int interim)
{
    db::Table* extras = lookUp(extraLookUp_, Extra, QStringLiteral("RESERVE"));
    if (!extras)
        return Currency();
    db::Table& lines = *extras;
    const QString key = FormatNumber6(std::int64_t(resno));
    lines.setScope(key, key);
    db::Table* defs = lookUp(extDefLookUp_, ExtraDef, QStringLiteral("EXTDEF"));
    Currency sum;
    for (lines.first(); !lines.eof(); lines.next()) {
        if (lines.field("INTERIM").asInteger() != interim)
            continue;
        if (defs && defs->seek(lines.field("ITEM").asString().left(3), db::SeekMode::Exact)
            && defs->field("INSURE").asBoolean())
            sum = RoundMoney(sum + lines.field("TOTALCOST").asCurrency());
    }
    lines.cancelScope();
    return sum;
}

void TDMTarq::RecalculatePremium()
{
    const std::shared_ptr<db::Database> shared = Booking.database();
    db::Database& database = *shared;
    db::Transaction transaction(database);

    // The open cash out (counter 5) and the first of the period, as stored now.
    qint64 last = 0, firstOfPeriod = 0;
    {
        periodextras::FoundRecords counters(shared, QStringLiteral("SEQNO"), {QStringLiteral("SEQNO")});
        db::RecordQuery all(shared, QStringLiteral("SEQNO"));
        counters.add(all);
        for (int c = 0; c < counters.size(); ++c)
            if (counters.recNo(c) == 5)
                last = counters.integer(c, "SEQNO");
        periodextras::FoundRecords site(shared, QStringLiteral("SYSTEM"), {QStringLiteral("COSTART")});
        db::RecordQuery first(shared, QStringLiteral("SYSTEM"));
        site.add(first);
        if (site.size() > 0)
            firstOfPeriod = site.integer(0, "COSTART");
    }
    auto inPeriod = [&](qint64 cashOut) { return firstOfPeriod <= cashOut && cashOut <= last; };

    InsurableTotals totals;
    auto addTo = [&totals](bool own, bool courtesy, Currency amount) {
        Currency& t = courtesy ? (own ? totals.courtesyOwnInsurance : totals.courtesy)
                               : (own ? totals.ownInsurance : totals.standard);
        t = RoundMoney(t + amount);
    };

    // The agreements out and those invoiced in the period's cash outs, each once, with the
    // fields their insurable revenue is worked out from; then the interim invoices and the
    // extras of all of them: each kind in searches of its own (a few hundred agreements to a
    // statement), not one request per agreement.
    periodextras::FoundRecords agreements(
        shared, QStringLiteral("BOOKING"),
        {QStringLiteral("STATUS"), QStringLiteral("CASHOUT"), QStringLiteral("RESTYPE"), QStringLiteral("GROUPCHRG"),
         QStringLiteral("CREDNOTE"), QStringLiteral("PAYDAYS"), QStringLiteral("HIREDAYS"), QStringLiteral("RESNO"),
         QStringLiteral("INTERIM"), QStringLiteral("CDWPERDAY"), QStringLiteral("TIMEOUT"), QStringLiteral("TIMEIN"),
         QStringLiteral("TOTPRICE"), QStringLiteral("INSUREREV"), QStringLiteral("THRESHOLD"), QStringLiteral("MILESIN"),
         QStringLiteral("MILESOUT"), QStringLiteral("THRESHRATE")});
    {
        db::RecordQuery out(shared, QStringLiteral("BOOKING"));
        out.equals(QStringLiteral("STATUS"), 1);
        out.orderBy(QStringLiteral("RESNO"));
        agreements.add(out);
        db::RecordQuery invoiced(shared, QStringLiteral("BOOKING"));
        invoiced.between(QStringLiteral("CASHOUT"), firstOfPeriod, last);
        invoiced.orderBy(QStringLiteral("CASHOUT"));
        invoiced.orderBy(QStringLiteral("RESNO"));
        agreements.add(invoiced);
    }
    std::vector<qint64> reservations, withInterims;
    for (int a = 0; a < agreements.size(); ++a) {
        reservations.push_back(agreements.integer(a, "RESNO"));
        if (agreements.integer(a, "INTERIM") >= 1)
            withInterims.push_back(agreements.integer(a, "RESNO"));
    }
    periodextras::FoundRecords invoices(shared, QStringLiteral("INTERIM"),
                                        {QStringLiteral("RESNO"), QStringLiteral("INTERIM"), QStringLiteral("INVDAYS"),
                                         QStringLiteral("CASHOUT"), QStringLiteral("INSUREREV")});
    periodextras::InBatches(withInterims, [&](const QList<QVariant>& numbers) {
        db::RecordQuery q(shared, QStringLiteral("INTERIM"));
        q.oneOf(QStringLiteral("RESNO"), numbers);
        q.orderBy(QStringLiteral("RESNO"));
        q.orderBy(QStringLiteral("INTERIM"));
        invoices.add(q);
    });
    QHash<qint64, QList<int>> invoicesOf;
    for (int i = 0; i < invoices.size(); ++i)
        invoicesOf[invoices.integer(i, "RESNO")] << i;
    periodextras::ExtrasByBooking extras;
    extras.read(shared, reservations);
    // The extra definitions: the module's own table when it is open on their code (a small table
    // held whole), else a cursor of its own.
    db::Table* definitions = ExtraDef.isOpen() && ExtraDef.indexName().compare(QLatin1String("EXTDEF"), Qt::CaseInsensitive) == 0
                                 ? &ExtraDef
                                 : lookUp(extDefLookUp_, ExtraDef, QStringLiteral("EXTDEF"));

    // A figure is written only where it changes, through cursors opened for the first write.
    db::Table stats;
    auto writeTo = [](db::Table& cursor, db::Table& like, qint64 record) {
        if (!cursor.isOpen())
            openLike(cursor, like, QString());
        return cursor.editRecord(record);
    };
    // The agreements' and invoices' figures that change, written together after the walk:
    // their locks in one request, the writes with the commit.
    QList<std::pair<qint64, QVariant>> bookingChanges, interimChanges;
    QSet<qint64> done;
    for (int a = 0; a < agreements.size(); ++a) {
        const qint64 status = agreements.integer(a, "STATUS");
        if (status != 1 && !inPeriod(agreements.integer(a, "CASHOUT")))
            continue;
        if (done.contains(agreements.recNo(a)))
            continue;
        done.insert(agreements.recNo(a));
        const int type = int(agreements.integer(a, "RESTYPE"));
        const bool own = IsOwnInsurance(type);
        const bool courtesy = IsCourtesyCar(type);
        const QString group = agreements.text(a, "GROUPCHRG").left(2);
        const bool creditNote = agreements.logical(a, "CREDNOTE");
        const qint64 payDays = agreements.integer(a, "PAYDAYS");
        const qint64 hireDays = agreements.integer(a, "HIREDAYS");
        const qint64 resno = agreements.integer(a, "RESNO");
        const int interimCount = int(agreements.integer(a, "INTERIM"));
        const Currency cdw = agreements.money(a, "CDWPERDAY");
        const int grace = !creditNote && WithinAnHour(agreements.money(a, "TIMEOUT"), agreements.money(a, "TIMEIN")) ? 1 : 0;
        const Currency dailyRate = courtesy
            ? Currency()
            : RoundMoney(agreements.money(a, "TOTPRICE") / Currency::fromInt(std::max<qint64>(payDays, 1)));

        Currency value = creditNote ? agreements.money(a, "INSUREREV")
                                    : GetBaseRevenue(group, own, payDays, hireDays - grace, dailyRate, cdw);
        if (interimCount == 0 && !creditNote) {
            const qint64 allowance = RoundMoney(agreements.money(a, "THRESHOLD") * payDays).wholeUnits();
            const qint64 excess = std::max<qint64>(
                0, agreements.integer(a, "MILESIN") - agreements.integer(a, "MILESOUT") - allowance);
            const Currency mileage = agreements.money(a, "THRESHRATE") * excess / Currency::fromInt(100);
            value = RoundMoney(value + periodextras::InsurableExtras(extras.of(resno), 0, definitions) + mileage);
        }
        if (!agreements.holds(a, "INSUREREV", value))
            bookingChanges.append({agreements.recNo(a), value.toDouble()});

        // Interim invoices: those of the period count (earlier periods were counted then).
        if (interimCount >= 1) {
            for (int i : invoicesOf.value(resno)) {
                if (!inPeriod(invoices.integer(i, "CASHOUT")))
                    continue;
                const qint64 days = invoices.integer(i, "INVDAYS");
                const Currency revenue = GetBaseRevenue(group, own, days, days, dailyRate, cdw)
                                         + periodextras::InsurableExtras(extras.of(resno), invoices.integer(i, "INTERIM"),
                                                                         definitions);
                if (!invoices.holds(i, "INSUREREV", revenue))
                    interimChanges.append({invoices.recNo(i), revenue.toDouble()});
                addTo(own, courtesy, creditNote ? -RoundMoney(revenue) : RoundMoney(revenue));
            }
        } else if (status == 2) {
            // A credit note takes its revenue back.
            addTo(own, courtesy, creditNote ? -RoundMoney(value) : RoundMoney(value));
        }
    }

    // A figure another workstation holds the record of stops the calculation, as an edit of
    // that record would: nothing of it is written.
    db::writeFieldTogether(database, QStringLiteral("BOOKING"), QStringLiteral("INSUREREV"), bookingChanges);
    db::writeFieldTogether(database, QStringLiteral("INTERIM"), QStringLiteral("INSUREREV"), interimChanges);

    // The four totals into the latest statistics record (the last of its period order).
    periodextras::FoundRecords periods(shared, QStringLiteral("STATS"),
                                       {QStringLiteral("YEAR"), QStringLiteral("PERIOD"), QStringLiteral("INSREV"),
                                        QStringLiteral("COIVAL"), QStringLiteral("CRTREV"), QStringLiteral("CRTCOIREV")});
    {
        db::RecordQuery all(shared, QStringLiteral("STATS"));
        periods.add(all);
    }
    int latest = -1;
    auto order = [&periods](int p) {
        return std::make_tuple(periods.integer(p, "YEAR"), periods.integer(p, "PERIOD"), periods.recNo(p));
    };
    for (int p = 0; p < periods.size(); ++p)
        if (latest < 0 || order(latest) < order(p))
            latest = p;
    const std::pair<const char*, Currency> figures[] = {{"INSREV", totals.standard},
                                                        {"COIVAL", totals.ownInsurance},
                                                        {"CRTREV", totals.courtesy},
                                                        {"CRTCOIREV", totals.courtesyOwnInsurance}};
    const bool unchanged = latest < 0 || std::all_of(std::begin(figures), std::end(figures), [&](const auto& f) {
                               return periods.holds(latest, f.first, f.second);
                           });
    if (!unchanged && writeTo(stats, Stats, periods.recNo(latest))) {
        for (const auto& [field, amount] : figures)
            stats.field(field).setAsCurrency(amount);
        stats.post();
    }
    transaction.commit();
    insurableTotals_ = totals;
}
