#pragma once
// A band report layout: page set-up, bands, data (a record source or a need-data callback)
// and the report's events. prepare() runs the bands into a PreparedReport, from which every
// output is rendered; each preparation is one pass (see passCount()).
#include "report/Band.h"
#include "report/PreparedReport.h"

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <functional>
#include <memory>
#include <vector>

namespace report {

class RecordSource;

class Report {
public:
    // Asked before each detail record when the report has no record source: true when
    // another record follows (the callback sets up what the bands will print).
    using NeedData = std::function<bool()>;

    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString title() const { return title_; }
    void setTitle(const QString& t) { title_ = t; }

    // Page set-up (A4 portrait with 10 mm margins unless set).
    void setPageSize(const QPageSize& s) { pageSize_ = s; }
    QPageSize pageSize() const { return pageSize_; }
    void setOrientation(QPageLayout::Orientation o) { orientation_ = o; }
    QPageLayout::Orientation orientation() const { return orientation_; }
    void setMargins(const QMarginsF& mm) { margins_ = mm; }
    QMarginsF margins() const { return margins_; }
    // The page as oriented, in mm.
    QSizeF pageSizeMm() const;
    // Width between the margins, in mm.
    double bodyWidth() const;

    // The font of every element without its own.
    void setFont(const QFont& f) { font_ = f; }
    QFont font() const { return font_; }

    void setSource(RecordSource* s) { source_ = s; }
    RecordSource* source() const { return source_; }
    void setNeedData(NeedData f) { needData_ = std::move(f); }
    // With no record at all the report still prints its title, headers and summary (the
    // default); otherwise it prepares no page.
    void setPrintIfEmpty(bool on) { printIfEmpty_ = on; }
    bool printIfEmpty() const { return printIfEmpty_; }

    // Report events: at the start of each pass (after the pass counter moved on) and at its end.
    void setBeforePrint(std::function<void()> f) { beforePrint_ = std::move(f); }
    void setAfterPrint(std::function<void()> f) { afterPrint_ = std::move(f); }

    // The single bands: Title, PageHeader, ColumnHeader, Detail, Summary, PageFooter (one of
    // each kind; adding a second is a programming error).
    Band* addBand(BandKind kind, const QString& name, double heightMm);
    // A group level; levels added later are nested inside earlier ones.
    Band* addGroup(const QString& name, const QString& expression, double headerHeightMm);
    // A sub-detail band printed after each detail record, walking `source`.
    Band* addSubDetail(const QString& name, double heightMm, RecordSource* source);

    Band* band(BandKind kind) const;
    Band* band(const QString& name) const;
    const std::vector<Band*>& groups() const { return groups_; }
    const std::vector<Band*>& subDetails() const { return subDetails_; }
    // Any element of any band by name; find<T> casts to the element's class.
    Element* element(const QString& name) const;
    template <class T> T* find(const QString& name) const { return dynamic_cast<T*>(element(name)); }

    // Preparation passes so far (the first pass is 1 while it runs).
    int passCount() const { return passCount_; }
    // While preparing: the page being filled.
    int pageNumber() const { return pageNumber_; }
    PreparedReport prepare();

private:
    friend class Band;
    friend class ReportRunner;
    Band* createBand(BandKind kind, const QString& name, double heightMm);

    QString title_;
    QPageSize pageSize_{QPageSize::A4};
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QMarginsF margins_{10, 10, 10, 10};
    QFont font_;
    RecordSource* source_ = nullptr;
    NeedData needData_;
    bool printIfEmpty_ = true;
    std::function<void()> beforePrint_, afterPrint_;
    std::vector<std::unique_ptr<Band>> bands_;
    std::vector<Band*> groups_, subDetails_;
    int passCount_ = 0;
    int pageNumber_ = 0;
};

} // namespace report
