#pragma once
// The frame of the general listings that print one line per record of a table: landscape,
// the page header with the site, user, date, time, page and title, a row of column captions,
// a detail line of fields and "End of report".
#include "report/Report.h"

#include <QList>

namespace report {
class RecordSource;
}

struct ListingColumn {
    QString caption;
    QString name;  // element name of the cell (its caption is name + "Caption")
    QString field; // the field shown (of the listing's source unless `source` is set)
    double width = 20;
    QString mask;
    bool right = false;
    const report::RecordSource* source = nullptr;
};

// Builds the listing into `r` over `source`; the detail band is named "Detail".
void BuildColumnListing(report::Report& r, const QString& title, report::RecordSource* source,
                        const QList<ListingColumn>& columns);
