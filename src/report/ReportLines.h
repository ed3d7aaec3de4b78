#pragma once
// A prepared report's printed lines as a grid for spreadsheet and CSV export: one row per
// printed band that holds text (page footers and repeated page headers left out), one column
// per distinct left edge of the texts across the report.
#include <QList>
#include <QString>
#include <QVariant>

namespace report {

class PreparedReport;

struct LineCell {
    QString text;
    QVariant number;      // set for data fields holding a number
    QString numberFormat; // their mask
    bool isEmpty() const { return text.isEmpty(); }
};

struct LineGrid {
    int columns = 0;
    QList<QList<LineCell>> rows; // each row has `columns` cells
};

LineGrid reportLines(const PreparedReport& report);

} // namespace report
