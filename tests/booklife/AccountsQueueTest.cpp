// The accounts postings of a save reach the accounts folder exactly once: a second process
// (this test program started again on one disabled test) saves or applies and is killed
// between the two databases' commits; applying again afterwards posts what is missing and
// nothing twice. Two processes saving agreements at once get distinct agreement numbers. A
// booking taken as a GDS order gets exactly one order in the accounts folder and its number in
// its notes once, however the apply is interrupted.
#include "support/Amounts.h"
#include "support/PeerEnvironment.h"
#include "../booking/BookingFixture.h"

#include "booking/lifecycle/AccountsQueue.h"
#include "booking/lifecycle/BookingSaver.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/transfer/SageLinkFile.h"
#include "platform/Settings.h"
#include "schema/Schema.h"
#include "support/SiteCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using testsupport::money;

using Op = TBookingOperation;

// The shared state both processes work with.
void siteState(const QString& data, const QString& accounts)
{
    // The test and its second process both run this, so they agree on the day. The name of the
    // accounts-link file is made from db::today(), and different days would send them to different
    // files.
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    // The state is global, so it is replaced as a whole before the values below are filled in.
    MainState() = TMainState();
    MainState().SetLocation(TMainState::LocDataFolder, data);
    MainState().SetLocation(TMainState::LocAccountsFolder, accounts);
    MainState().SetLocation(TMainState::LocCashOut, "    42");
    MainState().SetLocation(13, "SUNDRY");
    MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2027);
    MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 9);
    MainState().SetUser("JANE");
    // The position decides the use of a code: 4000, at position 7, is the account on which the
    // hire appears in the link-file lines.
    const char* const codes[] = {"2200", "2201", "2202", "2203", "2204", "1100", "1200", "4000", "4010"};
    for (int i = 0; i < 9; ++i)
        MainState().SetNominalCodes(i, codes[i]);
    // Hire and mileage share VAT code 1 here, so an invoice needs a single rate.
    MainState().SetVATCodes(0, 1);
    MainState().SetVATCodes(1, 1);
}

// A new agreement, then its book-in with the invoice posted to the sales ledger (or, without
// the accounts link, to the accounts-link file).
std::int32_t saveInvoicedAgreement(const QString& data, bool accountsLink = true)
{
    // The function opens save tables of its own, so it can run in the test as well as in the
    // second process.
    TOwnSaveTables own(data);
    TSaveTables& t = own.tables();
    TBookingSave s;
    s.operation = Op::boNewAgreement;
    s.newRecord = true;
    s.currentStatus = 1;
    s.user = s.enteredUser = s.bookOutUser = s.bookInUser = "JANE";
    s.bookDate = s.bookOutDate = s.bookInDate = db::today();
    s.cashOut = s.bookInCashOut = 42;
    s.paymentMethod = "VISA";
    s.fields = {{"METHOD", QString("VISA")}, {"PAYDAYS", qint64(3)}, {"HIREDAYS", qint64(3)},
                {"GRANDTOTAL", money("90.00")}, {"VAT", money("18.00")}};
    {
        // The inner block ends this transaction before the book-in opens the next one on the same
        // database.
        db::Transaction tx(*t.booking->database());
        TBookingSaver(t).Save(s);
        tx.commit();
    }
    // Copied after the first save, because Save fills in the reservation number and the book-in
    // has to refer to the same booking.
    TBookingSave in = s;
    in.operation = Op::boBookIn;
    in.newRecord = false;
    in.currentStatus = 2;
    // The loaded figures repeat what the first save stored, as if a screen had read the agreement
    // before changing it.
    in.loadedPayDays = in.loadedHireDays = 3;
    in.loadedGrandTotal = money("90.00");
    // Chooses the destination: with the link the invoice is queued for the sales ledger tables,
    // without it for a line in the accounts-link file.
    in.accountsLink = accountsLink;
    in.account = "ABC1";
    in.registration = "AB12CDE";
    in.invoice.hireGoods = in.invoiceGoods = in.invoice.invoiceGoods = money("90.00");
    in.invoice.hireVAT = in.invoiceVAT = money("18.00");
    // Goods 90.00 and VAT 18.00 make 108.00, and the payment fields below carry the same sum, so
    // the invoice is paid in full at book-in.
    in.invoice.invoiceTotal = money("108.00");
    in.finalTaken = money("108.00");
    in.totalPaid = money("108.00");
    in.amount1 = money("108.00");
    t.booking->setIndexName("RESNO");
    // The cursor has to stand on the booking before an existing record is saved. The key is the
    // reservation number padded to six places.
    t.booking->seek(FormatNumber6(std::int64_t(s.resNo)), db::SeekMode::Exact);
    db::Transaction tx(*t.booking->database());
    TBookingSaver(t).Save(in);
    tx.commit();
    return s.resNo;
}

// A new reservation taken as a GDS order, with notes typed before the save.
TBookingSave gdsReservation(const QString& gdsResNo, const QString& notes)
{
    TBookingSave s;
    s.operation = Op::boNewReservation;
    s.newRecord = true;
    s.currentStatus = 0;
    s.user = s.enteredUser = "JANE";
    s.bookDate = db::today();
    s.rentalFrom = QDate(2026, 12, 20);
    // The notes are passed as typed; the save itself adds the lines with the GDS and IATA numbers.
    s.fields = {{"STARTDATE", s.rentalFrom}, {"BOOKNOTES", notes}};
    // This mark makes the save of a new reservation queue a GDS order. A test clears it to get a
    // plain reservation.
    s.gdsOrder = true;
    TGDSOrder& g = s.gds;
    g.source = "AMD";
    g.renterName = "MARY O'NEILL";
    g.email = "mary@example.org";
    g.required = s.rentalFrom;
    g.value = money("123.45");
    g.iata = "91234567";
    // Each test passes its own GDS number, by which its order can be recognised in GDSORD.
    g.gdsResNo = gdsResNo;
    g.vehicleType = "Economy (Car)";
    g.user = "JANE";
    return s;
}

// Takes the save by value because Save writes the new number into it. The booking and its queue
// row are committed in one transaction of the data folder, so neither can exist without the other.
std::int32_t saveBooking(const QString& data, TBookingSave s)
{
    TOwnSaveTables own(data);
    db::Transaction tx(*own.tables().booking->database());
    TBookingSaver(own.tables()).Save(s);
    tx.commit();
    return s.resNo;
}

void waitToBeKilled()
{
    // Output to a pipe is buffered, so without the flush the test would wait for a line that is
    // still held in this process.
    std::fflush(stdout);
    // Does not return, even when the input ends, so that no clean-up code runs before the test
    // kills the process.
    for (;;)
        std::getchar();
}

// Says the line and waits for the test to send a line back.
void sayAndWait(const char* line)
{
    // The flush sends the line at once. The wait then ends at a line feed or at the end of input,
    // so the process does not hang here if the test goes away.
    std::printf("%s\n", line);
    std::fflush(stdout);
    for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
    }
}

// The day's accounts-link file of a program folder, one entry per line.
QStringList linkFileLines(const QString& program)
{
    // The name depends on the fixed day. A file that cannot be opened gives an empty list, the
    // same as a file without lines.
    QFile f(SageFilePath(program, db::today()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A file that ends with CR LF leaves an empty last piece, which is dropped below; a last line
    // without its line end is kept and would show up in the counts.
    QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The second process: BOOKLIFE_PEER names what it does.
TEST(DISABLED_Peer, Run)
{
    // The DISABLED_ prefix keeps this test out of an ordinary run. It is started through runPeer
    // or by the agreements test, which pass the mode and the folders in the environment.
    const QString mode = qEnvironmentVariable("BOOKLIFE_PEER");
    const QString data = qEnvironmentVariable("BOOKLIFE_DATA");
    const QString accounts = qEnvironmentVariable("BOOKLIFE_ACCOUNTS");
    // The data folder lies directly below the temporary folder, so this is the settings file that
    // the fixture uses too.
    platform::setSettingsFile(QDir(data).filePath("../Quintarell.ini"));
    siteState(data, accounts);
    if (mode == "save") {
        // Saves and does not apply, so the kill leaves a committed booking with its posting still
        // waiting.
        saveInvoicedAgreement(data);
        std::printf("saved\n");
        waitToBeKilled();
    } else if (mode == "apply") {
        // The callback runs after the accounts folder has committed a posting and before the data
        // folder marks its row done. Being killed there leaves the two databases in disagreement.
        ApplyQueuedPostings(data, accounts, [](qint64) {
            std::printf("posted\n");
            waitToBeKilled();
        });
    } else if (mode == "csv") {
        // The link file has to be open before postings without the accounts link are applied. The
        // kill then comes after the line is written but before the row is done.
        OpenSageFile(qEnvironmentVariable("BOOKLIFE_PROGRAM"));
        ApplyQueuedPostings(data, accounts, [](qint64) {
            std::printf("written\n");
            waitToBeKilled();
        });
    } else if (mode == "paused") {
        // Stops at each row it finds waiting until the test lets it go on.
        OpenSageFile(qEnvironmentVariable("BOOKLIFE_PROGRAM"));
        // The fourth argument is called when a waiting row has been found and before it is
        // applied, which gives the test time to apply the same row first.
        ApplyQueuedPostings(data, accounts, {}, [](qint64) { sayAndWait("picked"); });
        CloseSageFile();
        std::printf("finished\n");
    } else if (mode == "gds") {
        ApplyQueuedPostings(data, accounts, [](qint64) {
            std::printf("ordered\n");
            waitToBeKilled();
        });
    } else if (mode == "agreements") {
        // Opens new tables and a new transaction for each agreement, so that its saves interleave
        // with those of the test and compete for the same counters.
        for (int i = 0; i < 20; ++i) {
            TOwnSaveTables own(data);
            TBookingSave s;
            s.operation = Op::boNewAgreement;
            s.newRecord = true;
            s.currentStatus = 1;
            s.user = "PEER";
            db::Transaction tx(*own.tables().booking->database());
            TBookingSaver(own.tables()).Save(s);
            tx.commit();
        }
        std::printf("done\n");
    }
    std::fflush(stdout);
}

// Builds a complete site in a temporary folder for each test and offers helpers to run, stop and
// inspect. The helpers that read tables open a handle of their own each time, so they also see
// what the second process has written.
struct AccountsQueue : ::testing::Test {
    QTemporaryDir dir;
    QString data, accounts, program;

    void SetUp() override
    {
        // The settings file is redirected before anything else, so that a test works with its own
        // file and not with the user's.
        platform::setSettingsFile(dir.filePath("Quintarell.ini"));
        data = dir.filePath("TarqData");
        // The accounts folder lies inside the data folder but has a database of its own. That is
        // why a posting needs two commits.
        accounts = dir.filePath("TarqData/Accounts");
        program = dir.filePath("Program");
        QDir().mkpath(accounts);
        QDir().mkpath(program + "/SageLink");
        testsupport::makeSite(data);
        siteState(data, accounts);
        // The invoices of saveInvoicedAgreement are posted to this account.
        bookingtest::addLedgerCustomer(accounts, "ABC1");
    }
    void TearDown() override
    {
        // The link file is closed and both databases are forgotten before the temporary folder is
        // removed, which happens when the fixture is destroyed. Open files could otherwise keep it
        // from being deleted, and stale connections would point to a folder that is gone.
        CloseSageFile();
        db::Database::forget(db::Database::folderDatabasePath(data));
        db::Database::forget(db::Database::folderDatabasePath(accounts));
        db::setFixedNow(QDateTime());
        platform::setSettingsFile(QString());
    }
    // Starts the second process and waits for its line.
    void runPeer(QProcess& peer, const QString& mode, const QByteArray& line)
    {
        QProcessEnvironment env = testsupport::peerEnvironment();
        env.insert("BOOKLIFE_PEER", mode);
        env.insert("BOOKLIFE_DATA", data);
        env.insert("BOOKLIFE_ACCOUNTS", accounts);
        env.insert("BOOKLIFE_PROGRAM", program);
        peer.setProcessEnvironment(env);
        // Starts this very program again with a filter for the one disabled test.
        peer.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_Peer.Run"});
        // A failing ASSERT leaves this helper but not the test that called it, so further failures
        // may follow from the first.
        ASSERT_TRUE(peer.waitForStarted(30000));
        QByteArray out;
        // Output is collected until the line appears, because it can arrive in pieces and is mixed
        // with the test framework's own lines. If the process ends early, the wait fails and its
        // error output is shown.
        while (!out.contains(line)) {
            ASSERT_TRUE(peer.waitForReadyRead(60000)) << out.toStdString() << peer.readAllStandardError().toStdString();
            out += peer.readAllStandardOutput();
        }
    }
    void kill(QProcess& peer)
    {
        // Ends the process without running its destructors, as a crash would. Waiting for the end
        // makes sure that it no longer holds files or locks when the test goes on.
        peer.kill();
        peer.waitForFinished(30000);
    }
    int rows(const QString& folder, const QString& table)
    {
        db::Table t;
        t.setFolder(folder);
        t.setTableName(table);
        t.open();
        return int(t.recordCount());
    }
    Currency nominalTotal(const QString& folder, const char* code)
    {
        db::Table n;
        n.setFolder(folder);
        n.setTableName("NOMINAL");
        n.open();
        n.setIndexName("CODE");
        // A code without a record counts as zero, so a total can be compared before the first
        // posting as well.
        return n.seek(QString::fromLatin1(code), db::SeekMode::Exact) ? n.field("VALUE").asCurrency() : Currency();
    }
    QString notes(std::int32_t resNo)
    {
        db::Table b;
        b.setFolder(data);
        b.setTableName("BOOKING");
        b.open();
        b.setIndexName("RESNO");
        // If the booking is missing the test is marked as failed but goes on, and the text
        // returned then belongs to no particular booking.
        EXPECT_TRUE(b.seek(FormatNumber6(std::int64_t(resNo)), db::SeekMode::Exact));
        return b.field("BOOKNOTES").asString();
    }
    // Sets a counter of a folder's SEQNO to a value.
    void setCounter(const QString& folder, int counter, int value)
    {
        db::Table t;
        t.setFolder(folder);
        t.setTableName("SEQNO");
        t.open();
        // The number drawn here is thrown away, since the value is overwritten below. A counter is
        // the SEQNO record with the same number, and the next draw gives the value set plus one:
        // 41 leads to 42.
        NextSequenceNumber(t, counter);
        t.gotoRecord(counter);
        t.edit();
        t.field("SEQNO").setAsInteger(value);
        t.post();
    }
    Currency balance()
    {
        db::Table t;
        t.setFolder(accounts);
        t.setTableName("CUSTOMER");
        t.open();
        // Reads the first customer record without searching for an account. The result serves to
        // compare the balance before and after a second apply.
        t.first();
        return t.field("BALANCE").asCurrency();
    }
};

TEST_F(AccountsQueue, AProcessKilledBeforeTheAccountsCommitLosesNothing)
{
    QProcess peer;
    // The line "saved" comes after both commits of the data folder, so the kill cannot lose the
    // booking.
    runPeer(peer, "save", "saved");
    kill(peer);
    // The booking is saved; its invoice waits for the accounts folder.
    EXPECT_EQ(rows(data, "BOOKING"), 1);
    EXPECT_EQ(WaitingPostings(data), 1);
    EXPECT_EQ(rows(accounts, "SALTRANS"), 0);
    // Taken before the apply, to show that applying does not touch the data folder's nominal
    // totals.
    const Currency dataNominal = nominalTotal(data, "4000");
    // The result is the number of postings made by this call.
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 1);
    const int trans = rows(accounts, "SALTRANS");
    const int nominalRows = rows(accounts, "NOMTRANS");
    EXPECT_GT(trans, 0);
    EXPECT_GT(nominalRows, 0);
    EXPECT_EQ(WaitingPostings(data), 0);
    // The data folder's own postings were made with the booking, not again.
    EXPECT_EQ(nominalTotal(data, "4000"), dataNominal);
    // The hire of 90.00 without VAT, posted as a credit.
    EXPECT_EQ(dataNominal, money("-90.00"));
    // Applying again posts nothing.
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 0);
    EXPECT_EQ(rows(accounts, "SALTRANS"), trans);
    EXPECT_EQ(rows(accounts, "NOMTRANS"), nominalRows);
}

TEST_F(AccountsQueue, AProcessKilledAfterTheAccountsCommitPostsNothingTwice)
{
    saveInvoicedAgreement(data);
    QProcess peer;
    // The process stops between the two commits, after the accounts folder's and before the data
    // folder's.
    runPeer(peer, "apply", "posted");
    kill(peer);
    // The accounts folder has the invoice and knows it; the data folder still says waiting.
    const int trans = rows(accounts, "SALTRANS");
    const Currency owed = balance();
    EXPECT_GT(trans, 0);
    // ACCTDONE lies in the accounts folder and is committed with the posting itself. It is what
    // lets a later apply see that the work has been done.
    EXPECT_EQ(rows(accounts, "ACCTDONE"), 1);
    EXPECT_EQ(WaitingPostings(data), 1);
    const int nominalRows = rows(accounts, "NOMTRANS");
    // Zero, because the posting was found in ACCTDONE and not made again; the call still marks the
    // waiting row as done.
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 0);
    EXPECT_EQ(WaitingPostings(data), 0);
    EXPECT_EQ(rows(accounts, "SALTRANS"), trans);
    EXPECT_EQ(rows(accounts, "NOMTRANS"), nominalRows);
    EXPECT_EQ(balance(), owed);
}

TEST_F(AccountsQueue, TwoProcessesSavingAtOnceGetDistinctAgreementNumbers)
{
    QProcess peer;
    // The process is started by hand because runPeer would wait for a line, and both loops should
    // run at the same time.
    QProcessEnvironment env = testsupport::peerEnvironment();
    env.insert("BOOKLIFE_PEER", "agreements");
    env.insert("BOOKLIFE_DATA", data);
    env.insert("BOOKLIFE_ACCOUNTS", accounts);
    peer.setProcessEnvironment(env);
    peer.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_Peer.Run"});
    ASSERT_TRUE(peer.waitForStarted(30000));
    // Starts as soon as the other process has started, so the two sets of twenty saves can
    // overlap.
    for (int i = 0; i < 20; ++i) {
        TOwnSaveTables own(data);
        TBookingSave s;
        s.operation = Op::boNewAgreement;
        s.newRecord = true;
        s.currentStatus = 1;
        s.user = "HERE";
        db::Transaction tx(*own.tables().booking->database());
        TBookingSaver(own.tables()).Save(s);
        tx.commit();
    }
    // In this mode the process ends by itself, so its exit code also tells whether its saves went
    // through.
    ASSERT_TRUE(peer.waitForFinished(120000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    db::Table b;
    b.setFolder(data);
    b.setTableName("BOOKING");
    b.open();
    QSet<qint64> ra, res;
    for (b.first(); !b.eof(); b.next()) {
        ra.insert(b.field("RA_NO").asInteger());
        res.insert(b.field("RESNO").asInteger());
    }
    EXPECT_EQ(b.recordCount(), 40);
    // The sets drop duplicates, so a size of 40 means that no number was given out twice.
    EXPECT_EQ(ra.size(), 40);
    EXPECT_EQ(res.size(), 40);
    // With 40 distinct numbers a highest value of 40 shows that the agreement numbers run on
    // without a gap.
    EXPECT_EQ(*std::max_element(ra.begin(), ra.end()), 40);
}

TEST_F(AccountsQueue, AGDSBookingMakesOneOrderAndNamesItInItsNotes)
{
    const std::int32_t resNo = saveBooking(data, gdsReservation("ABC123", "Late arrival"));
    // The save gives the notes the GDS numbers and queues the order.
    EXPECT_EQ(notes(resNo), "Late arrival\nGDS reservation number ABC123\nIATA number 91234567");
    EXPECT_EQ(WaitingPostings(data), 1);
    EXPECT_EQ(rows(accounts, "GDSORD"), 0);
    // The apply happens a day after the save, so that the order's entry date can tell which of the
    // two days is used.
    db::setFixedNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 1);
    EXPECT_EQ(WaitingPostings(data), 0);
    // The order number is padded to six places behind the text, so number 1 follows five spaces of
    // padding and the separating space.
    EXPECT_EQ(notes(resNo), "Late arrival\nGDS reservation number ABC123\nIATA number 91234567\n"
                            "Our GDS reference number      1");
    db::Table o;
    o.setFolder(accounts);
    o.setTableName("GDSORD");
    o.open();
    ASSERT_EQ(o.recordCount(), 1);
    o.first();
    EXPECT_EQ(o.field("SEQNO").asInteger(), 1);
    EXPECT_EQ(o.field("ACCOUNT").asString(), "Z998");
    EXPECT_EQ(o.field("DENTER").asDate(), QDate(2026, 12, 14)); // the day of the save
    // Dates of later steps have to be empty, not filled with the day of the order.
    for (const char* empty : {"DINV", "DCRENTER", "DCRN"})
        EXPECT_FALSE(o.field(empty).asDate().isValid()) << empty;
    EXPECT_EQ(o.field("SOURCE").asString(), "AMD");
    EXPECT_EQ(o.field("RENTER").asString(), "MARY O'NEILL");
    EXPECT_EQ(o.field("EMAIL").asString(), "mary@example.org");
    EXPECT_EQ(o.field("INPUTBY").asString(), "JANE");
    EXPECT_EQ(o.field("CRNBY").asString(), "");
    EXPECT_EQ(o.field("STATUS").asInteger(), 0);
    EXPECT_EQ(o.field("INVNO").asInteger(), 0);
    EXPECT_EQ(o.field("CRNNO").asInteger(), 0);
    EXPECT_EQ(o.field("DREQ").asDate(), QDate(2026, 12, 20));
    EXPECT_EQ(o.field("VALUE").asCurrency(), money("123.45"));
    EXPECT_EQ(o.field("IATA").asString(), "91234567");
    EXPECT_EQ(o.field("RESNO").asString(), "ABC123");
    EXPECT_EQ(o.field("VTYPE").asString(), "Economy (Car)");
    // Applying again makes nothing more.
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 0);
    // One order and one ACCTDONE row remain, since the finished queue row is not picked up again.
    EXPECT_EQ(rows(accounts, "GDSORD"), 1);
    EXPECT_EQ(rows(accounts, "ACCTDONE"), 1);
}

TEST_F(AccountsQueue, TwoGDSBookingsGetConsecutiveOrderNumbersOfTheirOwnCounter)
{
    // The two counters start far apart, so that an order number taken from the reservation counter
    // would be noticed: orders go on at 42 and reservations at 501.
    setCounter(accounts, 14, 41);
    setCounter(data, 2, 500);
    const std::int32_t first = saveBooking(data, gdsReservation("R-1", QString()));
    TBookingSave plain = gdsReservation("", "");
    // The plain reservation between the two takes number 502 but no order number, so the orders
    // still follow each other as 42 and 43.
    plain.gdsOrder = false;
    saveBooking(data, plain);
    const std::int32_t second = saveBooking(data, gdsReservation("R-2", QString()));
    EXPECT_EQ(first, 501);
    EXPECT_EQ(second, 503);
    // Two of the three bookings had something queued.
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 2);
    // Notes that were empty start with the GDS lines.
    EXPECT_EQ(notes(first), "GDS reservation number R-1\nIATA number 91234567\nOur GDS reference number     42");
    EXPECT_EQ(notes(second), "GDS reservation number R-2\nIATA number 91234567\nOur GDS reference number     43");
    db::Table o;
    o.setFolder(accounts);
    o.setTableName("GDSORD");
    o.open();
    QStringList orders;
    for (o.first(); !o.eof(); o.next())
        orders << QString("%1 %2").arg(o.field("SEQNO").asInteger()).arg(o.field("RESNO").asString());
    EXPECT_EQ(orders, QStringList({"42 R-1", "43 R-2"}));
}

TEST_F(AccountsQueue, AnAmendedGDSBookingMakesNoSecondOrder)
{
    const std::int32_t resNo = saveBooking(data, gdsReservation("ABC123", "Late arrival"));
    ApplyQueuedPostings(data, accounts);
    // The notes as they stand after the apply, with the GDS numbers and the reference line already
    // in them.
    const QString saved = notes(resNo);
    // An amendment with the notes as loaded, even with the GDS mark still set.
    TBookingSave amend = gdsReservation("ABC123", saved);
    // The operation decides here: the GDS mark is still set, but an amendment queues no order and
    // adds no lines to the notes.
    amend.operation = Op::boAmend;
    amend.newRecord = false;
    amend.resNo = resNo;
    TOwnSaveTables own(data);
    own.tables().booking->setIndexName("RESNO");
    // The save changes the record on which the cursor stands, so the booking has to be found
    // first.
    ASSERT_TRUE(own.tables().booking->seek(FormatNumber6(std::int64_t(resNo)), db::SeekMode::Exact));
    {
        db::Transaction tx(*own.tables().booking->database());
        TBookingSaver(own.tables()).Save(amend);
        tx.commit();
    }
    EXPECT_EQ(WaitingPostings(data), 0);
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 0);
    EXPECT_EQ(rows(accounts, "GDSORD"), 1);
    // The one row is from the first save. Finished rows stay in the queue, so the table is counted
    // here as well as the waiting postings.
    EXPECT_EQ(rows(data, "ACCTQUEUE"), 1);
    EXPECT_EQ(notes(resNo), saved);
}

TEST_F(AccountsQueue, AProcessKilledAfterMakingTheGDSOrderLeavesOneOrderAndOneReferenceLine)
{
    const std::int32_t resNo = saveBooking(data, gdsReservation("ABC123", "Late arrival"));
    QProcess peer;
    // The order is committed in the accounts folder at this point, but its number has not been
    // written into the notes, which are in the data folder.
    runPeer(peer, "gds", "ordered");
    kill(peer);
    // The order is made and known to the accounts folder; the notes do not name it yet.
    EXPECT_EQ(rows(accounts, "GDSORD"), 1);
    EXPECT_EQ(rows(accounts, "ACCTDONE"), 1);
    EXPECT_EQ(WaitingPostings(data), 1);
    EXPECT_EQ(notes(resNo), "Late arrival\nGDS reservation number ABC123\nIATA number 91234567");
    // No new order is made, hence zero, yet the call still has to complete the notes with the
    // number of the existing order and close the row.
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 0);
    EXPECT_EQ(WaitingPostings(data), 0);
    EXPECT_EQ(rows(accounts, "GDSORD"), 1);
    const QString finished = "Late arrival\nGDS reservation number ABC123\nIATA number 91234567\n"
                             "Our GDS reference number      1";
    EXPECT_EQ(notes(resNo), finished);
    // A further apply must not add the reference line a second time.
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 0);
    EXPECT_EQ(notes(resNo), finished);
    EXPECT_EQ(rows(accounts, "GDSORD"), 1);
}

// Lets a peer stopped by "paused" go on and waits for it to end.
void letGoOn(QProcess& peer)
{
    // The line feed ends the wait in sayAndWait. One line releases one row, so this suits a queue
    // with a single waiting posting; with more rows the process would stop again and the wait
    // below would run out.
    peer.write("go\n");
    ASSERT_TRUE(peer.waitForBytesWritten(30000));
    ASSERT_TRUE(peer.waitForFinished(60000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    // runPeer has already taken the earlier output, so what is read here was written after the
    // process went on.
    EXPECT_TRUE(peer.readAllStandardOutput().contains("finished"));
}

TEST_F(AccountsQueue, AProcessKilledAfterWritingTheLinkFileLeavesEachLineOnce)
{
    saveInvoicedAgreement(data, false);
    QProcess peer;
    // "written" is said after the line is in the file and before the queue row is marked done.
    runPeer(peer, "csv", "written");
    kill(peer);
    // The line is in the file; the queue row was never marked done.
    const QStringList written = linkFileLines(program);
    ASSERT_EQ(written.size(), 1);
    // 261214 is the fixed day, 14 December 2026, written as year, month and day.
    EXPECT_TRUE(written[0].startsWith("SI,ABC1,4000,0,261214,1,")) << written[0].toStdString();
    EXPECT_EQ(WaitingPostings(data), 1);
    // Started again: the row is finished without a second line.
    ASSERT_TRUE(OpenSageFile(program));
    // Counts as one, unlike a ledger posting found in ACCTDONE: the row is completed by this call
    // although its line is recognised and not written again.
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 1);
    EXPECT_EQ(WaitingPostings(data), 0);
    EXPECT_EQ(linkFileLines(program), written);
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 0);
    EXPECT_EQ(linkFileLines(program), written);
}

TEST_F(AccountsQueue, ALinkFileLineCutShortByAnEndedProcessIsWrittenWhole)
{
    // An earlier day's line, then the start of this invoice's line as a process ended while
    // writing it left it: its journal notes the write begun and never ended.
    const std::int32_t resNo = saveInvoicedAgreement(data, false);
    const QString earlier = "SI,SUNDRY,4000,0,261213,7,7 XY99ZZZ ANN LEE,   50.00,T1,   10.00";
    {
        QFile f(SageFilePath(program, db::today()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The earlier line is complete with its CR LF, and the ten characters after it are all
        // that was written of the new one.
        f.write(earlier.toLatin1() + "\r\nSI,ABC1,40");
        QFile journal(SageJournalPath(f.fileName()));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        db::Table queue;
        queue.setFolder(data);
        queue.setTableName("ACCTQUEUE");
        queue.open();
        queue.first();
        // The journal notes where the write began and for which posting, named by queue row and
        // reservation number. The earlier line has 64 characters, so the offset is 66, and cutting
        // the file there removes just the ten stray characters.
        journal.write(QString("begin %1 %2 %3\n").arg(earlier.size() + 2).arg(queue.recNo()).arg(resNo).toUtf8());
    }
    ASSERT_TRUE(OpenSageFile(program));
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 1);
    const QStringList lines = linkFileLines(program);
    ASSERT_EQ(lines.size(), 2);
    // The cut must stop at the offset in the journal and leave the earlier line as it was.
    EXPECT_EQ(lines[0], earlier);
    EXPECT_TRUE(lines[1].startsWith("SI,ABC1,4000,0,261214,1,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(",90.00,T1,18.00")) << lines[1].toStdString();
}

TEST_F(AccountsQueue, OnlyALineCutByAFailedWriteIsRemovedAndRepeatsAreKnownByTheirPosting)
{
    const QString path = SageFilePath(program, db::today());
    const QStringList posting = {"SI,ABC1,4000,0,261214,1,1 AB12CDE,   90.00,T1,   18.00"};
    struct Case {
        const char* what;
        QByteArray before;  // the file as found
        QByteArray journal; // its journal as found
        QByteArray after;   // the file once the posting "7" is appended
    };
    // A journal entry is "begin" or "end" with a file offset and the posting's name. A "begin 12
    // 7" without an end sends the file back to 12 bytes, the length of the first line with its CR
    // LF, and a matching pair for 7 means that nothing more is written. In the last case the entry
    // broken off belongs to posting 6, whose line is whole and stays.
    const Case cases[] = {
        {"a whole last line without a line end", "SI,OTHER,1\r\nSI,OTHER,2", "",
         "SI,OTHER,1\r\nSI,OTHER,2\r\n" + posting[0].toLatin1() + "\r\n"},
        {"lines ended by CR alone", "SI,OTHER,1\rSI,OTHER,2\r", "",
         "SI,OTHER,1\rSI,OTHER,2\r" + posting[0].toLatin1() + "\r\n"},
        {"the same text from another posting", posting[0].toLatin1() + "\r\n", "begin 0 6\nend 56 6\n",
         posting[0].toLatin1() + "\r\n" + posting[0].toLatin1() + "\r\n"},
        {"this posting written whole before", posting[0].toLatin1() + "\r\n", "begin 0 7\nend 56 7\n",
         posting[0].toLatin1() + "\r\n"},
        {"this posting's write cut short", "SI,OTHER,1\r\nSI,AB", "begin 12 7\n",
         "SI,OTHER,1\r\n" + posting[0].toLatin1() + "\r\n"},
        {"the journal's last line cut short", posting[0].toLatin1() + "\r\n", "begin 0 6\nend 5",
         posting[0].toLatin1() + "\r\n" + posting[0].toLatin1() + "\r\n"},
    };
    // Guards the offsets typed into the cases: the line has 54 characters and CR LF adds two. If
    // the text of the posting changes, the 56 in the journals must change with it.
    ASSERT_EQ(posting[0].size() + 2, 56);
    for (const Case& c : cases) {
        // The file is closed before it is replaced on disk, so that the next OpenSageFile starts
        // from the prepared file and journal.
        CloseSageFile();
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.before);
            QFile journal(SageJournalPath(path));
            ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
            journal.write(c.journal);
        }
        ASSERT_TRUE(OpenSageFile(program));
        EXPECT_TRUE(AppendSageLinesOnce("7", posting)) << c.what;
        // A repeat also reports success, because the posting is in the file; the comparison below
        // shows that no second line was added.
        EXPECT_TRUE(AppendSageLinesOnce("7", posting)) << c.what << ": a second time writes nothing";
        CloseSageFile();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.after) << c.what;
    }
}

// When the journal cannot be written, nothing goes into the day's file and the posting stays
// queued; once it can, the posting is written once.
TEST_F(AccountsQueue, APostingWhoseJournalCannotBeWrittenStaysQueued)
{
    saveInvoicedAgreement(data, false);
    ASSERT_TRUE(OpenSageFile(program));
    const QString journal = SageJournalPath(SageFilePath(program, db::today()));
    // A file cannot be opened for writing where a folder of that name stands, so every attempt to
    // write the journal fails.
    ASSERT_TRUE(QDir().mkpath(journal)); // a folder where the journal should be
    // The journal entry has to come before the line. Without it a line cut short could not be
    // recognised later, so nothing is written and the row keeps waiting.
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 0);
    EXPECT_EQ(WaitingPostings(data), 1);
    EXPECT_EQ(linkFileLines(program), QStringList());

    ASSERT_TRUE(QDir(journal).removeRecursively());
    // The link file was not opened again; the next apply simply tries the waiting row once more.
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 1);
    EXPECT_EQ(WaitingPostings(data), 0);
    const QStringList lines = linkFileLines(program);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("SI,ABC1,4000,0,261214,1,")) << lines[0].toStdString();
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 0);
    EXPECT_EQ(linkFileLines(program), lines);
}

TEST_F(AccountsQueue, TwoProcessesApplyingTheLinkFileAtOnceWriteEachLineOnce)
{
    saveInvoicedAgreement(data, false);
    // The second process has found the row waiting; this one applies it meanwhile.
    QProcess peer;
    // The other process has read the row as waiting and now stands still, so its knowledge is out
    // of date once this one has applied it.
    runPeer(peer, "paused", "picked");
    ASSERT_TRUE(OpenSageFile(program));
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 1);
    const QStringList written = linkFileLines(program);
    ASSERT_EQ(written.size(), 1);
    letGoOn(peer);
    // After going on, the other process must look again before it writes; relying on what it had
    // read would give a second line.
    EXPECT_EQ(linkFileLines(program), written);
    EXPECT_EQ(WaitingPostings(data), 0);
}

TEST_F(AccountsQueue, TwoProcessesApplyingAGDSOrderAtOnceMakeOneOrderAndOneNote)
{
    const std::int32_t resNo = saveBooking(data, gdsReservation("ABC123", "Late arrival"));
    QProcess peer;
    runPeer(peer, "paused", "picked");
    // This call makes the order and writes the note while the other process still believes that
    // the row is waiting.
    EXPECT_EQ(ApplyQueuedPostings(data, accounts), 1);
    const QString finished = "Late arrival\nGDS reservation number ABC123\nIATA number 91234567\n"
                             "Our GDS reference number      1";
    EXPECT_EQ(notes(resNo), finished);
    letGoOn(peer);
    // Checked again after the other process has ended, since it could have added a second
    // reference line or drawn another order number.
    EXPECT_EQ(notes(resNo), finished);
    EXPECT_EQ(rows(accounts, "GDSORD"), 1);
    EXPECT_EQ(rows(accounts, "ACCTDONE"), 1);
    EXPECT_EQ(WaitingPostings(data), 0);
}

} // namespace
