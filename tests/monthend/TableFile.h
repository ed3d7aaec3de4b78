#pragma once
// A standalone table file with one record, as the scheme's FTP service hands them out, and
// the site record of the month being closed.
#include "db/Database.h"
#include "db/Table.h"
#include "db/TableDef.h"

#include <QDate>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QVariant>

namespace monthendtest {

inline void writeTableFile(const QString& path, const QString& fields, const QList<QPair<QString, QVariant>>& values,
                           const QString& tableName = QString())
{
    {
        auto file = db::Database::openFile(path, true);
        db::TableDef def;
        def.name = tableName.isEmpty() ? QFileInfo(path).baseName().toUpper() : tableName;
        def.fields = db::TableDef::parseDefinition(fields);
        file->createTable(def);
        db::Table t;
        t.setFile(path);
        t.open();
        t.append();
        for (const auto& [f, v] : values)
            t.field(f).setValue(v);
        t.post();
    }
    db::Database::forget(path);
}

} // namespace monthendtest

namespace monthendtest {

// The site record of a site whose accounting year ends in March, about to close period 6 of
// 2007 (September 2006): cash outs from 20, the last month end on 31/08/2006, nothing unsent.
inline void closingSeptember2006(db::Table& system)
{
    system.first();
    system.edit();
    system.field("ACC_YEAR").setAsInteger(2007);
    system.field("ACC_PERIOD").setAsInteger(6);
    system.field("YEAREND").setAsInteger(3);
    system.field("COSTART").setAsInteger(20);
    system.field("D_LASTRUN").setAsDate(QDate(2006, 8, 31));
    system.field("AUTOEMAIL").setAsBoolean(false);
}

} // namespace monthendtest
