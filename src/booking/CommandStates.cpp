#include "booking/CommandStates.h"

namespace booking {

TBoxStates EditStatesFor(bool editing, bool setPages, bool showRemove, bool acceptOn)
{
    TBoxStates s;
    for (const char* name : {"btnBrowse", "btnInsert", "btnEdit", "ResNo", "IsAgreement"})
        s.Enable(QLatin1String(name), !editing);
    s.Enable(QStringLiteral("btnReject"), editing);
    s.Show(QStringLiteral("btnBack"), editing);
    s.Enable(QStringLiteral("btnClose"), !editing);
    s.Enable(QStringLiteral("btnAccept"), acceptOn);
    s.Enable(QStringLiteral("btnGoForIt"), acceptOn);
    for (const char* name : {"btnBookOut", "btnBookIn", "btnCash"})
        s.Enable(QLatin1String(name), false);
    for (const char* name : {"btnCredit", "btnInterim", "btnExchange"})
        s.Show(QLatin1String(name), false);
    for (const char* name : {"btnRemoveRenter", "btnRemoveMainDriver", "btnRemoveCompany"})
        s.Show(QLatin1String(name), showRemove);
    if (setPages) {
        s.Show(QStringLiteral("MaintTab"), editing);
        s.Show(QStringLiteral("RenterSearch"), false);
    }
    return s;
}

TBoxStates CommandBarStatesFor(const documents::TCommandBar& bar, bool siteRecordsClaims, int storedStatus)
{
    TBoxStates s;
    s.Show(QStringLiteral("btnCredit"), bar.creditVisible);
    s.Show(QStringLiteral("btnInterim"), bar.interimVisible);
    s.Enable(QStringLiteral("btnBookOut"), bar.bookOutEnabled);
    s.Text(QStringLiteral("btnBookIn"), bar.bookInCaption);
    s.Enable(QStringLiteral("btnBookIn"), bar.bookInEnabled);
    s.Enable(QStringLiteral("btnCash"), bar.cashEnabled);
    s.Show(QStringLiteral("btnExchange"), bar.exchangeVisible);
    s.Enable(QStringLiteral("btnEdit"), bar.editEnabled);
    s.Show(QStringLiteral("btnPrint"), bar.printVisible);
    s.Show(QStringLiteral("btnAcrobat"), true);
    s.Enable(QStringLiteral("btnAccident"), bar.claimEnabled && siteRecordsClaims);
    s.Enable(QStringLiteral("btnGreenCard"), storedStatus < 2);
    return s;
}

} // namespace booking
