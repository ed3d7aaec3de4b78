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
        f.BreakdownCover = Breakdown.seek(text(Vehicle, "BREAKDOWN"), db::SeekMode::Exact) ? text(Breakdown, "DESC")
                                                                                           : QStringLiteral("Not on file");
    f.IsImmobiliser = YesNoText(flag(Vehicle, "IMMOBILISE"));
    f.IsSpare = YesNoText(flag(Vehicle, "SPARE"));
    f.IsTacho = YesNoText(flag(Vehicle, "TACHOGRAPH"));
    if (VType.isOpen()) {
        // A make and model that is not on file leaves the fields of the record the seek
        // reached (empty past the last one).
        VType.seek(FormatNumber6(Vehicle.field("VTYPE").asInteger()), db::SeekMode::Soft);
        f.MakeAndModel = text(VType, "MAKE") + ' ' + text(VType, "MODEL");
        if (!VType.eof()) {
            f.SERVMILES = QString::number(VType.field("MSERV").asInteger());
            f.SERVWEEKS = QString::number(VType.field("WSERV").asInteger());
        }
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

TDMReport::ServiceFields TDMReport::ServiceCalcFields()
{
    ServiceFields f;
    if (!active_ || !onRecord(Service))
        return f;
    f.InvCred = flag(Service, "CREDIT") ? QStringLiteral("Credit") : QStringLiteral("Invoice");
    static const char* const types[] = {"Prefleet", "Service", "M.O.T.", "Mechanical", "Bodywork",
                                        "Tyres",    "Exhaust", "R.F.L.", "Other",      "Estimate"};
    const int type = number(Service, "TRANTYPE");
    if (type >= 0 && type <= 9)
        f.TransactionType = QString::fromLatin1(types[type]);
    return f;
}

TDMReport::BookingFields TDMReport::BookingCalcFields()
{
    BookingFields f;
    if (!active_ || !onRecord(Booking))
        return f;
    const QDate start = Booking.field("STARTDATE").asDate();
    if (start.isValid())
        f.RentalTo = start.addDays(Booking.field("HIREDAYS").asInteger());
    f.IsCOI = IsOwnInsurance(number(Booking, "RESTYPE")) ? QStringLiteral("COI") : QString();
    return f;
}
