/*
 * Measures report text and paints rich text, in two systems of units. Plain text is measured by
 * font metrics in page units through unitFont. Rich text goes through a QTextDocument laid out in
 * points, and both measuring and painting prepare it with setUpDocument, so at one width they
 * break lines alike.
 */
#include "report/TextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <atomic>
#include <memory>

namespace report {

namespace {

constexpr double MmPerPoint = 25.4 / 72.0;

// Qt gives -1 for whichever size a font was not set by, so both are tried: 16 pixels count as 12
// points.
double pointSize(const QFont& f)
{
    if (f.pointSizeF() > 0)
        return f.pointSizeF();
    if (f.pixelSize() > 0)
        return f.pixelSize() * 0.75; // pixels of a 96 dpi screen
    return 10.0;
}

// A paint device of exactly 72 dots per inch: rich text laid out against it has points as
// its pixels.
QPaintDevice* pointDevice()
{
    static std::unique_ptr<QImage> img;
    if (!img) {
        img = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32);
        // 72 / 0.0254 is 2834.6, held as 2835 because QImage takes whole dots per metre.
        const int dpm = qRound(72.0 / 0.0254);
        img->setDotsPerMeterX(dpm);
        img->setDotsPerMeterY(dpm);
    }
    return img.get();
}

void setUpDocument(QTextDocument& doc, const QFont& font, double widthPt, const QString& html)
{
    doc.documentLayout()->setPaintDevice(pointDevice());
    // Qt's default margin would add to each measured height and shift the painted text.
    doc.setDocumentMargin(0);
    QFont f(font);
    f.setPointSizeF(pointSize(font));
    doc.setDefaultFont(f);
    if (Qt::mightBeRichText(html))
        doc.setHtml(html);
    else
        doc.setPlainText(html);
    doc.setTextWidth(widthPt);
}

} // namespace

QFont unitFont(const QFont& font)
{
    QFont f(font);
    // A 10 point font is 3.528 mm high, so 353 units; the floor of 1 is there because Qt refuses a
    // pixel size of 0.
    f.setPixelSize(qMax(1, qRound(pointSize(font) * MmPerPoint * UnitsPerMm)));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {
std::atomic<quint64> measuredLines{0};
}

quint64 measuredTextLines() { return measuredLines.load(std::memory_order_relaxed); }

double textHeightMm(const QFont& font, double widthMm, const QString& text, bool wrap)
{
    measuredLines.fetch_add(quint64(text.count(QLatin1Char('\n'))) + 1, std::memory_order_relaxed);
    QFontMetricsF fm(unitFont(font));
    // An empty text still takes the height of one line.
    if (text.isEmpty())
        return fm.height() / UnitsPerMm;
    int flags = Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
    QRectF r = fm.boundingRect(QRectF(0, 0, widthMm * UnitsPerMm, 1e9), flags, text);
    return r.height() / UnitsPerMm;
}

double richTextHeightMm(const QFont& font, double widthMm, const QString& html)
{
    QTextDocument doc;
    setUpDocument(doc, font, widthMm / MmPerPoint, html);
    return doc.size().height() * MmPerPoint;
}

void paintRichText(QPainter& painter, const QFont& font, const QRectF& rectUnits, const QString& html)
{
    const double unitsPerPoint = MmPerPoint * UnitsPerMm;
    QTextDocument doc;
    setUpDocument(doc, font, rectUnits.width() / unitsPerPoint, html);
    painter.save();
    painter.translate(rectUnits.topLeft());
    painter.scale(unitsPerPoint, unitsPerPoint);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(0, 0, rectUnits.width() / unitsPerPoint, rectUnits.height() / unitsPerPoint);
    // Set after the scaling, so the clip is in points too.
    painter.setClipRect(ctx.clip);
    doc.documentLayout()->draw(&painter, ctx);
    painter.restore();
}

} // namespace report
