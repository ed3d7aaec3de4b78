#pragma once
// Registers the windows of the bookings layer with the main window: the reservations
// calendar (a child screen of the menu) and the dialogs made at start-up that live for the
// run (the agreement query, the claim window, the travel-document window, the insurance
// validation pre-check that F7 opens); and opens the fleet and renter screens' claim logs
// through the claim window.
void RegisterBookingWindows();
