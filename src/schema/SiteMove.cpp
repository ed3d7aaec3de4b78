#include "schema/SiteMove.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "schema/Site.h"

#include <QFileInfo>

namespace schema {

namespace {

bool folderHoldsTables(const QString& folder)
{
    return !folder.isEmpty() && !db::Database::folderRoute(folder) &&
           QFileInfo::exists(db::Database::folderDatabasePath(folder)) && !db::Database::openFolder(folder)->tableNames().isEmpty();
}

bool schemaHoldsTables(const db::ServerAddress& address)
{
    try {
        return !db::Database::openServer(address)->tableNames().isEmpty();
    } catch (const db::DbError& e) {
        if (e.code() == db::ErrNotFound)
            return false; // no such schema yet
        throw;
    }
}

} // namespace

bool folderHoldsSite(const QString& dataFolder)
{
    return folderHoldsTables(dataFolder) && db::Database::openFolder(dataFolder)->hasTable(QStringLiteral("SYSTEM"));
}

SiteCopy copySiteToServer(const QString& dataFolder, const db::ServerAddress& data, const db::ServerAddress& accounts,
                          db::CopiedCount* count, const std::function<void()>& betweenCommits)
{
    if (!folderHoldsSite(dataFolder))
        throw db::DbError(QStringLiteral("The folder %1 holds no site to copy").arg(dataFolder), db::ErrNotFound);
    if (data.schema.compare(accounts.schema, Qt::CaseInsensitive) == 0)
        throw db::DbError(QStringLiteral("The data and the accounts folder need schemas of their own on the server"),
                          db::ErrGeneral);
    db::DatabasesCopy copy;
    copy.betweenCommits = betweenCommits;
    // The accounts folder goes first: the data folder, which holds the site record, is
    // committed last.
    const QString accountsFolder = siteAccountsFolder(dataFolder);
    if (folderHoldsTables(accountsFolder))
        copy.add(db::Database::openFolder(accountsFolder), db::Database::openServer(accounts, true));
    else if (schemaHoldsTables(accounts))
        return SiteCopy::ServerHoldsSite; // the copy looks only at the schemas it writes
    copy.add(db::Database::openFolder(dataFolder), db::Database::openServer(data, true));
    return copy.copyIntoEmpty(count) ? SiteCopy::Copied : SiteCopy::ServerHoldsSite;
}

} // namespace schema
