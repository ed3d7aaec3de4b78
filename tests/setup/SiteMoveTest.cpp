// A site made by Setup and traded on in its folders (vehicles and renters, bookings through the
// booking save, invoices and their ledger postings) moves onto a database server with
// qnmakedata --server: every record of both folders, the counters and the record numbers go
// across, and the site renting on the server goes on numbering where the folder stopped. A copy
// that fails leaves the server holding no site; a server that holds one already is not copied
// over.
#include "SetupFixture.h"

#include "DemoData.h"
#include "booking/lifecycle/AccountsQueue.h"
#include "booking/lifecycle/BookingSaver.h"
#include "booking/lifecycle/DemoBookings.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "schema/SiteMove.h"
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
            pg->dropSchema(dataSchema);
            pg->dropSchema(accountsSchema);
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

    int runTool(const QStringList& args)
    {
        QProcess p;
        // The tool's own folder for run-time files, so that it has nothing to say about it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString runtime = QDir(root.path()).filePath("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", runtime);
        p.setProcessEnvironment(env);
        p.start(testsupport::binaryDir() + "/tools/makedata/qnmakedata", args);
        EXPECT_TRUE(p.waitForFinished(180000));
        toolOut = QString::fromUtf8(p.readAllStandardOutput());
        toolErr = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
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

    QString siteNotCopiedText() const
    {
        db::ServerAddress a = dataAddress();
        a.schema.clear();
        return "qnmakedata: The database server already holds a site (" + a.describe() + "), so the records of the "
               "folder " + dataFolder + " were not copied to it: only the tables and fields that this version has "
               "gained were added there.\n";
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

// A copy that fails part-way (a table of the same name stands in the data schema, put there
// by hand) leaves neither schema holding a table of the site; once the obstacle is gone the
// same command copies the site.
TEST_F(SiteMove, ACopyThatFailsPartWayLeavesTheServerHoldingNoSite)
{
    makeTradedSite();
    {
        db::PgConnection admin(dataAddress());
        admin.exec(QString("CREATE SCHEMA %1").arg(dataSchema.toLower()));
        admin.exec(QString("CREATE TABLE %1.\"VEHICLE\"(x integer)").arg(dataSchema.toLower()));
    }
    EXPECT_EQ(runTool({"--server", dataFolder}), 1);
    // The server's words go to the log line before it.
    EXPECT_TRUE(toolErr.endsWith("\nqnmakedata: The site of the folder " + dataFolder +
                                 " was not copied to the server: The database server could not carry out the request "
                                 "(relation \"VEHICLE\" already exists). Please try again; if it happens again, tell "
                                 "whoever looks after the database.\n"))
        << toolErr.toStdString();
    EXPECT_EQ(toolOut, "");
    EXPECT_EQ(serverTables(dataSchema), "VEHICLE/0");
    EXPECT_EQ(serverTables(accountsSchema), "/0");

    {
        db::PgConnection admin(dataAddress());
        admin.exec(QString("DROP TABLE %1.\"VEHICLE\"").arg(dataSchema.toLower()));
    }
    ASSERT_EQ(runTool({"--server", dataFolder}), 0) << toolErr.toStdString();
    expectSameTables(dataFolder, dataAddress(), "data folder");
    expectSameTables(accounts, accountsAddress(), "accounts folder");
}

// The two schemas are committed one after the other: when the second commit fails (its
// connection broken just then), the tables the first one wrote are dropped again.
TEST_F(SiteMove, ASecondCommitThatFailsTakesTheFirstBack)
{
    makeTradedSite();
    db::CopiedCount count;
    try {
        schema::copySiteToServer(dataFolder, dataAddress(), accountsAddress(), &count, [this] {
            db::PgConnection admin(dataAddress());
            admin.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE state = 'idle in transaction' "
                       "AND pid <> pg_backend_pid()");
        });
        FAIL() << "the copy went through";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(db::isConnectionError(e.code())) << e.message().toStdString();
    }
    EXPECT_EQ(serverTables(dataSchema), "/0");
    EXPECT_EQ(serverTables(accountsSchema), "/0");

    EXPECT_EQ(schema::copySiteToServer(dataFolder, dataAddress(), accountsAddress(), &count), schema::SiteCopy::Copied);
    EXPECT_EQ(count.tables, int(db::Database::openFolder(dataFolder)->tableNames().size() +
                                db::Database::openFolder(accounts)->tableNames().size()));
    expectSameTables(dataFolder, dataAddress(), "data folder");
    expectSameTables(accounts, accountsAddress(), "accounts folder");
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
