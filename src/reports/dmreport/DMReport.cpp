#include "reports/dmreport/DMReport.h"

#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"

namespace {

QString text(db::Table& t, const char* field) { return t.field(field).asString(); }
bool flag(db::Table& t, const char* field) { return t.field(field).asBoolean(); }
int number(db::Table& t, const char* field) { return static_cast<int>(t.field(field).asInteger()); }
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
    for (db::Table* t : {&Group, &Tariff, &Vehicle, &Renter, &ExtraDef, &Source, &PayType, &Service, &Booking, &Extra,
                         &Breakdown, &VType, &Interim, &System, &CashOut, &Company})
        if (t->isOpen())
            t->close();
}

void TDMReport::setUpSources()
{
    auto add = [](report::TableSource& s, const char* name, report::TableSource::Calculated f) {
        s.addCalculatedField(QString::fromLatin1(name), std::move(f));
    };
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

void TDMReport::SetActive(bool on, int mode)
{
    active_ = on;
    mode_ = mode;
}

QString TDMReport::GetDetails()
{
    if (!onRecord(Booking))
        return QString();
    if (Group.isOpen())
        Group.seek(text(Booking, mode_ == 3 ? "GROUP" : "GROUPCHRG"), db::SeekMode::Exact);
    const int type = number(Booking, "RESTYPE");
    return RenterOrCompanyName(Renter, Company, IsCompanyRental(type), Booking.field("RENTER").asInteger());
}

TDMReport::VehicleFields TDMReport::VehicleCalcFields()
{
    VehicleFields f;
    if (!active_ || !onRecord(Vehicle))
        return f;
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
