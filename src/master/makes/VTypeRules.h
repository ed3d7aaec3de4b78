#pragma once
// The rules of a make-and-model entry (VTYPE) that do not depend on widgets: the insurance
// type number, the extra field for weight or seats, which fields may be changed, and the
// mandatory-field check before an entry is accepted.
#include <QString>
#include <optional>

namespace master {

// INSTYPE read as a whole number; a text that is no number counts as type 3.
int InsuranceTypeNumber(const QString& insType);
// The extra field is shown for insurance types below 3, bound to WEIGHT for type 1 and to
// SEATS otherwise; its caption is "Weight (tonnes)" for type 1, "Passenger seats" for
// type 2 and empty otherwise.
bool ExtraFieldShown(int insuranceType);
QString ExtraFieldName(int insuranceType);
QString InsuranceOptionText(int insuranceType);

// Which fields of an entry the user may change.
struct VTypeAccessInput {
    bool editing = false;
    bool isNew = false;          // an entry just inserted
    bool usedByVehicle = false;  // a vehicle points to the entry
    bool makeEmpty = false;
    bool modelEmpty = false;     // MODELTYPE
    bool insuranceTypeEmpty = false;
    bool derivativeEmpty = false;
};
struct VTypeAccess {
    bool make = false, model = false, insuranceType = false, derivative = false;
    bool diesel = false, extra = false;
    bool intervals = false; // the three service intervals
    bool operator==(const VTypeAccess&) const = default;
};
// Nothing while not editing. While editing, an entry is open when it is new or no vehicle
// uses it: make, model, insurance type and derivative may be changed when it is open or the
// field is still empty; the diesel box and weight or seats only when it is open; the
// service intervals always.
VTypeAccess FieldAccess(const VTypeAccessInput& in);

// The values the mandatory check looks at.
struct VTypeValues {
    QString make;
    qint64 firstService = 0;  // MFIRSTSERV
    qint64 serviceMiles = 0;  // MSERV
    qint64 serviceWeeks = 0;  // WSERV
    QString derivative;
    int insuranceType = 3;
    bool extraShown = false;
    double weight = 0;
    qint64 seats = 0;
};
struct VTypeMissing {
    QString field;   // the field at fault
    QString wording; // follows "You must enter the "
};
// The first rule the entry breaks, in this order: make; miles to the first service and
// mileage between services 1 to 99999; weeks between services 1 to 999; derivative; with the
// extra field shown, weight 0.1 to 99 (type 1) or seats 1 to 99 (type 2). None: all pass.
std::optional<VTypeMissing> FirstMissingValue(const VTypeValues& v);

} // namespace master
