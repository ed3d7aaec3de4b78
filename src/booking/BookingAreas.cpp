#include "booking/BookingAreas.h"

#include "booking/BookingServices.h"
#include "booking/quotation/Quotes.h"

void InstallBookingAreas(TBookingServices& services)
{
    (void)services;
    services.SetQuotes(std::make_unique<TQuotes>());
}
