// Report 013, agreement exceptions: the exceptions the agreement screen logged during a range
// of calendar months (declined insurance, agreements under the minimum insurable value,
// discounts, credit notes, vehicle exchanges), grouped by kind with totals per kind.
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRAgrExep.h"

// Prepares a run over the exception log and decides which entries it covers. Rpt20Create comes
// first: it offers the current month as both ends of the range and keeps that month's number in
// rpt20Latest_, the upper limit in Rpt20CheckMonths. Rpt20SetRunFilter then turns the chosen
// months into a span of cash-out numbers and narrows QuoteLog to that span and the chosen kind.
// Rpt20ClearRunFilter lifts both restrictions afterwards. Month arguments count from 0, so 1 is
// added wherever a calendar month is needed.
QString TDMTarq::Rpt20GroupHeading(int kind)
{
    static const char* const headings[] = {"Declined insurance", "Under minimum insurable value", "Discounts given",
                                           "Credit notes issued", "Vehicle exchanges"};
    if (kind >= 0 && kind <= 4)
        return QString::fromLatin1(headings[kind]);
    // A kind this program does not log still prints, under its number.
    return QStringLiteral("Exception type %1").arg(kind);
}

bool TDMTarq::Rpt20Create(QString& startYear, QString& endYear, int& startMonth, int& endMonth, bool tablesOpen)
{
    try {
        if (!tablesOpen) {
            CashOut.setExclusive(false);
            if (!OpenTable(QuoteLog, QStringLiteral("QUOTELOG"), DataFolder, QStringLiteral("Agreement exceptions"))
                || !OpenTable(Group, QStringLiteral("GROUP"), DataFolder, QStringLiteral("Vehicle group"))
                || !OpenTable(CashOut, QString(), DataFolder, QStringLiteral("Cashout")))
                return false;
        }
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    const CurrentPeriod period = CurrentPeriodMonthYear();
    startYear = endYear = period.yearText;
    startMonth = endMonth = period.monthIndex;
    // Year times 12 plus the month index gives one running number, so months compare across years:
    // March 2024 is 2024 * 12 + 2 = 24290.
    rpt20Latest_ = Str2Int(startYear) * 12 + startMonth;
    if (QRAgrExep) {
        QRAgrExep->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRAgrExep->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

bool TDMTarq::Rpt20CheckMonths(const QString& startYear, const QString& endYear, int startMonth, int endMonth)
{
    const int start = Str2Int(startYear) * 12 + startMonth;
    const int end = Str2Int(endYear) * 12 + endMonth;
    QString message;
    // Both ends may equal the latest month, and start may equal end for a single month. A month
    // past the limit is reported ahead of a reversed range, since only one message is shown.
    if (start > rpt20Latest_ || end > rpt20Latest_)
        message = QStringLiteral("This is an invalid agreement exception report month number");
    else if (end < start)
        message = QStringLiteral("The agreement exception report end month cannot be before the start month");
    if (message.isEmpty())
        return true;
    platform::showOk(message);
    return false;
}

// Returns false both when the months are refused, after a message, and when no log entry is left
// to print, without one. The index is chosen before the scope is set because the scope bounds are
// keys of the current index.
bool TDMTarq::Rpt20SetRunFilter(const QString& startYear, const QString& endYear, int reportChoice, int startMonth,
                                int endMonth)
{
    QuoteLog.setIndexName(QStringLiteral("QUOTELOG"));
    Group.setIndexName(QStringLiteral("GROUP"));
    if (!Rpt20CheckMonths(startYear, endYear, startMonth, endMonth))
        return false;
    const CashOutRange range = PeriodCashOutRange(CashOut, MonthPeriodKey(startMonth + 1, Str2Int(startYear)),
                                                  MonthPeriodKey(endMonth + 1, Str2Int(endYear)));
    if (QRAgrExep)
        QRAgrExep->report().setTitle(QStringLiteral("Agreement exception report between ") + MonthName(startMonth + 1)
                                     + ' ' + startYear.trimmed() + QStringLiteral(" and ") + MonthName(endMonth + 1) + ' '
                                     + endYear.trimmed());
    // Choice 0 sets an empty filter and so keeps all kinds. Higher choices are one above the
    // logged kind: choice 3 filters on LogType = 2, which Rpt20GroupHeading calls "Discounts
    // given".
    SetFilter(QuoteLog, reportChoice > 0 ? QStringLiteral("LogType = %1").arg(reportChoice - 1) : QString(), false);
    QuoteLog.setScope(FormatNumber6(range.firstNumber), FormatNumber6(range.lastNumber));
    QuoteLog.first();
    return !QuoteLog.eof();
}

// Leaves the index names set by Rpt20SetRunFilter in place; only the scope and the filter are
// undone.
void TDMTarq::Rpt20ClearRunFilter()
{
    QuoteLog.cancelScope();
    SetFilter(QuoteLog, QString(), false);
}
