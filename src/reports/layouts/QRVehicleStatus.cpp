/*
 * Lays out a landscape vehicle list and connects it to the shared module that supplies its rows
 * and figures. One table of columns drives the captions, the detail cells and the money totals, so
 * all three keep the same left edges. At the start of a report the module's totals are cleared and
 * the vehicles fetched; each detail row then fills its labels through the module, and the summary
 * band asks for the totals. Elements meant for booked-out vehicles only are collected by name
 * during building, and ShowBookedOut switches them together.
 */
#include "reports/layouts/QRVehicleStatus.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;
}

TQRVehicleStatus::TQRVehicleStatus(TDMTarq& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Vehicle Status"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 5);
    captions->setFrame(report::PageItem::Bottom);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("DetailBand"), LineHeight);
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("TotalBand"), 12);
    summary->setFrame(report::PageItem::Top);
    struct Column {
        const char* caption;
        const char* name;
        const char* field; // a vehicle field, or null for a label the engine fills
        double width;
        bool right, bookedOut;
        const char* total; // the column's total label
    };
    // The widths add up to 276, and the booked-out columns stand last, from 122 onwards, so hiding
    // them leaves no gap between the columns that stay.
    const Column columns[] = {{"Unit no", "Unit", "UNIT", 14, true, false, nullptr},
                              {"Reg. no", "RegNo", "REG_NO", 20, false, false, nullptr},
                              {"Price tariff", "PriceTariff", nullptr, 28, false, false, nullptr},
                              {"Vehicle make/model", "MakeModel", "MakeAndModel", 44, false, false, nullptr},
                              {"Mileage", "Mileage", "MILEAGE", 16, true, false, nullptr},
                              {"RA no", "RANumber", "RA_NO", 14, true, true, nullptr},
                              {"W.I.P.", "WIP", nullptr, 20, true, true, "TotalWIP"},
                              {"Held", "Held", nullptr, 20, true, true, "TotalHeld"},
                              {"Banked", "Banked", nullptr, 20, true, true, "TotalBanked"},
                              {"Already inv", "AlreadyInv", nullptr, 20, true, true, "TotalAlreadyInv"},
                              {"Renter name", "RenterName", nullptr, 40, false, true, nullptr},
                              {"Entered by", "EnteredBy", nullptr, 20, false, true, nullptr}};
    double left = 0;
    for (const Column& c : columns) {
        const QString name = QString::fromLatin1(c.name);
        AddCaption(captions, name + QStringLiteral("Caption"), left, c.width, 5, QString::fromLatin1(c.caption), fonts, c.right);
        // Both kinds of cell are 2 narrower than the column, but left-aligned ones start 1 further
        // in: RegNo, at 14 and 20 wide, runs from 15 to 33, while Unit runs from 0 to 12.
        const QRectF cell(left + (c.right ? 0 : 1), 0, c.width - 2, LineHeight);
        if (c.field)
            detail->addField(name, cell, QString::fromLatin1(c.field))->setAlignment(Aligned(c.right));
        else
            detail->addLabel(name, cell)->setAlignment(Aligned(c.right));
        if (c.bookedOut)
            bookedOut_ << name << name + QStringLiteral("Caption");
        if (c.total) {
            // Same left edge and width as the right-aligned detail cell above it, so the total
            // lines up under its figures.
            summary->addLabel(QString::fromLatin1(c.total), QRectF(left, 1, c.width - 2, LineHeight))->setAlignment(Aligned(true));
            bookedOut_ << QString::fromLatin1(c.total);
        }
        left += c.width;
    }
    summary->addLabel(QStringLiteral("Utilisation"), QRectF(0, 1, 90, LineHeight));
    summary->addLabel(QStringLiteral("TotalsCaption"), QRectF(100, 1, 30, LineHeight), QStringLiteral("Totals"))->setFont(fonts.bold);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 6.5, 50, LineHeight), QStringLiteral("End of report"));
    // EndOfReport is left out of the list on purpose of use: it prints whatever the status.
    bookedOut_ << QStringLiteral("Utilisation") << QStringLiteral("TotalsCaption");

    r.setSource(&module_.DSVehicle);
    r.setBeforePrint([this] {
        // Cleared before the fetch, so that figures of an earlier preparation do not run into this
        // one.
        module_.ClearTotals(true, true);
        module_.Rpt15GetVehicles();
    });
    detail->setBeforePrint([this](bool&) {
        // Only these two labels take their text from a returned value; the other labels without a
        // field get none in this class.
        label(QStringLiteral("RenterName"))->setCaption(module_.Rpt15GetDetails());
        label(QStringLiteral("EnteredBy"))->setCaption(module_.Rpt15EnteredBy());
    });
    summary->setBeforePrint([this](bool&) { module_.Rpt15GetTotals(); });
}

void TQRVehicleStatus::ShowBookedOut(bool on)
{
    for (const QString& name : bookedOut_)
        if (report::Element* e = report_.element(name))
            e->setVisible(on);
}
