// The preview window: paging, zoom, what it paints and what it saves.
#include "ReportFiles.h"

#include "report/MemorySource.h"
#include "report/PreviewDialog.h"
#include "report/Report.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

using namespace report;

namespace {

// 120 numbered lines over three pages (53 to a page); every tenth line shaded yellow.
class NumberedLines {
public:
    // Declared ahead of the report that points to it, so it is destroyed after it.
    MemorySource src{{"N"}};
    Report r;
    NumberedLines()
    {
        for (int i = 1; i <= 120; ++i)
            src.addRow({i});
        r.setTitle("Numbered lines");
        r.setSource(&src);
        Band* d = r.addBand(BandKind::Detail, "D", 5);
        d->addField("N", QRectF(0, 0, 30, 5), "N", "#,##0");
        // Runs for each detail and shades the lines whose number ends in 1: 1, 11, 21 and so on.
        // The empty colour for the others is needed, because the band would otherwise keep the
        // yellow of the line before.
        d->setBeforePrint([this, d](bool&) {
            d->setColor(src.value("N").toInt() % 10 == 1 ? QColor(Qt::yellow) : QColor());
        });
    }
};

TEST(Preview, PagesThroughTheReport)
{
    NumberedLines lines;
    PreviewDialog dlg(lines.r.prepare());
    dlg.show();
    // The window fits a 1024 x 768 screen with its frame, and the screen it is on.
    EXPECT_LE(dlg.frameGeometry().width(), 1024);
    // Leaves 40 pixels of the screen's height free.
    EXPECT_LE(dlg.frameGeometry().height(), 768 - 40);
    EXPECT_LE(dlg.height(), QGuiApplication::primaryScreen()->availableGeometry().height());
    EXPECT_EQ(dlg.windowTitle(), "Numbered lines");
    EXPECT_EQ(dlg.pageCount(), 3);
    EXPECT_EQ(dlg.pageCaption(), "Page 1 of 3");
    EXPECT_FALSE(dlg.firstAction()->isEnabled());
    EXPECT_FALSE(dlg.previousAction()->isEnabled());
    EXPECT_TRUE(dlg.nextAction()->isEnabled());

    dlg.nextAction()->trigger();
    EXPECT_EQ(dlg.pageCaption(), "Page 2 of 3");
    EXPECT_TRUE(dlg.previousAction()->isEnabled());
    dlg.lastAction()->trigger();
    EXPECT_EQ(dlg.pageCaption(), "Page 3 of 3");
    EXPECT_FALSE(dlg.nextAction()->isEnabled());
    EXPECT_FALSE(dlg.lastAction()->isEnabled());
    // A page beyond the end leads to the last one. currentPage() counts from 0 and the caption
    // from 1, so page 3 of 3 is 2 here.
    dlg.showPage(99);
    EXPECT_EQ(dlg.currentPage(), 2);
    dlg.firstAction()->trigger();
    EXPECT_EQ(dlg.pageCaption(), "Page 1 of 3");
}

TEST(Preview, ZoomsWithinLimits)
{
    NumberedLines lines;
    PreviewDialog dlg(lines.r.prepare());
    dlg.show();
    // The size at zoom 1.0, taken before the first step as the measure for the next.
    const QSize actual = dlg.pageView()->size();
    EXPECT_EQ(dlg.zoom(), 1.0);
    dlg.zoomInAction()->trigger();
    EXPECT_DOUBLE_EQ(dlg.zoom(), 1.25);
    EXPECT_NEAR(dlg.pageView()->width(), actual.width() * 1.25, 1.0);
    // More steps than the range needs: from 1.25, six more steps of a quarter stay below 4.0, so
    // the rest must stop at the limit.
    for (int i = 0; i < 20; ++i)
        dlg.zoomInAction()->trigger();
    EXPECT_DOUBLE_EQ(dlg.zoom(), 4.0);
    EXPECT_FALSE(dlg.zoomInAction()->isEnabled());
    for (int i = 0; i < 20; ++i)
        dlg.zoomOutAction()->trigger();
    EXPECT_DOUBLE_EQ(dlg.zoom(), 0.25);
    EXPECT_FALSE(dlg.zoomOutAction()->isEnabled());
    dlg.fitWidth();
    EXPECT_GT(dlg.zoom(), 0.25);
    EXPECT_LE(dlg.pageView()->width(), dlg.width());
}

TEST(Preview, PaintsThePageWithItsShading)
{
    NumberedLines lines;
    PreviewDialog dlg(lines.r.prepare());
    dlg.show();
    PageView* view = dlg.pageView();
    const QImage img = view->grab().toImage();
    // A grabbed image counts device pixels, so on a scaled screen the pixels per millimetre must
    // be multiplied by the ratio.
    const double px = view->pixelsPerMm() * img.devicePixelRatio();
    // Line 1 lies at 10-15 mm down, shaded; line 2 at 15-20 mm, not shaded.
    EXPECT_EQ(img.pixelColor(int(150 * px), int(12.5 * px)), QColor(Qt::yellow));
    EXPECT_EQ(img.pixelColor(int(150 * px), int(17.5 * px)), QColor(Qt::white));
    int dark = 0;
    for (int x = int(10 * px); x < int(40 * px); ++x)
        for (int y = int(15 * px); y < int(20 * px); ++y)
            if (img.pixelColor(x, y).lightness() < 128)
                ++dark;
    EXPECT_GT(dark, 5); // the text "2"
}

TEST(Preview, SavesAsPdfOrAsASavedReport)
{
    QTemporaryDir dir;
    NumberedLines lines;
    PreviewDialog dlg(lines.r.prepare());
    ASSERT_TRUE(dlg.saveTo(dir.filePath("lines.pdf")));
    EXPECT_EQ(reporttest::pdfPageCount(dir.filePath("lines.pdf")), 3);
    // The extension chooses the format, in capitals too: this one must give a file that load()
    // accepts.
    ASSERT_TRUE(dlg.saveTo(dir.filePath("lines.QRP")));
    PreparedReport back;
    ASSERT_TRUE(back.load(dir.filePath("lines.QRP")));
    EXPECT_EQ(back.pageCount(), 3);

    // A saved report opens in the preview again.
    PreviewDialog again(back);
    again.show();
    again.lastAction()->trigger();
    EXPECT_EQ(again.pageCaption(), "Page 3 of 3");
}

TEST(Preview, ModalPreviewReturnsWhenClosed)
{
    NumberedLines lines;
    bool seen = false;
    // Set up before the preview opens, since previewReport() does not return until the window is
    // closed. The timer fires inside the window's own event loop and closes it from there.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<PreviewDialog*>(w); d && d->isVisible()) {
                // Read while the window is still open; it also proves that the handler found the
                // preview.
                seen = d->isModal();
                d->accept();
            }
    });
    previewReport(lines.r.prepare());
    EXPECT_TRUE(seen);
}

TEST(Preview, EmptyReportShowsNoPage)
{
    PreviewDialog dlg(PreparedReport{});
    dlg.show();
    EXPECT_EQ(dlg.pageCaption(), "Page 0 of 0");
    dlg.nextAction()->trigger();
    // Without pages the index stays 0, so here it does not name a page that exists.
    EXPECT_EQ(dlg.currentPage(), 0);
}

} // namespace

TEST(PreviewSave, ProposesTheSaveFolderAndTheTitleAsFileName)
{
    PreparedReport r;
    // The colon, the slash and the angle brackets cannot stand in file names everywhere. They are
    // dropped without a substitute, so July/2024 becomes July2024, while the blanks stay.
    r.title = "Fleet list: July/2024 <draft>";
    PreviewDialog dlg(r);
    // The folder is static and shared by the previews: it takes effect for a window built before
    // the call as well as for the one built below.
    PreviewDialog::setSaveFolder("/data/site/Export");
    EXPECT_EQ(dlg.proposedSavePath(), "/data/site/Export/Fleet list July2024 draft.pdf");
    PreparedReport untitled;
    PreviewDialog other(untitled);
    EXPECT_EQ(other.proposedSavePath(), "/data/site/Export/Report.pdf");
    // Set back because the folder would outlast this test; with none set, the home folder is used.
    PreviewDialog::setSaveFolder(QString());
    EXPECT_EQ(PreviewDialog::saveFolder(), QDir::homePath());
}
