// A site made by Setup and traded on in its folders (vehicles and renters, bookings through the
// booking save, invoices and their ledger postings) moves onto a database server with
// qnmakedata --server: every record of both folders, the counters and the record numbers go
// across, and the site renting on the server goes on numbering where the folder stopped. A move
// stopped at any point, or whose last commit is lost, leaves the server as it was or holding
// the whole site, and the next run moves it; part of a site is replaced; a server that holds a
// site already is not copied over. One move at a time goes onto a server: a run that starts
// while another move is under way changes nothing there and says so.
#include "SetupFixture.h"

#include "DemoData.h"
#include "booking/lifecycle/AccountsQueue.h"
#include "booking/lifecycle/BookingSaver.h"
#include "booking/lifecycle/DemoBookings.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "db/SchemasCopy.h"
#include "db/ServerTurn.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "schema/SiteMove.h"
#include "support/CutProxy.h"
#include "support/FolderTables.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <QProcess>
#include <QSettings>

using namespace setuptest;

namespace {

struct SiteMove : SetupFixture {
    testsupport::PgTestServer* pg = nullptr;
    QString dataSchema, accountsSchema;
    QString accounts;
    QString toolOut, toolErr;

    void SetUp() override
    {
        SetupFixture::SetUp();
        QString whyNot;
        pg = testsupport::PgTestServer::instance(&whyNot);
        if (!pg)
            GTEST_SKIP() << whyNot.toStdString();
        dataSchema = testsupport::PgTestServer::uniqueSchemaName();
        accountsSchema = testsupport::PgTestServer::uniqueSchemaName();
        accounts = QDir(dataFolder).filePath("Accounts");
        // The settings file that the tool reads names the server and the site's two schemas.
        const db::ServerAddress a = pg->address(dataSchema);
        QSettings s(QDir(home).filePath(".config/Quintarell/Quintarell.ini"), QSettings::IniFormat);
        s.setValue("RemoteServer/Host", a.host);
        if (a.port > 0)
            s.setValue("RemoteServer/Port", a.port);
        s.setValue("RemoteServer/Database", a.database);
        s.setValue("RemoteServer/User", a.user);
        s.setValue("RemoteServer/DataSchema", dataSchema);
        s.setValue("RemoteServer/AccountsSchema", accountsSchema);
    }

    void TearDown() override
    {
        if (pg) {
            db::Database::unrouteFolder(dataFolder);
            db::Database::unrouteFolder(accounts);
            for (const QString& schema : {dataSchema, accountsSchema}) {
                pg->dropSchema(schema);
                pg->dropSchema(db::SchemasCopy::stagingSchema(schema));
            }
        }
        SetupFixture::TearDown();
    }

    db::ServerAddress dataAddress() const { return pg->address(dataSchema); }
    db::ServerAddress accountsAddress() const { return pg->address(accountsSchema); }

    // The site as Setup's data installation makes it (rates 17.50 and 7.00), then traded on:
    // the demonstration master data, bookings in every state of their life through the
    // booking save, their accounts postings applied to the ledger, and a breakdown cover deleted
    // (its record number is not given again).
    void makeTradedSite()
    {
        makeCore();
        ASSERT_TRUE(core->ServerCreate());
        ASSERT_TRUE(core->Errors().isEmpty()) << core->Errors().join('|').toStdString();
        QString why;
        ASSERT_TRUE(demo::AddDemoData(dataFolder, &why)) << why.toStdString();
        ASSERT_EQ(MakeDemoBookings(dataFolder), 8);
        invoiceToTheLedger();
        ASSERT_GT(ApplyQueuedPostings(dataFolder, accounts), 0);
        db::Table cover;
        testsupport::openFolderTable(cover, dataFolder, "BREAK");
        cover.last();
        ASSERT_EQ(cover.field("BREAK").asString().trimmed(), "HW");
        cover.deleteRecord();
    }

    // An agreement booked out and in with its invoice posted to the sales ledger, as the
    // agreement screen saves it on a site whose accounts are kept in the accounts folder.
    void invoiceToTheLedger()
    {
        TOwnSaveTables own(dataFolder);
        TSaveTables& t = own.tables();
        TBookingSave s;
        s.operation = TBookingOperation::boNewAgreement;
        s.newRecord = true;
        s.currentStatus = 1;
        s.user = s.enteredUser = s.bookOutUser = s.bookInUser = "JANE";
        s.bookDate = s.bookOutDate = s.bookInDate = db::today();
        s.cashOut = s.bookInCashOut = MainState().GetCashOut().trimmed().toInt();
        s.paymentMethod = "VISA";
        s.fields = {{"METHOD", QString("VISA")}, {"PAYDAYS", qint64(3)}, {"HIREDAYS", qint64(3)},
                    {"GRANDTOTAL", Currency::fromInt(90)}, {"VAT", Currency::fromInt(18)}};
        {
            db::Transaction tx(*t.booking->database());
            TBookingSaver(t).Save(s);
            tx.commit();
        }
        TBookingSave in = s;
        in.operation = TBookingOperation::boBookIn;
        in.newRecord = false;
        in.currentStatus = 2;
        in.invoiceNow = true;
        in.loadedPayDays = in.loadedHireDays = 3;
        in.loadedGrandTotal = Currency::fromInt(90);
        in.accountsLink = true;
        in.account = "WALKER";
        in.registration = "DM24ABC";
        in.invoice.hireGoods = in.invoiceGoods = in.invoice.invoiceGoods = Currency::fromInt(90);
        in.invoice.hireVAT = in.invoiceVAT = Currency::fromInt(18);
        in.invoice.invoiceTotal = Currency::fromInt(108);
        in.finalTaken = in.totalPaid = in.amount1 = Currency::fromInt(108);
        t.booking->setIndexName("RESNO");
        ASSERT_TRUE(t.booking->seek(FormatNumber6(std::int64_t(s.resNo)), db::SeekMode::Exact));
        db::Transaction tx(*t.booking->database());
        TBookingSaver(t).Save(in);
        tx.commit();
    }

    // Starts the tool as a workstation of its own runs it.
    void startTool(QProcess& p, const QStringList& args)
    {
        // The tool's own folder for run-time files, so that it has nothing to say about it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString runtime = QDir(root.path()).filePath("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", runtime);
        p.setProcessEnvironment(env);
        p.start(testsupport::binaryDir() + "/tools/makedata/qnmakedata", args);
    }

    // How a run of the tool ended: its exit status (-1 when it did not end by itself) and what
    // it wrote.
    struct ToolRun {
        int code = -1;
        QString out, err;
    };
    static ToolRun finishTool(QProcess& p)
    {
        EXPECT_TRUE(p.waitForFinished(180000));
        ToolRun r;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }

    int runTool(const QStringList& args)
    {
        QProcess p;
        startTool(p, args);
        const ToolRun r = finishTool(p);
        toolOut = r.out;
        toolErr = r.err;
        return r.code;
    }

    // The tables a schema holds, as its catalogue lists them and as the server has them.
    QString serverTables(const QString& schema)
    {
        db::PgConnection look(pg->address(schema));
        return look.queryValue(QString("SELECT coalesce(string_agg(c.relname, ','), '') FROM pg_class c "
                                       "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = '%1' "
                                       "AND c.relkind = 'r' AND c.relname NOT LIKE '\\_qn\\_%'")
                                   .arg(schema.toLower())) +
               '/' +
               (look.queryValue(QString("SELECT to_regclass('%1._qn_tables') IS NULL").arg(schema.toLower())) == "t"
                    ? QString("0")
                    : look.queryValue(QString("SELECT count(*) FROM %1._qn_tables").arg(schema.toLower())));
    }

    // The highest record number each table has handed out, as the folder's file keeps it.
    static QMap<QString, qint64> fileCounters(db::Database& file)
    {
        QMap<QString, qint64> out;
        for (const QString& name : file.tableNames()) {
            auto st = file.newStatement("SELECT seq FROM sqlite_sequence WHERE name = ?");
            st->bindText(1, name);
            out.insert(name, st->step() ? st->columnInt(0) : 0);
        }
        return out;
    }

    // The same as the server's sequences keep it.
    static QMap<QString, qint64> serverCounters(db::Database& server)
    {
        QMap<QString, qint64> out;
        for (const QString& name : server.tableNames()) {
            auto st = server.newStatement(
                QString("SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence('%1', '_recno')::regclass), 0)")
                    .arg(db::quoteIdent(name)));
            out.insert(name, st->step() ? st->columnInt(0) : -1);
        }
        return out;
    }

    // Every table of the folder's file against its copy on the server: layout, indexes, every
    // record with every field, and the record-number counter.
    void expectSameTables(const QString& folder, const db::ServerAddress& address, const char* what)
    {
        db::Database::forget(db::Database::folderDatabasePath(folder));
        const auto file = db::Database::openFolder(folder);
        const auto server = db::Database::openServer(address);
        ASSERT_FALSE(file->tableNames().isEmpty()) << what;
        ASSERT_EQ(server->tableNames(), file->tableNames()) << what;
        for (const QString& name : file->tableNames()) {
            const db::TableDef mine = file->tableDef(name);
            const db::TableDef theirs = server->tableDef(name);
            EXPECT_EQ(theirs.definitionText(), mine.definitionText()) << what << ' ' << name.toStdString();
            ASSERT_EQ(theirs.indexes.size(), mine.indexes.size()) << what << ' ' << name.toStdString();
            for (qsizetype i = 0; i < mine.indexes.size(); ++i) {
                EXPECT_EQ(theirs.indexes[i].tag, mine.indexes[i].tag) << name.toStdString();
                EXPECT_EQ(theirs.indexes[i].expression, mine.indexes[i].expression) << name.toStdString();
                EXPECT_EQ(theirs.indexes[i].condition, mine.indexes[i].condition) << name.toStdString();
                EXPECT_EQ(theirs.indexes[i].unique, mine.indexes[i].unique) << name.toStdString();
            }
            EXPECT_EQ(testsupport::tableRows(server, name), testsupport::tableRows(file, name))
                << what << ' ' << name.toStdString();
        }
        EXPECT_EQ(serverCounters(*server), fileCounters(*file)) << what;
    }

    // Whether the server holds a schema of that name at all.
    bool schemaExists(const QString& schema)
    {
        db::PgConnection look(pg->address(schema));
        return look.queryValue(QString("SELECT count(*) FROM pg_namespace WHERE nspname = '%1'").arg(schema.toLower()))
               != "0";
    }

    // The program stops here: every session it has on the server ends (as when its process is
    // gone), and nothing of it runs on.
    struct Stopped {};
    void stopHere()
    {
        db::PgConnection admin(pg->address("public"));
        admin.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                   "AND backend_type = 'client backend' AND datname = current_database()");
        throw Stopped{};
    }

    // The next run of the tool moves the site whole, and leaves no staging schema behind.
    void expectTheNextRunMovesTheSite(const char* after)
    {
        ASSERT_EQ(runTool({"--server", dataFolder}), 0) << after << ' ' << toolErr.toStdString();
        EXPECT_EQ(toolErr, "") << after;
        EXPECT_TRUE(toolOut.startsWith("The site of the folder was copied to the server: ")) << after << ' '
                                                                                              << toolOut.toStdString();
        expectSameTables(dataFolder, dataAddress(), "data folder");
        expectSameTables(accounts, accountsAddress(), "accounts folder");
        for (const QString& schema : {dataSchema, accountsSchema})
            EXPECT_FALSE(schemaExists(db::SchemasCopy::stagingSchema(schema))) << after;
    }

    // The server as before any move, for the next case.
    void clearServer()
    {
        for (const QString& schema : {dataSchema, accountsSchema}) {
            pg->dropSchema(schema);
            pg->dropSchema(db::SchemasCopy::stagingSchema(schema));
        }
    }

    QString siteNotCopiedText(const QString& folder = QString()) const
    {
        db::ServerAddress a = dataAddress();
        a.schema.clear();
        return "qnmakedata: The database server already holds a site (" + a.describe() + "), so the records of the "
               "folder " + (folder.isEmpty() ? dataFolder : folder) + " were not copied to it: only the tables and "
               "fields that this version has gained were added there.\n";
    }

    // What a run says that finds another move onto the server under way.
    QString anotherMoveText(const QString& folder) const
    {
        db::ServerAddress a = dataAddress();
        a.schema.clear();
        return "qnmakedata: Another workstation is moving a site onto the database server (" + a.describe()
               + ") at this moment, so the site of the folder " + folder + " was not copied to it and nothing was "
               "made. Give the command again once that move is over: it copies the site, or says that the server "
               "holds one.\n";
    }

    // A second site, as another workstation keeps it: the traded site's two folders copied whole
    // into a folder of their own (its accounts folder inside it, as the site record names it),
    // the site under another name.
    QString otherSite()
    {
        const QString other = QDir(root.path()).filePath("OtherSite");
        for (const QString& folder : {dataFolder, accounts}) {
            const QString to = folder == dataFolder ? other : QDir(other).filePath("Accounts");
            EXPECT_TRUE(QDir().mkpath(to));
            db::Database::forget(db::Database::folderDatabasePath(folder));
            for (const QString& file : QDir(folder).entryList({QString(db::Database::FolderFileName) + '*'}, QDir::Files))
                EXPECT_TRUE(QFile::copy(QDir(folder).filePath(file), QDir(to).filePath(file))) << file.toStdString();
        }
        db::Table system;
        testsupport::openFolderTable(system, other, "SYSTEM");
        system.edit();
        system.field("NAME").setAsString("The other site");
        system.post();
        return other;
    }

    // Whether the server holds any staging schema of the site's two schemas.
    bool stagingLeft()
    {
        return schemaExists(db::SchemasCopy::stagingSchema(dataSchema))
               || schemaExists(db::SchemasCopy::stagingSchema(accountsSchema));
    }
};

qint64 highest(const QString& folder, const QString& table, const QString& index, const QString& field)
{
    db::Table t;
    testsupport::openFolderTable(t, folder, table, index);
    t.last();
    return t.eof() ? 0 : t.field(field).asInteger();
}

} // namespace

TEST_F(SiteMove, ATradedSiteMovesWholeAndGoesOnNumberingOnTheServer)
{
    makeTradedSite();
    ASSERT_EQ(highest(dataFolder, "BOOKING", "RESNO", "RESNO"), 9);
    const int ledgerRows = testsupport::recordCount(accounts, "SALTRANS");
    ASSERT_EQ(ledgerRows, 2);
    int tablesHeld = 0;
    qint64 recordsHeld = 0;
    for (const QString& folder : {dataFolder, accounts}) {
        const auto file = db::Database::openFolder(folder);
        for (const QString& name : file->tableNames()) {
            ++tablesHeld;
            recordsHeld += file->recordCount(name);
        }
    }

    ASSERT_EQ(runTool({"--server", dataFolder}), 0) << toolErr.toStdString();
    EXPECT_EQ(toolErr, "");
    const db::ServerAddress address = dataAddress();
    EXPECT_EQ(toolOut, QString("The site of the folder was copied to the server: %1 tables, %2 records\n"
                               "Data folder: %3\nTables on the %4\nAccounts folder: %5\n")
                           .arg(tablesHeld)
                           .arg(recordsHeld)
                           .arg(dataFolder, address.describe(), accounts));

    expectSameTables(dataFolder, dataAddress(), "data folder");
    expectSameTables(accounts, accountsAddress(), "accounts folder");
    {
        // The site record that Setup wrote, with its rates, is the server's.
        const auto server = db::Database::openServer(dataAddress());
        db::Table system;
        system.setDatabase(server);
        system.setTableName("SYSTEM");
        system.open();
        system.first();
        EXPECT_EQ(system.field("INSRATE").asCurrency(), Currency::fromDouble(17.5));
        EXPECT_EQ(system.field("COIRATE").asCurrency(), Currency::fromDouble(7));
        EXPECT_EQ(system.field("ACCLOC").asString().trimmed(), "Accounts");
    }

    // Opened on the server, the site rents on: the next bookings take the numbers after the
    // folder's last, their records the numbers after every one handed out, and the cover
    // deleted in the folder leaves its record number unused.
    db::Database::forget(db::Database::folderDatabasePath(dataFolder));
    db::Database::forget(db::Database::folderDatabasePath(accounts));
    db::Database::routeFolder(dataFolder, dataAddress());
    db::Database::routeFolder(accounts, accountsAddress());
    EXPECT_EQ(testsupport::recordCount(accounts, "SALTRANS"), ledgerRows);
    EXPECT_EQ(MakeDemoBookings(dataFolder), 8);
    invoiceToTheLedger();
    EXPECT_EQ(ApplyQueuedPostings(dataFolder, accounts), 1);
    db::Table bookings;
    testsupport::openFolderTable(bookings, dataFolder, "BOOKING", "RESNO");
    QList<qint64> numbers, records;
    for (bookings.first(); !bookings.eof(); bookings.next()) {
        numbers << bookings.field("RESNO").asInteger();
        records << bookings.recNo();
    }
    const QList<qint64> eighteen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    EXPECT_EQ(numbers, eighteen);
    EXPECT_EQ(records, eighteen);
    // The ledger's transactions go on after the folder's.
    db::Table ledger;
    testsupport::openFolderTable(ledger, accounts, "SALTRANS");
    QList<qint64> ledgerRecords;
    for (ledger.first(); !ledger.eof(); ledger.next())
        ledgerRecords << ledger.recNo();
    EXPECT_EQ(ledgerRecords, QList<qint64>({1, 2, 3, 4}));

    db::Table cover;
    testsupport::openFolderTable(cover, dataFolder, "BREAK");
    cover.append();
    cover.field("BREAK").setAsString("XR");
    cover.field("DESC").setAsString("Express Rescue");
    cover.post();
    EXPECT_EQ(cover.recNo(), 4);
}

// A table that this system did not make, standing in the data schema (put there by hand), is
// never replaced: the move is refused before anything is made, and the server keeps only that
// table. Once it is gone the same command moves the site.
TEST_F(SiteMove, TablesThisSystemDidNotMakeAreNeverReplaced)
{
    makeTradedSite();
    {
        db::PgConnection admin(dataAddress());
        admin.exec(QString("CREATE SCHEMA %1").arg(dataSchema.toLower()));
        admin.exec(QString("CREATE TABLE %1.\"VEHICLE\"(x integer)").arg(dataSchema.toLower()));
    }
    db::ServerAddress database = dataAddress();
    database.schema.clear();
    EXPECT_EQ(runTool({"--server", dataFolder}), 1);
    EXPECT_EQ(toolErr, "qnmakedata: The site of the folder " + dataFolder + " was not copied to the server: The schema "
                           + dataSchema.toLower() + " of the " + database.describe()
                           + " holds tables that this system did not make (VEHICLE), so nothing was copied. Take them "
                             "out of that schema, then copy again.\n");
    EXPECT_EQ(toolOut, "");
    EXPECT_EQ(serverTables(dataSchema), "VEHICLE/0");
    EXPECT_EQ(serverTables(accountsSchema), "/0");
    EXPECT_FALSE(schemaExists(accountsSchema));
    EXPECT_FALSE(schemaExists(db::SchemasCopy::stagingSchema(dataSchema)));

    {
        db::PgConnection admin(dataAddress());
        admin.exec(QString("DROP TABLE %1.\"VEHICLE\"").arg(dataSchema.toLower()));
    }
    expectTheNextRunMovesTheSite("the table taken out");
}

// The move stopped at each of its points (the program ends there: each copy staged, and the
// schemas replaced with their commit still to come) leaves the server without any table of the
// site, and the next run moves it whole.
TEST_F(SiteMove, AMoveStoppedAtAnyPointLeavesNothingAndTheNextRunMovesTheSite)
{
    makeTradedSite();
    for (const char* point : {"staged 1", "staged 2", "replaced"}) {
        QStringList passed;
        db::CopiedCount count;
        try {
            schema::copySiteToServer(dataFolder, dataAddress(), accountsAddress(), &count, [&](const QString& at) {
                passed << at;
                if (at == point)
                    stopHere();
            });
            ADD_FAILURE() << "the move went through past " << point;
        } catch (const Stopped&) {
        }
        EXPECT_EQ(passed.last(), point);
        EXPECT_EQ(serverTables(dataSchema), "/0") << point;
        EXPECT_EQ(serverTables(accountsSchema), "/0") << point;
        expectTheNextRunMovesTheSite(point);
        clearServer();
    }
}

// The connection breaks as the schemas' replacement commits: before the commit reaches the
// server (nothing is moved, and the tool is told so), after the server carried it out (the
// site is there, and the move is told it went through), or after that with the server out of
// reach (the move cannot tell; the site is there). Either way the next run leaves the server
// holding the whole site.
TEST_F(SiteMove, TheLastCommitLostLeavesTheWholeSiteOrNothing)
{
    makeTradedSite();
    testsupport::CutProxy proxy(pg->socketFolder() + "/.s.PGSQL.5432");
    using Cut = testsupport::CutProxy::Cut;
    struct Case {
        Cut cut;
        int code; // 0: the move went through
        bool moved;
    };
    const Case cases[] = {
        {Cut::BeforeCommit, db::ErrConnection, false},
        {Cut::AfterCommit, 0, true},
        {Cut::AfterCommitAndStayDown, db::ErrCommitUnknown, true},
    };
    for (const Case& c : cases) {
        db::Database::setCommitCheckLimit(c.cut == Cut::AfterCommitAndStayDown ? 1500 : db::Database::CommitCheckMs);
        int code = 0;
        QString message;
        db::CopiedCount count;
        try {
            EXPECT_EQ(schema::copySiteToServer(dataFolder, proxy.through(dataAddress()), proxy.through(accountsAddress()),
                                               &count,
                                               [&](const QString& at) {
                                                   if (at == "replaced")
                                                       proxy.cutAtNextCommit(c.cut);
                                               }),
                      schema::SiteCopy::Copied);
        } catch (const db::DbError& e) {
            code = e.code();
            message = e.message();
        }
        db::Database::setCommitCheckLimit(db::Database::CommitCheckMs);
        EXPECT_TRUE(proxy.cutDone()) << int(c.cut);
        proxy.comeBack();
        EXPECT_EQ(code, c.code) << int(c.cut) << ' ' << message.toStdString();
        if (c.cut == Cut::BeforeCommit)
            EXPECT_EQ(message, "The connection to the database server was lost: the copies were not put in place");
        if (c.moved) {
            expectSameTables(dataFolder, dataAddress(), "data folder");
            expectSameTables(accounts, accountsAddress(), "accounts folder");
            // The next run finds the site there and leaves it.
            ASSERT_EQ(runTool({"--server", dataFolder}), 0) << toolErr.toStdString();
            EXPECT_EQ(toolErr, siteNotCopiedText());
            expectSameTables(dataFolder, dataAddress(), "data folder");
            expectSameTables(accounts, accountsAddress(), "accounts folder");
        } else {
            EXPECT_EQ(serverTables(dataSchema), "/0");
            EXPECT_EQ(serverTables(accountsSchema), "/0");
            expectTheNextRunMovesTheSite("commit lost before the server");
        }
        clearServer();
    }
}

// Part of a site on the server, which no program can work on: the accounts alone (as a move
// of an earlier version left them when it stopped between its two commits), or data tables
// without the site record. The run that finds it clears it, says so and fails, making nothing;
// the next run moves the site.
TEST_F(SiteMove, PartOfASiteIsClearedAndTheNextRunMovesTheSite)
{
    makeTradedSite();
    db::ServerAddress database = dataAddress();
    database.schema.clear();
    for (const char* part : {"accounts alone", "no site record"}) {
        {
            const auto file = db::Database::openFolder(std::string(part) == "accounts alone" ? accounts : dataFolder);
            const auto server = db::Database::openServer(std::string(part) == "accounts alone" ? accountsAddress()
                                                                                                  : dataAddress(),
                                                         true);
            if (std::string(part) == "accounts alone")
                db::copyTables(*file, *server);
            else
                db::copyTables(*file, *server, {"VEHICLE", "RENTER"});
        }
        EXPECT_EQ(runTool({"--server", dataFolder}), 1) << part << ' ' << toolErr.toStdString();
        EXPECT_EQ(toolErr, "qnmakedata: The database server held part of a site (" + database.describe()
                               + "), which no program can work on. It was cleared and nothing was copied: give the "
                                 "command again to copy the site of the folder.\n")
            << part;
        EXPECT_EQ(toolOut, "") << part;
        EXPECT_EQ(serverTables(dataSchema), "/0") << part;
        EXPECT_EQ(serverTables(accountsSchema), "/0") << part;
        ASSERT_EQ(runTool({"--server", dataFolder}), 0) << part << ' ' << toolErr.toStdString();
        EXPECT_TRUE(toolOut.startsWith("The site of the folder was copied to the server: ")) << part << ' '
                                                                                               << toolOut.toStdString();
        expectSameTables(dataFolder, dataAddress(), "data folder");
        expectSameTables(accounts, accountsAddress(), "accounts folder");
        clearServer();
    }
}

// On a server that holds a site already, the folder's records are not copied over it; the
// tool says so and still adds what the server's tables lack.
TEST_F(SiteMove, AServerHoldingASiteKeepsItsRecords)
{
    makeTradedSite();
    ASSERT_EQ(runTool({"--server", dataFolder}), 0) << toolErr.toStdString();
    {
        db::Table system;
        testsupport::openFolderTable(system, dataFolder, "SYSTEM");
        system.edit();
        system.field("NAME").setAsString("Changed in the folder afterwards");
        system.post();
    }
    const auto server = db::Database::openServer(dataAddress());
    const QStringList before = testsupport::tableRows(server, "SYSTEM");
    const QStringList bookingsBefore = testsupport::tableRows(server, "BOOKING");

    ASSERT_EQ(runTool({"--server", dataFolder}), 0) << toolErr.toStdString();
    EXPECT_EQ(toolErr, siteNotCopiedText());
    EXPECT_FALSE(toolOut.contains("copied")) << toolOut.toStdString();
    EXPECT_EQ(testsupport::tableRows(server, "SYSTEM"), before);
    EXPECT_EQ(testsupport::tableRows(server, "BOOKING"), bookingsBefore);
}

// Another workstation starts a move of its own site onto the same server while this one's move
// is under way, at each of its points (each copy staged, the schemas replaced with their commit
// still to come): that run says that another move is under way, changes nothing on the server
// and ends with status 1, and this move puts its site there whole. Given again afterwards, the
// other run finds the server holding a site and leaves it.
TEST_F(SiteMove, ASecondMoveWhileOneIsUnderWayChangesNothingAndTheFirstMovesItsSiteWhole)
{
    makeTradedSite();
    const QString other = otherSite();
    for (const char* point : {"staged 1", "staged 2", "replaced"}) {
        int code = -2;
        try {
            db::CopiedCount count;
            EXPECT_EQ(schema::copySiteToServer(dataFolder, dataAddress(), accountsAddress(), &count,
                                               [&](const QString& at) {
                                                   if (at == point)
                                                       code = runTool({"--server", other});
                                               }),
                      schema::SiteCopy::Copied)
                << point;
        } catch (const db::DbError& e) {
            ADD_FAILURE() << point << ": the first move failed: " << e.message().toStdString();
        }
        EXPECT_EQ(code, 1) << point;
        EXPECT_EQ(toolErr, anotherMoveText(other)) << point;
        EXPECT_EQ(toolOut, "") << point;
        expectSameTables(dataFolder, dataAddress(), "data folder");
        expectSameTables(accounts, accountsAddress(), "accounts folder");
        EXPECT_FALSE(stagingLeft()) << point;

        EXPECT_EQ(runTool({"--server", other}), 0) << point << ' ' << toolErr.toStdString();
        EXPECT_EQ(toolErr, siteNotCopiedText(other)) << point;
        expectSameTables(dataFolder, dataAddress(), "data folder");
        expectSameTables(accounts, accountsAddress(), "accounts folder");
        clearServer();
    }
}

// The turn for site moves is held by one session at a time: another is refused it while it is
// held, and takes it once the holder gives it back, or once the holder's session ends (its
// connection broke, its program stopped), which the server sees at once.
TEST_F(SiteMove, TheTurnForMovesIsGivenBackWhenItsHolderIsDoneOrItsSessionEnds)
{
    db::PgConnection look(dataAddress());
    auto first = db::ServerTurn::take(dataAddress(), "site move");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->heldAsSeenBy(look));
    EXPECT_FALSE(db::ServerTurn::take(dataAddress(), "site move"));
    // Another piece of work has a turn of its own.
    EXPECT_TRUE(db::ServerTurn::take(dataAddress(), "other work"));
    first.reset();
    auto second = db::ServerTurn::take(dataAddress(), "site move");
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->heldAsSeenBy(look));
    // The holder's session ends (the server waits until it is gone).
    const quint64 key = db::ServerTurn::key("site move");
    EXPECT_EQ(look.queryValue(QString("SELECT bool_and(pg_terminate_backend(pid, 10000)) FROM pg_locks WHERE "
                                      "locktype = 'advisory' AND objsubid = 1 AND classid::bigint = %1 AND "
                                      "objid::bigint = %2")
                                  .arg(key >> 32)
                                  .arg(key & 0xffffffffu)),
              "t");
    EXPECT_FALSE(second->heldAsSeenBy(look));
    auto third = db::ServerTurn::take(dataAddress(), "site move");
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->heldAsSeenBy(look));
    second.reset(); // its session is gone: nothing to give back, and the third keeps the turn
    EXPECT_TRUE(third->heldAsSeenBy(look));
}

// Two workstations start a move onto one server at the same moment, round after round: two
// different sites onto the same schemas, and one site from both. Exactly one run copies its
// site, which the server then holds whole; the other says that another move is under way
// (status 1) or, started late, that the server holds a site already. Never a server's error,
// never a server without a site, and no staging schema is left behind.
TEST_F(SiteMove, TwoMovesStartedTogetherLeaveOneSiteWhole)
{
    makeTradedSite();
    const QString other = otherSite();
    struct Case {
        const char* name;
        QString second;
    };
    const Case cases[] = {{"two sites", other}, {"one site twice", dataFolder}};
    for (const Case& c : cases) {
        const QString folders[2] = {dataFolder, c.second};
        for (int round = 1; round <= 3; ++round) {
            QProcess runs[2];
            for (int i = 0; i < 2; ++i)
                startTool(runs[i], {"--server", folders[i]});
            ToolRun ended[2];
            for (int i = 0; i < 2; ++i)
                ended[i] = finishTool(runs[i]);
            int copiedBy = -1;
            for (int i = 0; i < 2; ++i) {
                const ToolRun& r = ended[i];
                const std::string what = std::string(c.name) + " round " + std::to_string(round) + " run "
                                         + std::to_string(i) + ": " + r.err.toStdString();
                if (r.code == 0 && r.out.startsWith("The site of the folder was copied to the server: ")) {
                    EXPECT_EQ(copiedBy, -1) << what;
                    copiedBy = i;
                    EXPECT_EQ(r.err, "") << what;
                } else if (r.code == 0) {
                    EXPECT_EQ(r.err, siteNotCopiedText(folders[i])) << what;
                } else {
                    EXPECT_EQ(r.code, 1) << what;
                    EXPECT_EQ(r.err, anotherMoveText(folders[i])) << what;
                    EXPECT_EQ(r.out, "") << what;
                }
            }
            ASSERT_NE(copiedBy, -1) << c.name << " round " << round << ": no run copied its site";
            expectSameTables(folders[copiedBy], dataAddress(), "data folder");
            expectSameTables(QDir(folders[copiedBy]).filePath("Accounts"), accountsAddress(), "accounts folder");
            EXPECT_FALSE(stagingLeft()) << c.name << " round " << round;
            clearServer();
        }
    }
}
