/*
 * Lays out the extras charges list by handing a column table and the module's extra-definition
 * source to the shared column listing builder, after which only the tax heading can be changed.
 */
#include "reports/layouts/QRExtraList.h"

#include "reports/dmreport/DMReport.h"
#include "reports/layouts/QRColumnListing.h"

TQRExtraList::TQRExtraList(TDMReport& module)
{
    BuildColumnListing(report_, QStringLiteral("Extras charges list"), &module.DSExtDef,
                       {{"Code", "ITEM", "ITEM", 14},
                        {"Description", "DESC", "DESC", 40},
                        {"Cost", "COST", "COST", 20, "0.00", true},
                        {"VAT rate%", "VATRate", "VATRate", 18, "", true},
                        {"Add to rental rev", "AddRent", "AddRent", 22},
                        {"Add to insurable", "AddInsure", "AddInsure", 22},
                        {"Charge", "Charge", "Charge", 18},
                        {"Auto prompt", "AutoPrompt", "AutoPrompt", 18},
                        {"Charge per day", "IsMulti", "IsMulti", 20},
                        {"IPT rate%", "IPTRATE", "IPTRATE", 20, "0.00", true},
                        {"Nominal", "NOMINAL", "NOMINAL", 20}});
}

void TQRExtraList::SetTaxHeading(bool irish)
{
    // Relies on the builder naming a heading after its column plus "Caption", here from "IPTRATE".
    // Only the heading changes; the column still prints the IPTRATE field.
    label(QStringLiteral("IPTRATECaption"))->setCaption(irish ? QStringLiteral("Govt levy%") : QStringLiteral("IPT rate%"));
}
