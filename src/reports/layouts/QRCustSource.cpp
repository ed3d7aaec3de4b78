/*
 * Builds a wide landscape grid with one line per source, twelve pairs of count and share, and a
 * final total column. No record source is set: Rpt13GetData is asked for each line, and its result
 * tells whether there is one. All cells are labels with numbered names, such as Book3, Age3 and
 * TBook3 for the third month, so whatever fills them can work by index.
 */
#include "reports/layouts/QRCustSource.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4;
// A month takes 8 for its count and 11 for its share, 19 in all.
constexpr double SourceWidth = 37, CountWidth = 8, ShareWidth = 11, MonthWidth = CountWidth + ShareWidth;
}

TQRCustSource::TQRCustSource(TDMTarq& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Customer source analysis"));
    r.setOrientation(QPageLayout::Landscape);
    r.setMargins(QMarginsF(7, 10, 7, 10));
    const Fonts fonts = SetUpFonts(r, 7);
    AddPageHeader(r, fonts);
    // Holds two caption rows of 4 each: the month headings above, "No." and "%age" below.
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 8);
    captions->setFrame(report::PageItem::Bottom);
    AddCaption(captions, QStringLiteral("SourceCaption"), 0, SourceWidth, 4, QStringLiteral("Source"), fonts, false);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("DetailBand"), LineHeight);
    detail->addLabel(QStringLiteral("SourceCode"), QRectF(0, 0, 7, LineHeight));
    detail->addLabel(QStringLiteral("SourceDesc"), QRectF(7, 0, SourceWidth - 8, LineHeight));
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("ReportSummary"), 10);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("TotalsCaption"), QRectF(0, 0.5, SourceWidth, LineHeight), QStringLiteral("Grand totals"))
        ->setFont(fonts.bold);
    for (int i = 1; i <= 13; ++i) {
        // Month 1 starts at 37, month 12 at 37 + 11 * 19 = 246 and the total column at 265.
        const double left = SourceWidth + (i - 1) * MonthWidth;
        if (i <= 12) {
            // Created with empty text, so the heading has to be set later through its name, Month1
            // to Month12.
            AddCaption(captions, QStringLiteral("Month%1").arg(i), left, MonthWidth, 4, QString(), fonts, true);
            auto* no = captions->addLabel(QStringLiteral("NoCaption%1").arg(i), QRectF(left, 4, CountWidth - 1, 4), QStringLiteral("No."));
            auto* age = captions->addLabel(QStringLiteral("AgeCaption%1").arg(i), QRectF(left + CountWidth, 4, ShareWidth - 1, 4),
                                           QStringLiteral("%age"));
            for (report::Label* l : {no, age}) {
                l->setFont(fonts.bold);
                l->setAlignment(Aligned(true));
            }
            detail->addLabel(QStringLiteral("Age%1").arg(i), QRectF(left + CountWidth, 0, ShareWidth - 1, LineHeight))
                ->setAlignment(Aligned(true));
        } else {
            AddCaption(captions, QStringLiteral("TotalCaption"), left, 12, 4, QStringLiteral("Totals"), fonts, true);
        }
        // The thirteenth column has no share beside it, so its count can be widened from 7 to 11
        // for the larger totals. The summary label below uses the same width to stay aligned.
        detail->addLabel(QStringLiteral("Book%1").arg(i), QRectF(left, 0, CountWidth - 1 + (i == 13 ? 4 : 0), LineHeight))
            ->setAlignment(Aligned(true));
        summary->addLabel(QStringLiteral("TBook%1").arg(i), QRectF(left, 0.5, CountWidth - 1 + (i == 13 ? 4 : 0), LineHeight))
            ->setAlignment(Aligned(true));
    }
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 5.5, 50, LineHeight), QStringLiteral("End of report"));

    // The rows come from the engine's counts: the listed codes and any others found.
    r.setNeedData([this] { return module_.Rpt13GetData(); });
    // Runs at the start of each preparation, ahead of the first request for a line.
    r.setBeforePrint([this] { module_.Rpt13ClearCounter(); });
    // A false result drops the whole band, the "End of report" line included.
    summary->setBeforePrint([this](bool& print) { print = module_.Rpt13GetTotals(); });
}
