// Texts are printed whole: a text too wide for its box is shrunk, given the room beside it or
// marked, never cut; the laid-out items tell which texts do not fit their boxes.
#include "ReportFiles.h"

#include "report/PdfExport.h"
#include "report/Report.h"
#include "report/ReportLines.h"
#include "report/TextFit.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using reporttest::findText;

namespace {

// A band of 7 pt figures as a landscape analysis prints them: `boxes` of `width` mm side by
// side from `left`, right-aligned, each holding the matching text.
struct Row {
    Report r;
    Band* band;
    explicit Row(double points = 7)
    {
        QFont f = r.font();
        f.setPointSizeF(points);
        r.setFont(f);
        r.setOrientation(QPageLayout::Landscape);
        band = r.addBand(BandKind::Summary, "Row", 5);
    }
    Label* add(const QString& name, double left, double width, const QString& text, bool right = true, bool wrap = false)
    {
        Label* l = band->addLabel(name, QRectF(left, 0, width, 4.5), text);
        l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        l->setWordWrap(wrap);
        if (wrap)
            l->setHeight(8);
        return l;
    }
};

double points(const PageItem& it) { return it.font.pointSizeF(); }

} // namespace

TEST(TextFit, AFigureThatFitsIsLeftAlone)
{
    Row row;
    row.add("A", 0, 20, "1234.50");
    const PreparedReport p = row.r.prepare();
    const PageItem* it = findText(p, "1234.50");
    ASSERT_NE(it, nullptr);
    EXPECT_DOUBLE_EQ(points(*it), 7.0);
    EXPECT_EQ(it->rect, QRectF(10, 10, 20, 4.5));
    EXPECT_TRUE(textProblems(p).empty());
}

TEST(TextFit, AWideFigureKeepsItsSignAndEveryDigit)
{
    struct Case {
        const char* name;
        double width;           // of the figure's box
        double neighbourRight;  // right edge of the text box to its left (its text fills it)
        bool shrunk, widened;
    } cases[] = {
        // A little too wide: a smaller font is enough.
        {"Shrunk", 13.5, 0, true, false},
        // Far too wide for the floor font: the box grows left into the free room.
        {"Widened", 8, 0, true, true},
        // A neighbour's text ends just left of the box: the box grows only up to it.
        {"WidenedUpToTheNeighbour", 8, 40, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row row;
        if (c.neighbourRight > 0)
            row.add("Name", 0, c.neighbourRight - 30, "RENTER NAME WITH A LONG TEXT", false);
        const double left = 60;
        row.add("Credit", left, c.width, "-1160490.00");
        row.add("Next", left + c.width + 1, 14, "11591720.00");
        const PreparedReport p = row.r.prepare();
        const PageItem* it = findText(p, "-1160490.00");
        ASSERT_NE(it, nullptr);
        EXPECT_TRUE(fitsBox(*it));
        EXPECT_EQ(points(*it) < 7.0, c.shrunk);
        EXPECT_GE(points(*it), MinFontPoints);
        EXPECT_EQ(it->rect.width() > c.width + 1e-6, c.widened);
        // The figure still ends where its column ends.
        EXPECT_NEAR(it->rect.right(), 10 + left + c.width, 1e-6);
        if (c.neighbourRight > 0) {
            const PageItem* name = findText(p, "RENTER NAME WITH A LONG TEXT");
            ASSERT_NE(name, nullptr);
            EXPECT_GE(it->rect.left(), name->rect.left() + textWidthMm(name->font, name->text));
        }
        EXPECT_TRUE(textProblems(p).empty());
    }
}

TEST(TextFit, WithoutRoomAFigureIsMarkedAndATextCutVisibly)
{
    // Boxes side by side across the whole page, each far too narrow for its text.
    Row row;
    const double width = 277.0 / 12;
    for (int i = 0; i < 12; ++i)
        row.add(QString("F%1").arg(i), i * width, width, i == 5 ? QString("A renter name far longer than its column") : QString("-99999999999999999999.99"),
                i != 5);
    const PreparedReport p = row.r.prepare();
    const std::vector<TextProblem> problems = textProblems(p);
    // Every figure shows "#" across its box, the name ends in an ellipsis; none is cut.
    ASSERT_EQ(problems.size(), 12u);
    for (const TextProblem& t : problems) {
        EXPECT_TRUE(t.mark) << t.text.toStdString();
        EXPECT_TRUE(t.text.endsWith(QChar(0x2026)) || t.text.startsWith("###")) << t.text.toStdString();
    }
    for (const PageItem& it : p.pages[0].items)
        EXPECT_TRUE(fitsBox(it)) << it.text.toStdString();
    // The page shows the marks; the item keeps the whole text for the exports, and a saved
    // report file keeps both.
    EXPECT_NE(findText(p, "-99999999999999999999.99"), nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(p.save(dir.filePath("marks.qnr")));
    PreparedReport back;
    ASSERT_TRUE(back.load(dir.filePath("marks.qnr")));
    EXPECT_EQ(textProblems(back).size(), 12u);
}

TEST(TextFit, AWrappedHeadingKeepsEveryLetter)
{
    // Captions over narrow columns: the words must not lose their first letters.
    Row row;
    row.add("H1", 0, 10, "Deposits Banked", true, true);
    row.add("H2", 30, 11, "Revenue", true, true);
    row.add("H3", 60, 9, "Days charged", true, true);
    const PreparedReport p = row.r.prepare();
    EXPECT_TRUE(textProblems(p).empty());
    for (const char* t : {"Deposits Banked", "Revenue", "Days charged"}) {
        const PageItem* it = findText(p, t);
        ASSERT_NE(it, nullptr) << t;
        EXPECT_GE(it->rect.width(), neededWidthMm(*it)) << t;
    }
}

TEST(TextFit, TheCheckFindsATextWiderThanItsBox)
{
    PreparedReport p;
    PreparedPage page;
    page.size = QSizeF(210, 297);
    PageItem it;
    it.kind = PageItem::Text;
    it.font = QFont("DejaVu Sans");
    it.font.setPointSizeF(9);
    it.rect = QRectF(10, 10, 5, 4);
    it.text = "-1160490.00";
    page.items.push_back(it);
    it.rect = QRectF(10, 20, 40, 4);
    page.items.push_back(it);
    p.pages.append(page);
    const std::vector<TextProblem> problems = textProblems(p);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rect, QRectF(10, 10, 5, 4));
    EXPECT_GT(problems[0].neededWidth, 5.0);
    EXPECT_FALSE(problems[0].mark);
}

TEST(TextFit, FiguresAndTexts)
{
    for (const char* f : {"1234.50", "-1160490.00", "1,234.50", "(12.00)", "17.50%", "  42", "12-"})
        EXPECT_TRUE(isFigure(f)) << f;
    for (const char* t : {"Revenue", "@ 5.00%", "RA 12", "12/03/2006", ""})
        EXPECT_FALSE(isFigure(t)) << t;
}

TEST(TextFit, ThePdfHoldsTheFittedFigure)
{
    Row row;
    row.add("Credit", 60, 8, "-1160490.00");
    const PreparedReport p = row.r.prepare();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("fit.pdf");
    ASSERT_TRUE(exportPdf(p, pdf));
    EXPECT_TRUE(reporttest::pdfText(pdf).contains("-1160490.00"));
    EXPECT_TRUE(textProblems(p).empty());
}

TEST(TextFit, AWidenedFigureStaysInItsColumnInTheExports)
{
    Row row;
    row.add("Name", 0, 30, "A name", false);
    row.add("Credit", 45, 8, "-1160490.00");
    Band* next = row.band->addChild("Next", 5);
    next->addLabel("Small", QRectF(45, 0, 8, 4.5), "12.00")->setAlignment(Qt::AlignRight | Qt::AlignTop);
    const PreparedReport p = row.r.prepare();
    const PageItem* wide = findText(p, "-1160490.00");
    ASSERT_NE(wide, nullptr);
    ASSERT_GT(wide->rect.width(), 8.0); // widened to the left
    const LineGrid grid = reportLines(p);
    ASSERT_EQ(grid.columns, 2);
    ASSERT_EQ(grid.rows.size(), 2);
    EXPECT_EQ(grid.rows[0][0].text, "A name");
    EXPECT_EQ(grid.rows[0][1].text, "-1160490.00");
    EXPECT_EQ(grid.rows[1][1].text, "12.00");
}
