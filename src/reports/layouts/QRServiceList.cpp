/*
 * Holds two layouts over the same service records and switches between them by enabling bands. Two
 * column tables drive the captions, the cells and the places of the totals, so these stay aligned
 * when a width changes. While printing, the handlers ask the engine whether a band belongs on the
 * report and copy its vehicle lines and totals into labels. The engine's totals are cleared at the
 * start and after the summary, and its sub-total after each vehicle's footer. SetUnitOrder has to
 * be called before printing if the order is not by unit.
 */
#include "reports/layouts/QRServiceList.h"

#include "main/genfunc/FormatFunctions.h"
#include "reports/dmreport/DMReport.h"
#include "reports/dmreport/ServiceListings.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;

// One column of a layout. The order in the table is the order on paper, and a column starts where
// the widths before it end. The names carry a U or S in front because both layouts live in one
// report, where items are found by name.
struct Column {
    const char* caption;
    const char* name;
    const char* field; // a service field, or null for a label filled from the vehicle
    double width;
    const char* mask;
    bool right;
};

// Unit order's record columns and the other orders' line columns.
const Column unitColumns[] = {
    {"Date", "UDate", "TRANDATE", 20, "dd/mm/yyyy", false},  {"Description", "UType", "TransactionType", 26, "", false},
    {"Mileage", "UMileage", "MILEAGE", 18, "", true},        {"Parts", "UParts", "PARTS", 22, "0.00", true},
    {"Labour", "ULabour", "LABOUR", 22, "0.00", true},       {"Type", "UInvCred", "InvCred", 16, "", false},
    {"Full description", "UDetails", "DETAILS", 150, "", false},
};
const Column lineColumns[] = {
    {"Date", "SDate", "TRANDATE", 20, "dd/mm/yyyy", false},  {"Description", "SType", "TransactionType", 26, "", false},
    {"Unit no", "SUnit", nullptr, 14, "", true},             {"Reg no", "SRegNo", nullptr, 19, "", false},
    {"Make/model", "SMake", nullptr, 45, "", false},         {"Mileage", "SMileage", "MILEAGE", 18, "", true},
    {"Parts", "SParts", "PARTS", 22, "0.00", true},          {"Labour", "SLabour", "LABOUR", 22, "0.00", true},
    {"Type", "SInvCred", "InvCred", 16, "", false},          {"Full description", "SDetails", "DETAILS", 75, "", false},
};

// Adds up the widths before the named column: UParts starts at 20 + 26 + 18 = 64. An unknown name
// gives 0, the left margin, without any error, so a renamed column must be renamed in the calls
// too.
template <std::size_t N>
double leftOf(const Column (&columns)[N], const char* name)
{
    double left = 0;
    for (const Column& c : columns) {
        if (qstrcmp(c.name, name) == 0)
            return left;
        left += c.width;
    }
    return 0;
}

template <std::size_t N>
void addCaptions(report::Band* band, const Column (&columns)[N], double top, const Fonts& fonts)
{
    double left = 0;
    for (const Column& c : columns) {
        // The label is 1 mm narrower than its column, which leaves a gap between neighbours;
        // addCells does the same.
        auto* l = band->addLabel(QString::fromLatin1(c.name) + QStringLiteral("Caption"), QRectF(left, top, c.width - 1, LineHeight),
                                 QString::fromLatin1(c.caption));
        l->setFont(fonts.bold);
        l->setAlignment(Aligned(c.right));
        left += c.width;
    }
}

template <std::size_t N>
void addCells(report::Band* band, const Column (&columns)[N])
{
    double left = 0;
    for (const Column& c : columns) {
        const QRectF cell(left, 0, c.width - 1, LineHeight);
        // A column without a field gets a plain label under the same name, which vehicleInto fills
        // for each record.
        if (c.field)
            band->addField(QString::fromLatin1(c.name), cell, QString::fromLatin1(c.field), QString::fromLatin1(c.mask))
                ->setAlignment(Aligned(c.right));
        else
            band->addLabel(QString::fromLatin1(c.name), cell)->setAlignment(Aligned(c.right));
        left += c.width;
    }
}
} // namespace

TQRServiceList::TQRServiceList(TDMReport& module, TServiceListEngine& engine)
    : module_(module)
    , engine_(engine)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Service history records"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    report::Band* header = AddPageHeader(r, fonts);
    // Room for the options line, which runs from 20 to 24.5 mm, under the normal page heading.
    header->setHeight(26);
    header->addLabel(QStringLiteral("OptionsLine"), QRectF(0, 20, r.bodyWidth(), LineHeight));

    report::Band* serviceHead = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ServiceHead"), LineHeight + 1);
    serviceHead->setFrame(report::PageItem::Bottom);
    addCaptions(serviceHead, lineColumns, 0, fonts);

    // Breaks on UNIT, so the records have to be sorted by unit when this layout is in use;
    // otherwise a vehicle is split over several headers and totals.
    report::Band* unitHead = r.addGroup(QStringLiteral("UnitHead"), QStringLiteral("UNIT"), 4 * LineHeight + 2);
    unitHead->addLabel(QStringLiteral("UnitCaption"), QRectF(0, 1, 12, LineHeight), QStringLiteral("Unit"))->setFont(fonts.bold);
    unitHead->addLabel(QStringLiteral("HUnit"), QRectF(12, 1, 14, LineHeight))->setFont(fonts.bold);
    unitHead->addLabel(QStringLiteral("HRegNo"), QRectF(28, 1, 22, LineHeight))->setFont(fonts.bold);
    unitHead->addLabel(QStringLiteral("HMake"), QRectF(52, 1, 70, LineHeight))->setFont(fonts.bold);
    unitHead->addLabel(QStringLiteral("Bought"), QRectF(124, 1, 76, LineHeight));
    unitHead->addLabel(QStringLiteral("Sold"), QRectF(200, 1, 77, LineHeight));
    // The column captions belong to the unit header here, at 10 mm, and so come back with each
    // vehicle; in the other orders ServiceHead carries them.
    addCaptions(unitHead, unitColumns, 1 + 2 * LineHeight, fonts);

    report::Band* unitDetail = r.addBand(report::BandKind::Detail, QStringLiteral("UnitDetail"), LineHeight);
    addCells(unitDetail, unitColumns);
    // The line layout hangs under the unit detail, so both are offered the same record and their
    // handlers choose which one prints.
    report::Band* serviceDetail = unitDetail->addChild(QStringLiteral("ServiceDetail"), LineHeight);
    addCells(serviceDetail, lineColumns);

    report::Band* unitTotal = unitHead->addFooter(QStringLiteral("UnitTotal"), LineHeight + 2);
    unitTotal->setFrame(report::PageItem::Top);
    unitTotal->addLabel(QStringLiteral("VehicleTotalsCaption"), QRectF(0, 0.5, 40, LineHeight), QStringLiteral("Vehicle totals"))
        ->setFont(fonts.bold);
    // Placed by the column table, so the sum stands under the parts it adds up.
    unitTotal->addLabel(QStringLiteral("VehicleParts"), QRectF(leftOf(unitColumns, "UParts"), 0.5, 21, LineHeight))
        ->setAlignment(Aligned(true));
    unitTotal->addLabel(QStringLiteral("VehicleLabour"), QRectF(leftOf(unitColumns, "ULabour"), 0.5, 21, LineHeight))
        ->setAlignment(Aligned(true));

    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 2 * LineHeight + 3);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("ReportTotalsCaption"), QRectF(0, 0.5, 40, LineHeight), QStringLiteral("Report totals"))
        ->setFont(fonts.bold);
    // Left at 0 for now; SetUnitOrder moves both totals under the columns of the layout in use.
    summary->addLabel(QStringLiteral("ReportParts"), QRectF(0, 0.5, 21, LineHeight))->setAlignment(Aligned(true));
    summary->addLabel(QStringLiteral("ReportLabour"), QRectF(0, 0.5, 21, LineHeight))->setAlignment(Aligned(true));
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 1 + LineHeight, 60, LineHeight), QStringLiteral("End of report"));

    r.setSource(&module_.DSService);
    r.setBeforePrint([this] {
        engine_.ClearTotals();
        label(QStringLiteral("OptionsLine"))->setCaption(engine_.OptionsLine());
    });
    // Copies the vehicle's details from the engine into the three named labels; the header and the
    // service line share it with their own label names.
    auto vehicleInto = [this](const char* unit, const char* reg, const char* make) {
        const TServiceListEngine::VehicleLines& v = engine_.Lines();
        label(QString::fromLatin1(unit))->setCaption(v.unit.trimmed());
        label(QString::fromLatin1(reg))->setCaption(v.regNo);
        label(QString::fromLatin1(make))->setCaption(v.makeAndModel);
    };
    unitHead->setBeforePrint([this, vehicleInto](bool& print) {
        // Called with false for the header and footer and with true for a record. The engine is
        // asked before its Lines are read.
        print = engine_.IncludeOnReport(false);
        vehicleInto("HUnit", "HRegNo", "HMake");
        label(QStringLiteral("Bought"))->setCaption(engine_.Lines().bought);
        label(QStringLiteral("Sold"))->setCaption(engine_.Lines().sold);
    });
    // Testing unitOrder_ first keeps the engine from being asked when the other layout is in use.
    // With the opposite test below, a record is put to the engine with true by one of the two
    // bands, not by both.
    unitDetail->setBeforePrint([this](bool& print) { print = unitOrder_ && engine_.IncludeOnReport(true); });
    serviceDetail->setBeforePrint([this, vehicleInto](bool& print) {
        print = !unitOrder_ && engine_.IncludeOnReport(true);
        vehicleInto("SUnit", "SRegNo", "SMake");
    });
    unitTotal->setBeforePrint([this](bool& print) {
        print = engine_.IncludeOnReport(false);
        label(QStringLiteral("VehicleParts"))->setCaption(FormatAmount5(engine_.VehicleParts));
        label(QStringLiteral("VehicleLabour"))->setCaption(FormatAmount5(engine_.VehicleLabour));
    });
    // Cleared after printing, since the before-print handler still needs the sums. The flag passed
    // in is ignored.
    unitTotal->setAfterPrint([this](bool) { engine_.ClearSubTotal(); });
    summary->setBeforePrint([this](bool&) {
        label(QStringLiteral("ReportParts"))->setCaption(FormatAmount5(engine_.ReportParts));
        label(QStringLiteral("ReportLabour"))->setCaption(FormatAmount5(engine_.ReportLabour));
    });
    summary->setAfterPrint([this](bool) { engine_.ClearTotals(); });
    // Must come last: it looks up bands and labels that the lines above create.
    SetUnitOrder(true);
}

void TQRServiceList::SetUnitOrder(bool unitOrder)
{
    unitOrder_ = unitOrder;
    // UnitDetail is not switched here, because ServiceDetail is its child; its own handler
    // suppresses it outside unit order.
    report_.band(QStringLiteral("UnitHead"))->setEnabled(unitOrder);
    report_.band(QStringLiteral("UnitTotal"))->setEnabled(unitOrder);
    report_.band(QStringLiteral("ServiceHead"))->setEnabled(!unitOrder);
    report_.band(QStringLiteral("ServiceDetail"))->setEnabled(!unitOrder);
    // In unit order the totals start at 64 and 86 mm, in the other orders at 142 and 164.
    const double parts = unitOrder ? leftOf(unitColumns, "UParts") : leftOf(lineColumns, "SParts");
    const double labour = unitOrder ? leftOf(unitColumns, "ULabour") : leftOf(lineColumns, "SLabour");
    label(QStringLiteral("ReportParts"))->setLeft(parts);
    label(QStringLiteral("ReportLabour"))->setLeft(labour);
}
