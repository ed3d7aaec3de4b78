#include "report/TextFit.h"

#include "report/PreparedReport.h"
#include "report/TextLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <memory>

namespace report {

namespace {

// A measured width may differ from the painted one by a hair: fitting keeps this much spare.
constexpr double FitMargin = 0.1;   // mm
constexpr double CheckSlack = 0.01; // mm
// Free room left between a widened box and the text beside it.
constexpr double Gap = 1.0; // mm
// Steps of the shrinking font and of the widening of wrapped text.
constexpr double FontStep = 0.25; // points
constexpr double WidthStep = 1.0; // mm
// Wrapped text may reach this share of a line below its box (descenders) before it is cut.
constexpr double LineSlack = 0.3;
const QChar Ellipsis(0x2026);

double pointsOf(const QFont& f)
{
    if (f.pointSizeF() > 0)
        return f.pointSizeF();
    if (f.pixelSize() > 0)
        return f.pixelSize() * 0.75;
    return 10.0;
}

QFont withPoints(const QFont& f, double points)
{
    QFont g(f);
    g.setPointSizeF(points);
    return g;
}

// Metrics of a font in page units with the widths measured so far, kept per font: a report
// prints few fonts and many of its texts ("0.00", dates, names) again and again.
struct Measure {
    QFont font;
    QFontMetricsF fm;
    QHash<QString, double> widths; // page units
    explicit Measure(const QFont& f) : font(f), fm(unitFont(f)) {}
    double width(const QString& text)
    {
        auto it = widths.constFind(text);
        if (it != widths.constEnd())
            return *it;
        if (widths.size() > 20000)
            widths.clear();
        const double w = fm.horizontalAdvance(text);
        widths.insert(text, w);
        return w;
    }
};

Measure& measure(const QFont& font)
{
    thread_local std::vector<std::unique_ptr<Measure>> cache;
    thread_local Measure* last = nullptr;
    if (last && last->font == font)
        return *last;
    for (auto& m : cache)
        if (m->font == font)
            return *(last = m.get());
    if (cache.size() > 64)
        cache.erase(cache.begin());
    cache.push_back(std::make_unique<Measure>(font));
    return *(last = cache.back().get());
}

const QFontMetricsF& metrics(const QFont& font) { return measure(font).fm; }

double widestWordMm(const QFont& font, const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    Measure& m = measure(font);
    double w = 0;
    for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
        w = std::max(w, m.width(word));
    return w / UnitsPerMm;
}

double lineHeightMm(const QFont& font) { return metrics(font).height() / UnitsPerMm; }

// Whether the text in `font` fits a box `width` wide (and, wrapped, `height` high) with
// `spare` mm to spare across.
bool fitsIn(const PageItem& it, const QFont& font, double width, double spare)
{
    if (!it.wrap)
        return textWidthMm(font, it.text) + spare <= width;
    if (widestWordMm(font, it.text) + spare > width)
        return false;
    return textHeightMm(font, width, it.text, true) <= it.rect.height() + LineSlack * lineHeightMm(font);
}

// The stretch of page width the item's text covers when painted.
std::pair<double, double> inkOf(const PageItem& it)
{
    const QRectF& r = it.rect;
    if (it.kind != PageItem::Text || it.wrap)
        return {r.left(), r.right()};
    const double w = std::min(textWidthMm(it.font, it.text), r.width());
    if (it.align & Qt::AlignRight)
        return {r.right() - w, r.right()};
    if (it.align & Qt::AlignHCenter)
        return {r.center().x() - w / 2, r.center().x() + w / 2};
    return {r.left(), r.left() + w};
}

bool isObstacle(const PageItem& o)
{
    switch (o.kind) {
    case PageItem::Text:
    case PageItem::RichText:
        return !o.text.trimmed().isEmpty();
    case PageItem::Image:
        return true;
    case PageItem::Line:
        return std::abs(o.rect.width()) < 1e-6; // a vertical rule
    case PageItem::Box:
        return false;
    }
    return false;
}

// Room (mm) to the left and right of item i that the band's other items leave free.
std::pair<double, double> roomBeside(const std::vector<PageItem>& items, std::size_t first, std::size_t i, double left,
                                     double right)
{
    const PageItem& it = items[i];
    const QRectF r = it.rect;
    double leftLimit = left, rightLimit = right;
    for (std::size_t j = first; j < items.size(); ++j) {
        if (j == i || !isObstacle(items[j]))
            continue;
        const QRectF o = items[j].rect.normalized();
        if (o.top() >= r.bottom() - 1e-6 || o.bottom() <= r.top() + 1e-6)
            continue;
        const auto [inkLeft, inkRight] = inkOf(items[j]);
        if ((inkLeft + inkRight) / 2 < r.center().x())
            leftLimit = std::max(leftLimit, inkRight + Gap);
        else
            rightLimit = std::min(rightLimit, inkLeft - Gap);
    }
    return {std::max(0.0, r.left() - leftLimit), std::max(0.0, rightLimit - r.right())};
}

// Widens the box by `extra` mm, on the side its text is aligned to first.
void widen(PageItem& it, double extra, double roomLeft, double roomRight)
{
    double takeLeft = 0, takeRight = 0;
    if (it.align & Qt::AlignRight) {
        takeLeft = std::min(extra, roomLeft);
        takeRight = extra - takeLeft;
    } else if (it.align & Qt::AlignHCenter) {
        takeLeft = std::min(extra / 2, roomLeft);
        takeRight = std::min(extra - takeLeft, roomRight);
        takeLeft = extra - takeRight;
    } else {
        takeRight = std::min(extra, roomRight);
        takeLeft = extra - takeRight;
    }
    if (it.designedLeft < 0)
        it.designedLeft = it.rect.left();
    it.rect.setLeft(it.rect.left() - takeLeft);
    it.rect.setRight(it.rect.right() + takeRight);
}

void markOverflow(PageItem& it, const QFont& font)
{
    it.font = font;
    it.overflow = true;
}

void fitItem(std::vector<PageItem>& items, std::size_t first, std::size_t i, double left, double right)
{
    PageItem& it = items[i];
    if (fitsIn(it, it.font, it.rect.width(), FitMargin))
        return;
    // A smaller font, down to the floor.
    const double designed = pointsOf(it.font);
    const double floorPoints = std::min(designed, std::max(MinFontPoints, designed * MinFontScale));
    for (double p = designed - FontStep; p >= floorPoints - 1e-9; p -= FontStep) {
        const QFont f = withPoints(it.font, p);
        if (fitsIn(it, f, it.rect.width(), FitMargin)) {
            it.font = f;
            return;
        }
    }
    const QFont smallest = withPoints(it.font, floorPoints);
    // Then a wider box, into the free room beside it.
    const auto [roomLeft, roomRight] = roomBeside(items, first, i, left, right);
    const double widest = it.rect.width() + roomLeft + roomRight;
    double need = -1;
    if (!it.wrap) {
        need = textWidthMm(smallest, it.text) + FitMargin;
        if (need > widest)
            need = -1;
    } else {
        for (double w = it.rect.width() + WidthStep; w <= widest + 1e-9; w += WidthStep)
            if (fitsIn(it, smallest, w, FitMargin)) {
                need = w;
                break;
            }
    }
    if (need > 0) {
        it.font = smallest;
        widen(it, need - it.rect.width(), roomLeft, roomRight);
        return;
    }
    markOverflow(it, smallest);
}

} // namespace

double textWidthMm(const QFont& font, const QString& text)
{
    Measure& m = measure(font);
    if (!text.contains(QLatin1Char('\n')))
        return m.width(text) / UnitsPerMm;
    double w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, m.width(line));
    return w / UnitsPerMm;
}

double neededWidthMm(const PageItem& item)
{
    if (item.kind != PageItem::Text || item.text.isEmpty())
        return 0;
    return item.wrap ? widestWordMm(item.font, item.text) : textWidthMm(item.font, item.text);
}

bool fitsBox(const PageItem& item)
{
    if (item.kind != PageItem::Text || item.text.trimmed().isEmpty() || item.overflow)
        return true;
    return fitsIn(item, item.font, item.rect.width() + CheckSlack, 0);
}

bool isFigure(const QString& text)
{
    static const QRegularExpression figure(
        QStringLiteral("^\\s*[-+(]?\\s*[£$€]?\\s*-?\\d[\\d,]*(\\.\\d+)?\\s*[%)]?\\s*-?\\s*$"));
    return figure.match(text).hasMatch();
}

bool isOverflowMark(const PageItem& item) { return item.kind == PageItem::Text && item.overflow; }

QString overflowMark(const PageItem& item)
{
    const QFontMetricsF& fm = metrics(item.font);
    const double width = std::max(0.0, item.rect.width() - FitMargin) * UnitsPerMm;
    if (isFigure(item.text)) {
        // Counted in floating point and capped before it becomes an int: a box of any width
        // (or a font of no width) gives a mark of sensible length.
        const double fit = width / fm.horizontalAdvance(QLatin1Char('#'));
        const int count = fit >= 1 ? int(std::min(fit, double(MaxOverflowMarkLength))) : 1;
        return QString(count, QLatin1Char('#'));
    }
    const QString flat = item.text.simplified();
    const QString shown = fm.elidedText(flat, Qt::ElideRight, width);
    if (shown == flat || !shown.endsWith(Ellipsis))
        return QString(Ellipsis);
    return shown;
}

void fitBandTexts(std::vector<PageItem>& items, std::size_t first, double left, double right)
{
    for (std::size_t i = first; i < items.size(); ++i)
        if (items[i].kind == PageItem::Text && !items[i].overflow && !items[i].text.trimmed().isEmpty())
            fitItem(items, first, i, left, right);
}

std::vector<TextProblem> textProblems(const PreparedReport& report)
{
    std::vector<TextProblem> out;
    for (int p = 0; p < report.pageCount(); ++p)
        for (const PageItem& it : report.pages[p].items) {
            const bool mark = isOverflowMark(it);
            if (mark || !fitsBox(it))
                out.push_back({p, mark ? overflowMark(it) : it.text, it.rect, neededWidthMm(it), mark});
        }
    return out;
}

} // namespace report
