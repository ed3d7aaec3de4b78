// Grids painted while the workstation waits for its database server: the window paints during
// such a wait, and a grid painted then reads nothing (the connection is busy with the request
// waited for). Its rows show once the wait is over, as they would have without it, with no
// error shown and no painting broken off. On a server the tables are reached through a relay
// that hands every answer on late, so the waits go beside the window; the grid is painted at
// each of the window's turns in them.
#include "BookWindowsFixture.h"

#include "booking/query/AgQuery.h"
#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "support/CutProxy.h"

#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <exception>

using namespace bookwindowstest;
using testsupport::click;

namespace {

// What Qt says about painting while it lives: a paint broken off by an error leaves its painter
// active ("endPaint() called with active painter", "Cannot destroy paint device that is being
// painted").
class PaintWarnings {
public:
    PaintWarnings()
    {
        current = this;
        previous = qInstallMessageHandler(handle);
    }
    ~PaintWarnings()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    PaintWarnings(const PaintWarnings&) = delete;
    PaintWarnings& operator=(const PaintWarnings&) = delete;
    QStringList seen;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (current && message.contains(QLatin1String("paint"), Qt::CaseInsensitive))
            current->seen << message;
        if (previous)
            previous(type, context, message);
    }
    static inline PaintWarnings* current = nullptr;
    static inline QtMessageHandler previous = nullptr;
};

// Paints a view at every turn the window has while a request waits for the server (as the
// window paints then when it is uncovered). What a paint throws is noted as the program's
// handler of uncaught errors would show it.
class PaintsDuringWaits {
public:
    explicit PaintsDuringWaits(QWidget* view)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, view] {
            if (!db::PgConnection::connecting())
                return;
            ++paints;
            try {
                view->repaint();
            } catch (const db::DbError& e) {
                thrown << e.message();
            } catch (const std::exception& e) {
                thrown << QString::fromLocal8Bit(e.what());
            }
        });
        timer_.start();
    }
    void stop() { timer_.stop(); }
    int paints = 0;
    QStringList thrown;

private:
    QTimer timer_;
};

struct PaintDuringWait : BookWindowsFixture {
    // Each way: a request's answer comes after the action's quick waits are spent, so the
    // requests of an action after its first wait beside the window.
    static constexpr int DelayMs = 110;
    std::unique_ptr<testsupport::CutProxy> relay;
    db::ServerAddress direct;

    void SetUp() override
    {
        BookWindowsFixture::SetUp();
        if (IsSkipped())
            return;
        // Renters 1-12 and companies 1-4 pay for bookings 1-30; every other booking has a
        // vehicle.
        addMake(7, "Ford", "Focus");
        for (int v = 1; v <= 8; ++v)
            addVehicle(v, QString("REG%1").arg(v, 3, 10, QChar('0')), {{"VTYPE", 7}});
        for (int r = 1; r <= 12; ++r)
            addRenter(r, QString("Surname%1").arg(r, 2, 10, QChar('0')), "Ann");
        for (int c = 1; c <= 4; ++c)
            add("COMPANY", {{"COMPANY", c}, {"CONAME", QString("Company %1").arg(c)}});
        for (int n = 1; n <= 30; ++n) {
            const bool company = n % 3 == 0;
            addBooking(n, {{"RA_NO", 100 + n},
                           {"STATUS", 1},
                           {"RENTER", company ? 1 + n % 4 : 1 + n % 12},
                           {"RESTYPE", company ? 0 : 1},
                           {"STARTDATE", QDate(2006, 5, 1 + n % 28)},
                           {"HIREDAYS", 3},
                           {"TIMEOUT", 9.0},
                           {"TIMEIN", 9.0},
                           {"UNIT", n % 2 ? 1 + n % 8 : 0}});
        }
        if (testsupport::serverBackend()) {
            relay = std::make_unique<testsupport::CutProxy>(testsupport::PgTestServer::instance()->socketFolder() +
                                                            "/.s.PGSQL.5432");
            direct = server.address();
            // The tables opened from now on are reached through the relay.
            db::Database::routeFolder(folder, relay->through(direct));
        }
    }
    void TearDown() override
    {
        BookWindowsFixture::TearDown();
        if (relay) {
            db::Database::unrouteFolder(folder);
            db::Database::routeFolder(folder, direct);
            relay.reset();
        }
    }
    // From now on every answer comes late (on a server), or at once again.
    void slowLink(bool on = true)
    {
        if (relay)
            relay->setDelay(on ? DelayMs : 0);
    }

    // Every cell the view's model shows, a row a line.
    static QStringList shown(const QAbstractItemModel& m)
    {
        QStringList rows;
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m.columnCount(); ++c)
                cells << m.data(m.index(r, c)).toString();
            rows << cells.join('|');
        }
        return rows;
    }
    static int column(const QAbstractItemModel& m, const QString& caption)
    {
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.headerData(c, Qt::Horizontal).toString() == caption)
                return c;
        return -1;
    }
};

// The agreement query's list shown, then "View the list" again over a slow link: the grid,
// painted while the names of the new list's rows are read, reads nothing then, and shows the
// same rows once they are read, in no more round trips than the first time.
TEST_F(PaintDuringWait, TheAgreementListPaintedWhileItsNamesAreReadShowsTheSameRows)
{
    TAgQuery* w = keep(new TAgQuery());
    w->SetUpWhenShown();
    w->show();
    settle();
    auto* run = w->findChild<QToolButton*>("btnRun");
    auto* grid = w->findChild<QTableView*>("ResultGrid");
    ASSERT_TRUE(run && grid);
    quint64 before = db::PgConnection::roundTrips();
    click(run);
    settle();
    const quint64 firstTrips = db::PgConnection::roundTrips() - before;
    ASSERT_TRUE(grid->isVisible());
    TAgResultModel& m = w->Result();
    ASSERT_EQ(m.rowCount(), 30);
    const QStringList first = shown(m);
    // Newest first; each row names its renter or company and its vehicle.
    const int resno = column(m, "Res no."), name = column(m, "Renter/company"), reg = column(m, "Vehicle");
    ASSERT_GE(resno, 0);
    ASSERT_GE(name, 0);
    ASSERT_GE(reg, 0);
    for (int r = 0; r < 30; ++r) {
        const int n = 30 - r;
        EXPECT_EQ(m.data(m.index(r, resno)).toString(), QString::number(n));
        const QString who = n % 3 == 0 ? QString("Company %1").arg(1 + n % 4)
                                       : QString("Surname%1").arg(1 + n % 12, 2, 10, QChar('0'));
        EXPECT_TRUE(m.data(m.index(r, name)).toString().contains(who)) << n;
        EXPECT_EQ(m.data(m.index(r, reg)).toString(),
                  n % 2 ? QString("REG%1").arg(1 + n % 8, 3, 10, QChar('0')) : QString())
            << n;
    }
    ASSERT_EQ(texts(), QStringList());

    slowLink();
    PaintWarnings warnings;
    PaintsDuringWaits painter(grid->viewport());
    before = db::PgConnection::roundTrips();
    click(run);
    settle();
    settle();
    painter.stop();
    const quint64 againTrips = db::PgConnection::roundTrips() - before;
    slowLink(false);

    EXPECT_EQ(painter.thrown, QStringList());
    EXPECT_EQ(warnings.seen, QStringList());
    EXPECT_EQ(texts(), QStringList());
    EXPECT_EQ(shown(m), first);
    EXPECT_LE(againTrips, firstTrips);
    if (relay)
        EXPECT_GT(painter.paints, 0) << "the grid was never painted while a request waited";
    else
        EXPECT_EQ(firstTrips + againTrips, 0u);
    std::printf("round trips: first list %llu, again over the slow link %llu; paints during its waits %d\n",
                (unsigned long long)firstTrips, (unsigned long long)againTrips, painter.paints);
    w->CloseAllFiles();
}

// A grid over a table, shown before its rows are read and painted while another request of
// its workstation waits: it reads nothing then, and shows the table's rows once the wait is
// over.
TEST_F(PaintDuringWait, AGridPaintedWhileAnotherRequestWaitsShowsItsRowsAfterIt)
{
    db::Table renters;
    open(renters, "RENTER", "RENTER");
    renters.first();
    ASSERT_FALSE(renters.eof());
    dataui::DataLink link(renters);
    dataui::DataGrid grid;
    grid.setLink(&link);
    grid.addColumn("RENTER", "Renter");
    grid.addColumn("SURNAME", "Surname");
    grid.resize(400, 500);

    slowLink();
    PaintWarnings warnings;
    PaintsDuringWaits painter(grid.viewport());
    grid.show();
    // Requests of one action, past its quick waits: the grid is shown and painted meanwhile.
    if (db::PgConnection* pg = renters.database()->server())
        for (const char* sql : {"SELECT 1", "SELECT 2", "SELECT 3"})
            ASSERT_EQ(pg->queryValue(sql), QString(sql).mid(7));
    painter.stop();
    slowLink(false);
    settle();
    settle();

    EXPECT_EQ(painter.thrown, QStringList());
    EXPECT_EQ(warnings.seen, QStringList());
    if (relay)
        EXPECT_GT(painter.paints, 0) << "the grid was never painted while a request waited";
    QStringList expected;
    for (int r = 1; r <= 12; ++r)
        expected << QString("%1|Surname%2").arg(r).arg(r, 2, 10, QChar('0'));
    EXPECT_EQ(shown(*grid.model()), expected);
}

} // namespace
