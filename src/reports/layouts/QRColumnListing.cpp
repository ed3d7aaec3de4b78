/*
 * Turns a caller's list of columns into a complete landscape listing, placing captions and cells
 * side by side in list order. The caller can go on to adjust the result, finding cells by name and
 * the detail band by kind.
 */
#include "reports/layouts/QRColumnListing.h"

#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

void BuildColumnListing(report::Report& r, const QString& title, report::RecordSource* source,
                        const QList<ListingColumn>& columns)
{
    constexpr double LineHeight = 4.5;
    r.setTitle(title);
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 9);
    captions->setFrame(report::PageItem::Bottom);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), LineHeight);
    // Positions are the running sum of the widths, so the caller has to keep that sum within the
    // page body.
    double left = 0;
    for (const ListingColumn& c : columns) {
        AddCaption(captions, c.name + QStringLiteral("Caption"), left, c.width, 9, c.caption, fonts, c.right);
        auto* f = detail->addField(c.name, QRectF(left, 0, c.width - 1, LineHeight), c.field, c.mask);
        f->setAlignment(Aligned(c.right));
        // Replaces the listing's source for this cell only; the caller must see to it that the
        // other source stands on the matching record before each line.
        if (c.source)
            f->setSource(c.source);
        left += c.width;
    }
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 8);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 2, 60, LineHeight), QStringLiteral("End of report"));
    r.setSource(source);
}
