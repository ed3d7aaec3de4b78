#pragma once
// A site that kept its tables in its folders moves onto a database server: the data folder's
// tables and those of the accounts folder its site record names are copied whole into the two
// schemas of the server, every record with its number, and every counter where it stood.
#include "db/ServerAddress.h"
#include "db/TableCopy.h"

#include <QString>
#include <functional>

namespace schema {

// Whether `dataFolder` holds a site in its own database file: the file with the site record's
// table. Asked before the folder is routed to a server.
bool folderHoldsSite(const QString& dataFolder);

enum class SiteCopy {
    Copied,          // the site is on the server now
    ServerHoldsSite, // a schema of the server holds tables already: nothing was copied
};

// Copies the site of `dataFolder` (see folderHoldsSite) into the schemas `data` and `accounts`
// of a server, when neither holds a table yet; the accounts folder is the one the site record
// names, taken when it holds tables. Both schemas are written together: a copy that fails
// leaves neither holding any table. The folders' own files are left as they are. Called before
// the folders are routed to the server. `betweenCommits` is for tests (see db::DatabasesCopy).
// Throws DbError.
SiteCopy copySiteToServer(const QString& dataFolder, const db::ServerAddress& data, const db::ServerAddress& accounts,
                          db::CopiedCount* count = nullptr, const std::function<void()>& betweenCommits = {});

} // namespace schema
