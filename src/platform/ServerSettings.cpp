/*
 * Builds the server address from the settings file at each call, so a changed setting counts from
 * the next call; a folder already routed keeps the address it was given.
 */
#include "platform/ServerSettings.h"

#include "db/Database.h"
#include "platform/Settings.h"

namespace platform {

bool serverConfigured()
{
    return !setting("RemoteServer/Host").toString().trimmed().isEmpty()
           || !setting("RemoteServer/Database").toString().trimmed().isEmpty();
}

db::ServerAddress serverAddress(ServerFolder kind)
{
    db::ServerAddress a;
    a.host = setting("RemoteServer/Host").toString().trimmed();
    a.port = setting("RemoteServer/Port", 0).toInt();
    a.database = setting("RemoteServer/Database").toString().trimmed();
    a.user = setting("RemoteServer/User").toString().trimmed();
    // Not trimmed like the other texts, as blanks may belong to a password.
    a.password = setting("RemoteServer/Password").toString();
    // The default stands in for an absent key only, not for a blank value.
    a.schema = kind == ServerFolder::Data ? setting("RemoteServer/DataSchema", "data").toString().trimmed()
                                          : setting("RemoteServer/AccountsSchema", "accounts").toString().trimmed();
    return a;
}

bool routeFolderToServer(const QString& folder, ServerFolder kind)
{
    if (!serverConfigured())
        return false;
    db::Database::routeFolder(folder, serverAddress(kind));
    return true;
}

} // namespace platform
