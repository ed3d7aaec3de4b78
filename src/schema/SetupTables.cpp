// The tables kept on the set-up screen: vehicle groups with their rates (GROUPS), the
// chargeable extras (EXTDEF) and the booking sources (SOURCE), with the starting data that
// lets a new site price a hire; and the bookings with their extras and cash rows (BOOKING,
// EXTRA, CASH), which start empty.
#include "db/Table.h"
#include "schema/Tables.h"

namespace schema {
namespace {

using namespace db;

TableDef groupsDef()
{
    TableDef d;
    d.name = "GROUPS";
    d.fields = {charField("GROUP", 2), charField("DESC", 15), charField("VCLTYPE", 3), shortField("THRESHOLD"),
                doubleField("THRESHRATE")};
    for (const char* f : {"DAMAGE", "THEFT", "OVERHEIGHT", "CDWDAMAGE", "CDWTHEFT", "CDWOVER", "DAILY", "ADDITIONAL",
                          "WEEKLY", "MONTHLY", "OVERNIGHT", "WEEKEND", "THREEHOUR", "ADDHOUR"})
        d.fields << doubleField(f);
    for (int i = 1; i <= 10; ++i)
        d.fields << doubleField(QString("DBAND%1").arg(i));
    d.fields << shortField("MOT1") << shortField("MOT2");
    d.indexes = {{"GROUP", "GROUP", QString(), false, false}, {"VCLTYPE", "VCLTYPE+GROUP", QString(), false, false}};
    return d;
}

// A group of the starting data: its type (an R12 type), free miles and excess rate, the
// excesses without and with CDW, the rates of the old price list and the ten band rates.
struct GroupRow {
    const char* code;
    const char* desc;
    const char* type;
    int threshold;
    double thresholdRate;
    double damage, theft, overheight, cdwDamage, cdwTheft, cdwOver;
    double daily, additional, weekly, monthly, overnight, weekend, threeHour, addHour;
    double bands[10];
};

void seedGroups(Database& database, FolderKind)
{
    Table t;
    openSeedTable(t, database, "GROUPS");
    // The band rates follow the starting day bands of the site record (1, 2, 3, 4, 5, 6, 7,
    // 14 and 28 days; band 10 is every longer hire). Minibus excesses meet their floors.
    const GroupRow rows[] = {
        {"A", "Small car", "001", 100, 15, 500, 500, 500, 150, 150, 150, 35, 32, 28, 22, 20, 25, 15, 5,
         {35, 34, 33, 32, 31, 30, 28, 26, 24, 22}},
        {"B", "Medium car", "001", 100, 15, 500, 500, 500, 150, 150, 150, 42, 39, 34, 27, 24, 30, 18, 6,
         {42, 41, 40, 39, 38, 36, 34, 31, 28, 26}},
        {"C", "Large car", "003", 100, 18, 600, 600, 600, 200, 200, 200, 55, 50, 44, 35, 30, 38, 22, 7,
         {55, 54, 52, 50, 48, 46, 44, 40, 36, 33}},
        {"V1", "Small van", "002", 100, 20, 750, 750, 750, 250, 250, 250, 45, 42, 36, 29, 25, 32, 20, 7,
         {45, 44, 43, 42, 40, 38, 36, 33, 30, 27}},
        {"V2", "Large van", "006", 100, 25, 1000, 1000, 1000, 350, 350, 350, 65, 60, 52, 42, 35, 45, 28, 9,
         {65, 63, 61, 59, 57, 55, 52, 48, 44, 40}},
        {"M", "Minibus", "004", 100, 25, 1000, 1500, 1000, 1000, 1000, 1000, 85, 80, 70, 58, 45, 60, 35, 12,
         {85, 83, 81, 79, 77, 74, 70, 65, 60, 55}},
    };
    for (const GroupRow& r : rows) {
        t.append();
        t.field("GROUP").setAsString(r.code);
        t.field("DESC").setAsString(r.desc);
        t.field("VCLTYPE").setAsString(r.type);
        t.field("THRESHOLD").setAsInteger(r.threshold);
        t.field("THRESHRATE").setAsFloat(r.thresholdRate);
        const std::pair<const char*, double> values[] = {
            {"DAMAGE", r.damage},       {"THEFT", r.theft},         {"OVERHEIGHT", r.overheight},
            {"CDWDAMAGE", r.cdwDamage}, {"CDWTHEFT", r.cdwTheft},   {"CDWOVER", r.cdwOver},
            {"DAILY", r.daily},         {"ADDITIONAL", r.additional}, {"WEEKLY", r.weekly},
            {"MONTHLY", r.monthly},     {"OVERNIGHT", r.overnight}, {"WEEKEND", r.weekend},
            {"THREEHOUR", r.threeHour}, {"ADDHOUR", r.addHour}};
        for (const auto& [name, value] : values)
            t.field(name).setAsFloat(value);
        for (int i = 0; i < 10; ++i)
            t.field(QString("DBAND%1").arg(i + 1)).setAsFloat(r.bands[i]);
        t.field("MOT1").setAsInteger(3);
        t.field("MOT2").setAsInteger(1);
        t.post();
    }
}

TableDef extrasDef()
{
    TableDef d;
    d.name = "EXTDEF";
    d.fields = {charField("ITEM", 3),     charField("DESC", 15),   doubleField("COST"),     shortField("VAT"),
                doubleField("IPTRATE"),   charField("NOMINAL", 6), logicalField("RENTREV"), logicalField("INSURE"),
                logicalField("ALLOW"),    logicalField("MULTI"),   logicalField("PROMPT"),  logicalField("LCHANGE")};
    d.indexes = {{"EXTDEF", "ITEM", QString(), false, false},
                 // BEXTRA: the definitions of one revenue kind (rental, insurable) together.
                 {"BEXTRA", "IIF(RENTREV,'Y','N')+IIF(INSURE,'Y','N')+ITEM", QString(), false, false}};
    return d;
}

void seedExtras(Database& database, FolderKind)
{
    Table t;
    openSeedTable(t, database, "EXTDEF");
    struct Row {
        const char* item;
        const char* desc;
        double cost;
        int vat;
        double ipt;
        const char* nominal;
        bool rentRev, insure, allow, multi, prompt, locked;
    };
    // CDW is the collision damage waiver (priced from the hire's CDW per day and never listed
    // on a booking), PAI the scheme's personal accident cover, XXX the cross-hire charge and
    // DIS a credit. VAT code 1 is the standard rate and code 2 the zero rate of the site record.
    const Row rows[] = {
        {"CDW", "Damage waiver", 12.00, 1, 0, "4020", true, true, true, true, false, true},
        {"PAI", "Pers. accident", 5.00, 2, 12, "4025", false, true, true, true, false, true},
        {"CSE", "Child seat", 5.00, 1, 0, "4030", true, false, true, true, false, false},
        {"SNV", "Satellite nav", 7.50, 1, 0, "4030", true, false, true, true, false, false},
        {"ADR", "Extra driver", 8.00, 1, 0, "4030", true, false, true, true, false, false},
        {"DEL", "Delivery", 25.00, 1, 0, "4040", false, false, true, false, false, false},
        {"COL", "Collection", 25.00, 1, 0, "4040", false, false, true, false, false, false},
        {"FUL", "Fuel", 0.00, 1, 0, "4050", false, false, true, false, false, false},
        {"XXX", "Cross hire", 0.00, 1, 0, "4060", true, false, true, false, false, false},
        {"DIS", "Discount", 0.00, 1, 0, "4000", false, false, false, false, false, false},
    };
    for (const Row& r : rows) {
        t.append();
        t.field("ITEM").setAsString(r.item);
        t.field("DESC").setAsString(r.desc);
        t.field("COST").setAsFloat(r.cost);
        t.field("VAT").setAsInteger(r.vat);
        t.field("IPTRATE").setAsFloat(r.ipt);
        t.field("NOMINAL").setAsString(r.nominal);
        t.field("RENTREV").setAsBoolean(r.rentRev);
        t.field("INSURE").setAsBoolean(r.insure);
        t.field("ALLOW").setAsBoolean(r.allow);
        t.field("MULTI").setAsBoolean(r.multi);
        t.field("PROMPT").setAsBoolean(r.prompt);
        t.field("LCHANGE").setAsBoolean(r.locked);
        t.post();
    }
}

TableDef sourcesDef()
{
    TableDef d;
    d.name = "SOURCE";
    d.fields = {charField("SOURCE", 3), charField("DESC", 15)};
    d.indexes = {{"SOURCE", "SOURCE", QString(), false, false}};
    return d;
}

void seedSources(Database& database, FolderKind)
{
    Table t;
    openSeedTable(t, database, "SOURCE");
    // PRV (a renter who has hired before) is the one source every site keeps.
    const std::pair<const char*, const char*> rows[] = {
        {"PRV", "Previous renter"}, {"WLK", "Walk in"},     {"TEL", "Telephone"},   {"WEB", "Internet"},
        {"REC", "Recommended"},     {"ADV", "Advertising"}, {"INS", "Insurer"},     {"GAR", "Garage"}};
    for (const auto& [code, desc] : rows) {
        t.append();
        t.field("SOURCE").setAsString(code);
        t.field("DESC").setAsString(desc);
        t.post();
    }
}


// BOOKING, EXTRA and CASH: the bookings with their extras and cash rows. The set-up screen
// looks bookings up by source and by group and clears bookings without a start date.
TableDef bookingDef()
{
    TableDef d;
    d.name = "BOOKING";
    QList<FieldDef>& f = d.fields;
    f << intField("RA_NO") << charField("GROUP", 2) << intField("RENTER") << intField("RESNO") << intField("DRIVER1")
      << intField("DRIVER2") << intField("DRIVER3") << dateField("STARTDATE") << shortField("HIREDAYS")
      << shortField("PAYDAYS") << intField("UNIT") << doubleField("TIMEOUT") << doubleField("TIMEIN")
      << shortField("STATUS") << intField("MILESOUT") << intField("MILESIN");
    for (const char* damage : {"DAMAGEOUT1", "DAMAGEOUT2", "DAMAGEIN1", "DAMAGEIN2"})
        f << charField(damage, 40);
    f << charField("METHOD", 4) << charField("DEPMETHOD", 4) << logicalField("CREDNOTE") << shortField("THRESHOLD")
      << doubleField("THRESHRATE") << charField("SOURCE", 3) << charField("ENTERED", 10) << charField("BOOKEDOUT", 10)
      << charField("INVOICED", 10) << memoField("BOOKNOTES") << memoField("EQUIPMENT") << charField("GROUPCHRG", 2)
      << charField("TARIFF", 4) << charField("CARDAPP", 10) << intField("CCLIM") << logicalField("ASKLICENCE")
      << logicalField("WEEKEND") << logicalField("DELIVERED") << charField("COICOMPANY", 30)
      << charField("COIPOLICY", 20) << dateField("COIEXPIRY") << charField("COICONTACT", 30) << charField("COITEL", 15)
      << charField("AUTHCODE", 12) << intField("CREDITRA") << dateField("BOOKDATE") << dateField("RADATE")
      << charField("RATIME", 5) << dateField("INVDATE") << dateField("CASHDATE");
    for (const char* amount : {"DAMAGE", "OVERHEIGHT", "TOTPRICE", "DEPOSIT", "GRANDTOTAL", "ADVANCES", "VAT",
                               "TOTEXTEND", "RENTREV", "INSUREREV", "TOTALPAID", "FINAL", "IPTCHARGED"})
        f << doubleField(amount);
    f << intField("CASHOUT") << doubleField("BODEPOSIT") << charField("BOOKREF", 30) << intField("LASTRA")
      << intField("RACASHOUT") << intField("DEPCASHOUT") << shortField("INTERIM") << logicalField("LINVOICED")
      << shortField("INVDAYS") << doubleField("INVOICETD") << doubleField("VATTD") << doubleField("IPTTD")
      << doubleField("INTCASH") << charField("ID1", 3) << charField("ID2", 3) << charField("ID3", 3)
      << charField("EXPECT", 3);
    for (int i = 1; i <= 4; ++i)
        f << charField(QString("TIMEATRES%1").arg(i), 4);
    f << charField("PAYTYPE", 3) << charField("CARDNAME", 40) << charField("CARDNUMBER", 100)
      << charField("CARDVALID", 10) << logicalField("CARDSIG") << charField("CARDISS", 3) << charField("CARDFROM", 4)
      << charField("CARDEXPIRE", 4) << charField("INVOICEFAO", 30) << doubleField("CDWPERDAY")
      << charField("GREENCARD", 10) << charField("VEMKOQUOTE", 40);
    for (const char* quote : {"VEMKOCOST", "VEMKOIPT", "VEMKOTHEFT", "VEMKODEP", "VEMKORENT", "VEMKOVALUE"})
        f << doubleField(quote);
    f << shortField("RESTYPE") << doubleField("THEFT") << charField("RETURNC", 3) << charField("APPROVAL", 40)
      << doubleField("BOAMOUNT") << doubleField("BORATE");
    for (int i = 1; i <= 5; ++i)
        f << doubleField(QString("VAT%1").arg(i));
    // Numbers in keys are six characters, right-aligned (as FormatNumber6 writes them).
    d.indexes = {{"RESNO", "STR(RESNO,6)", QString(), false, false},
                 {"RA", "STR(RA_NO,6)", QString(), false, false},
                 {"RENTRES", "STR(RENTER,6)+STR(RESNO,6)", QString(), false, false},
                 {"DRV1RES", "STR(DRIVER1,6)+STR(RESNO,6)", QString(), false, false},
                 {"DRV2RES", "STR(DRIVER2,6)+STR(RESNO,6)", QString(), false, false},
                 {"DRV3RES", "STR(DRIVER3,6)+STR(RESNO,6)", QString(), false, false},
                 {"SRCRES", "SOURCE+STR(RESNO,6)", QString(), false, false},
                 {"GROUPRES", "GROUP+STR(RESNO,6)", QString(), false, false},
                 // Agreements out or closed and not yet invoiced (the logon box's overdue count).
                 {"BOOKOUT", "STR(RA_NO,6)", "(STATUS = 1 .OR. STATUS = 2) .AND. .NOT. LINVOICED", false, false},
                 // Invoices by vehicle and cash out (month-end reports, idle temporary vehicles).
                 {"EOMRPT", "STR(UNIT,6)+STR(CASHOUT,6)+DTOS(INVDATE)+STR(RESNO,6)", QString(), false, false}};
    return d;
}

TableDef chargedExtrasDef()
{
    TableDef d;
    d.name = "EXTRA";
    d.fields = {intField("RESERVE"),   charField("ITEM", 3),   doubleField("COST"),  doubleField("VAT"),
                doubleField("TOTALCOST"), shortField("RENTDAYS"), doubleField("IPT"), shortField("INTERIM"),
                dateField("INVDATE")};
    d.indexes = {{"RESERVE", "STR(RESERVE,6)", QString(), false, false},
                 {"ITEM", "ITEM+STR(RESERVE,6)", QString(), false, false},
                 // INVOICE: by extra code (three characters), then invoice date.
                 {"INVOICE", "ITEM+DTOS(INVDATE)+STR(RESERVE,6)+STR(INTERIM,3)", QString(), false, false}};
    return d;
}

TableDef cashDef()
{
    TableDef d;
    d.name = "CASH";
    // RA_NO holds the booking's reservation number.
    d.fields = {intField("RA_NO"),  dateField("D_RCV"), doubleField("AMNT_PAID"), charField("METHOD", 4),
                intField("CASHOUT"), shortField("YEAR"),  shortField("PERIOD"),     shortField("DEPOSIT"),
                logicalField("L_BANK")};
    d.indexes = {{"RA", "STR(RA_NO,6)", QString(), false, false}};
    return d;
}

} // namespace

void addSetupTables(QList<TableSchema>& tables)
{
    const QList<FolderKind> data = {FolderKind::Data};
    // GROUPS: vehicle groups, their rates, price-list bands and excesses.
    tables << TableSchema{groupsDef(), data, seedGroups};
    // EXTDEF: chargeable extras.
    tables << TableSchema{extrasDef(), data, seedExtras};
    // SOURCE: booking sources.
    tables << TableSchema{sourcesDef(), data, seedSources};
    // BOOKING, EXTRA, CASH: bookings, the extras charged on them and the cash received.
    tables << TableSchema{bookingDef(), data, {}};
    tables << TableSchema{chargedExtrasDef(), data, {}};
    tables << TableSchema{cashDef(), data, {}};
}

} // namespace schema
