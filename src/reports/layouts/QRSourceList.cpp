/*
 * Builds a two-column listing of the module's source table through the shared column-listing
 * helper, which receives the columns and widths.
 */
#include "reports/layouts/QRSourceList.h"

#include "reports/dmreport/DMReport.h"
#include "reports/layouts/QRColumnListing.h"

TQRSourceList::TQRSourceList(TDMReport& module)
{
    BuildColumnListing(report_, QStringLiteral("Customer source code list"), &module.DSSource,
                       {{"Code", "SOURCE", "SOURCE", 20}, {"Description", "DESC", "DESC", 60}});
}
