// Renters and companies (RENTER, COMPANY), the clearance codes given for them (CLEARLOG),
// the claim log as far as the renter, fleet and agreement screens list it (ACCIDENT), the
// code lists of the renter pages (R4 medical conditions, R6 employment types, R7 conviction
// codes) with their starting data.
#include "db/Table.h"
#include "schema/Tables.h"

namespace schema {
namespace {

using namespace db;

TableDef renterDef()
{
    TableDef d;
    d.name = "RENTER";
    QList<FieldDef>& f = d.fields;
    f << intField("RENTER") << charField("SURNAME", 20) << charField("FORENAME", 20);
    for (int i = 1; i <= 4; ++i)
        f << charField(QString("HOME%1").arg(i), 30);
    f << charField("HOMEP", 10) << charField("HOMETEL", 15);
    for (int i = 1; i <= 4; ++i)
        f << charField(QString("WORK%1").arg(i), 30);
    f << charField("WORKP", 10) << charField("WORKTEL", 15);
    for (int i = 1; i <= 4; ++i)
        f << charField(QString("CONT%1").arg(i), 30);
    f << charField("CONTP", 10) << charField("CONTTEL", 15) << dateField("D_BIRTH") << dateField("D_LASTBOOK")
      << dateField("D_PASSTEST") << dateField("D_ISSUED") << dateField("D_EXPIRE") << shortField("EXPERIENCE")
      << charField("BIRTHPLACE", 20) << logicalField("OVERSEAS") << charField("OCCUPATION", 20)
      << logicalField("BADRENT") << doubleField("TURNOVER") << logicalField("NOMAIL") << logicalField("STATHOME")
      << charField("TARIFF", 4) << memoField("GENNOTES") << memoField("ACCIDENT") << charField("LICENCE", 16)
      << charField("LICGROUPS", 20) << charField("ISSUEFROM", 20) << charField("ISSUENO", 2)
      << logicalField("L_PHYSICAL") << logicalField("L_ACCIDENT") << logicalField("L_REFUSE")
      << logicalField("L_CONVICT") << charField("TITLE", 5) << charField("CONTNAME", 30) << logicalField("COIONFILE")
      << charField("EMAIL", 50) << charField("MOBILE", 15) << charField("RESTYPE", 3) << memoField("CONVICT")
      << charField("MEDICAL", 20);
    for (const char* area : {"HOME", "WORK", "CONT"})
        f << charField(QString(area) + "5", 20) << charField(QString(area) + "6", 20);
    f << charField("LICTYPE", 3) << charField("EMPLOYTYPE", 3) << charField("ERNAME", 40) << dateField("FIRSTRENT")
      << intField("TOTRENTALS") << intField("TOTDRIVER") << charField("CLEARANCE", 6) << dateField("CLEAREXP")
      << intField("CLEARXS") << dateField("D_SETUP");
    // Names are searched as typed in upper case: the name key is upper case, so that a
    // surname stored in mixed case is found.
    d.indexes = {{"RENTER", "STR(RENTER,6)", QString(), false, false},
                 {"RENTNAME", "UPPER(SURNAME)+UPPER(FORENAME)", QString(), false, false},
                 {"TARIFF", "TARIFF+STR(RENTER,6)", QString(), false, false},
                 {"LICENCE", "LICENCE", QString(), false, false},
                 {"POSTCODE", "HOMEP+STR(RENTER,6)", QString(), false, false},
                 {"PHONE", "HOMETEL", QString(), false, false}};
    return d;
}

TableDef companyDef()
{
    TableDef d;
    d.name = "COMPANY";
    d.fields = {intField("COMPANY"),         charField("CONAME", 40),    charField("COADDRESS", 35),
                charField("COSTREET", 30),   charField("COLOCALITY", 30), charField("COTOWN", 30),
                charField("COCOUNTY", 30),   charField("COCOUNTRY", 30), charField("COPOSTCODE", 10),
                charField("ACCOUNT", 8),     intField("CREDLIMIT"),      charField("PHONE", 15),
                charField("FAX", 15),        charField("EMAIL", 50),     charField("CONTACT", 30),
                logicalField("COIONFILE"),   logicalField("ANYDRIVER"),  logicalField("BADRENT")};
    d.indexes = {{"ID", "STR(COMPANY,6)", QString(), false, false},
                 {"COMPANY", "UPPER(CONAME)", QString(), false, false},
                 {"ACCOUNT", "ACCOUNT+STR(COMPANY,6)", QString(), false, false},
                 {"POSTCODE", "COPOSTCODE", QString(), false, false}};
    return d;
}

TableDef clearanceLogDef()
{
    TableDef d;
    d.name = "CLEARLOG";
    d.fields = {intField("RESNO"),      intField("RENTER"),  charField("CLEARCODE", 6), dateField("CLEARDATE"),
                charField("CLEARTIME", 5), intField("CASHOUT"), dateField("EXPIRY"),       intField("EXCESS"),
                intField("DEPOSIT")};
    d.indexes = {{"RESNO", "STR(RESNO,6)+STR(RENTER,6)", QString(), false, false},
                 {"CASHOUT", "STR(CASHOUT,6)+STR(RESNO,6)+STR(RENTER,6)", QString(), false, false},
                 {"RENTER", "STR(RENTER,6)+CLEARCODE", QString(), false, false},
                 {"CODE", "CLEARCODE", QString(), false, false}};
    return d;
}

// The claim log's fields that identify a claim and its incident; the claim window adds the
// rest of a claim's details.
TableDef claimLogDef()
{
    TableDef d;
    d.name = "ACCIDENT";
    d.fields = {intField("UNIT"),   intField("ICLAIM"),     intField("RA"),       intField("RENTER"),
                dateField("ACC1"), charField("ACC2", 5),   shortField("ACCTYPE"), memoField("DRIVERDET")};
    // UNIT: a vehicle's claims; RA: an agreement's claims (the agreement screen's claim log
    // page); RENTER: a driver's claims; REQUEST: every claim by incident date.
    d.indexes = {{"UNIT", "STR(UNIT,6)+STR(ICLAIM,6)", QString(), false, false},
                 {"RA", "STR(RA,6)", QString(), false, false},
                 {"RENTER", "STR(RENTER,6)+STR(ICLAIM,6)", QString(), false, false},
                 {"REQUEST", "DTOS(ACC1)+STR(ICLAIM,6)", QString(), false, false}};
    return d;
}

void seedMedicalConditions(Database& database, FolderKind)
{
    seedCodeList(database, "R4",
                 {"Diabetes", "Epilepsy", "Heart condition", "Defective eyesight", "Defective hearing",
                  "Loss of a limb", "Other disability"});
}

// The pre-check's employment rules and the agreement's employer checks go by list position,
// so the order matters: positions 7 and 8 are students, 9 and 14 unemployed, 13 the ones
// named by a reference or spouse, 15 to 21 the occupations to be wary of.
void seedEmploymentTypes(Database& database, FolderKind)
{
    seedCodeList(database, "R6",
                 {"Employed full-time",
                  "Retired",
                  "HM Forces",
                  "Self-employed",
                  "Employed part-time",
                  "Company director",
                  "Civil servant",
                  "Student (full-time)",
                  "Student (part-time)",
                  "Unemployed",
                  "Contract worker",
                  "Householder",
                  "Temporary employment",
                  "Not employed (reference or spouse)",
                  "Unemployed (seeking work)",
                  "Foreign armed forces",
                  "Entertainer",
                  "Professional sportsman/woman",
                  "Hawker/general dealer",
                  "Scrap merchant",
                  "Professional gambler",
                  "Model"});
}

void seedConvictionCodes(Database& database, FolderKind)
{
    Table t;
    openSeedTable(t, database, "R7");
    struct Row {
        const char* code;
        const char* descr;
        int years;
    };
    const Row rows[] = {
        {"AC10", "Failing to stop after an accident", 4},
        {"AC20", "Failing to give particulars or report an accident within 24 hours", 4},
        {"BA10", "Driving while disqualified by order of court", 4},
        {"CD10", "Driving without due care and attention", 4},
        {"CD20", "Driving without reasonable consideration for other road users", 4},
        {"CD30", "Driving without due care and attention or without reasonable consideration", 4},
        {"CD40", "Causing death through careless driving when unfit through drink", 11},
        {"DD40", "Dangerous driving", 4},
        {"DR10", "Driving or attempting to drive with alcohol level above limit", 11},
        {"DR20", "Driving or attempting to drive while unfit through drink", 11},
        {"DR30", "Driving or attempting to drive then failing to supply a specimen for analysis", 11},
        {"IN10", "Using a vehicle uninsured against third party risks", 4},
        {"LC20", "Driving otherwise than in accordance with a licence", 4},
        {"MS50", "Motor racing on the highway", 4},
        {"MS90", "Failure to give information as to identity of driver", 4},
        {"MW10", "Contravention of special roads regulations", 4},
        {"PC10", "Undefined contravention of pedestrian crossing regulations", 4},
        {"SP10", "Exceeding goods vehicle speed limits", 4},
        {"SP20", "Exceeding speed limit for type of vehicle", 4},
        {"SP30", "Exceeding statutory speed limit on a public road", 4},
        {"SP40", "Exceeding passenger vehicle speed limit", 4},
        {"SP50", "Exceeding speed limit on a motorway", 4},
        {"TS10", "Failing to comply with traffic light signals", 4},
        {"TS20", "Failing to comply with double white lines", 4},
        {"TS30", "Failing to comply with a stop sign", 4},
        {"UT50", "Aggravated taking of a vehicle", 4}};
    for (const Row& r : rows) {
        t.append();
        t.field("TYPE").setAsString(r.code);
        t.field("DESCR").setAsString(r.descr);
        t.field("YEARS").setAsInteger(r.years);
        t.post();
    }
}

} // namespace

void addRenterTables(QList<TableSchema>& tables)
{
    const QList<FolderKind> data = {FolderKind::Data};
    // RENTER, COMPANY: the customers, numbered together from counter 1.
    tables << TableSchema{renterDef(), data, {}};
    tables << TableSchema{companyDef(), data, {}};
    // CLEARLOG: insurers' clearance codes given on bookings.
    tables << TableSchema{clearanceLogDef(), data, {}};
    // ACCIDENT: the accident and theft claim log.
    tables << TableSchema{claimLogDef(), data, {}};
    // R4 medical conditions (at most 20), R6 employment types, R7 conviction codes with the
    // number of years each counts.
    tables << TableSchema{codeListDef("R4", 3, 30), data, seedMedicalConditions};
    tables << TableSchema{codeListDef("R6", 3, 50), data, seedEmploymentTypes};
    TableDef r7 = codeListDef("R7", 4, 200);
    r7.fields << shortField("YEARS");
    tables << TableSchema{r7, data, seedConvictionCodes};
}

} // namespace schema
