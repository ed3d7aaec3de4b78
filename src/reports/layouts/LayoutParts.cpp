/*
 * Gives reports a common look through one set of fonts, one page header and one style of caption.
 * SetUpFonts comes first, since the other two functions take the fonts it returns.
 */
#include "reports/layouts/LayoutParts.h"

#include <tuple>

namespace layoutparts {

Fonts SetUpFonts(report::Report& r, double points)
{
    Fonts f;
    f.normal = r.font();
    f.normal.setPointSizeF(points);
    r.setFont(f.normal);
    f.bold = f.normal;
    f.bold.setBold(true);
    f.heading = f.bold;
    // The heading size is fixed at 11 points, whatever size the report's own font is given.
    f.heading.setPointSizeF(11);
    return f;
}

report::Band* AddPageHeader(report::Report& r, const Fonts& fonts)
{
    // The date, time and page number sit in a 40 mm block against the right edge, so they follow
    // the body width. The title spans the full width, which centres it on the page body.
    const double width = r.bodyWidth();
    report::Band* header = r.addBand(report::BandKind::PageHeader, QStringLiteral("PageHeader"), 20);
    header->addLabel(QStringLiteral("CompanyName"), QRectF(0, 0, 150, 6))->setFont(fonts.heading);
    header->addLabel(QStringLiteral("UserName"), QRectF(0, 7, 100, 5));
    for (auto [name, kind, top] : {std::tuple{"Date", report::SystemData::Date, 0.0},
                                   std::tuple{"Time", report::SystemData::Time, 4.5}})
        header->addSystemData(QString::fromLatin1(name), QRectF(width - 40, top, 40, 4.5), kind)->setAlignment(Aligned(true));
    header->addSystemData(QStringLiteral("PageNumber"), QRectF(width - 40, 9, 40, 4.5), report::SystemData::PageNumber,
                          QStringLiteral("Page : "))
        ->setAlignment(Aligned(true));
    auto* title = header->addSystemData(QStringLiteral("ReportTitle"), QRectF(0, 13, width, 6),
                                        report::SystemData::ReportTitle);
    title->setFont(fonts.heading);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return header;
}

// Uses 1 mm less than the column width, to leave a gap before the next caption. The height is only
// a starting size, since the label may stretch.
report::Label* AddCaption(report::Band* band, const QString& name, double left, double width, double height,
                          const QString& text, const Fonts& fonts, bool right)
{
    auto* l = band->addLabel(name, QRectF(left, 0, width - 1, height), text);
    l->setFont(fonts.bold);
    l->setWordWrap(true);
    // A caption that wraps to more lines than its box holds makes the header band deeper, so
    // that it never runs through the rule below the captions.
    l->setStretch(true);
    l->setAlignment(Aligned(right));
    return l;
}

} // namespace layoutparts
