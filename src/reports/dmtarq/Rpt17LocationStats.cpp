// Report 017, location statistics: eighteen key figures of the site from the period
// statistics (STATS) for a chosen calendar month, the twelve months before it and the
// thirteen months together; figures of the chosen month below the same month a year
// earlier are printed in red.
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRRevSummary.h"

#include <QColor>

namespace {

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The figures shown as an average in the thirteen-month column.
bool isAverage(int figure)
{
    switch (figure) {
    case 1: case 2: case 3: case 4: case 8: case 10: case 11: case 12: case 17:
        return true;
    default:
        return false;
    }
}

} // namespace

QString TDMTarq::Rpt17Format(int figure, Currency value)
{
    switch (figure) {
    case 2:
    case 11:
        return FormatCurr(QStringLiteral("%4.1f"), value);
    case 8:
    case 10:
    case 17:
        return FormatCurr(QStringLiteral("%6.0f"), value);
    case 12:
        return FormatCurr(QStringLiteral("%4.0f"), value);
    default:
        return FormatCurr(QStringLiteral("%7.2f"), value);
    }
}

bool TDMTarq::Rpt17Below(const QString& thisYear, const QString& lastYear)
{
    return SafeStrToCurr(thisYear.trimmed()) < SafeStrToCurr(lastYear.trimmed());
}

bool TDMTarq::Rpt17Create(bool tablesOpen)
{
    try {
        if (!tablesOpen && !OpenTable(Stats, QStringLiteral("PERIOD"), DataFolder, QStringLiteral("Summary information")))
            return false;
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    if (QRRevSummary) {
        QRRevSummary->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRRevSummary->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

void TDMTarq::Rpt17SetVars(int year, int month)
{
    rpt17Year_ = year;
    rpt17Month_ = std::clamp(month, 1, 12);
}

QString TDMTarq::Rpt17Totals(int month, int year)
{
    ClearTotals(true, false);
    // The accounting period and year of the calendar month.
    const int d = month - MainState().PeriodNumbers(TMainState::PeriodYearEnd);
    const int period = d <= 0 ? d + 12 : d;
    const int accountingYear = d <= 0 ? year : year + 1;
    const QString key = QString::number(accountingYear) + RightStr(QString::number(period), 2);
    Stats.setIndexName(QStringLiteral("PERIOD"));
    if (Stats.seek(key, db::SeekMode::Exact)) {
        auto f = [this](const char* name) { return Stats.field(name).asCurrency(); };
        auto n = [this](const char* name) { return Currency::fromInt(Stats.field(name).asInteger()); };
        Totals& g = GroupTotals;
        g[0] = f("RENTREV") + f("WIPCF") - f("WIPBF");
        g[1] = f("RPUPD");
        g[2] = f("USABILITY");
        g[3] = f("VAV");
        g[4] = f("RPVPM");
        g[5] = f("PARTS");
        g[6] = f("LABOUR");
        g[7] = f("IWIPCF") - f("IWIPBF") + f("INSREV") + f("CRTREV");
        g[8] = n("TFLEET");
        g[9] = f("CWIPCF") - f("CWIPBF") + f("COIVAL") + f("CRTCOIREV");
        g[10] = n("LFLEET");
        g[11] = f("VCLPERDAY");
        g[12] = n("AVRENT");
        g[13] = f("EXTRAREV");
        g[14] = f("OCOST");
        g[15] = f("LCOST");
        g[16] = f("TCOST");
        g[17] = n("OFLEET");
        for (int i = 0; i < Rpt17Figures; ++i)
            ReportTotals[at(i)] += g[at(i)];
    }
    return ShortMonthName(month) + QLatin1Char(' ') + QString::number(year);
}

void TDMTarq::SetRpt17Figures(int column)
{
    if (TQRRevSummary* l = QRRevSummary)
        for (int i = 0; i < Rpt17Figures; ++i)
            l->value(column, i)->setCaption(Rpt17Format(i, GroupTotals[at(i)]));
}

void TDMTarq::Rpt17Initialise()
{
    TQRRevSummary* l = QRRevSummary;
    if (l)
        l->SetCurrencySign(Irish() ? QStringLiteral("\u20AC") : QStringLiteral("\u00A3"));
    ClearTotals(true, true);
    // Column 1 the chosen month; then from the same month a year earlier up to the month
    // before the chosen one.
    int m = rpt17Month_;
    int y = rpt17Year_;
    for (int column = 1; column <= 13; ++column) {
        const QString heading = Rpt17Totals(m, y);
        if (l)
            l->label(QStringLiteral("Head%1").arg(column))->setCaption(heading);
        SetRpt17Figures(column);
        if (column == 1) {
            y -= 1;
        } else if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    // The thirteen months together: sums, or averages kept to four decimals and rounded.
    for (int i = 0; i < Rpt17Figures; ++i)
        GroupTotals[at(i)] =
            isAverage(i) ? RoundMoney(ReportTotals[at(i)] / Currency::fromInt(13)) : ReportTotals[at(i)];
    SetRpt17Figures(14);
    if (l)
        for (int i = 0; i <= 12; ++i) {
            const bool below = Rpt17Below(l->value(1, i)->caption(), l->value(2, i)->caption());
            l->value(1, i)->setColor(below ? QColor(Qt::red) : QColor(Qt::black));
        }
}
