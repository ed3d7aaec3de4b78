/*
 * Lays out a landscape list of invoices with column totals and ties its bands to the module that
 * supplies the data. The constructor walks one table of columns to place each caption, its detail
 * field and, where wanted, its total label, so the three stay aligned. When the report is
 * prepared, control goes back to the module: once at the start, before each detail line and before
 * the summary.
 */
#include "reports/layouts/QRCashOut1.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {

struct Column {
    const char* caption;
    const char* field; // CASHSUM field (or calculated field)
    double width;
    // The mask also decides alignment: a column with a mask is right-aligned, one without is
    // left-aligned and gets an empty mask.
    const char* mask;  // null: text
    // Adds a summary label named "Tot" plus the field, so TIME gets TotTIME. Renaming a field
    // renames its label, and lookups through label() must follow.
    bool total;
};

const Column kColumns[] = {
    {"R/a", "InterimInvoiceNumber", 17, nullptr, false},
    {"Invoice Date", "INVDATE", 16, nullptr, false},
    {"Name", "RENTNAME", 36, nullptr, false},
    {"Time +Miles Revenue", "TIME", 16, "0.00", true},
    {"Rental Revenue Extras", "RENTAL", 16, "0.00", true},
    {"Ex Rental Revenue Extras", "EXRENT", 16, "0.00", true},
    {"Damages", "DAMAGES", 16, "0.00", true},
    {"Net", "FUEL", 16, "0.00", true},
    {"V.A.T.", "VAT", 15, "0.00", true},
    {"Total Sale", "TOTAL", 16, "0.00", true},
    {"Less Deposit", "DEPOSIT", 16, "0.00", true},
    {"Paid on Return", "PAIDRETURN", 16, "0.00", true},
    {"Still Owing", "OWING", 16, "0.00", true},
    {"Miles", "MILES", 12, "0", true},
    {"Revenue Days", "REVDAYS", 12, "0", true},
};

constexpr double LineHeight = 4.5;

} // namespace

TQRCashOut1::TQRCashOut1(TDMTarq& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Cashout"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 7);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 8);
    captions->setFrame(report::PageItem::Bottom);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), LineHeight);
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 16);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("TotalsCaption"), QRectF(0, 1, 30, LineHeight), QStringLiteral("Totals"))
        ->setFont(fonts.bold);

    // Running sum of the widths: the first columns start at 0, 17, 33 and 69, so the first total,
    // under TIME, stands clear of the 30-wide "Totals" caption.
    double left = 0;
    for (const Column& c : kColumns) {
        const bool right = c.mask != nullptr;
        AddCaption(captions, QString::fromLatin1(c.field) + QStringLiteral("Caption"), left, c.width, 8,
                   QString::fromLatin1(c.caption), fonts, right);
        detail->addField(QString::fromLatin1(c.field), QRectF(left, 0, c.width - 1, LineHeight),
                         QString::fromLatin1(c.field), c.mask ? QString::fromLatin1(c.mask) : QString())
            ->setAlignment(Aligned(right));
        if (c.total)
            summary->addLabel(QStringLiteral("Tot") + QString::fromLatin1(c.field), QRectF(left, 1, c.width - 1, LineHeight))
                ->setAlignment(Aligned(true));
        left += c.width;
    }
    // The extra rows sit at 6 and 11; the last one ends at 11 + 4.5 = 15.5, just inside the band's
    // height of 16.
    summary->addLabel(QStringLiteral("TotalRentalRevenueCaption"), QRectF(0, 6, 40, LineHeight),
                      QStringLiteral("Total Rental Revenue"))
        ->setFont(fonts.bold);
    summary->addLabel(QStringLiteral("TotalRentalRevenue"), QRectF(40, 6, 20, LineHeight))->setAlignment(Aligned(true));
    summary->addLabel(QStringLiteral("TotalExtrasCaption"), QRectF(0, 11, 40, LineHeight), QStringLiteral("Total extras"))
        ->setFont(fonts.bold);
    summary->addLabel(QStringLiteral("TotalExtras"), QRectF(40, 11, 20, LineHeight))->setAlignment(Aligned(true));

    r.setSource(&module_.DSCashSum);
    // The handlers capture this, so the object must stay alive and in place as long as the report
    // can be prepared. Deleting the copy operations keeps a copy from carrying handlers that point
    // at another object.
    r.setBeforePrint([this] { module_.Rpt09Setup1(); });
    detail->setBeforePrint([this](bool&) { module_.Rpt09GetInvoice(); });
    summary->setBeforePrint([this](bool&) { module_.Rpt09GetInvoiceTotals(); });
}
