/*
 * Prints a fixed grid of labels in a single detail band, with no table behind it. The constructor
 * creates a label for each pair of column and figure and names it after both, and value() finds it
 * again by that name. The captions and the order of the rows come from kRows, which
 * SetCurrencySign also walks. The labels have to be filled before the detail band prints.
 */
#include "reports/layouts/QRRevSummary.h"

#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {

constexpr double LineHeight = 4.5;
constexpr double CaptionWidth = 38;
constexpr double ColumnWidth = 16.9;

// The figure number is the identity of a row and part of its label names; the place in the table
// decides just where it prints. Figure 17, for instance, is the eighth row.
struct Row {
    int figure;
    const char* caption;
    bool money;
};

// The rows in the order they print.
const Row kRows[] = {
    {0, "Rental revenue", true},    {1, "R.P.U.P.D.", true},       {2, "Utilisation %", false},
    {3, "Average fleet size", false}, {4, "R.P.U.P.M.", true},     {7, "Ins. revenue", true},
    {9, "COI revenue", true},       {17, "Owned fleet", false},    {10, "Leased fleet", false},
    {8, "Temp fleet", false},       {5, "Total parts", true},      {6, "Total labour", true},
    {11, "Vcls out per day", false}, {12, "Av. rental period", false}, {13, "Non RR extras", true},
    {14, "Owned cost", true},       {15, "Leased cost", true},     {16, "Temp vcl cost", true},
};

} // namespace

TQRRevSummary::TQRRevSummary()
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Location statistics report - excluding cross hire"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 7);
    AddPageHeader(r, fonts);
    // Starts with height 0, since the height follows from the number of rows and is set after the
    // loop.
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), 0);
    for (int c = 1; c <= 14; ++c) {
        auto* head = detail->addLabel(QStringLiteral("Head%1").arg(c),
                                      QRectF(CaptionWidth + (c - 1) * ColumnWidth, 1, ColumnWidth - 0.5, LineHeight),
                                      c == 14 ? QStringLiteral("Total") : QString());
        head->setFont(fonts.bold);
        head->setAlignment(Aligned(true));
    }
    // The first row starts at 7.5 mm, below the headings; eighteen rows of 4.5 mm end at 88.5,
    // which makes the band 89.5 high.
    double top = 1 + LineHeight + 2;
    for (const Row& row : kRows) {
        detail->addLabel(QStringLiteral("Caption%1").arg(row.figure), QRectF(0, top, CaptionWidth - 1, LineHeight),
                         QString::fromLatin1(row.caption));
        for (int c = 1; c <= 14; ++c)
            detail->addLabel(QStringLiteral("V%1_%2").arg(c).arg(row.figure),
                             QRectF(CaptionWidth + (c - 1) * ColumnWidth, top, ColumnWidth - 0.5, LineHeight))
                ->setAlignment(Aligned(true));
        top += LineHeight;
    }
    detail->setHeight(top + 1);
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 6);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 1, 50, LineHeight), QStringLiteral("End of report"));

    // Exactly one detail pass.
    r.setBeforePrint([this] { pending_ = true; });
    // The first call returns true and clears the flag, the second returns false and ends the data.
    // The before-print handler sets the flag again, so a repeated run also gets its pass.
    r.setNeedData([this] {
        const bool more = pending_;
        pending_ = false;
        return more;
    });
}

report::Label* TQRRevSummary::value(int column, int figure) const
{
    // Must match the pattern used in the constructor: column 3, figure 17 is "V3_17".
    return label(QStringLiteral("V%1_%2").arg(column).arg(figure));
}

void TQRRevSummary::SetCurrencySign(const QString& sign)
{
    // Starts from the caption in kRows and not from the label's present text, so a second call
    // replaces the sign instead of adding another.
    for (const Row& row : kRows)
        if (row.money)
            label(QStringLiteral("Caption%1").arg(row.figure))->setCaption(QString::fromLatin1(row.caption) + QLatin1Char(' ') + sign);
}
