#pragma once
// Column rows of the fleet reports: a column-header band with the captions and, on a band
// below, one label per column that the report engine fills (named after the column).
#include "reports/layouts/LayoutParts.h"

#include <initializer_list>

namespace fleetcolumns {

struct Column {
    const char* caption;
    const char* name; // the label on the detail band
    double width;     // mm
    bool right;
};

// The captions on a new column-header band and the labels on `detail`; returns the header.
report::Band* AddColumns(report::Report& r, const layoutparts::Fonts& fonts, report::Band* detail,
                         std::initializer_list<Column> columns, double captionHeight, double lineHeight,
                         const QString& headerName = QStringLiteral("ColumnHeader"));

// A caption and a value label side by side on a band.
report::Label* AddFigure(report::Band* band, const layoutparts::Fonts& fonts, const QString& name,
                         const QString& caption, double left, double top, double captionWidth, double valueWidth);

} // namespace fleetcolumns
