/*
 * Builds a report's layout out of bands and hands it to a runner that prepares the pages. One list
 * owns all the bands in order of creation; groups and sub-details are also listed separately, as
 * plain pointers to the same objects. Lookups walk the owning list and return the first match, or
 * null.
 */
#include "report/Report.h"

#include "report/ReportRunner.h"
#include "report/WorkTurns.h"

#include <stdexcept>

namespace report {

Report::Report()
{
    font_ = QFont(QStringLiteral("DejaVu Sans"));
    font_.setPointSizeF(10);
}

Report::~Report() = default;

QSizeF Report::pageSizeMm() const
{
    QSizeF s = pageSize_.size(QPageSize::Millimeter);
    // The stored size is left as set and turned only in the result: A4 landscape gives 297 x 210
    // mm, and with 10 mm margins a body width of 277.
    if (orientation_ == QPageLayout::Landscape)
        s.transpose();
    return s;
}

double Report::bodyWidth() const
{
    return pageSizeMm().width() - margins_.left() - margins_.right();
}

Band* Report::createBand(BandKind kind, const QString& name, double heightMm)
{
    bands_.push_back(std::make_unique<Band>(this, kind, name, heightMm));
    // The pointer stays valid as more bands are added, because the vector moves only the owning
    // pointers.
    return bands_.back().get();
}

Band* Report::addBand(BandKind kind, const QString& name, double heightMm)
{
    switch (kind) {
    case BandKind::Title:
    case BandKind::PageHeader:
    case BandKind::ColumnHeader:
    case BandKind::Detail:
    case BandKind::Summary:
    case BandKind::PageFooter:
        break;
    default:
        // Groups and sub-details have their own methods, which also enter them in their lists.
        // Both checks come before creation, so a throw leaves the report unchanged.
        throw std::logic_error("addBand takes only the single bands");
    }
    if (band(kind))
        throw std::logic_error("the report has that band already");
    return createBand(kind, name, heightMm);
}

Band* Report::addGroup(const QString& name, const QString& expression, double headerHeightMm)
{
    Band* b = createBand(BandKind::GroupHeader, name, headerHeightMm);
    b->setExpression(expression);
    groups_.push_back(b);
    return b;
}

Band* Report::addSubDetail(const QString& name, double heightMm, RecordSource* source)
{
    Band* b = createBand(BandKind::SubDetail, name, heightMm);
    b->setSource(source);
    subDetails_.push_back(b);
    return b;
}

Band* Report::band(BandKind kind) const
{
    for (const auto& b : bands_)
        if (b->kind() == kind)
            return b.get();
    return nullptr;
}

Band* Report::band(const QString& name) const
{
    for (const auto& b : bands_)
        if (b->name() == name)
            return b.get();
    return nullptr;
}

Element* Report::element(const QString& name) const
{
    for (const auto& b : bands_)
        if (Element* e = b->element(name))
            return e;
    return nullptr;
}

PreparedReport Report::prepare()
{
    // Declared before the runner, so it is still alive when the runner is destroyed.
    const WindowTurns turns;
    ReportRunner runner(*this);
    return runner.run();
}

} // namespace report
