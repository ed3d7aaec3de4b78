#pragma once
// One field of many records of a table written together in the transaction that stands,
// without reading the records: for figures worked out from records read set-wise.
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace db {

class Database;

// Writes `values` (a record's number with the value its field `field` takes, as
// Field::setValue takes it) into the table `table`. Their locks are asked for together (on a
// server in one request, the writes going with the next one, the locks held until the
// transaction ends). When another cursor or workstation holds one of them, DbError
// (ErrRecordLocked) is thrown, as an edit of that record throws it, and nothing is written. A
// record no longer there is left. A record named more than once is locked once (its last value
// is the one kept), so its lock goes back with the others. The field must take no part in an
// index's key or condition.
void writeFieldTogether(Database& db, const QString& table, const QString& field,
                        const QList<std::pair<qint64, QVariant>>& values);

} // namespace db
