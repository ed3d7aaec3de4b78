// The accident and theft claim log (ACCIDENT) in its full layout, the code lists the claim
// window opens (R13 types of person, R14 breath test types; R5 is the booking pages') with their
// starting data, and the indexes of the reservations calendar and the travel-document
// window on tables declared elsewhere (BOOKING, VEHICLE).
#include "db/Table.h"
#include "schema/Tables.h"

namespace schema {
namespace {

using namespace db;


// One record per claim. Folders made before the claim window came hold the first fields
// only; they gain the others (empty) when the folder's tables are brought up to date.
TableDef claimLogDef()
{
    TableDef d;
    d.name = "ACCIDENT";
    QList<FieldDef>& f = d.fields;
    f << intField("UNIT") << intField("ICLAIM") << intField("RA") << dateField("DINCIDENT") << memoField("DRIVERDET")
      << shortField("AGE") << dateField("DOB") << dateField("D_PASSTEST") << memoField("CONVICT") << intField("RENTER")
      << memoField("ACCIDENTS") << shortField("DOORS") << intField("CURRVALUE") << logicalField("OSHP")
      << logicalField("VCLINUSE") << logicalField("TOWED") << logicalField("SALVAGE") << charField("SEEN1", 20)
      << charField("SEEN2", 40) << charField("FINANCE1", 20) << charField("FINANCE2", 40) << charField("JOURNEY", 40)
      << charField("TRAVELFROM", 30) << charField("TRAVELTO", 30) << logicalField("BUSINESS")
      << charField("SAMPLES", 40) << logicalField("CONSENT");
    for (int i = 1; i <= 4; ++i)
        f << logicalField(QString("QUESTION%1").arg(i));
    // Third party vehicle: driver, owner, registration and damage, insurer.
    f << charField("TPVCL11", 80) << charField("TPVCL12", 10) << charField("TPVCL13", 15) << charField("TPVCL21", 80)
      << charField("TPVCL22", 10) << charField("TPVCL23", 15) << charField("TPVCL31", 80) << charField("TPVCL32", 80)
      << charField("TPVCL41", 80) << charField("TPVCL42", 10) << charField("TPVCL43", 15);
    // Third party property.
    f << charField("TPPROP11", 80) << charField("TPPROP12", 10) << charField("TPPROP13", 15)
      << charField("TPPROP21", 80) << charField("TPPROP22", 80);
    // Injured parties 1 to 4: name and address, passenger, seat belts, age, injury, hospital.
    for (int p = 1; p <= 4; ++p) {
        const QString n = QString("INJURY%1").arg(p);
        f << charField(n + "1", 40) << charField(n + "2", 40) << logicalField(n + "3") << logicalField(n + "4")
          << shortField(n + "5") << charField(n + "6", 20) << charField(n + "7", 20) << logicalField(n + "8");
    }
    // Witnesses 1 to 3 independent, 4 to 6 passengers: name and address in two parts.
    for (int w = 1; w <= 6; ++w)
        f << charField(QString("WITNESS%1").arg(w) + "1", 50) << charField(QString("WITNESS%1").arg(w) + "2", 50);
    f << memoField("CIRCUM1") << charField("CIRCUM2", 30) << shortField("OCCUPANTS1") << shortField("OCCUPANTS2");
    // Theft: last seen, (unused) discovery date and time, where the loss was discovered,
    // precautions, the police report and the circumstances.
    f << dateField("THEFT1") << charField("THEFT2", 5) << charField("THEFT3", 40) << dateField("THEFT4")
      << charField("THEFT5", 5) << charField("THEFT6", 40);
    for (int i = 7; i <= 11; ++i)
        f << logicalField(QString("THEFT%1").arg(i));
    f << charField("THEFT12", 50) << charField("THEFT13", 20) << charField("THEFT14", 20) << charField("THEFT15", 30)
      << logicalField("THEFT16") << logicalField("THEFT17") << charField("THEFT18", 40) << charField("THEFT19", 40)
      << charField("THEFT20", 50) << charField("THEFT21", 50) << charField("THEFT22", 40) << charField("THEFT23", 30);
    // The incident: date, time as typed (hh.mm), place, road and conditions, police.
    f << dateField("ACC1") << charField("ACC2", 5) << charField("ACC3", 40) << charField("ACC4", 30)
      << charField("ACC5", 30);
    for (int i = 6; i <= 16; ++i)
        f << charField(QString("ACC%1").arg(i), 10);
    f << charField("ACC17", 10) << charField("ACC18", 20) << charField("ACC19", 15) << logicalField("ACC20")
      << logicalField("ACC21") << charField("MEDICAL", 80) << charField("DRIVER1", 11) << shortField("ACCTYPE");
    d.indexes = {{"UNIT", "STR(UNIT,6)+STR(ICLAIM,6)", QString(), false, false},
                 {"RA", "STR(RA,6)", QString(), false, false},
                 {"RENTER", "STR(RENTER,6)+STR(ICLAIM,6)", QString(), false, false},
                 // Claims by incident date (the claims report).
                 {"REQUEST", "DTOS(ACC1)", QString(), false, false}};
    return d;
}

void seedPersonTypes(Database& database, FolderKind)
{
    seedCodeList(database, "R13", {"Driver", "Passenger", "Pedestrian", "Cyclist", "Motorcyclist", "Witness", "Other"});
}

void seedBreathTests(Database& database, FolderKind)
{
    seedCodeList(database, "R14", {"Not taken", "Negative", "Positive", "Refused"});
}

struct ExtraIndex {
    const char* table;
    IndexDef index;
};

const QList<ExtraIndex>& windowIndexes()
{
    static const QList<ExtraIndex> indexes = {
        // Reservations (entered bookings) by start date (the reservations calendar).
        {"BOOKING", {"RESUSE", "DTOS(STARTDATE)+STR(RESNO,6)", "STATUS = 0", false, false}},
        // Bookings by the day their hire ends (the calendar's hires running on a day).
        {"BOOKING", {"ENDUSE", "DTOS(STARTDATE+HIREDAYS)+STR(RESNO,6)", QString(), false, false}},
        // The vehicles still on the fleet by registration (the travel-document window's list).
        {"VEHICLE", {"LIVEREG", "REG_NO+STR(UNIT,6)", "STATUS<>4 .AND. STATUS<>5", false, false}},
    };
    return indexes;
}

} // namespace

void addClaimTables(QList<TableSchema>& tables)
{
    const QList<FolderKind> data = {FolderKind::Data};
    // ACCIDENT: the accident and theft claim log.
    tables << TableSchema{claimLogDef(), data, {}};
    // R13 types of person, R14 breath test types: opened by the claim window (its licence
    // types are the booking pages' list R5).
    tables << TableSchema{codeListDef("R13", 3, 30), data, seedPersonTypes};
    tables << TableSchema{codeListDef("R14", 3, 30), data, seedBreathTests};
}

void addWindowIndexes(QList<TableSchema>& tables)
{
    for (TableSchema& s : tables)
        for (const ExtraIndex& x : windowIndexes())
            if (s.def.name.compare(QLatin1String(x.table), Qt::CaseInsensitive) == 0 && !s.def.index(x.index.tag))
                s.def.indexes << x.index;
}

} // namespace schema
