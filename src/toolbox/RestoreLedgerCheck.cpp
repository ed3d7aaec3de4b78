/*
 * Counts the sales-ledger postings a data folder's queue gained after a backup, and words the
 * refusal a restore shows for them. The last record number in the backup's queue is the mark, and
 * the count walks the folder's own queue back down to it.
 */
#include "toolbox/RestoreLedgerCheck.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "db/Table.h"

namespace toolbox {

namespace {

const char* const QueueTable = "ACCTQUEUE";

bool isLedgerPosting(const QString& kind)
{
    // Trimming and upper-casing make " cash" and "Cash" count alike; rows of other kinds are
    // passed over.
    const QString k = kind.trimmed().toUpper();
    return k == QLatin1String("INVOICE") || k == QLatin1String("CREDIT") || k == QLatin1String("CASH");
}

// The last queue record number of the backup (0 when it holds no queue).
qint64 lastQueuedInBackup(const QString& backupDatabase)
{
    qint64 last = 0;
    {
        auto backup = db::Database::openFile(backupDatabase);
        if (backup->hasTable(QueueTable)) {
            auto st = backup->newStatement(QString("SELECT COALESCE(MAX(_recno), 0) FROM %1").arg(db::quoteIdent(QueueTable)));
            if (st->step())
                last = st->columnInt(0);
        }
    }
    // The block above ends the statement and the handle before the database is forgotten.
    db::Database::forget(backupDatabase);
    return last;
}

} // namespace

int LedgerPostingsAfterBackup(const QString& dataFolder, const QString& backupDatabase)
{
    if (!db::Database::openFolder(dataFolder)->hasTable(QueueTable))
        return 0;
    const qint64 last = lastQueuedInBackup(backupDatabase);
    db::Table queue;
    queue.setFolder(dataFolder);
    queue.setTableName(QueueTable);
    queue.open();
    // With 120 as the backup's last number and rows up to 124, the walk looks at 124, 123, 122 and
    // 121 and stops at 120.
    int later = 0;
    // Record-number order, from the newest back to the backup's last.
    for (queue.last(); !queue.bof() && queue.recNo() > last; queue.prior())
        if (isLedgerPosting(queue.field("KIND").asString()))
            ++later;
    return later;
}

QString LedgerPostingsAfterBackupText(int postings)
{
    return QString("The sales ledger of the accounts folder holds %1 posting%2 of bookings saved after this backup "
                   "was taken. The backup does not hold the ledger, so restoring it would post those invoice numbers "
                   "a second time. Nothing was restored; restore a backup taken after the last of those postings, or "
                   "ask for help.")
        .arg(postings)
        .arg(postings == 1 ? "" : "s");
}

} // namespace toolbox
