/*
 * Lists nominal codes with their values and a total, reading the module's Nominal table through a
 * source of its own. The totals are cleared when printing starts, Rpt12AddLine runs once for each
 * row, and Rpt12GetTotals runs before the summary, so the total depends on that order.
 */
#include "reports/layouts/QRNominal.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;
}

TQRNominal::TQRNominal(TDMTarq& module)
    : module_(module)
    , source_(module.Nominal)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Nominal analysis"));
    const Fonts fonts = SetUpFonts(r, 9);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 5);
    captions->setFrame(report::PageItem::Bottom);
    AddCaption(captions, QStringLiteral("CodeCaption"), 0, 30, 5, QStringLiteral("Nominal code"), fonts, false);
    AddCaption(captions, QStringLiteral("ValueCaption"), 30, 30, 5, QStringLiteral("Value"), fonts, true);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), LineHeight);
    detail->addField(QStringLiteral("Code"), QRectF(0, 0, 29, LineHeight), QStringLiteral("CODE"));
    detail->addField(QStringLiteral("Value"), QRectF(30, 0, 29, LineHeight), QStringLiteral("VALUE"), QStringLiteral("0.00"))
        ->setAlignment(Aligned(true));
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 12);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("TotalCaption"), QRectF(0, 1, 29, LineHeight), QStringLiteral("Total"))->setFont(fonts.bold);
    // Created without text, and nothing in this constructor fills it. The summary's callback below
    // is the last point at which the module can do so before the band prints.
    summary->addLabel(QStringLiteral("Total"), QRectF(30, 1, 29, LineHeight))->setAlignment(Aligned(true));
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 7, 50, LineHeight), QStringLiteral("End of report"));

    r.setSource(&source_);
    r.setBeforePrint([this] { module_.ClearTotals(true, true); });
    // The print flag is ignored here, so the callback never suppresses a row.
    detail->setBeforePrint([this](bool&) { module_.Rpt12AddLine(); });
    summary->setBeforePrint([this](bool&) { module_.Rpt12GetTotals(); });
}
