/*
 * Brackets a scope with the begin and end of gathering on one folder's locks.
 */
#include "db/TablesClosing.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/LockFile.h"

namespace db {

TablesClosing::TablesClosing(const QString& folder)
{
    if (folder.isEmpty() || !Database::folderRoute(folder))
        return;
    try {
        db_ = Database::openFolder(folder);
        db_->locks().beginGathering();
    } catch (const DbError&) {
        // Left set, db_ would make the destructor end a gathering that never began.
        db_.reset();
    }
}

TablesClosing::~TablesClosing()
{
    if (db_)
        db_->locks().endGathering();
}

} // namespace db
