// Table files that came from elsewhere with a catalogue that does not match their tables: a
// field the table lacks is an error, never the text of its name; an absurd width is refused.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Table.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Makes a table file with one record, then runs `sql` on it behind the engine's back.
QString craftedFile(const QTemporaryDir& dir, const char* sql)
{
    const QString file = QDir(dir.path()).filePath("RATES.adt");
    {
        auto database = db::Database::openFile(file, true);
        db::TableDef def;
        def.name = "RATES";
        def.fields = {db::charField("CODE", 4), db::charField("NAME", 20)};
        database->createTable(def);
        db::Table t;
        t.setFile(file);
        t.open();
        t.append();
        t.field("CODE").setAsString("A1");
        t.field("NAME").setAsString("First rate");
        t.post();
    }
    db::Database::forget(file);
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    return file;
}

} // namespace

TEST(ForeignTable, AFieldTheTableLacksIsAnErrorNotItsName)
{
    QTemporaryDir dir;
    const QString file = craftedFile(dir, "ALTER TABLE RATES DROP COLUMN NAME");
    QString read;
    try {
        db::Table t;
        t.setFile(file);
        t.open();
        t.first();
        read = t.field("NAME").asString();
    } catch (const db::DbError& e) {
        read = "error: " + e.message();
    }
    EXPECT_TRUE(read.startsWith("error: ")) << read.toStdString();
    EXPECT_TRUE(read.contains("NAME")) << read.toStdString();
    db::Database::forget(file);
}

TEST(ForeignTable, AnAbsurdWidthInTheCatalogueIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString file = craftedFile(dir, "UPDATE _qn_tables SET fields = 'CODE,C,4;NAME,C,2000000000;'");
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(db::Database::openFile(file), db::DbError);
    EXPECT_LT(clock.elapsed(), 5000);
    db::Database::forget(file);
    EXPECT_THROW(db::TableDef::parseDefinition("NAME,C,255;"), db::DbError);
    EXPECT_EQ(db::TableDef::parseDefinition("NAME,C,254;AMOUNT,N,20,4;").size(), 2);
}
