#pragma once
// Whether another workstation could take a record's lock now: a lock file of its own opened on
// a folder's database, or a connection of its own to the server the folder's tables are kept on.
#include <QString>

namespace testsupport {

// Takes the lock of record `recno` of `table` in the database of `folder` as another
// workstation would, and lets it go at once; false when it could not be had.
bool recordFreeElsewhere(const QString& folder, const QString& table, qint64 recno);

} // namespace testsupport
