// The reservations calendar on a site of some size (100 vehicles, 2,000 renters and bookings)
// with the cases it tells apart added in a group of their own: vehicles out on agreements
// overdue, on rent, whose agreement is gone or closed, whose agreement number two bookings
// share, in for service on a reservation, off the fleet, sold, written off, of a type not on
// file; reservations of a renter on file, not on file, of a company, without a renter, starting
// tomorrow, coming back later in the day than they go out. Each row shows what the tables hold
// for it.
#include "BookWindowsFixture.h"

#include "booking/calendar/CalendarCore.h"
#include "db/Clock.h"
#include "main/genfunc/FormatFunctions.h"

#include "support/BigSite.h"

using namespace bookwindowstest;
using namespace calendar;

namespace {

const QDate kSiteDay(2026, 3, 11);
const testsupport::BigSiteSize kCaseSite{100, 2000, 2000};

QString caseColour(const QColor& c)
{
    if (c == QColor(128, 128, 0))
        return QStringLiteral("olive");
    if (c == QColor(0, 0, 128))
        return QStringLiteral("navy");
    if (c == QColor(Qt::red))
        return QStringLiteral("red");
    if (c == QColor(Qt::darkGreen))
        return QStringLiteral("green");
    if (c == QColor(Qt::black))
        return QStringLiteral("black");
    return c.name();
}

struct BigCalendar : BookWindowsFixture {
    void makeTheSite() override
    {
        db::setFixedNow(QDateTime(kSiteDay, QTime(12, 0)));
        testsupport::makeBigSite(folder, kCaseSite);
        addCases();
    }

    void agreement(qint64 ra, qint64 unit, int status, const QDate& start, int days, double out, double in)
    {
        addBooking(ra, {{"RA_NO", ra},
                        {"UNIT", unit},
                        {"STATUS", status},
                        {"GROUPCHRG", "Z9"},
                        {"STARTDATE", start},
                        {"HIREDAYS", days},
                        {"TIMEOUT", out},
                        {"TIMEIN", in}});
    }
    void reservation(qint64 resno, qint64 renter, int type, const QDate& start, int days, double out, double in,
                     double deposit, qint64 unit = 0)
    {
        addBooking(resno, {{"STATUS", 0},
                           {"UNIT", unit},
                           {"GROUPCHRG", "Z9"},
                           {"RENTER", renter},
                           {"RESTYPE", type},
                           {"STARTDATE", start},
                           {"HIREDAYS", days},
                           {"TIMEOUT", out},
                           {"TIMEIN", in},
                           {"DEPOSIT", deposit}});
    }

    void addCases()
    {
        addGroup("Z9", "Case group");
        addMake(9901, "Case", "Maker");
        addRenter(7001, "Case", "Alice");
        const Fields inZ9 = {{"GROUP", "Z9"}, {"VTYPE", 9901}};
        addVehicle(9001, "CASE01", inZ9);
        addVehicle(9002, "CASE02", inZ9 + Fields{{"STATUS", 1}, {"RA_NO", 90002}});
        agreement(90002, 9002, 1, kSiteDay.addDays(-5), 3, 9.00, 9.00); // due back two days ago
        addVehicle(9003, "CASE03", inZ9 + Fields{{"STATUS", 1}, {"RA_NO", 90003}});
        agreement(90003, 9003, 1, kSiteDay.addDays(-2), 4, 8.00, 17.30); // back later in the day
        addVehicle(9004, "CASE04", inZ9 + Fields{{"STATUS", 1}, {"RA_NO", 90004}}); // agreement gone
        addVehicle(9005, "CASE05", inZ9 + Fields{{"STATUS", 1}, {"RA_NO", 90005}});
        agreement(90005, 9005, 2, kSiteDay.addDays(-20), 2, 9.00, 9.00); // closed long ago
        addVehicle(9006, "CASE06", inZ9 + Fields{{"STATUS", 2}});
        reservation(90106, 7001, 1, kSiteDay, 2, 9.00, 9.00, 10.0, 9006); // allocated, runs today
        addVehicle(9007, "CASE07", inZ9 + Fields{{"D_DISPOSE", kSiteDay.addDays(-1)}});
        addVehicle(9008, "CASE08",
                   inZ9 + Fields{{"STATUS", 3},
                                 {"TEMPORARY", true},
                                 {"D_TON", kSiteDay.addDays(-10)},
                                 {"D_TOFF", kSiteDay}});
        addVehicle(9009, "CASE09", Fields{{"GROUP", "Z9"}, {"VTYPE", 9999}, {"STATUS", 6}});
        addVehicle(9010, "CASE10", inZ9 + Fields{{"RA_NO", 90010}}); // status 0, yet its agreement is overdue
        agreement(90010, 9010, 1, kSiteDay.addDays(-4), 1, 14.00, 10.15);
        addVehicle(9011, "CASE11", inZ9 + Fields{{"STATUS", 1}, {"RA_NO", 90011}});
        agreement(90011, 9011, 1, kSiteDay.addDays(-6), 2, 9.00, 9.00); // the first of two with its number
        addBooking(90012, {{"RA_NO", 90011}, {"UNIT", 9011}, {"STATUS", 2}, {"STARTDATE", kSiteDay.addDays(-1)},
                           {"HIREDAYS", 5}, {"TIMEOUT", 9.00}, {"TIMEIN", 9.00}});
        // Sold and written off: never on the fleet.
        addVehicle(9012, "CASE12", inZ9 + Fields{{"STATUS", 4}});
        addVehicle(9013, "CASE13", inZ9 + Fields{{"STATUS", 5}});

        reservation(90101, 7001, 1, kSiteDay.addDays(-1), 3, 10.00, 9.30, 25.0);
        reservation(90102, 7999, 1, kSiteDay, 1, 10.00, 10.00, 0.0);        // renter not on file
        reservation(90103, kCaseSite.renters + 1, 2, kSiteDay, 2, 11.00, 11.00, 40.0); // a company's
        reservation(90104, 0, 1, kSiteDay, 1, 12.00, 12.00, 5.0);           // no renter yet
        reservation(90105, 7001, 1, kSiteDay.addDays(1), 2, 10.00, 9.30, 60.0); // starts tomorrow
        reservation(90107, 7001, 1, kSiteDay, 2, 9.00, 10.00, 0.5);         // back later than out
        addBooking(90108, {{"STATUS", 1}, {"GROUPCHRG", "Z9"}, {"RENTER", 7001}, {"STARTDATE", kSiteDay},
                           {"HIREDAYS", 1}}); // an agreement, not a reservation
    }

    CalendarView fill(const QDate& day, ViewMode mode, const QString& group = QString())
    {
        db::Table booking, renter, vehicle, vtype, groups;
        open(booking, "BOOKING", "VCLUSE");
        open(renter, "RENTER", "RENTER");
        open(vehicle, "VEHICLE", "LIVEUNIT");
        open(vtype, "VTYPE", "TYPE");
        open(groups, "GROUPS", "GROUP");
        CalendarData data(booking, renter, vehicle, vtype, groups);
        return data.fill(day, kSiteDay, mode, group);
    }

    // Every text the window shows of a view, one line a row, with the colour of the row.
    static QStringList lines(const CalendarView& v)
    {
        QStringList l{QString("%1 on fleet, %2 available, %3 overdue, %4 on rent, %5 reserved")
                          .arg(v.onFleet)
                          .arg(v.available)
                          .arg(v.overdue)
                          .arg(v.onRent)
                          .arg(v.reserved)};
        for (const VehicleRow& r : v.vehicles)
            l << QStringList{r.unit, r.regNo, r.makeModel, r.group, r.status, caseColour(r.colour)}.join('|');
        for (const ReservationRow& r : v.reservations)
            l << QStringList{r.resNo, r.group, r.renter, r.start, r.end, r.deposit, caseColour(r.colour)}.join('|');
        return l;
    }
};

} // namespace

// Every text and colour of the case group's rows, on today and tomorrow, in each view: the
// vehicles listed in the view, then the reservations running on the day.
TEST_F(BigCalendar, TheCasesShowAsTheyDid)
{
    const QStringList reservedToday = {
        " 90101|Case group|A Case|10/03/2026 at 10.00|13/03/2026 at 09.30|  25.00|green",
        " 90102|Case group||11/03/2026 at 10.00|12/03/2026 at 10.00|   0.00|red",
        " 90103|Case group||11/03/2026 at 11.00|13/03/2026 at 11.00|  40.00|green",
        " 90104|Case group||11/03/2026 at 12.00|12/03/2026 at 12.00|   5.00|green",
        " 90106|Case group|A Case|11/03/2026 at 09.00|13/03/2026 at 09.00|  10.00|green",
        " 90107|Case group|A Case|11/03/2026 at 09.00|12/03/2026 at 10.00|   0.50|green",
    };
    const QStringList reservedTomorrow =
        reservedToday + QStringList{" 90105|Case group|A Case|12/03/2026 at 10.00|14/03/2026 at 09.30|  60.00|green"};
    const QString countsToday = "10 on fleet, 5 available, 2 overdue, 3 on rent, 6 reserved";
    const QString countsTomorrow = "9 on fleet, 4 available, 2 overdue, 3 on rent, 7 reserved";
    const QStringList overdue = {
        "  9002|CASE02|Case Maker|Case group|Overdue RA 90002 due back 09/03/2026 at 09.00|red",
        "  9010|CASE10|Case Maker|Case group|Available|olive",
    };
    const QStringList onRent = {
        "  9003|CASE03|Case Maker|Case group|On RA 90003 due back 12/03/2026 at 17.30|navy",
        "  9006|CASE06|Case Maker|Case group|In for service|black",
        "  9011|CASE11|Case Maker|Case group|On RA 90011 due back 07/03/2026 at 09.00|navy",
    };
    struct Case {
        int day;
        ViewMode mode;
        QStringList expected;
    };
    const QList<Case> cases = {
        {0, AvailableView,
         QStringList{countsToday, "  9001|CASE01|Case Maker|Case group|Available|olive",
                     "  9004|CASE04|Case Maker|Case group|On RA 90004|navy",
                     "  9005|CASE05|Case Maker|Case group|On RA 90005 due back 21/02/2026 at 09.00|navy",
                     "  9008|CASE08|Case Maker|Case group|In for repairs|black",
                     "  9009|CASE09||Case group|Other|black"} +
             reservedToday},
        {0, OverdueView, QStringList{countsToday} + overdue + reservedToday},
        {0, OnRentView, QStringList{countsToday} + onRent + reservedToday},
        // The temporary vehicle is off the fleet after its last day.
        {1, AvailableView,
         QStringList{countsTomorrow, "  9001|CASE01|Case Maker|Case group|Available|olive",
                     "  9004|CASE04|Case Maker|Case group|On RA 90004|navy",
                     "  9005|CASE05|Case Maker|Case group|On RA 90005 due back 21/02/2026 at 09.00|navy",
                     "  9009|CASE09||Case group|Other|black"} +
             reservedTomorrow},
        {1, OverdueView, QStringList{countsTomorrow} + overdue + reservedTomorrow},
        {1, OnRentView, QStringList{countsTomorrow} + onRent + reservedTomorrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("day %1 view %2").arg(c.day).arg(int(c.mode)).toStdString());
        const QStringList got = lines(fill(kSiteDay.addDays(c.day), c.mode, "Z9"));
        EXPECT_EQ(got, c.expected) << got.join('\n').toStdString();
        // The same rows among those of the whole site.
        const QStringList all = lines(fill(kSiteDay.addDays(c.day), c.mode));
        for (const QString& row : c.expected.mid(1))
            EXPECT_TRUE(all.contains(row)) << row.toStdString();
    }
}

// Over the whole site, on today and on a day a week on when the reservations to come run: the
// counts agree with the rows of each view, each vehicle out on an agreement shows the due-back
// text (and is overdue or not) as a seek of its agreement tells, and each reservation shows the
// renter a seek of its renter finds.
TEST_F(BigCalendar, EveryRowShowsWhatItsOwnRecordsHold)
{
    db::Table agreements, bookings, renters;
    open(agreements, "BOOKING", "RA");
    open(bookings, "BOOKING", "RESNO");
    open(renters, "RENTER", "RENTER");
    for (int day : {0, 7}) {
        SCOPED_TRACE(day);
        const QDate viewDay = kSiteDay.addDays(day);
        QList<CalendarView> views;
        for (ViewMode mode : {AvailableView, OverdueView, OnRentView})
            views << fill(viewDay, mode);
        EXPECT_EQ(lines(views[0]).first(), day == 0 ? "110 on fleet, 21 available, 2 overdue, 87 on rent, 6 reserved"
                                                    : "109 on fleet, 54 available, 6 overdue, 49 on rent, 60 reserved");
        const CalendarView& v = views[0];
        EXPECT_EQ(v.onFleet, v.available + v.overdue + v.onRent);
        EXPECT_EQ(views[0].vehicles.size(), v.available);
        EXPECT_EQ(views[1].vehicles.size(), v.overdue);
        EXPECT_EQ(views[2].vehicles.size(), v.onRent);
        EXPECT_EQ(v.reservations.size(), v.reserved);
        int withAgreement = 0;
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(lines(views[m]).first(), lines(v).first());
            EXPECT_EQ(lines(views[m]).mid(1 + views[m].vehicles.size()), lines(v).mid(1 + v.vehicles.size()));
            for (const VehicleRow& r : views[m].vehicles) {
                const bool overdue = r.status.startsWith("Overdue RA");
                EXPECT_TRUE(!overdue || m == OverdueView) << qPrintable(r.status);
                if (!overdue && !r.status.startsWith("On RA"))
                    continue;
                const QString prefix = overdue ? "Overdue RA" : "On RA";
                const qint64 ra = r.status.mid(prefix.size(), 6).trimmed().toLongLong();
                ASSERT_GT(ra, 0) << qPrintable(r.status);
                QString expected = prefix + QString("%1").arg(ra, 6);
                if (agreements.seek(key6(ra), db::SeekMode::Exact)) {
                    ++withAgreement;
                    const double in = agreements.field("TIMEIN").asFloat();
                    const QDate due = DueBackDate(agreements.field("STARTDATE").asDate(),
                                                  int(agreements.field("HIREDAYS").asInteger()),
                                                  agreements.field("TIMEOUT").asFloat(), in);
                    expected += " due back " + due.toString("dd/MM/yyyy") + " at " + TimeText(in);
                    if (overdue) {
                        EXPECT_EQ(agreements.field("STATUS").asInteger(), 1);
                        EXPECT_TRUE(IsOverdue(due, kSiteDay));
                    }
                }
                EXPECT_EQ(r.status, expected);
            }
        }
        EXPECT_GT(withAgreement, 20);
        int named = 0;
        for (const ReservationRow& r : v.reservations) {
            ASSERT_TRUE(bookings.seek(r.resNo, db::SeekMode::Exact)) << qPrintable(r.resNo);
            const qint64 renter = bookings.field("RENTER").asInteger();
            QString expected;
            if (renter > 0 && renters.seek(key6(renter), db::SeekMode::Exact))
                expected = renters.field("FORENAME").asString().trimmed().left(1) + ' '
                           + renters.field("SURNAME").asString().trimmed();
            EXPECT_EQ(r.renter, expected) << qPrintable(r.resNo);
            named += expected.isEmpty() ? 0 : 1;
        }
        if (day == 7) {
            EXPECT_GT(named, 20);
        }
    }
}
