// The reservations calendar on real tables: live vehicles, available, overdue and on rent
// on a day, the reservations running on it, the group filter, the due-back day and the
// window's day moves and views.
#include "BookWindowsFixture.h"

#include "booking/calendar/Avail.h"
#include "booking/calendar/CalendarCore.h"
#include "db/Clock.h"
#include "main/genfunc/FormatFunctions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using namespace bookwindowstest;
using namespace calendar;

namespace {

// Checks the calendar at three levels: the plain date and time rules, the view that CalendarData
// fills from the tables, and the TAvail window that shows such a view. The tests on tables share
// one set of five vehicles, two hires and four reservations, dated relative to this day. The
// fixture fixes the clock to the same day, so the window and the direct calls agree on what today
// is. Changing a date in that set moves the counts, the row order and the texts expected in
// several tests.
const QDate kToday(2006, 5, 15);

struct Calendar : BookWindowsFixture {
    // The base set-up runs first because the records below go into the site it prepares. The clock
    // is fixed before a window is created, since the window takes its first day from it.
    void SetUp() override
    {
        BookWindowsFixture::SetUp();
        db::setFixedNow(QDateTime(kToday, QTime(12, 0)));
        addGroup("X1", "Small cars");
        addGroup("X2", "Vans");
        addMake(7, "Ford", "Focus");
        addRenter(10, "Smith", "John");
        // 1: available; 2: disposed yesterday; 3: out on an agreement due back yesterday;
        // 4: on a hire that began last week and runs to tomorrow; 5: a van, no disposal date.
        addVehicle(1, "AA01AAA", {{"GROUP", "X1"}, {"VTYPE", 7}});
        addVehicle(2, "BB02BBB", {{"GROUP", "X1"}, {"D_DISPOSE", kToday.addDays(-1)}});
        // The agreement number ties the vehicle to its hire: RA_NO 30 here and in booking 300, 40
        // for vehicle 4 and booking 400. Keep both sides equal, and the unit too, when changing
        // either.
        addVehicle(3, "CC03CCC", {{"GROUP", "X1"}, {"STATUS", 1}, {"RA_NO", 30}});
        addVehicle(4, "DD04DDD", {{"GROUP", "X1"}, {"STATUS", 1}, {"RA_NO", 40}});
        addVehicle(5, "EE05EEE", {{"GROUP", "X2"}});
        // Out on the 12th for 2 days with equal out and in times, so due back on the 14th and
        // overdue on the 15th. The next hire runs from the 8th for 8 days, to the 16th.
        hire(300, 30, 3, 1, kToday.addDays(-3), 2, 9.00, 9.00);
        hire(400, 40, 4, 1, kToday.addDays(-7), 8, 9.00, 9.00);
        // Reservations: began yesterday (runs today), starts tomorrow, covers today unpaid,
        // a van reservation with a deposit.
        reservation(501, "X1", kToday.addDays(-1), 3, 25.0);
        reservation(502, "X1", kToday.addDays(1), 2, 50.0);
        reservation(503, "X1", kToday, 1, 0.0);
        reservation(504, "X2", kToday, 2, 99.5);
    }
    void hire(qint64 resno, qint64 ra, qint64 unit, int status, const QDate& start, int days, double out, double in)
    {
        addBooking(resno, {{"RA_NO", ra},
                           {"UNIT", unit},
                           {"STATUS", status},
                           {"STARTDATE", start},
                           {"HIREDAYS", days},
                           {"TIMEOUT", out},
                           {"TIMEIN", in}});
    }
    // A reservation names a group and a renter but no vehicle. Its in time, 9.30, is earlier than
    // its out time, 10.00, so the end falls on the start plus the full number of days: from the
    // 15th for 1 day ends on the 16th.
    void reservation(qint64 resno, const QString& group, const QDate& start, int days, double deposit)
    {
        addBooking(resno, {{"STATUS", 0},
                           {"GROUPCHRG", group},
                           {"RENTER", 10},
                           {"STARTDATE", start},
                           {"HIREDAYS", days},
                           {"TIMEOUT", 10.00},
                           {"TIMEIN", 9.30},
                           {"DEPOSIT", deposit}});
    }
    // Fills a view without a window. Today stays kToday whatever day is asked for, and an empty
    // group means all groups. Each table is opened on the index named beside it before
    // CalendarData gets it.
    CalendarView fill(const QDate& day, ViewMode mode, const QString& group = QString())
    {
        db::Table booking, renter, vehicle, vtype, groups;
        open(booking, "BOOKING", "VCLUSE");
        open(renter, "RENTER", "RENTER");
        open(vehicle, "VEHICLE", "LIVEUNIT");
        open(vtype, "VTYPE", "TYPE");
        open(groups, "GROUPS", "GROUP");
        CalendarData data(booking, renter, vehicle, vtype, groups);
        return data.fill(day, kToday, mode, group);
    }
    // The unit numbers in the order of the view, trimmed so that padding of the column does not
    // matter to the comparison.
    static QStringList units(const CalendarView& v)
    {
        QStringList l;
        for (const VehicleRow& r : v.vehicles)
            l << r.unit.trimmed();
        return l;
    }
    static QStringList resnos(const CalendarView& v)
    {
        QStringList l;
        for (const ReservationRow& r : v.reservations)
            l << r.resNo.trimmed();
        return l;
    }
};

} // namespace

TEST(CalendarRules, DueBackDayAndOverdue)
{
    struct Case {
        const char* what;
        double in;
        QDate due;
    } cases[] = {{"back at the out time", 9.00, QDate(2006, 5, 13)},
                 {"back later in the day", 10.00, QDate(2006, 5, 12)},
                 {"back earlier in the day", 8.00, QDate(2006, 5, 13)}};
    // The 10th plus 3 days is the 13th. Only an in time later than the out time takes a day off:
    // 10.00 against 9.00 gives the 12th, while 9.00 and 8.00 both give the 13th.
    for (const Case& c : cases)
        EXPECT_EQ(DueBackDate(QDate(2006, 5, 10), 3, 9.00, c.in), c.due) << c.what;
    // Due back on the 13th at the time it went out: overdue from the 14th, not on the 13th.
    EXPECT_FALSE(IsOverdue(QDate(2006, 5, 13), QDate(2006, 5, 13)));
    EXPECT_TRUE(IsOverdue(QDate(2006, 5, 13), QDate(2006, 5, 14)));
    // Both ends count: a start on the 10th with 3 days covers the 10th to the 13th, so the 14th is
    // out, and so is a day before the start.
    EXPECT_TRUE(RunsOn(QDate(2006, 5, 10), 3, QDate(2006, 5, 13)));
    EXPECT_TRUE(RunsOn(QDate(2006, 5, 10), 3, QDate(2006, 5, 11))) << "a hire that began earlier counts";
    EXPECT_FALSE(RunsOn(QDate(2006, 5, 10), 3, QDate(2006, 5, 14)));
    EXPECT_FALSE(RunsOn(QDate(2006, 5, 11), 3, QDate(2006, 5, 10)));
    // Times are numbers with the hours before the point and the minutes after it, so 9.3 is half
    // past nine and is shown with two digits on each side.
    EXPECT_EQ(TimeText(9.3), "09.30");
    EXPECT_EQ(TimeText(14.0), "14.00");
}

TEST_F(Calendar, CountsAndViewsOfToday)
{
    const CalendarView v = fill(kToday, AvailableView);
    EXPECT_EQ(v.onFleet, 4) << "the vehicle disposed yesterday is off the fleet";
    EXPECT_EQ(v.available, 2);
    EXPECT_EQ(v.overdue, 1);
    EXPECT_EQ(v.onRent, 1) << "the hire that began last week counts";
    // The available view lists units 1 and 5 only, but the four counts above cover the whole fleet
    // whichever view is asked for.
    EXPECT_EQ(units(v), QStringList({"1", "5"}));
    ASSERT_EQ(v.vehicles.size(), 2);
    EXPECT_EQ(v.vehicles[0].regNo, "AA01AAA");
    EXPECT_EQ(v.vehicles[0].makeModel, "Ford Focus");
    EXPECT_EQ(v.vehicles[0].group, "Small cars");
    EXPECT_EQ(v.vehicles[0].status, "Available");
    EXPECT_EQ(v.vehicles[0].colour, QColor(128, 128, 0));

    const CalendarView overdue = fill(kToday, OverdueView);
    ASSERT_EQ(units(overdue), QStringList({"3"}));
    // The agreement number is padded on the left to six characters, hence the gap before 30. The
    // due day is the 12th plus 2 days.
    EXPECT_EQ(overdue.vehicles[0].status, "Overdue RA    30 due back 14/05/2006 at 09.00");
    EXPECT_EQ(overdue.vehicles[0].colour, QColor(Qt::red));

    const CalendarView onRent = fill(kToday, OnRentView);
    ASSERT_EQ(units(onRent), QStringList({"4"}));
    EXPECT_EQ(onRent.vehicles[0].status, "On RA    40 due back 16/05/2006 at 09.00");
    EXPECT_EQ(onRent.vehicles[0].colour, QColor(0, 0, 128));

    EXPECT_EQ(resnos(v), QStringList({"501", "503", "504"})) << "not the one starting tomorrow";
    EXPECT_EQ(v.reserved, 3);
    ASSERT_EQ(v.reservations.size(), 3);
    // The second row is reservation 503, from today for 1 day and without a deposit; the deposit
    // text is padded to seven characters.
    const ReservationRow& r = v.reservations[1];
    EXPECT_EQ(r.group, "Small cars");
    EXPECT_EQ(r.renter, "J Smith");
    EXPECT_EQ(r.start, "15/05/2006 at 10.00");
    EXPECT_EQ(r.end, "16/05/2006 at 09.30");
    EXPECT_EQ(r.deposit, "   0.00");
    EXPECT_EQ(r.colour, QColor(Qt::red)) << "no deposit";
    EXPECT_EQ(v.reservations[2].deposit, "  99.50");
    EXPECT_EQ(v.reservations[2].colour, QColor(Qt::darkGreen));
}

TEST_F(Calendar, AGroupLimitsCountsAndBothLists)
{
    const CalendarView v = fill(kToday, AvailableView, "X2");
    EXPECT_EQ(v.onFleet, 1);
    EXPECT_EQ(v.available, 1);
    EXPECT_EQ(v.overdue, 0);
    EXPECT_EQ(v.onRent, 0);
    // Vehicle 5 and reservation 504 are the only records of this group, so the filter has to reach
    // the vehicles and the reservations alike.
    EXPECT_EQ(units(v), QStringList({"5"}));
    EXPECT_EQ(resnos(v), QStringList({"504"}));
}

TEST_F(Calendar, LivePeriodEndsAtTheOpenEndWithoutADisposalDate)
{
    // The four vehicles without a disposal date are live through the last day of 2050 and gone the
    // day after.
    EXPECT_EQ(fill(QDate(2050, 12, 31), AvailableView).onFleet, 4);
    EXPECT_EQ(fill(QDate(2051, 1, 1), AvailableView).onFleet, 0);
    // A hire runs up to and including start + hire days; by start date.
    EXPECT_EQ(resnos(fill(kToday.addDays(1), AvailableView)), QStringList({"501", "503", "504", "502"}));
}

TEST_F(Calendar, WindowMovesFromTodayAndShowsTheViews)
{
    auto* w = keep(new TAvail());
    ASSERT_TRUE(w->Ready());
    w->show();
    settle();
    EXPECT_EQ(w->windowTitle(), "Reservations calendar");
    EXPECT_EQ(w->ViewDay(), kToday);
    auto label = [w](const char* name) { return w->findChild<QLabel*>(name)->text(); };
    EXPECT_EQ(label("VehiclesOnFleet"), "4 on fleet");
    EXPECT_EQ(label("VehiclesAvailable"), "2 available");
    EXPECT_EQ(label("VehiclesOverdue"), "1 overdue");
    EXPECT_EQ(label("VehiclesOnRent"), "1 on rent");
    EXPECT_EQ(label("Reservations"), "3 reserved");
    EXPECT_TRUE(label("LastUpdate").startsWith("Last updated at "));
    auto* vcl = w->findChild<QTableWidget*>("VclGrid");
    auto* res = w->findChild<QTableWidget*>("ResGrid");
    EXPECT_EQ(vcl->rowCount(), 2);
    EXPECT_EQ(res->rowCount(), 3);
    EXPECT_EQ(res->item(1, 5)->foreground().color(), QColor(Qt::red));

    // Moving back from today is held at today, and the date field has to show the day held, not
    // the one asked for.
    w->MoveViewDate(-1);
    EXPECT_EQ(w->ViewDay(), kToday) << "never before today";
    EXPECT_EQ(w->findChild<QLineEdit*>("ViewDate")->text(), "15/05/2006");
    w->MoveViewDate(7);
    EXPECT_EQ(w->ViewDay(), kToday.addDays(7));
    // Back to today, where vehicle 3 is the overdue one. The label of the chosen view turns bold
    // and the one before it loses its bold type.
    w->MoveViewDate(-7);
    w->SelectVehicleView(OverdueView);
    EXPECT_EQ(vcl->rowCount(), 1);
    EXPECT_EQ(vcl->item(0, 1)->text(), "CC03CCC");
    EXPECT_TRUE(w->findChild<QLabel*>("VehiclesOverdue")->font().bold());
    EXPECT_FALSE(w->findChild<QLabel*>("VehiclesAvailable")->font().bold());

    auto* groups = w->findChild<QComboBox*>("VclGroupDesc");
    EXPECT_EQ(groups->itemText(0), "All groups");
    // Changing the group keeps the overdue view: the one van is on the fleet but available, so its
    // count is 1 and the grid is empty.
    groups->setCurrentIndex(groups->findText("Vans"));
    EXPECT_EQ(label("VehiclesOnFleet"), "1 on fleet");
    EXPECT_EQ(label("Reservations"), "1 reserved");
    EXPECT_EQ(vcl->rowCount(), 0) << "no van is overdue";
    w->close();
}

TEST_F(Calendar, ADateTypedInFullRefreshesTheWindow)
{
    auto* w = keep(new TAvail());
    ASSERT_TRUE(w->Ready());
    w->show();
    settle();
    auto* date = w->findChild<QLineEdit*>("ViewDate");
    auto* stamp = w->findChild<QLabel*>("LastUpdate");
    // The emptied stamp serves as a marker: it stays empty until the window refreshes and writes
    // the time again.
    stamp->clear();
    // Inserts one character at a time, so the field reports a change after each digit as it would
    // for a clerk typing.
    const auto type = [date](const QString& digits) {
        for (const QChar c : digits)
            date->insert(QString(c));
    };
    // Typed digit by digit: nothing happens until the date is whole, then it is shown at once.
    date->clear();
    date->home(false);
    // Seven of the eight digits of 22/05/2006, so the year is still incomplete and the day shown
    // must not move.
    type("2205200");
    EXPECT_EQ(w->ViewDay(), kToday);
    EXPECT_TRUE(stamp->text().isEmpty());
    type("6");
    EXPECT_EQ(w->ViewDay(), QDate(2006, 5, 22));
    EXPECT_TRUE(stamp->text().startsWith("Last updated at "));
    // A day before today is shown as today.
    date->clear();
    date->home(false);
    type("01012006");
    EXPECT_EQ(w->ViewDay(), kToday);
    EXPECT_EQ(date->text(), "15/05/2006");
    w->close();
}
