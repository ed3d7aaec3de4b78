// Report 012, the insurable analysis: agreement by agreement (and interim invoice by interim
// invoice) the insurable revenue of one accounting period's cash outs, in the ordinary or the
// customer-own-insurance columns, the premium at the scheme's percentage, the days and the
// revenue per unit per day, the credit-note, below-minimum and grace-period markers, and the
// totals of the four revenue classes.
//
// Initialise reads the period's agreements and interim invoices set-wise, each kind in a few
// searches (the agreements through the cash-out index, those with interim invoices a few
// hundred reservations to a search), with the fields the lines print and work out from: the
// report then walks them in memory, so that its requests to the database do not grow with the
// agreements of the period.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/RecordQuery.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "report/TableSource.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/FoundRecordsSource.h"
#include "reports/dmtarq/PeriodExtras.h"
#include "reports/layouts/QRIRAnalysis.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace {

// The fields of an agreement the report selects, prints and works out its line from.
const QStringList AgreementFields = {
    QStringLiteral("RA_NO"),    QStringLiteral("RESNO"),    QStringLiteral("PAYDAYS"),  QStringLiteral("STATUS"),
    QStringLiteral("LINVOICED"), QStringLiteral("INTERIM"), QStringLiteral("RACASHOUT"), QStringLiteral("UNIT"),
    QStringLiteral("CASHOUT"),  QStringLiteral("CREDNOTE"), QStringLiteral("GROUPCHRG"), QStringLiteral("RESTYPE"),
    QStringLiteral("HIREDAYS"), QStringLiteral("INSUREREV"), QStringLiteral("RENTREV"), QStringLiteral("TIMEOUT"),
    QStringLiteral("TIMEIN"),   QStringLiteral("TOTPRICE")};

// An agreement may print when it passes the report's condition: closed and invoiced, or with
// interim invoices.
bool reportable(const periodextras::FoundRecords& b, int row)
{
    return (b.integer(row, "STATUS") == 2 && b.logical(row, "LINVOICED")) || b.integer(row, "INTERIM") > 0;
}

// A plain copy of the fields needed from one interim invoice. Rpt19Initialise reads the invoices
// into a result set that ends with its block, so the rows kept for printing must not refer back to
// it.
struct InterimRow {
    qint64 resno = 0, interim = 0, invDays = 0, cashOut = 0;
    Currency insureRev;
};

// The interim invoices of the range of the agreement being printed, in invoice order.
class InterimSource : public report::RecordSource {
public:
    // Keyed by RESNO. rows_ points at a list held inside this hash, so adding or removing entries
    // while an agreement is scoped can leave that pointer dangling. The hash is filled before
    // printing and then only looked up.
    QHash<qint64, std::vector<InterimRow>> byReservation;

    void first() override { pos_ = 0; }
    void next() override { ++pos_; }
    // Without a scoped list the source counts as being at its end, so an agreement with no interim
    // invoices in the range simply yields no lines.
    bool eof() const override { return !rows_ || pos_ >= rows_->size(); }
    // Field names are matched without regard to case. An unknown field gives the same invalid
    // QVariant as reading past the end, so a misspelt name shows up as an empty value and not as
    // an error.
    QVariant value(const QString& field) const override
    {
        if (eof())
            return QVariant();
        const InterimRow& r = (*rows_)[pos_];
        const QString f = field.toUpper();
        if (f == QLatin1String("RESNO"))
            return r.resno;
        if (f == QLatin1String("INTERIM"))
            return r.interim;
        if (f == QLatin1String("INVDAYS"))
            return r.invDays;
        if (f == QLatin1String("CASHOUT"))
            return r.cashOut;
        // The raw integer of the Currency is handed out, not a decimal amount. isCurrency answers
        // true for this same field so that a reader can tell; a further money field would need
        // adding in both places.
        if (f == QLatin1String("INSUREREV"))
            return QVariant::fromValue(r.insureRev.raw);
        return QVariant();
    }
    bool isCurrency(const QString& field) const override { return field.compare(QLatin1String("INSUREREV"), Qt::CaseInsensitive) == 0; }
    // Moves the source to the first interim invoice of the master's current agreement. The old
    // list is dropped first, so a missing master, or one at its end, leaves the source empty and
    // not on the previous agreement's invoices.
    void scopeToMaster(const report::RecordSource* master) override
    {
        rows_ = nullptr;
        pos_ = 0;
        if (!master || master->eof())
            return;
        // constFind adds nothing for an unknown reservation. The subscript operator would insert
        // an empty list and could move the lists that rows_ relies on.
        const auto it = byReservation.constFind(master->value(QStringLiteral("RESNO")).toLongLong());
        if (it != byReservation.constEnd())
            rows_ = &*it;
    }
    const InterimRow* current() const { return eof() ? nullptr : &(*rows_)[pos_]; }
    // The pointer is reset together with the hash, because the list it refers to is destroyed
    // here.
    void clear()
    {
        byReservation.clear();
        rows_ = nullptr;
        pos_ = 0;
    }

private:
    const std::vector<InterimRow>* rows_ = nullptr;
    std::size_t pos_ = 0;
};

const QColor Grey(128, 128, 128);

} // namespace

struct TDMTarq::Rpt19Run {
    explicit Rpt19Run(TDMTarq& dm) : agreements(dm.DSBooking) {}
    periodextras::FoundRecordsSource agreements;
    InterimSource interims;
};

// Creates the run on first use and returns the same object afterwards. Rpt19Initialise refills it
// in place, so the references given out by Rpt19Agreements and Rpt19Interims remain good across a
// new initialisation.
TDMTarq::Rpt19Run& TDMTarq::rpt19Run()
{
    if (!rpt19Run_)
        rpt19Run_ = std::make_shared<Rpt19Run>(*this);
    return *rpt19Run_;
}

report::RecordSource& TDMTarq::Rpt19Agreements() { return rpt19Run().agreements; }

report::RecordSource& TDMTarq::Rpt19Interims() { return rpt19Run().interims; }

// With tablesOpen the caller's open tables are used as they are and the title gets no suffix.
// Otherwise the tables are opened here; a refusal or a DbError returns false before active_ is
// set.
bool TDMTarq::Rpt19Create(bool tablesOpen)
{
    rpt19Suffix_ = tablesOpen ? QString() : QStringLiteral(" (Interim report)");
    if (!tablesOpen) {
        try {
            // The mode is only changed while the table is closed, ahead of the opening below; a
            // CashOut table already in use keeps the mode it has.
            if (!CashOut.isOpen())
                CashOut.setExclusive(false);
            if (!openReportTables({{&Booking, "RA", "Agreements"},
                                   {&Extra, "RESERVE", "Extras"},
                                   {&CashOut, "PERIOD", "Cashout"},
                                   {&ExtraDef, "EXTDEF", "Extras definitions"},
                                   {&Interim, "RES", "Interim invoices"},
                                   {&Group, "GROUP", "Vehicle groups"},
                                   {&Stats, "PERIOD", "Stats"},
                                   {&System, "", "System"},
                                   {&SeqNo, "", "Sequence numbers"}}))
                return false;
        } catch (const db::DbError& e) {
            platform::showOk(e.message());
            return false;
        }
    }
    active_ = true;
    if (QRIRAnalysis)
        setHeader(QRIRAnalysis->report(), QString());
    return true;
}

// Must come before Rpt19Initialise, which derives the period, its cash-out range and the title
// from these two values.
void TDMTarq::Rpt19SetVars(int year, int month)
{
    rpt19Year_ = year;
    rpt19Month_ = month;
}

// Prepares the data in dependent steps: the period gives the cash-out range, the range gives the
// interim invoices, and their reservation numbers give part of the agreements. The totals are left
// alone, so Rpt19Clear has to be called separately before a fresh count.
void TDMTarq::Rpt19Initialise()
{
    // The accounting period of the month and the cash outs closed in it.
    int yearEnd = 0;
    if (System.isOpen()) {
        System.first();
        if (!System.eof())
            yearEnd = int(System.field("YEAREND").asInteger());
    }
    const QString key = MonthPeriodKey(rpt19Month_, rpt19Year_, yearEnd);
    // The index in use is remembered and put back after the range is found, so CashOut keeps its
    // order for its other users.
    const QString cashOutIndex = CashOut.indexName();
    const CashOutRange range = PeriodCashOutRange(CashOut, key, key);
    CashOut.setIndexName(cashOutIndex);
    rpt19First_ = range.firstNumber;
    rpt19Last_ = range.lastNumber;
    rpt19Start_ = range.firstDate;
    rpt19End_ = range.lastDate;
    const QString first = RemoveSpaces(FormatNumber6(rpt19First_));
    const QString last = RemoveSpaces(FormatNumber6(rpt19Last_));
    if (QRIRAnalysis) {
        setHeader(QRIRAnalysis->report(), QStringLiteral("Insurable analysis for ") + MonthName(rpt19Month_) + ' '
                                              + QString::number(rpt19Year_) + QStringLiteral(" (")
                                              + FormatDateDMY(rpt19Start_) + QStringLiteral(" to ")
                                              + FormatDateDMY(rpt19End_) + QStringLiteral(") Cashout range ") + first
                                              + QStringLiteral(" to ") + last + rpt19Suffix_);
        QRIRAnalysis->label(QStringLiteral("GraceHeader"))->setCaption(QStringLiteral("Grace period"));
    }
    // Rpt19Line looks up vehicle groups by their code through this index.
    Group.setIndexName(QStringLiteral("GROUP"));
    Booking.cancelScope();
    Booking.setFiltered(false);
    Booking.setIndexName(QStringLiteral("RA"));

    Rpt19Run& run = rpt19Run();
    // Both sources are emptied before reading. The interim rows are appended to their lists, so
    // leftovers from an earlier run would be printed and counted again.
    run.interims.clear();
    run.agreements.reset(nullptr, {});

    // The interim invoices of the range, by reservation (in the order of the cash-out index).
    if (Interim.isOpen()) {
        const QString table = Interim.tableDef().name;
        periodextras::FoundRecords found(Interim.database(), table,
                                         {QStringLiteral("RESNO"), QStringLiteral("INTERIM"), QStringLiteral("INVDAYS"),
                                          QStringLiteral("CASHOUT"), QStringLiteral("INSUREREV")});
        db::RecordQuery q(Interim.database(), table);
        periodextras::WithinScope(q, QStringLiteral("CASHOUT"), FormatNumber6(std::int64_t(rpt19First_)),
                                  FormatNumber6(std::int64_t(rpt19Last_)));
        q.orderBy(QStringLiteral("CASHOUT"));
        q.orderBy(QStringLiteral("RESNO"));
        q.orderBy(QStringLiteral("INTERIM"));
        found.add(q);
        for (int i = 0; i < found.size(); ++i) {
            const qint64 cashOut = found.integer(i, "CASHOUT");
            // The search limits are formatted text, so the number itself is checked again here
            // before the row can reach the totals.
            if (cashOut < rpt19First_ || cashOut > rpt19Last_)
                continue;
            InterimRow row;
            row.resno = found.integer(i, "RESNO");
            row.interim = found.integer(i, "INTERIM");
            row.invDays = found.integer(i, "INVDAYS");
            row.cashOut = cashOut;
            row.insureRev = found.money(i, "INSUREREV");
            run.interims.byReservation[row.resno].push_back(row);
        }
    }
    // The rows arrive by cash out first. If invoice 2 was cashed out in 100 and invoice 1 in 101,
    // they come as 2, 1 and are turned into 1, 2 here. The stable sort keeps equal invoice numbers
    // in cash-out order.
    for (auto& rows : run.interims.byReservation)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const InterimRow& a, const InterimRow& b) { return a.interim < b.interim; });

    // The agreements that can print: those whose cash out is at or after the first of the
    // range (an agreement not yet cashed out counts in the current cash out), and those with
    // interim invoices in the range. Rpt19Line decides on each.
    const std::shared_ptr<db::Database> database = Booking.database();
    const QString table = Booking.tableDef().name;
    auto found = std::make_unique<periodextras::FoundRecords>(database, table, AgreementFields);
    auto byCashOut = [&](qint64 low, qint64 high) {
        db::RecordQuery q(database, table);
        periodextras::WithinScope(q, QStringLiteral("CASHOUT"), FormatNumber6(std::int64_t(low)),
                                  FormatNumber6(std::int64_t(high)));
        found->add(q);
    };
    // There is no upper limit at rpt19Last_, because selection tests two fields: RACASHOUT against
    // the end of the range and CASHOUT against its start. For the range 100 to 120, an agreement
    // with RACASHOUT 110 and CASHOUT 130 belongs in the report. Zero is left out here, as it has
    // its own search below.
    byCashOut(std::max<qint64>(rpt19First_, 1), 999999);
    const qint64 current = SafeStrToCurr(MainState().GetCashOut()).wholeUnits();
    // A CASHOUT of zero is read as the current cash out. If that lies before the range, none of
    // these agreements can be selected and the search is spared.
    if (current >= rpt19First_)
        byCashOut(0, 0);
    // Marks the boundary in the shared result: rows below this index came from the cash-out
    // searches, those from it onwards from the search by reservation.
    const int ofCashOuts = found->size();
    std::vector<qint64> withInterims;
    for (auto it = run.interims.byReservation.cbegin(); it != run.interims.byReservation.cend(); ++it)
        withInterims.push_back(it.key());
    periodextras::InBatches(withInterims, [&](const QList<QVariant>& numbers) {
        db::RecordQuery q(database, table);
        q.oneOf(QStringLiteral("RESNO"), numbers);
        found->add(q);
    });

    struct Chosen {
        qint64 raNo, recNo;
        int row;
    };
    std::vector<Chosen> chosen;
    QSet<qint64> seen;
    for (int r = 0; r < found->size(); ++r) {
        // Rows found by cash out must also pass the remaining selection tests. Rows found through
        // an interim invoice skip them, since their interim lines count even when the agreement
        // itself is not selected.
        const bool mayBeSelected = r >= ofCashOuts
                                   || (found->integer(r, "RACASHOUT") <= rpt19Last_ && found->integer(r, "UNIT") > 0);
        if (!mayBeSelected || seen.contains(found->recNo(r)) || !reportable(*found, r))
            continue;
        // An agreement is marked only once accepted. One found by both routes is therefore listed
        // once, while one turned down as a cash-out row can still enter through its interim
        // invoices.
        seen.insert(found->recNo(r));
        chosen.push_back({found->integer(r, "RA_NO"), found->recNo(r), r});
    }
    // The record number settles equal RA_NO values, which makes the printing order the same on
    // every run.
    std::sort(chosen.begin(), chosen.end(),
              [](const Chosen& a, const Chosen& b) { return std::tie(a.raNo, a.recNo) < std::tie(b.raNo, b.recNo); });
    std::vector<int> rows;
    rows.reserve(chosen.size());
    for (const Chosen& c : chosen)
        rows.push_back(c.row);
    // The row numbers are positions in found, so the two are handed over together and ownership of
    // the records passes to the source.
    run.agreements.reset(std::move(found), std::move(rows));
}

// Figure 1 is the revenue and figure 4 the premium; this report adds only zeros to the other
// three. An index out of range gives zero.
Currency TDMTarq::Rpt19Accumulator(int revenueClass, int figure) const
{
    if (revenueClass < 0 || revenueClass > 3 || figure < 0 || figure > 4)
        return Currency();
    return rpt19Totals_[std::size_t(revenueClass)][std::size_t(figure)];
}

void TDMTarq::Rpt19Clear()
{
    for (auto& c : rpt19Totals_)
        c.fill(Currency());
}

// Works out the current agreement, adds it to the totals and returns true only if it is selected
// and has no interim invoices. Call it once per agreement, since a second call adds the amounts
// again, and before Rpt19Interim, which relies on the rate and class set here.
bool TDMTarq::Rpt19Line()
{
    const periodextras::FoundRecordsSource& agreements = rpt19Run().agreements;
    if (agreements.eof())
        return false;
    const periodextras::FoundRecords& b = *agreements.found();
    const int r = agreements.row();
    const bool creditNote = b.logical(r, "CREDNOTE");
    const int sign = creditNote ? -1 : 1;
    // The group code is brought to exactly two characters for the lookup: "A" becomes "A " and
    // "ABC" becomes "AB".
    const QString groupKey = b.text(r, "GROUPCHRG").left(2).leftJustified(2, QLatin1Char(' '));
    Group.seek(groupKey, db::SeekMode::Soft);
    const QString vehicleType = Group.eof() ? QString() : Group.field("VCLTYPE").asString();

    const int type = int(b.integer(r, "RESTYPE"));
    const bool own = IsOwnInsurance(type);
    const bool courtesy = IsCourtesyCar(type);
    rpt19Rate_ = own ? 1 : 0;
    // Own insurance adds 1 and a courtesy car adds 2, giving classes 0 to 3; a courtesy car on own
    // insurance is class 3.
    rpt19Class_ = (courtesy ? 2 : 0) + (own ? 1 : 0);

    qint64 cashOut = b.integer(r, "CASHOUT");
    if (cashOut == 0)
        cashOut = SafeStrToCurr(MainState().GetCashOut()).wholeUnits();
    const qint64 interims = b.integer(r, "INTERIM");
    const bool selected =
        b.integer(r, "RACASHOUT") <= rpt19Last_ && cashOut >= rpt19First_ && b.integer(r, "UNIT") > 0;

    const qint64 hireDays = b.integer(r, "HIREDAYS");
    const Currency percentage = MainState().GetCurrency(rpt19Rate_);
    Currency revenue, premium;
    if (selected) {
        // An agreement with interim invoices contributes nothing itself. Rpt19Interim adds the
        // revenue of the invoices, and counting both would double it.
        revenue = interims == 0 ? b.money(r, "INSUREREV") : Currency();
        // Multiplies before dividing by 100: a percentage of 5 on a revenue of 1200.00 gives
        // 60.00.
        premium = RoundMoney(Currency::mulDiv(percentage, revenue, Currency::fromInt(100)));
        auto& acc = rpt19Totals_[std::size_t(rpt19Class_)];
        std::array<Currency, 5> figures{Currency(), revenue, Currency(), Currency(), premium};
        for (std::size_t i = 0; i < figures.size(); ++i) {
            // A credit note turns the sign, so a revenue of 200.00 lowers the total by 200.00. The
            // signed figures are copied back below so that the printed line agrees with the
            // totals.
            figures[i] = RoundMoney(sign < 0 ? -figures[i] : figures[i]);
            acc[i] = RoundMoney(acc[i] + figures[i]);
        }
        revenue = figures[1];
        premium = figures[4];
    }

    // What the line (and the agreement's interim lines) show. This is worked out for every
    // agreement, so that interim lines never show the columns or markers of another one.
    if (QRIRAnalysis) {
        auto label = [this](const char* name) { return QRIRAnalysis->label(QString::fromLatin1(name)); };
        // At least one day, which keeps the division below from dividing by zero. A RENTREV of
        // 350.00 over 7 days shows 50.00.
        const Currency days = Currency::fromInt(std::max<qint64>(hireDays, 1));
        label("Detail4")->setCaption(FormatAmount7(RoundMoney(b.money(r, "RENTREV") / days)));
        label("Revenue")->setCaption(FormatAmount7(revenue));
        label("Premium")->setCaption(FormatAmount7(premium));
        const double left = TQRIRAnalysis::Mm(own ? TQRIRAnalysis::CoiColumn : TQRIRAnalysis::InsurableColumn);
        const double premiumLeft = left + TQRIRAnalysis::Mm(TQRIRAnalysis::PremiumOffset);
        // The interim elements move along with the agreement's own, because Rpt19Interim sets only
        // a caption and leaves the position as it finds it.
        for (const char* name : {"Revenue", "IntRevenue"})
            QRIRAnalysis->report().element(QString::fromLatin1(name))->setLeft(left);
        for (const char* name : {"Premium", "IntPremium"})
            QRIRAnalysis->report().element(QString::fromLatin1(name))->setLeft(premiumLeft);
        const QColor colour = courtesy ? Grey : QColor(Qt::black);
        for (const char* name : {"RA_NO", "HireDays", "PAYDAYS", "Detail4", "Revenue", "Premium", "IntRevenue",
                                 "IntPremium", "Below1", "Below2", "Grace1", "Grace2", "Credit1", "Credit2"})
            QRIRAnalysis->report().element(QString::fromLatin1(name))->setColor(colour);

        const Currency minimum = ReturnActualDailyRate(vehicleType, false, std::max<qint64>(hireDays, 1));
        const int grace = !creditNote && WithinAnHour(b.money(r, "TIMEOUT"), b.money(r, "TIMEIN")) ? 1 : 0;
        const QString graceText = grace == 1 ? QStringLiteral("Yes") : QString();
        label("Grace1")->setCaption(graceText);
        label("Grace2")->setCaption(graceText);
        // The grace period takes one day off, so 8 hire days show as 7, but the result stays at 1
        // or more because the daily price is divided by it.
        const qint64 onRent = std::max<qint64>(hireDays - grace, 1);
        label("HireDays")->setCaption(QString::number(onRent));
        const Currency daily = Currency::mulDiv(b.money(r, "TOTPRICE"), Currency::fromInt(1), Currency::fromInt(onRent));
        // The size of the daily price is compared, without its sign. A TOTPRICE of 210.00 over 7
        // days gives 30.00, which is below a minimum of 35.00 but not below one of 30.00. Credit
        // notes are not marked.
        const bool below = !creditNote && (daily.raw < 0 ? -daily : daily) < minimum;
        label("Below1")->setCaption(below ? QStringLiteral("Yes") : QString());
        label("Below2")->setCaption(below ? QStringLiteral("Yes") : QString());
        label("Credit1")->setCaption(creditNote ? QStringLiteral("Yes") : QString());
        label("Credit2")->setCaption(creditNote ? QStringLiteral("Yes") : QString());
        // Set for every agreement, not just credit notes, so that the elements come back on the
        // line after a credit note.
        for (const char* name : {"HireDays", "PAYDAYS", "Detail4"})
            QRIRAnalysis->report().element(QString::fromLatin1(name))->setVisible(!creditNote);
    }
    return selected && interims == 0;
}

// Adds the current interim invoice under the percentage and class that Rpt19Line left for its
// agreement. Each call adds to the totals again, so it belongs to one pass per invoice; with no
// current invoice it does nothing.
void TDMTarq::Rpt19Interim()
{
    const InterimRow* row = rpt19Run().interims.current();
    if (!row)
        return;
    const Currency revenue = row->insureRev;
    const Currency premium =
        RoundMoney(Currency::mulDiv(MainState().GetCurrency(rpt19Rate_), revenue, Currency::fromInt(100)));
    auto& acc = rpt19Totals_[std::size_t(rpt19Class_)];
    acc[1] = RoundMoney(acc[1] + RoundMoney(revenue));
    acc[4] = RoundMoney(acc[4] + premium);
    if (QRIRAnalysis)
        QRIRAnalysis->label(QStringLiteral("IntPremium"))->setCaption(FormatAmount7(premium));
}

// In a label name the first digit is the row and the second the column, which is the figure's
// index plus one: Total02 is the revenue of class 0 and Total05 its premium. Row 4 joins the two
// classes without own insurance, row 5 the two with it, and row 6 adds up the four classes.
void TDMTarq::Rpt19Totals()
{
    if (!QRIRAnalysis)
        return;
    auto set = [this](const QString& name, Currency value) { QRIRAnalysis->label(name)->setCaption(FormatAmount7(value)); };
    auto R = [this](int c) { return rpt19Totals_[std::size_t(c)][1]; };
    auto P = [this](int c) { return rpt19Totals_[std::size_t(c)][4]; };
    for (int c = 0; c < 4; ++c) {
        set(QStringLiteral("Total") + QString::number(c) + QLatin1Char('2'), R(c));
        set(QStringLiteral("Total") + QString::number(c) + QLatin1Char('5'), P(c));
    }
    set(QStringLiteral("Total42"), RoundMoney(R(0) + R(2)));
    set(QStringLiteral("Total45"), RoundMoney(P(0) + P(2)));
    set(QStringLiteral("Total52"), RoundMoney(R(1) + R(3)));
    set(QStringLiteral("Total55"), RoundMoney(P(1) + P(3)));
    set(QStringLiteral("Total62"), RoundMoney(R(0) + R(1) + R(2) + R(3)));
    set(QStringLiteral("Total65"), RoundMoney(P(0) + P(1) + P(2) + P(3)));
}
