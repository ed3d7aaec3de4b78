/*
 * Turns report elements into page items. For a stretching element, neededBottom tells how far down
 * the band must reach, and render then appends an item to the context's output list, placed
 * relative to the band's origin. Text elements supply their content through text and fillText; the
 * latter may also attach a numeric value and format for export. Both steps measure with the same
 * font and width, so the space asked for and the space drawn agree.
 */
#include "report/Elements.h"

#include "report/Band.h"
#include "report/RecordSource.h"
#include "report/RenderContext.h"
#include "report/TextLayout.h"
#include "report/ValueFormat.h"

namespace report {

// ---- Element ----

Element::Element(Band* band, QString name, const QRectF& geometry)
    : band_(band), name_(std::move(name)), geometry_(geometry)
{
}

Element::~Element() = default;

// Zero means that the element asks for no extra band height; the stretching elements override
// this.
double Element::neededBottom(const RenderContext&) const { return 0; }

// The element's own font, when set, takes precedence over the context's.
QFont Element::effectiveFont(const RenderContext& ctx) const { return font_.value_or(ctx.font); }

PageItem Element::baseItem(PageItem::Kind kind, const QPointF& origin) const
{
    PageItem it;
    it.kind = kind;
    // Geometry is relative to the band: an element at (10, 2) in a band whose origin is (15, 40)
    // lands at (25, 42).
    it.rect = geometry_.translated(origin);
    it.color = color_;
    it.fill = background_;
    it.sides = frame_;
    it.penWidth = frameWidth_;
    return it;
}

// ---- TextElement ----

double TextElement::neededBottom(const RenderContext& ctx) const
{
    if (!stretch_)
        return 0;
    double h = textHeightMm(effectiveFont(ctx), geometry().width(), text(ctx), wrap_);
    // Stretching grows the element but never shrinks it. With top 2 and height 5, text 12 high
    // needs a bottom of 14, while text 3 high still gives 7.
    return geometry().top() + std::max(h, geometry().height());
}

void TextElement::render(RenderContext& ctx, const QPointF& origin, double) const
{
    PageItem it = baseItem(PageItem::Text, origin);
    // Must come before the measuring below, which reads the filled it.text. The call is virtual,
    // so subclasses can add the number here too.
    fillText(ctx, it);
    it.font = effectiveFont(ctx);
    it.align = int(align_);
    it.wrap = wrap_;
    if (stretch_) {
        double h = textHeightMm(it.font, geometry().width(), it.text, wrap_);
        if (h > it.rect.height())
            it.rect.setHeight(h);
    }
    it.line = ctx.line;
    ctx.out->push_back(std::move(it));
}

void TextElement::fillText(const RenderContext& ctx, PageItem& item) const { item.text = text(ctx); }

// ---- Label ----

Label::Label(Band* band, QString name, const QRectF& geometry, QString caption)
    : TextElement(band, std::move(name), geometry), caption_(std::move(caption))
{
}

namespace {

// A text printed in a band of the report's body that reads as a figure ("  637.50", "   601")
// is its value as a number for the spreadsheet, with the decimals it shows; captions of the
// title and of the page and column headers stay text.
void markFigure(const Element& e, PageItem& item)
{
    // A child band is judged by the band at the top of its parent chain, so a figure in a child of
    // a page header stays text as well.
    const Band* b = e.band();
    while (b && b->parent())
        b = b->parent();
    if (b) {
        switch (b->kind()) {
        case BandKind::Title:
        case BandKind::PageHeader:
        case BandKind::ColumnHeader:
        case BandKind::PageFooter:
            return;
        default:
            break;
        }
    }
    double value = 0;
    QString mask;
    // When the text does not read as a figure, the item keeps its number fields untouched.
    if (figureValue(item.text, &value, &mask)) {
        item.number = value;
        item.numberFormat = mask;
    }
}

} // namespace

void Label::fillText(const RenderContext& ctx, PageItem& item) const
{
    TextElement::fillText(ctx, item);
    markFigure(*this, item);
}

// ---- DataField ----

DataField::DataField(Band* band, QString name, const QRectF& geometry, QString field, QString mask)
    : TextElement(band, std::move(name), geometry), field_(std::move(field)), mask_(std::move(mask))
{
}

const RecordSource* DataField::activeSource(const RenderContext& ctx) const
{
    // A source set on the field itself takes precedence over the one being printed in the context.
    return source_ ? source_ : ctx.source;
}

QVariant DataField::value(const RenderContext& ctx, bool* currency) const
{
    const RecordSource* s = activeSource(ctx);
    *currency = currency_;
    // Without a current record the value is invalid, and the source is not asked for a field;
    // currency then reflects just the element's own setting.
    if (!s || s->eof())
        return {};
    *currency = currency_ || s->isCurrency(field_);
    return s->value(field_);
}

// Used when measuring for neededBottom. It formats exactly as fillText does, so the measured text
// is the printed text; a change to one has to be made in the other.
QString DataField::text(const RenderContext& ctx) const
{
    bool currency = false;
    QVariant v = value(ctx, &currency);
    return formatValue(v, mask_, currency);
}

void DataField::fillText(const RenderContext& ctx, PageItem& item) const
{
    bool currency = false;
    QVariant v = value(ctx, &currency);
    item.text = formatValue(v, mask_, currency);
    bool isNumber = false;
    QVariant n = exportValue(v, currency, &isNumber);
    if (isNumber) {
        item.number = n;
        // A numeric mask is passed on as it is. Otherwise currency gets two decimals, and other
        // numbers get an empty format.
        item.numberFormat = isNumberMask(mask_) ? mask_ : (currency ? QStringLiteral("0.00") : QString());
    } else if (v.typeId() == QMetaType::QString) {
        markFigure(*this, item); // a text field holding a figure
    }
}

// ---- Memo ----

Memo::Memo(Band* band, QString name, const QRectF& geometry)
    : TextElement(band, std::move(name), geometry)
{
    // Both are needed for a memo to grow downwards: wrapping breaks the text at the element's
    // width, and stretching lets the height follow.
    setWordWrap(true);
    setStretch(true);
}

// ---- SystemData ----

SystemData::SystemData(Band* band, QString name, const QRectF& geometry, Kind kind, QString prefix)
    : TextElement(band, std::move(name), geometry), kind_(kind), prefix_(std::move(prefix))
{
}

QString SystemData::text(const RenderContext& ctx) const
{
    QString v;
    // Page number, title and print time come from the context, not from the clock, so elements
    // rendered with the same printedAt show the same moment.
    switch (kind_) {
    case PageNumber:
        v = QString::number(ctx.pageNumber);
        break;
    case Date:
        v = formatValue(ctx.printedAt.date(), mask_);
        break;
    case Time:
        v = ctx.printedAt.time().toString(QStringLiteral("HH:mm"));
        // A mask replaces the plain hours and minutes. The formatting is given a full date-time
        // here, so the fixed date merely carries the time and would show only if the mask asked
        // for a date.
        if (!mask_.isEmpty())
            v = formatValue(QDateTime(QDate(2000, 1, 1), ctx.printedAt.time()), mask_);
        break;
    case DateTime:
        v = formatValue(ctx.printedAt, mask_);
        break;
    case ReportTitle:
        v = ctx.title;
        break;
    }
    return prefix_ + v;
}

// ---- RichText ----

RichText::RichText(Band* band, QString name, const QRectF& geometry, QString html)
    : Element(band, std::move(name), geometry), html_(std::move(html))
{
}

double RichText::neededBottom(const RenderContext& ctx) const
{
    if (!stretch_)
        return 0;
    // The same rule as for plain text, but the height is measured from the laid-out HTML.
    double h = richTextHeightMm(effectiveFont(ctx), geometry().width(), html_);
    return geometry().top() + std::max(h, geometry().height());
}

void RichText::render(RenderContext& ctx, const QPointF& origin, double) const
{
    PageItem it = baseItem(PageItem::RichText, origin);
    it.text = html_;
    it.font = effectiveFont(ctx);
    if (stretch_) {
        double h = richTextHeightMm(it.font, geometry().width(), html_);
        // Grows the item alone; the element's geometry stays as designed, so the next record
        // starts from the original height.
        if (h > it.rect.height())
            it.rect.setHeight(h);
    }
    it.line = ctx.line;
    ctx.out->push_back(std::move(it));
}

// ---- Picture ----

Picture::Picture(Band* band, QString name, const QRectF& geometry, QImage image)
    : Element(band, std::move(name), geometry), image_(std::move(image))
{
}

void Picture::render(RenderContext& ctx, const QPointF& origin, double) const
{
    // An empty picture leaves no item at all, so its frame and background are not drawn either.
    if (image_.isNull())
        return;
    PageItem it = baseItem(PageItem::Image, origin);
    it.image = image_;
    it.keepAspect = keepAspect_;
    ctx.out->push_back(std::move(it));
}

// ---- Shape ----

Shape::Shape(Band* band, QString name, const QRectF& geometry, Kind kind, double penWidthMm)
    : Element(band, std::move(name), geometry), kind_(kind), pen_(penWidthMm)
{
}

void Shape::render(RenderContext& ctx, const QPointF& origin, double) const
{
    PageItem it = baseItem(PageItem::Box, origin);
    // The shape's pen replaces the frame width that baseItem copied.
    it.penWidth = pen_;
    // A copy, because the line cases overwrite it.rect with a rectangle of no height or no width
    // through the centre. A horizontal line in a box at (10, 20), 40 wide and 6 high, runs from x
    // 10 to 50 at y 23.
    const QRectF r = it.rect;
    switch (kind_) {
    case HorizontalLine:
        it.kind = PageItem::Line;
        it.rect = QRectF(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        break;
    case VerticalLine:
        it.kind = PageItem::Line;
        it.rect = QRectF(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    case Rectangle:
        // A pen width of 0 drops the outline on all sides, and the background fill is kept.
        it.sides = pen_ > 0 ? quint8(PageItem::AllSides) : quint8(0);
        break;
    }
    ctx.out->push_back(std::move(it));
}

} // namespace report
