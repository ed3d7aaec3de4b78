// The FTP client against a real FTP server on loopback: login, uploads, sizes, downloads
// through a temporary file, broken transfers, limits, names that are refused, and the
// connection kept between transfers.
#include "platform/FtpClient.h"
#include "support/ClosedPort.h"
#include "support/Files.h"
#include "support/FtpTestServer.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::FtpClient;
using testsupport::FtpTestServer;

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Each run of 256 bytes holds every byte value once, line ends and zero among them, so a transfer
// in text mode would show. The i / 256 moves each run on by one: byte 0 is 0, byte 1 is 7, and
// byte 256 is 1 (1792 + 1, cut to eight bits). A run lost or swapped with its neighbour therefore
// changes the data.
QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + i / 256) & 0xff);
    return b;
}

// Each test gets its own server, folder and client. Members are destroyed in reverse order, so the
// client goes while the server it may still be connected to is there.
struct Ftp : ::testing::Test {
    FtpTestServer server;
    QTemporaryDir local;
    FtpClient client;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test's body from running, so no test goes on without
        // a server.
        ASSERT_TRUE(server.ok()) << server.errors().toStdString();
        client.setLogin({server.host(), FtpTestServer::User, FtpTestServer::Password});
        client.setTimeouts(5, 5);
        QDir().mkpath(server.path("data/test"));
    }
    QString localPath(const QString& name) const { return QDir(local.path()).filePath(name); }
};

} // namespace

TEST_F(Ftp, UploadSizeAndDownloadRoundTrip)
{
    const QByteArray data = pattern(200000);
    writeFile(localPath("system.adt"), data);
    QList<qint64> progress;
    // The first number is the bytes done so far, not the size of the last piece, which is why the
    // last entry must equal the size of the whole file.
    client.setProgress([&](qint64 done, qint64) { progress << done; });

    ASSERT_TRUE(client.connect()) << client.errorText().toStdString();
    EXPECT_TRUE(client.isConnected());
    ASSERT_TRUE(client.upload(localPath("system.adt"), "/data/test/", "00123system.adt"))
        << client.errorText().toStdString();
    EXPECT_EQ(readFile(server.path("data/test/00123system.adt")), data);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), data.size());

    // A second upload of the same name replaces the file.
    writeFile(localPath("small.adt"), "short");
    // The folder is given without its outer slashes and means the same place. Five bytes over
    // 200000 also show that the old file is replaced, not just overwritten at its start.
    ASSERT_TRUE(client.upload(localPath("small.adt"), "data/test", "00123system.adt"));
    EXPECT_EQ(readFile(server.path("data/test/00123system.adt")), "short");

    writeFile(server.path("data/rates/00123Rates.adt"), data);
    qint64 size = 0;
    ASSERT_EQ(client.remoteSize("/data/rates/", "00123Rates.adt", size), FtpClient::SizeStatus::Found);
    EXPECT_EQ(size, data.size());
    progress.clear();
    qint64 received = 0;
    // An older file already stands at the target, so the download has to replace it and not only
    // create it.
    writeFile(localPath("Rates.adt"), "the old rates");
    ASSERT_TRUE(client.download("/data/rates/", "00123Rates.adt", localPath("Rates.adt"), size, &received))
        << client.errorText().toStdString();
    EXPECT_EQ(received, data.size());
    EXPECT_EQ(readFile(localPath("Rates.adt")), data);
    EXPECT_EQ(progress.last(), data.size());
    EXPECT_TRUE(QFileInfo::exists(server.path("data/rates/00123Rates.adt"))) << "the server's copy stays";

    // Everything went over the one connection.
    server.events("LOGIN", 1);
    EXPECT_EQ(server.countOf("CONNECT"), 1);
}

TEST_F(Ftp, SizesOfMissingFilesAndFolders)
{
    writeFile(server.path("data/rates/empty.adt"), QByteArray());
    // Starts at a value no case here gives, so the -1 below must have been set by the call.
    qint64 size = 99;
    EXPECT_EQ(client.remoteSize("/data/rates/", "absent.adt", size), FtpClient::SizeStatus::NotFound);
    EXPECT_EQ(size, -1);
    // An empty file is found with size 0, which keeps it apart from the -1 of a missing one.
    EXPECT_EQ(client.remoteSize("/data/rates/", "empty.adt", size), FtpClient::SizeStatus::Found);
    EXPECT_EQ(size, 0);
    // A missing folder counts as a failure and not as a missing file, so NotFound tells the caller
    // that the folder itself could be reached.
    EXPECT_EQ(client.remoteSize("/data/nofolder/", "absent.adt", size), FtpClient::SizeStatus::Failed);
    EXPECT_FALSE(client.errorText().isEmpty());

    // Nothing is written for a file the server does not have.
    EXPECT_FALSE(client.download("/data/rates/", "absent.adt", localPath("absent.adt"), -1));
    EXPECT_FALSE(QFileInfo::exists(localPath("absent.adt")));
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(Ftp, WrongPasswordAndNoServer)
{
    client.setLogin({server.host(), FtpTestServer::User, "Wr0ngPassw0rd"});
    EXPECT_FALSE(client.connect());
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(client.errorText().isEmpty());
    // The error text may say that the login failed, but must not repeat the password.
    EXPECT_FALSE(client.errorText().contains("Wr0ngPassw0rd"));

    // A port nobody listens on.
    const testsupport::ClosedPort closed;
    // The host may carry a port after a colon, and the error text must name that port.
    client.setLogin({QStringLiteral("127.0.0.1:%1").arg(closed.port()), FtpTestServer::User, FtpTestServer::Password});
    EXPECT_FALSE(client.connect());
    EXPECT_TRUE(client.errorText().contains(QString::number(closed.port()))) << client.errorText().toStdString();
}

TEST_F(Ftp, NamesFoldersAndHostsThatAreRefused)
{
    writeFile(localPath("f.txt"), "x");
    // Empty and dot names, both kinds of slash, a line end and a zero character. FTP commands end
    // at CR LF, so the sixth name would send a DELE command of its own. The zero is added as a
    // QChar because a C string literal would end there.
    const QString badNames[] = {"", ".", "..", "a/b", "a\\b", "x\r\nDELE y", QString("nul") + QChar(0)};
    for (const QString& name : badNames) {
        EXPECT_FALSE(client.upload(localPath("f.txt"), "/data/test/", name)) << name.toStdString();
        // These words show that the client itself refused the name, and not that the server
        // answered with some other error.
        EXPECT_TRUE(client.errorText().contains("not valid")) << client.errorText().toStdString();
    }
    // Dot parts are refused in the middle of a folder too, whether or not it starts with a slash.
    for (const QString& folder : {QString("/data/../etc"), QString("data/./x"), QString("a\rb")}) {
        EXPECT_FALSE(client.upload(localPath("f.txt"), folder, "f.txt")) << folder.toStdString();
        EXPECT_TRUE(client.errorText().contains("not valid"));
    }
    // No host, a path, a user name, a port above 65535, and a port with a letter after its digits,
    // which a lenient reading would take for 21.
    for (const QString& host : {QString(""), QString("evil.host/path"), QString("user@host"), QString("host:99999"),
                                QString("host:21x")}) {
        client.setLogin({host, FtpTestServer::User, FtpTestServer::Password});
        EXPECT_FALSE(client.connect()) << host.toStdString();
    }
    // The refusals must leave no trace on the server, neither in its events nor in the folder.
    EXPECT_EQ(server.events().filter("RECEIVED").size(), 0);
    EXPECT_EQ(QDir(server.path("data/test")).entryList(QDir::Files), QStringList());
}

TEST_F(Ftp, DownloadsAboveTheLimitAreRefused)
{
    writeFile(server.path("data/rates/big.adt"), pattern(5000));
    writeFile(localPath("big.adt"), "kept");
    // One byte below the file's 5000, so the check covers the edge of the limit.
    client.setMaxDownloadBytes(4999);
    // Here the size passed in is already above the limit. With -1 below, the call has no size to
    // go by and must still refuse.
    EXPECT_FALSE(client.download("/data/rates/", "big.adt", localPath("big.adt"), 5000));
    EXPECT_FALSE(client.errorText().isEmpty());
    // Also when the size was not asked first.
    EXPECT_FALSE(client.download("/data/rates/", "big.adt", localPath("big.adt"), -1));
    EXPECT_EQ(readFile(localPath("big.adt")), "kept");
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"big.adt"}));
}

TEST_F(Ftp, TheConnectionIsKeptUntilDisconnect)
{
    writeFile(localPath("a.txt"), "a");
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(client.upload(localPath("a.txt"), "/data/test/", "1.txt"));
    ASSERT_TRUE(client.upload(localPath("a.txt"), "/data/test/", "2.txt"));
    server.events("RECEIVED", 2);
    EXPECT_EQ(server.countOf("CONNECT"), 1);
    client.disconnect();
    EXPECT_FALSE(client.isConnected());
    server.events("DISCONNECT", 1);
    EXPECT_EQ(server.countOf("DISCONNECT"), 1);
    // No connect() comes first: the upload connects and logs in again by itself, so both counts
    // rise to two.
    ASSERT_TRUE(client.upload(localPath("a.txt"), "/data/test/", "3.txt"));
    server.events("RECEIVED", 3);
    EXPECT_EQ(server.countOf("CONNECT"), 2);
    EXPECT_EQ(server.countOf("LOGIN"), 2);
}

// A transfer that breaks half-way: the server dies while the data flows (slowly).
TEST(FtpBroken, DownloadLeavesTheTargetAsItWas)
{
    FtpTestServer server(64 * 1024);
    ASSERT_TRUE(server.ok()) << server.errors().toStdString();
    writeFile(server.path("data/rates/Rates.adt"), pattern(1 << 20));
    QTemporaryDir local;
    const QString target = QDir(local.path()).filePath("Rates.adt");
    writeFile(target, "the old rates");

    FtpClient client;
    client.setLogin({server.host(), FtpTestServer::User, FtpTestServer::Password});
    client.setTimeouts(5, 5);
    // Runs inside download(), so the server dies during the call. The check on done waits until
    // some data has arrived, which the lower bound on received relies on.
    client.setProgress([&](qint64 done, qint64) {
        if (done > 0)
            server.kill();
    });
    // The count is filled in for a failed download too: it must end up above 0 and below the full
    // 1048576 bytes.
    qint64 received = -1;
    EXPECT_FALSE(client.download("/data/rates/", "Rates.adt", target, 1 << 20, &received));
    EXPECT_GT(received, 0);
    EXPECT_LT(received, 1 << 20);
    EXPECT_FALSE(client.errorText().isEmpty());
    EXPECT_FALSE(client.isConnected());
    // What had arrived never touches the target, and the listing below shows that no partial file
    // stays beside it.
    EXPECT_EQ(readFile(target), "the old rates");
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Rates.adt"}));
}

TEST(FtpBroken, UploadReportsTheFailure)
{
    FtpTestServer server(64 * 1024);
    ASSERT_TRUE(server.ok());
    QDir().mkpath(server.path("data/monthend"));
    QTemporaryDir local;
    writeFile(QDir(local.path()).filePath("month.zip"), pattern(1 << 20));

    FtpClient client;
    client.setLogin({server.host(), FtpTestServer::User, FtpTestServer::Password});
    client.setTimeouts(5, 5);
    // The server dies after about a fifth of the 1048576 bytes, when the upload is well under way
    // but far from its end.
    client.setProgress([&](qint64 done, qint64) {
        if (done > 200000)
            server.kill();
    });
    EXPECT_FALSE(client.upload(QDir(local.path()).filePath("month.zip"), "/data/monthend/", "00123month.zip"));
    EXPECT_FALSE(client.errorText().isEmpty());
}

TEST_F(Ftp, RemoveDeletesOneFileInItsFolder)
{
    QDir().mkpath(server.path("data/backup"));
    writeFile(server.path("data/backup/00123MarquentaBackup.ZIP"), "archive");
    writeFile(server.path("data/backup/keep.zip"), "other");
    // If the delete ran in the folder left over from the last transfer, this file would go instead
    // of the one in the backup folder.
    writeFile(server.path("data/test/00123MarquentaBackup.ZIP"), "same name elsewhere");
    // A transfer in another folder first, so that the connection's folder has moved.
    qint64 size = 0;
    EXPECT_EQ(client.remoteSize("/data/test/", "00123MarquentaBackup.ZIP", size), FtpClient::SizeStatus::Found);
    EXPECT_TRUE(client.remove("/data/backup/", "00123MarquentaBackup.ZIP")) << client.errorText().toStdString();
    EXPECT_FALSE(QFile::exists(server.path("data/backup/00123MarquentaBackup.ZIP")));
    EXPECT_TRUE(QFile::exists(server.path("data/backup/keep.zip")));
    EXPECT_TRUE(QFile::exists(server.path("data/test/00123MarquentaBackup.ZIP")));
    // A delete keeps the connection open, as the transfers do.
    EXPECT_TRUE(client.isConnected());

    // Deleting a file that is not there is reported as a failure, so a caller that repeats a
    // delete must expect false.
    EXPECT_FALSE(client.remove("/data/backup/", "00123MarquentaBackup.ZIP")) << "already gone";
    EXPECT_FALSE(client.remove("/data/backup/", "../keep.zip"));
    EXPECT_TRUE(QFile::exists(server.path("data/backup/keep.zip")));
}
