/*
 * Lists the records of the module's Accident table, one per line, and ends with three counts. Some
 * cells are fields read from the record, the others blank labels to be filled for each line.
 * Gen11Initialise runs at the start of a preparation, Gen11GetData before each line and
 * Gen11GetTotals before the summary.
 */
#include "reports/layouts/QRClaimHist.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;
}

TQRClaimHist::TQRClaimHist(TDMTarq& module)
    : module_(module)
    , source_(module.Accident)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Insurance claims history"));
    const Fonts fonts = SetUpFonts(r, 8);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 5);
    captions->setFrame(report::PageItem::Bottom);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), LineHeight);
    struct Column {
        const char* caption;
        const char* name;
        const char* field; // a claim field, or null for a label the engine fills
        double width;
        // Kept apart from width so that one caption can span several cells; it is not used where
        // the caption is null.
        double captionWidth;
    };
    // The incident's date and time share one caption.
    const Column columns[] = {{"Claim type", "ClaimType", nullptr, 20, 20}, {"Incident date/time", "IncidentDate", "ACC1", 20, 32},
                              {nullptr, "IncidentTime", "ACC2", 12, 0},     {"Unit", "Unit", "UNIT", 14, 14},
                              {"Reg. no.", "RegNo", nullptr, 22, 22},       {"RA no.", "RANumber", nullptr, 16, 16},
                              {"Driver", "Driver", "DRIVERDET", 86, 86}};
    // The incident date starts at 20 and the time at 40; their caption is 32 wide, 20 + 12, and so
    // ends at 52, where Unit begins.
    double left = 0;
    for (const Column& c : columns) {
        if (c.caption)
            AddCaption(captions, QString::fromLatin1(c.name) + QStringLiteral("Caption"), left, c.captionWidth, 5, QString::fromLatin1(c.caption), fonts, false);
        const QRectF cell(left, 0, c.width - 1, LineHeight);
        if (c.field)
            detail->addField(QString::fromLatin1(c.name), cell, QString::fromLatin1(c.field));
        else
            detail->addLabel(QString::fromLatin1(c.name), cell);
        left += c.width;
    }
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 22);
    summary->setFrame(report::PageItem::Top);
    double top = 1;
    for (auto [name, caption] : {std::pair{"TotalAccidents", "Total accident claims"}, std::pair{"TotalThefts", "Total theft claims"},
                                 std::pair{"TotalClaims", "Total insurance claims"}}) {
        summary->addLabel(QString::fromLatin1(name) + QStringLiteral("Caption"), QRectF(0, top, 45, LineHeight), QString::fromLatin1(caption));
        summary->addLabel(QString::fromLatin1(name), QRectF(45, top, 12, LineHeight))->setAlignment(Aligned(true));
        // The counts stand at 1, 5.5 and 10, which leaves top at 14.5; the closing line starts at
        // 15.5 and ends at 20, within the band's 22.
        top += LineHeight;
    }
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, top + 1, 50, LineHeight), QStringLiteral("End of report"));

    // The report keeps this address. The class declares source_ before report_, so the report is
    // destroyed first and never outlives its source; keep that order.
    r.setSource(&source_);
    r.setBeforePrint([this] { module_.Gen11Initialise(); });
    // The print flag is left alone, so this handler drops no record.
    detail->setBeforePrint([this](bool&) { module_.Gen11GetData(); });
    summary->setBeforePrint([this](bool&) { module_.Gen11GetTotals(); });
}
