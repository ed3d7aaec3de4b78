#pragma once
// A horizontal strip of a report page with its elements. The report decides when a band
// prints; the band's before-print event may change its elements or say that it does not print.
#include "report/Elements.h"

#include <QColor>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace report {

class Report;
class RecordSource;

enum class BandKind {
    Title,        // once, at the top of the first page
    PageHeader,   // at the top of every page
    ColumnHeader, // below the page header (and title) on every page
    Detail,       // once per record
    GroupHeader,  // when the group's expression changes (before the record)
    GroupFooter,  // after the last record of a group
    SubDetail,    // once per record of a second source, for each detail record
    Child,        // follows its parent band
    Summary,      // after the last record
    PageFooter,   // at the bottom of every page
};

class Band {
public:
    // `print` starts true; the event may set it false to leave the band out this time.
    using BeforePrint = std::function<void(bool& print)>;
    using AfterPrint = std::function<void(bool printed)>;
    using GroupKey = std::function<QVariant()>;

    Band(Report* report, BandKind kind, QString name, double heightMm);
    ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    Report* report() const { return report_; }
    BandKind kind() const { return kind_; }
    const QString& name() const { return name_; }

    double height() const { return height_; }
    void setHeight(double mm) { height_ = mm; }
    // A disabled band never prints; the child bands after it are not affected.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // The band starts a new page (unless the page has nothing below its headers yet).
    bool forceNewPage() const { return newPage_; }
    void setForceNewPage(bool on) { newPage_ = on; }
    // Shading of the whole band (none when invalid).
    QColor color() const { return color_; }
    void setColor(const QColor& c) { color_ = c; }
    // Frame lines round the band (PageItem::Side flags), width in mm.
    void setFrame(quint8 sides, double widthMm = 0.2) { frame_ = sides; frameWidth_ = widthMm; }
    quint8 frame() const { return frame_; }
    double frameWidth() const { return frameWidth_; }

    void setBeforePrint(BeforePrint f) { beforePrint_ = std::move(f); }
    void setAfterPrint(AfterPrint f) { afterPrint_ = std::move(f); }
    const BeforePrint& beforePrint() const { return beforePrint_; }
    const AfterPrint& afterPrint() const { return afterPrint_; }

    // Elements, owned by the band.
    Label* addLabel(const QString& name, const QRectF& r, const QString& caption = {});
    DataField* addField(const QString& name, const QRectF& r, const QString& field, const QString& mask = {});
    Memo* addMemo(const QString& name, const QRectF& r);
    RichText* addRichText(const QString& name, const QRectF& r, const QString& html = {});
    Picture* addPicture(const QString& name, const QRectF& r, const QImage& image = {});
    Shape* addShape(const QString& name, const QRectF& r, Shape::Kind kind, double penWidthMm = 0.2);
    SystemData* addSystemData(const QString& name, const QRectF& r, SystemData::Kind kind, const QString& prefix = {});
    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }
    Element* element(const QString& name) const;

    // A child band printed after this one (and after this band's own earlier children). A
    // child's turn comes whenever its parent's turn comes, whether or not the parent printed;
    // each child decides for itself through its enabled state and before-print event.
    Band* addChild(const QString& name, double heightMm);
    Band* child() const { return child_; }
    Band* parent() const { return parent_; }

    // Group header: the expression is one or more field names of the report's source joined
    // by '+'; a key function, when set, is used instead (it is evaluated on each record).
    void setExpression(const QString& fields) { expression_ = fields; }
    const QString& expression() const { return expression_; }
    void setKey(GroupKey f) { key_ = std::move(f); }
    const GroupKey& key() const { return key_; }
    // The footer of this group header (created on first call).
    Band* addFooter(const QString& name, double heightMm);
    Band* footer() const { return footer_; }
    Band* header() const { return header_; }
    // Group footer: whether it reads the last record of its group (the default). A footer
    // that prints only what its events worked out says false, and the report then does not
    // step back to that record, which keeps a table source's read-ahead intact.
    void setReadsRecord(bool on) { readsRecord_ = on; }
    bool readsRecord() const { return readsRecord_; }

    // Sub-detail: the source walked for each detail record (re-scoped through
    // RecordSource::scopeToMaster), and whether the band prints once when it has no rows.
    void setSource(RecordSource* s) { source_ = s; }
    RecordSource* source() const { return source_; }
    void setPrintIfEmpty(bool on) { printIfEmpty_ = on; }
    bool printIfEmpty() const { return printIfEmpty_; }

private:
    template <class T, class... A> T* add(A&&... args);

    Report* report_;
    BandKind kind_;
    QString name_;
    double height_;
    bool enabled_ = true;
    bool newPage_ = false;
    QColor color_;
    quint8 frame_ = 0;
    double frameWidth_ = 0.2;
    BeforePrint beforePrint_;
    AfterPrint afterPrint_;
    std::vector<std::unique_ptr<Element>> elements_;
    Band* child_ = nullptr;
    Band* parent_ = nullptr;
    QString expression_;
    GroupKey key_;
    Band* footer_ = nullptr;
    Band* header_ = nullptr;
    RecordSource* source_ = nullptr;
    bool printIfEmpty_ = false;
    bool readsRecord_ = true;
};

} // namespace report
