// A list printed in a memo that runs longer than a page goes on over the pages after it, every
// line of it within the page it prints on, in order, each once.
#include "ReportFiles.h"

#include "report/MemorySource.h"
#include "report/Report.h"
#include "report/TextLayout.h"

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

// Each page takes as many of the list's lines as its room holds: one line more would run past
// its foot (the pages after the first hold the same number, the last what is left).
TEST(LongMemo, EachPageTakesAsManyLinesAsFit)
{
    MemoReport r(700);
    const PreparedReport prepared = r.report.prepare();
    const double foot = r.report.pageSizeMm().height() - r.report.margins().bottom();
    QList<int> counts;
    for (const PreparedPage& page : prepared.pages) {
        for (const PageItem& item : page.items) {
            if (item.kind != PageItem::Text || !item.text.startsWith("Line "))
                continue;
            const QStringList lines = item.text.split('\n');
            counts << int(lines.size());
            EXPECT_LE(item.rect.bottom(), foot + 1e-6);
            if (lines.last() == "Line 0700")
                continue;
            const int next = lines.last().mid(5).toInt() + 1;
            const QString more = item.text + QStringLiteral("\nLine %1").arg(next, 4, 10, QLatin1Char('0'));
            EXPECT_GT(item.rect.top() + textHeightMm(item.font, item.rect.width(), more, true), foot)
                << "page " << counts.size() << " had room for another line";
        }
    }
    ASSERT_GT(counts.size(), 3);
    for (int p = 2; p < counts.size() - 1; ++p)
        EXPECT_EQ(counts[p], counts[1]);
    int total = 0;
    for (int c : counts)
        total += c;
    EXPECT_EQ(total, 700);
}

// Laying a long list out over pages measures each of its lines a few times (the pages are not
// tried line count by line count, nor the whole list measured): the lines measured grow as
// the list does.
TEST(LongMemo, ALongListIsMeasuredAFewTimesALine)
{
    QList<quint64> measured;
    for (const int count : {1000, 4000}) {
        MemoReport r(count);
        const quint64 before = measuredTextLines();
        const PreparedReport prepared = r.report.prepare();
        measured << measuredTextLines() - before;
        // Each page's lines once or twice to find where the page ends, once to print them and
        // once to check they print whole; the first page's end is searched for.
        EXPECT_LE(measured.last(), quint64(6 * count)) << count << " lines";
    }
    EXPECT_LE(measured[1], 4 * measured[0]);
}

} // namespace
