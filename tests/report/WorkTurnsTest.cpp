// Long report work gives the window its turn: at each record a report prepares and at each page
// it exports, while a WorkTurns scope is open, and never from inside a turn.
#include "report/MemorySource.h"
#include "report/PdfExport.h"
#include "report/Report.h"
#include "report/WorkTurns.h"

#include "db/PgConnection.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace report;

namespace {

struct Listing {
    MemorySource source{{"UNIT"}};
    Report report;
    explicit Listing(int rows)
    {
        for (int i = 1; i <= rows; ++i)
            source.addRow({i});
        report.setSource(&source);
        report.addBand(BandKind::Detail, "Detail", 5)->addField("Unit", QRectF(0, 0, 30, 5), "UNIT", "000");
    }
};

TEST(WorkTurns, AReportGivesATurnAtEachRecordAndEachPageExportedWhileTheScopeIsOpen)
{
    Listing listing(150);
    int turns = 0;
    PreparedReport prepared;
    {
        const WorkTurns scope([&] { ++turns; }, 0);
        prepared = listing.report.prepare();
        EXPECT_EQ(turns, 150);
        ASSERT_GT(prepared.pageCount(), 1);
        QTemporaryDir dir;
        QString error;
        turns = 0;
        ASSERT_TRUE(exportPdf(prepared, QDir(dir.path()).filePath("units.pdf"), &error)) << error.toStdString();
        EXPECT_EQ(turns, prepared.pageCount());
    }
    // Without a scope no turn is given.
    turns = 0;
    listing.report.prepare();
    EXPECT_EQ(turns, 0);
}

TEST(WorkTurns, TheInnermostScopeGivesTheTurnsAndNoTurnIsGivenFromInsideOne)
{
    Listing listing(20);
    int outer = 0, inner = 0, nested = 0;
    const WorkTurns outerScope([&] { ++outer; }, 0);
    {
        const WorkTurns innerScope(
            [&] {
                ++inner;
                // Work done in a turn (a report prepared meanwhile) gives no turn of its own.
                Listing other(5);
                other.report.prepare();
                ++nested;
            },
            0);
        listing.report.prepare();
    }
    EXPECT_EQ(inner, 20);
    EXPECT_EQ(nested, 20);
    EXPECT_EQ(outer, 0);
    listing.report.prepare();
    EXPECT_EQ(outer, 20);
}

TEST(WorkTurns, ATurnWaitsUntilItsTimeHasPassed)
{
    Listing listing(50);
    int turns = 0;
    const WorkTurns scope([&] { ++turns; }, 60 * 60 * 1000);
    listing.report.prepare();
    EXPECT_EQ(turns, 0);
}

// Clicks the middle of a button as the clerk would.
void clickOn(QWidget* w)
{
    const QPointF at = QRectF(w->rect()).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

// Long work under the window's turns: it goes on until `done` says so (a turn comes every
// 100 ms at most), giving turns as a report's loops do.
void workUntil(const std::function<bool()>& done)
{
    QElapsedTimer worked;
    worked.start();
    while (!done() && worked.elapsed() < 10000)
        workTurn();
}

TEST(WindowTurns, TheWindowsTimersRunInATurnWhileWhatTheClerkClicksAndThePutOffWorkWaitForTheEndOfTheWork)
{
    QPushButton button(QStringLiteral("Close"));
    button.show();
    QStringList seen;
    const auto note = [&](const char* what) {
        seen << QString("%1%2").arg(what, db::PgConnection::connecting() ? " in a turn" : "");
    };
    QObject::connect(&button, &QPushButton::clicked, [&] { note("clicked"); });
    QObject context;
    {
        const WindowTurns turns;
        QTimer::singleShot(0, &context, [&] {
            note("timer");
            clickOn(&button);
            db::PgConnection::whenNotWaiting(&context, [&] { note("put off"); });
        });
        workUntil([&] { return !seen.isEmpty(); });
        ASSERT_EQ(seen, QStringList{"timer in a turn"});
        // Later turns hold them still.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(0);
        workUntil([&] { return ticks >= 2; });
        EXPECT_GE(ticks, 2);
        EXPECT_EQ(seen, QStringList{"timer in a turn"});
    }
    QApplication::processEvents();
    QApplication::processEvents();
    // Both once the work is over, outside any turn (in the order they were handed on).
    ASSERT_EQ(seen.size(), 3) << seen.join('|').toStdString();
    QStringList after = seen.mid(1);
    after.sort();
    EXPECT_EQ(after, (QStringList{"clicked", "put off"}));
}

TEST(WindowTurns, AScopeOpenAlreadyGivesTheTurns)
{
    int turns = 0;
    const WorkTurns outer([&] { ++turns; }, 0);
    {
        const WindowTurns window; // as the report engine opens one under a caller's scope
        workTurn();
    }
    EXPECT_EQ(turns, 1);
}

TEST(WindowTurns, AWindowATurnOpensTakesTheClicksMadeInIt)
{
    QStringList seen;
    QObject context;
    {
        const WindowTurns turns;
        QTimer::singleShot(0, &context, [&] {
            // A message shown meanwhile, answered by the clerk.
            QDialog message;
            auto* ok = new QPushButton(QStringLiteral("OK"), &message);
            QObject::connect(ok, &QPushButton::clicked, &message, &QDialog::accept);
            QTimer::singleShot(0, &message, [&] { clickOn(ok); });
            seen << (message.exec() == QDialog::Accepted ? "answered" : "not answered");
        });
        workUntil([&] { return !seen.isEmpty(); });
        EXPECT_EQ(seen, QStringList{"answered"});
    }
}

} // namespace
