#pragma once
// Registration of the master-data screens with the main window's screen registry.

// The maintenance-frame screens: breakdown cover, label formats, makes and models, special
// rates, fleet, service history, renters and companies.
void RegisterMaintenanceScreens();
// The system set-up screen with its pages: site settings, vehicle groups, extras, booking
// sources and utilities.
void RegisterSetupScreens();

inline void RegisterMasterScreens()
{
    RegisterMaintenanceScreens();
    RegisterSetupScreens();
}
