/*
 * Turns the numbers and codes stored in records into texts, classes and insurance groups. One half
 * is pure: fixed tables and switches that depend on their arguments alone. The other half seeks in
 * database tables and passes what it finds to the pure half. Those look-ups move the table they
 * seek in, be it the caller's or the main window's shared R12 table, except for the model look-up,
 * which opens a cursor of its own.
 */
#include "main/genfunc/CodeTexts.h"

#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"

#include <array>
#include <initializer_list>

namespace {

struct RentalType {
    const char* code;
    const char* description;
};

// The position in the table is the rental type number, so the order must not change: COINAM is 0
// and CRTCOI is 11. The class tests further down, such as IsCompanyRental, list these same
// positions, and RentalTypeText has the last one as its limit. A new type has to be added in all
// these places.
constexpr std::array<RentalType, 12> kRentalTypes{{
    {"COINAM", "COINAM Payee is a company, on customer own insurance, plus named drivers"},
    {"PRSBIN", "PRSBIN Payee is a private renter who is driving on your insurance plus additional drivers"},
    {"COIADO", "COIADO Payee is a company, on customer own insurance, with unnamed but authorised drivers only"},
    {"BINCOM", "BINCOM Payee is a company, on your insurance, plus named drivers"},
    {"NDRBIN", "NDRBIN Payee is a private renter who is NOT driving, on your insurance, with named drivers"},
    {"RENOIN", "RENOIN Payee is a private renter, driver on his/her own insurance, plus additional drivers"},
    {"NDROIN", "NDROIN Payee is a private renter who is NOT driving, on his/her own insurance, with additional drivers"},
    {"DUZUVE1", "DUZUVE1 Central reservations booking delivered to an individual"},
    {"CRTPRS", "CRTPRS Courtesy car to a private renter who is driving on your insurance"},
    {"CRTPOI", "CRTPOI Courtesy car to a private renter on customer own insurance"},
    {"CRTCOM", "CRTCOM Courtesy car to a company who is driving on your insurance"},
    {"CRTCOI", "CRTCOI Courtesy car to a company on customer own insurance"},
}};

bool oneOf(int value, std::initializer_list<int> set)
{
    for (int v : set)
        if (v == value)
            return true;
    return false;
}

struct InsuranceGroup {
    const char* code;
    const char* description;
};

// InsuranceGroupOfModel returns positions in this table, not the group codes: position 2 is the
// group with code "8".
constexpr std::array<InsuranceGroup, 4> kInsuranceGroups{{
    {"1", "Group   1 =  Cars (with 5 or less passenger seats) up to 2.5 engine size and Vans up to 3.5 tonnes"},
    {"4", "Group   4 =  Cars (with 5 or less passenger seats) over 2.5 engine size"},
    {"8", "Group   8 =  Any vehicle with at least 6 and up to 16 passenger seats"},
    {"12", "Group 12 =  Any van over 3.5 tonnes up to 7.5 tonnes"},
}};

const InsuranceGroup& insuranceGroup(int index)
{
    // The -1 that InsuranceGroupOfModel gives for a model not on file also ends up at the first
    // group here, so a caller that has to tell the two apart must test the index before asking for
    // a text.
    return kInsuranceGroups[index >= 0 && index < 4 ? static_cast<std::size_t>(index) : 0];
}

} // namespace

QString RentalTypeText(int rentalType, bool withDescription)
{
    if (rentalType > 11)
        return QStringLiteral("Unknown");
    const RentalType& t = kRentalTypes[static_cast<std::size_t>(rentalType < 0 ? 0 : rentalType)];
    return QString::fromLatin1(withDescription ? t.description : t.code);
}

bool IsCompanyRental(int rentalType) { return oneOf(rentalType, {0, 2, 3, 7, 10, 11}); }
bool IsRenterDriving(int rentalType) { return oneOf(rentalType, {1, 5, 8, 9}); }
bool IsAuthorisedDriversOnly(int rentalType) { return oneOf(rentalType, {2, 11}); }
bool IsCourtesyCar(int rentalType) { return oneOf(rentalType, {8, 9, 10, 11}); }
bool IsOwnInsurance(int rentalType) { return oneOf(rentalType, {0, 2, 5, 6, 7, 9, 11}); }

QString AgreementStatusText(int status, bool invoiced, std::int64_t creditAgreementNumber)
{
    // A credit note number outranks the status, so neither status nor invoiced is looked at once
    // it is above 0.
    if (creditAgreementNumber > 0)
        return QStringLiteral("Credit RA ") + FormatNumber6(creditAgreementNumber);
    // Statuses above 2 read as closed or invoiced, while 0 and negative ones fall through to
    // "Entered".
    if (status > 2)
        status = 2;
    switch (status) {
    case 1:
        return QStringLiteral("Booked out");
    case 2:
        return invoiced ? QStringLiteral("Invoiced  ") : QStringLiteral("Closed    ");
    default:
        return QStringLiteral("Entered   ");
    }
}

QString VehicleStatusText(int status, bool lease, std::int64_t agreementNumber, bool temporary)
{
    switch (status) {
    case 0:
        return QStringLiteral("Available");
    case 1:
        return QStringLiteral("Booked out on RA") + FormatCurr(QStringLiteral("%6.0f"), Currency::fromInt(agreementNumber));
    case 2:
        return QStringLiteral("In for service");
    case 3:
        return QStringLiteral("In for repairs");
    case 4:
        // Lease is tested before temporary, so a vehicle with both flags reads as a returned lease
        // vehicle.
        if (lease)
            return QStringLiteral("Lease vehicle returned");
        if (temporary)
            return QStringLiteral("Temporary vehicle off fleet");
        return QStringLiteral("Vehicle sold");
    case 5:
        return QStringLiteral("Written off");
    case 6:
        return QStringLiteral("Other");
    default:
        return QString();
    }
}

QString QuoteTypeText(int requestType)
{
    static const char* const kTexts[] = {
        "Quick quote (reservation)",
        "Get quote (new agreement)",
        "Accept quote (new agreement)",
        "Activate quote",
        "Get quote (agreement amendment)",
        "Accept quote (agreement amendment)",
        "Get quote (close agreement)",
        "Accept quote (close agreement)",
        "Complete quote",
    };
    // The upper limit is the last position of kTexts and has to grow with it.
    if (requestType < 0 || requestType > 8)
        return QStringLiteral("Unknown");
    return QString::fromLatin1(kTexts[requestType]);
}

QString SizeUnitText(const QString& insuranceType)
{
    const QString t = insuranceType.trimmed();
    if (t == QLatin1String("1"))
        return QStringLiteral("Weight (tonnes)");
    if (t == QLatin1String("2"))
        return QStringLiteral("Passenger seats");
    return QString();
}

QString InsuranceGroupDescription(int index) { return QString::fromLatin1(insuranceGroup(index).description); }

QString InsuranceGroupCode(int index) { return QString::fromLatin1(insuranceGroup(index).code); }

// Chooses by insurance type first; weight matters for type 1 alone and engine size for type 3
// alone. The result is a position in kInsuranceGroups, or -1.
int InsuranceGroupOfModel(int insuranceType, Currency weight, const QString& engineSize)
{
    const int t = insuranceType;
    switch (t) {
    case 0:
        return -1;
    case 1:
        // Raw currency values count ten-thousandths, so 35000 is 3.5 tonnes. Exactly 3.5 stays in
        // the first group; 3.6 goes to the last.
        return weight > Currency::fromRaw(35000) ? 3 : 0;
    case 2:
    case 4:
        return 2;
    case 3:
        // The engine size is compared in the thousands: "1998" gives 0 and "2998" gives 1. A text
        // that reads as 0 gives 0 as well.
        return SafeStrToCurr(engineSize) < Currency::fromInt(2500) ? 0 : 1;
    case 5:
    case 6:
        return 0;
    default:
        // Types above 6 are put in the second group; negative ones count as not on file, like 0.
        return t > 0 ? 1 : -1;
    }
}

// The group types 1 to 9 are shared out without overlap, so a group type fits one insurance type
// at most.
bool GroupTypeFitsInsuranceType(int groupType, int insuranceType)
{
    switch (insuranceType) {
    case 1:
        return oneOf(groupType, {2, 5});
    case 2:
        return oneOf(groupType, {3, 4});
    case 3:
        return groupType == 1;
    case 4:
        return groupType == 7;
    case 5:
        return groupType == 8;
    case 6:
        return oneOf(groupType, {6, 9});
    default:
        return false;
    }
}

int InsuranceGroupIndex(db::Table& models, const QString& engineSize, std::int64_t modelCode)
{
    db::Table byType;
    byType.setDatabase(models.database());
    byType.setTableName(models.tableName());
    // The filter and, after opening, its on or off state are copied so that this cursor works on
    // the same selection of records as the caller's.
    byType.setFilter(models.filter());
    byType.open();
    byType.setFiltered(models.filtered());
    byType.setIndexName(QStringLiteral("TYPE"));
    // Stays 0 when the seek fails, which InsuranceGroupOfModel turns into -1.
    int insuranceType = 0;
    Currency weight;
    if (byType.seek(FormatNumber6(modelCode), db::SeekMode::Soft)) {
        insuranceType = Str2Int(byType.field("INSTYPE").asString().trimmed());
        weight = byType.field("WEIGHT").asCurrency();
    }
    byType.close();
    return InsuranceGroupOfModel(insuranceType, weight, engineSize);
}

QString VemkoTypeDescription(const QString& typeCode)
{
    static const char* const kNames[] = {"Car", "Van", "MPV", "Minibus", "7.5 tonne", "Van", "MPV", "Car", "Van"};
    const int n = Str2Int(typeCode.trimmed());
    // "004" is read as 4 and takes kNames[3], "Minibus". The names repeat because several type
    // numbers share one.
    return n >= 1 && n <= 9 ? QString::fromLatin1(kNames[n - 1]) : QString();
}

namespace {

// The main window's R12 table on the type's record (soft seek), or null.
db::Table* r12At(const QString& typeCode)
{
    db::Table* r12 = MainState().R12();
    if (!r12 || !r12->isOpen())
        return nullptr;
    // The result of the seek is not used: only running past the last record counts as nothing
    // found. The seek moves the main window's own table, so code that relies on its current record
    // must seek again afterwards.
    r12->seek(typeCode, db::SeekMode::Soft);
    return r12->eof() ? nullptr : r12;
}

} // namespace

QString VehicleTypeDescription(const QString& typeCode, bool local)
{
    db::Table* r12 = r12At(typeCode);
    if (!r12)
        return QString();
    // Without local, the name comes from the TYPE of the record reached, which differs from
    // typeCode when the soft seek landed on a later record.
    return local ? r12->field("DESCR").asString() : VemkoTypeDescription(r12->field("TYPE").asString());
}

bool IsCommercialType(const QString& typeCode)
{
    db::Table* r12 = r12At(typeCode);
    // No R12 record counts as not commercial.
    return r12 && r12->field("COMMERCIAL").asBoolean();
}

QString GroupDescription(db::Table& groups, const QString& groupCode, bool withType)
{
    if (!groups.seek(groupCode, db::SeekMode::Soft))
        return QString();
    QString text = groups.field("DESC").asString();
    // This also moves the R12 table. When no type is found there, the description is empty and the
    // text ends in " ()".
    if (withType)
        text += QStringLiteral(" (") + VehicleTypeDescription(groups.field("VCLTYPE").asString(), true) + ')';
    return text;
}

QString RentalNameNotOnFile(bool isCompany)
{
    return isCompany ? QStringLiteral("Company name not on file") : QStringLiteral("Renter name not on file");
}

QString RenterOrCompanyName(db::Table& renters, db::Table& companies, bool isCompany, std::int64_t account)
{
    const QString key = FormatNumber6(account);
    if (isCompany) {
        if (!companies.seek(key, db::SeekMode::Soft))
            return RentalNameNotOnFile(true);
        return companies.field("CONAME").asString();
    }
    if (!renters.seek(key, db::SeekMode::Soft))
        return RentalNameNotOnFile(false);
    // The renter's record is read straight after the seek, while the table still stands on it.
    return FullName(renters.field("TITLE").asString(), renters.field("SURNAME").asString(), false,
                    renters.field("FORENAME").asString());
}
