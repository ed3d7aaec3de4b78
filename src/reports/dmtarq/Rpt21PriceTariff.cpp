// Report 018, the price tariff: the rates of every vehicle group by vehicle type, in car
// columns or van columns by whether the type is commercial. The rate columns are the rates of
// the old price list (daily, additional day, weekly ...) or the day bands of the site.
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRPriceList.h"

bool TDMTarq::Rpt21Create(bool tablesOpen)
{
    try {
        if (!tablesOpen && !Group.isOpen()
            && !OpenTable(Group, QStringLiteral("VCLTYPE"), DataFolder, QStringLiteral("Group")))
            return false;
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    // The groups of one vehicle type together (the month end opens the table on no index).
    Group.setIndexName(QStringLiteral("VCLTYPE"));
    if (!QRPriceList)
        return true;
    QRPriceList->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
    QRPriceList->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    QRPriceList->report().setTitle(QStringLiteral("Price tariff excluding VAT"));

    if (MainState().GetFlags(TMainState::FlagOldPriceList)) {
        struct Rate {
            const char* heading;
            const char* field;
        };
        const Rate rates[] = {{"Daily", "DAILY"},       {"Add day", "ADDITIONAL"}, {"Weekly", "WEEKLY"},
                              {"Monthly", "MONTHLY"},   {"ONight", "OVERNIGHT"},   {"Weekend", "WEEKEND"},
                              {"3 hour", "THREEHOUR"}};
        for (bool van : {true, false}) {
            for (int n = 1; n <= 7; ++n)
                Rpt21SetRates(n, true, van, QString::fromLatin1(rates[n - 1].heading), QString::fromLatin1(rates[n - 1].field));
            for (int n = 8; n <= 9; ++n)
                Rpt21SetRates(n, false, van, QString(), QString());
        }
        return true;
    }
    // Day bands: each band with a limit runs from the day after the last limit to its own;
    // the first band without one (the ninth at the latest) is open-ended.
    for (bool van : {true, false}) {
        int from = 1;
        int n = 1;
        for (; n <= 9; ++n) {
            const int limit = van ? MainState().Vans(n - 1) : MainState().Cars(n - 1);
            if (n < 9 && limit > 0) {
                Rpt21SetRates(n, true, van, QString::number(from) + '-' + QString::number(limit),
                              QStringLiteral("DBAND%1").arg(n));
                from = limit + 1;
                continue;
            }
            Rpt21SetRates(n, true, van, QString::number(from) + '+', QStringLiteral("DBAND%1").arg(n));
            break;
        }
        for (++n; n <= 9; ++n)
            Rpt21SetRates(n, false, van, QString(), QString());
    }
    return true;
}

void TDMTarq::Rpt21SetRates(int column, bool shown, bool vanRow, const QString& heading, const QString& field)
{
    if (!QRPriceList)
        return;
    const QString row = vanRow ? QStringLiteral("VanRate%1") : QStringLiteral("CarRate%1");
    if (auto* f = QRPriceList->report().find<report::DataField>(row.arg(column))) {
        f->setField(field);
        f->setVisible(shown);
    }
    if (!vanRow) {
        report::Label* caption = QRPriceList->label(QStringLiteral("Rate%1Caption").arg(column));
        caption->setCaption(heading);
        caption->setVisible(shown);
    }
}

bool TDMTarq::Rpt21GetCommType() { return IsCommercialType(Group.field("VCLTYPE").asString()); }
