#include "booking/BookingAreas.h"

#include "booking/BookingServices.h"
#include "booking/pricing/Pricing.h"

void InstallBookingAreas(TBookingServices& services)
{
    services.SetPricing(std::make_unique<TPricing>());
}
