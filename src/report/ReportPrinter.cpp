#include "report/ReportPrinter.h"

#include "report/PreparedReport.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

ReportPrinter::ReportPrinter()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    printer_->setFullPage(true);
}

ReportPrinter::~ReportPrinter() = default;

bool ReportPrinter::setup(QWidget* parent, int pageCount)
{
    QPrintDialog dialog(printer_.get(), parent);
    if (pageCount > 0)
        dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}

bool ReportPrinter::print(const PreparedReport& report, QString* error)
{
    return print(QList<const PreparedReport*>{&report}, error);
}

bool ReportPrinter::print(const QList<const PreparedReport*>& reports, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Pages in print order; a page range chosen in the dialog counts over the whole job.
    QList<QPair<const PreparedReport*, int>> pages;
    for (const PreparedReport* r : reports)
        for (int i = 0; i < r->pageCount(); ++i)
            pages.append({r, i});
    if (pages.isEmpty())
        return fail(QStringLiteral("The report has no pages"));
    int from = 1, to = int(pages.size());
    if (printer_->printRange() == QPrinter::PageRange && printer_->fromPage() > 0) {
        from = std::max(1, printer_->fromPage());
        to = std::min(to, printer_->toPage() > 0 ? printer_->toPage() : to);
    }
    if (!reports.isEmpty())
        printer_->setDocName(reports.first()->title);
    QPainter painter;
    for (int n = from; n <= to; ++n) {
        const auto& [r, i] = pages[n - 1];
        printer_->setPageLayout(r->pages[i].pageLayout());
        if (n == from) {
            if (!painter.begin(printer_.get()))
                return fail(QStringLiteral("The printer could not be started"));
        } else if (!printer_->newPage()) {
            painter.end();
            return fail(QStringLiteral("The printer stopped"));
        }
        r->paintPage(painter, i, printer_->resolution() / 25.4);
    }
    if (!painter.end())
        return fail(QStringLiteral("The printer stopped"));
    return true;
}

} // namespace report
