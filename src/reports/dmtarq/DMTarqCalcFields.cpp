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

// Tests isOpen first, so eof is not asked of a closed table. The calculated fields below rely on
// this check before they read a field.
bool onRecord(db::Table& t) { return t.isOpen() && !t.eof(); }

} // namespace

// Reads Vehicle's current record and does not move it, but seeks in the group, type and category
// tables, so their cursors may stand elsewhere afterwards. Without an active module or a current
// vehicle the result comes back with its defaults.
TDMTarq::VehicleFields TDMTarq::VehicleCalcFields()
{
    VehicleFields f;
    if (!active_ || !onRecord(Vehicle))
        return f;
    if (db::Table* groups = lookUp(groupLookUp_, Group, QStringLiteral("GROUP"))) {
        // Only the first two characters of the vehicle's group make the key, so a group "B2X" is
        // looked up as "B2". When the seek fails, IsAVan keeps its default, because the commercial
        // type comes from the group record and not from the vehicle.
        if (groups->seek(text(Vehicle, "GROUP").left(2), db::SeekMode::Exact)) {
            f.GroupDescription = text(*groups, "DESC");
            f.IsAVan = IsCommercialType(text(*groups, "VCLTYPE"));
        } else {
            f.GroupDescription = QStringLiteral("Not on file");
        }
    }
    if (Breakdown.isOpen())
        f.BreakdownCover = reportcalc::BreakdownCoverOf(Breakdown, Vehicle);
    // Later tests override earlier ones: a vehicle flagged both TEMPORARY and LEASE ends as "L",
    // and one with neither flag stays "O".
    f.OwnedType = QStringLiteral("O");
    if (flag(Vehicle, "TEMPORARY"))
        f.OwnedType = QStringLiteral("T");
    if (flag(Vehicle, "LEASE"))
        f.OwnedType = QStringLiteral("L");
    f.IsSpare = YesNoText(flag(Vehicle, "SPARE"));
    f.IsImmobiliser = YesNoText(flag(Vehicle, "IMMOBILISE"));
    f.IsTacho = YesNoText(flag(Vehicle, "TACHOGRAPH"));
    if (VType.isOpen()) {
        // This must come before the reads of MAKE and MODELTYPE, which take whatever record VType
        // stands on after the call.
        const reportcalc::VehicleTypeFields type = reportcalc::SeekVehicleType(VType, Vehicle);
        f.MakeAndModel = type.MakeAndModel;
        f.EngineType = type.EngineType;
        f.VehicleMake = text(VType, "MAKE");
        f.ModelType = text(VType, "MODELTYPE");
    }
    f.VehicleStatus = reportcalc::VehicleStatusOf(Vehicle);
    // The category's name, looked up in the data folder's category table (opened on first
    // use; no name while there is none).
    if (!Category.isOpen()) {
        // A failed open is swallowed so that a missing category table costs only the name and not
        // the whole report. While the table is not open, the next vehicle tries again.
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

// Joins the parts of the renter the cursor stands on, so the caller positions Renter first;
// Gen12GetData does so with a seek just before calling this.
QString TDMTarq::RenterCalcFields()
{
    if (!active_ || !onRecord(Renter))
        return QString();
    return text(Renter, "TITLE") + ' ' + text(Renter, "FORENAME") + ' ' + text(Renter, "SURNAME");
}

TDMTarq::ExtraDefFields TDMTarq::ExtraDefCalcFields()
{
    return active_ && onRecord(ExtraDef) ? reportcalc::ExtraDefOf(ExtraDef) : ExtraDefFields{};
}

TDMTarq::ServiceFields TDMTarq::ServiceCalcFields()
{
    return active_ && onRecord(Service) ? reportcalc::ServiceOf(Service) : ServiceFields{};
}

TDMTarq::BookingFields TDMTarq::BookingCalcFields()
{
    BookingFields f;
    if (!active_ || !onRecord(Booking))
        return f;
    f.RentalTo = reportcalc::RentalToOf(Booking);
    f.IsCOI = reportcalc::IsCOIOf(Booking);
    // For example, 100.00 with 5.00 IPT and 20.00 VAT gives 125.00 invoiced; with 50.00 paid,
    // 75.00 is outstanding. Payments above the invoiced sum make Outstanding negative.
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
    // The test keeps the index inside the three texts; another number leaves Category at its
    // default, though it still goes into the key below.
    if (category >= 0 && category <= 2)
        f.Category = QString::fromLatin1(categories[category]);
    // The key is the category number without decimals followed directly by the code, so category 1
    // with INCODE "07" seeks "107". A closed SDef gives the same text as a failed seek.
    const QString key = FormatCurr(QStringLiteral("%1.0f"), Currency::fromInt(category)) + text(SData, "INCODE");
    if (SDef.isOpen() && SDef.seek(key, db::SeekMode::Exact))
        f.Description = text(SDef, "DESC");
    else
        f.Description = QStringLiteral("** not on file **");
    return f;
}

// The kind is the position in the list, so the order of the texts must not change: 4 gives
// "Invoice", and 1 and 2 share one text. A number outside 0 to 9 gives an empty string.
QString TDMTarq::CashKindText(int kind)
{
    static const char* const kinds[] = {"Advance deposit",  "Rental agreement",     "Rental agreement",
                                        "Extension",        "Invoice",              "Clear aged debt",
                                        "Held monies refunded", "Held monies used", "Refunded",
                                        "Allocated to invoice"};
    return kind >= 0 && kind <= 9 ? QString::fromLatin1(kinds[kind]) : QString();
}

QString TDMTarq::CashCalcFields()
{
    if (!active_ || !onRecord(Cash))
        return QString();
    return CashKindText(number(Cash, "DEPOSIT"));
}

// Needs only a current CashSum record; active_ plays no part here, nor in VemkoErrCalcFields.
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
