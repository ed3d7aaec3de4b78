// The master data kept on the maintenance screens: breakdown cover (BREAK), label formats
// (LABSIZE), makes and models (VTYPE), customer special rates (TARIFF) and the fleet
// (VEHICLE), with the starting data of a new site.
#include "db/Table.h"
#include "schema/Tables.h"

namespace schema {
namespace {

using namespace db;

TableDef breakdownDef()
{
    TableDef d;
    d.name = "BREAK";
    d.fields = {charField("BREAK", 3), charField("DESC", 30), charField("EMERGENCY", 15)};
    d.indexes = {{"BREAK", "BREAK", QString(), false, false}};
    return d;
}

TableDef labelSizeDef()
{
    TableDef d;
    d.name = "LABSIZE";
    d.fields = {charField("CODE", 3), charField("DESC", 30)};
    for (const char* f : {"TOPM", "BOTM", "LEFTM", "RIGHTM", "LAB_WIDTH", "LAB_HEIGHT", "I_WIDTH", "I_HEIGHT"})
        d.fields << doubleField(f);
    d.fields << shortField("LABACROSS") << shortField("LABDOWN");
    d.indexes = {{"CODE", "CODE", QString(), false, false}};
    return d;
}

void seedLabelSizes(Database& database, FolderKind)
{
    Table t;
    openSeedTable(t, database, "LABSIZE");
    // Common A4 sheets of address labels, measured in inches.
    struct Row {
        const char* code;
        const char* desc;
        double top, bottom, left, right, width, height, gapWidth, gapHeight;
        int across, down;
    };
    const Row rows[] = {
        {"L14", "A4 sheet, 14 labels (2 x 7)", 0.60, 0.60, 0.18, 0.18, 3.90, 1.50, 0.11, 0.00, 2, 7},
        {"L16", "A4 sheet, 16 labels (2 x 8)", 0.51, 0.51, 0.18, 0.18, 3.90, 1.33, 0.11, 0.00, 2, 8},
        {"L21", "A4 sheet, 21 labels (3 x 7)", 0.60, 0.60, 0.28, 0.28, 2.50, 1.50, 0.10, 0.00, 3, 7},
        {"L24", "A4 sheet, 24 labels (3 x 8)", 0.53, 0.53, 0.28, 0.28, 2.50, 1.33, 0.10, 0.00, 3, 8},
    };
    for (const Row& r : rows) {
        t.append();
        t.field("CODE").setAsString(r.code);
        t.field("DESC").setAsString(r.desc);
        const std::pair<const char*, double> measures[] = {
            {"TOPM", r.top},         {"BOTM", r.bottom},       {"LEFTM", r.left},        {"RIGHTM", r.right},
            {"LAB_WIDTH", r.width},  {"LAB_HEIGHT", r.height}, {"I_WIDTH", r.gapWidth},  {"I_HEIGHT", r.gapHeight}};
        for (const auto& [name, value] : measures)
            t.field(name).setAsFloat(value);
        t.field("LABACROSS").setAsInteger(r.across);
        t.field("LABDOWN").setAsInteger(r.down);
        t.post();
    }
}

TableDef makesDef()
{
    TableDef d;
    d.name = "VTYPE";
    d.fields = {intField("VTYPE"),         charField("MAKE", 15),  charField("MODEL", 20),
                charField("MODELTYPE", 30), charField("DERIVATIVE", 20), logicalField("DIESEL"),
                charField("INSTYPE", 3),    shortField("SEATS"),    doubleField("WEIGHT"),
                intField("MFIRSTSERV"),     intField("MSERV"),      shortField("WSERV")};
    // TYPE: the number as six characters, right-aligned; DESC: the listing order.
    d.indexes = {{"TYPE", "STR(VTYPE,6)", QString(), false, false},
                 {"DESC", "UPPER(MAKE+MODELTYPE)+STR(VTYPE,6)", QString(), false, false}};
    return d;
}

TableDef tariffDef()
{
    TableDef d;
    d.name = "TARIFF";
    d.fields = {charField("TARIFF", 4), charField("GROUP", 2), shortField("THRESHOLD"), doubleField("THRESHRATE"),
                logicalField("PERDAY")};
    for (const char* f : {"DAILY", "ADDITIONAL", "WEEKLY", "MONTHLY", "OVERNIGHT", "WEEKEND", "THREEHOUR", "ADDHOUR"})
        d.fields << doubleField(f);
    for (int i = 1; i <= 10; ++i)
        d.fields << doubleField(QString("DBAND%1").arg(i));
    // GROUP: group code followed by the special-rate code; TARIFF: the codes in use.
    d.indexes = {{"GROUP", "GROUP+TARIFF", QString(), false, false},
                 {"TARIFF", "TARIFF+GROUP", QString(), false, false}};
    return d;
}

TableDef vehicleDef()
{
    TableDef d;
    d.name = "VEHICLE";
    QList<FieldDef>& f = d.fields;
    f << intField("UNIT") << charField("REG_NO", 8) << charField("GROUP", 2) << logicalField("TACHOGRAPH")
      << logicalField("TEMPORARY") << charField("VIN", 20) << intField("VTYPE") << intField("LMILEAGE")
      << logicalField("LEASE") << dateField("D_REG") << dateField("D_PURCHASE") << dateField("D_LSERVICE")
      << dateField("D_NSERVICE") << dateField("D_DISPOSE") << dateField("D_MOT") << dateField("D_RFL")
      << dateField("D_SELLON") << dateField("D_DUEBACK");
    for (const char* money : {"BUYPRICE", "SELLPRICE", "SOLDPRICE", "LEASEMONTH", "RENTREV", "MAINTCOST"})
        f << doubleField(money);
    f << intField("DUEMILES") << intField("MILEAGE") << intField("SELLMILES") << charField("OWNER", 12)
      << charField("BUYFROM", 12) << charField("SOLDTO", 12) << intField("RA_NO") << shortField("STATUS")
      << memoField("GENTEXT") << logicalField("DEPRTYPE") << doubleField("DEPRRATE") << charField("DAMAGE1", 40)
      << charField("DAMAGE2", 40) << logicalField("SPARE") << logicalField("IMMOBILISE") << logicalField("PASSIVE")
      << charField("ITYPE", 10) << charField("BREAKDOWN", 3) << charField("RADIOCODE", 20)
      << charField("KEYCODE", 20) << dateField("D_TON") << timeField("T_TON") << dateField("D_TOFF")
      << timeField("T_TOFF") << charField("CATEGORY", 2) << intField("INSVAL") << intField("MTHON")
      << intField("MTHOFF") << charField("COLOUR", 20) << shortField("SIZE") << charField("VEMKOGRP", 3)
      << charField("MOTNO", 15) << memoField("ALTERATION") << dateField("DONMID") << dateField("DOFFMID")
      << dateField("LASTRENT");
    // MAKE: the make-and-model number as six characters; LIVEUNIT: the vehicles still on the
    // fleet (statuses 4 and 5 are off it).
    d.indexes = {{"REGNO", "REG_NO", QString(), false, false},
                 {"TARQGRP", "GROUP+REG_NO", QString(), false, false},
                 {"STATUS", "STR(STATUS,1)+REG_NO", QString(), false, false},
                 {"UNIT", "STR(UNIT,6)", QString(), false, false},
                 {"MAKE", "STR(VTYPE,6)", QString(), false, false},
                 {"LIVEUNIT", "STR(UNIT,6)", "STATUS<>4 .AND. STATUS<>5", false, false},
                 // The agreement screen's vehicle list, over the vehicles on the fleet. AVAIL:
                 // by group, then registration; the list opens at the charged group, the
                 // search types group + registration, and a reinstated vehicle is sought by
                 // group (2) + registration (8). RAVAIL: by registration. UAVAIL: by unit.
                 {"AVAIL", "GROUP+REG_NO+STR(UNIT,6)", "STATUS<>4 .AND. STATUS<>5", false, false},
                 {"RAVAIL", "REG_NO+STR(UNIT,6)", "STATUS<>4 .AND. STATUS<>5", false, false},
                 {"UAVAIL", "STR(UNIT,6)", "STATUS<>4 .AND. STATUS<>5", false, false}};
    return d;
}

} // namespace

void addMasterTables(QList<TableSchema>& tables)
{
    const QList<FolderKind> data = {FolderKind::Data};
    // BREAK: breakdown-cover codes.
    tables << TableSchema{breakdownDef(), data, {}};
    // LABSIZE: sheet-label formats of the mailing-label print.
    tables << TableSchema{labelSizeDef(), data, seedLabelSizes};
    // VTYPE: makes and models; numbers come from counter 7.
    tables << TableSchema{makesDef(), data, {}};
    // TARIFF: customer special rates, one rate set per code and vehicle group.
    tables << TableSchema{tariffDef(), data, {}};
    // VEHICLE: the fleet, one record per vehicle that is or was on it.
    tables << TableSchema{vehicleDef(), data, {}};
}

} // namespace schema
