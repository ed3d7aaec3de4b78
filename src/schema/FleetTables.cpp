// The tables kept around the fleet: service history (SERVICE), the off-road periods of the
// vehicles (OFFROAD) and the vehicle categories (VCLCAT) with their starting data.
#include "db/Table.h"
#include "schema/Tables.h"

namespace schema {
namespace {

using namespace db;

TableDef serviceDef()
{
    TableDef d;
    d.name = "SERVICE";
    d.fields = {intField("UNIT"),    dateField("TRANDATE"), shortField("TRANTYPE"), intField("MILEAGE"),
                doubleField("PARTS"), doubleField("LABOUR"), memoField("DETAILS"),   logicalField("CREDIT")};
    // UNIT: a vehicle's entries; MAINT: by vehicle and date; BYTYPE and BYDATE: the service
    // reports' orders; PREFLEET: the prefleet entries (type 0) of a vehicle.
    d.indexes = {{"UNIT", "STR(UNIT,6)", QString(), false, false},
                 {"MAINT", "STR(UNIT,6)+DTOS(TRANDATE)", QString(), false, false},
                 {"BYTYPE", "STR(TRANTYPE,2)+DTOS(TRANDATE)", QString(), false, false},
                 {"BYDATE", "DTOS(TRANDATE)", QString(), false, false},
                 {"PREFLEET", "STR(UNIT,6)", "TRANTYPE = 0", false, false}};
    return d;
}

TableDef offRoadDef()
{
    TableDef d;
    d.name = "OFFROAD";
    // One period a vehicle stood off the road: when, at what reading and by whom it went off
    // and came back on, and the claim and agreement it belongs to.
    d.fields = {intField("UNIT"),       dateField("DATEOFF"),  timeField("TIMEOFF"),    intField("MILESOFF"),
                charField("NAMEOFF", 20), dateField("DATEON"), timeField("TIMEON"),     intField("MILESON"),
                charField("NAMEON", 20),  intField("ICLAIM"),  intField("RA_NO")};
    d.indexes = {{"UNIT", "STR(UNIT,6)+DTOS(DATEOFF)", QString(), false, false}};
    return d;
}

TableDef categoryDef()
{
    TableDef d;
    d.name = "VCLCAT";
    d.fields = {charField("CODE", 2), charField("CATEGORY", 30), intField("MAXVAL")};
    d.indexes = {{"CODE", "CODE", QString(), false, false}};
    return d;
}

void seedCategories(Database& database, FolderKind)
{
    Table t;
    t.setDatabase(database.shared_from_this());
    t.setTableName("VCLCAT");
    t.open();
    // Insurance-value bands of the fleet insurance report; new vehicles start in "03".
    struct Row {
        const char* code;
        const char* category;
        int maxValue;
    };
    const Row rows[] = {{"01", "Value up to 5,000", 5000},
                        {"02", "Value up to 10,000", 10000},
                        {"03", "Value up to 25,000", 25000},
                        {"04", "Value up to 50,000", 50000},
                        {"05", "Value over 50,000", 999999}};
    for (const Row& r : rows) {
        t.append();
        t.field("CODE").setAsString(r.code);
        t.field("CATEGORY").setAsString(r.category);
        t.field("MAXVAL").setAsInteger(r.maxValue);
        t.post();
    }
}

} // namespace

void addFleetTables(QList<TableSchema>& tables)
{
    const QList<FolderKind> data = {FolderKind::Data};
    // SERVICE: service history, one entry per invoice, credit note or estimate of a vehicle.
    tables << TableSchema{serviceDef(), data, {}};
    // OFFROAD: periods a vehicle stood off the road.
    tables << TableSchema{offRoadDef(), data, {}};
    // VCLCAT: vehicle categories.
    tables << TableSchema{categoryDef(), data, seedCategories};
}

} // namespace schema
