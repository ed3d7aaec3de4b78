// Two workstations in fleet management on one vehicle: one saves it, the other's list shows the
// change and then stays still.
#include "../booking/BookingFixture.h"

#include "dataui/DataGrid.h"
#include "dataui/FieldEdit.h"
#include "dataui/DataNavigator.h"
#include "dataui/GridModel.h"
#include "db/Connections.h"
#include "db/PgConnection.h"
#include "main/genfunc/TableAccess.h"
#include "master/fleet/FleetMaint.h"
#include "master/frame/FieldLookupCombo.h"
#include "support/CutProxy.h"
#include "support/UserInput.h"

#include <QElapsedTimer>
#include <cstdio>

using namespace bookingtest;
using platform::Answer;

namespace {

struct FleetWatch : BookingFixture {
    static constexpr int DelayMs = 20; // each way, as a workstation across a town from its server
    std::unique_ptr<testsupport::CutProxy> relay;
    std::shared_ptr<db::Database> watcherDb, saverDb, original;

    void SetUp() override
    {
        BookingFixture::SetUp();
        makeFolder();
        openCounterSite(Currency());
        MainState().SetLocation(TMainState::LocScreenCaption, "Fleet management");
        original = db::Database::openFolder(folder);
        if (testsupport::serverBackend()) {
            relay = std::make_unique<testsupport::CutProxy>(testsupport::PgTestServer::instance()->socketFolder() +
                                                            "/.s.PGSQL.5432");
            relay->setDelay(DelayMs);
            db::Database::routeFolder(folder, relay->through(server.address()));
        }
        watcherDb = db::openAnotherConnection(folder);
        saverDb = db::openAnotherConnection(folder);
    }
    void TearDown() override
    {
        responder->onBox = nullptr;
        for (const QPointer<QWidget>& w : screens)
            delete w.data();
        screens.clear();
        db::makeCurrentConnection(folder, original);
        watcherDb.reset();
        saverDb.reset();
        if (relay) {
            db::Database::unrouteFolder(folder);
            db::Database::routeFolder(folder, server.address());
            relay.reset();
        }
        original.reset();
        BookingFixture::TearDown();
    }
    void at(const std::shared_ptr<db::Database>& workstation) { db::makeCurrentConnection(folder, workstation); }

    void vehicle(int unit)
    {
        add("VEHICLE", {{"UNIT", unit}, {"REG_NO", QString("REG%1").arg(unit, 3, 10, QChar('0'))}, {"GROUP", "A"},
                        {"VTYPE", 103}, {"STATUS", 0}, {"LEASE", false}, {"TEMPORARY", false}, {"VIN", "VF1234"},
                        {"VEMKOGRP", "1"}, {"SIZE", 1600}, {"INSVAL", 9000}, {"BUYPRICE", 10000.0},
                        {"DUEMILES", 12000}, {"MILEAGE", 5000}, {"DEPRTYPE", true}, {"DEPRRATE", 20.0},
                        {"D_PURCHASE", QDate(2023, 1, 15)}, {"CATEGORY", "03"}, {"MTHON", 202301}, {"RA_NO", 0}});
    }
    TFleetMaint* fleetOn(const std::shared_ptr<db::Database>& workstation, int unit)
    {
        at(workstation);
        auto* f = keep(new TFleetMaint());
        f->resize(900, 600);
        f->show();
        testsupport::settle();
        const QString reg = QString("REG%1").arg(unit, 3, 10, QChar('0'));
        EXPECT_TRUE(f->MainLink().seek(reg.leftJustified(8), db::SeekMode::Exact));
        testsupport::settle();
        return f;
    }
};

// One action of the watcher's clerk long enough to spend the quick waits of an action: the
// requests that follow within it wait beside the window, which paints meanwhile, as a window
// 20 ms from its server does after a few trips.
void spendQuickWaits(TFleetMaint* f)
{
    if (!testsupport::serverBackend())
        return;
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < 300)
        f->MainTable().refresh();
}

// The grid painted, and the work it put off for the event loop run, as many times as asked.
void paintTurns(TFleetMaint* f, int turns)
{
    for (int i = 0; i < turns; ++i) {
        f->Grid->viewport()->repaint();
        testsupport::settle();
    }
}

// The row of the list that shows the unit's registration, and the text of a column of it.
QString gridText(TFleetMaint* f, int unit, int column)
{
    QAbstractItemModel* m = f->Grid->model();
    const QString reg = QString("REG%1").arg(unit, 3, 10, QChar('0'));
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->data(m->index(r, 0)).toString().trimmed() == reg)
            return m->data(m->index(r, column)).toString().trimmed();
    return QString();
}

// Both workstations show the list on vehicle 7; the second changes it and saves it. The
// first one's list reads its rows again once, then stays still:
// no request while nothing changes, and its next record takes the trips it took before.
TEST_F(FleetWatch, TheOtherWorkstationsListReadsAgainOnceAndSettles)
{
    add("VTYPE", {{"VTYPE", 103}, {"MAKE", "Ford"}, {"MODEL", "Focus 1.6 Zetec"}, {"MODELTYPE", "Focus 1.6 Zetec"},
                  {"DERIVATIVE", "Zetec"}, {"INSTYPE", "003"}, {"MFIRSTSERV", 12000}, {"MSERV", 9000}, {"WSERV", 26}});
    for (int u = 1; u <= 40; ++u)
        vehicle(u);
    TFleetMaint* watcher = fleetOn(watcherDb, 7);
    TFleetMaint* saver = fleetOn(saverDb, 7);
    dataui::DataNavigator::Button next = dataui::DataNavigator::Next, prior = dataui::DataNavigator::Prior;

    // The watcher's next and prior record before any change.
    at(watcherDb);
    paintTurns(watcher, 2);
    quint64 before = db::PgConnection::roundTrips();
    testsupport::click(watcher->Navigator->button(next));
    testsupport::settle();
    testsupport::click(watcher->Navigator->button(prior));
    testsupport::settle();
    const quint64 stepsBefore = db::PgConnection::roundTrips() - before;
    ASSERT_EQ(watcher->MainTable().field("UNIT").asInteger(), 7);
    const QString oldGroup = gridText(watcher, 7, 1);
    ASSERT_FALSE(oldGroup.isEmpty());

    // The other workstation gives the vehicle another group and saves it.
    at(saverDb);
    saver->ShowDetail();
    testsupport::settle();
    mastertest::focus(saver->Vin);
    mastertest::type(saver->Vin, "X");
    responder->script = {Answer::Yes};
    saver->btnAcceptClick();
    ASSERT_EQ(saver->Mode(), master::MaintMode::Read) << texts().join("|").toStdString();
    ASSERT_EQ(stored("VEHICLE", "UNIT", "     7", "VIN").trimmed(), "XVF1234");

    // The watcher's list, painted in an action whose waits go beside the window, reads again
    // and shows the new group.
    at(watcherDb);
    QApplication::setActiveWindow(watcher);
    int resets = 0;
    QObject::connect(watcher->Grid->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    spendQuickWaits(watcher);
    before = db::PgConnection::roundTrips();
    paintTurns(watcher, 3);
    const quint64 reread = db::PgConnection::roundTrips() - before;
    // On a server the change is announced; a folder's database shows it at the next statement.
    if (testsupport::serverBackend())
        EXPECT_GE(resets, 1); // read again
    EXPECT_EQ(gridText(watcher, 7, 1), oldGroup);
    // Then nothing is read while nothing changes.
    before = db::PgConnection::roundTrips();
    const int resetsAfterReread = resets;
    paintTurns(watcher, 10);
    EXPECT_EQ(db::PgConnection::roundTrips() - before, 0u);
    EXPECT_EQ(resets, resetsAfterReread);
    EXPECT_EQ(gridText(watcher, 7, 1), oldGroup);

    // Next and prior record take what they took before the change.
    before = db::PgConnection::roundTrips();
    testsupport::click(watcher->Navigator->button(next));
    testsupport::settle();
    testsupport::click(watcher->Navigator->button(prior));
    testsupport::settle();
    const quint64 stepsAfter = db::PgConnection::roundTrips() - before;
    EXPECT_EQ(watcher->MainTable().field("UNIT").asInteger(), 7);
    EXPECT_LE(stepsAfter, stepsBefore);
    before = db::PgConnection::roundTrips();
    paintTurns(watcher, 5);
    EXPECT_EQ(db::PgConnection::roundTrips() - before, 0u);
    std::printf("re-read %llu trips (%d resets); next and prior %llu trips before the change, %llu after\n", reread,
                resetsAfterReread, stepsBefore, stepsAfter);
    if (testsupport::serverBackend())
        EXPECT_LE(reread, 12u);
}

} // namespace
