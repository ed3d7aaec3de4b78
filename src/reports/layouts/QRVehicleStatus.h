#pragma once
// TQRVehicleStatus: the vehicles with one status (landscape); for booked-out vehicles also
// the agreement, renter, money columns with their totals and the fleet utilisation.
#include "report/Report.h"

#include <QStringList>

class TDMTarq;

class TQRVehicleStatus {
public:
    explicit TQRVehicleStatus(TDMTarq& module);
    TQRVehicleStatus(const TQRVehicleStatus&) = delete;
    TQRVehicleStatus& operator=(const TQRVehicleStatus&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }
    // Shows or hides the columns, captions and totals of booked-out vehicles.
    void ShowBookedOut(bool on);

private:
    TDMTarq& module_;
    report::Report report_;
    QStringList bookedOut_; // the elements shown only for booked-out vehicles
};
