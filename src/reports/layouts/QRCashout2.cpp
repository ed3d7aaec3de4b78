/*
 * Builds a landscape receipts list whose lines are plain labels rather than bound fields, so their
 * text has to be written anew for each line. Receipts are grouped on METHOD; the group's footer
 * and the report's summary carry the same two rows of totals, told apart by the name prefixes Sub
 * and Tot. The module is called at the start of a preparation, before each line, before each group
 * footer and before the summary.
 */
#include "reports/layouts/QRCashout2.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {

struct Column {
    const char* caption;
    // Names the detail label and, with "Caption" added, its heading.
    const char* name;
    double width;
    bool right;
};

const Column kColumns[] = {
    {"R/a", "RA", 20, false},
    {"Cash Date", "CashDate", 20, false},
    {"Name", "Name", 50, false},
    {"Payment Method", "Method", 35, false},
    {"Reason", "Reason", 32, false},
    {"Amount Received", "Received", 24, true},
    {"Amount Refunded", "Refunded", 24, true},
    {"Receipts Held", "Held", 24, true},
    {"Held Deposits Refunded", "HeldRefunded", 24, true},
};
constexpr double LineHeight = 4.5;
// Equals the widths of the five text columns, 20 + 20 + 50 + 35 + 32 = 157. If one of those widths
// changes, this must change too, or the totals drift away from their columns.
constexpr double AmountsLeft = 157; // where the amount columns begin

} // namespace

TQRCashout2::TQRCashout2(TDMTarq& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Cashout"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 8);
    captions->setFrame(report::PageItem::Bottom);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("DetailBand"), LineHeight);
    double left = 0;
    for (const Column& c : kColumns) {
        AddCaption(captions, QString::fromLatin1(c.name) + QStringLiteral("Caption"), left, c.width, 8,
                   QString::fromLatin1(c.caption), fonts, c.right);
        detail->addLabel(QString::fromLatin1(c.name), QRectF(left, 0, c.width - 1, LineHeight))->setAlignment(Aligned(c.right));
        left += c.width;
    }

    // The payment method's group: no header, its sub-totals below.
    report::Band* group = r.addGroup(QStringLiteral("QRGroup1"), QStringLiteral("METHOD"), 0);
    // Clearing the flag keeps the header from printing; the group is there for its footer.
    group->setBeforePrint([](bool& print) { print = false; });
    report::Band* sub = group->addFooter(QStringLiteral("SubTotals"), 11);
    sub->setFrame(report::PageItem::Top);
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("GrandTotals"), 11);
    summary->setFrame(report::PageItem::Top);
    struct Line {
        report::Band* band;
        double top;
        const char* caption;
        const char* prefix;
    };
    // Both bands get the same set of labels, for instance SubHeld in the footer and TotHeld in the
    // summary.
    for (const Line& l : {Line{sub, 1, "Subtotal for this payment type", "Sub"}, Line{summary, 1, "Grand totals", "Tot"}}) {
        l.band->addLabel(QString::fromLatin1(l.prefix) + QStringLiteral("Caption"), QRectF(0, l.top, 80, LineHeight),
                         QString::fromLatin1(l.caption))
            ->setFont(fonts.bold);
        double x = AmountsLeft;
        for (const char* c : {"Received", "Refunded", "Held", "HeldRefunded"}) {
            l.band->addLabel(QString::fromLatin1(l.prefix) + QString::fromLatin1(c), QRectF(x, l.top, 23, LineHeight))
                ->setAlignment(Aligned(true));
            // Follows the 24-wide amount columns, giving 157, 181, 205 and 229; the labels are 23
            // wide, which leaves a gap of 1 between neighbours.
            x += 24;
        }
    }
    for (const Line& l : {Line{sub, 6, "Cash received", "Sub"}, Line{summary, 6, "Total cash received", "Tot"}}) {
        l.band->addLabel(QString::fromLatin1(l.prefix) + QStringLiteral("CashCaption"), QRectF(0, l.top, 80, LineHeight),
                         QString::fromLatin1(l.caption))
            ->setFont(fonts.bold);
        l.band->addLabel(QString::fromLatin1(l.prefix) + QStringLiteral("CashReceived"), QRectF(AmountsLeft, l.top, 23, LineHeight))
            ->setAlignment(Aligned(true));
        // The held cash belongs under the third amount column, at 157 + 2 * 24 = 205. The two
        // refund columns get no cash label.
        l.band->addLabel(QString::fromLatin1(l.prefix) + QStringLiteral("CashHeld"), QRectF(AmountsLeft + 48, l.top, 23, LineHeight))
            ->setAlignment(Aligned(true));
    }

    // The address is taken once, at construction, so the object that Rpt09Receipts refers to must
    // outlive the report and stay the same one.
    r.setSource(&module_.Rpt09Receipts());
    r.setBeforePrint([this] { module_.Rpt09Setup2(); });
    detail->setBeforePrint([this](bool&) { module_.Rpt09GetCash(); });
    sub->setBeforePrint([this](bool&) { module_.Rpt09GetCashSubTotal(); });
    summary->setBeforePrint([this](bool&) { module_.Rpt09GetCashTotals(); });
}
