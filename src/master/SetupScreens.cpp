/*
 * Registers one screen, whose factory passes on the main window's address.
 */
#include "master/MasterScreens.h"

#include "main/shell/ScreenRegistry.h"
#include "master/setup/LocMaint.h"

void RegisterSetupScreens()
{
    RegisterScreen("TLocMaint", [](TMain& main) { return new TLocMaint(&main); });
}
