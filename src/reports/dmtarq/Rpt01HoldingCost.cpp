// Report 001, the holding cost and WIP report: for each vehicle on the fleet during a range
// of accounting months, what it cost (purchase and depreciation, lease or temporary-vehicle
// cost), what it earned (invoiced rental revenue), its maintenance and cross-hire, and the
// revenue earned but not yet invoiced (work in progress).
//
// A run reads the range's bookings, interim invoices, service entries and extras once for the
// whole fleet (see HoldingCostRecords) and works each vehicle's line out of them.
#include "db/Clock.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/HoldingCostRecords.h"
#include "reports/layouts/QREndOfMonth.h"

#include <QColor>

namespace {

// Indexes of a line's values (and of the totals they go into).
enum Rpt01Value {
    Purchase = 0,
    RentalRevenue = 1,
    Maintenance = 2,
    Depreciation = 3,
    CrossHire = 4,
    MonthsOnFleet = 5,
    NetBookValue = 6,
    LeaseCost = 7,
    TemporaryCost = 8,
    WorkInProgress = 9,
    Mileage = 10,
    CrossHireWIP = 11,
};
// Totals 10 and 11: cross-hire work in progress, and the vehicles overdue on an agreement.
constexpr std::size_t TotalCrossHireWIP = 10;
constexpr std::size_t TotalOverdue = 11;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Months and weeks from a date to today as "%4.1f" (5 months and 2 weeks: " 5.2").
QString monthsAndWeeks(const QDate& from, const QDate& today)
{
    if (!from.isValid())
        return QString();
    int months = (today.year() - from.year()) * 12 + (today.month() - from.month());
    int weeks = (today.day() - from.day()) / 7; // cut toward zero
    if (weeks < 0) {
        weeks = 4 + weeks;
        --months;
    }
    return FormatCurr(QStringLiteral("%4.1f"), Currency::fromInt(months) + Currency::fromRaw(weeks * 1000));
}

} // namespace

bool TDMTarq::Rpt01Create(QString& startYear, QString& endYear, int& startMonth, int& endMonth, bool tablesOpen)
{
    try {
        if (!tablesOpen) {
            struct Open {
                db::Table* table;
                const char* index;
                const char* caption;
            };
            const Open tables[] = {
                {&Breakdown, "", "Breakdown"},        {&VType, "", "Vehicle types"},
                {&Vehicle, "", "Vehicle"},            {&Group, "", "Group"},
                {&Extra, "", "Extras"},               {&ExtraDef, "", "Extra definitions"},
                {&Service, "", "Service history"},    {&Booking, "", "Booking"},
                {&Interim, "EOMRPT", "Interim invoices"},
            };
            for (const Open& o : tables)
                if (!OpenTable(*o.table, QString::fromLatin1(o.index), DataFolder, QString::fromLatin1(o.caption)))
                    return false;
            // A dialog's run reads the cash outs without keeping the cash out from running.
            CashOut.setExclusive(false);
            if (!OpenTable(CashOut, QStringLiteral("PERIOD"), DataFolder, QStringLiteral("Cashout")))
                return false;
        }
        active_ = true;
        Booking.setIndexName(QStringLiteral("EOMRPT"));
        Group.setIndexName(QStringLiteral("GROUP"));
        Group.first();
        Service.setIndexName(QStringLiteral("MAINT"));
        const CurrentPeriod period = CurrentPeriodMonthYear();
        startYear = endYear = period.yearText;
        startMonth = endMonth = period.monthIndex;
        Vehicle.setIndexName(QStringLiteral("UNIT"));
        Vehicle.first();
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    if (QREndOfMonth) {
        QREndOfMonth->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QREndOfMonth->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

bool TDMTarq::Rpt01SetVars(const QString& startYear, const QString& endYear, int startMonth, int endMonth,
                           bool unitSequence, int latestMonth, bool currentFleetOnly)
{
    if (!CheckMonths(startYear, startMonth, endYear, endMonth, latestMonth))
        return false;
    rpt01UnitSequence_ = unitSequence;
    rpt01CurrentFleet_ = currentFleetOnly;
    CashOut.setIndexName(QStringLiteral("PERIOD"));
    if (QREndOfMonth)
        QREndOfMonth->report().setTitle(QStringLiteral("Holding cost and WIP report from ") + MonthName(startMonth + 1)
                                        + ' ' + startYear.trimmed() + QStringLiteral(" to ") + MonthName(endMonth + 1)
                                        + ' ' + endYear.trimmed() + QStringLiteral(" in ")
                                        + (unitSequence ? QStringLiteral("Unit Number") : QStringLiteral("Group"))
                                        + QStringLiteral(" Sequence"));

    // The cash outs of the accounting periods of the two calendar months.
    const QString startKey = MonthPeriodKey(startMonth + 1, Str2Int(startYear));
    const QString endKey = MonthPeriodKey(endMonth + 1, Str2Int(endYear));
    const CashOutRange range = PeriodCashOutRange(CashOut, startKey, endKey);
    rpt01FirstCashOutNumber_ = range.firstNumber;
    rpt01LastCashOutNumber_ = range.lastNumber;
    rpt01FirstCashOut_ = FormatNumber6(range.firstNumber);
    rpt01LastCashOut_ = FormatNumber6(range.lastNumber);
    rpt01StartDate_ = range.firstDate;
    rpt01EndDate_ = range.lastDate;
    rpt01StartText_ = FormatDateYMD(rpt01StartDate_);
    rpt01EndText_ = FormatDateYMD(rpt01EndDate_);
    CashOut.setIndexName(QStringLiteral("CASHOUT"));
    rpt01Run_ = false;
    rpt01Records_.reset();
    return true;
}

void TDMTarq::Rpt01Initialise()
{
    Booking.setIndexName(QStringLiteral("EOMRPT"));
    Group.setIndexName(QStringLiteral("GROUP"));
    Group.first();
    Service.setIndexName(QStringLiteral("MAINT"));
    Vehicle.setIndexName(QStringLiteral("UNIT"));
    // Vehicles sold or written off stay in only when they left in the current month.
    if (rpt01CurrentFleet_)
        SetFilter(Vehicle, QStringLiteral("(Status < 4) or (Status > 5) or (MthOff = %1)").arg(CurrentYearMonth()), false);
    else
        SetFilter(Vehicle, QString(), false);
    if (QREndOfMonth) {
        QREndOfMonth->GroupHeader->setEnabled(!rpt01UnitSequence_);
        QREndOfMonth->GroupFooter->setEnabled(!rpt01UnitSequence_);
    }
    Vehicle.setIndexName(rpt01UnitSequence_ ? QStringLiteral("UNIT") : QStringLiteral("TARQGRP"));
    Vehicle.last();
    Vehicle.first();
    ClearTotals(true, true);
    // The run's first line reads the records of the range afresh.
    rpt01Run_ = true;
    rpt01Records_.reset();
}

HoldingCostRecords TDMTarq::rpt01ReadRecords(bool wholeFleet)
{
    HoldingCostRecords::Range range;
    range.firstCashOut = rpt01FirstCashOutNumber_;
    range.lastCashOut = rpt01LastCashOutNumber_;
    range.firstCashOutKey = rpt01FirstCashOut_;
    range.lastCashOutKey = rpt01LastCashOut_;
    range.startText = rpt01StartText_;
    range.endText = rpt01EndText_;
    const HoldingCostRecords::Tables tables{Vehicle, Booking, Interim, Service, Extra};
    if (wholeFleet)
        return HoldingCostRecords::read(tables, range, std::nullopt, 0, db::today());
    const qint64 out = Vehicle.field("STATUS").asInteger() == 1 ? Vehicle.field("RA_NO").asInteger() : 0;
    return HoldingCostRecords::read(tables, range, Vehicle.field("UNIT").asInteger(), out, db::today());
}

TDMTarq::Rpt01Line TDMTarq::Rpt01ComputeLine()
{
    Rpt01Line line;
    auto& v = line.value;
    const QDate S = rpt01StartDate_;
    const QDate E = rpt01EndDate_;
    const QDate today = db::today();

    line.temporary = Vehicle.field("TEMPORARY").asBoolean();
    line.lease = Vehicle.field("LEASE").asBoolean();
    line.owned = !line.temporary && !line.lease;
    const QDate onFleet = Vehicle.field(line.temporary ? "D_TON" : "D_PURCHASE").asDate();
    const QDate offFleet = Vehicle.field(line.temporary ? "D_TOFF" : "D_DISPOSE").asDate();

    // On the fleet at the range start, or joined it during the range (no on-fleet date
    // counts as long ago).
    line.print = ((!onFleet.isValid() || onFleet <= S) && (!offFleet.isValid() || S <= offFleet))
                 || (onFleet.isValid() && S <= onFleet && onFleet <= E);
    v[at(Mileage)] = Currency::fromInt(Vehicle.field("MILEAGE").asInteger());

    // What the vehicle costs.
    if (line.owned) {
        v[at(Purchase)] = Vehicle.field("BUYPRICE").asCurrency();
        v[at(Depreciation)] = CalcDepreciation(true);
        v[at(NetBookValue)] = v[at(Purchase)] - v[at(Depreciation)];
    } else if (line.lease) {
        v[at(LeaseCost)] = CalcLeaseCost(true, false, S, E);
    } else {
        v[at(TemporaryCost)] = CalcLeaseCost(true, true, S, E);
    }

    const qint64 unitNumber = Vehicle.field("UNIT").asInteger();
    std::shared_ptr<const HoldingCostRecords> records = rpt01Records_;
    if (!records) {
        records = std::make_shared<const HoldingCostRecords>(rpt01ReadRecords(rpt01Run_));
        if (rpt01Run_)
            rpt01Records_ = records;
    }
    const HoldingCostRecords::Vehicle& mine = records->vehicle(unitNumber);

    // Agreements invoiced in the cash outs of the range (a credit note takes its revenue and
    // cross-hire back).
    for (const HoldingCostRecords::Invoice& invoice : mine.invoices) {
        const Currency sign = invoice.creditNote ? Currency::fromInt(-1) : Currency::fromInt(1);
        v[at(RentalRevenue)] += invoice.rentalRevenue * sign;
        v[at(CrossHire)] +=
            CrossHireOf(0, records->extras(invoice.resno), ExtraDef, Currency::fromInt(invoice.paidDays)) * sign;
    }

    // Work in progress of the agreement the vehicle is out on, up to the range end, for the
    // days not yet on interim invoices.
    if (Vehicle.field("STATUS").asInteger() == 1) {
        if (const HoldingCostRecords::Agreement* a = records->agreement(Vehicle.field("RA_NO").asInteger())) {
            const AgreementRevenueResult r =
                AgreementRevenue(a->terms, ExtraDef, records->extras(a->resno), E, false, false, false);
            v[at(WorkInProgress)] = r.revenue;
            v[at(CrossHireWIP)] = r.xxxTotal;
        }
    }
    // Closed agreements of the vehicle still to be invoiced: all their paid days.
    for (const HoldingCostRecords::Agreement& a : mine.toInvoice) {
        const AgreementRevenueResult r =
            AgreementRevenue(a.terms, ExtraDef, records->extras(a.resno), E, true, true, false);
        v[at(WorkInProgress)] += r.revenue;
        v[at(CrossHireWIP)] += r.xxxTotal;
    }

    // Overdue: the vehicle's latest agreement is still out more than 28 days after it started.
    if (const auto& latest = mine.latest) {
        if (latest->status == 1 && latest->start.isValid()
            && latest->start.daysTo(today) > HoldingCostRecords::OverdueAfterDays) {
            line.overdue = true;
            line.onRA = FormatNumber6(latest->raNo);
        }
    }

    // Interim invoices of the range.
    for (const HoldingCostRecords::InterimInvoice& invoice : mine.interims) {
        const std::vector<ChargedExtra>& extras = records->extras(invoice.resno);
        v[at(RentalRevenue)] += InterimRentalRevenueOf(invoice.goods, invoice.number, extras, ExtraDef);
        v[at(CrossHire)] +=
            CrossHireOf(static_cast<int>(invoice.number), extras, ExtraDef, Currency::fromInt(invoice.days));
    }

    // Maintenance within the range; estimates do not count, credits reduce it.
    v[at(Maintenance)] = mine.maintenance;

    const Currency zero;
    line.print = line.print || v[at(WorkInProgress)] != zero || v[at(RentalRevenue)] != zero
                 || v[at(Maintenance)] != zero || v[at(CrossHireWIP)] != zero || v[at(CrossHire)] != zero;
    if (line.print)
        line.monthsOnFleet = monthsAndWeeks(onFleet, today);
    return line;
}

bool TDMTarq::Rpt01GetData()
{
    const Rpt01Line line = Rpt01ComputeLine();
    const auto& v = line.value;
    if (line.overdue) {
        GroupTotals[TotalOverdue] += Currency::fromInt(1);
        ReportTotals[TotalOverdue] += Currency::fromInt(1);
    }
    if (!line.print)
        return false;
    for (int i : {Purchase, RentalRevenue, Maintenance, Depreciation, CrossHire, NetBookValue, LeaseCost,
                  TemporaryCost, WorkInProgress}) {
        GroupTotals[at(i)] += v[at(i)];
        ReportTotals[at(i)] += v[at(i)];
    }
    GroupTotals[TotalCrossHireWIP] += v[at(CrossHireWIP)];
    ReportTotals[TotalCrossHireWIP] += v[at(CrossHireWIP)];

    if (TQREndOfMonth* l = QREndOfMonth) {
        l->Detail->setColor(line.overdue ? QColor(Qt::yellow) : QColor(Qt::white));
        l->element("BuyPrice")->setVisible(line.owned);
        l->element("Depr")->setVisible(line.owned);
        l->element("NBV")->setVisible(line.owned);
        l->element("Lease")->setVisible(line.lease && !line.owned);
        l->element("Temp")->setVisible(!line.owned && !line.lease);
        const std::pair<const char*, int> money[] = {
            {"RentRev", RentalRevenue}, {"Mce", Maintenance},   {"Depr", Depreciation},   {"XHire", CrossHire},
            {"NBV", NetBookValue},      {"Lease", LeaseCost},   {"Temp", TemporaryCost}, {"WIP", WorkInProgress},
            {"XWIP", CrossHireWIP}};
        for (const auto& [name, i] : money)
            l->label(QString::fromLatin1(name))->setCaption(FormatAmount7(v[at(i)]));
        l->label("MonthsOnFleet")->setCaption(line.monthsOnFleet);
        l->label("Mileage")->setCaption(FormatNumber7(v[at(Mileage)], true, false));
        l->label("OnRA")->setCaption(line.onRA);
    }
    return true;
}

void TDMTarq::rpt01WriteTotals(const Totals& totals, bool group)
{
    TQREndOfMonth* l = QREndOfMonth;
    if (!l)
        return;
    const QString prefix = group ? QStringLiteral("Group") : QStringLiteral("Total");
    const std::pair<const char*, int> money[] = {
        {"Purch", Purchase},  {"RentRev", RentalRevenue}, {"Mce", Maintenance}, {"Depr", Depreciation},
        {"NBV", NetBookValue}, {"Lease", LeaseCost},      {"Temp", TemporaryCost}, {"WIP", WorkInProgress},
        {"XHire", CrossHire}, {"XWIP", int(TotalCrossHireWIP)}};
    for (const auto& [name, i] : money)
        l->label(prefix + QString::fromLatin1(name))->setCaption(FormatAmount7(totals[at(i)]));
    l->label(prefix + QStringLiteral("RA"))->setCaption(FormatNumber6(totals[TotalOverdue]));
}

void TDMTarq::Rpt01GroupTotals()
{
    rpt01WriteTotals(GroupTotals, true);
    ClearTotals(true, false);
}

void TDMTarq::Rpt01GrandTotals()
{
    rpt01WriteTotals(ReportTotals, false);
    ClearTotals(false, true);
    SetFilter(Vehicle, QString(), false);
    rpt01Run_ = false;
    rpt01Records_.reset();
}
