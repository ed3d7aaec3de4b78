#pragma once
// Mailshot labels: the label format's measures in printer dots, the lines of a renter's or a
// company's label, the selection of renters or companies (typed values matched literally as
// bound values) and the placing of labels row by row and page by page on a printer.
#include "db/Table.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <functional>

class QPainter;

namespace maillabels {

// Labels across a row are limited to this many (a format may say fewer).
constexpr int MaxAcross = 20;

// The printing measures of a label format (LABSIZE record), in dots.
struct LabelParams {
    int dpi = 600;
    int left = 0, top = 0;
    int pitchAcross = 0, pitchDown = 0;
    int across = 1, down = 1;
};
LabelParams SetLabelParams(db::Table& labsize, bool dpi600);

// The first letter of the forename and a blank (when there is a forename), then the surname.
QString RenterName(const QString& forename, const QString& surname);
// The label's lines with the empty ones dropped (up to six).
QStringList RenterLabelLines(db::Table& renter);
QStringList CompanyLabelLines(db::Table& company);

struct Selection {
    bool companies = false;
    bool mailExclude = false; // include renters marked "no mail"
    bool badRenters = false;  // include bad renters
    QString postcode, stdCode, town, county;
};
// The filter of a selection: its expression with "?" for each typed value, and the values.
struct BoundFilter {
    QString expression;
    QStringList values;
};
BoundFilter SelectionFilter(const Selection& s);
// The filter of an individual list: the records whose number (RENTER or COMPANY) is one of
// the list's entries (each beginning with the number as six characters).
BoundFilter IndividualFilter(bool companies, const QStringList& entries);

// Places labels on pages: each label goes in the next place of the current row; a full row
// is printed before the next label starts a new one; a page holds `down` rows.
class LabelRows {
public:
    // `newPage` is asked for each page after the first; `draw` writes one line of a label at
    // (x, y) clipped to the rectangle (x, y, pitch across, 100 dots).
    using NewPage = std::function<void()>;
    using Draw = std::function<void(const QRect& clip, const QString& text)>;
    LabelRows(const LabelParams& params, int lineHeight, NewPage newPage, Draw draw);

    void AddLabel(const QStringList& lines);
    // Prints the row when it holds labels.
    void Finish();
    int RowsOnPage() const { return rowsOnPage_; }
    int Pages() const { return pages_; }

private:
    void PrintLabel();

    LabelParams p_;
    int lineHeight_;
    NewPage newPage_;
    Draw draw_;
    QList<QStringList> row_;
    int rowsOnPage_ = 0;
    int pages_ = 1;
};

// Writes the labels with a painter on a paged device (the printer), Arial 10 points: the
// device's resolution should be the label parameters' dpi.
void PaintLabels(QPainter& painter, const std::function<bool()>& newPage, const LabelParams& params,
                 const QList<QStringList>& labels);

} // namespace maillabels
