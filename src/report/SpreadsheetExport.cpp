/*
 * Turns the lines of a prepared report into an .xlsx workbook or a CSV text. Both exporters get
 * their rows from reportLines, hold a WindowTurns while they run and call workTurn once per row.
 * The workbook takes typed numbers where a cell has one, while CSV takes the cell's text. Errors
 * leave through fail, which fills the caller's optional message and gives the false to return.
 */
#include "report/SpreadsheetExport.h"

#include "report/PreparedReport.h"
#include "report/ReportLines.h"
#include "report/WorkTurns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace report {

namespace {

// The longest text a spreadsheet cell holds; longer texts are cut rather than failing the export.
constexpr int MaxCellText = 32767;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Sheet names: at most 31 characters, none of []:*?/\ .
QString sheetName(const QString& title)
{
    // Characters are dropped before the cut, so the 31 count only what is kept: "Sales: May/June"
    // gives "Sales MayJune", and "[]" ends up empty and gives "Report".
    QString s;
    for (QChar c : title)
        if (!QStringLiteral("[]:*?/\\").contains(c))
            s += c;
    s = s.trimmed().left(31);
    return s.isEmpty() ? QStringLiteral("Report") : s;
}

QString csvField(const QString& t)
{
    if (!t.contains(',') && !t.contains('"') && !t.contains('\n') && !t.contains('\r'))
        return t;
    QString q = t;
    // Inner quotes are doubled before the outer pair goes on, or that pair would be doubled too:
    // 5" pipe becomes "5"" pipe".
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

} // namespace

bool exportXlsx(const PreparedReport& report, const QString& path, QString* error)
{
    const WindowTurns turns;
    const LineGrid grid = reportLines(report);
    // The library writes by file name: build the workbook next to the target, then put it in
    // place, so that a failed export leaves an earlier file untouched.
    const QFileInfo target(path);
    // Removes itself and its contents on return, so the early returns below need no clean-up.
    // Lying in the target's folder also lets the final rename stay a plain move.
    QTemporaryDir work(target.absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
    if (!work.isValid())
        return fail(error, QStringLiteral("Cannot write in ") + target.absolutePath());
    const QString tmpPath = work.filePath(QStringLiteral("report.xlsx"));
    const QByteArray tmpName = QFile::encodeName(tmpPath);
    QByteArray tmpDir = QFile::encodeName(work.path());

    lxw_workbook_options options{};
    // Rows are flushed as the writing moves on, so they must be written in ascending order, as the
    // loop below does.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpDir.data();
    lxw_workbook* wb = workbook_new_opt(tmpName.constData(), &options);
    if (!wb)
        return fail(error, QStringLiteral("Cannot create the spreadsheet"));
    const QByteArray sheet = sheetName(report.title).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.constData());
    QHash<QString, lxw_format*> formats;
    // The first failed write ends both loops but does not return, because the workbook must still
    // be closed to be freed.
    lxw_error status = LXW_NO_ERROR;
    for (int r = 0; r < grid.rows.size() && status == LXW_NO_ERROR; ++r) {
        workTurn();
        const QList<LineCell>& row = grid.rows[r];
        for (int c = 0; c < row.size() && status == LXW_NO_ERROR; ++c) {
            const LineCell& cell = row[c];
            // Skipped cells still count in c, so later cells keep their column.
            if (cell.isEmpty())
                continue;
            if (cell.number.isValid()) {
                lxw_format* f = nullptr;
                if (!cell.numberFormat.isEmpty()) {
                    // One format per distinct mask, owned by the workbook; a mask not met before
                    // gives null here.
                    f = formats.value(cell.numberFormat);
                    if (!f) {
                        f = workbook_add_format(wb);
                        format_set_num_format(f, cell.numberFormat.toUtf8().constData());
                        formats.insert(cell.numberFormat, f);
                    }
                }
                status = worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), cell.number.toDouble(), f);
            } else {
                // The cut is made on characters, before UTF-8 can turn one into several bytes.
                status = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cell.text.left(MaxCellText).toUtf8().constData(), nullptr);
            }
        }
    }
    // Writes the file and frees the workbook, so ws and the formats are invalid from here on.
    lxw_error closed = workbook_close(wb);
    if (status != LXW_NO_ERROR)
        return fail(error, QString::fromUtf8(lxw_strerror(status)));
    if (closed != LXW_NO_ERROR)
        return fail(error, QString::fromUtf8(lxw_strerror(closed)));
    // QFile::rename does not overwrite, so an existing target has to go first.
    if (QFile::exists(path) && !QFile::remove(path))
        return fail(error, QStringLiteral("Cannot replace ") + path);
    if (!QFile::rename(tmpPath, path))
        return fail(error, QStringLiteral("Cannot write ") + path);
    return true;
}

bool exportCsv(const PreparedReport& report, const QString& path, QString* error)
{
    const WindowTurns turns;
    const LineGrid grid = reportLines(report);
    // Writes go to a temporary file until commit, which also reports an earlier failed write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    for (const QList<LineCell>& row : grid.rows) {
        workTurn();
        // Empty cells stay as empty fields: a, nothing, b gives a,,b.
        QStringList fields;
        for (const LineCell& cell : row)
            fields << csvField(cell.text);
        file.write(fields.join(',').toUtf8());
        file.write("\r\n");
    }
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

} // namespace report
