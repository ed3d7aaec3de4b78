#include "master/MasterScreens.h"

#include "main/shell/ScreenRegistry.h"

void RegisterMaintenanceScreens() {}
