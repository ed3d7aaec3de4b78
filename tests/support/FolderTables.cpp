#include "support/FolderTables.h"

namespace testsupport {

void openFolderTable(db::Table& t, const QString& folder, const QString& name, const QString& index)
{
    t.setFolder(folder);
    t.setTableName(name);
    if (!index.isEmpty())
        t.setIndexName(index);
    t.open();
    t.first();
}

int recordCount(const QString& folder, const QString& table)
{
    db::Table t;
    openFolderTable(t, folder, table);
    return int(t.recordCount());
}

QString storedField(const QString& folder, const QString& table, const QString& index, const QString& key,
                    const QString& field)
{
    db::Table t;
    openFolderTable(t, folder, table, index);
    if (!t.seek(key, db::SeekMode::Exact))
        return "<missing>";
    return t.field(field).asString();
}

bool recordExists(const QString& folder, const QString& table, const QString& index, const QString& key)
{
    db::Table t;
    openFolderTable(t, folder, table, index);
    return t.seek(key, db::SeekMode::Exact);
}

} // namespace testsupport
