#include "report/ReportLines.h"

#include "report/PreparedReport.h"

#include <QMap>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <vector>

namespace report {

namespace {

// Texts whose left edges lie within this distance share a column.
constexpr double ColumnTolerance = 1.0; // mm

struct Piece {
    int line;
    double x, y;
    const PageItem* item;
};

QString plainText(const PageItem& it)
{
    if (it.kind != PageItem::RichText)
        return it.text;
    QTextDocument doc;
    doc.setHtml(it.text);
    return doc.toPlainText();
}

} // namespace

LineGrid reportLines(const PreparedReport& report)
{
    std::vector<Piece> pieces;
    std::vector<double> lefts;
    for (const PreparedPage& page : report.pages)
        for (const PageItem& it : page.items)
            if (it.line >= 0 && (it.kind == PageItem::Text || it.kind == PageItem::RichText) && !it.text.isEmpty()
                && std::isfinite(it.rect.left()) && std::isfinite(it.rect.top())) {
                // A box widened to fit its text keeps the column it was designed in.
                const double left = it.designedLeft >= 0 ? it.designedLeft : it.rect.left();
                pieces.push_back({it.line, left, it.rect.top(), &it});
                lefts.push_back(left);
            }
    LineGrid grid;
    if (pieces.empty())
        return grid;

    // Columns: runs of sorted left edges closer than the tolerance.
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> starts;
    for (double x : lefts)
        if (starts.empty() || x - starts.back() > ColumnTolerance)
            starts.push_back(x);
    auto columnOf = [&](double x) {
        auto it = std::upper_bound(starts.begin(), starts.end(), x + 1e-9);
        return std::max(0, int(it - starts.begin()) - 1);
    };
    grid.columns = int(starts.size());

    // Rows in line order; within a line, texts top to bottom, left to right.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        if (a.line != b.line)
            return a.line < b.line;
        if (a.y != b.y)
            return a.y < b.y;
        return a.x < b.x;
    });
    int current = -1;
    for (const Piece& p : pieces) {
        if (p.line != current) {
            grid.rows.append(QList<LineCell>(grid.columns));
            current = p.line;
        }
        LineCell& cell = grid.rows.last()[columnOf(p.x)];
        const QString text = plainText(*p.item);
        if (cell.text.isEmpty()) {
            cell.text = text;
            cell.number = p.item->number;
            cell.numberFormat = p.item->numberFormat;
        } else {
            cell.text += ' ' + text;
            cell.number = QVariant();
        }
    }
    return grid;
}

} // namespace report
