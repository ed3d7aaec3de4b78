// Report 012, the insurable analysis: agreement by agreement (and interim invoice by interim
// invoice) the insurable revenue of one accounting period's cash outs, in the ordinary or the
// customer-own-insurance columns, the premium at the scheme's percentage, the days and the
// revenue per unit per day, the credit-note, below-minimum and grace-period markers, and the
// totals of the four revenue classes.
//
// Initialise reads the period's agreements and interim invoices once through the cash-out
// indexes, so a preparation visits only the agreements that can print something, and each
// agreement's interim invoices come from memory rather than from a fresh scope per agreement.
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRIRAnalysis.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// An agreement may print when it passes the report's condition: closed and invoiced, or with
// interim invoices.
bool reportable(db::Table& b)
{
    return (b.field("STATUS").asInteger() == 2 && b.field("LINVOICED").asBoolean()) || b.field("INTERIM").asInteger() > 0;
}

struct InterimRow {
    qint64 resno = 0, interim = 0, invDays = 0, cashOut = 0;
    Currency insureRev;
};

// The preselected agreements, walked through record numbers on the module's BOOKING cursor.
class AgreementSource : public report::RecordSource {
public:
    AgreementSource(db::Table& table, report::TableSource& fields) : table_(table), fields_(fields) {}
    std::vector<qint64> records;

    void first() override
    {
        pos_ = 0;
        settle();
    }
    void next() override
    {
        ++pos_;
        settle();
    }
    bool eof() const override { return pos_ >= records.size(); }
    QVariant value(const QString& field) const override { return eof() ? QVariant() : fields_.value(field); }
    bool isCurrency(const QString& field) const override { return fields_.isCurrency(field); }
    QVariant bookmark() const override { return eof() ? QVariant() : QVariant(qulonglong(pos_)); }
    void gotoBookmark(const QVariant& mark) override
    {
        if (!mark.isValid())
            return;
        pos_ = std::size_t(mark.toULongLong());
        settle();
    }

private:
    // Moves the cursor to the current entry (skipping a record that has gone meanwhile).
    void settle()
    {
        while (pos_ < records.size() && !table_.gotoRecord(records[pos_]))
            ++pos_;
    }
    db::Table& table_;
    report::TableSource& fields_;
    std::size_t pos_ = 0;
};

// The interim invoices of the range of the agreement being printed, in invoice order.
class InterimSource : public report::RecordSource {
public:
    QHash<qint64, std::vector<InterimRow>> byReservation;

    void first() override { pos_ = 0; }
    void next() override { ++pos_; }
    bool eof() const override { return !rows_ || pos_ >= rows_->size(); }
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
        if (f == QLatin1String("INSUREREV"))
            return QVariant::fromValue(r.insureRev.raw);
        return QVariant();
    }
    bool isCurrency(const QString& field) const override { return field.compare(QLatin1String("INSUREREV"), Qt::CaseInsensitive) == 0; }
    void scopeToMaster(const report::RecordSource* master) override
    {
        rows_ = nullptr;
        pos_ = 0;
        if (!master || master->eof())
            return;
        const auto it = byReservation.constFind(master->value(QStringLiteral("RESNO")).toLongLong());
        if (it != byReservation.constEnd())
            rows_ = &*it;
    }
    const InterimRow* current() const { return eof() ? nullptr : &(*rows_)[pos_]; }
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

void openLike(db::Table& cursor, db::Table& like, const QString& index)
{
    cursor.setDatabase(like.database());
    cursor.setTableName(like.tableName());
    cursor.open();
    cursor.setIndexName(index);
}

const QColor Grey(128, 128, 128);

} // namespace

struct TDMTarq::Rpt19Run {
    explicit Rpt19Run(TDMTarq& dm) : agreements(dm.Booking, dm.DSBooking) {}
    AgreementSource agreements;
    InterimSource interims;
};

TDMTarq::Rpt19Run& TDMTarq::rpt19Run()
{
    if (!rpt19Run_)
        rpt19Run_ = std::make_shared<Rpt19Run>(*this);
    return *rpt19Run_;
}

report::RecordSource& TDMTarq::Rpt19Agreements() { return rpt19Run().agreements; }

report::RecordSource& TDMTarq::Rpt19Interims() { return rpt19Run().interims; }

bool TDMTarq::Rpt19Create(bool tablesOpen)
{
    rpt19Suffix_ = tablesOpen ? QString() : QStringLiteral(" (Interim report)");
    if (!tablesOpen) {
        try {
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

void TDMTarq::Rpt19SetVars(int year, int month)
{
    rpt19Year_ = year;
    rpt19Month_ = month;
}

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
    Group.setIndexName(QStringLiteral("GROUP"));
    Booking.cancelScope();
    Booking.setFiltered(false);
    Booking.setIndexName(QStringLiteral("RA"));

    Rpt19Run& run = rpt19Run();
    run.interims.clear();
    run.agreements.records.clear();

    // The interim invoices of the range, by reservation.
    {
        db::Table interims;
        openLike(interims, Interim, QStringLiteral("CASHOUT"));
        interims.setScope(FormatNumber6(std::int64_t(rpt19First_)), FormatNumber6(std::int64_t(rpt19Last_)));
        for (interims.first(); !interims.eof(); interims.next()) {
            const qint64 cashOut = interims.field("CASHOUT").asInteger();
            if (cashOut < rpt19First_ || cashOut > rpt19Last_)
                continue;
            InterimRow row;
            row.resno = interims.field("RESNO").asInteger();
            row.interim = interims.field("INTERIM").asInteger();
            row.invDays = interims.field("INVDAYS").asInteger();
            row.cashOut = cashOut;
            row.insureRev = interims.field("INSUREREV").asCurrency();
            run.interims.byReservation[row.resno].push_back(row);
        }
    }
    for (auto& rows : run.interims.byReservation)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const InterimRow& a, const InterimRow& b) { return a.interim < b.interim; });

    // The agreements that can print: those whose cash out is at or after the first of the
    // range (an agreement not yet cashed out counts in the current cash out), and those with
    // interim invoices in the range. Rpt19Line decides on each.
    std::vector<std::pair<qint64, qint64>> chosen; // agreement number, record
    QSet<qint64> seen;
    db::Table bookings;
    openLike(bookings, Booking, QStringLiteral("CASHOUT"));
    auto take = [&] {
        if (!seen.contains(bookings.recNo()) && reportable(bookings)) {
            seen.insert(bookings.recNo());
            chosen.emplace_back(bookings.field("RA_NO").asInteger(), bookings.recNo());
        }
    };
    auto mayBeSelected = [&] {
        return bookings.field("RACASHOUT").asInteger() <= rpt19Last_ && bookings.field("UNIT").asInteger() > 0;
    };
    bookings.setScope(FormatNumber6(std::int64_t(std::max<qint64>(rpt19First_, 1))), FormatNumber6(999999));
    for (bookings.first(); !bookings.eof(); bookings.next())
        if (mayBeSelected())
            take();
    const qint64 current = SafeStrToCurr(MainState().GetCashOut()).wholeUnits();
    if (current >= rpt19First_) {
        bookings.setScope(FormatNumber6(std::int64_t(0)), FormatNumber6(std::int64_t(0)));
        for (bookings.first(); !bookings.eof(); bookings.next())
            if (mayBeSelected())
                take();
    }
    bookings.cancelScope();
    bookings.setIndexName(QStringLiteral("RESNO"));
    for (auto it = run.interims.byReservation.cbegin(); it != run.interims.byReservation.cend(); ++it) {
        const QString resno = FormatNumber6(std::int64_t(it.key()));
        bookings.setScope(resno, resno);
        for (bookings.first(); !bookings.eof(); bookings.next())
            take();
    }
    bookings.close();
    std::sort(chosen.begin(), chosen.end());
    run.agreements.records.reserve(chosen.size());
    for (const auto& c : chosen)
        run.agreements.records.push_back(c.second);
}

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

bool TDMTarq::Rpt19Line()
{
    db::Table& b = Booking;
    const bool creditNote = b.field("CREDNOTE").asBoolean();
    const int sign = creditNote ? -1 : 1;
    const QString groupKey = b.field("GROUPCHRG").asString().left(2).leftJustified(2, QLatin1Char(' '));
    Group.seek(groupKey, db::SeekMode::Soft);
    const QString vehicleType = Group.eof() ? QString() : Group.field("VCLTYPE").asString();

    const int type = int(b.field("RESTYPE").asInteger());
    const bool own = IsOwnInsurance(type);
    const bool courtesy = IsCourtesyCar(type);
    rpt19Rate_ = own ? 1 : 0;
    rpt19Class_ = (courtesy ? 2 : 0) + (own ? 1 : 0);

    qint64 cashOut = b.field("CASHOUT").asInteger();
    if (cashOut == 0)
        cashOut = SafeStrToCurr(MainState().GetCashOut()).wholeUnits();
    const qint64 interims = b.field("INTERIM").asInteger();
    const bool selected =
        b.field("RACASHOUT").asInteger() <= rpt19Last_ && cashOut >= rpt19First_ && b.field("UNIT").asInteger() > 0;

    const qint64 hireDays = b.field("HIREDAYS").asInteger();
    const Currency percentage = MainState().GetCurrency(rpt19Rate_);
    Currency revenue, premium;
    if (selected) {
        revenue = interims == 0 ? b.field("INSUREREV").asCurrency() : Currency();
        premium = RoundMoney(Currency::mulDiv(percentage, revenue, Currency::fromInt(100)));
        auto& acc = rpt19Totals_[std::size_t(rpt19Class_)];
        std::array<Currency, 5> figures{Currency(), revenue, Currency(), Currency(), premium};
        for (std::size_t i = 0; i < figures.size(); ++i) {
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
        const Currency days = Currency::fromInt(std::max<qint64>(hireDays, 1));
        label("Detail4")->setCaption(FormatAmount7(RoundMoney(b.field("RENTREV").asCurrency() / days)));
        label("Revenue")->setCaption(FormatAmount7(revenue));
        label("Premium")->setCaption(FormatAmount7(premium));
        const double left = TQRIRAnalysis::Mm(own ? TQRIRAnalysis::CoiColumn : TQRIRAnalysis::InsurableColumn);
        const double premiumLeft = left + TQRIRAnalysis::Mm(TQRIRAnalysis::PremiumOffset);
        for (const char* name : {"Revenue", "IntRevenue"})
            QRIRAnalysis->report().element(QString::fromLatin1(name))->setLeft(left);
        for (const char* name : {"Premium", "IntPremium"})
            QRIRAnalysis->report().element(QString::fromLatin1(name))->setLeft(premiumLeft);
        const QColor colour = courtesy ? Grey : QColor(Qt::black);
        for (const char* name : {"RA_NO", "HireDays", "PAYDAYS", "Detail4", "Revenue", "Premium", "IntRevenue",
                                 "IntPremium", "Below1", "Below2", "Grace1", "Grace2", "Credit1", "Credit2"})
            QRIRAnalysis->report().element(QString::fromLatin1(name))->setColor(colour);

        const Currency minimum = ReturnActualDailyRate(vehicleType, false, std::max<qint64>(hireDays, 1));
        const int grace = !creditNote && WithinAnHour(b.field("TIMEOUT").asCurrency(), b.field("TIMEIN").asCurrency()) ? 1 : 0;
        const QString graceText = grace == 1 ? QStringLiteral("Yes") : QString();
        label("Grace1")->setCaption(graceText);
        label("Grace2")->setCaption(graceText);
        const qint64 onRent = std::max<qint64>(hireDays - grace, 1);
        label("HireDays")->setCaption(QString::number(onRent));
        const Currency daily = Currency::mulDiv(b.field("TOTPRICE").asCurrency(), Currency::fromInt(1), Currency::fromInt(onRent));
        const bool below = !creditNote && (daily.raw < 0 ? -daily : daily) < minimum;
        label("Below1")->setCaption(below ? QStringLiteral("Yes") : QString());
        label("Below2")->setCaption(below ? QStringLiteral("Yes") : QString());
        label("Credit1")->setCaption(creditNote ? QStringLiteral("Yes") : QString());
        label("Credit2")->setCaption(creditNote ? QStringLiteral("Yes") : QString());
        for (const char* name : {"HireDays", "PAYDAYS", "Detail4"})
            QRIRAnalysis->report().element(QString::fromLatin1(name))->setVisible(!creditNote);
    }
    return selected && interims == 0;
}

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
