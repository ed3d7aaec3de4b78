/*
 * Gives the main window a maker for each booking window, keyed by name, and installs the opener
 * that fills and runs the claim window, looked up again by that same name.
 */
#include "booking/BookingWindows.h"

#include "booking/calendar/Avail.h"
#include "booking/claims/AccMce.h"
#include "booking/greencard/GCMce.h"
#include "booking/inscheck/InsCheck.h"
#include "booking/query/AgQuery.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "master/fleet/ClaimWindow.h"

namespace {

// Null without a main window, or when the dialog handed back is not a TAccMce.
TAccMce* claimWindow()
{
    TMain* main = TMain::Instance();
    return main ? qobject_cast<TAccMce*>(main->RunDialog(QStringLiteral("TAccMce"))) : nullptr;
}

} // namespace

void RegisterBookingWindows()
{
    RegisterScreen(QStringLiteral("TAvail"), [](TMain&) -> QWidget* { return new TAvail(); });
    RegisterDialog(QStringLiteral("TAgQuery"), [](TMain& main) -> QDialog* { return new TAgQuery(&main); });
    RegisterDialog(QStringLiteral("TAccMce"), [](TMain& main) -> QDialog* { return new TAccMce(&main); });
    RegisterDialog(QStringLiteral("TGCMce"), [](TMain& main) -> QDialog* { return new TGCMce(&main); });
    RegisterDialog(QStringLiteral("TInsCheck"), [](TMain& main) -> QDialog* { return new TInsCheck(&main); });
    // The fleet and renter screens open their claims (and new fleet claims) here.
    master::SetClaimWindowOpener([](const master::ClaimRequest& r) {
        TAccMce* w = claimWindow();
        // A claim window already up is not refilled: false goes back and what it shows stays.
        if (!w || w->isVisible())
            return false;
        // The claim is set first because exec holds here until the window closes.
        w->SetNewClaim(r.isNew, r.driverPanel, r.claimType, r.unit, r.agreement, r.claim);
        w->exec();
        return true;
    });
}
