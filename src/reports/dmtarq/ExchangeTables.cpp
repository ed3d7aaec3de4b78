/*
 * Finds the path of a month-end table, makes or deletes its file, and writes width-checked values
 * into it. MonthEndFile gives a path of the kind CreateTable and RemoveTable take, and Set then
 * fills a table the caller has open. Nothing is remembered here between calls.
 */
#include "reports/dmtarq/ExchangeTables.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "db/TableDef.h"
#include "main/SharedState.h"
#include "platform/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace exchange {

QString MonthEndFile(const QString& name)
{
    const QString data = MainState().GetLocation(TMainState::LocDataFolder);
    return platform::entryIgnoringCase(platform::entryIgnoringCase(data, QStringLiteral("MonthEnd")), name);
}

void CreateTable(const QString& path, const QString& tableName, const QString& fields)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The database layer lets go of the path before the file is deleted; RemoveTable keeps the
    // same order.
    db::Database::forget(path);
    QFile::remove(path);
    auto file = db::Database::openFile(path, true);
    db::TableDef def;
    def.name = tableName;
    def.fields = db::TableDef::parseDefinition(fields);
    file->createTable(def);
}

void RemoveTable(const QString& path)
{
    db::Database::forget(path);
    QFile::remove(path);
}

void Set(db::Table& table, const QString& field, const QVariant& value)
{
    const db::FieldDef& def = table.field(field).def();
    bool tooWide = false;
    // The width counts sign and decimal point after rounding: with width 6 and 2 decimals, 999.99
    // fits but -999.99 does not.
    if (def.type == db::FieldType::Numeric && def.width > 0)
        tooWide = QString::number(value.toDouble(), 'f', def.decimals).size() > def.width;
    else if (def.type == db::FieldType::Char && def.width > 0)
        tooWide = value.toString().trimmed().size() > def.width;
    if (tooWide)
        throw db::DbError(QStringLiteral("The value %1 is too wide for the field %2 of %3")
                              .arg(value.toString(), field, table.tableDef().name),
                          db::ErrGeneral);
    table.field(field).setValue(value);
}

} // namespace exchange
