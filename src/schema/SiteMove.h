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
    PartCleared,     // the server held part of a site, which was cleared: nothing was copied
    ServerHoldsSite, // the data schema holds a site record already: nothing was copied
    AnotherMove,     // another site move onto the server is under way: nothing was looked at or copied
};

// Copies the site of `dataFolder` (see folderHoldsSite) into the schemas `data` and `accounts`
// of one database of a server; the accounts folder is the one the site record names, taken
// when it holds tables. A server whose data schema holds a site record holds a site, and
// nothing is copied over it. Anything less is part of a site at most, which no program can
// work on (a move that stopped half-way in an earlier version left the accounts alone, say):
// it is cleared, in one transaction, and nothing is copied (PartCleared): the next copy finds
// the server empty and copies the site. Both schemas are replaced in one transaction, so the
// server holds the whole site or what it held before, wherever the copy stops; the next copy
// finishes it.
// One move at a time goes onto a server, from whichever workstation: a move holds the
// server's turn for site moves from its start to its end, and one that finds the turn held
// changes nothing there (AnotherMove), so that it never drops what the other move is making.
// Tables in the schemas that this system did not make are never replaced: the copy is
// refused. The folders' own files are left as they are. Called before the folders are routed
// to the server. `atPoint` is for tests (see db::SchemasCopy). Throws DbError.
SiteCopy copySiteToServer(const QString& dataFolder, const db::ServerAddress& data, const db::ServerAddress& accounts,
                          db::CopiedCount* count = nullptr,
                          const std::function<void(const QString&)>& atPoint = {});

} // namespace schema
