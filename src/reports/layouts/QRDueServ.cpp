/*
 * Lists vehicles from the module's DSVehicle source, with the engine choosing which ones print.
 * The captions sit in the page header, under a line describing the chosen options, rather than in
 * a band of their own. ShowColumns hides or shows the date and mileage columns by name and should
 * be called before preparation. Module and engine are held by reference and must outlive the
 * report.
 */
#include "reports/layouts/QRDueServ.h"

#include "reports/dmreport/DMReport.h"
#include "reports/dmreport/ServiceListings.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;

struct Column {
    const char* caption;
    // Serves as field name and element name alike, so ShowColumns can find a cell by its field and
    // the heading by adding "Caption".
    const char* field;
    double width;
    const char* mask;
    bool right;
};
const Column columns[] = {
    {"Unit", "UNIT", 14, "", true},
    {"Reg. no", "REG_NO", 20, "", false},
    {"Make/model", "MakeAndModel", 55, "", false},
    {"Mileage", "MILEAGE", 18, "", true},
    {"Service due on", "D_NSERVICE", 22, "dd/mm/yyyy", false},
    {"Service due at", "DUEMILES", 20, "", true},
    {"M.O.T. due on", "D_MOT", 22, "dd/mm/yyyy", false},
    {"R.F.L. due on", "D_RFL", 22, "dd/mm/yyyy", false},
    {"Sell date", "D_SELLON", 22, "dd/mm/yyyy", false},
    {"Lease due back", "D_DUEBACK", 24, "dd/mm/yyyy", false},
};
} // namespace

TQRDueServ::TQRDueServ(TDMReport& module, TDueServEngine& engine)
    : module_(module)
    , engine_(engine)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Vehicles due for servicing"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    report::Band* header = AddPageHeader(r, fonts);
    // Makes room below the standard heading: the options line at 20 and the captions at 26, which
    // end at 26 + 4.5 = 30.5.
    header->setHeight(32);
    header->addLabel(QStringLiteral("OptionsLine"), QRectF(0, 20, r.bodyWidth(), LineHeight));
    report::Band* band = r.addBand(report::BandKind::Detail, QStringLiteral("ServiceBand"), LineHeight);
    double left = 0;
    for (const Column& c : columns) {
        const QString name = QString::fromLatin1(c.field);
        AddCaption(header, name + QStringLiteral("Caption"), left, c.width, LineHeight, QString::fromLatin1(c.caption), fonts, c.right)
            ->setTop(26);
        band->addField(name, QRectF(left, 0, c.width - 1, LineHeight), name, QString::fromLatin1(c.mask))
            ->setAlignment(Aligned(c.right));
        left += c.width;
    }
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 8);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 2, 60, LineHeight), QStringLiteral("End of report"));

    r.setSource(&module_.DSVehicle);
    // Read at the start of each preparation rather than at construction, so the line shows the
    // options as they stand then.
    r.setBeforePrint([this] { label(QStringLiteral("OptionsLine"))->setCaption(engine_.OptionsLine()); });
    // band is captured by value because the local variable is gone by the time the handler runs.
    band->setBeforePrint([this, band](bool& print) {
        bool bookedOut = false;
        print = engine_.IncludeOnReport(&bookedOut);
        // Set on both outcomes, because the one band serves every line: without the white, a
        // yellow line would colour those after it.
        band->setColor(bookedOut ? QColor(Qt::yellow) : QColor(Qt::white));
    });
}

// Only visibility changes, not position, so a hidden column leaves its gap. The service flag
// governs both the due date and the due mileage, and the sell flag also covers the lease return
// date.
void TQRDueServ::ShowColumns(bool service, bool mot, bool rfl, bool sell)
{
    auto show = [this](const char* field, bool on) {
        const QString name = QString::fromLatin1(field);
        report_.element(name)->setVisible(on);
        report_.element(name + QStringLiteral("Caption"))->setVisible(on);
    };
    show("D_NSERVICE", service);
    show("DUEMILES", service);
    show("D_MOT", mot);
    show("D_RFL", rfl);
    show("D_SELLON", sell);
    show("D_DUEBACK", sell);
}
