/*
 * Tries a record's lock from a second holder and gives it straight back: through an advisory lock
 * on a new connection when the folder is routed to a server, else through a second db::LockFile on
 * the same path.
 */
#include "support/RecordFreeElsewhere.h"

#include "db/Database.h"
#include "db/LockFile.h"
#include "db/PgConnection.h"

namespace testsupport {

bool recordFreeElsewhere(const QString& folder, const QString& table, qint64 recno)
{
    const std::shared_ptr<db::Database> here = db::Database::openFolder(folder);
    const int tableId = here->tableId(table);
    db::ServerAddress server;
    if (db::Database::folderRoute(folder, &server)) {
        db::PgConnection there(server);
        const QString key = QString("%1, %2").arg(there.lockSpace(tableId)).arg(recno);
        // The "try" form answers at once instead of waiting for the holder.
        if (there.queryValue("SELECT pg_try_advisory_lock(" + key + ")") != "t")
            return false;
        there.exec("SELECT pg_advisory_unlock(" + key + ")");
        return true;
    }
    db::LockFile other(here->locks().path());
    const int owner = 0;
    if (!other.lockRecord(tableId, recno, &owner))
        return false;
    other.unlockRecord(tableId, recno, &owner);
    return true;
}

} // namespace testsupport
