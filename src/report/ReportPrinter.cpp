#include "report/ReportPrinter.h"

#include "report/PreparedReport.h"
#include "report/WorkTurns.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace report {

ReportPrinter::ReportPrinter()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    printer_->setFullPage(true);
}

ReportPrinter::~ReportPrinter() = default;

QString ReportPrinter::proposedFile(const QString& fileName) const
{
    const QFileInfo last(printer_->outputFileName());
    const QFileInfo wanted(fileName);
    const bool printedToFile = !printer_->outputFileName().isEmpty();
    QString folder = QDir::homePath();
    if (printedToFile)
        folder = last.absolutePath();
    else if (!fileName.isEmpty() && wanted.isAbsolute())
        folder = wanted.absolutePath();
    QString base = wanted.completeBaseName().trimmed();
    if (base.isEmpty() && printedToFile) {
        // The last file's name without the number it was given.
        static const QRegularExpression numbered(QStringLiteral("^(.*) \\(\\d+\\)$"));
        base = last.completeBaseName();
        const QRegularExpressionMatch m = numbered.match(base);
        if (m.hasMatch())
            base = m.captured(1);
    }
    if (base.isEmpty())
        base = QStringLiteral("print");
    const QDir dir(folder);
    QString path = dir.filePath(base + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(base + QStringLiteral(" (%1).pdf").arg(n));
    return path;
}

bool ReportPrinter::setup(QWidget* parent, int pageCount, const QString& fileName)
{
    const QString file = proposedFile(fileName);
    // A printer that wrote the last job to a file offers the new file in its place (the
    // dialog shows the printer's file); one that printed on paper keeps its printer chosen
    // and offers the file in the dialog's file box, should the user print to a file.
    if (!printer_->outputFileName().isEmpty())
        printer_->setOutputFileName(file);
    QPrintDialog dialog(printer_.get(), parent);
    if (printer_->outputFileName().isEmpty())
        if (auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
            box->setText(file);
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
    const WindowTurns turns;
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
        workTurn();
    }
    if (!painter.end())
        return fail(QStringLiteral("The printer stopped"));
    return true;
}

} // namespace report
