#pragma once
// Keeping printed texts whole. A text that does not fit its box is never clipped: the report
// first prints it in a smaller font (down to a floor), then widens its box into the free room
// beside it on its band, and when neither is enough prints a visible overflow mark in the box
// ("#" across the box for a figure, the text cut with "…" for other text). The same measures
// let callers check a prepared report: every text within its box, no mark printed.
#include "report/PageItem.h"

#include <QString>
#include <vector>

namespace report {

class PreparedReport;

// Smallest font a text is shrunk to: this share of its designed size, never below MinFontPoints.
constexpr double MinFontScale = 0.7;
constexpr double MinFontPoints = 5.0;

// Width in mm of the widest line of `text` in `font` (lines split at '\n').
double textWidthMm(const QFont& font, const QString& text);

// The width in mm a printed text needs on its box: its widest line, or for wrapped text its
// widest word; 0 for other items and empty texts.
double neededWidthMm(const PageItem& item);
// Whether a printed text lies within its box: not wider, and wrapped text not taller.
bool fitsBox(const PageItem& item);

// Whether a text reads as a figure (digits with an optional sign, separators, point, percent
// or brackets).
bool isFigure(const QString& text);
// Whether the page shows an overflow mark for the item, and the mark it shows: "#" across the
// box for a figure, the text cut with "…" for other text.
bool isOverflowMark(const PageItem& item);
// Longest "#" mark drawn, however wide the box.
constexpr int MaxOverflowMarkLength = 4000;
QString overflowMark(const PageItem& item);

// Fits the text items items[first..] (one band's, just placed) into their boxes, using the
// room between `left` and `right` (mm on the page) that the band's other items leave free.
void fitBandTexts(std::vector<PageItem>& items, std::size_t first, double left, double right);

// A printed text that does not fit its box or shows an overflow mark (a check of a layout);
// `text` is what the page shows.
struct TextProblem {
    int page = 0; // 0-based
    QString text;
    QRectF rect;
    double neededWidth = 0;
    bool mark = false;
};
std::vector<TextProblem> textProblems(const PreparedReport& report);

} // namespace report
