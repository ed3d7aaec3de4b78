#pragma once
// Further connections to a folder's database, as other workstations have them. A process
// uses one connection per folder (Database::openFolder); a second one has its own locks and
// transactions, so two cursors on two connections meet as two workstations do. Tests that
// act as two workstations in one process switch which connection openFolder gives out.
#include "db/Database.h"

#include <QString>
#include <memory>

namespace db {

// A new connection to the folder's database (file or server schema); openFolder goes on
// giving out the connection it gave before.
std::shared_ptr<Database> openAnotherConnection(const QString& folder);
// Makes `db`, a connection to the folder's database, the one openFolder gives out from now on.
void makeCurrentConnection(const QString& folder, const std::shared_ptr<Database>& db);

} // namespace db
