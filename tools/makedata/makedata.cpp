// qnmakedata [--server] [--demo] <data folder>
//
// Creates the data folder with every table of the data folder and its starting data, and
// the accounts folder that the site record names (a relative ACCLOC is taken inside the
// data folder), so that the counter program starts on it at once. Run again on an existing
// folder, it adds only the tables that are missing and leaves existing data alone.
//
// With --server the tables of both folders are made on the database server that the settings
// file names (group RemoteServer), in its data and accounts schemas; the folders themselves
// are still made for the program's other files. A folder that holds a site already (made by
// Setup, or kept in the folder until now) moves onto the server: unless the data schema holds
// a site record, the site's tables of both folders are copied there whole, every record with
// its number and every counter where it stood, and both schemas take them in one transaction
// (what the schemas held, part of a site at most, is replaced). One move at a time goes onto a
// server: while another one is under way the tool says so, makes nothing and ends with status 1.
// A move that fails or stops leaves the server as it was, the tool makes nothing more and ends
// with status 1, and the same command moves the site. On a server that holds a site already,
// only what a newer version has gained is added there, and the tool says that the folder's
// records were not copied.
//
// With --demo it also adds a small set of master data to work with (breakdown covers,
// makes and models, sixteen vehicles, renters and a company), a few bookings and the site's
// installation settings, once: a folder that already has vehicles is left as it is.
//
// qnmakedata --check-demo <data folder> tells whether the folder's site is past the MID rules
// (its MID return more than 14 days old), under which the counter program refuses the
// agreement screen: exit status 3 with a line saying so, 0 when it is not, 1 on an error.
#include "DemoData.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "platform/MessageResponder.h"
#include "platform/ServerSettings.h"
#include "schema/Schema.h"
#include "schema/Site.h"
#include "schema/SiteMove.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// The accounts folder named by the site record; empty when it names none, or before the site
// record exists (it names "Accounts" then, as every new site's record does).
QString siteAccountsFolder(const QString& dataFolder)
{
    if (!db::Database::folderHasDatabase(dataFolder) || !db::Database::openFolder(dataFolder)->hasTable("SYSTEM"))
        return schema::accountsFolderFor(QStringLiteral("Accounts"), dataFolder);
    return schema::siteAccountsFolder(dataFolder);
}

void routeAccountsFolder(const QString& dataFolder)
{
    const QString accounts = siteAccountsFolder(dataFolder);
    if (!accounts.isEmpty())
        platform::routeFolderToServer(accounts, platform::ServerFolder::Accounts);
}

// Said when the folder holds a site and the server holds one already.
QString siteNotCopiedText(const QString& dataFolder, const db::ServerAddress& server)
{
    db::ServerAddress database = server;
    database.schema.clear(); // the site's two schemas
    return QStringLiteral("The database server already holds a site (%1), so the records of the folder %2 were not "
                          "copied to it: only the tables and fields that this version has gained were added there.")
        .arg(database.describe(), dataFolder);
}

// Said when the server held part of a site, which was cleared.
QString partClearedText(const db::ServerAddress& server)
{
    db::ServerAddress database = server;
    database.schema.clear();
    return QStringLiteral("The database server held part of a site (%1), which no program can work on. It was cleared "
                          "and nothing was copied: give the command again to copy the site of the folder.")
        .arg(database.describe());
}

// Said when another move onto the server is under way.
QString anotherMoveText(const QString& dataFolder, const db::ServerAddress& server)
{
    db::ServerAddress database = server;
    database.schema.clear();
    return QStringLiteral("Another workstation is moving a site onto the database server (%1) at this moment, so the "
                          "site of the folder %2 was not copied to it and nothing was made. Give the command again "
                          "once that move is over: it copies the site, or says that the server holds one.")
        .arg(database.describe(), dataFolder);
}

int fail(const QString& text)
{
    std::fprintf(stderr, "qnmakedata: %s\n", qPrintable(text));
    return 1;
}

} // namespace

// Messages of the code the screens share go to the error output; questions are answered No.
class ConsoleResponder : public platform::MessageResponder {
public:
    platform::Answer ask(const platform::BoxRequest& r) override
    {
        std::fprintf(stderr, "qnmakedata: %s\n", qPrintable(r.text));
        return r.kind == platform::BoxKind::Ok ? platform::Answer::Ok : platform::Answer::No;
    }
};

int main(int argc, char** argv)
{
    // The code the screens share needs an application object; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool onServer = args.removeAll(QStringLiteral("--server")) > 0;
    const bool withDemo = args.removeAll(QStringLiteral("--demo")) > 0;
    const bool checkDemo = args.removeAll(QStringLiteral("--check-demo")) > 0;
    if (args.size() != 2)
        return fail("usage: qnmakedata [--server] [--demo] <data folder> | qnmakedata --check-demo <data folder>");
    platform::setResponder(std::make_shared<ConsoleResponder>());
    const QString dataFolder = QDir::cleanPath(QDir::current().absoluteFilePath(args[1]));
    if (checkDemo) {
        if (!QFileInfo::exists(db::Database::folderDatabasePath(dataFolder)))
            return fail("The folder " + dataFolder + " holds no data");
        try {
            qint64 days = 0;
            if (!demo::PastMidRules(dataFolder, db::today(), &days))
                return 0;
            std::printf("The demo data folder %s last submitted its MID return %lld days ago. A site whose MID "
                        "return is more than 14 days old may not open the agreement screen.\n",
                        qPrintable(dataFolder), static_cast<long long>(days));
            return 3;
        } catch (const db::DbError& e) {
            return fail(e.message());
        }
    }
    if (!QDir().mkpath(dataFolder))
        return fail("The folder " + dataFolder + " cannot be created");
    if (onServer && !platform::serverConfigured())
        return fail("The settings file names no database server (RemoteServer Host or Database)");
    try {
        // A site kept in the folder until now goes onto the server with all its records,
        // before the folders are routed there.
        if (onServer && schema::folderHoldsSite(dataFolder)) {
            const db::ServerAddress server = platform::serverAddress(platform::ServerFolder::Data);
            db::CopiedCount copied;
            const schema::SiteCopy outcome = schema::copySiteToServer(
                dataFolder, server, platform::serverAddress(platform::ServerFolder::Accounts), &copied);
            if (outcome == schema::SiteCopy::AnotherMove)
                return fail(anotherMoveText(dataFolder, server));
            if (outcome == schema::SiteCopy::PartCleared)
                return fail(partClearedText(server));
            if (outcome == schema::SiteCopy::ServerHoldsSite) {
                std::fprintf(stderr, "qnmakedata: %s\n", qPrintable(siteNotCopiedText(dataFolder, server)));
            } else {
                std::printf("The site of the folder was copied to the server: %d tables, %lld records\n", copied.tables,
                            static_cast<long long>(copied.records));
            }
        }
    } catch (const db::DbError& e) {
        // Nothing more is made: a server left as it was takes the same command again.
        if (e.code() == db::ErrCommitUnknown)
            return fail("It is not known whether the site of the folder " + dataFolder + " was copied to the server: "
                        + e.message() + " Give the command again once the server can be reached: it copies the site, "
                        "or says that the server holds it.");
        return fail("The site of the folder " + dataFolder + " was not copied to the server: " + e.message());
    }
    if (onServer)
        platform::routeFolderToServer(dataFolder, platform::ServerFolder::Data);
    try {
        // The accounts folder that the site record names is made on the same server.
        if (onServer)
            routeAccountsFolder(dataFolder);
        schema::makeSite(dataFolder);
        std::printf("Data folder: %s\n", qPrintable(dataFolder));
        if (onServer)
            std::printf("Tables on the %s\n", qPrintable(platform::serverAddress(platform::ServerFolder::Data).describe()));
        const QString accounts = siteAccountsFolder(dataFolder);
        if (!accounts.isEmpty())
            std::printf("Accounts folder: %s\n", qPrintable(accounts));
        if (withDemo)
            std::printf("%s\n", qPrintable(demo::MakeDemo(dataFolder)));
    } catch (const db::DbError& e) {
        return fail(e.message());
    }
    return 0;
}
