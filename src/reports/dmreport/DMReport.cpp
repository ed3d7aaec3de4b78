/*
 * Holds the report tables and works out, for whichever record each table stands on, the fields the
 * layouts print beyond the stored ones. The constructor names the tables and hooks the calculated
 * fields to the data sources, but opens nothing; until SetActive switches them on, those fields
 * come out empty. For booking lines, GetDetails finds the account's name and telephones, taking
 * them from the store that DetailsAhead fills in one pass or else seeking them in the tables. Both
 * move shared cursors, so the position of Booking, Group, Renter and Company matters to callers.
 */
#include "reports/dmreport/DMReport.h"

#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "reports/dmtarq/PeriodExtras.h"

#include <QSet>

namespace {

QString text(db::Table& t, const char* field) { return t.field(field).asString(); }
bool flag(db::Table& t, const char* field) { return t.field(field).asBoolean(); }
int number(db::Table& t, const char* field) { return static_cast<int>(t.field(field).asInteger()); }
// A closed table counts as having no record, so the calculated fields can be asked for whichever
// tables a window has opened.
bool onRecord(db::Table& t) { return t.isOpen() && !t.eof(); }

} // namespace

TDMReport::TDMReport(QObject* owner)
    : QObject(owner)
    , DSGroup(Group)
    , DSTariff(Tariff)
    , DSVehicle(Vehicle)
    , DSRenter(Renter)
    , DSExtDef(ExtraDef)
    , DSSource(Source)
    , DSPayType(PayType)
    , DSService(Service)
    , DSBooking(Booking)
    , DSExtra(Extra)
    , DSBreakdown(Breakdown)
    , DSCompany(Company)
{
    struct Component {
        db::Table* table;
        const char* name;
        const char* index;
    };
    const Component components[] = {
        {&Group, "GROUPS", "VCLTYPE"},   {&Tariff, "TARIFF", "TARIFF"},    {&Vehicle, "VEHICLE", ""},
        {&Renter, "RENTER", "RENTER"},   {&ExtraDef, "EXTDEF", "EXTDEF"},  {&Source, "SOURCE", "SOURCE"},
        {&PayType, "PAYTYPE", "PAYMETH"}, {&Service, "SERVICE", "UNIT"},   {&Booking, "BOOKING", "RESERVE"},
        {&Extra, "EXTRA", "ITEM"},       {&Breakdown, "BREAK", "BREAK"},   {&VType, "VTYPE", "TYPE"},
        {&Interim, "INTERIM.ADT", "RES"}, {&System, "SYSTEM.ADT", ""},     {&CashOut, "cashout.ADT", ""},
        {&Company, "COMPANY.ADT", "ID"},
    };
    for (const Component& c : components) {
        c.table->setTableName(QString::fromLatin1(c.name));
        // Tables listed with an empty index name are left without one.
        if (*c.index)
            c.table->setIndexName(QString::fromLatin1(c.index));
    }
    setUpSources();
}

TDMReport::~TDMReport() { CloseTables(); }

bool TDMReport::Open(db::Table& table, const QString& index, const QString& caption)
{
    return OpenTable(table, index, DataFolder, caption);
}

void TDMReport::CloseTables()
{
    // Tables that are not open are skipped, so this can be called at any time and again from the
    // destructor.
    for (db::Table* t : {&Group, &Tariff, &Vehicle, &Renter, &ExtraDef, &Source, &PayType, &Service, &Booking, &Extra,
                         &Breakdown, &VType, &Interim, &System, &CashOut, &Company})
        if (t->isOpen())
            t->close();
}

void TDMReport::setUpSources()
{
    // The functions run when a field is read, not when it is added, so they see the record the
    // table stands on at that moment.
    auto add = [](report::TableSource& s, const char* name, report::TableSource::Calculated f) {
        s.addCalculatedField(QString::fromLatin1(name), std::move(f));
    };
    // Each of these works out the whole set of vehicle fields and hands back one, so printing
    // several of them for a vehicle repeats the vehicle type seek each time.
    add(DSVehicle, "IsSpare", [this] { return VehicleCalcFields().IsSpare; });
    add(DSVehicle, "EngineType", [this] { return VehicleCalcFields().EngineType; });
    add(DSVehicle, "IsTacho", [this] { return VehicleCalcFields().IsTacho; });
    add(DSVehicle, "VehicleStatus", [this] { return VehicleCalcFields().VehicleStatus; });
    add(DSVehicle, "MakeAndModel", [this] { return VehicleCalcFields().MakeAndModel; });
    add(DSVehicle, "BreakdownCover", [this] { return VehicleCalcFields().BreakdownCover; });
    add(DSVehicle, "IsImmobiliser", [this] { return VehicleCalcFields().IsImmobiliser; });
    add(DSVehicle, "SERVWEEKS", [this] { return VehicleCalcFields().SERVWEEKS; });
    add(DSVehicle, "SERVMILES", [this] { return VehicleCalcFields().SERVMILES; });
    add(DSRenter, "FullName", [this] { return RenterCalcFields(); });
    add(DSExtDef, "VATRate", [this] { return ExtraDefCalcFields().VATRate; });
    add(DSExtDef, "Charge", [this] { return ExtraDefCalcFields().Charge; });
    add(DSExtDef, "AutoPrompt", [this] { return ExtraDefCalcFields().AutoPrompt; });
    add(DSExtDef, "AddRent", [this] { return ExtraDefCalcFields().AddRent; });
    add(DSExtDef, "AddInsure", [this] { return ExtraDefCalcFields().AddInsure; });
    add(DSExtDef, "IsMulti", [this] { return ExtraDefCalcFields().IsMulti; });
    add(DSExtDef, "RevType", [this] { return ExtraDefCalcFields().RevType; });
    add(DSService, "TransactionType", [this] { return ServiceCalcFields().TransactionType; });
    add(DSService, "InvCred", [this] { return ServiceCalcFields().InvCred; });
    add(DSBooking, "RentalTo", [this] { return BookingCalcFields().RentalTo; });
    add(DSBooking, "IsCOI", [this] { return BookingCalcFields().IsCOI; });
}

// Within this class the mode only decides which group field GetDetails seeks; the calculated
// fields depend on the switch alone.
void TDMReport::SetActive(bool on, int mode)
{
    active_ = on;
    mode_ = mode;
}

QString TDMReport::GetDetails()
{
    // Cleared first, so that a booking without a known account does not show the telephones of the
    // line before.
    phones_ = Phones();
    if (!onRecord(Booking))
        return QString();
    // The group is sought before the read-ahead store is consulted, because callers count on Group
    // being positioned even when the name needs no look-up.
    if (Group.isOpen())
        Group.seek(text(Booking, mode_ == 3 ? "GROUP" : "GROUPCHRG"), db::SeekMode::Exact);
    const bool company = IsCompanyRental(number(Booking, "RESTYPE"));
    const qint64 account = Booking.field("RENTER").asInteger();
    // The key carries the company flag because renters and companies are numbered separately:
    // renter 120 and company 120 are two accounts.
    if (const auto it = ahead_.constFind({company, account}); it != ahead_.cend()) {
        phones_ = it->phones;
        return it->name;
    }
    const QString name = RenterOrCompanyName(Renter, Company, company, account);
    // The look-up leaves the renter or company table on the next record when the account is
    // not on file: its telephones are only the account's when it is the account's own record.
    const auto onAccount = [account](db::Table& t, const char* field) {
        return onRecord(t) && t.field(field).asInteger() == account;
    };
    const auto phone = [](db::Table& t, const char* field) {
        return t.hasField(field) ? t.field(field).asString().trimmed() : QString();
    };
    if (company) {
        // Company is matched on its COMPANY number, the same number the booking keeps in its
        // RENTER field for a company rental.
        if (onAccount(Company, "COMPANY"))
            phones_.work = phone(Company, "PHONE");
    } else if (onAccount(Renter, "RENTER")) {
        phones_ = {phone(Renter, "HOMETEL"), phone(Renter, "WORKTEL"), phone(Renter, "CONTTEL")};
    }
    return name;
}

void TDMReport::DetailsAhead()
{
    // The old entries go even when the tables turn out not to be open; GetDetails then falls back
    // to its own look-up for every account.
    ahead_.clear();
    if (!Booking.isOpen() || !Renter.isOpen() || !Company.isOpen())
        return;
    // The accounts of six figures or fewer: their keys are their numbers, and one that a
    // search does not find is not on file for a seek of its key either. Any other is left to
    // GetDetails' own look-up.
    QSet<std::pair<bool, qint64>> wanted;
    std::vector<qint64> renters, companies;
    for (Booking.first(); !Booking.eof(); Booking.next()) {
        const bool company = IsCompanyRental(number(Booking, "RESTYPE"));
        const qint64 account = Booking.field("RENTER").asInteger();
        // An account met on several bookings is fetched once. Zero, negative and seven-figure
        // numbers are passed over here: 999999 is read ahead, 1000000 is not.
        if (account <= 0 || account > 999999 || wanted.contains({company, account}))
            continue;
        wanted.insert({company, account});
        (company ? companies : renters).push_back(account);
    }
    // The walk above ended past the last booking, and the report that follows starts from the
    // current position.
    Booking.first();
    if (wanted.isEmpty())
        return;
    const auto trimmed = [](const QVariant& v) { return v.toString().trimmed(); };
    // The values come back in the order the fields are asked for, and the code below picks them by
    // position: 0 to 2 make the name, 3 to 5 are the telephones. A change to this list has to be
    // made there too.
    const QHash<qint64, QVariantList> people = periodextras::FirstOfEach(
        Renter.database(), QStringLiteral("RENTER"), QStringLiteral("RENTER"),
        {QStringLiteral("TITLE"), QStringLiteral("SURNAME"), QStringLiteral("FORENAME"), QStringLiteral("HOMETEL"),
         QStringLiteral("WORKTEL"), QStringLiteral("CONTTEL")},
        renters);
    for (auto it = people.cbegin(); it != people.cend(); ++it)
        ahead_.insert({false, it.key()},
                      {FullName(it->value(0).toString(), it->value(1).toString(), false, it->value(2).toString()),
                       {trimmed(it->value(3)), trimmed(it->value(4)), trimmed(it->value(5))}});
    const QHash<qint64, QVariantList> firms =
        periodextras::FirstOfEach(Company.database(), QStringLiteral("COMPANY"), QStringLiteral("COMPANY"),
                                  {QStringLiteral("CONAME"), QStringLiteral("PHONE")}, companies);
    // A company has a single telephone, which goes in the work place as it does in GetDetails;
    // home and contact stay empty.
    for (auto it = firms.cbegin(); it != firms.cend(); ++it)
        ahead_.insert({true, it.key()}, {it->value(0).toString(), {QString(), trimmed(it->value(1)), QString()}});
    // Accounts that neither query returned are stored with the not-on-file name and no telephones,
    // so that GetDetails does not seek them again for each of their bookings.
    for (const auto& key : wanted)
        if (!ahead_.contains(key))
            ahead_.insert(key, {RentalNameNotOnFile(key.first), {}});
}

TDMReport::VehicleFields TDMReport::VehicleCalcFields()
{
    VehicleFields f;
    // With the switch off or no current vehicle, all fields are returned empty rather than read
    // from a table that has no record.
    if (!active_ || !onRecord(Vehicle))
        return f;
    // Breakdown cover and the type's fields depend on other tables; when a window has not opened
    // those, the fields stay empty and the rest are still filled.
    if (Breakdown.isOpen())
        f.BreakdownCover = reportcalc::BreakdownCoverOf(Breakdown, Vehicle);
    f.IsImmobiliser = YesNoText(flag(Vehicle, "IMMOBILISE"));
    f.IsSpare = YesNoText(flag(Vehicle, "SPARE"));
    f.IsTacho = YesNoText(flag(Vehicle, "TACHOGRAPH"));
    if (VType.isOpen()) {
        const reportcalc::VehicleTypeFields type = reportcalc::SeekVehicleType(VType, Vehicle);
        // The seek stops on the next type when the vehicle's own is not on file: that
        // type's make, model and service intervals are not the vehicle's.
        if (!VType.eof() && VType.field("VTYPE").asInteger() == Vehicle.field("VTYPE").asInteger()) {
            f.MakeAndModel = type.MakeAndModel;
            f.EngineType = type.EngineType;
            f.SERVMILES = QString::number(VType.field("MSERV").asInteger());
            f.SERVWEEKS = QString::number(VType.field("WSERV").asInteger());
        }
    }
    f.VehicleStatus = reportcalc::VehicleStatusOf(Vehicle);
    return f;
}

QString TDMReport::RenterCalcFields()
{
    if (!active_ || !onRecord(Renter))
        return QString();
    return FullName(text(Renter, "TITLE").trimmed(), text(Renter, "SURNAME").trimmed(), false,
                    text(Renter, "FORENAME").trimmed());
}

TDMReport::ExtraDefFields TDMReport::ExtraDefCalcFields()
{
    // The fields are read from the record only when the switch is on and there is one; otherwise a
    // default set is returned. The service fields below follow the same rule.
    return active_ && onRecord(ExtraDef) ? reportcalc::ExtraDefOf(ExtraDef) : ExtraDefFields{};
}

TDMReport::ServiceFields TDMReport::ServiceCalcFields()
{
    return active_ && onRecord(Service) ? reportcalc::ServiceOf(Service) : ServiceFields{};
}

TDMReport::BookingFields TDMReport::BookingCalcFields()
{
    BookingFields f;
    if (!active_ || !onRecord(Booking))
        return f;
    f.RentalTo = reportcalc::RentalToOf(Booking);
    f.IsCOI = reportcalc::IsCOIOf(Booking);
    return f;
}
