#pragma once
// A prepared report's printed lines as a grid for spreadsheet and CSV export: one or more rows
// per printed band that holds text (page footers and repeated page headers left out), and
// columns laid out from the texts' boxes across the report.
//
// Columns: the narrowest boxes set up the columns; a box that covers at least half of a
// column (or the column at least half of it) belongs there, so a caption and the values
// printed below it share a column even when their boxes differ a little. A box over several
// columns (a caption over two sub-columns, a title) takes the leftmost of them.
// Rows: each band's texts are split by their height on the band, so a caption printed above
// its value in the same band gets a row of its own, and each text gets a cell of its own.
#include <QList>
#include <QString>
#include <QVariant>

namespace report {

class PreparedReport;
struct PageItem;

struct LineCell {
    QString text;
    QVariant number;      // set for figures: data fields holding a number and figures printed by labels
    QString numberFormat; // their mask
    const PageItem* item = nullptr; // the printed text the cell holds (the first when several share it)
    bool isEmpty() const { return text.isEmpty(); }
};

struct LineGrid {
    int columns = 0;
    QList<QList<LineCell>> rows; // each row has `columns` cells
};

LineGrid reportLines(const PreparedReport& report);

} // namespace report
