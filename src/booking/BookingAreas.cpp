#include "booking/BookingAreas.h"

#include "booking/BookingServices.h"
#include "booking/pricing/Pricing.h"
#include "booking/people/People.h"

void InstallBookingAreas(TBookingServices& services)
{
    services.SetPricing(std::make_unique<TPricing>());
    services.SetPeople(std::make_unique<TPeople>());
}
