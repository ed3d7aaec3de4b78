#pragma once
// Installs the agreement screen's areas (pricing, people, life cycle, quotations, documents)
// on a new services object; an area not installed here keeps its standard object.
class TBookingServices;

void InstallBookingAreas(TBookingServices& services);
