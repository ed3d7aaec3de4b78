/*
 * Registers the agreement screen by name, with a factory that builds a new TBookMaint.
 */
#include "booking/BookingScreens.h"

#include "booking/BookMaint.h"
#include "main/shell/ScreenRegistry.h"

void RegisterBookingScreens()
{
    RegisterScreen(QStringLiteral("TBookMaint"), [](TMain&) -> QWidget* { return new TBookMaint(); });
}
