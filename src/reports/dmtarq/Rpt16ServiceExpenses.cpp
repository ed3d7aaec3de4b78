// The service-history expenses report: per vehicle group and vehicle, the service costs of a
// date range in five cost columns (estimates whatever their date), with the miles and days
// left before the vehicle goes back or is sold.
#include "db/Clock.h"
#include "db/DbError.h"
#include "db/RecordQuery.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/MainCore.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/PeriodExtras.h"
#include "reports/layouts/QRFleetRpt.h"

#include <QColor>

namespace {
// Totals 0 to 4: the cost columns; 5: entries of a transaction type without a column.
constexpr int Columns = 5;
constexpr std::size_t OtherTypes = 5;
using Sums = std::array<Currency, Columns + 1>;
} // namespace

// The service records of a run of the report, read together on its first line: each
// vehicle's sums by cost column, so that no line asks the database on its own.
struct TDMTarq::Rpt16Run {
    QHash<qint64, Sums> sums; // by unit: those of units 1 to 999999 (see holds)
    // The units whose service records a scope on the unit's six figures finds, which the
    // reading took.
    static bool holds(qint64 unit) { return unit >= 1 && unit <= 999999; }
};

namespace {

// One service record into a vehicle's sums: estimates whatever their date, the other types
// within the range; credits count against.
void addService(Sums& sums, qint64 tranType, const QDate& date, Currency parts, Currency labour, bool credit,
                const QDate& start, const QDate& end)
{
    const int column = TDMTarq::Rpt16Column(static_cast<int>(tranType));
    const bool inRange = date.isValid() && date >= start && date <= end;
    if (column != 4 && !inRange)
        return;
    Currency amount = RoundMoney(parts + labour);
    if (credit)
        amount = -amount;
    sums[column < 0 ? OtherTypes : std::size_t(column)] += amount;
}

} // namespace

TDMTarq::Rpt16Run& TDMTarq::rpt16Run()
{
    if (rpt16Run_)
        return *rpt16Run_;
    rpt16Run_ = std::make_shared<Rpt16Run>();
    Rpt16Run& run = *rpt16Run_;
    if (!Service.isOpen())
        return run;
    // The records of the range, and the estimates (the one type counted whatever its date): a
    // record found by both counts once.
    const std::shared_ptr<db::Database> database = Service.database();
    periodextras::FoundRecords found(database, QStringLiteral("SERVICE"),
                                     {QStringLiteral("UNIT"), QStringLiteral("TRANTYPE"), QStringLiteral("TRANDATE"),
                                      QStringLiteral("PARTS"), QStringLiteral("LABOUR"), QStringLiteral("CREDIT")});
    db::RecordQuery inRange(database, QStringLiteral("SERVICE"));
    inRange.between(QStringLiteral("TRANDATE"), rpt16Start_, rpt16End_);
    found.add(inRange);
    for (int tranType = 0; tranType <= 9; ++tranType)
        if (Rpt16Column(tranType) == 4) {
            db::RecordQuery estimates(database, QStringLiteral("SERVICE"));
            estimates.equals(QStringLiteral("TRANTYPE"), tranType);
            found.add(estimates);
        }
    QSet<qint64> counted;
    for (int row = 0; row < found.size(); ++row) {
        const qint64 unit = found.integer(row, "UNIT");
        if (!Rpt16Run::holds(unit) || counted.contains(found.recNo(row)))
            continue;
        counted.insert(found.recNo(row));
        addService(run.sums[unit], found.integer(row, "TRANTYPE"), found.date(row, "TRANDATE"),
                   found.money(row, "PARTS"), found.money(row, "LABOUR"), found.logical(row, "CREDIT"), rpt16Start_,
                   rpt16End_);
    }
    return run;
}

int TDMTarq::Rpt16Column(int tranType)
{
    static const int columns[] = {0, 1, 3, 1, 2, 1, 1, 3, 1, 4};
    return tranType >= 0 && tranType <= 9 ? columns[tranType] : -1;
}

bool TDMTarq::Rpt16Create(bool tablesOpen)
{
    try {
        if (!tablesOpen) {
            if (!OpenTable(Breakdown, QString(), DataFolder, QStringLiteral("Breakdown"))
                || !OpenTable(VType, QStringLiteral("TYPE"), DataFolder, QStringLiteral("Vehicle type"))
                || !OpenTable(Service, QString(), DataFolder, QStringLiteral("Service history"))
                || !OpenTable(Vehicle, QString(), DataFolder, QStringLiteral("Vehicle"))
                || !OpenTable(Group, QStringLiteral("GROUP"), DataFolder, QStringLiteral("Group")))
                return false;
        }
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    if (QRFleetRpt) {
        QRFleetRpt->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRFleetRpt->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

bool TDMTarq::Rpt16SetVars(int option, const QDate& startDate, const QDate& endDate)
{
    rpt16Option_ = option;
    rpt16Start_ = startDate;
    rpt16End_ = endDate;
    if (endDate < startDate) {
        platform::showOk(QStringLiteral("This is an invalid MID date range"));
        return false;
    }
    return true;
}

void TDMTarq::Rpt16Initialise()
{
    Service.setIndexName(QStringLiteral("MAINT"));
    Group.setIndexName(QStringLiteral("GROUP"));
    Vehicle.cancelScope();
    Vehicle.setIndexName(QStringLiteral("GROUP"));
    static const char* const kinds[] = {"", " .AND. LEASE", " .AND. !LEASE .AND. !TEMPORARY", " .AND. TEMPORARY"};
    static const char* const titles[] = {"All vehicle", "Leased vehicle", "Owned vehicle", "Temporary vehicle"};
    const int option = std::clamp(rpt16Option_, 0, 3);
    SetFilter(Vehicle, QStringLiteral("(STATUS < 4 .OR. STATUS > 5)") + QString::fromLatin1(kinds[option]), true);
    ClearTotals(true, true);
    // The run's lines read the service records afresh.
    rpt16Run_.reset();
    if (QRFleetRpt)
        QRFleetRpt->report().setTitle(QString::fromLatin1(titles[option])
                                      + QStringLiteral(" service history expenses report between ")
                                      + FormatDateDMY(rpt16Start_) + QStringLiteral(" and ") + FormatDateDMY(rpt16End_));
}

void TDMTarq::Rpt16GetGroup()
{
    const QString code = Vehicle.field("GROUP").asString();
    const bool found = Group.seek(code, db::SeekMode::Exact);
    if (QRFleetRpt) {
        QRFleetRpt->label("GroupCode")->setCaption(code);
        // A group code that is not on file still heads its vehicles.
        QRFleetRpt->label("GroupDesc")->setCaption(found ? Group.field("DESC").asString() : QStringLiteral("** not on file **"));
    }
}

void TDMTarq::Rpt16GetService()
{
    const QDate today = db::today();
    // A date not entered counts as the day before 31/12/1899: far in the past.
    const auto daysTo = [&](const char* field) { return DaysBetween(today, Vehicle.field(field).asDate()); };
    const qint64 mileage = Vehicle.field("MILEAGE").asInteger();
    qint64 milesLeft = 0, daysLeft = 0;
    if (Vehicle.field("LEASE").asBoolean()) {
        milesLeft = Vehicle.field("LMILEAGE").asInteger() - mileage;
        daysLeft = daysTo("D_DUEBACK");
    } else if (!Vehicle.field("TEMPORARY").asBoolean()) {
        milesLeft = Vehicle.field("SELLMILES").asInteger() - mileage;
        daysLeft = daysTo("D_SELLON");
    }
    const bool white = daysLeft >= 30 && milesLeft >= 500;

    Sums sums{};
    const qint64 unit = Vehicle.field("UNIT").asInteger();
    if (Rpt16Run::holds(unit)) {
        sums = rpt16Run().sums.value(unit);
    } else {
        // A unit the reading did not take: its records sought on their own.
        const QString key = FormatNumber6(unit);
        SetScope(Service, key, QStringLiteral("MAINT"), key);
        for (; !Service.eof(); Service.next())
            addService(sums, Service.field("TRANTYPE").asInteger(), Service.field("TRANDATE").asDate(),
                       Service.field("PARTS").asCurrency(), Service.field("LABOUR").asCurrency(),
                       Service.field("CREDIT").asBoolean(), rpt16Start_, rpt16End_);
        Service.cancelScope();
    }
    for (std::size_t i = 0; i <= OtherTypes; ++i) {
        GroupTotals[i] += sums[i];
        ReportTotals[i] += sums[i];
    }
    if (TQRFleetRpt* l = QRFleetRpt) {
        l->label("MilesLeft")->setCaption(FormatNumber6(std::int64_t(milesLeft)));
        l->label("DaysLeft")->setCaption(FormatNumber6(std::int64_t(daysLeft)));
        for (int i = 0; i < Columns; ++i)
            l->label(QStringLiteral("Cost%1").arg(i))->setCaption(FormatAmount7(sums[std::size_t(i)]));
        l->SetLine(white ? QColor(Qt::white) : QColor(Qt::yellow), sums[OtherTypes]);
    }
}

namespace {
void showTotals(TQRFleetRpt* l, const QString& prefix, const TDMTarq::Totals& totals)
{
    if (!l)
        return;
    for (int i = 0; i < Columns; ++i)
        l->label(prefix + QString::number(i))->setCaption(FormatAmount7(totals[std::size_t(i)]));
    // Entries of a transaction type without a cost column, when there are any.
    report::Label* other = l->label(prefix + QStringLiteral("Other"));
    other->setCaption(QStringLiteral("Other transaction types ") + FormatAmount7(totals[OtherTypes]).trimmed());
    other->setVisible(totals[OtherTypes] != Currency());
}
} // namespace

void TDMTarq::Rpt16GroupTotals()
{
    showTotals(QRFleetRpt, QStringLiteral("Group"), GroupTotals);
    ClearTotals(true, false);
}

void TDMTarq::Rpt16GrandTotals()
{
    showTotals(QRFleetRpt, QStringLiteral("Grand"), ReportTotals);
    ClearTotals(false, true);
}
