#include "booking/BookingAreas.h"

#include "booking/BookingServices.h"
#include "booking/lifecycle/LifeCycle.h"

void InstallBookingAreas(TBookingServices& services)
{
    services.SetLifeCycle(std::make_unique<TLifeCycle>());
}
