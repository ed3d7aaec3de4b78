/*
 * Lists bookings with two deposit amounts and closes with their totals. The report walks the
 * module's Booking table through source_, and Rpt09GetDeposits decides for each record whether its
 * line prints. The detail cells are blank labels, so their text has to be set before each line.
 * Rpt09SetDeposits runs at the start of a preparation and Rpt09GetDepositTotals before the
 * summary.
 */
#include "reports/layouts/QRDepositList.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 5;
} // namespace

TQRDepositList::TQRDepositList(TDMTarq& module)
    : module_(module)
    , source_(module.Booking)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Deposits Held and Banked"));
    const Fonts fonts = SetUpFonts(r, 9);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 6);
    captions->setFrame(report::PageItem::Bottom);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), LineHeight);
    struct Column {
        const char* caption;
        // Becomes the name of the detail label; the heading adds "Caption", as in HeldCaption.
        const char* name;
        double width;
        bool right;
    };
    const Column columns[] = {{"RA number", "RANumber", 25, false},
                              {"Renter", "Renter", 70, false},
                              {"Rental from", "RentalFrom", 25, false},
                              {"Deposits held", "Held", 30, true},
                              {"Deposits banked", "Banked", 30, true}};
    double left = 0;
    for (const Column& c : columns) {
        AddCaption(captions, QString::fromLatin1(c.name) + QStringLiteral("Caption"), left, c.width, 6,
                   QString::fromLatin1(c.caption), fonts, c.right);
        // One less than the column's width, so that a right-aligned amount does not touch the next
        // column.
        detail->addLabel(QString::fromLatin1(c.name), QRectF(left, 0, c.width - 1, LineHeight))->setAlignment(Aligned(c.right));
        left += c.width;
    }
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 18);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("TotalsCaption"), QRectF(0, 1, 60, LineHeight), QStringLiteral("Totals"))->setFont(fonts.bold);
    // The totals use fixed positions that repeat the column sums: 25 + 70 + 25 = 120 for held and
    // 120 + 30 = 150 for banked. A changed width above has to be carried over here.
    summary->addLabel(QStringLiteral("TotalHeld"), QRectF(120, 1, 29, LineHeight))->setAlignment(Aligned(true));
    summary->addLabel(QStringLiteral("TotalBanked"), QRectF(150, 1, 29, LineHeight))->setAlignment(Aligned(true));
    summary->addLabel(QStringLiteral("TotalDepositsCaption"), QRectF(0, 6, 60, LineHeight), QStringLiteral("Total deposits"))
        ->setFont(fonts.bold);
    // Set under the banked column, one row below the two separate totals.
    summary->addLabel(QStringLiteral("TotalDeposits"), QRectF(150, 6, 29, LineHeight))->setAlignment(Aligned(true));
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 12, 60, LineHeight), QStringLiteral("End of report"));

    // source_ is declared before report_ in the class, so it outlives the report that holds its
    // address.
    r.setSource(&source_);
    r.setBeforePrint([this] { module_.Rpt09SetDeposits(); });
    // The result goes straight into the print flag: on false the booking leaves no line, and the
    // report goes on to the next record.
    detail->setBeforePrint([this](bool& print) { print = module_.Rpt09GetDeposits(); });
    summary->setBeforePrint([this](bool&) { module_.Rpt09GetDepositTotals(); });
}
