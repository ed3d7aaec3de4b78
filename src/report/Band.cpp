/*
 * Builds a band's contents and links it to related bands. Elements are created through one
 * template and owned by the band, while child and footer bands are created by the report and held
 * here as plain pointers. The links run both ways, so code can walk from a child to its parent or
 * from a footer to its header.
 */
#include "report/Band.h"

#include "report/Report.h"

#include <stdexcept>

namespace report {

Band::Band(Report* report, BandKind kind, QString name, double heightMm)
    : report_(report), kind_(kind), name_(std::move(name)), height_(heightMm)
{
}

Band::~Band() = default;

// Passes this band as the element's first constructor argument. The returned pointer does not own
// the element and is valid as long as the band lives.
template <class T, class... A> T* Band::add(A&&... args)
{
    auto e = std::make_unique<T>(this, std::forward<A>(args)...);
    T* p = e.get();
    elements_.push_back(std::move(e));
    return p;
}

Label* Band::addLabel(const QString& name, const QRectF& r, const QString& caption)
{
    return add<Label>(name, r, caption);
}

DataField* Band::addField(const QString& name, const QRectF& r, const QString& field, const QString& mask)
{
    return add<DataField>(name, r, field, mask);
}

Memo* Band::addMemo(const QString& name, const QRectF& r) { return add<Memo>(name, r); }

RichText* Band::addRichText(const QString& name, const QRectF& r, const QString& html)
{
    return add<RichText>(name, r, html);
}

Picture* Band::addPicture(const QString& name, const QRectF& r, const QImage& image)
{
    return add<Picture>(name, r, image);
}

Shape* Band::addShape(const QString& name, const QRectF& r, Shape::Kind kind, double penWidthMm)
{
    return add<Shape>(name, r, kind, penWidthMm);
}

SystemData* Band::addSystemData(const QString& name, const QRectF& r, SystemData::Kind kind, const QString& prefix)
{
    return add<SystemData>(name, r, kind, prefix);
}

Element* Band::element(const QString& name) const
{
    // With duplicate names the element added first is found.
    for (const auto& e : elements_)
        if (e->name() == name)
            return e.get();
    return nullptr;
}

Band* Band::addChild(const QString& name, double heightMm)
{
    // Appends at the end of the chain to keep the order of adding. After adding B and then C to A,
    // the chain is A, B, C, and C's parent is B rather than A.
    Band* last = this;
    while (last->child_)
        last = last->child_;
    Band* c = report_->createBand(BandKind::Child, name, heightMm);
    c->parent_ = last;
    last->child_ = c;
    return c;
}

Band* Band::addFooter(const QString& name, double heightMm)
{
    if (kind_ != BandKind::GroupHeader)
        throw std::logic_error("a footer belongs to a group header");
    // Later calls return the existing footer and ignore the name and height passed.
    if (!footer_) {
        footer_ = report_->createBand(BandKind::GroupFooter, name, heightMm);
        footer_->header_ = this;
    }
    return footer_;
}

} // namespace report
