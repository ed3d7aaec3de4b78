/*
 * Hands the screen registry one factory for each maintenance screen, under the screen's class name
 * as text; no screen is built here. Each factory leaves the main window it is given unused and
 * returns a new widget without a parent, so placing and owning the widget falls to whoever calls
 * the factory.
 */
#include "master/MasterScreens.h"

#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "master/breakdown/BreakMaint.h"
#include "master/fleet/FleetMaint.h"
#include "master/labels/LabelMaint.h"
#include "master/makes/VTMaint.h"
#include "master/renters/RenterMaint.h"
#include "master/service/InventoryMaint.h"
#include "master/tariffs/TariffMaint.h"

void RegisterMaintenanceScreens()
{
    RegisterScreen(QStringLiteral("TBreakMaint"), [](TMain&) -> QWidget* { return new TBreakMaint(); });
    RegisterScreen(QStringLiteral("TLabelMaint"), [](TMain&) -> QWidget* { return new TLabelMaint(); });
    RegisterScreen(QStringLiteral("TVTMaint"), [](TMain&) -> QWidget* { return new TVTMaint(); });
    RegisterScreen(QStringLiteral("TTariffMaint"), [](TMain&) -> QWidget* { return new TTariffMaint(); });
    RegisterScreen(QStringLiteral("TRenterMaint"), [](TMain&) -> QWidget* { return new TRenterMaint(); });
    RegisterScreen(QStringLiteral("TFleetMaint"), [](TMain&) -> QWidget* { return new TFleetMaint(); });
    RegisterScreen(QStringLiteral("TInventoryMaint"), [](TMain&) -> QWidget* { return new TInventoryMaint(); });
}
