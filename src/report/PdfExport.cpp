/*
 * Paints the pages of one or more prepared reports into a single PDF, in order, through one
 * painter. The output goes through a QSaveFile, so a return before commit() leaves an existing
 * file as it was.
 */
#include "report/PdfExport.h"

#include "report/PreparedReport.h"
#include "report/WorkTurns.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

bool exportPdf(const PreparedReport& report, const QString& path, QString* error)
{
    return exportPdf(QList<const PreparedReport*>{&report}, path, error);
}

bool exportPdf(const QList<const PreparedReport*>& reports, const QString& path, QString* error)
{
    const WindowTurns turns;
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    int total = 0;
    for (const PreparedReport* r : reports)
        total += r->pageCount();
    // This also stops an empty list, for which reports.first() below would be invalid.
    if (total == 0)
        return fail(QStringLiteral("The report has no pages"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    {
        // The writer lives only in this block, so it is done with the file before commit() closes
        // it.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Quintarell"));
        writer.setTitle(reports.first()->title);
        writer.setResolution(600);
        bool started = false;
        QPainter painter;
        for (const PreparedReport* r : reports) {
            for (int i = 0; i < r->pageCount(); ++i) {
                // The layout has to be set before its page starts, by begin() or newPage(); sizes
                // may therefore differ within the file.
                writer.setPageLayout(r->pages[i].pageLayout());
                if (!started) {
                    if (!painter.begin(&writer))
                        return fail(QStringLiteral("Could not start the PDF file"));
                    started = true;
                } else {
                    writer.newPage();
                }
                r->paintPage(painter, i, writer.resolution() / 25.4);
                workTurn();
            }
        }
        painter.end();
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace report
