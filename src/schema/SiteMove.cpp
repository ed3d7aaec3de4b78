#include "schema/SiteMove.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "db/SchemasCopy.h"
#include "db/ServerTurn.h"
#include "db/Statement.h"
#include "schema/Site.h"

#include <QFileInfo>

namespace schema {

namespace {

bool folderHoldsTables(const QString& folder)
{
    return !folder.isEmpty() && !db::Database::folderRoute(folder) &&
           QFileInfo::exists(db::Database::folderDatabasePath(folder)) && !db::Database::openFolder(folder)->tableNames().isEmpty();
}

// Whether the schema holds the site record: the one table a site cannot be without, and
// without whose record no program works on it.
bool holdsSiteRecord(db::PgConnection& connection, const QString& schema)
{
    const QString table = db::quoteIdent(schema.toLower()) + '.' + db::quoteIdent(QStringLiteral("SYSTEM"));
    if (connection.queryValue(QString("SELECT to_regclass('%1') IS NOT NULL").arg(table)) != "t")
        return false;
    return connection.queryValue(QString("SELECT EXISTS (SELECT 1 FROM %1)").arg(table)) == "t";
}

// Confirms, inside the transaction about to change the schemas, that this move still holds the
// server's turn: a turn lost with its session (its connection broke) may have been taken by
// another move since.
void stillHeld(const db::ServerTurn& turn, db::PgConnection& connection)
{
    if (!turn.heldAsSeenBy(connection))
        throw db::DbError(db::PgConnection::lostMessage() + QStringLiteral(": nothing was put in place"),
                          db::ErrConnection);
}

} // namespace

bool folderHoldsSite(const QString& dataFolder)
{
    return folderHoldsTables(dataFolder) && db::Database::openFolder(dataFolder)->hasTable(QStringLiteral("SYSTEM"));
}

SiteCopy copySiteToServer(const QString& dataFolder, const db::ServerAddress& data, const db::ServerAddress& accounts,
                          db::CopiedCount* count, const std::function<void(const QString&)>& atPoint)
{
    if (!folderHoldsSite(dataFolder))
        throw db::DbError(QStringLiteral("The folder %1 holds no site to copy").arg(dataFolder), db::ErrNotFound);
    if (data.schema.compare(accounts.schema, Qt::CaseInsensitive) == 0)
        throw db::DbError(QStringLiteral("The data and the accounts folder need schemas of their own on the server"),
                          db::ErrGeneral);
    // The turn is held until the move is over; the staging schemas that it drops and makes are
    // then its own or those of a move that has stopped.
    const std::unique_ptr<db::ServerTurn> turn = db::ServerTurn::take(data, QStringLiteral("site move"));
    if (!turn)
        return SiteCopy::AnotherMove;
    // Part of a site is cleared first, on its own: the server then holds no site, which is
    // said, and the next copy finds it empty.
    {
        db::SchemasCopy clear;
        clear.add(nullptr, accounts);
        clear.add(nullptr, data);
        bool part = false;
        clear.replace = [&](db::PgConnection& connection) {
            stillHeld(*turn, connection);
            part = !holdsSiteRecord(connection, data.schema)
                   && (db::SchemasCopy::held(connection, data.schema).tables > 0
                       || db::SchemasCopy::held(connection, accounts.schema).tables > 0);
            return part;
        };
        if (clear.copy())
            return SiteCopy::PartCleared;
    }
    db::SchemasCopy copy;
    copy.atPoint = atPoint;
    // An accounts folder without tables leaves the accounts schema without any as well: what
    // it held belonged to no site, and the site's ledger is made there afterwards.
    const QString accountsFolder = siteAccountsFolder(dataFolder);
    copy.add(folderHoldsTables(accountsFolder) ? db::Database::openFolder(accountsFolder) : nullptr, accounts);
    copy.add(db::Database::openFolder(dataFolder), data);
    // Another run may have copied a site meanwhile: a site record found by the transaction
    // that replaces the schemas keeps it.
    copy.replace = [&](db::PgConnection& connection) {
        stillHeld(*turn, connection);
        return !holdsSiteRecord(connection, data.schema);
    };
    if (!copy.copy(count))
        return SiteCopy::ServerHoldsSite;
    return SiteCopy::Copied;
}

} // namespace schema
