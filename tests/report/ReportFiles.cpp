/*
 * Turns finished report output back into plain strings that tests can compare. PDF and zip
 * contents come from the external programs pdftotext and unzip, each run to its end and read from
 * standard output; a failed run gives empty data, so a test sees missing text instead of an error.
 * Workbook reading has two stages: the sheet XML is parsed into raw cells, then these are placed
 * by column and their shared string indexes looked up. The page helpers need no file and walk the
 * prepared report itself.
 */
#include "ReportFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace reporttest {

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // waitForFinished is false when the program cannot be started as well as when 60 seconds run
    // out, so a machine without pdftotext also ends here.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfLines(const QString& path)
{
    QStringList out;
    for (const QString& l : pdfText(path).split(QRegularExpression(QStringLiteral("[\n\f]")))) {
        QString s = l.simplified();
        if (!s.isEmpty())
            out << s;
    }
    return out;
}

int pdfPageCount(const QString& path)
{
    // pdftotext ends a page with a form feed, so two pages give 2; a failed run gives 0.
    return int(pdfText(path).count(QChar('\f')));
}

QByteArray zipMember(const QString& zipPath, const QString& member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zipPath, member});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

namespace {

QStringList sharedStrings(const QString& path)
{
    QStringList out;
    QXmlStreamReader x(zipMember(path, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inSi = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si")) {
            inSi = true;
            current.clear();
        } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
            // A string item may be split into formatted runs with a t element apiece, so the
            // pieces are joined until the item ends.
            current += x.readElementText();
        } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
            // Empty items are kept too, because cells refer to shared strings by position.
            out << current;
            inSi = false;
        }
    }
    return out;
}

// Column index of a cell reference ("C4" -> 2).
int columnOf(const QString& ref)
{
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        // Letters are base 26 digits from A = 1 to Z = 26: "AB7" gives 1, then 1 * 26 + 2 = 28,
        // and so returns 27.
        c = c * 26 + (ch.toLatin1() - 'A' + 1);
    }
    return c - 1;
}

struct Cell {
    QString ref, type, text;
};

QList<QList<Cell>> sheetCells(const QString& path)
{
    QList<QList<Cell>> rows;
    QXmlStreamReader x(zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    Cell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("row")) {
                const int r = x.attributes().value(QLatin1String("r")).toInt();
                // Row numbers start at 1 and the XML may skip empty rows; filling up to r keeps
                // row n at index n - 1.
                while (rows.size() < r)
                    rows.append(QList<Cell>());
            } else if (x.name() == QLatin1String("c")) {
                cell = Cell{x.attributes().value(QLatin1String("r")).toString(),
                            x.attributes().value(QLatin1String("t")).toString(), {}};
            } else if (x.name() == QLatin1String("v") || x.name() == QLatin1String("t")) {
                cell.text += x.readElementText();
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            rows.last().append(cell);
        }
    }
    return rows;
}

} // namespace

QList<QStringList> xlsxRows(const QString& path)
{
    const QStringList shared = sharedStrings(path);
    QList<QStringList> out;
    for (const QList<Cell>& row : sheetCells(path)) {
        QStringList r;
        for (const Cell& c : row) {
            const int col = columnOf(c.ref);
            while (r.size() <= col)
                r << QString();
            r[col] = c.type == QLatin1String("s") ? shared.value(c.text.toInt()) : c.text;
        }
        out << r;
    }
    return out;
}

QStringList xlsxNumberCells(const QString& path)
{
    // A cell without a type attribute is a number by the format's default.
    QStringList out;
    for (const QList<Cell>& row : sheetCells(path))
        for (const Cell& c : row)
            if (c.type.isEmpty() || c.type == QLatin1String("n"))
                out << c.ref;
    return out;
}

QStringList pageTexts(const report::PreparedReport& r, int page)
{
    QStringList out;
    for (const report::PageItem& it : r.pages[page].items)
        if ((it.kind == report::PageItem::Text || it.kind == report::PageItem::RichText) && !it.text.isEmpty())
            out << it.text;
    return out;
}

QStringList allTexts(const report::PreparedReport& r)
{
    QStringList out;
    for (int i = 0; i < r.pageCount(); ++i)
        out << pageTexts(r, i);
    return out;
}

const report::PageItem* findText(const report::PreparedReport& r, const QString& text, int* page)
{
    for (int i = 0; i < r.pageCount(); ++i)
        for (const report::PageItem& it : r.pages[i].items)
            if (it.text == text) {
                if (page)
                    *page = i;
                // Points into the caller's report, so it is valid only while that report and its
                // item lists stay unchanged.
                return &it;
            }
    return nullptr;
}

} // namespace reporttest
