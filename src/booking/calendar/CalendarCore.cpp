#include "booking/calendar/CalendarCore.h"

#include "db/Currency.h"
#include "db/DbError.h"
#include "db/RecordQuery.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"

#include <QSet>
#include <cmath>

namespace calendar {

QDate OpenEndDate() { return QDate(2050, 12, 31); }

bool RunsOn(const QDate& start, int hireDays, const QDate& day)
{
    return start.isValid() && start <= day && start.addDays(hireDays) >= day;
}

QDate DueBackDate(const QDate& start, int hireDays, double timeOut, double timeIn)
{
    const bool laterIn = std::lround(timeIn * 100) > std::lround(timeOut * 100);
    return start.addDays(hireDays - (laterIn ? 1 : 0));
}

bool IsOverdue(const QDate& dueBack, const QDate& today) { return dueBack.isValid() && today > dueBack; }

QString TimeText(double hhmm)
{
    QString t = QString::asprintf("%.2f", hhmm);
    if (t.size() == 4)
        t.prepend(QLatin1Char('0'));
    return t;
}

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

CalendarData::CalendarData(db::Table& booking, db::Table& renter, db::Table& vehicle, db::Table& vtype, db::Table& groups)
    : booking_(booking), renter_(renter), vehicle_(vehicle), vtype_(vtype), groups_(groups)
{
}

QString CalendarData::groupDescription(const QString& code)
{
    const QString key = code.trimmed();
    auto it = groupNames_.constFind(key);
    if (it != groupNames_.constEnd())
        return it.value();
    QString desc;
    if (!key.isEmpty() && groups_.seek(LeftStr(key, 2), db::SeekMode::Exact))
        desc = groups_.field("DESC").asString().trimmed();
    groupNames_.insert(key, desc);
    return desc;
}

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
        for (const QVariantList& row : q.select({QStringLiteral("UNIT")}))
            inUse.insert(row.value(0).toLongLong());
    }
    if (!agreement_.isOpen()) {
        agreement_.setDatabase(booking_.database());
        agreement_.setTableName(QStringLiteral("BOOKING"));
        agreement_.open();
        agreement_.setIndexName(QStringLiteral("RA"));
    }
    for (vehicle_.first(); !vehicle_.eof(); vehicle_.next()) {
        if (!group.isEmpty() && vehicle_.field("GROUP").asString().trimmed() != group)
            continue;
        const bool temporary = vehicle_.field("TEMPORARY").asBoolean();
        const QDate from = vehicle_.field(temporary ? "D_TON" : "D_PURCHASE").asDate();
        QDate to = vehicle_.field(temporary ? "D_TOFF" : "D_DISPOSE").asDate();
        if (!to.isValid())
            to = OpenEndDate();
        if (!from.isValid() || from > viewDay || to < viewDay)
            continue;
        ++v.onFleet;
        const qint64 unit = vehicle_.field("UNIT").asInteger();
        const qint64 ra = vehicle_.field("RA_NO").asInteger();
        bool agreementRead = false;
        QDate dueBack;
        QString timeIn;
        int agreementStatus = -1;
        if (ra > 0 && agreement_.seek(FormatNumber6(std::int64_t(ra)), db::SeekMode::Exact)) {
            agreementRead = true;
            const QDate start = agreement_.field("STARTDATE").asDate();
            const double out = agreement_.field("TIMEOUT").asFloat();
            const double in = agreement_.field("TIMEIN").asFloat();
            dueBack = DueBackDate(start, int(agreement_.field("HIREDAYS").asInteger()), out, in);
            timeIn = TimeText(in);
            agreementStatus = int(agreement_.field("STATUS").asInteger());
        }
        ViewMode listedIn;
        bool overdue = false;
        if (inUse.contains(unit)) {
            ++v.onRent;
            listedIn = OnRentView;
        } else if (agreementRead && agreementStatus == 1 && IsOverdue(dueBack, today)) {
            ++v.overdue;
            overdue = true;
            listedIn = OverdueView;
        } else {
            ++v.available;
            listedIn = AvailableView;
        }
        if (listedIn != mode)
            continue;
        VehicleRow row;
        row.unit = FormatNumber6(std::int64_t(unit));
        row.regNo = vehicle_.field("REG_NO").asString().trimmed();
        row.makeModel = makeModel(vehicle_.field("VTYPE").asInteger());
        row.group = groupDescription(vehicle_.field("GROUP").asString());
        const int status = int(vehicle_.field("STATUS").asInteger());
        switch (status) {
        case 0: row.status = QStringLiteral("Available"); break;
        case 1:
            row.status = (overdue ? QStringLiteral("Overdue RA") : QStringLiteral("On RA")) +
                         FormatCurr(QStringLiteral("%6.0f"), Currency::fromInt(ra));
            if (agreementRead)
                row.status += QStringLiteral(" due back ") + FormatDateOrBlank(dueBack) + QStringLiteral(" at ") + timeIn;
            break;
        case 2: row.status = QStringLiteral("In for service"); break;
        case 3: row.status = QStringLiteral("In for repairs"); break;
        case 4:
            row.status = vehicle_.field("LEASE").asBoolean() ? QStringLiteral("Lease vehicle returned")
                         : temporary                          ? QStringLiteral("Temporary vehicle off fleet")
                                                              : QStringLiteral("Vehicle sold");
            break;
        case 5: row.status = QStringLiteral("Written off"); break;
        case 6: row.status = QStringLiteral("Other"); break;
        default: break;
        }
        row.colour = VehicleColour(row.status);
        v.vehicles << row;
    }
}

void CalendarData::fillReservations(CalendarView& v, const QDate& viewDay, const QString& group)
{
    // Reservations (index RESUSE holds entered bookings only) that start on or before the
    // day, by start date.
    const QString index = booking_.indexName();
    booking_.setIndexName(QStringLiteral("RESUSE"));
    booking_.setScope(QString(), FormatDateYMD(viewDay));
    for (booking_.first(); !booking_.eof(); booking_.next()) {
        if (booking_.field("STATUS").asInteger() != 0)
            continue;
        const QString charged = booking_.field("GROUPCHRG").asString().trimmed();
        if (!group.isEmpty() && charged != group)
            continue;
        const QDate start = booking_.field("STARTDATE").asDate();
        const int days = int(booking_.field("HIREDAYS").asInteger());
        if (!RunsOn(start, days, viewDay))
            continue;
        ++v.reserved;
        ReservationRow row;
        row.resNo = FormatNumber6(std::int64_t(booking_.field("RESNO").asInteger()));
        row.group = groupDescription(charged);
        const qint64 renter = booking_.field("RENTER").asInteger();
        if (renter > 0 && renter_.seek(FormatNumber6(std::int64_t(renter)), db::SeekMode::Exact))
            row.renter = renter_.field("FORENAME").asString().trimmed().left(1) + QLatin1Char(' ') +
                         renter_.field("SURNAME").asString().trimmed();
        const double out = booking_.field("TIMEOUT").asFloat();
        const double in = booking_.field("TIMEIN").asFloat();
        row.start = FormatDateOrBlank(start) + QStringLiteral(" at ") + TimeText(out);
        const bool earlierOut = std::lround(out * 100) < std::lround(in * 100);
        row.end = FormatDateOrBlank(start.addDays(days - (earlierOut ? 1 : 0))) + QStringLiteral(" at ") + TimeText(in);
        const double deposit = booking_.field("DEPOSIT").asFloat();
        row.deposit = QString::asprintf("%7.2f", deposit);
        row.colour = deposit > 0 ? QColor(Qt::darkGreen) : QColor(Qt::red);
        v.reservations << row;
    }
    booking_.cancelScope();
    booking_.setIndexName(index);
}

} // namespace calendar
