// The connection checks of the about box against real services on loopback: the test
// quotation against the quotation test service, the Internet check, and the FTP check
// against the FTP test server.
#include "StartOfDayFixture.h"

#include "main/genfunc/RemoteServerCheck.h"
#include "main/genfunc/TableAccess.h"
#include "main/startofday/ConnectionChecks.h"
#include "main/startofday/TestQuotation.h"
#include "main/transfer/FileTransfer.h"
#include "quote/QuoteMessages.h"
#include "quote/XmlDom.h"
#include "quote/net/TransportPassword.h"
#include "quoteservice/QuoteService.h"
#include "support/ClosedPort.h"
#include "support/Files.h"
#include "support/FtpTestServer.h"

#include <QFile>

using namespace sodtest;
using platform::Answer;

namespace {

using testsupport::readFile;

// The service is built with this key and SetUp puts it into the environment variable named by
// TransportPasswordVariable, so both ends of the exchange must use the same value.
const char Password[] = "start of day test key";
// The reply carries this id with its braces, and the kept copy of a readable reply is looked for
// under it with ".xml" added.
const QString RentalId = "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}";

// A quote reply routed by the remote or the local server.
QByteArray quoteReply(bool local)
{
    // The skeleton must already hold the message header, its system header, its routing and the
    // body: their pointers are used below without a check.
    quote::XmlDocument doc;
    quote::XmlElement* root = quote::CreateMessageSkeleton(&doc);
    quote::XmlElement* header = root->selectElement("BrqXMLMessage/BrqXMLMessageHeader");
    quote::XmlElement* system = header->firstChildNamed("BrqXMLSystemHeader");
    system->appendElement("BrqMessageSystem")->setText(quote::MessageSystemGUID);
    system->appendElement("BrqMessageType")->setText(quote::ReplyMessageTypeGUID);
    // The routing method is the one thing that differs between the two replies, so a test that
    // swaps them sees the effect of the routing alone.
    header->firstChildNamed("BrqXMLMessageRouting")
        ->appendElement("RoutingMethod")
        ->setText(local ? quote::LocalServerRoutingGUID : quote::RequestRoutingGUID);
    quote::XmlElement* rental = root->selectElement("BrqXMLMessage/BrqXMLMessageBody")->appendElement("VehicleRental");
    rental->setAttribute("RentalID", RentalId);
    rental->setAttribute("Status", "Pending");
    quote::XmlElement* insurance = rental->appendElement("Insurance");
    insurance->setAttribute("Approval", "{7C39FD51-DB58-2178-C42E-11EE121773EB}");
    insurance->setAttribute("IPT", "12");
    quote::XmlElement* offer = insurance->appendElement("Standard");
    offer->setAttribute("Damage", "500");
    offer->setAttribute("Theft", "250");
    offer->setAttribute("ThirdParty", "0");
    offer->setAttribute("Cost", "12.34");
    return doc.save();
}

// Runs a quotation service on loopback for each test and opens the SYSTEM and SEQNO tables that
// the checks take. A test sets the canned reply, runs a check, then looks at the message boxes, at
// DLOCAL and at the requests the service received.
struct Quotes : StartOfDayFixture {
    quoteservice::QuoteService service{Password};
    // Null means that the variable was not set before the test, which TearDown tells apart from a
    // value to put back.
    QByteArray oldPassword;
    db::Table system, seqno;

    void SetUp() override
    {
        StartOfDayFixture::SetUp();
        oldPassword = qgetenv(quote::TransportPasswordVariable);
        qputenv(quote::TransportPasswordVariable, Password);
        service.start();
        system.setTableName("SYSTEM");
        // A failed ASSERT here ends SetUp and the test body is skipped, but TearDown still runs,
        // so it must cope with a table that was never opened.
        ASSERT_TRUE(OpenTable(system, QString(), DataFolder, "System"));
        seqno.setTableName("SEQNO");
        ASSERT_TRUE(OpenTable(seqno, QString(), DataFolder, "Sequences"));
    }
    void TearDown() override
    {
        system.close();
        seqno.close();
        service.stop();
        // The environment belongs to the whole process: without this the test key would stay set
        // for the tests that run after this one.
        if (oldPassword.isNull())
            qunsetenv(quote::TransportPasswordVariable);
        else
            qputenv(quote::TransportPasswordVariable, oldPassword);
        StartOfDayFixture::TearDown();
    }

    // Port 0 stands for the running service; a test passes another port to reach one where nothing
    // answers. The site id, version, site number and postcode are looked for again in the request
    // the service receives, so a change here must be made there too.
    TTestQuoteSetup setup(quint16 port = 0)
    {
        TTestQuoteSetup s;
        s.host = "127.0.0.1";
        s.siteId = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";
        s.versionText = "1.00.00";
        s.siteNumber = "00123";
        s.postcode = "TE1 1ST";
        s.options.port = port ? port : service.port();
        s.options.receiveTimeout = 3000;
        s.options.exchangeTimeout = 3000;
        return s;
    }
    // Works on the first row of SYSTEM, which must exist. The edit is posted at once, so the check
    // that follows starts from a stored date.
    void setDLocal(const QDate& d)
    {
        system.first();
        system.edit();
        system.field("DLOCAL").setAsDate(d);
        system.post();
    }
    // Refreshes the row before reading it, so the date is the stored one. An empty DLOCAL comes
    // back as an invalid date.
    QDate dlocal()
    {
        system.first();
        system.refresh();
        return system.field("DLOCAL").asDate();
    }
    QString quoteCopy(const QString& name) const { return QDir(dataFolder).filePath("VemkoQuotes/" + name); }
};

} // namespace

TEST_F(Quotes, VehicleTableOfTheTestQuotation)
{
    db::Table vehicle;
    const QString path = CreateVehicleTemp(vehicle);
    ASSERT_TRUE(QFile::exists(path));
    // The record is still being edited when the function returns, so the values compared below are
    // those of the open edit.
    EXPECT_EQ(vehicle.state(), db::TableState::Edit);
    const QStringList expected = {"Category=Mini", "InsuranceGroup=1", "InsuranceValue=5000.00",
                                  "VehicleEngineSize=1000", "VehicleEngineType=Test Type", "VehicleMileage=10",
                                  "REG_NO=X999XXX", "MAKE=Test Make", "MODEL=Test Model", "ModelType=Test Type",
                                  "FuelType=Petrol", "COLOUR=White", "MYoR=05/2024", "Type=Car"};
    QStringList values;
    for (const QString& e : expected) {
        // The part before "=" picks the field: "REG_NO=X999XXX" reads REG_NO. Building the whole
        // list first lets one comparison show every field that differs.
        const QString name = e.section('=', 0, 0);
        values << name + "=" + vehicle.field(name).asString();
    }
    EXPECT_EQ(values, expected);
    EXPECT_EQ(vehicle.recordCount(), 1);
}

TEST_F(Quotes, RemoteServerCheckSucceeds)
{
    // A date is put in first so that its clearing can be seen; with DLOCAL empty from the start
    // the check on it below would prove nothing.
    setDLocal(Today.addDays(-3));
    service.setCannedReply(quoteReply(false));
    ASSERT_TRUE(CheckRemoteServerConnection(system, seqno, setup()));
    // Counter 9 gave 1: the test agreement is 999998.
    EXPECT_EQ(boxes().texts(),
              QStringList{"The remote server connection check for test RA 999998 was successful (remote server)"});
    EXPECT_FALSE(dlocal().isValid()); // the remote server answered
    // The reply is kept byte for byte in two places: under a fixed name in the program folder and
    // under its rental id among the quote copies.
    EXPECT_EQ(readFile(QDir(programFolder).filePath("Vemko Server.xml"), "(missing)"), quoteReply(false));
    EXPECT_EQ(readFile(quoteCopy(RentalId + ".xml"), "(missing)"), quoteReply(false));
    EXPECT_TRUE(statuses.contains("Please wait... getting remote server data"));
    EXPECT_EQ(statuses.last(), "");
    // The work table is gone.
    EXPECT_TRUE(QDir(QDir(programFolder).filePath("Temp")).entryList({"*.ADT"}, QDir::Files).isEmpty());

    // The request: a quote for the test agreement with the fixed test data.
    const QList<quoteservice::ReceivedRequest> seen = service.requests();
    // Exactly one request is expected, and the ASSERT also guards the use of seen[0] below.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].messageType, quote::MessageTypeGUID(quote::mkQuote));
    const QString document = QString::fromUtf8(seen[0].document);
    for (const char* text : {"{6B29FC40-CA47-1067-B31D-00DD010662DA}", "Test company for Vemko check", "High Street",
                             "TE1 1ST", "X999XXX", "Test Make", "Test Insurance Company", "123456",
                             "QuintarellVersion", "1.00.00", "QuintarellLicence", "00123", "RANumber", "999998"})
        EXPECT_TRUE(document.contains(text)) << text;

    // The next check takes the next test number.
    boxes().seen.clear();
    // The numbers count down as the counter goes up: 999999 less 1 gave 999998, and less 2 gives
    // 999997.
    ASSERT_TRUE(CheckRemoteServerConnection(system, seqno, setup()));
    EXPECT_EQ(boxes().lastText(), "The remote server connection check for test RA 999997 was successful (remote server)");
}

TEST_F(Quotes, LocalServerAnswerStillReadsAsRemoteAndStartsTheCount)
{
    service.setCannedReply(quoteReply(true));
    ASSERT_TRUE(CheckRemoteServerConnection(system, seqno, setup()));
    EXPECT_EQ(boxes().texts(),
              QStringList{"The remote server connection check for test RA 999998 was successful (remote server)"});
    // The date rules count from this day: a DLOCAL three days old, for example, leaves four days
    // before a remote connection is required.
    EXPECT_EQ(dlocal(), Today);
}

TEST_F(Quotes, UnreadableReplyFailsAndIsKeptUnderTheTestNumber)
{
    const QByteArray reply = quoteservice::QuoteService::ErrorReply("No cover today");
    service.setCannedReply(reply);
    // The check returns true although no quote was obtained, so success or failure has to be read
    // from the last message box.
    ASSERT_TRUE(CheckRemoteServerConnection(system, seqno, setup()));
    ASSERT_EQ(boxes().seen.size(), 2) << boxes().texts().join("|").toStdString();
    EXPECT_TRUE(boxes().seen[0].text.startsWith("Remote server get quote\nThe remote server was unable to obtain a "
                                                "quote.\nError = "))
        << boxes().seen[0].text.toStdString();
    EXPECT_EQ(boxes().seen[1].text, "The remote server connection check for test RA 999998 failed");
    // The copy of an error reply is named after the test agreement, where a readable quote is
    // filed under its rental id.
    EXPECT_EQ(readFile(quoteCopy("RA 999998.xml"), "(missing)"), reply);
    EXPECT_EQ(dlocal(), Today); // a failure counts as the local server
}

TEST_F(Quotes, NoConnectionAndNoRetry)
{
    const testsupport::ClosedPort closed;
    const quint16 port = closed.port();
    // Yes to the first question makes a second attempt and No to the next ends it. That gives four
    // boxes: the question twice, the error, then the result.
    boxes().script = {Answer::Yes, Answer::No};
    ASSERT_TRUE(CheckRemoteServerConnection(system, seqno, setup(port)));
    const QStringList texts = boxes().texts();
    ASSERT_EQ(texts.size(), 4) << texts.join("|").toStdString();
    EXPECT_EQ(texts[0], "No internet connection was made.\nWould you like to try the connection again");
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_TRUE(texts[2].startsWith("Remote server get quote\nThe remote server was unable to make a connection to the "
                                    "internet to obtain a quote.\nIP address = 127.0.0.1 Port = "
                                    + QString::number(port) + "\nError = "))
        << texts[2].toStdString();
    EXPECT_EQ(texts[3], "The remote server connection check for test RA 999998 failed");
    EXPECT_EQ(dlocal(), Today);
    // The running service listens on another port, so a count above zero would mean that the check
    // had ignored the port in its setup.
    EXPECT_EQ(service.connectionCount(), 0);
}

// Characters that could lead out of the folder or are not allowed in a file name are dropped, not
// replaced: "a\b:c*d" becomes "abcd". The braces and hyphens of a rental id stay.
TEST(QuoteCopyName, StaysInsideItsFolder)
{
    EXPECT_EQ(QuoteCopyName(RentalId), RentalId);
    EXPECT_EQ(QuoteCopyName("../../etc/passwd"), "etcpasswd");
    EXPECT_EQ(QuoteCopyName("999998"), "999998");
    EXPECT_EQ(QuoteCopyName("a\\b:c*d"), "abcd");
}

TEST_F(Quotes, InternetCheckLeavesDLocalAlone)
{
    // A date that is neither empty nor today shows up both possible mistakes: clearing DLOCAL
    // after a remote answer and setting it to today after a local one.
    setDLocal(Today.addDays(-2));
    service.setCannedReply(quoteReply(true));
    TRemoteCheckOptions options;
    options.port = service.port();
    options.receiveTimeout = 3000;
    options.exchangeTimeout = 3000;
    EXPECT_EQ(CheckInternetConnection(system, "127.0.0.1", "{00000000-0000-0000-0000-000000000001}", options),
              LocalServerAnswered);
    EXPECT_EQ(boxes().texts(), QStringList{"The Internet connection check was successful (local server)"});
    EXPECT_TRUE(statuses.contains("Please wait... checking Internet connection"));
    EXPECT_EQ(dlocal(), Today.addDays(-2));

    boxes().seen.clear();
    service.setCannedReply(quoteReply(false));
    EXPECT_EQ(CheckInternetConnection(system, "127.0.0.1", "{00000000-0000-0000-0000-000000000001}", options),
              RemoteServerAnswered);
    EXPECT_EQ(boxes().texts(), QStringList{"The Internet connection check was successful (remote server)"});
    EXPECT_EQ(dlocal(), Today.addDays(-2));

    boxes().seen.clear();
    // No to the retry question leaves a single attempt, after which the result is NoAnswer.
    boxes().script = {Answer::No};
    const testsupport::ClosedPort closed;
    options.port = closed.port();
    EXPECT_EQ(CheckInternetConnection(system, "127.0.0.1", "{00000000-0000-0000-0000-000000000001}", options), NoAnswer);
    EXPECT_EQ(boxes().lastText(), "The Internet connection check failed");
}

TEST_F(StartOfDayFixture, FtpCheckSendsATestFileOfItsOwn)
{
    testsupport::FtpTestServer server;
    ASSERT_TRUE(server.ok()) << server.errors().toStdString();
    // The folder is made on the server before the upload, which is expected to land in it.
    QDir().mkpath(server.path("data/test"));
    TFileTransfer transfer;
    transfer.SetLogin({testsupport::FtpTestServer::User, testsupport::FtpTestServer::Password, server.host()});
    // CheckFtpConnection is handed the upload as a function, so the test decides which login and
    // server it uses.
    auto upload = [&](const QString& file, const QString& folder, const QString& prefix, const QString& remote) {
        return transfer.SendDataToWeb(file, folder, prefix, remote, 100, 100, true);
    };
    EXPECT_TRUE(CheckFtpConnection("00123", upload));
    EXPECT_EQ(boxes().texts(),
              (QStringList{"This file has been sent successfully", "The FTP connection check is complete"}));
    // The site number is put before the local name: "00123" and "ftpcheck.txt" give
    // "00123ftpcheck.txt".
    const QByteArray sent = readFile(server.path("data/test/00123ftpcheck.txt"), "(missing)");
    EXPECT_EQ(sent, "Quintarell FTP connection check\r\nSite 00123\r\n15/05/2024 09:30\r\n");
    EXPECT_FALSE(transfer.Connected());
    // Only the test file went, and it is not left behind.
    EXPECT_EQ(QDir(server.path("data/test")).entryList(QDir::Files), QStringList{"00123ftpcheck.txt"});
    EXPECT_FALSE(QFile::exists(QDir(dataFolder).filePath("Export/ftpcheck.txt")));
}

TEST_F(StartOfDayFixture, FtpCheckWithoutAConnection)
{
    TFileTransfer transfer;
    const testsupport::ClosedPort closed;
    // The port travels inside the host text, after a colon, as the login has no field for it here.
    transfer.SetLogin({"nobody", "none", QStringLiteral("127.0.0.1:%1").arg(closed.port())});
    boxes().script = {Answer::No};
    // Unlike the quotation check, this one returns false when the connection fails.
    EXPECT_FALSE(CheckFtpConnection("00123", [&](const QString& file, const QString& folder, const QString& prefix,
                                                 const QString& remote) {
        return transfer.SendDataToWeb(file, folder, prefix, remote, 100, 100, true);
    }));
    EXPECT_EQ(boxes().texts(), (QStringList{"No Internet connection was made. Do you want to try again",
                                            "The FTP connection check was not successful"}));
}
