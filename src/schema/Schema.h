#pragma once
// Every table's layout and indexes, declared once, with the starting data of a new folder.
// The Setup program's data installation, the demo data folder and the tests create their
// folders from here.
#include "db/Database.h"
#include "db/TableDef.h"

#include <QList>
#include <functional>

namespace schema {

enum class FolderKind { Data, Accounts };

struct TableSchema {
    db::TableDef def;
    QList<FolderKind> folders;                        // where the table lives
    std::function<void(db::Database&, FolderKind)> seed; // starting data (may be empty)
};

// All tables of the system.
const QList<TableSchema>& allTables();
// One table's layout; throws DbError when the name is unknown. A name that both folders
// hold with layouts of their own (SYSTEM, VAT) gives the data folder's.
const TableSchema& table(const QString& name);
// The layout of a table of a folder of that kind; throws DbError when the folder has none.
const TableSchema& table(const QString& name, FolderKind kind);

// Creates every missing table of a folder of that kind and gives new tables their starting
// data, in one transaction. Existing tables keep their records and gain the fields and
// indexes that their layout has gained since the folder was made.
void createFolderTables(const QString& folder, FolderKind kind);
// The same for a chosen list of tables only (tests build small folders this way).
void createTables(const QString& folder, FolderKind kind, const QStringList& names);

} // namespace schema
