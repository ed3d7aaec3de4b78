/*
 * Holds three different lines in one layout and switches between them by variant. The constructor
 * builds all the lines as a chain of bands, each with its fields bound to its own table, and puts
 * all their captions on the same header band. SetVariant then picks the report's source and the
 * captions to show, and the band handlers read option_ at print time to let one line through.
 * Changing the variant therefore needs no rebuilding, but it has to happen before the report runs.
 */
#include "reports/layouts/QRAuditTrail.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;

// One column of a line. Its place is not stored: addLine adds up the widths from left to right, so
// reordering a table or changing a width moves everything after it.
struct Column {
    const char* caption; // null: no caption of its own
    const char* name;
    const char* field; // a field of the variant's table, or null for a label the engine fills
    double width;
    bool right;
    const char* mask;
};
} // namespace

TQRAuditTrail::TQRAuditTrail(TDMTarq& module)
    : module_(module)
    , audit_(module.Audit)
    , bookings_(module.Booking)
    , errors_(module.VemkoErr)
{
    // VemkoErrorType is worked out by the module when it is read. Once registered here, the errors
    // table can name it like a stored field.
    errors_.addCalculatedField(QStringLiteral("VemkoErrorType"), [this] { return module_.VemkoErrCalcFields(); });
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Agreement audit trail"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 5);
    captions->setFrame(report::PageItem::Bottom);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("DetailBand"), LineHeight);
    // The three lines hang on one another, so each record offers all of them and their handlers
    // decide. The layout counts on a child band being offered even when its parent does not print:
    // with option 2 the detail line declines and the price line follows.
    report::Band* price = detail->addChild(QStringLiteral("PriceBand"), LineHeight);
    report::Band* remote = price->addChild(QStringLiteral("RDetail"), LineHeight);

    const Column audit[] = {{"Date", "ADate", "ADATE", 22, false, nullptr},
                            {"Time", "ATime", "ATIME", 14, false, nullptr},
                            {"RA number", "RANumber", nullptr, 20, true, nullptr},
                            {"Renter", "RenterName", nullptr, 60, false, nullptr},
                            {"Days from", "ODays", "ODAYS", 18, true, nullptr},
                            {"Days to", "NDays", "NDAYS", 18, true, nullptr},
                            {"Amount from", "OInv", "OINV", 22, true, "0.00"},
                            {"Amount to", "NInv", "NINV", 22, true, "0.00"},
                            {"Hire from", "ORInv", "ORINV", 12, true, nullptr},
                            {"Hire to", "NRInv", "NRINV", 12, true, nullptr},
                            {"Amended by", "User", "USER", 22, false, nullptr}};
    const Column pricing[] = {{"RA number", "PriceRA", "RA_NO", 20, true, nullptr},
                              {"Date", "InvDate", "INVDATE", 22, false, nullptr},
                              {"Renter", "PriceRenter", nullptr, 60, false, nullptr},
                              {"Days on hire", "HireDays", "HIREDAYS", 24, true, nullptr},
                              {"Days charged", "PayDays", "PAYDAYS", 24, true, nullptr},
                              {"Book out price", "BOAmount", "BOAMOUNT", 28, true, "0.00"},
                              {"Book in price", "TotalPaid", "TOTALPAID", 28, true, "0.00"},
                              {"Book out rate", "BORate", "BORATE", 28, true, "0.00"},
                              {"Book in rate", "BookInRate", nullptr, 28, true, nullptr}};
    const Column errors[] = {{"Date", "ErrDate", "ERRDATE", 22, false, nullptr},
                             {"Time", "ErrTime", "ERRTIME", 14, false, nullptr},
                             {"Res/RA number", "ResRANumber", nullptr, 28, false, nullptr},
                             {"Renter", "ErrRenter", nullptr, 40, false, nullptr},
                             {"Vemko error details", "ErrType", "VemkoErrorType", 40, false, nullptr},
                             {nullptr, "ErrMess", "ERRMESS", 130, false, nullptr}};
    // Adds one line's cells to its band and its captions to the shared header band, and collects
    // the caption names for SetVariant. The captions of the three lines lie over one another, so
    // names must differ between the tables, as ADate, InvDate and ErrDate do.
    const auto addLine = [&](report::Band* band, const Column* columns, int count, report::RecordSource* source,
                             QStringList& names) {
        double left = 0;
        for (int i = 0; i < count; ++i) {
            const Column& c = columns[i];
            const QString name = QString::fromLatin1(c.name);
            if (c.caption) {
                const QString caption = name + QStringLiteral("Caption");
                // An error's details run over its type and its text.
                const double width = c.field && QString::fromLatin1(c.field) == QLatin1String("VemkoErrorType") ? 170 : c.width;
                // The 170 is the 40 of the type column plus the 130 of ErrMess, which has no
                // caption of its own.
                AddCaption(captions, caption, left, width, 5, QString::fromLatin1(c.caption), fonts, c.right);
                names << caption;
            }
            const QRectF cell(left + (c.right ? 0 : 1), 0, c.width - 2, LineHeight);
            if (c.field) {
                auto* f = band->addField(name, cell, QString::fromLatin1(c.field), c.mask ? QString::fromLatin1(c.mask) : QString());
                f->setAlignment(Aligned(c.right));
                // Each field keeps its own table, whichever one the report is stepping through.
                f->setSource(source);
                if (name == QLatin1String("ErrMess"))
                    f->setWordWrap(true);
            } else {
                band->addLabel(name, cell)->setAlignment(Aligned(c.right));
            }
            // The position advances for columns without a caption too, or the next cell would land
            // on top of this one.
            left += c.width;
        }
    };
    // The places in captions_ (0 audit, 1 pricing, 2 errors) are the line numbers that SetVariant
    // works with.
    addLine(detail, audit, int(std::size(audit)), &audit_, captions_[0]);
    addLine(price, pricing, int(std::size(pricing)), &bookings_, captions_[1]);
    addLine(remote, errors, int(std::size(errors)), &errors_, captions_[2]);
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 8);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 2, 50, LineHeight), QStringLiteral("End of report"));

    detail->setBeforePrint([this](bool& print) {
        print = option_ == 0 || option_ == 1;
        if (print)
            label(QStringLiteral("RenterName"))->setCaption(module_.Rpt11GetData());
    });
    // The option is tested first, so the module is not asked about a price line in the other
    // variants. In variant 2 its answer decides whether the booking prints.
    price->setBeforePrint([this](bool& print) { print = option_ == 2 && module_.Rpt11PriceLine(); });
    // The result of Rpt11GetData is not used here, unlike in the audit line, where it becomes the
    // renter's name.
    remote->setBeforePrint([this](bool& print) {
        print = option_ == 3;
        if (print)
            module_.Rpt11GetData();
    });
    // This comes last because it looks up the detail band and the captions made above.
    SetVariant(0);
}

// Can be called again to change the variant, since it sets the source, every caption's visibility
// and the detail height afresh.
void TQRAuditTrail::SetVariant(int option)
{
    option_ = option;
    const int line = option <= 1 ? 0 : option - 1;
    report_.setSource(line == 0 ? &audit_ : line == 1 ? &bookings_ : &errors_);
    for (int i = 0; i < 3; ++i)
        for (const QString& name : captions_[std::size_t(i)])
            label(name)->setVisible(i == line);
    // Only the variant's line takes room.
    report_.band(report::BandKind::Detail)->setHeight(line == 0 ? LineHeight : 0);
}
