// Report 004, usability: for each day of a range the vehicles on fleet, the vehicles on
// rent and the usage percentage. The day counts come from one sweep over the vehicles'
// fleet dates and one over the hires for the whole range, not from a rescan per day; the
// monthly summary and the insurance declaration read the same counts.
#include "db/Clock.h"
#include "db/Database.h"
#include "db/RecordQuery.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/PeriodExtras.h"
#include "reports/layouts/QRUsability.h"

#include <algorithm>

namespace {

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// A vehicle without a disposal date stays on fleet up to this day.
const QDate NoOffDate(2050, 12, 31);

// Adds `sign` to every day of [from, to] that lies within the range of `counts`.
void addSpan(std::vector<int>& delta, const QDate& start, const QDate& end, QDate from, QDate to, int sign)
{
    // An invalid `from` or `to` stands for an open end: the span then begins before the range or
    // runs past it. Spans wholly outside the range leave here, so that after the clamping below
    // the offsets stay between 0 and the last day's.
    if (from.isValid() && from > end)
        return;
    if (to.isValid() && to < start)
        return;
    if (!from.isValid() || from < start)
        from = start;
    if (!to.isValid() || to > end)
        to = end;
    // Dates stored the wrong way round are dropped. Without this, a span from the 10th to the 5th
    // would put -1 on the 6th to the 9th.
    if (from > to)
        return;
    // Only the two edges of the span are written, however long it is; `runningSums` turns them
    // into day counts. With a range starting on 1 March, a span from 3 to 5 March adds `sign` at
    // index 2 and takes it away at index 5, so indexes 2, 3 and 4 carry it.
    delta[std::size_t(start.daysTo(from))] += sign;
    delta[std::size_t(start.daysTo(to)) + 1] -= sign;
}

// The result is one element shorter than `delta`, whose last slot only takes the closing edge of
// spans that reach the final day. `delta` must not be empty, or the unsigned size would wrap
// round.
std::vector<int> runningSums(const std::vector<int>& delta)
{
    std::vector<int> out(delta.size() - 1);
    int running = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = running += delta[i];
    return out;
}

} // namespace

bool TDMTarq::openReportTables(std::initializer_list<TableToOpen> tables)
{
    // A table that is already open stays open and only changes its index, and that only when a
    // name is given. `index` is dereferenced, so pass "" and not null for no index. At the first
    // table that fails to open the loop stops, leaving the earlier ones open and `active_` as it
    // was.
    for (const TableToOpen& t : tables) {
        if (t.table->isOpen()) {
            if (*t.index)
                t.table->setIndexName(QString::fromLatin1(t.index));
            continue;
        }
        if (!OpenTable(*t.table, QString::fromLatin1(t.index), DataFolder, QString::fromLatin1(t.caption)))
            return false;
    }
    active_ = true;
    return true;
}

void TDMTarq::setHeader(report::Report& r, const QString& title)
{
    auto set = [&r](const char* name, const QString& text) {
        // A label the layout does not have is passed over.
        if (auto* l = r.find<report::Label>(QString::fromLatin1(name)))
            l->setCaption(text);
    };
    set("CompanyName", MainState().GetLocation(TMainState::LocReportSiteName));
    set("UserName", QStringLiteral("User : ") + MainState().GetUser());
    // An empty title keeps the present one: `Rpt04Create` passes none because the range is not
    // settled yet, and `Rpt04Initialise` sets it with the dates.
    if (!title.isEmpty())
        r.setTitle(title);
}

TDMTarq::FleetDays TDMTarq::CountFleetDays(const QDate& start, const QDate& end)
{
    FleetDays days;
    days.start = start;
    days.end = end;
    // An invalid or reversed range gives back its dates with empty count vectors.
    if (!start.isValid() || !end.isValid() || end < start)
        return days;
    // Both end days count, so 1 to 31 March is 31 days; each vector has one slot more for the
    // closing edge.
    const std::size_t n = std::size_t(start.daysTo(end)) + 1;
    std::vector<int> fleet(n + 1, 0), rent(n + 1, 0);

    // The vehicles' fleet dates, and the hires, each read in one search.
    const std::shared_ptr<db::Database> database = Vehicle.isOpen() ? Vehicle.database() : Booking.database();
    periodextras::FoundRecords vehicles(database, QStringLiteral("VEHICLE"),
                                        {QStringLiteral("TEMPORARY"), QStringLiteral("D_TON"), QStringLiteral("D_PURCHASE"),
                                         QStringLiteral("D_TOFF"), QStringLiteral("D_DISPOSE")});
    {
        db::RecordQuery all(database, QStringLiteral("VEHICLE"));
        vehicles.add(all);
    }
    for (int v = 0; v < vehicles.size(); ++v) {
        // The flag picks which pair of dates bounds the vehicle's time on fleet. The off date
        // itself still counts as a day on fleet.
        const bool temporary = vehicles.logical(v, "TEMPORARY");
        const QDate on = vehicles.date(v, temporary ? "D_TON" : "D_PURCHASE");
        QDate off = vehicles.date(v, temporary ? "D_TOFF" : "D_DISPOSE");
        if (!off.isValid())
            off = NoOffDate;
        // A missing on date counts as before any day.
        addSpan(fleet, start, end, on, off, 1);
    }

    const QStringList hireFields = {QStringLiteral("STATUS"), QStringLiteral("STARTDATE"), QStringLiteral("HIREDAYS"),
                                    QStringLiteral("CREDNOTE")};
    // Closed agreements whose hire can still run on the first day (by the day their hire
    // ends): a hire of h days is on rent from its start for h days, one of 0 days on its start
    // day.
    periodextras::FoundRecords closed(database, QStringLiteral("BOOKING"), hireFields);
    {
        db::RecordQuery q(database, QStringLiteral("BOOKING"));
        periodextras::WithinScope(q, QStringLiteral("USAGE"), FormatDateYMD(start), QStringLiteral("99999999"));
        closed.add(q);
    }
    for (int b = 0; b < closed.size(); ++b) {
        // The scope above selects by date, not by status. Agreements of status 1 are added by the
        // second search, so letting them through here would count them twice.
        if (closed.integer(b, "STATUS") != 2)
            continue;
        const QDate from = closed.date(b, "STARTDATE");
        const qint64 hire = closed.integer(b, "HIREDAYS");
        // A missing start must be skipped here, since `addSpan` would take it as running from
        // before the range.
        if (!from.isValid() || hire < 0)
            continue;
        // The start day is the first day of the hire: 3 days from 10 March end on 12 March.
        const QDate to = hire == 0 ? from : from.addDays(hire - 1);
        // A credit note takes its days off the count instead of adding them.
        addSpan(rent, start, end, from, to, closed.logical(b, "CREDNOTE") ? -1 : 1);
    }
    // Agreements out: on rent from their start onwards.
    periodextras::FoundRecords out(database, QStringLiteral("BOOKING"), hireFields);
    {
        db::RecordQuery q(database, QStringLiteral("BOOKING"));
        periodextras::WithinScope(q, QStringLiteral("STATUS"), QStringLiteral("1"), QStringLiteral("1"));
        out.add(q);
    }
    for (int b = 0; b < out.size(); ++b) {
        const QDate from = out.date(b, "STARTDATE");
        // The invalid end date keeps the agreement on rent to the end of the range, whatever its
        // HIREDAYS says.
        if (from.isValid())
            addSpan(rent, start, end, from, QDate(), out.logical(b, "CREDNOTE") ? -1 : 1);
    }
    days.onFleet = runningSums(fleet);
    days.onRent = runningSums(rent);
    return days;
}

void TDMTarq::Rpt04PrepareDays(const QDate& start, const QDate& end) { rpt04Days_ = CountFleetDays(start, end); }

void TDMTarq::Rpt04GetVehicles(const QDate& day)
{
    // A day outside the counts held is counted alone, and that replaces the whole stored range.
    // Walking through many days without preparing their range first would therefore read the
    // tables again for each day.
    if (!rpt04Days_.covers(day))
        Rpt04PrepareDays(day, day);
    GroupTotals[0] = Currency::fromInt(rpt04Days_.fleetOn(day));
}

void TDMTarq::Rpt04GetOnRent(const QDate& day)
{
    if (!rpt04Days_.covers(day))
        Rpt04PrepareDays(day, day);
    GroupTotals[1] = Currency::fromInt(rpt04Days_.rentOn(day));
}

// `start` and `end` are results: the range proposed to the caller, which takes effect only through
// `Rpt04SetVars`.
bool TDMTarq::Rpt04Create(QDate& start, QDate& end, bool tablesOpen)
{
    try {
        if (!tablesOpen && !openReportTables({{&Breakdown, "", "Breakdown"},
                                              {&VType, "", "Vehicle types"},
                                              {&Vehicle, "", "Vehicle"},
                                              {&Group, "", "Group"},
                                              {&Booking, "", "Booking"}}))
            return false;
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    // Needed for the `tablesOpen` path, which does not go through `openReportTables`.
    active_ = true;
    const QDate today = db::today();
    // With the tables already open the range begins at the last run, and a valid date in the
    // System record wins over the one in the main state. Otherwise it begins on the first of the
    // month: on 17 May, 1 to 17 May.
    if (tablesOpen) {
        start = MainState().GetDates(TMainState::DateLastRun);
        if (System.isOpen()) {
            System.first();
            if (!System.eof() && System.field("D_LASTRUN").asDate().isValid())
                start = System.field("D_LASTRUN").asDate();
        }
    } else {
        start = QDate(today.year(), today.month(), 1);
    }
    end = today;
    if (QRUsability)
        setHeader(QRUsability->report(), QString());
    return true;
}

bool TDMTarq::Rpt04SetVars(const QDate& start, const QDate& end)
{
    // Equal dates pass as a range of one day. A refused range leaves the earlier one in place.
    if (end < start) {
        platform::showOk(QStringLiteral("The usability start date cannot be before the end date"));
        return false;
    }
    rpt04Start_ = start;
    rpt04End_ = end;
    return true;
}

void TDMTarq::Rpt04Initialise()
{
    if (QRUsability)
        setHeader(QRUsability->report(), QStringLiteral("Usability report between ") + FormatDateDMY(rpt04Start_)
                                             + QStringLiteral(" and ") + FormatDateDMY(rpt04End_));
    ClearTotals(true, true);
    rpt04Day_ = rpt04Start_;
    // Counting the whole range up front lets the line for each day read from memory.
    Rpt04PrepareDays(rpt04Start_, rpt04End_);
}

// Each call prints one day and moves on; false means the range is used up. `Rpt04Initialise` must
// have set the first day.
bool TDMTarq::Rpt04GetData()
{
    if (!rpt04Day_.isValid() || rpt04Day_ > rpt04End_)
        return false;
    rpt04Line(rpt04Day_);
    rpt04Day_ = rpt04Day_.addDays(1);
    return true;
}

void TDMTarq::rpt04Line(const QDate& day)
{
    Rpt04GetVehicles(day);
    Rpt04GetOnRent(day);
    const Currency fleet = GroupTotals[0];
    const Currency rent = GroupTotals[1];
    // A day without vehicles shows 0 rather than dividing by zero; 30 on rent out of 40 gives
    // 75.00.
    GroupTotals[2] = fleet.raw == 0 ? Currency() : Currency::mulDiv(rent, Currency::fromInt(100), fleet);
    // The totals are added before the layout is checked, so they also build up when there is none
    // to fill.
    ReportTotals[0] += fleet;
    ReportTotals[1] += rent;
    if (!QRUsability)
        return;
    QRUsability->label("Day")->setCaption(FormatDateDMY(day));
    QRUsability->label("OnFleet")->setCaption(FormatCurr(QStringLiteral("%6.0f"), fleet));
    QRUsability->label("OnRent")->setCaption(FormatCurr(QStringLiteral("%6.0f"), rent));
    QRUsability->label("Usage")->setCaption(FormatCurr(QStringLiteral("%7.2f"), GroupTotals[2]) + QStringLiteral("%"));
}

void TDMTarq::Rpt04GrandTotals()
{
    qint64 days = rpt04Start_.daysTo(rpt04End_) + 1;
    // The count is 0 when the end lies one day before the start; 1 keeps the divisions below
    // valid.
    if (days == 0)
        days = 1;
    const Currency d = Currency::fromInt(days);
    const Currency avgFleet = ReportTotals[0] / d;
    const Currency avgRent = ReportTotals[1] / d;
    // Usage comes from the summed days, not from the mean of the daily percentages. With 10 of 10
    // on one day and 0 of 30 on the next it is 10 * 100 / 40 = 25%, where the mean would say 50%.
    const Currency usage = ReportTotals[0].raw == 0
        ? Currency()
        : Currency::mulDiv(ReportTotals[1], Currency::fromInt(100), ReportTotals[0]);
    if (QRUsability) {
        QRUsability->label("AvgFleet")->setCaption(FormatCurr(QStringLiteral("%7.2f"), avgFleet));
        QRUsability->label("AvgRent")->setCaption(FormatCurr(QStringLiteral("%7.2f"), avgRent));
        QRUsability->label("TotalUsage")->setCaption(FormatCurr(QStringLiteral("%7.2f"), usage) + QStringLiteral("%"));
    }
    ClearTotals(false, true);
}
