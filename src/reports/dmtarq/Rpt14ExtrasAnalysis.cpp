// Report 014, the extras charges analysis: for a range of calendar months, the extras charged
// on agreements grouped by whether they add to rental and to insurable revenue, with a line
// per charge, a sub-total per extra, per revenue kind and for the report. The damage waiver
// (CDW) is worked out from the agreements' CDW per day instead of the extras charged.
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRExtraAnl.h"

namespace {

using Figures = std::array<Currency, 4>;

// The accounting-period key of calendar month index 0 to 11 of a year typed on the dialog.
QString periodKeyOf(const QString& year, int monthIndex) { return MonthPeriodKey(monthIndex + 1, Str2Int(year)); }

} // namespace

// Gives the dialog its defaults through the reference parameters: start and end are both set to
// the current period, with the month as an index from 0 to 11. A table that fails to open ends the
// method before active_ is set. It must run before Rpt14CheckMonths, which compares against the
// rpt14Latest_ stored here.
bool TDMTarq::Rpt14Create(QString& startYear, QString& endYear, int& startMonth, int& endMonth, bool tablesOpen)
{
    try {
        if (!tablesOpen) {
            CashOut.setExclusive(false);
            if (!OpenTable(Extra, QStringLiteral("INVOICE"), DataFolder, QStringLiteral("Extras charged"))
                || !OpenTable(ExtraDef, QStringLiteral("BEXTRA"), DataFolder, QStringLiteral("Extras definitions"))
                || !OpenTable(Booking, QStringLiteral("RESNO"), DataFolder, QStringLiteral("Booking"))
                || !OpenTable(Interim, QStringLiteral("RES"), DataFolder, QStringLiteral("Interim invoices"))
                || !OpenTable(CashOut, QStringLiteral("PERIOD"), DataFolder, QStringLiteral("Cashout")))
                return false;
        }
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    const CurrentPeriod period = CurrentPeriodMonthYear();
    startYear = endYear = period.yearText;
    startMonth = endMonth = period.monthIndex;
    // Year times 12 plus month index puts months of different years on one scale: March 2024 is
    // 2024 * 12 + 2 = 24290 and January 2025 is 24300.
    rpt14Latest_ = Str2Int(startYear) * 12 + startMonth;
    if (QRExtraAnl) {
        QRExtraAnl->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRExtraAnl->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

// Accepts any range when the options were not shown. Otherwise neither end may lie after the
// current period and the end may not precede the start; equal months are allowed. If both rules
// are broken, only the first message appears.
bool TDMTarq::Rpt14CheckMonths(const QString& startYear, const QString& endYear, int startMonth, int endMonth,
                               bool optionsShown)
{
    if (!optionsShown)
        return true;
    const int start = Str2Int(startYear) * 12 + startMonth;
    const int end = Str2Int(endYear) * 12 + endMonth;
    QString message;
    if (start > rpt14Latest_ || end > rpt14Latest_)
        message = QStringLiteral("This is an invalid extras analysis month number");
    else if (end < start)
        message = QStringLiteral("The extras analysis end month cannot be before the start month");
    if (message.isEmpty())
        return true;
    platform::showOk(message);
    return false;
}

// Returns whether there is anything to report. The month range is turned into cash-out numbers,
// which later decide the agreements that count, and into dates, which bound the extras read for
// each code.
bool TDMTarq::Rpt14SetRunFilter(const QString& startYear, const QString& endYear, int startMonth, int endMonth,
                                const QString& singleCode, bool includeDetail, bool optionsShown)
{
    Extra.setIndexName(QStringLiteral("INVOICE"));
    ExtraDef.setIndexName(QStringLiteral("BEXTRA"));
    Booking.setIndexName(QStringLiteral("RESNO"));
    Interim.setIndexName(QStringLiteral("RES"));
    CashOut.setIndexName(QStringLiteral("PERIOD"));
    if (!Rpt14CheckMonths(startYear, endYear, startMonth, endMonth, optionsShown))
        return false;

    const CashOutRange range = PeriodCashOutRange(CashOut, periodKeyOf(startYear, startMonth), periodKeyOf(endYear, endMonth));
    rpt14F_ = range.firstNumber;
    rpt14L_ = range.lastNumber;
    rpt14D1_ = FormatDateYMD(range.firstDate);
    rpt14D2_ = FormatDateYMD(range.lastDate);

    const bool single = !singleCode.isEmpty();
    const QString title = QStringLiteral("Booking Extras Analysis ")
                          + (single ? QStringLiteral("for a single code") : QString())
                          + QStringLiteral(" for Invoices raised between ") + MonthName(startMonth + 1) + ' '
                          + startYear.trimmed() + QStringLiteral(" and ") + MonthName(endMonth + 1) + ' '
                          + endYear.trimmed();
    if (QRExtraAnl)
        QRExtraAnl->report().setTitle(title);

    // Only a single-code run narrows the tables here. In a full run Extra is scoped code by code
    // in Rpt14SetSubTotals.
    if (single) {
        const QString code = LeftStr(singleCode, 3);
        SetScope(ExtraDef, code, QStringLiteral("EXTDEF"), code);
        Extra.setScope(code + rpt14D1_, code + rpt14D2_);
    }
    Extra.first();
    if (!Extra.eof()) {
        Rpt14ClearTotals(3);
        rpt14Detail_ = includeDetail;
        if (QRExtraAnl)
            QRExtraAnl->label("RANumberCaption")->setVisible(includeDetail);
        return true;
    }
    // The waiver is worked out from bookings, so a single-code CDW run goes ahead even with no
    // extras charged in the range.
    return single && singleCode.trimmed() == QLatin1String("CDW");
}

// Undoes the scopes of a run. A single-code run asks for the EXTDEF index on ExtraDef, so BEXTRA
// is put back as well.
void TDMTarq::Rpt14ClearRunFilter()
{
    Extra.cancelScope();
    ExtraDef.cancelScope();
    ExtraDef.setIndexName(QStringLiteral("BEXTRA"));
}

// Clears the lowest levels first: 0 is the extra, 1 the revenue kind and 2 the report. Passing 2
// therefore clears the extra and its revenue kind but keeps the report total.
void TDMTarq::Rpt14ClearTotals(int levels)
{
    for (int level = 0; level < levels && level < 3; ++level)
        rpt14Totals_[std::size_t(level)] = {};
}

namespace {

// Every charge goes into all three levels at once, so a lower level can be cleared after printing
// without being carried upwards.
void addToAll(std::array<std::array<Currency, 4>, 3>& totals, const Figures& f)
{
    for (auto& level : totals)
        for (std::size_t i = 0; i < 4; ++i)
            level[i] += f[i];
}

} // namespace

// Prepares the extra at the current ExtraDef record by scoping Extra to its code and the run's
// dates. The result says whether detail lines are wanted and exist; for CDW the totals are added
// here whatever that result is.
bool TDMTarq::Rpt14SetSubTotals()
{
    const QString code3 = LeftStr(ExtraDef.field("ITEM").asString(), 3);
    Extra.setScope(code3 + rpt14D1_, code3 + rpt14D2_);
    Extra.first();
    const bool print = rpt14Detail_ && !Extra.eof();

    if (code3 == QLatin1String("CDW")) {
        // The damage waiver of the agreements cashed out in the range.
        const int vatCode = static_cast<int>(ExtraDef.field("VAT").asInteger());
        SetFilter(Booking, QStringLiteral("CDWPERDAY > 0"), false);
        SetScope(Booking, FormatNumber6(rpt14F_), QStringLiteral("CASHOUT"), FormatNumber6(rpt14L_));
        for (Booking.first(); !Booking.eof(); Booking.next()) {
            Figures f{};
            // Five paid days at 8.00 a day give 40.00 net. IPT stays zero for the waiver, so gross
            // is net plus VAT.
            f[Rpt14Net] = Currency::fromInt(Booking.field("PAYDAYS").asInteger()) * Booking.field("CDWPERDAY").asCurrency();
            MainState().AgreementVAT(Booking);
            f[Rpt14VAT] = VATOnAmount(f[Rpt14Net], vatCode, false, 0, false, false);
            f[Rpt14Gross] = f[Rpt14Net] + f[Rpt14VAT];
            if (Booking.field("CREDNOTE").asBoolean())
                for (Currency& c : f)
                    c = -c;
            addToAll(rpt14Totals_, f);
        }
        MainState().ResetAgreementVAT();
        // Booking must be left unfiltered, unscoped and on RESNO, because Rpt14AddTotals seeks it
        // by reservation number.
        Booking.cancelScope();
        SetFilter(Booking, QString(), false);
        Booking.setIndexName(QStringLiteral("RESNO"));
    }
    return print;
}

// Adds the current Extra record to the totals if the invoice carrying it was cashed out within the
// range. The result is true only when the charge counts and detail is wanted; with detail off, the
// charge is still totalled.
bool TDMTarq::Rpt14AddTotals()
{
    Figures f{};
    bool counts = false;
    const qint64 resno = Extra.field("RESERVE").asInteger();
    const int interim = static_cast<int>(Extra.field("INTERIM").asInteger());
    if (Booking.seek(FormatNumber6(resno), db::SeekMode::Exact)) {
        // Stays at -1 when the interim invoice is not found, which is below any range starting at
        // zero or more.
        qint64 cashOut = -1;
        if (interim > 0) {
            // The key is the six-character reservation number followed by the last three
            // characters of the six-character interim number.
            if (Interim.seek(FormatNumber6(resno) + RightStr(FormatNumber6(std::int64_t(interim)), 3), db::SeekMode::Exact))
                cashOut = Interim.field("CASHOUT").asInteger();
        } else {
            cashOut = Booking.field("CASHOUT").asInteger();
        }
        counts = cashOut >= rpt14F_ && cashOut <= rpt14L_;
        if (counts) {
            f[Rpt14Net] = Extra.field("TOTALCOST").asCurrency();
            f[Rpt14VAT] = Extra.field("VAT").asCurrency();
            f[Rpt14IPT] = Extra.field("IPT").asCurrency();
            // Net 100.00, VAT 20.00 and IPT 12.00 make 132.00 gross; on a credit note all four
            // figures change sign, giving -132.00.
            f[Rpt14Gross] = f[Rpt14Net] + f[Rpt14VAT] + f[Rpt14IPT];
            if (Booking.field("CREDNOTE").asBoolean())
                for (Currency& c : f)
                    c = -c;
            if (QRExtraAnl)
                QRExtraAnl->label("ChargeRA")->setCaption(FormatRANumber(Booking.field("RA_NO").asInteger(), interim));
        }
    }
    if (QRExtraAnl) {
        QRExtraAnl->label("ChargeNet")->setCaption(FormatAmount7(f[Rpt14Net]));
        QRExtraAnl->label("ChargeVAT")->setCaption(FormatAmount7(f[Rpt14VAT]));
        QRExtraAnl->label("ChargeGross")->setCaption(FormatAmount7(f[Rpt14Gross]));
    }
    // A charge that does not count still has zero figures here, so adding it changes nothing.
    addToAll(rpt14Totals_, f);
    return rpt14Detail_ && counts;
}

namespace {

// IPT has no label of its own, so the gross shown can exceed net plus VAT.
void showFigures(TQRExtraAnl* layout, const QString& prefix, const Figures& f)
{
    if (!layout)
        return;
    layout->label(prefix + QStringLiteral("Net"))->setCaption(FormatAmount7(f[TDMTarq::Rpt14Net]));
    layout->label(prefix + QStringLiteral("VAT"))->setCaption(FormatAmount7(f[TDMTarq::Rpt14VAT]));
    layout->label(prefix + QStringLiteral("Gross"))->setCaption(FormatAmount7(f[TDMTarq::Rpt14Gross]));
}

} // namespace

// Call this at the end of each extra, before the revenue and grand totals, since both of those
// also clear this level. After extras of 30.00 and 50.00, level 0 has been reset twice while level
// 1 holds 80.00.
void TDMTarq::Rpt14GetSubTotals()
{
    showFigures(QRExtraAnl, QStringLiteral("Sub"), rpt14Totals_[0]);
    Rpt14ClearTotals(1);
}

// Clears the extra level along with the revenue kind, leaving the report total to go on growing.
void TDMTarq::Rpt14GetRevTotals()
{
    showFigures(QRExtraAnl, QStringLiteral("Rev"), rpt14Totals_[1]);
    Rpt14ClearTotals(2);
}

// Comes last, as it empties all three levels once the report total is shown.
void TDMTarq::Rpt14GetGrandTotals()
{
    showFigures(QRExtraAnl, QStringLiteral("Grand"), rpt14Totals_[2]);
    Rpt14ClearTotals(3);
}
