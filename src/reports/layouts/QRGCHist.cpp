/*
 * Lays out the travel document history and connects it to the module's GCard table. The
 * constructor builds the caption, detail and summary bands from one column table, so captions and
 * cells stay in line. In a run the module is called first to initialise, then for each detail
 * line, and at the end for the totals.
 */
#include "reports/layouts/QRGCHist.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;
}

TQRGCHist::TQRGCHist(TDMTarq& module)
    : module_(module)
    , source_(module.GCard)
{
    // The header declares source_ ahead of report_, so the source is destroyed after the report
    // that holds its address.
    report::Report& r = report_;
    r.setTitle(QStringLiteral("European travel document history"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 5);
    captions->setFrame(report::PageItem::Bottom);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), LineHeight);
    struct Column {
        const char* caption;
        const char* name;
        const char* field; // a request field, or null for a label the engine fills
        double width;
        bool right;
    };
    const Column columns[] = {{"Request date", "Requested", "REQUESTED", 24, false},
                              {"From", "DateFrom", "DFROM", 20, false},
                              {"To", "DateTo", "DTO", 20, false},
                              {"Renter name", "RenterName", nullptr, 55, false},
                              {"Countries visiting", "Countries", "COUNTRIES", 56, false},
                              {"Res. number", "ResNo", "RESNO", 22, true},
                              {"RA number", "RANumber", nullptr, 20, true},
                              {"Reg number", "RegNo", nullptr, 22, false},
                              {"Request by", "User", "USER", 20, false}};
    double left = 0;
    for (const Column& c : columns) {
        AddCaption(captions, QString::fromLatin1(c.name) + QStringLiteral("Caption"), left, c.width, 5,
                   QString::fromLatin1(c.caption), fonts, c.right);
        // Left-aligned cells keep a gap of 1 on both sides, right-aligned ones a gap of 2 on the
        // right. DateFrom starts at 24, so its cell runs from 25 to 43; ResNo starts at 175 and
        // runs to 195 of 197.
        const QRectF cell(left + (c.right ? 0 : 1), 0, c.width - 2, LineHeight);
        if (c.field)
            detail->addField(QString::fromLatin1(c.name), cell, QString::fromLatin1(c.field))->setAlignment(Aligned(c.right));
        else
            detail->addLabel(QString::fromLatin1(c.name), cell)->setAlignment(Aligned(c.right));
        left += c.width;
    }
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 12);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("TotalDocuments"), QRectF(0, 1, 120, LineHeight));
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 6, 50, LineHeight), QStringLiteral("End of report"));

    r.setSource(&source_);
    r.setBeforePrint([this] { module_.Gen12Initialise(); });
    // The print flag is left alone, so this handler drops no request.
    detail->setBeforePrint([this](bool&) { module_.Gen12GetData(); });
    summary->setBeforePrint([this](bool&) { module_.Gen12GetTotals(); });
}
