#pragma once
// A report after preparation: its pages as lists of drawn items. Preview, printing, PDF and
// spreadsheet export all render from it, so one preparation serves every output; it is also
// what a saved-report file holds.
#include "report/PageItem.h"

#include <QList>
#include <QPageLayout>
#include <QSizeF>
#include <vector>

class QPainter;

namespace report {

struct PreparedPage {
    QSizeF size;  // mm, as oriented (a landscape A4 page is 297 x 210)
    std::vector<PageItem> items;

    QPageLayout pageLayout() const;
};

class PreparedReport {
public:
    QString title;
    QList<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.isEmpty(); }
    // Adds the pages of another report after these (several layouts in one job); their
    // export lines are numbered on after this report's.
    void append(const PreparedReport& other);
    // One more than the highest export line number.
    int lineCount() const;

    // Paints a page with `pixelsPerMm` device pixels to the millimetre, the page's top left
    // at the painter's origin.
    void paintPage(QPainter& painter, int index, double pixelsPerMm) const;

    // The saved-report file (the project's own format). Loading refuses damaged or foreign
    // files with a message in `error`.
    bool save(const QString& path, QString* error = nullptr) const;
    bool load(const QString& path, QString* error = nullptr);
};

} // namespace report
