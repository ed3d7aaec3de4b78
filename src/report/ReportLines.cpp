#include "report/ReportLines.h"

#include "report/PreparedReport.h"
#include "report/WorkTurns.h"

#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <vector>

namespace report {

namespace {

// Texts of one band whose tops lie within this distance share a row.
constexpr double RowTolerance = 1.5; // mm
// Boxes narrower than this count as this wide when their overlap is weighed.
constexpr double MinWidth = 0.5; // mm
// Share of the narrower of two boxes that must overlap for a box to belong to a column.
constexpr double CoverShare = 0.5;

struct Span {
    double left, right;
    double width() const { return std::max(MinWidth, right - left); }
};

struct Piece {
    int line;
    double y;
    Span span;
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

double overlap(const Span& a, const Span& b) { return std::min(a.right, b.right) - std::max(a.left, b.left); }

bool covers(const Span& box, const Span& column)
{
    return overlap(box, column) >= CoverShare * std::min(box.width(), column.width()) - 1e-9;
}

// The box a text was designed in: a box widened to fit its text keeps its designed left edge.
Span spanOf(const PageItem& it)
{
    const QRectF r = it.rect.normalized();
    const double left = it.designedLeft >= 0 ? it.designedLeft : r.left();
    return {left, std::max(left, r.right())};
}

} // namespace

LineGrid reportLines(const PreparedReport& report)
{
    std::vector<Piece> pieces;
    for (const PreparedPage& page : report.pages)
        for (const PageItem& it : page.items)
            if (it.line >= 0 && (it.kind == PageItem::Text || it.kind == PageItem::RichText) && !it.text.isEmpty()
                && std::isfinite(it.rect.left()) && std::isfinite(it.rect.top()) && std::isfinite(it.rect.right()))
                pieces.push_back({it.line, it.rect.top(), spanOf(it), &it});
    LineGrid grid;
    if (pieces.empty())
        return grid;

    // Columns: the narrowest boxes first; a box that no column covers starts one of its own.
    std::vector<Span> spans;
    spans.reserve(pieces.size());
    for (const Piece& p : pieces)
        spans.push_back(p.span);
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        if (a.width() != b.width())
            return a.width() < b.width();
        return a.left < b.left;
    });
    spans.erase(std::unique(spans.begin(), spans.end(),
                            [](const Span& a, const Span& b) { return a.left == b.left && a.right == b.right; }),
                spans.end());
    std::vector<Span> columns;
    for (const Span& s : spans)
        if (std::none_of(columns.begin(), columns.end(), [&](const Span& c) { return covers(s, c); }))
            columns.push_back(s);
    std::sort(columns.begin(), columns.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    grid.columns = int(columns.size());

    // The columns a box may go to, leftmost first (the best overlapping one when none covers).
    auto candidates = [&](const Span& s) {
        std::vector<int> out;
        for (int c = 0; c < grid.columns; ++c) {
            const Span& col = columns[std::size_t(c)];
            const double middle = (col.left + col.right) / 2;
            if (covers(s, col) && middle > s.left && middle < s.right)
                out.push_back(c);
        }
        if (out.empty()) {
            int best = 0;
            double most = -1e300;
            for (int c = 0; c < grid.columns; ++c) {
                const double o = overlap(s, columns[std::size_t(c)]);
                if (o > most) {
                    most = o;
                    best = c;
                }
            }
            out.push_back(best);
        }
        return out;
    };

    // Rows in line order; within a line, texts top to bottom, then left to right.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        if (a.line != b.line)
            return a.line < b.line;
        if (a.y != b.y)
            return a.y < b.y;
        return a.span.left < b.span.left;
    });
    int currentLine = -1;
    double rowTop = 0;
    for (const Piece& p : pieces) {
        workTurn();
        if (p.line != currentLine || p.y - rowTop > RowTolerance) {
            grid.rows.append(QList<LineCell>(grid.columns));
            currentLine = p.line;
            rowTop = p.y;
        }
        QList<LineCell>& row = grid.rows.last();
        const std::vector<int> cols = candidates(p.span);
        int column = cols.front();
        // A cell already taken on this row: the next column the box covers that is free.
        for (int c : cols)
            if (row[c].isEmpty()) {
                column = c;
                break;
            }
        LineCell& cell = row[column];
        const QString text = plainText(*p.item);
        if (cell.text.isEmpty()) {
            cell.text = text;
            cell.number = p.item->number;
            cell.numberFormat = p.item->numberFormat;
            cell.item = p.item;
        } else {
            cell.text += ' ' + text;
            cell.number = QVariant();
        }
    }
    return grid;
}

} // namespace report
