/*
 * Gives each test its own temporary folder with an empty ITEMS table, opened in CODE order on a
 * cursor of its own. Derived fixtures call SetUp() first, then fill the table with add() or
 * addMany() and go back to the start with first(). A DataLink or a second cursor can then work on
 * the same files.
 */
#pragma once
// A folder database with one table of items for the tests of the data-aware layer.
#include "dataui/DataLink.h"
#include "db/Database.h"
#include "db/Table.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace datatest {

inline db::TableDef itemDef()
{
    db::TableDef d;
    d.name = "ITEMS";
    d.fields = {db::charField("CODE", 3),      db::charField("NAME", 20),  db::numField("AMOUNT", 8, 2),
                db::moneyField("PRICE"),       db::dateField("STARTED"),   db::logicalField("ACTIVE"),
                db::charField("FLAG", 1),      db::charField("KIND", 3),   db::memoField("NOTES"),
                db::shortField("QTY"),         db::doubleField("RATIO")};
    // UPPER makes the order ignore case. STR(QTY,6) pads numbers on the left so that they sort by
    // size as text: 9 comes before 10. NAMEDOWN is the NAME order reversed.
    d.indexes = {{"CODE", "UPPER(CODE)", "", false, false},
                 {"NAME", "UPPER(NAME)", "", false, false},
                 {"QTY", "STR(QTY,6)", "", false, false},
                 {"NAMEDOWN", "UPPER(NAME)", "", false, true}};
    return d;
}

struct DataFixture : ::testing::Test {
    // Declared first and so destroyed last: the folder outlives the database and the table that
    // use it.
    QTemporaryDir dir;
    std::shared_ptr<db::Database> database;
    db::Table table;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        database = db::Database::openFolder(dir.path(), true);
        database->createTable(itemDef());
        table.setFolder(dir.path());
        table.setTableName("ITEMS");
        table.setIndexName("CODE");
        table.open();
    }

    void TearDown() override
    {
        // The cursor closes before the database is let go, and the path is forgotten last.
        table.close();
        database.reset();
        db::Database::forget(db::Database::folderDatabasePath(dir.path()));
    }

    // Appends a record straight on the table (no link involved).
    void add(const QString& code, const QString& name, int qty = 0)
    {
        table.append();
        table["CODE"].setAsString(code);
        table["NAME"].setAsString(name);
        table["QTY"].setAsInteger(qty);
        table.post();
    }

    // Appends `n` records with codes 000.. and names "Name 00000"..., in one transaction.
    void addMany(int n)
    {
        db::Transaction tx(*database);
        for (int i = 0; i < n; ++i) {
            table.append();
            // CODE holds three characters, so codes start again after 999: record 1000 gets "000"
            // and the name "Name 01000". The QTY remainder likewise stays within a 16-bit field.
            table["CODE"].setAsString(QString("%1").arg(i % 1000, 3, 10, QChar('0')));
            table["NAME"].setAsString(QString("Name %1").arg(i, 5, 10, QChar('0')));
            table["QTY"].setAsInteger(i % 30000);
            table.post();
        }
        tx.commit();
    }

    QString code() { return table["CODE"].asString(); }
};

} // namespace datatest
