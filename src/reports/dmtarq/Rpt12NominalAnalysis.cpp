// The nominal analysis: the nominal-code totals collected from agreement postings since the
// last clearing, and the clearing itself after a confirmed print.
#include "db/Clock.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRNominal.h"

bool TDMTarq::Rpt12Create(bool tablesOpen)
{
    try {
        if (!tablesOpen) {
            if (!OpenTable(Nominal, QStringLiteral("CODE"), DataFolder, QStringLiteral("Nominal analysis"))
                || !OpenTable(System, QString(), DataFolder, QStringLiteral("System")))
                return false;
        }
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    if (QRNominal) {
        QRNominal->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRNominal->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

bool TDMTarq::Rpt12SetVars(bool clear)
{
    rpt12Clear_ = clear;
    return true;
}

void TDMTarq::Rpt12Initialise()
{
    ClearTotals(true, true);
    rpt12Read_.clear();
    Nominal.setIndexName(QStringLiteral("CODE"));
    Nominal.first();
    System.first();
    // The site record is held from the clearing print until the totals are cleared or the
    // dialog closes, so that no other clearing runs meanwhile.
    if (rpt12Clear_ && !System.eof() && System.state() != db::TableState::Edit)
        LockRecord(System, QStringLiteral("system"), false);
    const QString lastCleared = System.eof() ? QString() : FormatDateDMY(System.field("D_NOM").asDate());
    if (QRNominal)
        QRNominal->report().setTitle(QStringLiteral("Nominal Journals Between ") + lastCleared + QStringLiteral(" and ")
                                     + FormatDateDMY(db::today())
                                     + (rpt12Clear_ ? QStringLiteral(" Clearing totals") : QString()));
}

void TDMTarq::Rpt12AddLine()
{
    const Currency value = Nominal.field("VALUE").asCurrency();
    ReportTotals[0] += value;
    rpt12Read_.insert(Nominal.recNo(), value);
}

void TDMTarq::Rpt12GetTotals()
{
    if (QRNominal)
        QRNominal->label("Total")->setCaption(FormatCurr(QStringLiteral("%1.2f"), ReportTotals[0]));
}

bool TDMTarq::Rpt12Clear()
{
    // One transaction: the date of the clearing and the totals printed go together. A code
    // posted to since it was printed keeps what was posted meanwhile; codes first posted
    // meanwhile stay as they are.
    try {
        db::Transaction tx(*Nominal.database());
        System.first();
        if (System.state() != db::TableState::Edit)
            LockRecord(System, QStringLiteral("system"), false);
        System.field("D_NOM").setAsDate(db::today());
        PostRecord(System);
        for (auto it = rpt12Read_.cbegin(); it != rpt12Read_.cend(); ++it) {
            if (!Nominal.gotoRecord(it.key()))
                continue;
            const Currency now = Nominal.field("VALUE").asCurrency();
            if (now == it.value()) {
                Nominal.deleteRecord();
            } else {
                LockRecord(Nominal, QStringLiteral("nominal postings"), false);
                Nominal.field("VALUE").setAsCurrency(now - it.value());
                PostRecord(Nominal);
            }
        }
        tx.commit();
    } catch (const db::DbError& e) {
        if (System.state() == db::TableState::Edit)
            System.cancel();
        if (Nominal.state() == db::TableState::Edit)
            Nominal.cancel();
        platform::showOk(e.message());
        return false;
    }
    rpt12Read_.clear();
    return true;
}

void TDMTarq::Rpt12Release()
{
    if (System.isOpen() && System.state() == db::TableState::Edit)
        System.cancel();
}
