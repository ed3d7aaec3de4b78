// The calculated fields of the report data module's tables: texts and sums the layouts print
// for the current record.
#include "reports/dmtarq/DMTarq.h"

#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"

namespace {

QString text(db::Table& t, const char* field) { return t.field(field).asString(); }
bool flag(db::Table& t, const char* field) { return t.field(field).asBoolean(); }
int number(db::Table& t, const char* field) { return static_cast<int>(t.field(field).asInteger()); }

bool onRecord(db::Table& t) { return t.isOpen() && !t.eof(); }

} // namespace

TDMTarq::VehicleFields TDMTarq::VehicleCalcFields()
{
    VehicleFields f;
    if (!active_ || !onRecord(Vehicle))
        return f;
    if (db::Table* groups = lookUp(groupLookUp_, Group, QStringLiteral("GROUP"))) {
        if (groups->seek(text(Vehicle, "GROUP").left(2), db::SeekMode::Exact)) {
            f.GroupDescription = text(*groups, "DESC");
            f.IsAVan = IsCommercialType(text(*groups, "VCLTYPE"));
        } else {
            f.GroupDescription = QStringLiteral("Not on file");
        }
    }
    if (Breakdown.isOpen())
        f.BreakdownCover = Breakdown.seek(text(Vehicle, "BREAKDOWN"), db::SeekMode::Exact) ? text(Breakdown, "DESC")
                                                                                           : QStringLiteral("Not on file");
    f.OwnedType = QStringLiteral("O");
    if (flag(Vehicle, "TEMPORARY"))
        f.OwnedType = QStringLiteral("T");
    if (flag(Vehicle, "LEASE"))
        f.OwnedType = QStringLiteral("L");
    f.IsSpare = YesNoText(flag(Vehicle, "SPARE"));
    f.IsImmobiliser = YesNoText(flag(Vehicle, "IMMOBILISE"));
    f.IsTacho = YesNoText(flag(Vehicle, "TACHOGRAPH"));
    if (VType.isOpen()) {
        // A make and model that is not on file leaves the fields of the record the seek
        // reached (empty past the last one).
        VType.seek(FormatNumber6(Vehicle.field("VTYPE").asInteger()), db::SeekMode::Soft);
        f.MakeAndModel = text(VType, "MAKE") + ' ' + text(VType, "MODEL");
        f.VehicleMake = text(VType, "MAKE");
        f.ModelType = text(VType, "MODELTYPE");
        f.EngineType = flag(VType, "DIESEL") ? QStringLiteral("Diesel") : QStringLiteral("Petrol");
    }
    switch (number(Vehicle, "STATUS")) {
    case 0: f.VehicleStatus = QStringLiteral("Available"); break;
    case 1: f.VehicleStatus = QStringLiteral("Booked out on RA") + FormatNumber6(Vehicle.field("RA_NO").asInteger()); break;
    case 2: f.VehicleStatus = QStringLiteral("In for service"); break;
    case 3: f.VehicleStatus = QStringLiteral("In for repairs"); break;
    case 4:
        f.VehicleStatus = flag(Vehicle, "LEASE") ? QStringLiteral("Lease returned") : QStringLiteral("Vehicle sold");
        break;
    case 5: f.VehicleStatus = QStringLiteral("Written off"); break;
    case 6: f.VehicleStatus = QStringLiteral("Other"); break;
    default: break;
    }
    // The category's name, looked up in the data folder's category table (opened on first
    // use; no name while there is none).
    if (!Category.isOpen()) {
        try {
            Category.setFolder(MainState().GetLocation(TMainState::LocDataFolder));
            Category.open();
        } catch (const db::DbError&) {
        }
    }
    if (Category.isOpen() && Category.seek(text(Vehicle, "CATEGORY"), db::SeekMode::Exact))
        f.CategoryDesc = text(Category, "CATEGORY");
    return f;
}

QString TDMTarq::RenterCalcFields()
{
    if (!active_ || !onRecord(Renter))
        return QString();
    return text(Renter, "TITLE") + ' ' + text(Renter, "FORENAME") + ' ' + text(Renter, "SURNAME");
}

TDMTarq::ExtraDefFields TDMTarq::ExtraDefCalcFields()
{
    ExtraDefFields f;
    if (!active_ || !onRecord(ExtraDef))
        return f;
    f.Charge = flag(ExtraDef, "ALLOW") ? QStringLiteral("Charge") : QStringLiteral("Credit");
    f.AutoPrompt = YesNoText(flag(ExtraDef, "PROMPT"));
    f.AddRent = YesNoText(flag(ExtraDef, "RENTREV"));
    f.AddInsure = YesNoText(flag(ExtraDef, "INSURE"));
    f.IsMulti = YesNoText(flag(ExtraDef, "MULTI"));
    f.VATRate = FormatCurr(QStringLiteral("%2.2f"), VATRateOfCode(number(ExtraDef, "VAT")));
    f.RevType = YesNoText(flag(ExtraDef, "RENTREV")) + YesNoText(flag(ExtraDef, "INSURE"));
    return f;
}

TDMTarq::ServiceFields TDMTarq::ServiceCalcFields()
{
    ServiceFields f;
    if (!active_ || !onRecord(Service))
        return f;
    f.InvCred = flag(Service, "CREDIT") ? QStringLiteral("Credit") : QStringLiteral("Invoice");
    static const char* const types[] = {"Prefleet", "Service",  "M.O.T.", "Mechanical", "Bodywork",
                                        "Tyres",    "Exhaust",  "R.F.L.", "Other",      "Estimate"};
    const int type = number(Service, "TRANTYPE");
    if (type >= 0 && type <= 9)
        f.TransactionType = QString::fromLatin1(types[type]);
    return f;
}

TDMTarq::BookingFields TDMTarq::BookingCalcFields()
{
    BookingFields f;
    if (!active_ || !onRecord(Booking))
        return f;
    const QDate start = Booking.field("STARTDATE").asDate();
    if (start.isValid())
        f.RentalTo = start.addDays(Booking.field("HIREDAYS").asInteger());
    f.IsCOI = IsOwnInsurance(number(Booking, "RESTYPE")) ? QStringLiteral("COI") : QString();
    f.TotalInvoiced = Booking.field("GRANDTOTAL").asCurrency() + Booking.field("IPTCHARGED").asCurrency()
                      + Booking.field("VAT").asCurrency();
    f.Outstanding = f.TotalInvoiced - Booking.field("TOTALPAID").asCurrency();
    return f;
}

TDMTarq::SDataFields TDMTarq::SDataCalcFields()
{
    SDataFields f;
    if (!active_ || !onRecord(SData))
        return f;
    const int category = number(SData, "CAT");
    static const char* const categories[] = {"Revenue", "Direct expenses", "General operating expenses"};
    if (category >= 0 && category <= 2)
        f.Category = QString::fromLatin1(categories[category]);
    const QString key = FormatCurr(QStringLiteral("%1.0f"), Currency::fromInt(category)) + text(SData, "INCODE");
    if (SDef.isOpen() && SDef.seek(key, db::SeekMode::Exact))
        f.Description = text(SDef, "DESC");
    else
        f.Description = QStringLiteral("** not on file **");
    return f;
}

QString TDMTarq::CashCalcFields()
{
    if (!active_ || !onRecord(Cash))
        return QString();
    static const char* const kinds[] = {"Advance deposit",  "Rental agreement",     "Rental agreement",
                                        "Extension",        "Invoice",              "Clear aged debt",
                                        "Held monies refunded", "Held monies used", "Refunded",
                                        "Allocated to invoice"};
    const int kind = number(Cash, "DEPOSIT");
    return kind >= 0 && kind <= 9 ? QString::fromLatin1(kinds[kind]) : QString();
}

QString TDMTarq::CashSumCalcFields()
{
    if (!onRecord(CashSum))
        return QString();
    return FormatRANumber(CashSum.field("RA_NO").asInteger(), number(CashSum, "INTERIM"));
}

QString TDMTarq::VemkoErrCalcFields()
{
    if (!onRecord(VemkoErr))
        return QString();
    return QuoteTypeText(number(VemkoErr, "ERRTYPE"));
}
