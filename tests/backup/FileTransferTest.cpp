// File transfers of the counter program against a real FTP server on loopback: uploads
// under the site number, downloads with their result codes, the retry question, the kept
// connection, broken transfers, and the login read from R15.
#include "BackupFixture.h"

#include "db/Table.h"
#include "main/transfer/FileTransfer.h"
#include "main/transfer/WebLogin.h"
#include "support/ClosedPort.h"
#include "support/FtpTestServer.h"
#include "support/QtPrinters.h"


using namespace backuptest;
using platform::Answer;
using testsupport::FtpTestServer;

namespace {

// Checks transfers from both ends: the files and recorded events of the server on one side, and
// the results, message boxes and panel calls of the client on the other. SendDataToWeb and
// GetDataFromWeb connect by themselves when no connection is open, and their last argument says
// whether to disconnect afterwards. The fixture gives each test a server, its folders and a
// transfer already holding the login. The broken transfers use a server of their own, killed from
// the panel's progress callback while data is moving. The last tests cover the login kept in R15
// and the enciphering of its password.
const QString kRetryQuestion = "No Internet connection was made. Do you want to try again";
const QString kSentText = "This file has been sent successfully";

// Test data in which a lost or repeated block shows. The first term alone would repeat every 256
// bytes; i / 251 shifts it, so byte 0 is 0 while byte 256 is (3328 + 1) & 0xff = 1.
QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 13 + i / 251) & 0xff);
    return b;
}

struct Transfer : DataFolderFixture {
    FtpTestServer server;
    // The panel belongs to the base class, so it is built before the transfer that points to it
    // and destroyed after it.
    TFileTransfer transfer{&panel};

    void SetUp() override
    {
        DataFolderFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.ok()) << server.errors().toStdString();
        transfer.SetLogin({FtpTestServer::User, FtpTestServer::Password, server.host()});
        // server.path turns a folder of the FTP address into one on disk. The folders are made
        // beforehand because the uploads need somewhere to arrive; a folder left out, as in
        // DownloadResults, makes the transfer fail.
        for (const char* folder : {"data/test", "data/rates", "data/monthend", "data/mid", "data/gcard"})
            QDir().mkpath(server.path(folder));
    }
};

} // namespace

TEST_F(Transfer, UploadGoesUnderTheSiteNumberAndIsConfirmed)
{
    writeFile(path("system.adt"), pattern(1000));
    // The 0 and 8 are the panel's top and left, seen again in "move 0,8" below. The final true
    // asks for the connection to be closed after the file.
    EXPECT_TRUE(transfer.SendDataToWeb("system.adt", dataFolder, "00123", "/data/test/", 0, 8, true));
    EXPECT_EQ(readFile(server.path("data/test/00123system.adt")), pattern(1000));
    EXPECT_EQ(responder->texts(), QStringList({kSentText}));
    EXPECT_EQ(panel.calls.mid(0, 4), QStringList({"move 0,8", "show", "status Connecting", "status Uploading system.adt"}));
    // 1000 / 128 is 7 whole blocks, and 7 * 128 = 896. Only the bar is rounded down: the
    // comparison above shows that all 1000 bytes arrived.
    EXPECT_TRUE(panel.calls.contains("max 896")) << "the file's size in whole 128-byte blocks";
    EXPECT_EQ(panel.progress.last(), 896);
    EXPECT_EQ(panel.statuses.last(), "Disconnecting");
    EXPECT_EQ(panel.calls.last(), "hide");
    EXPECT_FALSE(transfer.Connected());
    server.events("DISCONNECT", 1);
    EXPECT_EQ(server.countOf("DISCONNECT"), 1);
}

// Without a site number nothing goes and nothing is fetched: the server could not tell the
// site's files from another's. The user is told why; no connection is made.
TEST_F(Transfer, NoSiteNumberNoTransfer)
{
    writeFile(path("system.adt"), pattern(100));
    // Stored under the bare name, so a download that simply left out the missing number would find
    // it and be caught by the check on Rates.adt below.
    writeFile(server.path("data/rates/Rates.adt"), "any site's rates");
    // A number of blanks only is refused just like an empty one.
    for (const QString& prefix : {QString(), QString("   ")}) {
        responder->seen.clear();
        EXPECT_FALSE(transfer.SendDataToWeb("system.adt", dataFolder, prefix, "/data/test/", 0, 8, true));
        EXPECT_EQ(transfer.GetDataFromWeb("Rates.adt", dataFolder, prefix, "/data/rates/", 0, 8, true),
                  TFileTransfer::GetFailed);
        EXPECT_EQ(transfer.LastError(), QString(NoSiteNumberText));
        EXPECT_EQ(responder->texts(), QStringList({NoSiteNumberText, NoSiteNumberText}));
    }
    EXPECT_FALSE(QFile::exists(server.path("data/test/system.adt")));
    EXPECT_FALSE(QFile::exists(path("Rates.adt")));
    // The refusal comes before any connection is tried, and the panel is never shown.
    EXPECT_EQ(server.countOf("CONNECT"), 0);
    EXPECT_TRUE(panel.calls.isEmpty());
}

TEST_F(Transfer, ASecondUploadReusesTheConnection)
{
    writeFile(path("Export/MID.zip"), "mid return");
    writeFile(path("Backup/00123200803.zip"), "month end");
    // The folder has no closing slash here and has one in the second upload; both files arrive
    // inside their folder. The final false keeps the connection open for the next call.
    EXPECT_TRUE(transfer.SendDataToWeb("MID.zip", path("Export"), "00123", "/data/mid", 0, 8, false));
    EXPECT_TRUE(transfer.Connected());
    panel.statuses.clear();
    EXPECT_TRUE(transfer.SendDataToWeb("00123200803.zip", path("Backup"), "00123", "/data/monthend/", 0, 8, true));
    // No "Connecting" comes first, so the second upload used the open connection. Its own final
    // true then closes it.
    EXPECT_EQ(panel.statuses, QStringList({"Uploading 00123200803.zip", "Disconnecting"}));
    server.events("RECEIVED", 2);
    EXPECT_EQ(server.countOf("CONNECT"), 1);
    EXPECT_EQ(server.countOf("LOGIN"), 1);
    EXPECT_EQ(readFile(server.path("data/mid/00123MID.zip")), "mid return");
    // The site number is put in front even when the name already starts with it: 00123 and
    // 00123200803.zip give 0012300123200803.zip.
    EXPECT_EQ(readFile(server.path("data/monthend/0012300123200803.zip")), "month end");
    EXPECT_EQ(responder->texts(), QStringList({kSentText, kSentText}));
}

TEST_F(Transfer, DownloadResults)
{
    writeFile(server.path("data/rates/00123Rates.adt"), pattern(300000));
    writeFile(server.path("data/rates/00123srates.adt"), QByteArray());
    struct Case {
        const char* file;
        const char* folder;
        int result;
        bool written;
    };
    // A missing file and an empty one both count as not on the server, while a folder that cannot
    // be reached is a failure. Callers can thus tell "nothing for this site yet" from "something
    // went wrong".
    const Case cases[] = {
        {"Rates.adt", "/data/rates/", TFileTransfer::GetReceived, true},
        {"Under.adt", "/data/rates/", TFileTransfer::GetNotOnServer, false},
        {"srates.adt", "/data/rates/", TFileTransfer::GetNotOnServer, false}, // empty on the server
        {"R12.adt", "/data/nosuchfolder/", TFileTransfer::GetFailed, false},
    };
    // Already there before the first case, so that download has to replace an existing file.
    writeFile(path("Rates.adt"), "last month's rates");
    for (const Case& c : cases) {
        panel.statuses.clear();
        EXPECT_EQ(transfer.GetDataFromWeb(c.file, dataFolder, "00123", c.folder, 0, 8, true), c.result) << c.file;
        // Each case disconnects at its end, so status 0 is "Connecting" and status 1 names the
        // file. value() gives an empty string if there is no second status, so the check fails
        // without reading past the list.
        EXPECT_EQ(panel.statuses.value(1), QString("Downloading 00123") + c.file) << c.file;
        EXPECT_EQ(panel.calls.last(), "hide");
        if (c.result == TFileTransfer::GetFailed) {
            EXPECT_FALSE(transfer.LastError().isEmpty());
        }
        if (!c.written) {
            EXPECT_FALSE(QFileInfo::exists(path(c.file))) << c.file;
        }
    }
    EXPECT_EQ(readFile(path("Rates.adt")), pattern(300000));
    // A download sets the bar to the exact size, where an upload would round it down to 299904,
    // which is 2343 blocks of 128.
    EXPECT_EQ(panel.calls.filter("max").first(), "max 300000");
    EXPECT_TRUE(QFileInfo::exists(server.path("data/rates/00123Rates.adt"))) << "the server's copy stays";
    // Downloads that reach the server show no message of their own, even when they fail; telling
    // the user is left to the caller, from the result and LastError.
    EXPECT_TRUE(responder->texts().isEmpty());
    // Hidden files are listed as well, so a partly received file left behind would show here.
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), QStringList({"Rates.adt"}));
}

TEST_F(Transfer, NoConnectionAsksWhetherToTryAgain)
{
    const testsupport::ClosedPort closed;
    // The host may carry a port after a colon, which points the login at one where nothing
    // answers.
    transfer.SetLogin({FtpTestServer::User, FtpTestServer::Password, QStringLiteral("127.0.0.1:%1").arg(closed.port())});
    writeFile(path("system.adt"), "x");

    // The first attempt fails and Yes starts another; that fails too and No ends it. Hence two
    // questions and two "Connecting" statuses for one call.
    responder->script = {Answer::Yes, Answer::No};
    EXPECT_FALSE(transfer.SendDataToWeb("system.adt", dataFolder, "00123", "/data/test/", 0, 8, true));
    EXPECT_EQ(responder->texts(), QStringList({kRetryQuestion, kRetryQuestion}));
    EXPECT_FALSE(responder->seen[0].defaultNo) << "Yes is the default answer";
    EXPECT_EQ(panel.statuses, QStringList({"Connecting", "Connecting"}));
    EXPECT_EQ(panel.calls.last(), "hide");

    responder->seen.clear();
    responder->script = {Answer::No};
    EXPECT_EQ(transfer.GetDataFromWeb("Rates.adt", dataFolder, "00123", "/data/rates/", 0, 8, true),
              TFileTransfer::GetFailed);
    EXPECT_EQ(responder->texts(), QStringList({kRetryQuestion}));
    EXPECT_FALSE(transfer.LastError().isEmpty());

    // Answered Yes once the server is back: the transfer goes ahead.
    transfer.SetLogin({FtpTestServer::User, FtpTestServer::Password, server.host()});
    // Connects without a transfer and leaves the panel showing: the last three calls end in
    // "status Connecting", with no hide after them.
    EXPECT_TRUE(transfer.ConnectToWeb(10, 20));
    EXPECT_EQ(panel.calls.mid(panel.calls.size() - 3), QStringList({"move 10,20", "show", "status Connecting"}));
}

TEST(TransferBroken, ABrokenDownloadGivesNothingAndKeepsTheOldFile)
{
    FtpTestServer server(64 * 1024);
    ASSERT_TRUE(server.ok());
    writeFile(server.path("data/rates/00123Rates.adt"), pattern(1 << 20));
    QTemporaryDir local;
    const QString target = QDir(local.path()).filePath("Rates.adt");
    writeFile(target, "last month's rates");
    testsupport::ResponderScope responder;
    RecordingPanel panel;
    // Runs inside GetDataFromWeb each time progress is reported. Waiting for more than 0 bytes
    // breaks the download after data has begun to arrive, not while connecting.
    panel.onProgress = [&](qint64 bytes) {
        if (bytes > 0)
            server.kill();
    };
    TFileTransfer transfer(&panel);
    transfer.SetLogin({FtpTestServer::User, FtpTestServer::Password, server.host()});

    EXPECT_EQ(transfer.GetDataFromWeb("Rates.adt", local.path(), "00123", "/data/rates/", 0, 8, true),
              TFileTransfer::GetFailed);
    EXPECT_FALSE(transfer.LastError().isEmpty());
    // The old file can survive only if the new data is kept apart from it until the download is
    // complete.
    EXPECT_EQ(readFile(target), "last month's rates");
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Rates.adt"}));
    EXPECT_EQ(panel.calls.last(), "hide");
    EXPECT_TRUE(responder->texts().isEmpty());
}

TEST(TransferBroken, ABrokenUploadIsNotReportedAsSent)
{
    FtpTestServer server(64 * 1024);
    ASSERT_TRUE(server.ok());
    QDir().mkpath(server.path("data/monthend"));
    QTemporaryDir local;
    writeFile(QDir(local.path()).filePath("00123200803.zip"), pattern(1 << 20));
    testsupport::ResponderScope responder;
    RecordingPanel panel;
    // Lets a little under a tenth of the 1048576 bytes be reported before the break, so the upload
    // is well under way when the server goes.
    panel.onProgress = [&](qint64 bytes) {
        if (bytes > 100000)
            server.kill();
    };
    TFileTransfer transfer(&panel);
    transfer.SetLogin({FtpTestServer::User, FtpTestServer::Password, server.host()});

    EXPECT_FALSE(transfer.SendDataToWeb("00123200803.zip", local.path(), "00123", "/data/monthend/", 0, 8, true));
    EXPECT_FALSE(transfer.LastError().isEmpty());
    // Only the success text is ruled out; another message would be allowed here.
    EXPECT_FALSE(responder->texts().contains(kSentText));
    EXPECT_EQ(panel.calls.last(), "hide");
}

TEST_F(Transfer, TheLoginComesFromR15WithThePasswordEnciphered)
{
    createTables({"R15"});
    db::Table r15;
    r15.setFolder(dataFolder);
    r15.setTableName("R15");
    r15.open();
    ASSERT_TRUE(StoreWebLogin(r15, {FtpTestServer::User, FtpTestServer::Password, server.host()}));
    r15.first();
    const QString stored = r15.field("PASSWORD").asString();
    // This mark is how an enciphered password is told from one stored in clear.
    EXPECT_TRUE(stored.startsWith("QE1$"));
    EXPECT_FALSE(stored.contains(FtpTestServer::Password));
    EXPECT_EQ(r15.recordCount(), 1);

    // A new transfer, because the fixture's already has its login from SetUp. Here the login can
    // only come from the table.
    TFileTransfer fromTable(&panel);
    fromTable.SetWebDetails(r15);
    writeFile(path("system.adt"), "site record");
    EXPECT_TRUE(fromTable.SendDataToWeb("system.adt", dataFolder, "00123", "/data/test/", 0, 8, true));
    EXPECT_EQ(readFile(server.path("data/test/00123system.adt")), "site record");
    server.events("LOGIN", 1);
    EXPECT_EQ(server.countOf("LOGIN " + QString(FtpTestServer::User)), 1);

    // The database file never holds the password in clear.
    EXPECT_FALSE(readFile(db::Database::folderDatabasePath(dataFolder)).contains(FtpTestServer::Password));

    // With another settings-table password the stored one cannot be read.
    platform::setSetting("Tables/SettingsPassword", "another key");
    // The key is looked up at each read, so changing the setting takes effect at once. A password
    // that cannot be deciphered comes back empty, while the host is still read as usual.
    EXPECT_EQ(ReadWebLogin(r15).password, "");
    EXPECT_EQ(ReadWebLogin(r15).host, server.host());
}

TEST_F(Transfer, AClearPasswordIsEncipheredWhenRead)
{
    createTables({"R15"});
    db::Table r15;
    r15.setFolder(dataFolder);
    r15.setTableName("R15");
    r15.open();
    r15.first();
    r15.edit();
    // The fields are written directly, bypassing StoreWebLogin, so that the password lies in the
    // table in clear.
    r15.field("USERID").setAsString("site123");
    r15.field("PASSWORD").setAsString("plain-old");
    r15.field("HOST").setAsString("ftp.example.net");
    r15.post();

    // This read hands back the clear password and also rewrites the row in enciphered form, so
    // reading a login can change the table.
    const TWebLogin login = ReadWebLogin(r15);
    EXPECT_EQ(login.user, "site123");
    EXPECT_EQ(login.password, "plain-old");
    EXPECT_EQ(login.host, "ftp.example.net");
    r15.first();
    EXPECT_TRUE(IsEncipheredWebPassword(r15.field("PASSWORD").asString()));
    // The second read has to decipher what the first one stored, and gives the same password.
    EXPECT_EQ(ReadWebLogin(r15).password, "plain-old");
}

TEST(WebPassword, EncipheredFormsDifferAndResistTampering)
{
    const QString a = EncipherWebPassword("secret", "key");
    const QString b = EncipherWebPassword("secret", "key");
    EXPECT_NE(a, b) << "a fresh salt and nonce each time";
    // The optional result keeps a failure, nullopt, apart from a password that is empty.
    EXPECT_EQ(DecipherWebPassword(a, "key"), std::optional<QString>("secret"));
    EXPECT_EQ(DecipherWebPassword(a, "other"), std::nullopt);
    QString altered = a;
    // Swaps in B for an A and A for anything else, so the character changes whatever it was.
    altered[altered.size() - 6] = altered[altered.size() - 6] == 'A' ? 'B' : 'A';
    EXPECT_EQ(DecipherWebPassword(altered, "key"), std::nullopt);
    // Text without the mark is refused here; accepting an old clear password is left to
    // ReadWebLogin.
    EXPECT_EQ(DecipherWebPassword("secret", "key"), std::nullopt);
    EXPECT_EQ(DecipherWebPassword("QE1$%%%", "key"), std::nullopt);
    // A 30-character password fits the table's field.
    EXPECT_LE(EncipherWebPassword(QString(30, 'p'), "key").size(), 160);
}
