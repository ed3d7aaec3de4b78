/*
 * Builds a rates listing on the shared column frame, with ten spare rate columns that start hidden
 * and without a field. SetRates gives a column its heading and field and shows it, so it has to be
 * called before the report is prepared.
 */
#include "reports/layouts/QRCustomerRates.h"

#include "reports/dmreport/DMReport.h"
#include "reports/layouts/QRColumnListing.h"

TQRSpecialPrice::TQRSpecialPrice(TDMReport& module)
    : module_(module)
{
    QList<ListingColumn> columns = {{"Code", "TARIFF", "TARIFF", 12},
                                    {"Grp", "GROUP", "GROUP", 8},
                                    {"Description", "GroupDesc", "DESC", 30, QString(), false, &module.DSGroup}};
    for (int n = 1; n <= RateColumns; ++n)
        columns << ListingColumn{QString(), QStringLiteral("Rate%1").arg(n), QString(), 15, QStringLiteral("0.00"), true};
    columns << ListingColumn{"Hourly", "ADDHOUR", "ADDHOUR", 15, "0.00", true}
            << ListingColumn{"Weekend", "WEEKEND", "WEEKEND", 15, "0.00", true}
            << ListingColumn{"Miles", "THRESHOLD", "THRESHOLD", 12, "", true}
            << ListingColumn{"p/mile", "THRESHRATE", "THRESHRATE", 14, "0.00", true};
    BuildColumnListing(report_, QStringLiteral("Customer special rates list excluding VAT"), &module.DSTariff, columns);
    // Cell and caption are separate elements and must be hidden together. Their space stays
    // reserved: Rate1 starts at 50, and "Hourly" at 200 however many rates are shown.
    for (int n = 1; n <= RateColumns; ++n) {
        report_.element(QStringLiteral("Rate%1").arg(n))->setVisible(false);
        report_.element(QStringLiteral("Rate%1Caption").arg(n))->setVisible(false);
    }
    // The group of the rate is looked up before its line prints.
    report_.band(report::BandKind::Detail)->setBeforePrint([this](bool&) {
        // GroupDesc reads from DSGroup while the other cells use the listing's source, so Group
        // has to be moved for each rate, or the description would not follow the line.
        module_.Group.seek(module_.Tariff.field("GROUP").asString(), db::SeekMode::Exact);
    });
}

// A column number outside 1 to 10 is ignored. For n = 3, Rate3 gets the field and Rate3Caption the
// heading, and both become visible; calling again for the same n replaces them.
void TQRSpecialPrice::SetRates(int n, const QString& heading, const QString& field)
{
    if (n < 1 || n > RateColumns)
        return;
    auto* cell = report_.find<report::DataField>(QStringLiteral("Rate%1").arg(n));
    cell->setField(field);
    cell->setVisible(true);
    label(QStringLiteral("Rate%1Caption").arg(n))->setCaption(heading);
    label(QStringLiteral("Rate%1Caption").arg(n))->setVisible(true);
}
