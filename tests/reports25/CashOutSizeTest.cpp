// The cash out's preview of the open cash out (its revenue analysis and its receipts) on sites
// of some size: on a server it asks as often when the site holds twice the bookings.
#include "Reports25Fixture.h"

#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "report/PreviewDialog.h"
#include "reports/dialogs/CashOut.h"
#include "support/BigSite.h"
#include "support/PgTestServer.h"
#include "support/UserInput.h"

#include <QDialog>
#include <QFileInfo>
#include <cstdio>

using namespace reportstest;
using testsupport::settle;

namespace {

struct CashOutSize : Reports25Fixture {
    // A site of 100 vehicles and `bookings` bookings and renters in a folder of its own, its
    // open cash out the last one its receipts and agreements hold.
    void makeSite(int bookings)
    {
        folder = QDir(dir.path()).filePath(QString("Site%1").arg(bookings));
        ASSERT_TRUE(QDir().mkpath(folder));
        QString whyNot;
        ASSERT_TRUE(server.routeForRun(folder, &whyNot)) << whyNot.toStdString();
        MainState().SetLocation(TMainState::LocDataFolder, folder);
        const testsupport::BigSiteSize size{100, bookings, bookings};
        testsupport::makeBigSite(folder, size);
        MainState().SetLocation(TMainState::LocCashOut,
                                FormatNumber6(std::int64_t(testsupport::bigSiteShape(size).lastCashOut)));
    }

    struct Measured {
        quint64 trips = 0;
        int pages = 0;
        QStringList lines;
    };
    // The preview with the window's own choices, the preview window closed as it shows.
    Measured preview()
    {
        TCashOut dlg;
        dlg.show();
        settle();
        EXPECT_TRUE(dlg.Opened());
        Measured m;
        const QString pdf = QDir(dir.path()).filePath(QFileInfo(folder).fileName() + ".pdf");
        whenModal([&m, pdf](QWidget* w) {
            if (auto* preview = qobject_cast<report::PreviewDialog*>(w)) {
                m.pages = preview->pageCount();
                QString error;
                EXPECT_TRUE(preview->saveTo(pdf, &error)) << error.toStdString();
                m.lines = pdfText(pdf);
                preview->reject();
            } else if (auto* d = qobject_cast<QDialog*>(w)) {
                d->reject();
            }
        });
        const quint64 t0 = db::PgConnection::roundTrips();
        dlg.btnPreviewClick();
        m.trips = db::PgConnection::roundTrips() - t0;
        EXPECT_EQ(texts(), QStringList());
        return m;
    }
};

TEST_F(CashOutSize, RoundTripsDoNotGrowWithTheBookings)
{
    makeSite(2000);
    const Measured small = preview();
    makeSite(4000);
    const Measured large = preview();
    // The revenue analysis and the receipts of the open cash out, whose agreements and
    // receipts are those of its week at either size.
    for (const Measured* m : {&small, &large}) {
        EXPECT_GT(m->pages, 1);
        EXPECT_EQ(m->lines.filter("Cashout for reference").size(), m->pages) << dump(m->lines);
    }
    if (!testsupport::serverBackend())
        return;
    std::printf("cash out: %llu trips, then %llu trips\n", (unsigned long long)small.trips,
                (unsigned long long)large.trips);
    EXPECT_LE(large.trips, small.trips + 2) << small.trips << " then " << large.trips;
}

} // namespace
