#pragma once
// A standalone table file with one record, as the scheme's FTP service hands them out.
#include "db/Database.h"
#include "db/Table.h"
#include "db/TableDef.h"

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
