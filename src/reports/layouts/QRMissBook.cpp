/*
 * Prints a list of bookings in landscape, one line per record of the module's booking source.
 * Columns with a field name are bound to the booking record, while the others are plain labels
 * that DetailBandBeforePrint fills for each row from the module's lookups. The creator adjusts the
 * number column, the title and the page header labels through the public members before the report
 * is prepared.
 */
#include "reports/layouts/QRMissBook.h"

#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "reports/dmreport/DMReport.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;

// Gives an empty string when the table is closed, at its end or without the field, so a missing
// lookup prints as a blank cell.
QString text(db::Table& t, const char* field)
{
    return t.isOpen() && !t.eof() && t.hasField(field) ? t.field(field).asString().trimmed() : QString();
}
} // namespace

TQRMissBook::TQRMissBook(TDMReport& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    report::Band* header = AddPageHeader(r, fonts);
    (void)header;
    // AddPageHeader creates these two labels, so they can only be looked up after it has run.
    CompanyName = r.find<report::Label>(QStringLiteral("CompanyName"));
    UserName = r.find<report::Label>(QStringLiteral("UserName"));

    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 5);
    captions->setFrame(report::PageItem::Bottom);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("DetailBand"), LineHeight);
    struct Column {
        const char* caption;
        const char* name;
        const char* field; // a booking field, or null for a label the detail event fills
        double width;
        const char* mask;
        bool right;
    };
    // Order here is print order, and each left edge is the sum of the widths before it: the number
    // column starts at 19 + 19 + 10 + 30 = 78. A row with a null field needs a matching line in
    // DetailBandBeforePrint, or its label stays blank.
    const Column columns[] = {
        {"From", "STARTDATE", "STARTDATE", 19, "dd/mm/yyyy", false},
        {"Booking to", "RentalTo", "RentalTo", 19, "dd/mm/yyyy", false},
        {"At", "TIMEIN", nullptr, 10, "", true},
        {"Vehicle group", "GroupDesc", nullptr, 30, "", false},
        {"Res. no.", "AgField", "RESNO", 14, "", true},
        {"Renter name", "RenterName", nullptr, 50, "", false},
        {"Home phone", "HomePhone", nullptr, 23, "", false},
        {"Work phone", "WorkPhone", nullptr, 23, "", false},
        {"Contact phone", "ContactPhone", nullptr, 23, "", false},
        {"Booked on", "BOOKDATE", "BOOKDATE", 19, "dd/mm/yyyy", false},
        {"Booked by", "ENTERED", "ENTERED", 20, "", false},
        {"Booking fee", "DEPOSIT", "DEPOSIT", 20, "0.00", true},
    };
    double left = 0;
    for (const Column& c : columns) {
        const QString name = QString::fromLatin1(c.name);
        // The number column's heading is named AgType instead of taking the Caption suffix, and
        // its pointer is kept so that SetNumberColumn can change it later.
        auto* caption = AddCaption(captions, name == QLatin1String("AgField") ? QStringLiteral("AgType") : name + "Caption",
                                   left, c.width, 5, QString::fromLatin1(c.caption), fonts, c.right);
        if (name == QLatin1String("AgField"))
            AgType = caption;
        // The cell is 1 narrower than its column, which keeps a right-aligned value apart from the
        // left-aligned one that follows.
        const QRectF cell(left, 0, c.width - 1, LineHeight);
        if (c.field) {
            auto* f = detail->addField(name, cell, QString::fromLatin1(c.field), QString::fromLatin1(c.mask));
            f->setAlignment(Aligned(c.right));
            if (name == QLatin1String("AgField"))
                AgField = f;
        } else {
            detail->addLabel(name, cell)->setAlignment(Aligned(c.right));
        }
        left += c.width;
    }
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 8);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 2, 60, LineHeight), QStringLiteral("End of report"));

    r.setSource(&module_.DSBooking);
    detail->setBeforePrint([this](bool&) { DetailBandBeforePrint(); });
}

// Heading and field change together so that the caption keeps describing the number printed.
// Without a call the column shows RESNO under "Res. no.".
void TQRMissBook::SetNumberColumn(const QString& heading, const QString& field)
{
    AgType->setCaption(heading);
    AgField->setField(field);
}

void TQRMissBook::DetailBandBeforePrint()
{
    // The result is used without a null check, so every name passed here must match a row of the
    // constructor's column table that has a null field.
    auto label = [this](const char* name) { return report_.find<report::Label>(QString::fromLatin1(name)); };
    db::Table& booking = module_.Booking;
    label("RenterName")->setCaption(module_.GetDetails());
    label("GroupDesc")->setCaption(module_.Group.isOpen() && !module_.Group.eof() ? text(module_.Group, "DESC") : QString());
    // Two decimals are forced and the padding to five characters is trimmed off, so 9.5 prints as
    // 9.50.
    label("TIMEIN")->setCaption(FormatCurr(QStringLiteral("%5.2f"), booking.field("TIMEIN").asCurrency()).trimmed());
    const TDMReport::Phones& phones = module_.AccountPhones();
    label("HomePhone")->setCaption(phones.home);
    label("WorkPhone")->setCaption(phones.work);
    label("ContactPhone")->setCaption(phones.contact);
}
