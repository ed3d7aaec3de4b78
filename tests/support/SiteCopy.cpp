
#include "support/PgTestServer.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "db/Statement.h"
#include "schema/Site.h"
#include "support/SiteCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QTemporaryDir>

namespace testsupport {
namespace {

// The accounts folder that a new site's record names, within the data folder.
const char* const AccountsName = "Accounts";

// A site made once by schema::makeSite, to be copied.
struct SiteTemplate {
    bool usable = false; // its accounts folder is where a copy expects it
    QString data;        // its data folder
    QString database;    // its database on the test server; empty when all its tables are files
    QString dataSchema, accountsSchema; // its schemas there (empty: that folder's tables are files)
};

QTemporaryDir& templateRoot()
{
    static QTemporaryDir dir(QDir::tempPath() + "/qnsites-XXXXXX");
    return dir;
}

QHash<QString, SiteTemplate>& templates()
{
    static QHash<QString, SiteTemplate> made;
    return made;
}

// Copies a folder's files and folders into another; a database's lock and shared-memory
// files belong to the processes that have it open and are left behind.
void copyTree(const QString& from, const QString& to)
{
    const QDir source(from);
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
            continue;
        }
        if (path.endsWith(QLatin1String(".lock")) || path.endsWith(QLatin1String("-shm")))
            continue;
        QFile::remove(target);
        if (!QFile::copy(path, target))
            throw db::DbError("The site's file " + path + " cannot be copied to " + target, db::ErrGeneral);
    }
}

QString uniqueDatabaseName(const char* kind)
{
    static int n = 0;
    return QString("qn%1_%2_%3").arg(QLatin1String(kind)).arg(QCoreApplication::applicationPid()).arg(++n);
}

SiteTemplate makeTemplate(int yearEnd, bool dataRouted, bool accountsRouted,
                          const std::function<void(const QString&)>& fill)
{
    static int n = 0;
    if (!templateRoot().isValid())
        throw db::DbError("No temporary folder for the tests' sites", db::ErrGeneral);
    SiteTemplate t;
    t.data = QDir(templateRoot().path()).filePath(QString("site%1/TarqData").arg(++n));
    const QString accounts = QDir(t.data).filePath(AccountsName);
    QDir().mkpath(accounts);
    if (dataRouted || accountsRouted) {
        PgTestServer* pg = PgTestServer::instance();
        t.database = uniqueDatabaseName("site");
        db::PgConnection(pg->address("public")).exec("CREATE DATABASE " + db::quoteIdent(t.database));
        db::ServerAddress a = pg->address("public");
        a.database = t.database;
        if (dataRouted) {
            t.dataSchema = a.schema = "site_data";
            db::Database::routeFolder(t.data, a);
        }
        if (accountsRouted) {
            t.accountsSchema = a.schema = "site_accounts";
            db::Database::routeFolder(accounts, a);
        }
    }
    schema::makeSite(t.data, yearEnd);
    if (fill)
        fill(t.data);
    t.usable = QDir::cleanPath(schema::siteAccountsFolder(t.data)) == QDir::cleanPath(accounts);
    // Nothing of this process stays connected to the site: the server copies a database only
    // while no one uses it, and a database file is whole once closed.
    for (const QString& folder : {t.data, accounts}) {
        db::Database::unrouteFolder(folder);
        db::Database::forget(db::Database::folderDatabasePath(folder));
    }
    return t;
}

// The route of a folder to a schema of the test server that the tests share, not made yet.
bool newSchemaRoute(PgTestServer* pg, db::PgConnection& admin, const db::ServerAddress& route)
{
    if (!pg || route.host != pg->socketFolder() || route.port != 0 || !(route == pg->address(route.schema)))
        return false;
    return admin.queryValue("SELECT count(*) FROM pg_namespace WHERE nspname = '" + route.schema.toLower() + "'") ==
           "0";
}

// The test's schema stands for the copy's from now on, for this process and for its peers.
void placeCopy(PgTestServer* pg, const QString& folder, const db::ServerAddress& route, const QString& copy,
               const QString& schema)
{
    pg->placeInDatabase(route.schema, copy, schema);
    const db::ServerAddress now = pg->address(route.schema);
    db::Database::routeFolder(folder, now);
    const QString peers = qEnvironmentVariable("QN_PEER_SETTINGS");
    if (peers.isEmpty() || !QFileInfo::exists(peers))
        return;
    QSettings s(peers, QSettings::IniFormat);
    if (s.value("RemoteServer/DataSchema").toString().compare(route.schema, Qt::CaseInsensitive) == 0) {
        s.setValue("RemoteServer/Database", now.database);
        s.setValue("RemoteServer/DataSchema", now.schema);
    }
}

} // namespace

void makeSite(const QString& dataFolder, int yearEnd)
{
    makeFilledSite(dataFolder, yearEnd, QString(), {});
}

void makeFilledSite(const QString& dataFolder, int yearEnd, const QString& kind,
                    const std::function<void(const QString&)>& fill)
{
    const QString accounts = QDir(dataFolder).filePath(AccountsName);
    db::ServerAddress dataRoute, accountsRoute;
    const bool dataRouted = db::Database::folderRoute(dataFolder, &dataRoute);
    const bool accountsRouted = db::Database::folderRoute(accounts, &accountsRoute);
    const auto madeHere = [&] {
        schema::makeSite(dataFolder, yearEnd);
        if (fill)
            fill(dataFolder);
    };
    // Only a new site is copied: tables there already are completed by schema::makeSite.
    if ((!dataRouted && QFileInfo::exists(db::Database::folderDatabasePath(dataFolder))) ||
        (!accountsRouted && QFileInfo::exists(db::Database::folderDatabasePath(accounts))))
        return madeHere();
    PgTestServer* pg = nullptr;
    std::unique_ptr<db::PgConnection> admin;
    if (dataRouted || accountsRouted) {
        pg = PgTestServer::instance();
        if (!pg)
            return madeHere();
        admin = std::make_unique<db::PgConnection>(pg->address("public"));
        if ((dataRouted && !newSchemaRoute(pg, *admin, dataRoute)) ||
            (accountsRouted && !newSchemaRoute(pg, *admin, accountsRoute)) ||
            (dataRouted && accountsRouted && dataRoute.schema.toLower() == accountsRoute.schema.toLower()))
            return madeHere();
    }
    // The site's starting rows hold the day it was made.
    const QString key = QString("%1 %2 %3 %4 %5")
                            .arg(kind)
                            .arg(yearEnd)
                            .arg(db::today().toString(Qt::ISODate))
                            .arg(dataRouted)
                            .arg(accountsRouted);
    if (!templates().contains(key))
        templates().insert(key, makeTemplate(yearEnd, dataRouted, accountsRouted, fill));
    const SiteTemplate t = templates().value(key);
    if (!t.usable)
        return madeHere();
    copyTree(t.data, dataFolder);
    if (t.database.isEmpty())
        return;
    const QString copy = uniqueDatabaseName("site_copy");
    admin->exec(QString("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                    .arg(db::quoteIdent(copy), db::quoteIdent(t.database)));
    if (dataRouted)
        placeCopy(pg, dataFolder, dataRoute, copy, t.dataSchema);
    if (accountsRouted)
        placeCopy(pg, accounts, accountsRoute, copy, t.accountsSchema);
}

} // namespace testsupport
