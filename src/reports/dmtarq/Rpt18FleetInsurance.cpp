// Report 011: the fleet insurance report (every vehicle with its insured value, mileage use,
// days on rent and the month's additions and disposals, with category totals and fleet
// counts), the insurance group report and the motor insurance database (MID) report, whose
// additions and disposals are written to the MID.ADT return.
#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/RecordBuffer.h"
#include "db/RecordQuery.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/genfunc/SealedTables.h"
#include "main/genfunc/WorkTables.h"
#include "main/shell/MainCore.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/PeriodExtras.h"
#include "reports/layouts/QRVclValue.h"

#include <QColor>
#include <QDir>
#include <algorithm>

namespace {

// The MID return's file name in the export folder.
const char* const MidFileName = "MID.ADT";

// The units whose bookings a vehicle's scope on the unit-and-reservation index finds by the
// unit's six figures alone.
bool sixFigures(qint64 unit) { return unit >= 1 && unit <= 999999; }

} // namespace

// A booking of a vehicle as its line reads it.
struct TDMTarq::Rpt18Hire {
    // A status of 0 is a reservation, 1 an agreement still out and 2 one that has come back;
    // milesIn is used for status 2 alone. The record number breaks ties when the bookings are
    // sorted.
    qint64 resno = 0, recno = 0, status = 0, milesOut = 0, milesIn = 0, hireDays = 0;
    QDate start;
    // Turns the miles of a returned booking into a deduction, see Rpt18GetDetails.
    bool creditNote = false;
};

// What the lines of a run of the report read of the bookings and interim invoices: read
// together on the first line that needs them, so that no line asks the database on its own.
struct TDMTarq::Rpt18Run {
    bool read = false;       // the bookings were read (the tables were open)
    bool fleet = false;      // the bookings of every vehicle were read (else of the temporary ones)
    QSet<qint64> temporary;  // the temporary vehicles whose bookings were read
    QSet<qint64> sought;     // vehicles whose bookings were sought on their own
    // The bookings of each unit, in the order of the unit-and-reservation index.
    QHash<qint64, std::vector<Rpt18Hire>> hires;
    // The agreements whose interim invoices were read, and the highest mileage of those
    // invoices of each that has any.
    QSet<qint64> interimsRead;
    QHash<qint64, qint64> highestMileage;

    // Tells whether the bookings of a unit are complete in hires. A unit that was read but has no
    // bookings is held too, so an empty list is an answer and does not start another search.
    bool holds(qint64 unit) const
    {
        return sought.contains(unit) || (read && sixFigures(unit) && (fleet || temporary.contains(unit)));
    }
};

// Builds the run on the first call and hands back the same one until Rpt18Initialise drops it.
// rpt18Mid_ must be set before that first call, because it decides which bookings are read.
TDMTarq::Rpt18Run& TDMTarq::rpt18Run()
{
    if (rpt18Run_)
        return *rpt18Run_;
    rpt18Run_ = std::make_shared<Rpt18Run>();
    Rpt18Run& run = *rpt18Run_;
    // The fleet's lines read every vehicle's bookings; the MID's lines only a temporary
    // vehicle's last agreement.
    run.fleet = !rpt18Mid_;
    // With a table closed, read stays false: holds then accepts no unit until rpt18Hires has
    // sought it on its own.
    if (!Booking.isOpen() || !Vehicle.isOpen())
        return run;
    // Set before the rows are gone through, since holds, which filters them below, depends on it.
    run.read = true;
    const std::shared_ptr<db::Database> database = Booking.database();
    periodextras::FoundRecords found(database, QStringLiteral("BOOKING"),
                                     {QStringLiteral("UNIT"), QStringLiteral("RESNO"), QStringLiteral("STATUS"),
                                      QStringLiteral("MILESOUT"), QStringLiteral("MILESIN"), QStringLiteral("HIREDAYS"),
                                      QStringLiteral("STARTDATE"), QStringLiteral("CREDNOTE")});
    if (run.fleet) {
        db::RecordQuery q(database, QStringLiteral("BOOKING"));
        // The same limits as sixFigures, so that what is read here and what holds promises agree.
        q.between(QStringLiteral("UNIT"), QVariant(1), QVariant(999999));
        found.add(q);
    } else {
        const std::shared_ptr<db::Database> vehicles = Vehicle.database();
        const db::TableDef def = vehicles->tableDef(QStringLiteral("VEHICLE"));
        const db::FieldDef& unitDef = def.fields[def.fieldIndex(QStringLiteral("UNIT"))];
        db::RecordQuery q(vehicles, QStringLiteral("VEHICLE"));
        q.isTrue(QStringLiteral("TEMPORARY"));
        std::vector<qint64> units;
        for (const QVariantList& row : q.select({QStringLiteral("UNIT")})) {
            // The query gives the value as it is stored, so the field's definition is needed to
            // turn it into a number.
            units.push_back(db::storedAsInteger(unitDef, row.value(0)));
            run.temporary.insert(units.back());
        }
        periodextras::AllOfEach(found, database, QStringLiteral("BOOKING"), QStringLiteral("UNIT"), units);
    }
    for (int row = 0; row < found.size(); ++row) {
        const qint64 unit = found.integer(row, "UNIT");
        // Keeps out rows of units the run does not answer for, whose lists could otherwise be
        // taken for complete.
        if (!run.holds(unit))
            continue;
        Rpt18Hire h;
        h.resno = found.integer(row, "RESNO");
        h.recno = found.recNo(row);
        h.status = found.integer(row, "STATUS");
        h.milesOut = found.integer(row, "MILESOUT");
        h.milesIn = found.integer(row, "MILESIN");
        h.hireDays = found.integer(row, "HIREDAYS");
        h.start = found.date(row, "STARTDATE");
        h.creditNote = found.logical(row, "CREDNOTE");
        run.hires[unit].push_back(h);
    }
    std::vector<qint64> out;
    for (auto it = run.hires.begin(); it != run.hires.end(); ++it) {
        // Puts the rows into reservation order, with the record number deciding between equal
        // ones: 120 (record 9), 95 (record 30), 120 (record 4) become 95, 120 (record 4), 120
        // (record 9). Rpt18ShowOnMID relies on this order to find the last agreement.
        std::sort(it->begin(), it->end(), [](const Rpt18Hire& a, const Rpt18Hire& b) {
            return std::pair(a.resno, a.recno) < std::pair(b.resno, b.recno);
        });
        for (const Rpt18Hire& h : *it)
            if (h.status == 1)
                out.push_back(h.resno);
    }
    // The interim invoices of the agreements out, whose mileage gives the miles of the hire.
    if (run.fleet && Interim.isOpen() && !out.empty()) {
        // Read for the fleet's lines alone: Rpt18GetDetails is what asks for the highest mileage,
        // and it returns early for the MID.
        periodextras::FoundRecords interims(Interim.database(), QStringLiteral("INTERIM"),
                                            {QStringLiteral("RESNO"), QStringLiteral("MILEAGE")});
        periodextras::AllOfEach(interims, Interim.database(), QStringLiteral("INTERIM"), QStringLiteral("RESNO"), out);
        // Takes in the agreements without an invoice as well, so that one missing from
        // highestMileage is known to have none and is not sought again.
        run.interimsRead = QSet<qint64>(out.cbegin(), out.cend());
        for (int row = 0; row < interims.size(); ++row) {
            const qint64 resno = interims.integer(row, "RESNO");
            if (!run.interimsRead.contains(resno))
                continue;
            const qint64 mileage = interims.integer(row, "MILEAGE");
            // The first invoice of an agreement sets the figure and later ones can only raise it:
            // 12800, 13500, 13100 leaves 13500.
            const auto at = run.highestMileage.find(resno);
            if (at == run.highestMileage.end())
                run.highestMileage.insert(resno, mileage);
            else
                *at = std::max(*at, mileage);
        }
    }
    return run;
}

// Gives a unit's bookings in reservation order, from the run or, for a unit it does not hold, by a
// search whose result is kept in the run. The reference points into the hash: finish with it
// before asking for another unit, which may insert and move the entries, and before the run is
// dropped.
const std::vector<TDMTarq::Rpt18Hire>& TDMTarq::rpt18Hires(qint64 unit)
{
    Rpt18Run& run = rpt18Run();
    if (!run.holds(unit)) {
        // A unit the reading did not take: its bookings sought on the unit's index.
        if (!rpt18Bookings_) {
            // A table object of its own, opened once and kept, so that the search does not move
            // Booking's record, index or scope.
            rpt18Bookings_ = std::make_unique<db::Table>();
            rpt18Bookings_->setDatabase(Booking.database());
            rpt18Bookings_->setTableName(Booking.tableName());
            rpt18Bookings_->open();
            rpt18Bookings_->setIndexName(QStringLiteral("UNITRES"));
        }
        db::Table& b = *rpt18Bookings_;
        const QString key = FormatNumber6(std::int64_t(unit));
        // The same key at both ends narrows the index to this one unit.
        b.setScope(key, key);
        // Creates the entry even when no booking follows, leaving an empty list for the unit. The
        // record number is not filled in below, as the index already gives the order and these
        // rows are not sorted.
        std::vector<Rpt18Hire>& hires = run.hires[unit];
        for (b.first(); !b.eof(); b.next()) {
            Rpt18Hire h;
            h.resno = b.field("RESNO").asInteger();
            h.status = b.field("STATUS").asInteger();
            h.milesOut = b.field("MILESOUT").asInteger();
            h.milesIn = b.field("MILESIN").asInteger();
            h.hireDays = b.field("HIREDAYS").asInteger();
            h.start = b.field("STARTDATE").asDate();
            h.creditNote = b.field("CREDNOTE").asBoolean();
            hires.push_back(h);
        }
        b.cancelScope();
        // Marked once the list is complete; without it the next request would append the same
        // bookings a second time.
        run.sought.insert(unit);
    }
    return run.hires[unit];
}

// The highest mileage known for an agreement, starting from its mileage out, so the result is
// never below that. Out at 12000 with invoices at 12800 and 13500 gives 13500, a hire of 1500
// miles; with no invoices it gives 12000, a hire of 0 miles.
qint64 TDMTarq::rpt18HighestMileage(qint64 resno, qint64 out)
{
    Rpt18Run& run = rpt18Run();
    qint64 highest = out;
    if (run.interimsRead.contains(resno)) {
        const auto at = run.highestMileage.constFind(resno);
        return at == run.highestMileage.cend() ? highest : std::max(highest, *at);
    }
    // An agreement the reading did not take: its interim invoices sought on their own.
    if (db::Table* interims = lookUp(interimLookUp_, Interim, QStringLiteral("RES"))) {
        const QString key = FormatNumber6(resno);
        interims->setScope(key, key);
        for (interims->first(); !interims->eof(); interims->next())
            highest = std::max(highest, interims->field("MILEAGE").asInteger());
        interims->cancelScope();
    }
    return highest;
}

// Opens the tables of the report unless the caller says they are open already. When one cannot be
// opened the result is false and active_ is left as it was.
bool TDMTarq::Rpt18Create(bool tablesOpen)
{
    try {
        if (!tablesOpen && !openReportTables({{&Group, "", "Vehicle groups"},
                                              {&Breakdown, "", "Breakdown"},
                                              {&VType, "", "Vehicle types"},
                                              {&Vehicle, "CATEGORY", "Vehicle"},
                                              {&Booking, "UNITRES", "Bookings"},
                                              {&Interim, "RES", "Interim invoices"},
                                              {&R10, "", "Insurance categories"},
                                              {&Stats, "PERIOD", "Stats"},
                                              {&System, "", "System"}}))
            return false;
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    return true;
}

// Sets up a run: keeps the options, filters and orders the vehicles, clears the totals and writes
// the headings. The filters replace one another and do not add up: additions overrides current,
// and groups overrides both. The result is false when no vehicle passes the filter and
// evenWhenEmpty is not set.
bool TDMTarq::Rpt18Initialise(bool mid, bool current, bool additions, bool evenWhenEmpty, bool groups)
{
    rpt18Mid_ = mid;
    rpt18Current_ = current;
    rpt18Additions_ = additions;
    rpt18Groups_ = groups;
    // Fixed once for the whole run and compared with MTHON and MTHOFF, so that a run going past
    // midnight at a month's end keeps to one month.
    rpt18YearMonth_ = CurrentYearMonth();
    // The run's lines read the bookings afresh.
    rpt18Run_.reset();
    System.first();
    // Without a system record the date stays null.
    rpt18DMID_ = System.eof() ? QDate() : System.field("DMID").asDate();
    const QString yyyymm = QString::number(rpt18YearMonth_);

    Vehicle.cancelScope();
    QString filter;
    // Statuses 3 to 5 drop out unless MthOff is this month. In 202405, a vehicle of status 4 with
    // MthOff 202404 is left out, and one with 202405 stays in.
    if (current)
        filter = QStringLiteral("((Status < 3) or (Status > 5) or (MthOff = ") + yyyymm + QStringLiteral("))");
    if (additions) {
        // With flag 19 set, a vehicle without a DOnMID date must also have a LastRent date, no
        // later than the system record's DMID date.
        QString x;
        if (MainState().GetFlags(19))
            x = QStringLiteral(" and (!EMPTY(LastRent)) and (CTOD(\"") + FormatDateDMY(rpt18DMID_)
                + QStringLiteral("\") >= LastRent)");
        // Two kinds of vehicle pass: those without a DOnMID date, and those of status 4 or 5 that
        // have one but no DOffMID date yet.
        filter = QStringLiteral("((EMPTY(DOnMID)") + x
                 + QStringLiteral(") or (((Status = 4) or (Status = 5)) and (!EMPTY(DOnMID)) and (EMPTY(DOffMID))))");
    }
    if (groups)
        filter = QStringLiteral("((Status < 3) or (Status > 5))");
    Vehicle.setFilter(filter);
    // An empty filter is switched off, so that all vehicles are gone through.
    Vehicle.setFiltered(!filter.isEmpty());
    Vehicle.setIndexName(QStringLiteral("CATEGORY"));
    // Goes to the first vehicle that passes the filter; the test for an empty report further down
    // depends on this position.
    Vehicle.first();
    ClearTotals(true, true);

    QString title;
    if (additions)
        title = QStringLiteral("M.I.D. additions and disposals since ") + FormatDateDMY(rpt18DMID_);
    else if (groups)
        title = QStringLiteral("Insurance group report");
    else
        title = QString::fromLatin1(mid ? "M.I.D. report" : "Fleet insurance report")
                + QString::fromLatin1(current ? " - current fleet only" : " - fleet including disposed vehicles");
    if (QRVclValue) {
        report::Report& r = QRVclValue->report();
        setHeader(r, title);
        QString company = MainState().GetLocation(TMainState::LocReportSiteName);
        if (mid && !groups) {
            // The MID heading carries the site name followed by locations 2 to 6, separated by
            // commas. It is set after setHeader so that this longer text is the one that stays.
            for (int n = 2; n <= 6; ++n)
                company += QStringLiteral(",") + MainState().GetLocation(n);
            if (auto* l = r.find<report::Label>(QStringLiteral("CompanyName")))
                l->setCaption(company);
        }
    }
    if (!evenWhenEmpty && Vehicle.eof()) {
        // Takes the filter off again, as no report follows that would need it.
        Vehicle.setFiltered(false);
        platform::showOk(QStringLiteral("There is no data to print"));
        return false;
    }
    return true;
}

// Clears the counts, the opening fleet and the printed flag for a new pass over the vehicles.
// Without counts the opening figures stay at zero and the statistics are not read.
void TDMTarq::Rpt18StartPass(bool counts)
{
    rpt18Counts_ = Rpt18Counts();
    rpt18Start_ = {};
    rpt18Printed_ = false;
    if (!counts)
        return;
    // The fleet at the start of the month: the previous period's statistics record.
    db::Table stats;
    // A second table object on the same file, so that the move to the last record leaves Stats
    // where it is.
    stats.setDatabase(Stats.database());
    stats.setTableName(Stats.tableName());
    stats.open();
    stats.setIndexName(QStringLiteral("PERIOD"));
    // The last period in the index is taken as the current one, and the record before it gives the
    // opening fleet: with 202404 and 202405 at the end, 202404 is read. If there is just one
    // record, stepping back meets the start of the table and the zeros stay.
    stats.last();
    if (!stats.eof())
        stats.prior();
    if (!stats.eof() && !stats.bof()) {
        // The order owned, leased, temporary, total is the one Rpt18ShowCounts expects.
        rpt18Start_[0] = int(stats.field("OFLEET").asInteger());
        rpt18Start_[1] = int(stats.field("LFLEET").asInteger());
        rpt18Start_[2] = int(stats.field("TFLEET").asInteger());
        rpt18Start_[3] = rpt18Start_[0] + rpt18Start_[1] + rpt18Start_[2];
    }
}

// Works out and fills in one vehicle's line of the fleet report. The result is false when the
// vehicle gets no line, and its insured value is then left out of the totals too.
bool TDMTarq::Rpt18GetDetails()
{
    const qint64 status = Vehicle.field("STATUS").asInteger();
    if (rpt18Mid_)
        return false;
    // The same rule as in the filter for the current fleet: a vehicle gone in an earlier month
    // gets no line.
    if ((status == 4 || status == 5) && Vehicle.field("MTHOFF").asInteger() != rpt18YearMonth_ && rpt18Current_)
        return false;

    const qint64 unit = Vehicle.field("UNIT").asInteger();
    bool any = false;
    // The miles of the hire start at -1, so that a vehicle without an open agreement is not
    // mistaken for one whose hire shows 0 miles.
    qint64 startMileage = 0, revenueMiles = 0, daysOnRent = 0, hireMiles = -1;
    const QDate today = db::today();
    for (const Rpt18Hire& b : rpt18Hires(unit)) {
        if (b.status == 0)
            continue;
        const qint64 out = b.milesOut;
        // The lowest mileage out of all agreements stands for the mileage at the start. The flag
        // is needed because 0 can be a real reading. A vehicle without agreements starts at 0, and
        // its whole mileage counts as driven.
        startMileage = any ? std::min(startMileage, out) : out;
        any = true;
        if (b.status == 1) {
            // Both the first day and today count: a hire that began on 1 May is at 10 days on 10
            // May, 9 days apart plus 1.
            daysOnRent += b.start.daysTo(today) + 1;
            // A vehicle still out has no mileage in, so the highest interim invoice stands in for
            // it.
            hireMiles = rpt18HighestMileage(b.resno, out) - out;
            revenueMiles += hireMiles;
        } else if (b.status == 2) {
            // A credit note takes its miles off again: 200 miles on an agreement and 200 on its
            // credit note leave 0.
            const qint64 miles = b.milesIn - out;
            revenueMiles += b.creditNote ? -miles : miles;
        }
    }

    const qint64 mileage = Vehicle.field("MILEAGE").asInteger();
    // The miles outside hires are this figure less the revenue miles: at 30000, with a start of
    // 10000 and 18500 revenue miles, 20000 were driven and 1500 of them were not on hire.
    const qint64 driven = mileage - startMileage;
    const bool lease = Vehicle.field("LEASE").asBoolean();
    const bool temporary = Vehicle.field("TEMPORARY").asBoolean();
    // A temporary vehicle has no limit, so its own mileage is used and the allowance comes out as
    // 0. For a leased vehicle with a limit of 40000 and 42500 on the clock the allowance is -2500.
    const qint64 limit = temporary ? mileage
        : lease                    ? Vehicle.field("LMILEAGE").asInteger()
                                   : Vehicle.field("SELLMILES").asInteger();
    const qint64 insVal = Vehicle.field("INSVAL").asInteger();
    // Element 1 holds the insured value at both levels. It is added before the layout is looked
    // at, so the totals do not depend on there being one.
    GroupTotals[1] += Currency::fromInt(insVal);
    ReportTotals[1] += Currency::fromInt(insVal);
    rpt18Printed_ = true;

    if (!QRVclValue)
        return true;
    report::Report& r = QRVclValue->report();
    auto set = [this](const char* name, const QString& text) {
        if (auto* l = QRVclValue->label(QString::fromLatin1(name)))
            l->setCaption(text);
    };
    const VehicleFields calc = VehicleCalcFields();
    set("UNIT", QString::number(unit));
    set("REG_NO", Vehicle.field("REG_NO").asString());
    set("OwnedType", calc.OwnedType);
    set("MakeAndModel", calc.MakeAndModel);
    set("StartMileage", QString::number(startMileage));
    set("MILEAGE", QString::number(mileage));
    set("Driven", QString::number(driven));
    set("Allowance", QString::number(limit - mileage));
    set("NRMiles", QString::number(driven - revenueMiles));
    set("INSVAL", QString::number(insVal));
    set("BUYFROM", Vehicle.field("BUYFROM").asString());
    set("CategoryDesc", calc.CategoryDesc);
    const bool onHire = Vehicle.field("STATUS").asInteger() == 1;
    if (report::Band* band = r.band(QStringLiteral("DetailBand")))
        band->setColor(onHire ? QColor(Qt::yellow) : QColor(Qt::white));
    if (auto* days = QRVclValue->label(QStringLiteral("Days"))) {
        days->setCaption(onHire ? QString::number(daysOnRent) : QString());
        QFont f = days->font();
        // Bold marks a vehicle on hire whose invoices show no mileage above the mileage out.
        f.setBold(onHire && hireMiles == 0);
        days->setFont(f);
    }
    // Nine blanks take the place of the word Additions or Disposals in the heading, so a number
    // six characters wide ends where Unit does: 9 + 6 = 15, and 9 + 2 + 4 = 15.
    const QString memoLine = QStringLiteral("         ") + FormatNumber6(std::int64_t(unit)) + QStringLiteral("  ")
                             + Vehicle.field("REG_NO").asString();
    // A vehicle that came and went in the same month is listed in both memos.
    const bool added = Vehicle.field("MTHON").asInteger() == rpt18YearMonth_;
    const bool gone = Vehicle.field("MTHOFF").asInteger() == rpt18YearMonth_;
    set("Addition", added ? QStringLiteral("Yes") : QString());
    set("Disposal", gone ? QStringLiteral("Yes") : QString());
    for (auto [name, applies] : {std::pair{"AdditionMemo", added}, std::pair{"DisposalMemo", gone}}) {
        if (!applies)
            continue;
        if (auto* memo = QRVclValue->label(QString::fromLatin1(name))) {
            // The memo grows by one line for each vehicle; Rpt18ClearSummary has to put the bare
            // heading back before another pass, or the vehicles would be listed twice.
            memo->setCaption(memo->caption() + QLatin1Char('\n') + memoLine);
            memo->setVisible(true);
        }
    }
    return true;
}

// Prints the insured value of a category or of the whole report and then clears that one total.
// The report total is kept separately, so clearing the category's does not touch it.
void TDMTarq::Rpt18Totals(bool reportLevel)
{
    Totals& t = reportLevel ? ReportTotals : GroupTotals;
    if (QRVclValue)
        if (auto* l = QRVclValue->label(QString::fromLatin1(reportLevel ? "GrandIV" : "CatIV")))
            l->setCaption(FormatCurr(QStringLiteral("%8.0f"), t[1]));
    t[1] = Currency();
}

// Puts the two memos back to their headings and hides them; the first addition or disposal shows
// its memo again.
void TDMTarq::Rpt18ClearSummary()
{
    rpt18Printed_ = false;
    if (!QRVclValue)
        return;
    for (auto [name, heading] : {std::pair{"AdditionMemo", "Additions  Unit  Reg no"},
                                 std::pair{"DisposalMemo", "Disposals  Unit  Reg no"}})
        if (auto* memo = QRVclValue->label(QString::fromLatin1(name))) {
            memo->setCaption(QString::fromLatin1(heading));
            memo->setVisible(false);
        }
}

// Prints and clears the category's insured value, then tells whether a vehicle line was made. The
// flag is not reset here: it covers everything since the last Rpt18StartPass or Rpt18ClearSummary.
bool TDMTarq::Rpt18CategoryFooter()
{
    Rpt18Totals(false);
    const bool printed = rpt18Printed_;
    return printed;
}

// Collects the MID details of the current vehicle. Both the printed line and the record in the
// return take them from here, so the two agree.
TDMTarq::MIDFields TDMTarq::Rpt18MIDFields()
{
    MIDFields m;
    m.regNo = Vehicle.field("REG_NO").asString();
    const VehicleFields calc = VehicleCalcFields();
    m.make = calc.VehicleMake;
    m.model = calc.ModelType;
    QString insType;
    // Without a matching vehicle type the insurance type stays empty, and the search for its short
    // name is then skipped as well.
    if (VType.isOpen() && VType.seek(FormatNumber6(Vehicle.field("VTYPE").asInteger()), db::SeekMode::Exact)) {
        m.derivative = VType.field("DERIVATIVE").asString();
        m.seats = VType.field("SEATS").asInteger();
        m.weight = VType.field("WEIGHT").asFloat();
        insType = VType.field("INSTYPE").asString();
    }
    if (R10.isOpen() && !insType.isEmpty() && R10.seek(insType.left(3), db::SeekMode::Exact))
        m.iType = R10.field("SHORTNAME").asString();
    m.size = Vehicle.field("SIZE").asInteger();
    // No registration date gives no year (not the year of an empty date).
    const QDate registered = Vehicle.field("D_REG").asDate();
    // The year is the last four characters of the formatted date: 14/03/2019 gives 2019.
    m.manufYear = registered.isValid() ? FormatDateDMY(registered).right(4) : QString();
    m.insVal = Vehicle.field("INSVAL").asInteger();
    const bool temporary = Vehicle.field("TEMPORARY").asBoolean();
    m.on = Vehicle.field(temporary ? "D_TON" : "D_PURCHASE").asDate();
    m.off = Vehicle.field(temporary ? "D_TOFF" : "D_DISPOSE").asDate();
    m.licensee = MainState().GetLocation(22);
    m.vin = Vehicle.field("VIN").asString();
    return m;
}

// Decides whether the current vehicle belongs on the MID and, if asked to write while the return
// is open, adds its record. Vehicles that are not temporary always belong; a temporary one needs
// at least 14 days.
bool TDMTarq::Rpt18ShowOnMID(bool write)
{
    const bool temporary = Vehicle.field("TEMPORARY").asBoolean();
    const QDate on = Vehicle.field(temporary ? "D_TON" : "D_PURCHASE").asDate();
    const QDate off = Vehicle.field(temporary ? "D_TOFF" : "D_DISPOSE").asDate();
    // A vehicle still on fleet is measured up to today.
    const QDate end = off.isValid() ? off : db::today();
    // A date not entered counts as the day before 31/12/1899, so a temporary vehicle
    // without an on-fleet date has been on fleet long enough.
    bool show = !temporary || DaysBetween(on, end) >= 14;
    // Example: on fleet since 1 May and today is 8 May, so 7 days are too few; but the last
    // agreement began on 3 May for 14 days and ends on 17 May, which makes 16, and the vehicle is
    // shown. Once an off-fleet date is entered, the days up to it are final.
    if (!show && !off.isValid()) {
        // A temporary vehicle still on fleet: its last agreement (reservations do not
        // count) decides.
        const Rpt18Hire* last = nullptr;
        // The list is in reservation order, so the last match is the agreement with the highest
        // number. The pointer stays good because the bookings are not asked for again before it is
        // used.
        for (const Rpt18Hire& b : rpt18Hires(Vehicle.field("UNIT").asInteger()))
            if (b.status != 0)
                last = &b;
        if (last && last->start.isValid())
            show = DaysBetween(on, last->start.addDays(last->hireDays)) >= 14;
    }
    if (show && write && mid_) {
        const MIDFields m = Rpt18MIDFields();
        db::Table& t = *mid_;
        t.append();
        t.field("REG_NO").setAsString(m.regNo);
        t.field("ITYPE").setAsString(m.iType);
        t.field("MAKE").setAsString(m.make);
        t.field("MODEL").setAsString(m.model);
        t.field("DERIVATIVE").setAsString(m.derivative);
        t.field("SIZE").setAsInteger(m.size);
        t.field("MANUFYEAR").setAsString(m.manufYear);
        t.field("INSVAL").setAsInteger(m.insVal);
        t.field("SEATS").setAsInteger(m.seats);
        t.field("WEIGHT").setAsFloat(m.weight);
        SetDateField(t, QStringLiteral("VCLON"), m.on);
        SetDateField(t, QStringLiteral("VCLOFF"), m.off);
        t.field("LICENSEE").setAsString(m.licensee);
        t.field("VIN").setAsString(m.vin);
        t.post();
        // Remembers which units went into the return, in the order written; CreateMID empties the
        // list.
        midUnits_ << Vehicle.field("UNIT").asInteger();
    }
    return show;
}

void TDMTarq::Rpt18MIDLine()
{
    if (!QRVclValue)
        return;
    const MIDFields m = Rpt18MIDFields();
    auto set = [this](const char* name, const QString& text) {
        if (auto* l = QRVclValue->label(QString::fromLatin1(name)))
            l->setCaption(text);
    };
    set("REG_NO", m.regNo);
    set("SHORTNAME", m.iType);
    set("VehicleMake", m.make);
    set("ModelType", m.model);
    set("DERIVATIVE", m.derivative);
    set("SIZE", QString::number(m.size));
    set("ManufYear", m.manufYear);
    set("INSVAL", QString::number(m.insVal));
    set("Seats", m.seats > 0 ? QString::number(m.seats) : QString());
    set("Weight", m.weight > 0 ? QString::number(m.weight, 'f', 1) : QString());
    set("VclOn", FormatDateDMY(m.on));
    set("VclOff", FormatDateDMY(m.off));
    set("VIN", m.vin);
    set("Licensee", m.licensee);
}

// Finds the insurance description of the current vehicle through its type. It also leaves the
// group table on the vehicle's group, which Rpt18GroupLine goes on to use.
QString TDMTarq::Rpt18InsuranceGroup()
{
    QString vclType;
    db::Table* groups = lookUp(groupLookUp_, Group, QStringLiteral("GROUP"));
    // The key is cut or filled up to two characters for the exact match: A becomes A and a blank.
    if (groups && groups->seek(Vehicle.field("GROUP").asString().left(2).leftJustified(2, QLatin1Char(' ')),
                               db::SeekMode::Exact))
        vclType = groups->field("VCLTYPE").asString();
    QString insType, descr;
    if (VType.isOpen() && VType.seek(FormatNumber6(Vehicle.field("VTYPE").asInteger()), db::SeekMode::Exact))
        insType = VType.field("INSTYPE").asString();
    // A soft search may stop at the next higher key, or run off the end when there is none, hence
    // the test for the end.
    if (R10.isOpen() && R10.seek(insType.left(3), db::SeekMode::Soft) && !R10.eof())
        descr = R10.field("DESCR").asString();
    // For a record of TYPE 002 the description is replaced according to the vehicle group: MPV for
    // VCLTYPE 003, Minibus for any other. This reads the record the search above stopped at, so
    // the order matters.
    if (R10.isOpen() && !R10.eof() && R10.field("TYPE").asString() == QLatin1String("002"))
        descr = vclType == QLatin1String("003") ? QStringLiteral("MPV") : QStringLiteral("Minibus");
    return descr;
}

bool TDMTarq::Rpt18GroupLine()
{
    if (!QRVclValue)
        return true;
    auto set = [this](const char* name, const QString& text) {
        if (auto* l = QRVclValue->label(QString::fromLatin1(name)))
            l->setCaption(text);
    };
    // Must come before the group is read below, since this call does the search in the group
    // table.
    const QString insuranceGroup = Rpt18InsuranceGroup();
    db::Table* groups = lookUp(groupLookUp_, Group, QStringLiteral("GROUP"));
    // No new search is made; comparing the codes shows whether the table really stands on this
    // vehicle's group.
    const bool found = groups && !groups->eof()
        && groups->field("GROUP").asString() == Vehicle.field("GROUP").asString().left(2);
    QString typeDescr;
    if (found) {
        if (db::Table* rates = rateTable()) {
            rates->seek(groups->field("VCLTYPE").asString().left(3), db::SeekMode::Soft);
            if (!rates->eof())
                typeDescr = rates->field("DESCR").asString();
        }
    }
    const VehicleFields calc = VehicleCalcFields();
    set("UNIT", QString::number(Vehicle.field("UNIT").asInteger()));
    set("REG_NO", Vehicle.field("REG_NO").asString());
    set("MAKE", calc.VehicleMake);
    set("MODELTYPE", calc.ModelType);
    set("VEMKOGRP", Vehicle.field("VEMKOGRP").asString());
    set("GROUP", Vehicle.field("GROUP").asString());
    set("DESC", found ? groups->field("DESC").asString() : QString());
    set("DESCR", typeDescr);
    set("InsuranceGroup", insuranceGroup);
    return true;
}

// Adds the current vehicle to the closing fleet, by type and by ownership. Vehicles of status 4 or
// 5 count only if MTHOFF is this month.
void TDMTarq::Rpt18CountVehicle()
{
    const qint64 status = Vehicle.field("STATUS").asInteger();
    if ((status == 4 || status == 5) && Vehicle.field("MTHOFF").asInteger() != rpt18YearMonth_)
        return;
    int type = 0;
    db::Table* groups = lookUp(groupLookUp_, Group, QStringLiteral("GROUP"));
    // The type is the group's VCLTYPE read as a number, so 003 gives 3; a missing group or a code
    // that is not a number gives 0.
    if (groups && groups->seek(Vehicle.field("GROUP").asString().left(2).leftJustified(2, QLatin1Char(' ')),
                               db::SeekMode::Exact))
        type = groups->field("VCLTYPE").asString().trimmed().toInt();
    // Vehicles without a usable type are counted as type 1, which Rpt18ShowCounts prints as cars.
    if (type == 0)
        type = 1;
    // A type above 9 has no counter of its own, but the vehicle still goes into the ownership
    // counts and the total.
    if (type >= 1 && type <= 9)
        ++rpt18Counts_.byType[std::size_t(type)];
    // Lease is tested first, so a vehicle marked both leased and temporary counts once, as leased.
    // The three counts therefore add up to the total.
    if (Vehicle.field("LEASE").asBoolean())
        ++rpt18Counts_.leased;
    else if (Vehicle.field("TEMPORARY").asBoolean())
        ++rpt18Counts_.temporary;
    else
        ++rpt18Counts_.owned;
    ++rpt18Counts_.total;
}

// Prints the opening fleet of Rpt18StartPass in the labels ending in 1 and the counted fleet in
// those ending in 2, so it belongs after the last Rpt18CountVehicle.
void TDMTarq::Rpt18ShowCounts()
{
    if (!QRVclValue)
        return;
    auto set = [this](const QString& name, int value) {
        if (auto* l = QRVclValue->label(name))
            l->setCaption(QString::number(value));
    };
    // These names, the counts below and rpt18Start_ share one order and have to be changed
    // together.
    const char* names[] = {"Owned", "Leased", "Temp", "Total"};
    const int now[] = {rpt18Counts_.owned, rpt18Counts_.leased, rpt18Counts_.temporary, rpt18Counts_.total};
    for (int i = 0; i < 4; ++i) {
        set(QString::fromLatin1(names[i]) + "1", rpt18Start_[std::size_t(i)]);
        set(QString::fromLatin1(names[i]) + "2", now[i]);
    }
    // The place in the list is the type number; the empty first entry keeps cars at 1, as there is
    // no type 0.
    const char* types[] = {"", "Cars", "Vans", "MPV", "Minibus", "Lorry", "SmallVan", "Motorhome", "Motorcycle", "LCV"};
    for (int t = 1; t <= 9; ++t)
        set(QString::fromLatin1(types[t]), rpt18Counts_.byType[std::size_t(t)]);
}

// Starts a new MID return in the export folder, which is created if need be. Rpt18ShowOnMID adds
// the records and CloseMID finishes the file.
bool TDMTarq::CreateMID(const QString& exportFolder)
{
    // Finishes a return that is still open before its table object is replaced.
    CloseMID();
    midUnits_.clear();
    QDir().mkpath(exportFolder);
    // The four lists are read side by side, so a field must be added or removed at the same place
    // in each. WEIGHT, the tenth, is thus a number of length 4 with 1 decimal.
    const QStringList names = {"REG_NO", "ITYPE", "MAKE",     "MODEL", "DERIVATIVE", "SIZE",     "MANUFYEAR",
                               "INSVAL", "SEATS", "WEIGHT",   "VCLON", "VCLOFF",     "LICENSEE", "VIN"};
    const QStringList types = {"C", "C", "C", "C", "C", "N", "C", "N", "N", "N", "D", "D", "C", "C"};
    const QList<int> lengths = {8, 10, 15, 20, 20, 4, 4, 6, 2, 4, 8, 8, 30, 20};
    const QList<int> decimals = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    mid_ = std::make_unique<db::Table>();
    try {
        CreateNamedTable(*mid_, int(names.size()), names, types, lengths, decimals, QString(), QString(), QString(),
                         exportFolder, QString::fromLatin1(MidFileName));
    } catch (const db::DbError& e) {
        // With no table left, Rpt18ShowOnMID still decides on vehicles but writes nothing.
        mid_.reset();
        platform::showOk(e.message());
        return false;
    }
    return true;
}

// Closes the return and seals its file. With no return open it does nothing, so it can be called
// again.
void TDMTarq::CloseMID()
{
    if (!mid_)
        return;
    // The path has to be taken before closing, because it comes from the open table's database. A
    // table that never opened gives an empty path, and nothing is sealed.
    const QString path = mid_->isOpen() ? mid_->database()->path() : QString();
    mid_->close();
    mid_.reset();
    // Everything written goes into the file itself, sealed, before it is zipped.
    if (!path.isEmpty())
        SealNamedTable(path);
}
