#pragma once
// The restore's copy of the tables into a data folder whose tables are kept on a database
// server: the records of a backup's database file replace those of the server's tables in
// one transaction of the server, with the checks of a copy into a database file.
#include "toolbox/ToolboxArchive.h"

namespace toolbox {

// As CopyTablesFrom, for a target on a server. Record numbers are kept, and new records
// get numbers above every number restored or used before.
bool CopyTablesToServer(db::Database& target, const QString& sourceFile, const QStringList& tables,
                        const TArchiveLog& log, QString* error, const std::function<void()>& inTransaction = {});

} // namespace toolbox
