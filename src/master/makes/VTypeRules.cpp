/*
 * Turns the values of a make-and-model entry into decisions by pure functions: they read nothing
 * but their arguments, so the screen gathers the input and applies the result itself.
 */
#include "master/makes/VTypeRules.h"

namespace master {

// "003" and " 3 " both give 3, and so do an empty text and "3A", because toInt fails on these.
int InsuranceTypeNumber(const QString& insType)
{
    bool ok = false;
    const int n = insType.trimmed().toInt(&ok);
    return ok ? n : 3;
}

bool ExtraFieldShown(int insuranceType) { return insuranceType < 3; }

QString ExtraFieldName(int insuranceType)
{
    return insuranceType == 1 ? QStringLiteral("WEIGHT") : QStringLiteral("SEATS");
}

QString InsuranceOptionText(int insuranceType)
{
    switch (insuranceType) {
    case 1: return QStringLiteral("Weight (tonnes)");
    case 2: return QStringLiteral("Passenger seats");
    default: return QString();
    }
}

VTypeAccess FieldAccess(const VTypeAccessInput& in)
{
    VTypeAccess a;
    if (!in.editing)
        return a;
    // For an existing entry in use that lacks just its derivative, open is false: derivative and
    // intervals come out true, the rest false.
    const bool open = in.isNew || !in.usedByVehicle;
    a.make = open || in.makeEmpty;
    a.model = open || in.modelEmpty;
    a.insuranceType = open || in.insuranceTypeEmpty;
    a.derivative = open || in.derivativeEmpty;
    a.diesel = open;
    a.extra = open;
    a.intervals = true;
    return a;
}

std::optional<VTypeMissing> FirstMissingValue(const VTypeValues& v)
{
    if (v.make.trimmed().isEmpty())
        return VTypeMissing{QStringLiteral("MAKE"), QStringLiteral("make")};
    if (v.firstService < 1 || v.firstService > 99999)
        return VTypeMissing{QStringLiteral("MFIRSTSERV"), QStringLiteral("miles to the first service")};
    if (v.serviceMiles < 1 || v.serviceMiles > 99999)
        return VTypeMissing{QStringLiteral("MSERV"), QStringLiteral("mileage between services")};
    if (v.serviceWeeks < 1 || v.serviceWeeks > 999)
        return VTypeMissing{QStringLiteral("WSERV"), QStringLiteral("weeks between services")};
    if (v.derivative.trimmed().isEmpty())
        return VTypeMissing{QStringLiteral("DERIVATIVE"), QStringLiteral("derivative")};
    if (v.extraShown) {
        // A type below 1 shows the extra field but matches neither test, so its value is not
        // checked.
        if (v.insuranceType == 1 && (v.weight < 0.1 || v.weight > 99))
            return VTypeMissing{QStringLiteral("WEIGHT"), QStringLiteral("vehicle weight")};
        if (v.insuranceType == 2 && (v.seats < 1 || v.seats > 99))
            return VTypeMissing{QStringLiteral("SEATS"), QStringLiteral("number of seats")};
    }
    return std::nullopt;
}

} // namespace master
