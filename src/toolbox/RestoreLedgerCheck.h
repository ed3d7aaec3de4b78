#pragma once
// A restore puts back the data folder's tables, not the accounts folder's sales ledger. The
// ledger keeps what was posted to it after the backup was taken, while the data folder's
// counters go back: the next invoices would take numbers the ledger already holds, and it
// would get a second invoice and a second receipt under each. So a restore is refused while
// the ledger holds (or is about to be given) postings of bookings saved after the backup.
#include <QString>

namespace toolbox {

// The sales-ledger postings (invoices, credit notes, cash receipts) queued in the data folder
// after the backup whose staged database is `backupDatabase` was taken: applied to the ledger
// since, or waiting to be. The queue's record numbers are never given twice, so the rows above
// the backup's last one are the later ones.
int LedgerPostingsAfterBackup(const QString& dataFolder, const QString& backupDatabase);

// What the restore says when it refuses for that reason.
QString LedgerPostingsAfterBackupText(int postings);

} // namespace toolbox
