#pragma once
// Registration of the booking screens with the main window's screen registry.

// The agreement-processing screen TBookMaint.
void RegisterBookingScreens();
