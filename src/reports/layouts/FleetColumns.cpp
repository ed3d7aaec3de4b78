/*
 * Places the columns of a report from a list of widths, and single caption and value pairs.
 * Captions and detail labels are set from the same running left edge, which keeps each value under
 * its heading.
 */
#include "reports/layouts/FleetColumns.h"

namespace fleetcolumns {

report::Band* AddColumns(report::Report& r, const layoutparts::Fonts& fonts, report::Band* detail,
                         std::initializer_list<Column> columns, double captionHeight, double lineHeight,
                         const QString& headerName)
{
    report::Band* header = r.addBand(report::BandKind::ColumnHeader, headerName, captionHeight);
    header->setFrame(report::PageItem::Bottom);
    double left = 0;
    for (const Column& c : columns) {
        const QString name = QString::fromLatin1(c.name);
        layoutparts::AddCaption(header, name + QStringLiteral("Caption"), left, c.width, captionHeight,
                                QString::fromLatin1(c.caption), fonts, c.right);
        // The label is 1 mm narrower than its column, as AddCaption makes the caption, so
        // adjoining texts don't touch. Columns of 20 and 30 mm start at 0 and 20, with labels 19
        // and 29 wide.
        detail->addLabel(name, QRectF(left, 0, c.width - 1, lineHeight))->setAlignment(layoutparts::Aligned(c.right));
        left += c.width;
    }
    return header;
}

// Returns the value label, right-aligned and still empty, for the caller to fill or restyle; the
// caption takes the plain name plus "Caption".
report::Label* AddFigure(report::Band* band, const layoutparts::Fonts& fonts, const QString& name,
                         const QString& caption, double left, double top, double captionWidth, double valueWidth)
{
    band->addLabel(name + QStringLiteral("Caption"), QRectF(left, top, captionWidth, 4.5), caption)->setFont(fonts.bold);
    auto* value = band->addLabel(name, QRectF(left + captionWidth, top, valueWidth, 4.5));
    value->setAlignment(layoutparts::Aligned(true));
    return value;
}

} // namespace fleetcolumns
