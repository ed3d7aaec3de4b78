#pragma once
// The database server of a site whose data and accounts folders are kept on a server
// (group "RemoteServer" of the settings file):
//   Host            server name or address (or the folder of its socket)
//   Port            0 or absent: the server's default
//   Database        the database on the server
//   User            the server login
//   Password        optional; without it the standard PostgreSQL password file is used
//   DataSchema      schema of the data folder ("data" when absent)
//   AccountsSchema  schema of the accounts folder ("accounts" when absent)
// The password is passed to the server only: it is never logged or shown.
#include "db/ServerAddress.h"

#include <QString>

namespace platform {

enum class ServerFolder { Data, Accounts };

// Whether the settings name a server (a host or a database).
bool serverConfigured();
// The server's address for the schema of one kind of folder.
db::ServerAddress serverAddress(ServerFolder kind);
// Keeps the folder's tables on the configured server from now on; false (nothing changed)
// when the settings name no server.
bool routeFolderToServer(const QString& folder, ServerFolder kind);

} // namespace platform
