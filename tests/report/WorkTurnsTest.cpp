// Long report work gives the window its turn: at each record a report prepares and at each page
// it exports, while a WorkTurns scope is open, and never from inside a turn.
#include "report/MemorySource.h"
#include "report/PdfExport.h"
#include "report/Report.h"
#include "report/WorkTurns.h"

#include <QDir>
#include <QTemporaryDir>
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

} // namespace
