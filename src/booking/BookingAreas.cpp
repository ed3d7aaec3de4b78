#include "booking/BookingAreas.h"

#include "booking/BookingServices.h"
#include "booking/people/People.h"

void InstallBookingAreas(TBookingServices& services)
{
    services.SetPeople(std::make_unique<TPeople>());
}
