// A list printed in a memo that runs longer than a page goes on over the pages after it, every
// line of it within the page it prints on, in order, each once.
#include "ReportFiles.h"

#include "report/MemorySource.h"
#include "report/Report.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;

namespace {

struct MemoReport {
    Report report;
    Memo* memo = nullptr;
    explicit MemoReport(int lines)
    {
        report.setTitle("Exceptions");
        Band* title = report.addBand(BandKind::Title, "Title", 10);
        title->addLabel("TitleText", QRectF(0, 0, 100, 8), "Exceptions");
        Band* summary = report.addBand(BandKind::Summary, "Summary", 12);
        summary->addLabel("Caption", QRectF(0, 0, 90, 5), "Agreements issued out of sequence");
        memo = summary->addMemo("List", QRectF(0, 5, 180, 5));
        Band* after = summary->addChild("After", 6);
        after->addLabel("End", QRectF(0, 0, 90, 5), "End of the exceptions");
        for (int i = 1; i <= lines; ++i)
            memo->addLine(QStringLiteral("Line %1").arg(i, 4, 10, QLatin1Char('0')));
    }
};

// The memo's lines, page by page, as printed: every text item's lines that read "Line n".
QList<QStringList> printedLines(const PreparedReport& prepared, double pageHeight)
{
    QList<QStringList> pages;
    for (const PreparedPage& page : prepared.pages) {
        QStringList lines;
        for (const PageItem& item : page.items) {
            if (item.kind != PageItem::Text || !item.text.startsWith("Line "))
                continue;
            EXPECT_LE(item.rect.bottom(), pageHeight) << "a text runs off the page";
            lines << item.text.split('\n');
        }
        pages << lines;
    }
    return pages;
}

TEST(LongMemo, ALongListGoesOnOverThePagesAfterIt)
{
    for (const int count : {3, 60, 400}) {
        SCOPED_TRACE(count);
        MemoReport r(count);
        const PreparedReport prepared = r.report.prepare();
        const double pageHeight = r.report.pageSizeMm().height() - r.report.margins().bottom();
        const QList<QStringList> pages = printedLines(prepared, pageHeight);
        QStringList all;
        for (const QStringList& p : pages)
            all << p;
        ASSERT_EQ(all.size(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(all[i], QStringLiteral("Line %1").arg(i + 1, 4, 10, QLatin1Char('0')));
        if (count == 400)
            EXPECT_GT(prepared.pageCount(), 2);
        // The caption prints once, with the list's first part; the band after the list follows
        // its last line.
        const QStringList texts = reporttest::allTexts(prepared);
        EXPECT_EQ(texts.count("Agreements issued out of sequence"), 1);
        EXPECT_EQ(texts.count("End of the exceptions"), 1);
        EXPECT_TRUE(reporttest::pageTexts(prepared, prepared.pageCount() - 1).contains("End of the exceptions"));
    }
}

} // namespace
