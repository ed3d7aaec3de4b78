#include "schema/Site.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFileInfo>

namespace schema {
namespace {

// The folders of a data folder that the programs write into from the first day.
const char* const SiteFolders[] = {"MonthEnd", "Backup"};

void makeFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw db::DbError(QStringLiteral("The folder ") + folder + QStringLiteral(" cannot be created"),
                          db::ErrGeneral);
}

// True when the folder holds none of the accounts folder's tables: a site made before the
// accounts folder was part of a new site, or one whose record names a new location.
bool holdsNoAccountsTables(const QString& folder)
{
    if (!db::Database::folderHasDatabase(folder))
        return true;
    auto database = db::Database::openFolder(folder);
    for (const TableSchema& s : allTables())
        if (s.folders.contains(FolderKind::Accounts) && database->hasTable(s.def.name))
            return false;
    return true;
}

// The ledger of a new accounts folder starts in the site's own period, so that the sales
// ledger and the counter program count the same months whatever the site's year end.
void startLedgerInPeriod(const QString& accounts, int year, int period)
{
    db::Table ledger;
    ledger.setFolder(accounts);
    ledger.setTableName(QStringLiteral("SYSTEM"));
    ledger.open();
    ledger.first();
    if (ledger.eof())
        ledger.append();
    else
        ledger.edit();
    ledger.field("SALYEAR").setAsInteger(year);
    ledger.field("SALMONTH").setAsInteger(period);
    ledger.field("NOMYEAR").setAsInteger(year);
    ledger.field("NOMMONTH").setAsInteger(period);
    ledger.post();
    ledger.close();
}

// The site record's accounts folder, accounting year and period; `found` is false when the
// data folder holds no site record.
struct SiteAccounts {
    bool found = false;
    QString folder;
    int year = 0;
    int period = 0;
};

SiteAccounts readSiteAccounts(const QString& dataFolder)
{
    SiteAccounts site;
    if (!db::Database::folderHasDatabase(dataFolder) || !db::Database::openFolder(dataFolder)->hasTable("SYSTEM"))
        return site;
    db::Table system;
    system.setFolder(dataFolder);
    system.setTableName(QStringLiteral("SYSTEM"));
    system.open();
    system.first();
    if (!system.eof()) {
        site.found = true;
        site.folder = accountsFolderFor(system.field("ACCLOC").asString(), dataFolder);
        site.year = system.field("ACC_YEAR").asInteger();
        site.period = system.field("ACC_PERIOD").asInteger();
    }
    system.close();
    return site;
}

// Completes the site and says whether its accounts folder was made just now.
QString completeSite(const QString& dataFolder, bool& madeAccounts)
{
    madeAccounts = false;
    for (const char* name : SiteFolders)
        makeFolder(QDir(dataFolder).filePath(QString::fromLatin1(name)));

    const SiteAccounts site = readSiteAccounts(dataFolder);
    if (site.folder.isEmpty() || !holdsNoAccountsTables(site.folder))
        return site.folder;

    makeFolder(site.folder);
    createFolderTables(site.folder, FolderKind::Accounts);
    startLedgerInPeriod(site.folder, site.year, site.period);
    madeAccounts = true;
    return site.folder;
}

} // namespace

void periodOf(const QDate& day, int yearEnd, int& year, int& period)
{
    period = day.month() - yearEnd;
    if (period > 0) {
        year = day.year() + 1;
    } else {
        period += 12;
        year = day.year();
    }
}

QString accountsFolderFor(const QString& accloc, const QString& dataFolder)
{
    const QString location = accloc.trimmed();
    if (location.isEmpty())
        return QString();
    const bool onDrive = location.size() >= 2 && location[1] == ':';
    const bool dataOnDrive = dataFolder.size() >= 2 && dataFolder[1] == ':';
    if (onDrive && dataOnDrive)
        return dataFolder.left(1) + location.mid(1);
    if (onDrive) {
        QString rest = location.mid(2);
        rest.replace('\\', '/');
        while (rest.startsWith('/'))
            rest.remove(0, 1);
        const QString root = QFileInfo(QDir::cleanPath(dataFolder)).absolutePath();
        return QDir::cleanPath(QDir(root).filePath(rest));
    }
    if (QDir::isAbsolutePath(location))
        return location;
    return QDir::cleanPath(QDir(dataFolder).filePath(location));
}

void makeSite(const QString& dataFolder, int yearEnd)
{
    if (yearEnd < 1 || yearEnd > 12)
        throw db::DbError(QStringLiteral("A year end must be a month from 1 to 12"), db::ErrGeneral);
    makeFolder(dataFolder);
    const bool isNew = !db::Database::folderHasDatabase(dataFolder)
                       || !db::Database::openFolder(dataFolder)->hasTable(QStringLiteral("SYSTEM"));
    createFolderTables(dataFolder, FolderKind::Data);
    if (isNew) {
        int year = 0, period = 0;
        periodOf(db::today(), yearEnd, year, period);
        db::Table system;
        system.setFolder(dataFolder);
        system.setTableName(QStringLiteral("SYSTEM"));
        system.open();
        system.first();
        system.edit();
        system.field("YEAREND").setAsInteger(yearEnd);
        system.field("ACC_YEAR").setAsInteger(year);
        system.field("ACC_PERIOD").setAsInteger(period);
        system.post();
        system.close();
    }
    bool madeAccounts = false;
    const QString accounts = completeSite(dataFolder, madeAccounts);
    // An accounts folder that was there already gains the tables and fields it lacks.
    if (!accounts.isEmpty() && !madeAccounts)
        createFolderTables(accounts, FolderKind::Accounts);
}

QString completeSite(const QString& dataFolder)
{
    bool madeAccounts = false;
    return completeSite(dataFolder, madeAccounts);
}

QString siteAccountsFolder(const QString& dataFolder)
{
    return readSiteAccounts(dataFolder).folder;
}

} // namespace schema
