#pragma once
// The reservations calendar without a screen: for a day, which vehicles of the fleet (or of
// one group) are live, which of them are available, overdue or on rent, and which
// reservations run on that day, with the rows the window lists.
//
// A hire runs on a day when it starts on or before that day and its end (start + hire
// days) is on or after it, whenever it began. A vehicle out on an agreement is due back on
// the day its due-back text shows: start + hire days, one day less when it comes back later
// in the day than it went out; it is overdue from the day after that.
#include "db/Table.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace calendar {

enum ViewMode { AvailableView = 0, OverdueView = 1, OnRentView = 2 };

struct VehicleRow {
    QString unit, regNo, makeModel, group, status;
    QColor colour;
};

struct ReservationRow {
    QString resNo, group, renter, start, end, deposit;
    QColor colour;
};

struct CalendarView {
    int onFleet = 0, available = 0, overdue = 0, onRent = 0, reserved = 0;
    QList<VehicleRow> vehicles;
    QList<ReservationRow> reservations;
};

// The open end of a live period without an end date.
QDate OpenEndDate();
// Whether a hire from start for hireDays runs on the day.
bool RunsOn(const QDate& start, int hireDays, const QDate& day);
// The due-back date of an agreement (see above).
QDate DueBackDate(const QDate& start, int hireDays, double timeOut, double timeIn);
bool IsOverdue(const QDate& dueBack, const QDate& today);
// A time of day as the window shows it: "%2.2f" with a leading "0" (09.30).
QString TimeText(double hhmm);
// The text colour of a vehicle row by its status text.
QColor VehicleColour(const QString& status);

// The tables the calendar reads, opened by the window: BOOKING, RENTER, VEHICLE (index
// LIVEUNIT), VTYPE (TYPE), GROUPS (GROUP). A day is read in a few searches whatever the fleet
// and the reservations: the hires running, the live vehicles, their agreements, the
// reservations running and their renters, each kind read together rather than one by one.
class CalendarData {
public:
    CalendarData(db::Table& booking, db::Table& renter, db::Table& vehicle, db::Table& vtype, db::Table& groups);

    CalendarView fill(const QDate& viewDay, const QDate& today, ViewMode mode, const QString& groupFilter);

private:
    QString groupDescription(const QString& code);
    QString makeModel(qint64 vtype);
    void fillVehicles(CalendarView& v, const QDate& viewDay, const QDate& today, ViewMode mode, const QString& group);
    void fillReservations(CalendarView& v, const QDate& viewDay, const QString& group);

    db::Table& booking_;
    db::Table& renter_;
    db::Table& vehicle_;
    db::Table& vtype_;
    db::Table& groups_;
    QHash<QString, QString> groupNames_;
    QHash<qint64, QString> makes_;
};

} // namespace calendar
