/*
 * Works out printed texts from the current records of the tables it is given. Most functions only
 * read, so the caller must have positioned the table first. BreakdownCoverOf and SeekVehicleType
 * also seek, and so move the lookup table they are handed to another record.
 */
#include "reports/ReportCalcFields.h"

#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"

namespace reportcalc {

namespace {

QString text(db::Table& t, const char* field) { return t.field(field).asString(); }
bool flag(db::Table& t, const char* field) { return t.field(field).asBoolean(); }
int number(db::Table& t, const char* field) { return static_cast<int>(t.field(field).asInteger()); }

} // namespace

ExtraDefFields ExtraDefOf(db::Table& extraDef)
{
    ExtraDefFields f;
    f.Charge = flag(extraDef, "ALLOW") ? QStringLiteral("Charge") : QStringLiteral("Credit");
    f.AutoPrompt = YesNoText(flag(extraDef, "PROMPT"));
    f.AddRent = YesNoText(flag(extraDef, "RENTREV"));
    f.AddInsure = YesNoText(flag(extraDef, "INSURE"));
    f.IsMulti = YesNoText(flag(extraDef, "MULTI"));
    f.VATRate = FormatCurr(QStringLiteral("%2.2f"), VATRateOfCode(number(extraDef, "VAT")));
    // Joins the two texts without a space, so both must be set by now.
    f.RevType = f.AddRent + f.AddInsure;
    return f;
}

ServiceFields ServiceOf(db::Table& service)
{
    ServiceFields f;
    f.InvCred = flag(service, "CREDIT") ? QStringLiteral("Credit") : QStringLiteral("Invoice");
    // The position in the list is the stored TRANTYPE code, from 0 for "Prefleet" to 9 for
    // "Estimate"; reordering it would rename existing records.
    static const char* const types[] = {"Prefleet", "Service", "M.O.T.", "Mechanical", "Bodywork",
                                        "Tyres",    "Exhaust", "R.F.L.", "Other",      "Estimate"};
    const int type = number(service, "TRANTYPE");
    // Any other code leaves the text empty and keeps the index inside the array.
    if (type >= 0 && type <= 9)
        f.TransactionType = QString::fromLatin1(types[type]);
    return f;
}

// Three hire days from 1 March give 4 March: the start day is not counted as one of them.
QDate RentalToOf(db::Table& booking)
{
    const QDate start = booking.field("STARTDATE").asDate();
    return start.isValid() ? start.addDays(booking.field("HIREDAYS").asInteger()) : QDate();
}

QString IsCOIOf(db::Table& booking)
{
    return IsOwnInsurance(number(booking, "RESTYPE")) ? QStringLiteral("COI") : QString();
}

QString VehicleStatusOf(db::Table& vehicle)
{
    switch (number(vehicle, "STATUS")) {
    case 0: return QStringLiteral("Available");
    case 1: return QStringLiteral("Booked out on RA") + FormatNumber6(vehicle.field("RA_NO").asInteger());
    case 2: return QStringLiteral("In for service");
    case 3: return QStringLiteral("In for repairs");
    // One code covers both ways of leaving the fleet; the LEASE flag tells them apart.
    case 4: return flag(vehicle, "LEASE") ? QStringLiteral("Lease returned") : QStringLiteral("Vehicle sold");
    case 5: return QStringLiteral("Written off");
    case 6: return QStringLiteral("Other");
    default: return QString();
    }
}

QString BreakdownCoverOf(db::Table& breakdown, db::Table& vehicle)
{
    // DESC is read only after an exact match, as otherwise it would describe some other code.
    return breakdown.seek(text(vehicle, "BREAKDOWN"), db::SeekMode::Exact) ? text(breakdown, "DESC")
                                                                            : QStringLiteral("Not on file");
}

VehicleTypeFields SeekVehicleType(db::Table& vtype, db::Table& vehicle)
{
    // The key is the number formatted by FormatNumber6, not the bare integer. The seek's result is
    // not looked at, so the fields below come from whatever record it reached.
    vtype.seek(FormatNumber6(vehicle.field("VTYPE").asInteger()), db::SeekMode::Soft);
    VehicleTypeFields f;
    f.MakeAndModel = text(vtype, "MAKE") + ' ' + text(vtype, "MODEL");
    f.EngineType = flag(vtype, "DIESEL") ? QStringLiteral("Diesel") : QStringLiteral("Petrol");
    return f;
}

} // namespace reportcalc
