/*
 * Builds a landscape tariff once, in the constructor, and hangs on its bands the handlers that do
 * the work while it prints. The before-print of the VCLTYPE group header stores in commercial_
 * whether the type is commercial; the car and van rows read that flag, so one of the two prints
 * for a record and the other stays out. The fixed columns are read from module_.Group by field
 * name, while the excess pairs are text that the row handlers put into labels. The handlers hold
 * this, so the object must stay alive as long as its report is printed.
 */
#include "reports/layouts/QRPriceList.h"

#include "main/genfunc/CodeTexts.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;
constexpr double RatesLeft = 36, RateWidth = 14;
// 36 + 9 * 14 = 162; the four columns then run to 226 and the three to 277, so each millimetre
// added to RateWidth moves the right edge by nine.
constexpr double FixedLeft = RatesLeft + 9 * RateWidth; // then four of 16 mm and three of 17 mm

// Whole numbers (mask "0").
QString whole(db::Table& t, const char* field) { return QString::number(qRound64(t.field(field).asFloat())); }

// One rate row: group, description, nine rates and the fixed columns.
void addRow(report::Band* band, const QString& prefix, bool van)
{
    // The prefix keeps the items of the two rows apart (CarGroup, VanGroup), because label() looks
    // a name up in the whole report.
    band->addField(prefix + QStringLiteral("Group"), QRectF(0, 0, 8, LineHeight), QStringLiteral("GROUP"));
    band->addField(prefix + QStringLiteral("Desc"), QRectF(8, 0, 28, LineHeight), QStringLiteral("DESC"));
    // The rate cells get a mask but an empty field name here; they can be reached as CarRate1 to
    // CarRate9 or VanRate1 to VanRate9.
    for (int n = 1; n <= 9; ++n)
        band->addField(prefix + QStringLiteral("Rate%1").arg(n), QRectF(RatesLeft + (n - 1) * RateWidth, 0, RateWidth - 1, LineHeight),
                       QString(), QStringLiteral("0.00"))
            ->setAlignment(Aligned(true));
    double left = FixedLeft;
    for (auto [name, field, mask] : {std::tuple{"AddHour", "ADDHOUR", "0.00"}, std::tuple{"Weekend", "WEEKEND", "0.00"},
                                     std::tuple{"Threshold", "THRESHOLD", "0"}, std::tuple{"ThreshRate", "THRESHRATE", "0.00"}}) {
        band->addField(prefix + QString::fromLatin1(name), QRectF(left, 0, 15, LineHeight), QString::fromLatin1(field),
                       QString::fromLatin1(mask))
            ->setAlignment(Aligned(true));
        left += 16;
    }
    for (const char* name : {"Excess", "Theft"}) {
        band->addLabel(prefix + QString::fromLatin1(name), QRectF(left, 0, 16, LineHeight))->setAlignment(Aligned(true));
        left += 17;
    }
    // The overheight label exists on the van row alone, so code that fills it has to check for the
    // van first.
    if (van)
        band->addLabel(prefix + QStringLiteral("OHeight"), QRectF(left, 0, 16, LineHeight))->setAlignment(Aligned(true));
}
} // namespace

TQRPriceList::TQRPriceList(TDMTarq& module)
    : module_(module)
    , source_(module.Group)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Price tariff excluding VAT"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 5);
    captions->setFrame(report::PageItem::Bottom);
    AddCaption(captions, QStringLiteral("GroupCaption"), 0, 8, 5, QStringLiteral("Grp"), fonts, false);
    AddCaption(captions, QStringLiteral("DescCaption"), 8, 28, 5, QStringLiteral("Description"), fonts, false);
    // Same left edge as the rate cells in addRow: rate 1 starts at 36 and rate 9 at 148. The two
    // formulas have to change together.
    for (int n = 1; n <= 9; ++n)
        AddCaption(captions, QStringLiteral("Rate%1Caption").arg(n), RatesLeft + (n - 1) * RateWidth, RateWidth, 5, QString(),
                   fonts, true);
    double left = FixedLeft;
    for (const char* c : {"Hourly", "Weekend", "Miles", "p/mile"}) {
        AddCaption(captions, QString::fromLatin1(c) + QStringLiteral("Caption"), left, 16, 5, QString::fromLatin1(c), fonts, true);
        left += 16;
    }
    for (const char* c : {"Excess", "Theft", "OHeight"}) {
        AddCaption(captions, QString::fromLatin1(c) + QStringLiteral("Caption"), left, 17, 5, QString::fromLatin1(c), fonts, true);
        left += 17;
    }

    // The break follows changes of VCLTYPE, so the records need to arrive sorted by type for one
    // header per type.
    report::Band* type = r.addGroup(QStringLiteral("GroupHeader"), QStringLiteral("VCLTYPE"), LineHeight + 1);
    type->addLabel(QStringLiteral("TypeDesc"), QRectF(0, 0, 80, LineHeight))->setFont(fonts.bold);
    report::Band* car = r.addBand(report::BandKind::Detail, QStringLiteral("CarRow"), LineHeight);
    addRow(car, QStringLiteral("Car"), false);
    // As a child of the car row, the van row gets its turn for the same record, also when the car
    // row is suppressed.
    report::Band* van = car->addChild(QStringLiteral("VanRow"), LineHeight);
    addRow(van, QStringLiteral("Van"), true);
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 8);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 2, 50, LineHeight), QStringLiteral("End of report"));

    r.setSource(&source_);
    type->setBeforePrint([this](bool&) {
        label(QStringLiteral("TypeDesc"))->setCaption(VehicleTypeDescription(module_.Group.field("VCLTYPE").asString(), true));
        // Set here, once per type, and read by the rows below the header; the module is not asked
        // again for each record.
        commercial_ = module_.Rpt21GetCommType();
    });
    // The excesses without and with the damage waiver.
    const auto excesses = [this](const QString& prefix, bool van) {
        db::Table& g = module_.Group;
        // Both amounts are rounded to whole numbers: 499.5 and 100 give "500/100".
        label(prefix + QStringLiteral("Excess"))->setCaption(whole(g, "DAMAGE") + '/' + whole(g, "CDWDAMAGE"));
        label(prefix + QStringLiteral("Theft"))->setCaption(whole(g, "THEFT") + '/' + whole(g, "CDWTHEFT"));
        if (van)
            label(prefix + QStringLiteral("OHeight"))->setCaption(whole(g, "OVERHEIGHT") + '/' + whole(g, "CDWOVER"));
    };
    car->setBeforePrint([this, excesses](bool& print) {
        print = !commercial_;
        excesses(QStringLiteral("Car"), false);
    });
    van->setBeforePrint([this, excesses](bool& print) {
        print = commercial_;
        excesses(QStringLiteral("Van"), true);
    });
}
