/*
 * Makes one new object for each of the five areas, without arguments, and moves its ownership into
 * the services object given; no pointer to them is kept here.
 */
#include "booking/BookingAreas.h"

#include "booking/BookingServices.h"
#include "booking/pricing/Pricing.h"
#include "booking/people/People.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/quotation/Quotes.h"
#include "booking/documents/Documents.h"

void InstallBookingAreas(TBookingServices& services)
{
    services.SetPricing(std::make_unique<TPricing>());
    services.SetPeople(std::make_unique<TPeople>());
    services.SetLifeCycle(std::make_unique<TLifeCycle>());
    services.SetQuotes(std::make_unique<TQuotes>());
    services.SetDocuments(std::make_unique<TDocuments>());
}
