// The reservations calendar through its window on sites of two sizes (2,000 and 4,000
// bookings, a vehicle for every twenty of them, as many renters as bookings): opened, moved on
// a day, on a week to when the reservations to come run, and on a day again with the clerk's
// clicks on its buttons. On a server each of these asks a few tens of requests at most, and no
// more than a tenth more at twice the vehicles out and the reservations.
#include "BookWindowsFixture.h"

#include "booking/calendar/Avail.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/PgConnection.h"

#include "support/BigSite.h"

#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <cstdio>

using namespace bookwindowstest;

namespace {

const QDate kStepsDay(2026, 3, 11);

struct CalendarTrips {
    quint64 opening = 0, nextDay = 0, week = 0, nextDayReserved = 0;
    int onRent = 0, reserved = 0;
};

struct CalendarSize : BookWindowsFixture {
    // The site of this size is made by measure().
    void makeTheSite() override {}

    void makeSizedSite(int bookings)
    {
        folder = QDir(dir.path()).filePath(QString("Site%1").arg(bookings));
        ASSERT_TRUE(QDir().mkpath(folder));
        QString whyNot;
        ASSERT_TRUE(server.routeForRun(folder, &whyNot)) << whyNot.toStdString();
        MainState().SetLocation(TMainState::LocDataFolder, folder);
        db::setFixedNow(QDateTime(kStepsDay, QTime(12, 0)));
        testsupport::makeBigSite(folder, {bookings / 20, bookings, bookings});
    }

    static quint64 trips() { return db::PgConnection::roundTrips(); }

    static QStringList gridTexts(QTableWidget* g)
    {
        QStringList rows;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->columnCount(); ++c)
                cells << g->item(r, c)->text();
            rows << cells.join('|');
        }
        return rows;
    }

    // The window's grids hold the rows of its view, and its labels the counts.
    static void expectShown(TAvail* w)
    {
        const calendar::CalendarView& v = w->View();
        QStringList vehicles, reservations;
        for (const calendar::VehicleRow& r : v.vehicles)
            vehicles << QStringList{r.unit, r.regNo, r.makeModel, r.group, r.status}.join('|');
        for (const calendar::ReservationRow& r : v.reservations)
            reservations << QStringList{r.resNo, r.group, r.renter, r.start, r.end, r.deposit}.join('|');
        EXPECT_EQ(gridTexts(w->findChild<QTableWidget*>("VclGrid")), vehicles);
        EXPECT_EQ(gridTexts(w->findChild<QTableWidget*>("ResGrid")), reservations);
        EXPECT_EQ(w->findChild<QLabel*>("VehiclesOnRent")->text(), QString("%1 on rent").arg(v.onRent));
        EXPECT_EQ(w->findChild<QLabel*>("Reservations")->text(), QString("%1 reserved").arg(v.reserved));
    }

    CalendarTrips measure(int bookings)
    {
        makeSizedSite(bookings);
        CalendarTrips t;
        quint64 before = trips();
        auto* w = keep(new TAvail());
        EXPECT_TRUE(w->Ready());
        w->show();
        settle();
        t.opening = trips() - before;
        EXPECT_EQ(w->ViewDay(), kStepsDay);
        expectShown(w);
        auto step = [&](const char* button, quint64& counted) {
            before = trips();
            testsupport::click(w->findChild<QToolButton*>(button));
            settle();
            counted = trips() - before;
            expectShown(w);
        };
        step("btnForwardDay", t.nextDay);
        EXPECT_EQ(w->ViewDay(), kStepsDay.addDays(1));
        t.onRent = w->View().onRent;
        step("btnForwardWeek", t.week);
        step("btnForwardDay", t.nextDayReserved);
        EXPECT_EQ(w->ViewDay(), kStepsDay.addDays(9));
        t.reserved = w->View().reserved;
        w->close();
        settle();
        db::Database::forget(db::Database::folderDatabasePath(folder));
        return t;
    }
};

} // namespace

TEST_F(CalendarSize, OpeningAndStepsTakeFewTripsWhateverTheRows)
{
    const CalendarTrips small = measure(2000);
    const CalendarTrips large = measure(4000);
    // Twice the vehicles out and the reservations of the days shown.
    EXPECT_GT(small.onRent, 40);
    EXPECT_GT(small.reserved, 20);
    EXPECT_GT(large.onRent, small.onRent * 3 / 2);
    EXPECT_GT(large.reserved, small.reserved * 3 / 2);
    if (!testsupport::serverBackend()) {
        EXPECT_EQ(small.opening + small.nextDay + small.week + small.nextDayReserved, 0u);
        return;
    }
    std::printf("calendar round trips: opening %llu / %llu, next day %llu / %llu, a week on %llu / %llu, "
                "next day among reservations %llu / %llu\n",
                (unsigned long long)small.opening, (unsigned long long)large.opening,
                (unsigned long long)small.nextDay, (unsigned long long)large.nextDay,
                (unsigned long long)small.week, (unsigned long long)large.week,
                (unsigned long long)small.nextDayReserved, (unsigned long long)large.nextDayReserved);
    EXPECT_LE(large.opening, 60u);
    for (quint64 step : {large.nextDay, large.week, large.nextDayReserved})
        EXPECT_LE(step, 20u);
    const auto flat = [](quint64 a, quint64 b) { return b <= a + a / 10; };
    EXPECT_TRUE(flat(small.opening, large.opening)) << small.opening << " then " << large.opening;
    EXPECT_TRUE(flat(small.nextDay, large.nextDay)) << small.nextDay << " then " << large.nextDay;
    EXPECT_TRUE(flat(small.week, large.week)) << small.week << " then " << large.week;
    EXPECT_TRUE(flat(small.nextDayReserved, large.nextDayReserved))
        << small.nextDayReserved << " then " << large.nextDayReserved;
}
