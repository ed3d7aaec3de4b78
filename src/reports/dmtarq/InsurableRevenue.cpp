// Insurable revenue: the part of an agreement's and an interim invoice's revenue on which
// the insurance scheme charges its premium (the hire price or the scheme's minimum revenue
// for the vehicle type, whichever is larger, the damage-waiver charge, the insured extras
// and the excess mileage), recomputed for the current period, and the period's four class
// totals in the statistics record.
#include "db/Database.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "reports/dmtarq/DMTarq.h"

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
    db::Database& database = *Booking.database();
    db::Transaction transaction(database);

    db::Table seqno, bookings, interims, stats, system;
    openLike(seqno, SeqNo, QString());
    const qint64 last = seqno.gotoRecord(5) ? seqno.field("SEQNO").asInteger() : 0;
    openLike(system, System, QString());
    system.first();
    const qint64 firstOfPeriod = system.eof() ? 0 : system.field("COSTART").asInteger();

    InsurableTotals totals;
    auto addTo = [&totals](bool own, bool courtesy, Currency amount) {
        Currency& t = courtesy ? (own ? totals.courtesyOwnInsurance : totals.courtesy)
                               : (own ? totals.ownInsurance : totals.standard);
        t = RoundMoney(t + amount);
    };

    // The agreements out and those invoiced in the period's cash outs, each once: read
    // through the status and cash-out indexes rather than a walk over every booking.
    QList<qint64> records;
    openLike(bookings, Booking, QStringLiteral("STATUS"));
    bookings.setScope(QStringLiteral("1"), QStringLiteral("1"));
    for (bookings.first(); !bookings.eof(); bookings.next())
        records << bookings.recNo();
    bookings.setIndexName(QStringLiteral("CASHOUT"));
    bookings.setScope(FormatNumber6(std::int64_t(firstOfPeriod)), FormatNumber6(std::int64_t(last)) + QStringLiteral("999999"));
    for (bookings.first(); !bookings.eof(); bookings.next())
        if (bookings.field("STATUS").asInteger() != 1)
            records << bookings.recNo();
    bookings.cancelScope();
    bookings.setIndexName(QString());

    openLike(interims, Interim, QStringLiteral("RES"));
    for (qint64 record : records) {
        if (!bookings.gotoRecord(record))
            continue;
        const qint64 status = bookings.field("STATUS").asInteger();
        const qint64 cashOut = bookings.field("CASHOUT").asInteger();
        if (status != 1 && !(firstOfPeriod <= cashOut && cashOut <= last))
            continue;
        const int type = int(bookings.field("RESTYPE").asInteger());
        const bool own = IsOwnInsurance(type);
        const bool courtesy = IsCourtesyCar(type);
        const QString group = bookings.field("GROUPCHRG").asString().left(2);
        const bool creditNote = bookings.field("CREDNOTE").asBoolean();
        const qint64 payDays = bookings.field("PAYDAYS").asInteger();
        const qint64 hireDays = bookings.field("HIREDAYS").asInteger();
        const qint64 resno = bookings.field("RESNO").asInteger();
        const int interimCount = int(bookings.field("INTERIM").asInteger());
        const Currency cdw = bookings.field("CDWPERDAY").asCurrency();
        const int grace = !creditNote && WithinAnHour(bookings.field("TIMEOUT").asCurrency(),
                                                     bookings.field("TIMEIN").asCurrency())
            ? 1
            : 0;
        const Currency dailyRate = courtesy
            ? Currency()
            : RoundMoney(bookings.field("TOTPRICE").asCurrency() / Currency::fromInt(std::max<qint64>(payDays, 1)));

        Currency value = creditNote ? bookings.field("INSUREREV").asCurrency()
                                    : GetBaseRevenue(group, own, payDays, hireDays - grace, dailyRate, cdw);
        if (interimCount == 0 && !creditNote) {
            const qint64 allowance =
                RoundMoney(bookings.field("THRESHOLD").asCurrency() * payDays).wholeUnits();
            const qint64 excess = std::max<qint64>(
                0, bookings.field("MILESIN").asInteger() - bookings.field("MILESOUT").asInteger() - allowance);
            const Currency mileage = bookings.field("THRESHRATE").asCurrency() * excess / Currency::fromInt(100);
            value = RoundMoney(value + ExtrasInsuranceRevenue(resno, 0) + mileage);
        }
        bookings.edit();
        bookings.field("INSUREREV").setAsCurrency(value);
        bookings.post();

        // Interim invoices: those of the period count (earlier periods were counted then).
        if (interimCount >= 1) {
            const QString key = FormatNumber6(std::int64_t(resno));
            interims.setScope(key, key);
            for (interims.first(); !interims.eof(); interims.next()) {
                const qint64 interimCashOut = interims.field("CASHOUT").asInteger();
                if (!(firstOfPeriod <= interimCashOut && interimCashOut <= last))
                    continue;
                const qint64 days = interims.field("INVDAYS").asInteger();
                const Currency revenue =
                    GetBaseRevenue(group, own, days, days, dailyRate, cdw)
                    + ExtrasInsuranceRevenue(resno, int(interims.field("INTERIM").asInteger()));
                interims.edit();
                interims.field("INSUREREV").setAsCurrency(revenue);
                interims.post();
                addTo(own, courtesy, creditNote ? -RoundMoney(revenue) : RoundMoney(revenue));
            }
            interims.cancelScope();
        } else if (status == 2) {
            // A credit note takes its revenue back.
            addTo(own, courtesy, creditNote ? -RoundMoney(value) : RoundMoney(value));
        }
    }

    openLike(stats, Stats, QStringLiteral("PERIOD"));
    stats.last();
    if (!stats.eof()) {
        stats.edit();
        stats.field("INSREV").setAsCurrency(totals.standard);
        stats.field("COIVAL").setAsCurrency(totals.ownInsurance);
        stats.field("CRTREV").setAsCurrency(totals.courtesy);
        stats.field("CRTCOIREV").setAsCurrency(totals.courtesyOwnInsurance);
        stats.post();
    }
    transaction.commit();
    insurableTotals_ = totals;
}
