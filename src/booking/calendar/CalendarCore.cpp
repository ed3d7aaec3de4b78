/*
 * Works out one day of the calendar from the tables and returns it as a CalendarView, with counts
 * and ready-formatted rows. fill is the way in: it handles vehicles first, then reservations, and
 * both halves share the cached group descriptions. Each half searches for candidates, narrows them
 * in memory while collecting the agreement or renter numbers they refer to, reads those records
 * together, and only then builds the rows. The small date and text functions at the top hold the
 * rules for running, due back and overdue, and keep no state.
 */
#include "booking/calendar/CalendarCore.h"

#include "db/Currency.h"
#include "db/DbError.h"
#include "db/FirstOfEach.h"
#include "db/FoundRecords.h"
#include "db/RecordBuffer.h"
#include "db/RecordQuery.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"

#include <QSet>
#include <cmath>

namespace calendar {

// Used when a vehicle has no end date, so that the period test in fillVehicles needs no special
// case. Such a vehicle is live up to and including this day.
QDate OpenEndDate() { return QDate(2050, 12, 31); }

// Both ends count. A hire from 10 March for 3 days runs on 10, 11, 12 and 13 March, and one of 0
// days runs on its start day. An invalid start runs on no day.
bool RunsOn(const QDate& start, int hireDays, const QDate& day)
{
    return start.isValid() && start <= day && start.addDays(hireDays) >= day;
}

// For a start on 10 March and 3 days, out at 9.00 and in at 17.30 gives 12 March, while out at
// 17.30 and in at 9.00 gives 13 March. Equal times take no day off. An invalid start gives an
// invalid date, which IsOverdue treats as not overdue.
QDate DueBackDate(const QDate& start, int hireDays, double timeOut, double timeIn)
{
    // Times are compared as whole hundredths, so that tiny floating-point differences between two
    // equal times do not cost a day.
    const bool laterIn = std::lround(timeIn * 100) > std::lround(timeOut * 100);
    return start.addDays(hireDays - (laterIn ? 1 : 0));
}

// The due-back day itself is not overdue: due on 12 March, a vehicle becomes overdue on 13 March.
bool IsOverdue(const QDate& dueBack, const QDate& today) { return dueBack.isValid() && today > dueBack; }

QString TimeText(double hhmm)
{
    // Two decimals make 9.3 into "9.30", four characters, which then becomes "09.30"; 17.3 gives
    // "17.30" and stays as it is.
    QString t = QString::asprintf("%.2f", hhmm);
    if (t.size() == 4)
        t.prepend(QLatin1Char('0'));
    return t;
}

// The colour depends on the first two letters of the text built in fillVehicles, case included, so
// rewording a status there can change its colour. "Other" starts with "Ot" and stays black, as
// does an empty status.
QColor VehicleColour(const QString& status)
{
    if (status.startsWith(QLatin1String("Av")))
        return QColor(128, 128, 0); // olive
    if (status.startsWith(QLatin1String("On")))
        return QColor(0, 0, 128); // navy
    if (status.startsWith(QLatin1String("Ov")))
        return QColor(Qt::red);
    return QColor(Qt::black);
}

namespace {

// What a vehicle's agreement tells the calendar.
struct AgreementRead {
    QDate dueBack;
    QString timeIn;
    int status = -1;
};

// The agreements of these numbers, read together: for each number the booking an exact seek
// on index RA finds (the first with that number, in record order).
QHash<qint64, AgreementRead> AgreementsOf(const std::shared_ptr<db::Database>& database,
                                          const std::vector<qint64>& numbers)
{
    QHash<qint64, AgreementRead> read;
    if (numbers.empty())
        return read;
    const QString table = QStringLiteral("BOOKING");
    // The order of this list matters: defs and the values of each row are addressed below by the
    // same positions, from 0 for STARTDATE to 4 for STATUS.
    const QStringList fields = {QStringLiteral("STARTDATE"), QStringLiteral("HIREDAYS"), QStringLiteral("TIMEOUT"),
                                QStringLiteral("TIMEIN"), QStringLiteral("STATUS")};
    const db::TableDef def = database->tableDef(table);
    // These pointers refer to entries of def.fields, so def has to stay in scope as long as they
    // are used.
    std::vector<const db::FieldDef*> defs;
    for (const QString& f : fields)
        defs.push_back(&def.fields[def.fieldIndex(f)]);
    const QHash<qint64, QVariantList> found =
        db::FirstOfEach(database, table, QStringLiteral("RA_NO"), fields, numbers);
    // A number without a booking is simply absent from the result, and the caller takes that as no
    // agreement read.
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        const QVariantList& row = it.value();
        const double out = db::storedAsFloat(*defs[2], row.value(2));
        const double in = db::storedAsFloat(*defs[3], row.value(3));
        AgreementRead a;
        a.dueBack = DueBackDate(row.value(0).toDate(), int(db::storedAsInteger(*defs[1], row.value(1))), out, in);
        a.timeIn = TimeText(in);
        a.status = int(db::storedAsInteger(*defs[4], row.value(4)));
        read.insert(it.key(), a);
    }
    return read;
}

// The names of these renters as the reservation grid shows them (the first letter of the
// forename, a blank and the surname), read together; a renter not on file has none.
QHash<qint64, QString> RenterNamesOf(const std::shared_ptr<db::Database>& database, const std::vector<qint64>& renters)
{
    QHash<qint64, QString> names;
    if (renters.empty())
        return names;
    const QHash<qint64, QVariantList> found = db::FirstOfEach(
        database, QStringLiteral("RENTER"), QStringLiteral("RENTER"),
        {QStringLiteral("FORENAME"), QStringLiteral("SURNAME")}, renters);
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        names.insert(it.key(), it.value().value(0).toString().trimmed().left(1) + QLatin1Char(' ') +
                                   it.value().value(1).toString().trimmed());
    return names;
}

} // namespace

// Only references are kept: the caller owns the tables, and they must outlive this object and be
// open whenever fill is called.
CalendarData::CalendarData(db::Table& booking, db::Table& renter, db::Table& vehicle, db::Table& vtype, db::Table& groups)
    : booking_(booking), renter_(renter), vehicle_(vehicle), vtype_(vtype), groups_(groups)
{
}

// Looks the code up once per fill and remembers the answer. A code that is blank or not found is
// remembered as an empty description, so it is not sought again for the next row.
QString CalendarData::groupDescription(const QString& code)
{
    const QString key = code.trimmed();
    auto it = groupNames_.constFind(key);
    if (it != groupNames_.constEnd())
        return it.value();
    QString desc;
    // The seek uses at most the first two characters of the code, while the cache is keyed on the
    // whole trimmed code.
    if (!key.isEmpty() && groups_.seek(LeftStr(key, 2), db::SeekMode::Exact))
        desc = groups_.field("DESC").asString().trimmed();
    groupNames_.insert(key, desc);
    return desc;
}

// Same caching as groupDescription, keyed on the type number. Zero and negative numbers are not
// sought and give an empty text, as does a type not on file.
QString CalendarData::makeModel(qint64 vtype)
{
    auto it = makes_.constFind(vtype);
    if (it != makes_.constEnd())
        return it.value();
    QString text;
    if (vtype > 0 && vtype_.seek(FormatNumber6(std::int64_t(vtype)), db::SeekMode::Exact))
        text = vtype_.field("MAKE").asString().trimmed() + QLatin1Char(' ') + vtype_.field("MODEL").asString().trimmed();
    makes_.insert(vtype, text);
    return text;
}

CalendarView CalendarData::fill(const QDate& viewDay, const QDate& today, ViewMode mode, const QString& groupFilter)
{
    // The caches last for one fill only, so a description changed in the tables shows at the next
    // refresh.
    groupNames_.clear();
    makes_.clear();
    CalendarView v;
    fillVehicles(v, viewDay, today, mode, groupFilter.trimmed());
    fillReservations(v, viewDay, groupFilter.trimmed());
    return v;
}

void CalendarData::fillVehicles(CalendarView& v, const QDate& viewDay, const QDate& today, ViewMode mode,
                                const QString& group)
{
    // The units of every hire running on the day, in one search.
    QSet<qint64> inUse;
    {
        db::RecordQuery q(booking_.database(), QStringLiteral("BOOKING"));
        // Only the hires ending on or after the day (index ENDUSE), then the exact test.
        q.keyBetween(QStringLiteral("ENDUSE"), FormatDateYMD(viewDay), QVariant());
        q.between("STARTDATE", QVariant(), viewDay);
        q.dayOffsetBetween("STARTDATE", "HIREDAYS", 0, viewDay, QDate());
        // A set, because two hires of one unit can run on the same day, for example one ending and
        // the next starting; the vehicle must still count once.
        for (const QVariantList& row : q.select({QStringLiteral("UNIT")}))
            inUse.insert(row.value(0).toLongLong());
    }
    // The vehicles of index LIVEUNIT (those not sold, written off or returned: its key is
    // empty for them), in its order, in one search; the live ones of the fleet or the group.
    db::FoundRecords fleet(vehicle_.database(), QStringLiteral("VEHICLE"),
                           {QStringLiteral("UNIT"), QStringLiteral("REG_NO"), QStringLiteral("GROUP"),
                            QStringLiteral("VTYPE"), QStringLiteral("TEMPORARY"), QStringLiteral("LEASE"),
                            QStringLiteral("STATUS"), QStringLiteral("RA_NO"), QStringLiteral("D_PURCHASE"),
                            QStringLiteral("D_DISPOSE"), QStringLiteral("D_TON"), QStringLiteral("D_TOFF")});
    {
        db::RecordQuery q(vehicle_.database(), QStringLiteral("VEHICLE"));
        q.keyBetween(QStringLiteral("LIVEUNIT"), QString(QLatin1String("")), QVariant());
        q.orderBy(QStringLiteral("UNIT"));
        fleet.add(q);
    }
    std::vector<int> live;
    std::vector<qint64> agreementNumbers;
    for (int r = 0; r < fleet.size(); ++r) {
        // Both sides are trimmed (the filter was trimmed in fill), so padding in the field does
        // not matter. This comes before the counting, so all the counts are for the chosen group.
        if (!group.isEmpty() && fleet.text(r, "GROUP").trimmed() != group)
            continue;
        // A temporary vehicle is judged by its D_TON and D_TOFF dates, others by purchase and
        // disposal.
        const bool temporary = fleet.logical(r, "TEMPORARY");
        const QDate from = fleet.date(r, temporary ? "D_TON" : "D_PURCHASE");
        QDate to = fleet.date(r, temporary ? "D_TOFF" : "D_DISPOSE");
        if (!to.isValid())
            to = OpenEndDate();
        // First and last day both count as live. A vehicle without a start date is left out, and
        // so is one bought on 1 May when the day viewed is 30 April.
        if (!from.isValid() || from > viewDay || to < viewDay)
            continue;
        live.push_back(r);
        // Numbers are gathered here so that the agreements can be read together before the second
        // loop needs them.
        if (const qint64 ra = fleet.integer(r, "RA_NO"); ra > 0)
            agreementNumbers.push_back(ra);
    }
    // The agreements of those out on one, in a few searches.
    const QHash<qint64, AgreementRead> agreements = AgreementsOf(booking_.database(), agreementNumbers);
    for (int r : live) {
        ++v.onFleet;
        const qint64 unit = fleet.integer(r, "UNIT");
        const qint64 ra = fleet.integer(r, "RA_NO");
        // constEnd stands for "no agreement", whether the vehicle has no number or its number was
        // not found, so agreementRead must be checked before found is used.
        const auto found = ra > 0 ? agreements.constFind(ra) : agreements.constEnd();
        const bool agreementRead = found != agreements.constEnd();
        ViewMode listedIn;
        bool overdue = false;
        // The order of the tests puts each live vehicle in exactly one count, so onFleet is the
        // sum of the three. A hire running on the day wins over lateness. Lateness is measured
        // against today: due back on 12 March with today 11 March, a vehicle with no hire on 20
        // March counts as available when that day is viewed.
        if (inUse.contains(unit)) {
            ++v.onRent;
            listedIn = OnRentView;
        } else if (agreementRead && found->status == 1 && IsOverdue(found->dueBack, today)) {
            ++v.overdue;
            overdue = true;
            listedIn = OverdueView;
        } else {
            ++v.available;
            listedIn = AvailableView;
        }
        // The counts are already taken, so they are right in every view; only the vehicles of the
        // chosen view go on to the text look-ups.
        if (listedIn != mode)
            continue;
        VehicleRow row;
        row.unit = FormatNumber6(std::int64_t(unit));
        row.regNo = fleet.text(r, "REG_NO").trimmed();
        row.makeModel = makeModel(fleet.integer(r, "VTYPE"));
        row.group = groupDescription(fleet.text(r, "GROUP"));
        // The text follows the STATUS field, not the view, so the available view can list a
        // vehicle as "In for service". A value not handled here leaves the text empty.
        switch (int(fleet.integer(r, "STATUS"))) {
        case 0: row.status = QStringLiteral("Available"); break;
        case 1:
            row.status = (overdue ? QStringLiteral("Overdue RA") : QStringLiteral("On RA")) +
                         FormatCurr(QStringLiteral("%6.0f"), Currency::fromInt(ra));
            // Without an agreement record the text ends after the number, as there is no date or
            // time to show.
            if (agreementRead)
                row.status += QStringLiteral(" due back ") + FormatDateOrBlank(found->dueBack) +
                              QStringLiteral(" at ") + found->timeIn;
            break;
        case 2: row.status = QStringLiteral("In for service"); break;
        case 3: row.status = QStringLiteral("In for repairs"); break;
        case 4:
            row.status = fleet.logical(r, "LEASE")       ? QStringLiteral("Lease vehicle returned")
                         : fleet.logical(r, "TEMPORARY") ? QStringLiteral("Temporary vehicle off fleet")
                                                         : QStringLiteral("Vehicle sold");
            break;
        case 5: row.status = QStringLiteral("Written off"); break;
        case 6: row.status = QStringLiteral("Other"); break;
        default: break;
        }
        // Must follow the switch, since the colour is taken from the finished text.
        row.colour = VehicleColour(row.status);
        v.vehicles << row;
    }
}

void CalendarData::fillReservations(CalendarView& v, const QDate& viewDay, const QString& group)
{
    // The reservations (the bookings of index RESUSE: its key is empty for the others)
    // running on the day, in its order (by start date and number), in one search.
    const std::shared_ptr<db::Database> database = booking_.database();
    db::FoundRecords reserved(database, QStringLiteral("BOOKING"),
                              {QStringLiteral("RESNO"), QStringLiteral("STATUS"), QStringLiteral("GROUPCHRG"),
                               QStringLiteral("STARTDATE"), QStringLiteral("HIREDAYS"), QStringLiteral("RENTER"),
                               QStringLiteral("TIMEOUT"), QStringLiteral("TIMEIN"), QStringLiteral("DEPOSIT")});
    {
        db::RecordQuery q(database, QStringLiteral("BOOKING"));
        q.keyBetween(QStringLiteral("RESUSE"), QString(QLatin1String("")), QVariant());
        q.between(QStringLiteral("STARTDATE"), QVariant(), viewDay);
        q.dayOffsetBetween(QStringLiteral("STARTDATE"), QStringLiteral("HIREDAYS"), 0, viewDay, QDate());
        q.orderBy(QStringLiteral("STARTDATE"));
        q.orderBy(QStringLiteral("RESNO"));
        reserved.add(q);
    }
    std::vector<int> listed;
    std::vector<qint64> renters;
    for (int r = 0; r < reserved.size(); ++r) {
        // Only bookings with STATUS 0 are listed, even if the search returned others.
        if (reserved.integer(r, "STATUS") != 0)
            continue;
        if (!group.isEmpty() && reserved.text(r, "GROUPCHRG").trimmed() != group)
            continue;
        // Applies the shared running rule to each row as well, which also turns away a row without
        // a valid start date.
        if (!RunsOn(reserved.date(r, "STARTDATE"), int(reserved.integer(r, "HIREDAYS")), viewDay))
            continue;
        listed.push_back(r);
        // Only renters of rows that passed the tests are collected, so no names are read for
        // reservations that will not be shown.
        if (const qint64 renter = reserved.integer(r, "RENTER"); renter > 0)
            renters.push_back(renter);
    }
    // Their renters' names, read together.
    const QHash<qint64, QString> names = RenterNamesOf(renter_.database(), renters);
    // listed holds row numbers in search order, so the grid keeps the order by start date and
    // number.
    for (int r : listed) {
        ++v.reserved;
        ReservationRow row;
        row.resNo = FormatNumber6(std::int64_t(reserved.integer(r, "RESNO")));
        row.group = groupDescription(reserved.text(r, "GROUPCHRG").trimmed());
        // A renter number that is zero, negative or not on file gives an empty name.
        row.renter = names.value(reserved.integer(r, "RENTER"));
        const QDate start = reserved.date(r, "STARTDATE");
        const int days = int(reserved.integer(r, "HIREDAYS"));
        const double out = reserved.number(r, "TIMEOUT");
        const double in = reserved.number(r, "TIMEIN");
        row.start = FormatDateOrBlank(start) + QStringLiteral(" at ") + TimeText(out);
        // The same rule as DueBackDate. From 1 June for 7 days, out at 10.00 and in at 16.00 ends
        // on 7 June; in at 9.00 ends on 8 June.
        const bool earlierOut = std::lround(out * 100) < std::lround(in * 100);
        row.end = FormatDateOrBlank(start.addDays(days - (earlierOut ? 1 : 0))) + QStringLiteral(" at ") + TimeText(in);
        const double deposit = reserved.number(r, "DEPOSIT");
        row.deposit = QString::asprintf("%7.2f", deposit);
        // Green marks a reservation with a deposit above zero; none at all, or a negative amount,
        // shows red. The colour applies to the whole row.
        row.colour = deposit > 0 ? QColor(Qt::darkGreen) : QColor(Qt::red);
        v.reservations << row;
    }
}

} // namespace calendar
