/*
 * Paints prepared pages, and writes them to a binary file and reads them back. Painting scales the
 * painter once and draws the items in list order, so later ones cover earlier ones. Saving puts
 * the distinct images and fonts in pools ahead of the pages, and the items refer to them by index,
 * so loading has to read the same fields in the same order. Loading checks counts, indexes and
 * sizes on the way and fills a separate report, so a refused file leaves the current one
 * unchanged.
 */
#include "report/PreparedReport.h"

#include "report/TextFit.h"
#include "report/TextLayout.h"

#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

namespace report {

QPageLayout PreparedPage::pageLayout() const
{
    // The page size is given upright and the orientation turns it back: 297 x 210 is passed as 210
    // x 297 with Landscape. A square page counts as portrait.
    const bool landscape = size.width() > size.height();
    QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void PreparedReport::append(const PreparedReport& other)
{
    const int offset = lineCount();
    // The page is a copy, so the renumbering does not reach the other report.
    for (PreparedPage page : other.pages) {
        for (PageItem& it : page.items)
            if (it.line >= 0)
                it.line += offset;
        pages.append(std::move(page));
    }
    if (title.isEmpty())
        title = other.title;
}

int PreparedReport::lineCount() const
{
    // An item with line -1 contributes 0, so a report without exported lines gives 0.
    int n = 0;
    for (const PreparedPage& p : pages)
        for (const PageItem& it : p.items)
            n = std::max(n, it.line + 1);
    return n;
}

namespace {

// Items are kept in millimetres but drawn in units; the scale set in paintPage() relies on this
// conversion.
QRectF toUnits(const QRectF& mm)
{
    return QRectF(mm.x() * UnitsPerMm, mm.y() * UnitsPerMm, mm.width() * UnitsPerMm, mm.height() * UnitsPerMm);
}

void paintSides(QPainter& p, const QRectF& r, quint8 sides, const QColor& color, double penMm)
{
    if (!sides)
        return;
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    pen.setWidthF(penMm * UnitsPerMm);
    // Square caps reach half a pen width past each end, so sides drawn one by one meet in a full
    // corner.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    // drawRect() would otherwise fill the frame with the painter's current brush and cover what
    // lies inside.
    p.setBrush(Qt::NoBrush);
    if (sides == PageItem::AllSides) {
        p.drawRect(r);
        return;
    }
    if (sides & PageItem::Left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (sides & PageItem::Top)
        p.drawLine(r.topLeft(), r.topRight());
    if (sides & PageItem::Right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (sides & PageItem::Bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void paintItem(QPainter& p, const PageItem& it)
{
    const QRectF r = toUnits(it.rect);
    switch (it.kind) {
    case PageItem::Text:
        // The order is fill, text, frame; a fill painted later would hide the other two.
        if (it.fill.isValid())
            p.fillRect(r, it.fill);
        if (!it.text.isEmpty()) {
            p.setFont(unitFont(it.font));
            p.setPen(it.color.isValid() ? it.color : QColor(Qt::black));
            if (it.overflow)
                p.drawText(r, it.align, overflowMark(it));
            else
                p.drawText(r, it.align | (it.wrap ? Qt::TextWordWrap : 0), it.text);
        }
        paintSides(p, r, it.sides, it.color, it.penWidth);
        break;
    case PageItem::RichText:
        if (it.fill.isValid())
            p.fillRect(r, it.fill);
        paintRichText(p, it.font, r, it.text);
        paintSides(p, r, it.sides, it.color, it.penWidth);
        break;
    case PageItem::Image: {
        if (it.image.isNull())
            break;
        QRectF target = r;
        if (it.keepAspect) {
            // The image is fitted inside the box and centred: 400 x 200 pixels in a box of 60 x 60
            // become 60 x 30, with 15 left free above and below.
            QSizeF s = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2,
                            s.width(), s.height());
        }
        p.drawImage(target, it.image);
        break;
    }
    case PageItem::Line: {
        QPen pen(it.color.isValid() ? it.color : QColor(Qt::black));
        pen.setWidthF(it.penWidth * UnitsPerMm);
        p.setPen(pen);
        // The line is the diagonal of its box, so a level rule needs a height of zero and an
        // upright one a width of zero.
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
    case PageItem::Box:
        if (it.fill.isValid())
            p.fillRect(r, it.fill);
        paintSides(p, r, it.sides, it.color, it.penWidth);
        break;
    }
}

// Saved-report file layout: magic, format version, title, the image pool and the font pool
// (each picture and font once), then the pages with their items.
constexpr quint32 Magic = 0x514E5250; // "QNRP"
// Version 2 adds each item's overflow flag and designed left edge after its number format.
constexpr quint16 FormatVersion = 2;
// Limits for the counts read from a file, so that a damaged count is refused before a loop or a
// reservation relies on it.
constexpr qint32 MaxPages = 1000000;
constexpr qint32 MaxItems = 10000000;
constexpr qint32 MaxImages = 100000;
constexpr qint32 MaxFonts = 100000;
// No page, position, box or pen in a report reaches this far (mm): a file that says otherwise
// is damaged, and painting or measuring such a box would take minutes and gigabytes.
constexpr double MaxExtentMm = 10000;
// Largest font a report prints (points; pixel sizes of a 96 dpi screen alike).
constexpr double MaxFontPoints = 1000;

// No item takes fewer bytes in the file than this: a count of items is checked against the
// bytes left before room is made for them.
constexpr qint64 MinItemBytes = 64;

// Returns false so that a caller can set the optional message and leave in one statement.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// A length within the bounds of a report (NaN and infinities are not).
bool inBounds(double mm) { return std::isfinite(mm) && std::abs(mm) <= MaxExtentMm; }

bool inBounds(const QRectF& r)
{
    return inBounds(r.x()) && inBounds(r.y()) && inBounds(r.width()) && inBounds(r.height());
}

bool inBounds(const QSizeF& s) { return inBounds(s.width()) && inBounds(s.height()); }

// A font of a size that can be drawn: a point size or a pixel size, neither beyond bounds.
bool drawable(const QFont& f)
{
    // A QFont reports -1 for the kind of size it was not given, so one of the two may be missing,
    // but the other has to be positive.
    const double points = f.pointSizeF();
    const bool byPoints = std::isfinite(points) && points > 0;
    if (byPoints && points > MaxFontPoints)
        return false;
    if (f.pixelSize() > MaxFontPoints)
        return false;
    return byPoints || f.pixelSize() > 0;
}

// Reads an item's export value, which is a plain number or nothing. The type is checked before
// the value is read: a stored list (or map) nests without end and would be read recursively.
bool readNumber(QDataStream& in, QVariant& number)
{
    // Peeking leaves the bytes in the stream, so the variant can still be read whole below. They
    // are joined high byte first, the stream's default order: 0, 0, 0, 2 gives 2, which is
    // QMetaType::Int.
    char bytes[4];
    if (in.status() != QDataStream::Ok || in.device()->peek(bytes, 4) != 4)
        return false;
    const quint32 type = (quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16)
                         | (quint32(quint8(bytes[2])) << 8) | quint32(quint8(bytes[3]));
    switch (type) {
    // The empty variant, as stored for an item that has no number.
    case QMetaType::UnknownType:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        break;
    // Any other type, text included, makes load() refuse the whole file, so a new type put into
    // PageItem::number has to be added above as well.
    default:
        return false;
    }
    in >> number;
    return in.status() == QDataStream::Ok;
}

// Reads a colour, refusing an unknown colour kind (the stream would store it as it is).
bool readColor(QDataStream& in, QColor& color)
{
    // The kind is the first byte of a stored colour, and peeking leaves it for the read below.
    // Invalid is let through because items use it for no fill or the default colour.
    char kind = 0;
    if (in.status() != QDataStream::Ok || in.device()->peek(&kind, 1) != 1 || qint8(kind) < QColor::Invalid
        || qint8(kind) > QColor::ExtendedRgb)
        return false;
    in >> color;
    return in.status() == QDataStream::Ok;
}

} // namespace

void PreparedReport::paintPage(QPainter& painter, int index, double pixelsPerMm) const
{
    // An index out of range paints nothing.
    if (index < 0 || index >= pages.size())
        return;
    // The scale and hints are undone at the end, so a caller can paint page after page with one
    // painter without the scales multiplying.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // toUnits() multiplies by UnitsPerMm and this divides by it again, so 10 mm at 4 pixels per mm
    // cover 40 pixels whatever the unit is.
    painter.scale(pixelsPerMm / UnitsPerMm, pixelsPerMm / UnitsPerMm);
    for (const PageItem& it : pages[index].items)
        paintItem(painter, it);
    painter.restore();
}

bool PreparedReport::save(const QString& path, QString* error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    QDataStream out(&file);
    // Fixes how Qt types are encoded, whichever Qt the program is built with; load() has to set
    // the same version.
    out.setVersion(QDataStream::Qt_6_4);
    out << Magic << FormatVersion << title;

    // Copies of a QImage share a cache key, so a picture repeated on each page is stored once.
    // Equal pictures loaded separately have different keys and are stored separately.
    QHash<qint64, qint32> imageIndex;
    QList<QImage> images;
    for (const PreparedPage& p : pages)
        for (const PageItem& it : p.items)
            if (it.kind == PageItem::Image && !imageIndex.contains(it.image.cacheKey())) {
                imageIndex.insert(it.image.cacheKey(), qint32(images.size()));
                images.append(it.image);
            }
    out << qint32(images.size());
    for (const QImage& img : images)
        out << img;

    QHash<QString, qint32> fontIndex;
    QList<QFont> fonts;
    for (const PreparedPage& p : pages)
        for (const PageItem& it : p.items) {
            // The key is the font's description as text, so fonts set separately but alike share
            // one entry.
            const QString key = it.font.key();
            if (!fontIndex.contains(key)) {
                fontIndex.insert(key, qint32(fonts.size()));
                fonts.append(it.font);
            }
        }
    out << qint32(fonts.size());
    for (const QFont& f : fonts)
        out << f;

    out << qint32(pages.size());
    for (const PreparedPage& p : pages) {
        out << p.size << qint32(p.items.size());
        for (const PageItem& it : p.items) {
            // This order is the file format. A field added here needs its read at the same place
            // in load() and a higher FormatVersion, with the read made conditional for older
            // files. Items other than images store -1 as their image index.
            out << quint8(it.kind) << it.rect << it.text << fontIndex.value(it.font.key()) << it.color << it.fill
                << qint32(it.align) << it.wrap << it.sides << it.penWidth << it.keepAspect
                << qint32(it.kind == PageItem::Image ? imageIndex.value(it.image.cacheKey()) : -1)
                << qint32(it.line) << it.number << it.numberFormat << it.overflow << it.designedLeft;
        }
    }
    // The stream keeps its first error, so this one check covers all the writes above. Returning
    // without commit() leaves any earlier file in place.
    if (out.status() != QDataStream::Ok)
        return fail(error, QStringLiteral("Could not write the report file"));
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

bool PreparedReport::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, file.errorString());
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    const QString damaged = QStringLiteral("The report file is damaged");
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != Magic)
        return fail(error, QStringLiteral("This is not a saved report file"));
    // Older versions are read on; the item loop skips the fields they do not have.
    if (version > FormatVersion)
        return fail(error, QStringLiteral("The report file was written by a later version"));

    PreparedReport r;
    qint32 nImages = 0;
    in >> r.title >> nImages;
    if (in.status() != QDataStream::Ok || nImages < 0 || nImages > MaxImages)
        return fail(error, damaged);
    QList<QImage> images;
    for (qint32 i = 0; i < nImages; ++i) {
        QImage img;
        in >> img;
        // Checked for each image, so a file cut short ends the loop at once instead of running
        // through the remaining count.
        if (in.status() != QDataStream::Ok)
            return fail(error, damaged);
        images.append(img);
    }
    qint32 nFonts = 0;
    in >> nFonts;
    if (in.status() != QDataStream::Ok || nFonts < 0 || nFonts > MaxFonts)
        return fail(error, damaged);
    QList<QFont> fonts;
    for (qint32 i = 0; i < nFonts; ++i) {
        QFont f;
        in >> f;
        if (in.status() != QDataStream::Ok || !drawable(f))
            return fail(error, damaged);
        fonts.append(f);
    }
    qint32 nPages = 0;
    in >> nPages;
    if (in.status() != QDataStream::Ok || nPages < 0 || nPages > MaxPages)
        return fail(error, damaged);
    for (qint32 pi = 0; pi < nPages; ++pi) {
        PreparedPage page;
        qint32 nItems = 0;
        in >> page.size >> nItems;
        // The division turns the bytes left into the most items they could hold: with 6400 bytes
        // left, 100 items pass and 101 are refused, before reserve() asks for memory.
        if (in.status() != QDataStream::Ok || nItems < 0 || nItems > MaxItems || !page.size.isValid()
            || !inBounds(page.size) || nItems > file.bytesAvailable() / MinItemBytes)
            return fail(error, damaged);
        page.items.reserve(size_t(nItems));
        for (qint32 ii = 0; ii < nItems; ++ii) {
            PageItem it;
            quint8 kind = 0;
            qint32 align = 0, image = -1, line = -1, font = -1;
            in >> kind >> it.rect >> it.text >> font;
            // The colours are read apart from the neighbouring fields because their kind has to be
            // checked before the stream takes them.
            if (!readColor(in, it.color) || !readColor(in, it.fill))
                return fail(error, damaged);
            in >> align >> it.wrap >> it.sides >> it.penWidth >> it.keepAspect >> image >> line;
            if (!readNumber(in, it.number))
                return fail(error, damaged);
            in >> it.numberFormat;
            // A version 1 item ends with its number format; overflow then stays false and
            // designedLeft stays -1, meaning that the box kept its place.
            if (version >= 2)
                in >> it.overflow >> it.designedLeft;
            // These checks have to come before the pool lookups and the cast to Kind below. An
            // image item needs an index into the pool, while other kinds may have a negative one.
            if (in.status() != QDataStream::Ok || kind > PageItem::Box || image >= nImages
                || (kind == PageItem::Image && image < 0) || font < 0 || font >= nFonts || !inBounds(it.rect)
                || !inBounds(it.penWidth) || !inBounds(it.designedLeft))
                return fail(error, damaged);
            // Fonts and images are implicitly shared, so many items can use one pool entry without
            // copying its data.
            it.font = fonts[font];
            it.kind = PageItem::Kind(kind);
            it.align = align;
            it.line = line;
            if (image >= 0)
                it.image = images[image];
            page.items.push_back(std::move(it));
        }
        r.pages.append(std::move(page));
    }
    // Bytes left after the last page mean that the counts and the contents disagree, so the file
    // is refused.
    if (!in.atEnd())
        return fail(error, damaged);
    *this = std::move(r);
    return true;
}

} // namespace report
