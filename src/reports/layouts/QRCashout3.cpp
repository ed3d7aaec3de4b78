/*
 * Arranges a fixed statement of labelled amounts in a single detail band instead of printing
 * records. Two tables drive the main part: a grid with four amount columns, then a list of banking
 * figures set in the last of them; two name lines and a memo follow. The constructor works down
 * the band with a running top and sets the height at the end. The amounts are left blank here and
 * are reached by name through label() and memo().
 */
#include "reports/layouts/QRCashout3.h"

#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {

constexpr double LineHeight = 5;
constexpr double CaptionWidth = 70;
// The four columns start at 70, 98, 126 and 154, from CaptionWidth + c * ColumnWidth.
constexpr double ColumnWidth = 28;

// A row of the table: its caption and the labels under the four columns (null: empty).
struct Row {
    const char* caption;
    const char* cells[4];
};

// Each non-null cell is the name of a label: "Receipts - cash" creates DepCash, SalesCash and
// TotCash and nothing in the first column. Keep the names distinct, as the labels are looked up by
// them.
const Row kRows[] = {
    {"Balance brought forward", {"HeldBF", "DepBF", "SalesBF", nullptr}},
    {"Sales per cashout", {nullptr, nullptr, "SalesCO", nullptr}},
    {"Deposits received", {"HeldRec", nullptr, nullptr, nullptr}},
    {"Receipts - credit cards", {nullptr, "DepCC", "SalesCC", "TotCC"}},
    {"Receipts - cash", {nullptr, "DepCash", "SalesCash", "TotCash"}},
    {"Receipts - cheques", {nullptr, "DepChq", "SalesChq", "TotChq"}},
    {"Totals", {nullptr, "DepTot", "SalesTot", "TotTot"}},
    {"Deposits refunded to customer", {"HeldRCus", "DepRCus", nullptr, nullptr}},
    {"Deposits refunded against invoice", {"HeldRInv", "DepRInv", nullptr, nullptr}},
    {"Balance carried forward", {"HeldCF", "DepCF", "SalesCF", nullptr}},
};

const std::pair<const char*, const char*> kBanking[] = {
    {"Banked - cash and cheques", "BankCash"},
    {"Banked - credit cards", "BankCC"},
    {"Total banked", "BankTot"},
    {"Total receipts less deposits refunded", "Receipts"},
    {"Discrepancy", "Discrepancy"},
};

} // namespace

TQRCashout3::TQRCashout3()
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Cashout"));
    const Fonts fonts = SetUpFonts(r, 9);
    AddPageHeader(r, fonts);
    // The height is 0 for now, since the final one depends on the rows laid out below.
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), 0);

    double top = 2;
    const char* const columns[] = {"Deposits Held", "Deposits Banked", "Sales Ledger", "Totals"};
    for (int c = 0; c < 4; ++c) {
        auto* l = detail->addLabel(QStringLiteral("Column%1").arg(c + 1),
                                   QRectF(CaptionWidth + c * ColumnWidth, top, ColumnWidth - 1, LineHeight),
                                   QString::fromLatin1(columns[c]));
        l->setFont(fonts.bold);
        l->setAlignment(Aligned(true));
    }
    top += LineHeight + 2;
    int n = 0;
    for (const Row& row : kRows) {
        detail->addLabel(QStringLiteral("RowCaption%1").arg(++n), QRectF(0, top, CaptionWidth, LineHeight),
                         QString::fromLatin1(row.caption));
        for (int c = 0; c < 4; ++c)
            if (row.cells[c])
                detail->addLabel(QString::fromLatin1(row.cells[c]),
                                 QRectF(CaptionWidth + c * ColumnWidth, top, ColumnWidth - 1, LineHeight))
                    ->setAlignment(Aligned(true));
        top += LineHeight;
    }
    top += 4;
    for (const auto& [caption, name] : kBanking) {
        // The caption may run across the first two amount columns, 70 + 2 * 28 = 126 wide, because
        // the figure stands in the fourth, at 154.
        detail->addLabel(QString::fromLatin1(name) + QStringLiteral("Caption"), QRectF(0, top, CaptionWidth + 2 * ColumnWidth, LineHeight),
                         QString::fromLatin1(caption));
        detail->addLabel(QString::fromLatin1(name), QRectF(CaptionWidth + 3 * ColumnWidth, top, ColumnWidth - 1, LineHeight))
            ->setAlignment(Aligned(true));
        top += LineHeight;
    }
    top += 4;
    for (const auto& [caption, name] : {std::pair{"Prepared by", "Prepared"}, std::pair{"Checked by", "Checked"}}) {
        detail->addLabel(QString::fromLatin1(name) + QStringLiteral("Caption"), QRectF(0, top, 30, LineHeight),
                         QString::fromLatin1(caption));
        detail->addLabel(QString::fromLatin1(name), QRectF(30, top, 60, LineHeight));
        top += LineHeight;
    }
    // Placed last in the band so that a long text, which makes the memo grow, has nothing beneath
    // it to overprint.
    auto* memo = detail->addMemo(QStringLiteral("Reason"), QRectF(0, top + 2, r.bodyWidth(), LineHeight));
    memo->setWordWrap(true);
    memo->setStretch(true);
    // With the present tables top goes through 2, 9, 59, 63, 88, 92 and 102, so the memo starts at
    // 104 and the height is 109. One more row adds 5.
    detail->setHeight(top + 2 + LineHeight);

    // Exactly one detail pass.
    r.setBeforePrint([this] { pending_ = true; });
    // There is no record source, so this answer decides the number of lines: the first call
    // returns true and clears the flag, the next returns false. Setting the flag before each
    // preparation lets the same report be prepared again.
    r.setNeedData([this] {
        const bool more = pending_;
        pending_ = false;
        return more;
    });
}
