#pragma once
// The things a band holds: labels, data fields, memos, rich text, pictures, rules and frames,
// system data. Geometry is in millimetres from the band's top left. Everything may be changed
// by a band's before-print event; the band is drawn with the values it has then.
#include "report/PageItem.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

namespace report {

class Band;
class RecordSource;
struct RenderContext;

class Element {
public:
    Element(Band* band, QString name, const QRectF& geometry);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const QString& name() const { return name_; }
    Band* band() const { return band_; }

    QRectF geometry() const { return geometry_; }
    void setGeometry(const QRectF& r) { geometry_ = r; }
    void setLeft(double mm) { geometry_.moveLeft(mm); }
    void setTop(double mm) { geometry_.moveTop(mm); }
    void setWidth(double mm) { geometry_.setWidth(mm); }
    void setHeight(double mm) { geometry_.setHeight(mm); }

    bool isVisible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }

    // Text, line or frame colour (black when not set).
    QColor color() const { return color_; }
    void setColor(const QColor& c) { color_ = c; }
    // Shading behind the element (none when invalid).
    QColor background() const { return background_; }
    void setBackground(const QColor& c) { background_ = c; }
    // A frame round the element: PageItem::Side flags and the line width in mm.
    void setFrame(quint8 sides, double widthMm = 0.2) { frame_ = sides; frameWidth_ = widthMm; }
    quint8 frame() const { return frame_; }

    // Without a font of its own the element uses the report's.
    bool hasFont() const { return font_.has_value(); }
    QFont font() const { return font_.value_or(QFont()); }
    void setFont(const QFont& f) { font_ = f; }

    // For a stretching element: the lowest point (mm from the band's top) it reaches when
    // drawn now, which may enlarge its band; 0 for the others.
    virtual double neededBottom(const RenderContext& ctx) const;
    // Adds the element's page items, the band's top left at `origin` (mm on the page).
    virtual void render(RenderContext& ctx, const QPointF& origin, double bandHeight) const = 0;

protected:
    QFont effectiveFont(const RenderContext& ctx) const;
    PageItem baseItem(PageItem::Kind kind, const QPointF& origin) const;

private:
    Band* band_;
    QString name_;
    QRectF geometry_;
    bool visible_ = true;
    QColor color_;
    QColor background_;
    quint8 frame_ = 0;
    double frameWidth_ = 0.2;
    std::optional<QFont> font_;
};

// Common ground of the elements that print one text.
class TextElement : public Element {
public:
    using Element::Element;

    Qt::Alignment alignment() const { return align_; }
    void setAlignment(Qt::Alignment a) { align_ = a; }
    bool wordWrap() const { return wrap_; }
    void setWordWrap(bool on) { wrap_ = on; }
    // Grows (never shrinks) with its text; the band grows with it.
    bool stretches() const { return stretch_; }
    void setStretch(bool on) { stretch_ = on; }

    // The text the element prints now.
    virtual QString text(const RenderContext& ctx) const = 0;

    double neededBottom(const RenderContext& ctx) const override;
    void render(RenderContext& ctx, const QPointF& origin, double bandHeight) const override;

protected:
    // Puts the text on the printed item; data fields also put their value as a number for
    // the spreadsheet, and its mask.
    virtual void fillText(const RenderContext& ctx, PageItem& item) const;

private:
    Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignTop;
    bool wrap_ = false;
    bool stretch_ = false;
};

class Label : public TextElement {
public:
    Label(Band* band, QString name, const QRectF& geometry, QString caption = {});
    QString caption() const { return caption_; }
    void setCaption(const QString& c) { caption_ = c; }
    QString text(const RenderContext&) const override { return caption_; }

protected:
    // A figure a label prints in a band of the report's body (a total, a count, an amount the
    // report worked out) is also its value as a number for the spreadsheet; captions of the
    // title and the page and column headers stay text. Text fields holding figures likewise.
    void fillText(const RenderContext& ctx, PageItem& item) const override;

private:
    QString caption_;
};

// The value of a field of the band's record source (or of a source of its own), through a mask.
class DataField : public TextElement {
public:
    DataField(Band* band, QString name, const QRectF& geometry, QString field, QString mask = {});
    QString field() const { return field_; }
    void setField(const QString& f) { field_ = f; }
    QString mask() const { return mask_; }
    void setMask(const QString& m) { mask_ = m; }
    // Money as a qint64 count of ten-thousandths even when the source does not say so.
    void setCurrency(bool on) { currency_ = on; }
    // Binds the field to another source than the band's.
    void setSource(const RecordSource* s) { source_ = s; }
    const RecordSource* source() const { return source_; }

    QString text(const RenderContext& ctx) const override;

protected:
    void fillText(const RenderContext& ctx, PageItem& item) const override;

private:
    const RecordSource* activeSource(const RenderContext& ctx) const;
    QVariant value(const RenderContext& ctx, bool* currency) const;

    QString field_, mask_;
    bool currency_ = false;
    const RecordSource* source_ = nullptr;
};

// Several lines of text; wraps and stretches unless told otherwise.
class Memo : public TextElement {
public:
    Memo(Band* band, QString name, const QRectF& geometry);
    QStringList lines() const { return lines_; }
    void setLines(const QStringList& l) { lines_ = l; }
    void addLine(const QString& l) { lines_.append(l); }
    void clear() { lines_.clear(); }
    void setText(const QString& t) { lines_ = t.split('\n'); }
    QString text(const RenderContext&) const override { return lines_.join('\n'); }

private:
    QStringList lines_;
};

// Values the report itself knows.
class SystemData : public TextElement {
public:
    enum Kind { PageNumber, Date, Time, DateTime, ReportTitle };
    SystemData(Band* band, QString name, const QRectF& geometry, Kind kind, QString prefix = {});
    Kind kind() const { return kind_; }
    void setPrefix(const QString& p) { prefix_ = p; }
    // Date masks as for data fields; the defaults are dd/mm/yyyy and hh:nn.
    void setMask(const QString& m) { mask_ = m; }
    QString text(const RenderContext& ctx) const override;

private:
    Kind kind_;
    QString prefix_, mask_;
};

// Formatted text given as HTML (plain text is shown as it is).
class RichText : public Element {
public:
    RichText(Band* band, QString name, const QRectF& geometry, QString html = {});
    QString html() const { return html_; }
    void setHtml(const QString& h) { html_ = h; }
    bool stretches() const { return stretch_; }
    void setStretch(bool on) { stretch_ = on; }
    double neededBottom(const RenderContext& ctx) const override;
    void render(RenderContext& ctx, const QPointF& origin, double bandHeight) const override;

private:
    QString html_;
    bool stretch_ = true;
};

class Picture : public Element {
public:
    Picture(Band* band, QString name, const QRectF& geometry, QImage image = {});
    QImage image() const { return image_; }
    void setImage(const QImage& i) { image_ = i; }
    // Keeps the picture's proportions, centred in its box (the default); otherwise stretches.
    void setKeepAspect(bool on) { keepAspect_ = on; }
    void render(RenderContext& ctx, const QPointF& origin, double bandHeight) const override;

private:
    QImage image_;
    bool keepAspect_ = true;
};

// Rules, frames and shaded boxes.
class Shape : public Element {
public:
    enum Kind { HorizontalLine, VerticalLine, Rectangle };
    Shape(Band* band, QString name, const QRectF& geometry, Kind kind, double penWidthMm = 0.2);
    Kind kind() const { return kind_; }
    void setPenWidth(double mm) { pen_ = mm; }
    void render(RenderContext& ctx, const QPointF& origin, double bandHeight) const override;

private:
    Kind kind_;
    double pen_;
};

} // namespace report
