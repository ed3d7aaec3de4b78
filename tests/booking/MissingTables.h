#pragma once
// Stand-ins for the tables of the agreement screen that the folder layouts do not declare yet
// (header-only: the booking tests and the booking bench share it).
#include "db/Database.h"
#include "db/Table.h"
#include "db/TableDef.h"

namespace bookingtest {

// Tables that the data folder's layouts do not carry yet get a plain stand-in here, so that
// the screen can open on a test folder. Each is a code list (TYPE, DESCR) with three or more
// entries, or the extension and VAT tables with the fields the screen reads.
inline void addMissingTables(const QString& folder)
{
    auto database = db::Database::openFolder(folder);
    for (const char* list : {"R2", "R3", "R5", "R8", "R11"}) {
        if (database->hasTable(list))
            continue;
        db::TableDef d;
        d.name = list;
        d.fields = {db::charField("TYPE", 3), db::charField("DESCR", 30)};
        d.indexes = {{"TYPE", "TYPE", QString(), false, false}};
        database->createTable(d);
        db::Table t;
        t.setFolder(folder);
        t.setTableName(list);
        t.open();
        for (int i = 1; i <= 16; ++i) {
            t.append();
            t.field("TYPE").setAsString(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
            t.field("DESCR").setAsString(QStringLiteral("%1 entry %2").arg(list).arg(i));
            t.post();
        }
        t.close();
    }
    if (!database->hasTable("EXTEND")) {
        db::TableDef d;
        d.name = "EXTEND";
        d.fields = {db::intField("RA_NO"), db::dateField("EXTDATE"), db::charField("EXTTIME", 5)};
        d.indexes = {{"EXTEND", "STR(RA_NO,6)", QString(), false, false}};
        database->createTable(d);
    }
    if (!database->hasTable("VAT")) {
        db::TableDef d;
        d.name = "VAT";
        d.fields = {db::shortField("RATE"), db::doubleField("AMOUNT")};
        d.indexes = {{"RATE", "STR(RATE,2)", QString(), false, false}};
        database->createTable(d);
    }
}


// The GDS tables of the accounts folder.
inline void addMissingAccountsTables(const QString& accounts)
{
    auto database = db::Database::openFolder(accounts);
    if (!database->hasTable("GDSORD")) {
        db::TableDef d;
        d.name = "GDSORD";
        d.fields = {db::intField("RESNO"), db::charField("SOURCE", 3)};
        database->createTable(d);
    }
    if (!database->hasTable("GDSSRC")) {
        db::TableDef d;
        d.name = "GDSSRC";
        d.fields = {db::charField("SOURCE", 3), db::charField("DESCR", 30)};
        d.indexes = {{"DESCR", "DESCR", QString(), false, false}};
        database->createTable(d);
    }
}

} // namespace bookingtest
