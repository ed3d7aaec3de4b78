#pragma once
// Whole tables copied from one database into another: a folder's database file onto a schema
// of a server, or the other way. Each table is made on the target with the layout and indexes
// it has in the source, and every record goes across with its record number and its field
// values as the engine stores them; the index keys are worked out afresh from the values. The
// target's record-number counter of each table continues where the source's stood, so a
// record added afterwards never takes a number the source handed out.
//
// Records travel in batches of many rows per statement, and on a server many batches go in one
// round trip: a table of a hundred thousand records costs a few dozen trips, not one per record.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {

class Database;

struct CopiedCount {
    int tables = 0;
    qint64 records = 0;
};

// Copies `tables` of `source` (every table of it when the list is empty) into `target`, which
// must hold none of them. Runs in a transaction of the target (the caller's when one is open)
// and reads the source in a transaction of its own. Throws DbError; nothing of a failed copy
// is left on the target when it ran in its own transaction.
CopiedCount copyTables(Database& source, Database& target, const QStringList& tables = {});

struct TableDef;
// Copies the records of the table `def` from `source` into the target's table of that layout,
// which holds none of them, in batches as above; the target's record-number counter is left as
// the records written set it. Gives the number of records copied.
qint64 copyRecords(Database& source, Database& target, const TableDef& def);

} // namespace db
