#pragma once
// A few bookings in each state of their life for a demonstration data folder (reserved, out,
// overdue, closed awaiting the invoice, invoiced), written through the same saving code as the
// agreement screen's accept. The folder must already hold renters and vehicles.
#include <QString>

// Returns the number of bookings made (0 when the folder has no renters or vehicles).
int MakeDemoBookings(const QString& dataFolder);
