#include "booking/BookingAreas.h"

#include "booking/BookingServices.h"
#include "booking/documents/Documents.h"

void InstallBookingAreas(TBookingServices& services)
{
    services.SetDocuments(std::make_unique<TDocuments>());
}
