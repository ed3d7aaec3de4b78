// The booked-out report on sites of some size: on a server it asks as often at twice the
// booked-out vehicles, and each line shows what it shows when it looks its own records up
// (agreements with extras, money held and banked, company rentals, an agreement gone and a
// vehicle without an agreement number among them).
#include "ReportFixture.h"

#include "db/Database.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "main/genfunc/FormatFunctions.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRVehicleStatus.h"
#include "support/BigSite.h"
#include "support/PgTestServer.h"

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <tuple>

using namespace reportstest;

namespace {

struct BookedOutSize : ReportFixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRVehicleStatus> layout;

    void TearDown() override
    {
        layout.reset();
        dm.reset();
        ReportFixture::TearDown();
    }

    // A site of `bookings` bookings and bookings / 20 vehicles in a folder of its own, whose
    // booked-out agreements have extras of several kinds and some of their receipts banked;
    // the agreement of one booked-out vehicle is gone and another has no agreement number.
    void makeSite(int bookings)
    {
        folder = QDir(dir.path()).filePath(QString("Site%1").arg(bookings));
        ASSERT_TRUE(QDir().mkpath(folder));
        QString whyNot;
        ASSERT_TRUE(server.routeForRun(folder, &whyNot)) << whyNot.toStdString();
        MainState().SetLocation(TMainState::LocDataFolder, folder);
        testsupport::makeBigSite(folder, {bookings / 20, bookings, bookings});
        auto database = db::Database::openFolder(folder);
        db::Transaction tx(*database);
        db::Table vehicle, booking, extra, def, cash;
        for (auto [t, name, index] : {std::tuple{&vehicle, "VEHICLE", "STATUS"}, std::tuple{&booking, "BOOKING", "RA"},
                                      std::tuple{&extra, "EXTRA", "RESERVE"}, std::tuple{&def, "EXTDEF", "EXTDEF"},
                                      std::tuple{&cash, "CASH", "RA"}}) {
            t->setDatabase(database);
            t->setTableName(name);
            t->open();
            t->setIndexName(index);
        }
        for (auto [item, perDay] : {std::pair{"CSE", true}, std::pair{"PAD", false}}) {
            def.append();
            def.field("ITEM").setAsString(item);
            def.field("RENTREV").setAsBoolean(true);
            def.field("MULTI").setAsBoolean(perDay);
            def.post();
        }
        vehicle.setScope("1", "1");
        int n = 0;
        for (vehicle.first(); !vehicle.eof(); vehicle.next(), ++n) {
            ASSERT_TRUE(booking.seek(FormatNumber6(vehicle.field("RA_NO").asInteger()), db::SeekMode::Exact));
            const qint64 resno = booking.field("RESNO").asInteger();
            for (const char* item : {"CSE", "PAD", "DEL"}) {
                extra.append();
                extra.field("RESERVE").setAsInteger(resno);
                extra.field("ITEM").setAsString(item);
                extra.field("COST").setAsFloat(2.5 + n % 4);
                extra.field("TOTALCOST").setAsFloat(7.25 + n);
                extra.field("INTERIM").setAsInteger(n % 5 == 4 ? 1 : 0);
                extra.post();
            }
            const QString key = FormatNumber6(resno);
            cash.setScope(key, key);
            for (cash.first(); !cash.eof(); cash.next())
                if (n % 2 == 0) {
                    cash.edit();
                    cash.field("L_BANK").setAsBoolean(true);
                    cash.post();
                }
        }
        ASSERT_GT(n, 4);
        vehicle.first();
        ASSERT_TRUE(booking.seek(FormatNumber6(vehicle.field("RA_NO").asInteger()), db::SeekMode::Exact));
        booking.deleteRecord();
        vehicle.next();
        vehicle.edit();
        vehicle.field("RA_NO").setAsInteger(0);
        vehicle.post();
        tx.commit();
    }

    void newModule()
    {
        layout.reset();
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRVehicleStatus>(*dm);
        dm->QRVehicleStatus = layout.get();
        ASSERT_TRUE(dm->Rpt15Create(false));
        dm->Rpt15SetParams(1, TDMTarq::Rpt15StatusText(1));
    }

    // Each booked-out vehicle's figures and texts as its line works them out: in a run of the
    // report (its agreements read before the walk), or on their own with nothing read ahead.
    QStringList linesOf(bool inARun)
    {
        newModule();
        dm->ClearTotals(true, true);
        if (inARun)
            dm->Rpt15GetVehicles();
        QStringList lines;
        for (dm->Vehicle.first(); !dm->Vehicle.eof(); dm->Vehicle.next()) {
            QStringList l{dm->Vehicle.field("UNIT").asString(), dm->Rpt15GetDetails(), dm->Rpt15EnteredBy()};
            for (const char* name : {"WIP", "Held", "Banked", "AlreadyInv"})
                l << layout->label(name)->caption().trimmed();
            lines << l.join('|');
        }
        return lines;
    }

    struct Measured {
        int lines = 0;
        quint64 trips = 0;
    };
    Measured measure(int bookings)
    {
        makeSite(bookings);
        const QStringList alone = linesOf(false);
        const QStringList inARun = linesOf(true);
        EXPECT_EQ(inARun, alone);
        EXPECT_TRUE(inARun.filter("|Company name not on file||0.00|0.00|0.00|0.00").size() == 1) << bookings;
        // Lines with work in progress, money held and money banked.
        for (int field : {3, 4, 5})
            EXPECT_TRUE(std::any_of(inARun.cbegin(), inARun.cend(),
                                    [field](const QString& l) { return l.section('|', field, field) != "0.00"; }))
                << bookings << " field " << field;
        newModule();
        const quint64 t0 = db::PgConnection::roundTrips();
        const report::PreparedReport prepared = layout->report().prepare();
        const quint64 trips = db::PgConnection::roundTrips() - t0;
        EXPECT_FALSE(prepared.isEmpty());
        return {int(inARun.size()), trips};
    }
};

TEST_F(BookedOutSize, RoundTripsDoNotGrowWithTheVehicles)
{
    const Measured small = measure(2000);
    const Measured large = measure(4000);
    EXPECT_GT(large.lines, small.lines * 3 / 2);
    if (!testsupport::serverBackend())
        return;
    std::printf("booked out report: %d lines %llu trips, %d lines %llu trips\n", small.lines,
                (unsigned long long)small.trips, large.lines, (unsigned long long)large.trips);
    EXPECT_LE(large.trips, small.trips + 3) << small.trips << " then " << large.trips;
}

} // namespace
