#include "booking/BookingAreas.h"

#include "booking/BookingServices.h"

void InstallBookingAreas(TBookingServices& services)
{
    (void)services;
}
