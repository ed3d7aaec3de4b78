/*
 * Turns plain values of a vehicle record into decisions: what to display, which dates and figures
 * to propose, which fault to report first. The functions keep no state and take today's date as an
 * argument, so equal input gives equal output. Status numbers tie the parts together: IsOffFleet
 * splits them for the display, and the choice and filter functions translate between them and list
 * positions. The writers in FleetWrites call IsOffFleet and DueMidDate inside their transactions,
 * so changing either also alters what is accepted or stored.
 */
#include "master/fleet/FleetRules.h"

#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"

namespace master {

VehicleKind KindOf(bool lease, bool temporary)
{
    // A vehicle flagged both temporary and leased counts as temporary; DisplayRules and
    // checkStillAvailable settle the two flags in the same order.
    if (temporary)
        return VehicleKind::Temporary;
    return lease ? VehicleKind::Leased : VehicleKind::Owned;
}

QString KindText(VehicleKind kind)
{
    switch (kind) {
    case VehicleKind::Leased: return QStringLiteral("Leased vehicle");
    case VehicleKind::Temporary: return QStringLiteral("Temporary vehicle");
    default: return QStringLiteral("Owned vehicle");
    }
}

// Any other status, 6 included, counts as on the fleet. ShowFilter spells out the same two numbers
// as text, so both must change together.
bool IsOffFleet(int status) { return status == 4 || status == 5; }

FleetDisplay DisplayRules(const FleetDisplayInput& in)
{
    // The pages and controls start as false, so whatever the branches below leave unassigned stays
    // hidden; that is how a temporary vehicle gets no service or damage page.
    FleetDisplay d;
    const int s = in.status;
    const bool off = IsOffFleet(s);
    const bool temp = in.temporary;
    const bool leased = in.lease && !temp;
    d.removeTemp = temp && s == 0;
    d.offRoad = in.hasOffRoad;
    d.claims = in.hasClaims;
    d.notes = true;
    if (temp) {
        // General, temporary-financial, notes, off-road and claim pages only.
        d.tempFinancial = true;
    } else {
        d.financial = !leased;
        d.leasing = leased;
        d.depreciation = !off && !leased;
        // Both ways off the fleet need status 0, the same condition checkStillAvailable tests
        // again under the record lock before anything is written.
        d.dispose = s == 0 && !leased;
        d.returnVehicle = s == 0 && leased;
        d.service = true;
        d.damage = true;
    }
    d.leasePanel = leased && (s <= 3 || s == 6);
    d.tempBox = temp;
    d.datePanel = !temp;
    d.tempCostPanel = temp;
    d.purchaseCaption = leased ? QStringLiteral("Date on fleet") : QStringLiteral("Date vehicle purchased");
    d.sellOnVisible = !leased;
    d.vinVisible = !temp;
    d.vinReadOnly = off;
    d.offFleetFields = off;
    d.panelsReadOnly = off;
    d.mileageEditable = s == 0;
    // Status 1 has no entry in StatusChoices and StatusChoiceIndex would show it as "Available",
    // so the change is withheld here, as it is for 4 and 5.
    d.changeStatus = !temp && !off && s != 1;
    d.deprCaption = in.percentage ? QStringLiteral("Depreciation rate %age per year")
                                  : QStringLiteral("Depreciation amount per month");
    d.claimEnabled = s != 1;
    return d;
}

DistanceCaptions CaptionsFor(bool kilometres)
{
    // Three words are needed because the reading and its unit differ for miles: "Mileage" or
    // "mileage" names the reading, "miles" the unit. For kilometres they differ only in the
    // capital.
    const QString W = kilometres ? QStringLiteral("Kilometres") : QStringLiteral("Mileage");
    const QString w = kilometres ? QStringLiteral("kilometres") : QStringLiteral("mileage");
    const QString u = kilometres ? QStringLiteral("kilometres") : QStringLiteral("miles");
    DistanceCaptions c;
    c.current = QStringLiteral("Current ") + w;
    c.leaseRemaining = W + QStringLiteral(" remaining on this lease agreement");
    c.sellAt = W + QStringLiteral(" at which vehicle is to be sold");
    c.returnReading = QStringLiteral("Return ") + W + QStringLiteral(" reading before charge incurred");
    c.nextServiceAt = QStringLiteral("Next service due at (") + u + QLatin1Char(')');
    c.unitWord = u;
    c.offRoadOff = W + QStringLiteral(" off");
    c.offRoadOn = W + QStringLiteral(" on");
    return c;
}

namespace {

// The day and month of `date` in `year`; 29 February in a year not divisible by 4 is the 28th.
QDate sameDayIn(const QDate& date, int year)
{
    int day = date.day();
    // The leap-year test also catches a year such as 2100, divisible by 4 but without a 29
    // February; keeping day 29 there would build an invalid date.
    if (date.month() == 2 && day == 29 && (year % 4 != 0 || !QDate::isLeapYear(year)))
        day = 28;
    return QDate(year, date.month(), day);
}

} // namespace

QDate ProposedMotDate(const QDate& firstRegistered, int yearsToFirstMot)
{
    if (!firstRegistered.isValid())
        return QDate();
    // The day is adjusted before one is taken off: 29 February 2020 plus 3 years becomes 28
    // February 2023 and so gives 27 February 2023, while 15 May 2021 gives 14 May 2024.
    return sameDayIn(firstRegistered, firstRegistered.year() + yearsToFirstMot).addDays(-1);
}

QDate ProposedRflDate(const QDate& firstRegistered)
{
    if (!firstRegistered.isValid())
        return QDate();
    const QDate anniversary = sameDayIn(firstRegistered, firstRegistered.year() + 1);
    // The month length is that of the anniversary's own year: 28 February 2022 gives 28 February
    // 2023 unchanged, but 28 February 2023 lands on 28 February 2024, not a month end, and falls
    // back to 31 January 2024.
    if (anniversary.day() == anniversary.daysInMonth())
        return anniversary;
    // The last day of the month before (January goes back to December of the year before).
    return QDate(anniversary.year(), anniversary.month(), 1).addDays(-1);
}

qint64 ProposedNextServiceMileage(qint64 currentMileage, qint64 firstService, qint64 betweenServices)
{
    // A reading equal to the first service still proposes that service. Past it, the interval runs
    // from the current reading: 12500 with a first service at 10000 and 12000 between services
    // gives 24500.
    return currentMileage <= firstService ? firstService : currentMileage + betweenServices;
}

std::optional<QString> ProposedPurchasePrice(qint64 insuranceValue)
{
    // The value is a whole number, so 99999 is the largest accepted, giving "99999.00"; 100000
    // gives nothing.
    if (Currency::fromInt(insuranceValue) > PurchasePriceLimit())
        return std::nullopt;
    return QString::number(insuranceValue) + QStringLiteral(".00");
}

int MinimumEngineSize(int insuranceType) { return insuranceType == 5 ? 50 : 500; }

QStringList StatusChoices()
{
    return {QStringLiteral("Available"), QStringLiteral("In for service"), QStringLiteral("In for repairs"),
            QStringLiteral("Other")};
}

// Positions follow the order of StatusChoices and must match the array in StatusOfChoice. Statuses
// 1, 4 and 5 also give 0, so converting back turns them into status 0; the round trip holds only
// for 0, 2, 3 and 6.
int StatusChoiceIndex(int status)
{
    switch (status) {
    case 2: return 1;
    case 3: return 2;
    case 6: return 3;
    default: return 0;
    }
}

int StatusOfChoice(int index)
{
    static const int statuses[] = {0, 2, 3, 6};
    return index >= 0 && index < 4 ? statuses[index] : 0;
}

QStringList ShowChoices()
{
    return {QStringLiteral("All vehicles"), QStringLiteral("Current vehicles only"),
            QStringLiteral("Disposed vehicles only")};
}

QString ShowFilter(int choice)
{
    // Choices are positions in ShowChoices, so reordering that list means renumbering these cases.
    switch (choice) {
    case 1: return QStringLiteral("(STATUS <> 4) and (STATUS <> 5)");
    case 2: return QStringLiteral("(STATUS = 4) or (STATUS = 5)");
    default: return QString();
    }
}

std::optional<VehicleFault> FirstVehicleFault(const VehicleCheckInput& in)
{
    auto fault = [](const char* field, const QString& message) {
        return std::optional<VehicleFault>(VehicleFault{QString::fromLatin1(field), message});
    };
    if (in.insuranceValue <= 0)
        return fault("INSVAL", QStringLiteral("You must enter the vehicle value"));
    if (in.vinShown && in.vin.trimmed().isEmpty())
        return fault("VIN", QStringLiteral("Please enter the VIN number"));
    if (in.vemkoGroup.trimmed().isEmpty())
        return fault("VEMKOGRP", QStringLiteral("Please enter the remote server group"));
    // The minimum itself passes: with 500, an engine of 500 cc is accepted and 499 is refused.
    if (in.engineSize < in.minimumEngineSize)
        return fault("SIZE", QStringLiteral("Please enter the engine size in cc (minimum value ")
                                 + QString::number(in.minimumEngineSize) + QLatin1Char(')'));
    if (in.kind == VehicleKind::Owned && in.buyPrice <= Currency())
        return fault("BUYPRICE", QStringLiteral("Please enter the purchase price"));
    if (in.kind != VehicleKind::Temporary && in.dueMiles <= 0)
        return fault("DUEMILES", QStringLiteral("Please enter the next service mileage"));
    if (in.mileage <= 0)
        return fault("MILEAGE", QStringLiteral("Please enter the mileage"));
    // The checks that differ by kind come last. Leased and temporary vehicles share the LEASEMONTH
    // field, but the message asks for a weekly cost for one and a daily cost for the other.
    switch (in.kind) {
    case VehicleKind::Leased:
        if (in.leaseCost <= Currency())
            return fault("LEASEMONTH", QStringLiteral("You must enter the lease cost per week"));
        if (in.leaseMileage <= 0)
            return fault("LMILEAGE", QStringLiteral("You must enter the lease return mileage"));
        break;
    case VehicleKind::Temporary:
        if (in.leaseCost <= Currency())
            return fault("LEASEMONTH", QStringLiteral("You must enter the vehicle cost per day"));
        break;
    case VehicleKind::Owned:
        if (in.deprRate <= Currency())
            return fault("DEPRRATE", QStringLiteral("You must enter the depreciation"));
        break;
    }
    return std::nullopt;
}

std::optional<QString> TariffMismatch(int insuranceType, int groupType, const QStringList& insuranceNames,
                                      const QStringList& groupTypeNames, bool hint)
{
    // Type 0 stands for a failed lookup and is answered first, so the fit test below compares two
    // types that were found.
    if (insuranceType == 0)
        return QStringLiteral("The make and model was not found");
    if (groupType == 0)
        return QStringLiteral("The price tariff was not found");
    if (GroupTypeFitsInsuranceType(groupType, insuranceType))
        return std::nullopt;
    // Types count from 1 and list entries from 0. A type outside the list leaves its name blank in
    // the message instead of reading past the end.
    auto nth = [](const QStringList& names, int n) { return n >= 1 && n <= names.size() ? names[n - 1] : QString(); };
    QString text = QStringLiteral("The make and model insurance type is : ") + nth(insuranceNames, insuranceType)
        + QLatin1Char('\n') + QStringLiteral("The vehicle group type of vehicle is : ")
        + nth(groupTypeNames, groupType) + QLatin1Char('\n')
        + QStringLiteral("Please set the correct make and model and price tariff for this vehicle");
    if (hint)
        text += QLatin1Char('\n')
            + QStringLiteral("This can be done in the Vehicle match tab on the Utilities section in Setup and General "
                             "Maintenance");
    return text;
}

bool MakeModelComplete(const MakeModelData& d)
{
    if (d.firstService <= 0 || d.serviceMiles <= 0 || d.serviceWeeks <= 0)
        return false;
    if (d.modelType.trimmed().isEmpty() || d.insType.trimmed().isEmpty() || d.derivative.trimmed().isEmpty())
        return false;
    bool ok = false;
    // The type is kept as text, which WriteNewMakeModel pads to three digits; "001" converts to 1.
    // Text that isn't a number skips the weight and seats checks. For types other than 1 and 2
    // that writer stores both as zero, so zero is no gap there.
    const int type = d.insType.trimmed().toInt(&ok);
    if (ok && type == 1 && d.weight <= 0)
        return false;
    if (ok && type == 2 && d.seats <= 0)
        return false;
    return true;
}

std::optional<QDate> DueMidDate(const QDate& lastReturn, const QDate& today)
{
    if (!lastReturn.isValid() || lastReturn == today || lastReturn.daysTo(today) >= 7)
        return std::nullopt;
    // The new date is exactly 7 days old, so a second vehicle added the same day finds nothing to
    // move. With today 10 June, a return of 8 June becomes 3 June, and one of 3 June is left
    // alone.
    return today.addDays(-7);
}

} // namespace master
