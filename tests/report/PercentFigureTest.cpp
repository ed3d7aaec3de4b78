// Percentages a report prints as text ("  12.50%", "100.00 %") are figures of the spreadsheet:
// number cells holding the share, shown as a percentage by their number format.
#include "ReportFiles.h"

#include "report/Report.h"
#include "report/SpreadsheetExport.h"
#include "report/ValueFormat.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

TEST(PercentFigure, APrintedPercentageIsItsShareWithAPercentFormat)
{
    struct Case {
        const char* text;
        double value;
        // The mask repeats what was printed: decimals as shown, and grouping only where the text
        // has it. So 1,250% is 1250 / 100 = 12.5 under #,##0%, while 12.50% is 0.125 under 0.00%.
        // Blanks around the figure or before the sign do not count.
        const char* mask;
    } const cases[] = {
        {"  12.50%", 0.125, "0.00%"},   {"100.00 %", 1.0, "0.00%"}, {"-3.5%", -0.035, "0.0%"},
        {"1,250%", 12.5, "#,##0%"},     {"7%", 0.07, "0%"},
    };
    for (const Case& c : cases) {
        double value = 0;
        QString mask;
        ASSERT_TRUE(figureValue(c.text, &value, &mask)) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(mask, c.mask) << c.text;
    }
    // Not figures: a caption, a code, a sign alone, two signs.
    for (const char* text : {"Usability %", "007%", "%", "12%%", "12.5 % of"}) {
        // The result alone matters here; value and mask are passed because the call takes them.
        double value = 0;
        QString mask;
        EXPECT_FALSE(figureValue(text, &value, &mask)) << text;
    }
}

TEST(PercentFigure, ASpreadsheetHoldsPrintedPercentagesAsNumbers)
{
    QTemporaryDir dir;
    Report r;
    Band* ch = r.addBand(BandKind::ColumnHeader, "Heads", 5);
    ch->addLabel("DayCaption", QRectF(0, 0, 30, 4), "Day");
    ch->addLabel("UsageCaption", QRectF(40, 0, 30, 4), "Usability %");
    Band* d = r.addBand(BandKind::Detail, "Detail", 5);
    // Made of digits and slashes, yet it must stay a text and not turn into a number.
    d->addLabel("Day", QRectF(0, 0, 30, 4), "01/12/2026");
    d->addLabel("Usage", QRectF(40, 0, 30, 4), "  66.67%")->setAlignment(Qt::AlignRight | Qt::AlignTop);
    int records = 1;
    // True for the first call and false after it, so the report prints one detail.
    r.setNeedData([&records] { return records-- > 0; });
    const QString xlsx = dir.filePath("usage.xlsx");
    ASSERT_TRUE(exportXlsx(r.prepare(), xlsx));
    EXPECT_EQ(reporttest::xlsxRows(xlsx), (QList<QStringList>{{"Day", "Usability %"}, {"01/12/2026", "0.6667"}}));
    // 66.67% is stored as 0.6667 in B2. The caption above it also ends in a percent sign but holds
    // no figure, so it stays text.
    EXPECT_EQ(reporttest::xlsxNumberCells(xlsx), QStringList{"B2"});
    EXPECT_TRUE(reporttest::zipMember(xlsx, "xl/styles.xml").contains("formatCode=\"0.00%\""));
}
