#include "DemoData.h"

#include "booking/lifecycle/DemoBookings.h"
#include "db/Clock.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/InstallSettings.h"
#include "main/shell/MainCore.h"
#include "master/fleet/FleetWrites.h"
#include "master/renters/RenterRules.h"

#include <QDir>

namespace demo {

namespace {

void openTable(db::Table& t, const QString& folder, const QString& name, const QString& index = QString())
{
    t.setFolder(folder);
    t.setTableName(name);
    t.open();
    if (!index.isEmpty())
        t.setIndexName(index);
}

struct Cover {
    const char* code;
    const char* desc;
    const char* phone;
};

struct Model {
    const char* make;
    const char* model;
    bool diesel;
    int insuranceType; // 1 van (weight), 2 seats, 3 car, 6 large van
    const char* derivative;
    double weight;
    int seats;
    qint64 vtype = 0; // number given when written
};

struct Vehicle {
    const char* reg;
    const char* group;
    int model; // index into the models
    int kind;  // 0 owned, 1 leased
    int engine;
    const char* colour;
    int mileage;
    int price; // purchase price, insurance value
};

struct Person {
    const char* title;
    const char* forename;
    const char* surname;
    const char* house;
    const char* street;
    const char* town;
    const char* postcode;
    const char* phone;
    QDate born;
    const char* licence;
    const char* occupation;
    int employment; // position in the employment types (0 employed full-time, 3 self-employed)
    const char* employer; // employer's name and town, for the employed
    const char* employerTown;
};

} // namespace

bool AddDemoData(const QString& dataFolder, QString* why)
{
    db::Table vehicles, seqno, stats, sdata, system, vtype, breakdown, renter, company;
    openTable(vehicles, dataFolder, "VEHICLE", "UNIT");
    if (vehicles.recordCount() > 0) {
        if (why)
            *why = QStringLiteral("The folder already has vehicles; no demonstration data was added");
        return false;
    }
    // The shared state the writers read, as the counter program's start gives it.
    MainState().SetLocation(TMainState::LocDataFolder, dataFolder);
    TMainCore core;
    if (!core.ReadSysData(false)) {
        if (why)
            *why = QStringLiteral("The site record cannot be read");
        return false;
    }

    openTable(seqno, dataFolder, "SEQNO");
    openTable(stats, dataFolder, "STATS", "PERIOD");
    openTable(sdata, dataFolder, "S_DATA", "SDATA");
    openTable(system, dataFolder, "SYSTEM");
    openTable(vtype, dataFolder, "VTYPE");
    openTable(breakdown, dataFolder, "BREAK");
    openTable(renter, dataFolder, "RENTER");
    openTable(company, dataFolder, "COMPANY");

    // Breakdown covers, as the breakdown screen keeps them.
    const Cover covers[] = {{"NR", "National Rescue", "0800 123 4567"},
                            {"RA", "Roadside Assist", "0800 765 4321"},
                            {"HW", "Highway Recovery", "0800 246 8100"}};
    for (const Cover& c : covers) {
        breakdown.append();
        breakdown.field("BREAK").setAsString(QString::fromLatin1(c.code).leftJustified(3, u' '));
        breakdown.field("DESC").setAsString(QString::fromLatin1(c.desc));
        breakdown.field("EMERGENCY").setAsString(QString::fromLatin1(c.phone));
        breakdown.post();
    }

    // Makes and models, as the fleet screen's new-make panel adds them.
    Model models[] = {
        {"Alder", "City 1.2", false, 3, "3 door hatchback", 0, 0},
        {"Alder", "Family 1.6", false, 3, "5 door hatchback", 0, 0},
        {"Brisa", "Estate 2.0 TDI", true, 3, "Estate", 0, 0},
        {"Brisa", "Tourer 7", true, 2, "7 seat MPV", 0, 7},
        {"Kestrel", "Courier", true, 1, "Panel van", 2.6, 0},
        {"Kestrel", "Transit LWB", true, 6, "Long wheelbase van", 3.5, 0},
        {"Kestrel", "Shuttle", true, 2, "Minibus", 0, 15},
    };
    for (Model& m : models) {
        master::NewMakeModel n;
        n.make = QString::fromLatin1(m.make);
        n.model = QString::fromLatin1(m.model);
        n.diesel = m.diesel;
        n.firstService = 12000;
        n.serviceMiles = 12000;
        n.serviceWeeks = 26;
        n.insuranceType = m.insuranceType;
        n.derivative = QString::fromLatin1(m.derivative);
        n.weight = m.weight;
        n.seats = m.seats;
        m.vtype = master::WriteNewMakeModel(seqno, vtype, n);
    }

    // Sixteen vehicles across the price tariffs, as the addition writes them and the user then
    // completes them on the detail pages: every group keeps a vehicle free while the
    // demonstration bookings run.
    const Vehicle fleet[] = {
        {"DM24ABC", "A", 0, 0, 1200, "Red", 1200, 11500},    {"DM24ABD", "A", 0, 0, 1200, "Blue", 3400, 11500},
        {"DM24ABE", "A", 0, 1, 1200, "White", 800, 11000},   {"DM24ABF", "A", 0, 0, 1200, "Silver", 2600, 11500},
        {"DM23BCA", "B", 1, 0, 1600, "Silver", 14200, 16500}, {"DM23BCB", "B", 1, 0, 1600, "Grey", 9800, 16500},
        {"DM23BCC", "B", 1, 1, 1600, "Black", 12100, 16000}, {"DM24CDA", "B", 2, 0, 1968, "Blue", 6100, 21000},
        {"DM24CDB", "C", 3, 0, 1968, "Green", 4300, 26000},  {"DM24CDC", "C", 3, 0, 1968, "Grey", 5200, 26000},
        {"DM22VAN", "V1", 4, 0, 1500, "White", 23400, 18500}, {"DM23VAN", "V1", 4, 0, 1500, "White", 15100, 18500},
        {"DM23LWB", "V2", 5, 1, 2200, "White", 20800, 28000}, {"DM24LWB", "V2", 5, 0, 2200, "White", 9900, 28000},
        {"DM24BUS", "M", 6, 0, 2200, "Yellow", 7600, 34000}, {"DM23BUS", "M", 6, 0, 2200, "White", 18300, 33000},
    };
    master::FleetTables t{vehicles, seqno, stats, sdata, system, CurrentYearMonth()};
    const QDate today = db::today();
    for (const Vehicle& v : fleet) {
        const Model& m = models[v.model];
        master::NewVehicle n;
        n.regNo = QString::fromLatin1(v.reg);
        n.group = QString::fromLatin1(v.group);
        n.lease = v.kind == 1;
        n.vin = QStringLiteral("DEMO") + QString::fromLatin1(v.reg);
        n.vtype = m.vtype;
        n.firstRegistered = today.addMonths(-(v.mileage / 1000));
        n.mot = today.addMonths(12);
        n.rfl = today.addMonths(6);
        n.nextService = today.addMonths(6);
        n.sellOn = today.addMonths(n.lease ? 24 : 30);
        n.buyPrice = Currency::fromInt(n.lease ? 0 : v.price);
        n.sellPrice = n.buyPrice;
        n.mileage = v.mileage;
        n.dueMiles = (v.mileage / 12000 + 1) * 12000;
        n.breakdown = QString::fromLatin1(covers[v.model % 3].code).leftJustified(3, u' ');
        n.insuranceValue = v.price;
        n.engineSize = v.engine;
        n.colour = QString::fromLatin1(v.colour);
        n.owner = n.lease ? QString() : QStringLiteral("Demo Hire");
        n.buyFrom = n.lease ? QStringLiteral("Fleet Lease") : QStringLiteral("Main dealer");
        // The insurance group of the make and model (Group 8 for the passenger-seat types).
        n.vemkoGroup = m.insuranceType == 2 ? QStringLiteral("8") : QStringLiteral("1");
        const qint64 unit = master::WriteNewVehicle(t, n);

        // What the user completes once the new vehicle is shown for editing.
        db::Table edit;
        openTable(edit, dataFolder, "VEHICLE", "UNIT");
        if (!edit.seek(QString::number(unit).rightJustified(6, u' '), db::SeekMode::Exact))
            continue;
        LockRecord(edit, QStringLiteral("vehicle"), true);
        if (n.lease) {
            edit.field("LEASEMONTH").setAsCurrency(Currency::fromInt(v.price / 100));
            edit.field("LMILEAGE").setAsInteger(v.mileage + 30000);
            edit.field("D_DUEBACK").setAsDate(n.sellOn);
        } else {
            edit.field("DEPRTYPE").setAsBoolean(true);
            edit.field("DEPRRATE").setAsCurrency(Currency::fromInt(20));
        }
        PostRecord(edit);
    }

    // Renters and a company, as the renter screen inserts and the clerk fills them: drivers
    // of ordinary age with a clean full licence held for years, an occupation and, for the
    // employed, the employer, so that the agreement screen's checks and the insurance
    // pre-check pass them.
    const Person people[] = {
        {"Mr", "James", "Walker", "12", "Station Road", "Bristol", "BS1 4QA", "0117 496 0123", QDate(1984, 3, 12),
         "WALKE803124J99AB", "Engineer", 0, "Severn Aerospace Ltd", "Filton"},
        {"Mrs", "Sarah", "Patel", "7", "Church Lane", "Bath", "BA1 2HX", "01225 496 210", QDate(1979, 11, 2),
         "PATEL761029S99CD", "Pharmacist", 0, "Abbey Pharmacy", "Bath"},
        {"Ms", "Emma", "Hughes", "Flat 3", "Mill Street", "Bristol", "BS3 1DE", "0117 496 0456", QDate(1992, 6, 25),
         "HUGHE956252E99EF", "Graphic designer", 3, "", ""},
        {"Mr", "Daniel", "Okafor", "44", "Park Avenue", "Weston", "BS23 2LP", "01934 496 777", QDate(1988, 1, 30),
         "OKAFO801308D99GH", "Teacher", 0, "Weston Academy", "Weston"},
    };
    // The licence issuer the renter screen proposes (location 12).
    const QString issuedBy = MainState().GetLocation(12);
    for (const Person& p : people) {
        const qint64 number = NextSequenceNumber(seqno, renters::CustomerCounter).wholeUnits();
        renter.append();
        renters::FillNewRenter(renter, number, issuedBy, today);
        auto set = [&renter](const char* field, const QString& value) {
            renter.field(QString::fromLatin1(field)).setAsString(value);
        };
        set("TITLE", QString::fromLatin1(p.title));
        set("FORENAME", QString::fromLatin1(p.forename));
        set("SURNAME", QString::fromLatin1(p.surname));
        set("HOME1", QString::fromLatin1(p.house));
        set("HOME2", QString::fromLatin1(p.street));
        set("HOME4", QString::fromLatin1(p.town));
        set("HOMEP", QString::fromLatin1(p.postcode));
        set("HOMETEL", QString::fromLatin1(p.phone));
        set("LICENCE", QString::fromLatin1(p.licence));
        set("OCCUPATION", QString::fromLatin1(p.occupation));
        set("EMPLOYTYPE", QStringLiteral("%1").arg(p.employment + 1, 3, 10, QLatin1Char('0')));
        set("ERNAME", QString::fromLatin1(p.employer));
        set("WORK4", QString::fromLatin1(p.employerTown));
        set("RESTYPE", QStringLiteral("001")); // owner occupier
        set("ISSUENO", QStringLiteral("14"));
        // Entitled to drive cars (the first entitlement box); no minibus entitlement.
        set("LICGROUPS", QStringLiteral("YNN"));
        renter.field("D_BIRTH").setAsDate(p.born);
        renter.field("D_PASSTEST").setAsDate(p.born.addYears(18));
        renter.field("D_ISSUED").setAsDate(today.addYears(-2));
        renter.field("D_EXPIRE").setAsDate(today.addYears(8));
        renter.post();
    }
    const qint64 number = NextSequenceNumber(seqno, renters::CustomerCounter).wholeUnits();
    company.append();
    renters::FillNewCompany(company, number);
    company.field("CONAME").setAsString(QStringLiteral("Harbourside Builders Ltd"));
    company.field("COADDRESS").setAsString(QStringLiteral("Unit 5"));
    company.field("COSTREET").setAsString(QStringLiteral("Quay Road"));
    company.field("COTOWN").setAsString(QStringLiteral("Bristol"));
    company.field("COPOSTCODE").setAsString(QStringLiteral("BS2 0ZZ"));
    company.field("PHONE").setAsString(QStringLiteral("0117 496 0999"));
    company.field("CONTACT").setAsString(QStringLiteral("Tom Reed"));
    company.post();

    // A site of its own, as a Setup installation makes it: its site number for the logon box
    // and the files it sends, and no identifier at the insurance-quotation service, so that
    // its bookings are made without asking the service.
    if (!TInstallSettings::WriteSite(dataFolder, QString::fromLatin1(DemoSiteNumber), false)) {
        if (why)
            *why = QStringLiteral("The installation settings cannot be written in ") + dataFolder;
        return false;
    }
    system.first();
    system.edit();
    system.field("RSITEID").setAsString(QString());
    system.post();
    return true;
}

QString MakeDemo(const QString& dataFolder)
{
    QString why;
    if (!AddDemoData(dataFolder, &why))
        return why;
    return QStringLiteral("Demonstration data added, with %1 bookings").arg(MakeDemoBookings(dataFolder));
}

bool PastMidRules(const QString& dataFolder, const QDate& today, qint64* days)
{
    db::Table system;
    system.setFolder(dataFolder);
    system.setTableName(QStringLiteral("SYSTEM"));
    system.open();
    system.first();
    const QDate dmid = system.eof() ? QDate() : system.field("DMID").asDate();
    const QDate dlocal = system.eof() ? QDate() : system.field("DLOCAL").asDate();
    system.close();
    if (days)
        *days = DaysBetween(dmid, today);
    return ApplyServerRules(MainState(), dmid, dlocal, 0, 0, today).suspended;
}

} // namespace demo
