/*
 * Lays out a statement with four figure columns and lets the module drive it through the band
 * handlers. The totals are cleared first; then a category runs through its header, its lines and
 * its footer, and the net income closes the report. No figure is computed here: the handlers call
 * the module's Rpt08 methods and use their results to decide what prints. margin_ carries the
 * footer's answer to the gross margin band below it.
 */
#include "reports/layouts/QRSIPrint.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 5;
constexpr double FiguresLeft = 90;
constexpr double FigureWidth = 25;

// Four figures in a row, named prefix0 to prefix3.
void addFigures(report::Band* band, const QString& prefix, double top)
{
    // Index 0 starts at 90 mm and index 3 at 165, ending at 189; the headings use the same two
    // constants.
    for (int i = 0; i < 4; ++i)
        band->addLabel(prefix + QString::number(i), QRectF(FiguresLeft + i * FigureWidth, top, FigureWidth - 1, LineHeight))
            ->setAlignment(Aligned(true));
}
} // namespace

TQRSIPrint::TQRSIPrint(TDMTarq& module)
    : module_(module)
    , source_(module.SData)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Statement of income"));
    const Fonts fonts = SetUpFonts(r, 9);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 11);
    captions->setFrame(report::PageItem::Bottom);
    // The columns are numbered 2 * y + c: 0 and 1 are this year's month and year to date, 2 and 3
    // last year's. A year heading spans its pair, so last year's starts at 90 + 2 * 25 = 140.
    for (int y = 0; y < 2; ++y) {
        auto* year = captions->addLabel(QStringLiteral("YearCaption%1").arg(y),
                                        QRectF(FiguresLeft + 2 * y * FigureWidth, 0, 2 * FigureWidth - 1, LineHeight),
                                        y == 0 ? QStringLiteral("This Year") : QStringLiteral("Last Year"));
        year->setFont(fonts.bold);
        year->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        for (int c = 0; c < 2; ++c) {
            auto* l = captions->addLabel(QStringLiteral("ColumnCaption%1").arg(2 * y + c),
                                         QRectF(FiguresLeft + (2 * y + c) * FigureWidth, 5, FigureWidth - 1, LineHeight),
                                         c == 0 ? QStringLiteral("Current") : QStringLiteral("Year to Date"));
            l->setFont(fonts.bold);
            l->setAlignment(Aligned(true));
        }
    }

    // Breaks on a change of CAT, so the lines of a category must be adjacent or it gets more than
    // one header and sub-total.
    report::Band* header = r.addGroup(QStringLiteral("CategoryHead"), QStringLiteral("CAT"), 7);
    header->addLabel(QStringLiteral("CategoryName"), QRectF(0, 1, 80, LineHeight))->setFont(fonts.bold);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), LineHeight);
    detail->addLabel(QStringLiteral("Description"), QRectF(4, 0, FiguresLeft - 5, LineHeight));
    addFigures(detail, QStringLiteral("Line"), 0);
    report::Band* footer = header->addFooter(QStringLiteral("CategoryFooter"), 7);
    footer->addLabel(QStringLiteral("SubTotalCaption"), QRectF(0, 1, FiguresLeft - 1, LineHeight))->setFont(fonts.bold);
    addFigures(footer, QStringLiteral("Group"), 1);
    // A child of the footer, so that it comes directly after the sub-total of the same category.
    report::Band* margin = footer->addChild(QStringLiteral("GrossMarginBand"), 7);
    margin->addLabel(QStringLiteral("GrossMarginCaption"), QRectF(0, 1, FiguresLeft - 1, LineHeight),
                     QStringLiteral("Gross Margin"))
        ->setFont(fonts.bold);
    addFigures(margin, QStringLiteral("Margin"), 1);
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 13);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("NetIncomeCaption"), QRectF(0, 1, FiguresLeft - 1, LineHeight), QStringLiteral("Net Income"))
        ->setFont(fonts.bold);
    addFigures(summary, QStringLiteral("Net"), 1);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 7, 60, LineHeight), QStringLiteral("End of report"));

    r.setSource(&source_);
    // Clears what an earlier run may have left, so that printing the report again does not start
    // from old totals.
    r.setBeforePrint([this] { module_.ClearTotals(true, true); });
    header->setBeforePrint([this](bool&) { module_.Rpt08GetGroup(); });
    // The module decides for each record whether its line prints.
    detail->setBeforePrint([this](bool& print) { print = module_.Rpt08GetData(); });
    // Has to run before the margin band's handler, which reads the flag stored here; the sub-total
    // itself prints whatever the result is.
    footer->setBeforePrint([this](bool&) { margin_ = module_.Rpt08GroupTotals(); });
    margin->setBeforePrint([this](bool& print) { print = margin_; });
    summary->setBeforePrint([this](bool&) { module_.Rpt08GrandTotals(); });
}
