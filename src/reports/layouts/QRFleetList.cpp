/*
 * Prints each vehicle as a block of six rows laid out from a table, followed by up to three
 * optional lines for disposal, temporary use and notes. Plain values are fields bound to the
 * vehicle source. Values that need a lookup, a calculation or two fields joined are labels, filled
 * by the detail band's handler just before it prints. The optional lines form a chain of child
 * bands, and the handler of each reads the current vehicle and decides whether its band appears.
 */
#include "reports/layouts/QRFleetList.h"

#include "main/genfunc/FormatFunctions.h"
#include "report/TextFit.h"
#include "reports/dmreport/DMReport.h"
#include "reports/dmreport/MasterListings.h"
#include "reports/layouts/LayoutParts.h"

#include <cmath>

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;

struct Item {
    const char* caption; // printed before the value (bold), or null
    // Name of the element on the band; null marks an unused slot, which the layout loop skips.
    const char* name;
    const char* field;   // vehicle field or calculated field; null: a label filled by the event
    // In mm, and the width covers the caption and the value together.
    double left, width;
    const char* mask;
};

// The block of one vehicle, row by row, across the 277 mm of a landscape page. Each box is
// as wide as the longest value its field holds needs at the list's font, after its caption:
// the damage (both damage fields) shares its row only with the breakdown cover, and the
// radio and key codes have a row of their own.
constexpr int Rows = 6;
// Rows with fewer than six items are padded with null slots. Neighbours are kept apart by their
// left edges: Next MOT runs from 99 to 139 mm and RFL expiry starts at 141. A wider item therefore
// means moving those to its right.
const Item rows[Rows][6] = {
    {{"Reg. number", "REG_NO", "REG_NO", 0, 40, ""},
     {"Unit number", "UNIT", "UNIT", 42, 33, ""},
     {nullptr, "MakeAndModel", "MakeAndModel", 77, 68, ""},
     {"Group", "GroupDesc", nullptr, 147, 73, ""},
     {"VIN", "VIN", "VIN", 222, 55, ""},
     {nullptr, nullptr, nullptr, 0, 0, nullptr}},
    {{"Date registered", "D_REG", "D_REG", 0, 45, "dd/mm/yyyy"},
     {"Date purchased", "D_PURCHASE", "D_PURCHASE", 47, 50, "dd/mm/yyyy"},
     {"Next MOT", "D_MOT", "D_MOT", 99, 40, "dd/mm/yyyy"},
     {"RFL expiry", "D_RFL", "D_RFL", 141, 45, "dd/mm/yyyy"},
     {"Last service", "D_LSERVICE", "D_LSERVICE", 198, 50, "dd/mm/yyyy"},
     {nullptr, nullptr, nullptr, 0, 0, nullptr}},
    {{"Service interval", "ServiceInterval", nullptr, 0, 60, ""},
     {"Next service", "NextService", nullptr, 62, 55, ""},
     {"Current mileage", "MILEAGE", "MILEAGE", 119, 45, ""},
     {"Owner", "OWNER", "OWNER", 166, 40, ""},
     {"Due back on", "DueBack", nullptr, 208, 69, ""},
     {nullptr, nullptr, nullptr, 0, 0, nullptr}},
    {{"Damage", "Damage", nullptr, 0, 180, ""},
     {"Breakdown", "BreakdownCover", "BreakdownCover", 182, 95, ""},
     {nullptr, nullptr, nullptr, 0, 0, nullptr},
     {nullptr, nullptr, nullptr, 0, 0, nullptr},
     {nullptr, nullptr, nullptr, 0, 0, nullptr},
     {nullptr, nullptr, nullptr, 0, 0, nullptr}},
    {{"Radio code", "RADIOCODE", "RADIOCODE", 0, 75, ""},
     {"Key code", "KEYCODE", "KEYCODE", 77, 75, ""},
     {nullptr, nullptr, nullptr, 0, 0, nullptr},
     {nullptr, nullptr, nullptr, 0, 0, nullptr},
     {nullptr, nullptr, nullptr, 0, 0, nullptr},
     {nullptr, nullptr, nullptr, 0, 0, nullptr}},
    {{"Spare/tools/radio", "IsSpare", "IsSpare", 0, 40, ""},
     {"Immobiliser", "IsImmobiliser", "IsImmobiliser", 42, 30, ""},
     {"Odo. km", "IsTacho", "IsTacho", 74, 25, ""},
     {"Engine", "EngineType", "EngineType", 101, 30, ""},
     {nullptr, "VehicleStatus", "VehicleStatus", 141, 80, ""},
     {nullptr, nullptr, nullptr, 0, 0, nullptr}},
};

// Returns an empty string for a missing or invalid date, so the label shows no date at all. The
// upper-case MM matters: in a Qt format, lower-case mm means minutes.
QString dmy(db::Table& t, const char* field)
{
    const QDate d = t.field(field).asDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
} // namespace

TQRFleetList::TQRFleetList(TDMReport& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Full fleet list"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    report::Band* header = AddPageHeader(r, fonts);
    // The shared header is made taller for the options line, which runs from 20 to 24.5 mm. That
    // label is created blank here and has to be filled by name.
    header->setHeight(26);
    header->addLabel(QStringLiteral("OptionsLine"), QRectF(0, 20, r.bodyWidth(), LineHeight));

    // 6 rows of 4.5 mm plus 2 gives 29 mm. Rows start 1 mm down to clear the frame line, so the
    // last one runs from 23.5 to 28.
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), Rows * LineHeight + 2);
    detail->setFrame(report::PageItem::Top);
    for (int row = 0; row < Rows; ++row) {
        const double top = 1 + row * LineHeight;
        for (const Item& item : rows[row]) {
            if (!item.name)
                continue;
            double left = item.left;
            double width = item.width;
            if (item.caption) {
                const QString caption = QString::fromLatin1(item.caption);
                // The caption as wide as it prints in bold, and a blank's room before the value.
                const double captionWidth = std::ceil(report::textWidthMm(fonts.bold, caption) + 1.5);
                detail->addLabel(QString::fromLatin1(item.name) + QStringLiteral("Caption"),
                                 QRectF(left, top, captionWidth, LineHeight), caption)
                    ->setFont(fonts.bold);
                // The value gets what is left of the slot. If a caption measures 16.2 mm, 17.7
                // rounds up to 18, so a 40 mm slot leaves 22 mm for the value, starting 18 mm in.
                left += captionWidth;
                width -= captionWidth;
            }
            // A value keeps at least 5 mm even when its caption nearly fills the slot; a 25 mm
            // slot with a 22 mm caption then runs 2 mm past its end.
            const QRectF cell(left, top, std::max(5.0, width), LineHeight);
            if (item.field)
                detail->addField(QString::fromLatin1(item.name), cell, QString::fromLatin1(item.field), QString::fromLatin1(item.mask));
            else
                detail->addLabel(QString::fromLatin1(item.name), cell);
        }
    }
    // Each optional band hangs from the one before, which fixes their order. A temporary vehicle
    // suppresses the disposal band yet prints the temporary one, so the chain depends on a child
    // being offered for printing when its parent declines.
    report::Band* disposal = detail->addChild(QStringLiteral("DisposalBand"), LineHeight);
    disposal->addLabel(QStringLiteral("Disposal"), QRectF(0, 0, 200, LineHeight));
    report::Band* temporary = disposal->addChild(QStringLiteral("TemporaryBand"), LineHeight);
    temporary->addLabel(QStringLiteral("TemporaryOn"), QRectF(0, 0, 130, LineHeight));
    temporary->addLabel(QStringLiteral("TemporaryOff"), QRectF(140, 0, 137, LineHeight));
    report::Band* notes = temporary->addChild(QStringLiteral("NotesBand"), LineHeight);
    notes->addLabel(QStringLiteral("NotesCaption"), QRectF(0, 0, 15, LineHeight), QStringLiteral("Notes"))->setFont(fonts.bold);
    notes->addRichText(QStringLiteral("Notes"), QRectF(16, 0, 261, LineHeight));

    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 8);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 2, 60, LineHeight), QStringLiteral("End of report"));

    // The handlers below read the module's Vehicle table directly, so it must stand on the record
    // this source is printing.
    r.setSource(&module_.DSVehicle);
    // The print flag is not touched, so no vehicle is dropped here.
    detail->setBeforePrint([this](bool&) {
        db::Table& v = module_.Vehicle;
        // The table is searched only if it is open. When the code is not found the description is
        // blanked, as the group table's current record could then belong to another group.
        const bool found = module_.Group.isOpen() && module_.Group.seek(v.field("GROUP").asString(), db::SeekMode::Exact);
        label(QStringLiteral("GroupDesc"))->setCaption(found ? module_.Group.field("DESC").asString().trimmed() : QString());
        const TDMReport::VehicleFields f = module_.VehicleCalcFields();
        // Both parts are already text: "26" and "10000" read "26 weeks 10000".
        label(QStringLiteral("ServiceInterval"))->setCaption(f.SERVWEEKS + QStringLiteral(" weeks ") + f.SERVMILES);
        // The mileage is always passed on as a number, so a value of 0 is joined as "0" and not
        // left out.
        label(QStringLiteral("NextService"))->setCaption(JoinWithSpace(dmy(v, "D_NSERVICE"), QString::number(v.field("DUEMILES").asInteger())));
        label(QStringLiteral("DueBack"))->setCaption(JoinWithSpace(dmy(v, "D_SELLON"), QString::number(v.field("SELLMILES").asInteger())));
        label(QStringLiteral("Damage"))->setCaption(
            JoinWithSpace(v.field("DAMAGE1").asString().trimmed(), v.field("DAMAGE2").asString().trimmed()));
    });
    disposal->setBeforePrint([this](bool& print) {
        db::Table& v = module_.Vehicle;
        const int status = static_cast<int>(v.field("STATUS").asInteger());
        // Only non-temporary vehicles of status 4 or 5 get this line. With status 4 and TEMPORARY
        // set, the temporary band prints instead, so the two never appear together.
        print = !v.field("TEMPORARY").asBoolean() && (status == 4 || status == 5);
        // Set whether or not the band prints, so the label does not keep the previous vehicle's
        // text.
        label(QStringLiteral("Disposal"))->setCaption(masterlistings::DisposalLine(module_));
    });
    temporary->setBeforePrint([this](bool& print) {
        print = module_.Vehicle.field("TEMPORARY").asBoolean();
        label(QStringLiteral("TemporaryOn"))->setCaption(masterlistings::TemporaryOnLine(module_));
        label(QStringLiteral("TemporaryOff"))->setCaption(masterlistings::TemporaryOffLine(module_));
    });
    notes->setBeforePrint([this](bool& print) {
        const QString text = module_.Vehicle.field("GENTEXT").asString();
        // Notes made up only of blanks print nothing. The test is on the stored text before it is
        // read as HTML, so notes holding markup alone still count as present.
        print = !text.trimmed().isEmpty();
        report_.find<report::RichText>(QStringLiteral("Notes"))->setHtml(text);
    });
}
