#include "db/TablesOpening.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/LockFile.h"
#include "db/Table.h"


namespace db {

TablesOpening::TablesOpening(const QString& folder, const QStringList& tableNames)
{
    if (!Database::folderRoute(folder))
        return;
    try {
        std::shared_ptr<Database> db = Database::openFolder(folder);
        QList<int> ids;
        for (const QString& table : tableNames) {
            const QString name = baseTableName(table);
            if (db->hasTable(name))
                ids << db->tableId(name);
        }
        taken_ = db->locks().beginOpening(ids);
        db_ = std::move(db);
    } catch (const DbError&) {
    }
}

TablesOpening::~TablesOpening()
{
    if (!db_)
        return;
    try {
        db_->locks().endOpening(taken_);
    } catch (...) {
    }
}

} // namespace db
