#pragma once
// The fleet screen's rules that do not depend on widgets: vehicle kinds and their texts,
// which pages and controls a vehicle's record shows, the distance captions, the proposals
// the addition dialog makes (MOT, road licence, next service mileage, prices), the status
// choices, the "Show" filters, the checks of a whole vehicle record and of its make and
// model against its price tariff, and the date of the motor-insurance-database return.
#include "db/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace master {

enum class VehicleKind { Owned, Leased, Temporary };
VehicleKind KindOf(bool lease, bool temporary);
// "Owned vehicle", "Leased vehicle" or "Temporary vehicle".
QString KindText(VehicleKind kind);
// Statuses 4 (sold, returned, removed) and 5 (written off) are off the fleet.
bool IsOffFleet(int status);

// What decides the display of a vehicle's record.
struct FleetDisplayInput {
    int status = 0;
    bool lease = false;
    bool temporary = false;
    bool hasOffRoad = false; // OFFROAD holds periods of the unit
    bool hasClaims = false;  // ACCIDENT holds claims of the unit
    bool percentage = false; // DEPRTYPE
};
struct FleetDisplay {
    bool removeTemp = false; // "Remove an active temporary vehicle"
    // Pages.
    bool financial = false, leasing = false, tempFinancial = false, depreciation = false;
    bool dispose = false, returnVehicle = false, offRoad = false, claims = false;
    bool service = false, damage = false, notes = false;
    // Controls.
    bool leasePanel = false;     // distance and days left on the lease
    bool tempBox = false;        // date and time on and off the fleet
    bool datePanel = false;      // the dates (a temporary vehicle shows its cost per day and source instead)
    bool tempCostPanel = false;
    QString purchaseCaption;     // "Date on fleet" or "Date vehicle purchased"
    bool sellOnVisible = false;
    bool vinVisible = false;
    bool vinReadOnly = false;
    bool offFleetFields = false; // sold for, sold to, MID disposal date
    bool panelsReadOnly = false; // general, financial, temporary-financial and damage panels
    bool mileageEditable = false;
    bool changeStatus = false;
    QString deprCaption;
    bool claimEnabled = false;
    bool operator==(const FleetDisplay&) const = default;
};
FleetDisplay DisplayRules(const FleetDisplayInput& in);

// The distance captions of a vehicle whose odometer reads kilometres or miles.
struct DistanceCaptions {
    QString current;        // "Current kilometres" / "Current mileage"
    QString leaseRemaining; // "... remaining on this lease agreement"
    QString sellAt;         // "... at which vehicle is to be sold"
    QString returnReading;  // "Return ... reading before charge incurred"
    QString nextServiceAt;  // "Next service due at (kilometres)" / "(miles)"
    QString unitWord;       // "kilometres" / "miles"
    QString offRoadOff;     // "Kilometres off" / "Mileage off"
    QString offRoadOn;
};
DistanceCaptions CaptionsFor(bool kilometres);

// Proposals of the addition dialog.
// MOT: the first registration moved on by the group's years to the first MOT, less one day
// (a 29 February whose target year is not divisible by 4 is taken as 28 February).
QDate ProposedMotDate(const QDate& firstRegistered, int yearsToFirstMot);
// Road licence: the first anniversary of the registration when it is the last day of its
// month, else the last day of the month before it.
QDate ProposedRflDate(const QDate& firstRegistered);
// Next service mileage: the miles to the first service while the current mileage has not
// passed them, else the current mileage plus the mileage between services.
qint64 ProposedNextServiceMileage(qint64 currentMileage, qint64 firstService, qint64 betweenServices);
// The purchase price proposed for an insurance value: the value with ".00", or nothing when
// that would pass the purchase price's limit of 99999.99.
std::optional<QString> ProposedPurchasePrice(qint64 insuranceValue);
// Limits of the purchase price in the addition dialog.
inline Currency PurchasePriceLimit() { return Currency::fromRaw(999999900); }

// Smallest engine size in cc: 50 for insurance type 5 (motorcycles), else 500.
int MinimumEngineSize(int insuranceType);

// "Change status to": Available, In for service, In for repairs, Other.
QStringList StatusChoices();
int StatusChoiceIndex(int status); // 0, 2, 3 and 6 give 0 to 3; others 0
int StatusOfChoice(int index);

// "Show": All vehicles, Current vehicles only, Disposed vehicles only.
QStringList ShowChoices();
QString ShowFilter(int choice);

// The checks of a vehicle record before it is accepted, on the values that show.
struct VehicleCheckInput {
    VehicleKind kind = VehicleKind::Owned;
    qint64 insuranceValue = 0;
    bool vinShown = true;
    QString vin;
    QString vemkoGroup;
    int engineSize = 0;
    int minimumEngineSize = 500;
    Currency buyPrice;
    qint64 dueMiles = 0;
    qint64 mileage = 0;
    Currency leaseCost;    // LEASEMONTH
    qint64 leaseMileage = 0;
    Currency deprRate;
};
struct VehicleFault {
    QString field;   // the field at fault
    QString message;
};
// The first failing check, in order: insurance value, VIN, remote server group, engine size,
// purchase price (owned), next service mileage (not temporary), mileage, then the lease cost
// and return mileage (leased), the cost per day (temporary) or the depreciation (owned).
std::optional<VehicleFault> FirstVehicleFault(const VehicleCheckInput& in);

// The make and model against the vehicle's price tariff: the message to show, or nothing
// when they fit. insuranceNames and groupTypeNames are the descriptions of the insurance
// types and of the group vehicle types in their table order (type n is entry n).
std::optional<QString> TariffMismatch(int insuranceType, int groupType, const QStringList& insuranceNames,
                                      const QStringList& groupTypeNames, bool hint);

// A make and model lacks data the fleet needs: an interval not above 0, an empty model
// text, insurance type or derivative, or no weight (insurance type 1) or seats (type 2).
struct MakeModelData {
    QString modelType;
    QString insType;
    QString derivative;
    qint64 firstService = 0;
    qint64 serviceMiles = 0;
    qint64 serviceWeeks = 0;
    double weight = 0;
    qint64 seats = 0;
};
bool MakeModelComplete(const MakeModelData& d);

// When a vehicle is added: the new date of the last motor-insurance-database return that
// makes the next return due (today - 7), or nothing when the date is today, empty or 7 or
// more days old.
std::optional<QDate> DueMidDate(const QDate& lastReturn, const QDate& today);

} // namespace master
