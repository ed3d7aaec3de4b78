// Report 008, the statement of income: for a chosen period of the accounting year, each
// statement-of-income line's figure for the month and the year to date, this year and last,
// with a sub-total per category, the gross margin after the direct expenses and the net
// income (revenue less all expenses).
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRSIPrint.h"

namespace {
// Converts a loop counter to the index type of the totals arrays. The argument must not be
// negative, as it would wrap to a huge index.
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }
} // namespace

bool TDMTarq::Rpt08Create(bool tablesOpen)
{
    try {
        // The definitions are opened only if the data table opened; either failure ends the call
        // before active_ is set.
        if (!tablesOpen
            && (!OpenTable(SData, QStringLiteral("SDATA"), DataFolder, QStringLiteral("Statement of income data"))
                || !OpenTable(SDef, QStringLiteral("INCODE"), DataFolder, QStringLiteral("Statement of income defs"))))
            return false;
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    if (QRSIPrint) {
        QRSIPrint->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRSIPrint->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

bool TDMTarq::Rpt08SetVars(int period, const QString& periodText)
{
    // The period becomes part of a field name, M1 to M12 or L1 to L12, so it is forced into that
    // range: 0 becomes 1 and 13 becomes 12. The title shows the forced number, but periodText is
    // used as passed.
    rpt08Period_ = std::clamp(period, 1, 12);
    if (QRSIPrint)
        QRSIPrint->report().setTitle(QStringLiteral("Statement of income for the %1 months to ").arg(rpt08Period_)
                                     + periodText);
    return true;
}

// The period is not reset here, so Rpt08SetVars must have set it for this run.
void TDMTarq::Rpt08Initialise()
{
    ClearTotals(true, true);
    SData.setIndexName(QStringLiteral("SDATA"));
    SData.first();
}

// Call on the first line of each category, before Rpt08GetData: the sign, caption and direct flag
// set here hold for all its lines and its sub-total.
void TDMTarq::Rpt08GetGroup()
{
    const int category = static_cast<int>(SData.field("CAT").asInteger());
    // A category above 2 keeps the caption of the one before it.
    if (category == 0)
        rpt08Caption_ = QStringLiteral("Gross Revenue");
    else if (category == 1)
        rpt08Caption_ = QStringLiteral("Total Direct Expenses");
    else if (category == 2)
        rpt08Caption_ = QStringLiteral("Total Operating Expenses");
    // Revenue adds and every other category subtracts, so ReportTotals runs down to the net
    // income: revenue 1000, direct expenses 400 and operating expenses 350 leave 600, then 250.
    rpt08Sign_ = category == 0 ? 1 : -1;
    rpt08Direct_ = category == 1;
    if (QRSIPrint)
        QRSIPrint->label("CategoryName")->setCaption(SDataCalcFields().Category);
}

bool TDMTarq::Rpt08GetData()
{
    const SDataFields calc = SDataCalcFields();
    // A line without a definition is skipped before it reaches any total. The test is on the text,
    // so it must stay the same as the one SDataCalcFields gives.
    if (calc.Description == QLatin1String("** not on file **"))
        return false;
    // Slots 0 and 1 come from the M fields, 2 and 3 from the L fields; the even slot is the single
    // month, the odd one the year to date. The captions Line0 to Line3 follow this order.
    std::array<Currency, 4> v{};
    v[0] = SData.field(QStringLiteral("M%1").arg(rpt08Period_)).asCurrency();
    v[2] = SData.field(QStringLiteral("L%1").arg(rpt08Period_)).asCurrency();
    // For period 3 with M1 to M3 of 100, 120 and 90, v[0] is 90 and v[1] is 310.
    for (int m = 1; m <= rpt08Period_; ++m) {
        v[1] += SData.field(QStringLiteral("M%1").arg(m)).asCurrency();
        v[3] += SData.field(QStringLiteral("L%1").arg(m)).asCurrency();
    }
    for (int i = 0; i < 4; ++i) {
        // The category sum keeps the stored sign, so expenses print as they are held; only the
        // report total is signed.
        GroupTotals[at(i)] += v[at(i)];
        ReportTotals[at(i)] += v[at(i)] * rpt08Sign_;
    }
    if (TQRSIPrint* l = QRSIPrint) {
        l->label("Description")->setCaption(calc.Description);
        for (int i = 0; i < 4; ++i)
            l->label(QStringLiteral("Line%1").arg(i))->setCaption(FormatAmount7(v[at(i)]));
    }
    return true;
}

bool TDMTarq::Rpt08GroupTotals()
{
    if (TQRSIPrint* l = QRSIPrint) {
        l->label("SubTotalCaption")->setCaption(rpt08Caption_);
        for (int i = 0; i < 4; ++i) {
            l->label(QStringLiteral("Group%1").arg(i))->setCaption(FormatAmount7(GroupTotals[at(i)]));
            // After the direct expenses this running total is the gross margin. It is set for
            // every category, and the result, true only for category 1, tells the caller which one
            // that was.
            l->label(QStringLiteral("Margin%1").arg(i))->setCaption(FormatAmount7(ReportTotals[at(i)]));
        }
    }
    // Only the category sums are cleared; the report totals must carry on into the next category.
    ClearTotals(true, false);
    return rpt08Direct_;
}

// Run after the last Rpt08GroupTotals, when ReportTotals holds revenue less all expenses.
void TDMTarq::Rpt08GrandTotals()
{
    if (TQRSIPrint* l = QRSIPrint)
        for (int i = 0; i < 4; ++i)
            l->label(QStringLiteral("Net%1").arg(i))->setCaption(FormatAmount7(ReportTotals[at(i)]));
    ClearTotals(true, true);
}
