// The encrypted quotation client against the test quotation service over real loopback
// sockets: round trips, the service's faults with their exact texts, time-outs, addressing
// and the transport password setting.
#include "quote/net/EncryptedVemkoNetworkClient.h"
#include "quote/net/TransportPassword.h"
#include "quoteservice/QuoteService.h"
#include "support/ClosedPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quote;
using quoteservice::Fault;
using quoteservice::QuoteService;

namespace {

// The euro sign matters: Windows-1252 has a code for it and Latin-1 has none, so a wrong
// conversion of the password to bytes would change the key.
const QString Password = QString::fromUtf8("Quintarell€test");
const char QuoteType[] = "{4E6314B2-9861-4AD0-91D8-640EF5DFC6D2}";
const char CancelType[] = "{C66F600C-9A37-47F3-BD5A-6205502DB87D}";

// Puts a request together as text, so the same arguments give the same bytes each time. Tests rely
// on this when they compare an echoed reply with a second call.
QByteArray requestDocument(const char* type, const QByteArray& body = "<VehicleRental SiteID=\"{S1}\"/>")
{
    return QByteArray("<?xml version=\"1.0\"?>\n<root><BrqXMLMessage><BrqXMLMessageHeader><BrqXMLSystemHeader>"
                      "<BrqMessageSystem>{EAA9F3CC-4227-491B-A0EA-086714A671D6}</BrqMessageSystem>"
                      "<BrqMessageType>")
        + type
        + "</BrqMessageType></BrqXMLSystemHeader></BrqXMLMessageHeader><BrqXMLMessageBody>" + body
        + "</BrqXMLMessageBody><BrqXMLMessageFooter/></BrqXMLMessage></root>\n";
}

// Holds what one exchange produced, so that a test can check the result, the stream, the error
// text and the time taken side by side.
struct Outcome {
    bool result = false;
    QByteArray stream;
    QString error; // empty when no exception
    qint64 elapsedMs = 0;
};

// Runs a service of its own for each test, with the password that openClient uses by default. The
// service is started in SetUp, before a client asks for its port.
class QuoteClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Keep the user's own settings out of the tests.
        SetTransportSettingsFile(dir.filePath("quotation.ini"));
        // A variable set on the developer's machine would win over the settings file, so it is
        // removed before each test.
        qunsetenv(TransportPasswordVariable);
        service.start();
    }

    void TearDown() override
    {
        service.stop();
        SetTransportSettingsFile(QString());
    }

    // Sets up a client completely before opening it, since the socket time-outs are applied by
    // Open. The receive time-out is far longer than the usual exchange time-out, so the latter is
    // what ends a stalled exchange. Open may throw ESocketError, which the caller has to handle.
    std::unique_ptr<TEncryptedVemkoNetworkClient> openClient(int exchangeTimeoutMs = 15000,
                                                              const QString& password = Password)
    {
        auto client = std::make_unique<TEncryptedVemkoNetworkClient>();
        client->SetTransportPassword(password);
        client->SetAddress("127.0.0.1");
        client->SetPort(service.port());
        client->SetReceiveTimeout(300000);
        client->SetExchangeTimeout(exchangeTimeoutMs);
        client->Open();
        return client;
    }

    Outcome exchange(const QByteArray& request, int exchangeTimeoutMs = 15000, const QString& password = Password)
    {
        Outcome o;
        // Exchange takes the request from this buffer and leaves the reply in it, so it works on a
        // copy and the caller's request stays available for comparison.
        o.stream = request;
        QElapsedTimer clock;
        clock.start();
        try {
            auto client = openClient(exchangeTimeoutMs, password);
            o.result = client->Exchange(o.stream);
            client->Close();
        } catch (const ESocketError& e) {
            o.error = e.message();
        }
        o.elapsedMs = clock.elapsed();
        return o;
    }

    QTemporaryDir dir;
    QuoteService service{Password};
};

} // namespace

TEST_F(QuoteClientTest, EchoRoundTripCarriesTheCodedDocument)
{
    const QByteArray request = requestDocument(QuoteType);
    const Outcome o = exchange(request);
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.result);
    // With no canned reply or builder set, the service sends the request's document back.
    EXPECT_EQ(o.stream, request);

    const auto seen = service.requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].document, request);
    EXPECT_EQ(seen[0].messageType, QuoteType);
    EXPECT_EQ(seen[0].error, "");
    // Encoding the same request again with the same password gives the same bytes, so the received
    // payload can be compared outright.
    EXPECT_EQ(seen[0].payload, TEncryptedVemkoNetworkClient::CreateProtection(Windows1252Bytes(Password))->Encode(request));
}

// A round trip would still succeed if client and service changed their coding together. Comparing
// with fixed bytes catches that, and with it a loss of compatibility with peers using the present
// format.
TEST_F(QuoteClientTest, PayloadOnTheWireIsTheKnownAnswer)
{
    // The document below carries no message type, so the service would otherwise answer with an
    // error.
    service.setCheckMessageType(false);
    const QByteArray doc =
        "<?xml version=\"1.0\"?>\n<root><BrqXMLMessage>Quotation transport known answer</BrqXMLMessage></root>\n";
    const Outcome o = exchange(doc);
    EXPECT_TRUE(o.result);
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests()[0].payload.toHex(),
              "51adf7e031ccb0fea2bccdd3bcc1ec2a6181686a6f15f3acee615e7e3e06e8d249d499bc8bb53999d7d3f4e1c6613a79d1736fc2e"
              "7fbd5bb1a132dfdf07f3adc23023e098acd62125710b72b7ed0a843d5840b01ea4808b74cd257a9af6d59f6");
}

TEST_F(QuoteClientTest, CannedReplyAndReplyBuilder)
{
    const QByteArray canned = QuoteService::ErrorReply("No cover today");
    service.setCannedReply(canned);
    Outcome o = exchange(requestDocument(CancelType));
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.stream, canned);

    // The builder takes over from the canned reply that is still set. Its answer is not XML, which
    // shows that the client passes on the reply's bytes without parsing them.
    service.setReplyBuilder([](const QByteArray& request) { return "size " + QByteArray::number(request.size()); });
    const QByteArray request = requestDocument(QuoteType);
    o = exchange(request);
    EXPECT_EQ(o.stream, "size " + QByteArray::number(request.size()));
    EXPECT_EQ(service.requests().size(), 2);
}

TEST_F(QuoteClientTest, LargeDocumentsInManyPieces)
{
    service.setCheckMessageType(false);
    // This is 3,145,745 bytes, below the reply limit of 16,777,216, and the extra 17 keep the
    // length from being a round multiple of a buffer size.
    QByteArray doc(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    quint32 x = 12345;
    for (char& c : doc) {
        // A simple generator with a fixed start gives the same data on each run. Unsigned overflow
        // wraps by definition, and the top byte is taken because the low bits of such a generator
        // repeat after short periods.
        x = x * 1103515245 + 12345;
        c = char(x >> 24); // hardly compressible
    }
    // The time-out only guards against a hang: a loaded machine may take several seconds to
    // encipher and move three megabytes both ways.
    const Outcome o = exchange(doc, 60000);
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.result);
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of binary data.
    EXPECT_TRUE(o.stream == doc);
}

TEST_F(QuoteClientTest, EmptyRequestIsStillAFrame)
{
    service.setCheckMessageType(false);
    const Outcome o = exchange(QByteArray());
    EXPECT_TRUE(o.result);
    ASSERT_EQ(service.requests().size(), 1);
    // No document bytes are sent, yet the payload is 14 bytes long, so the frame differs from the
    // zero-length one that makes Exchange return false.
    EXPECT_EQ(service.requests()[0].payload.toHex(), "4842fae467e7dab10ead29cab536");
    // The echoed empty document comes back as its header with a length of 0, handed on
    // unchanged.
    EXPECT_EQ(o.stream.toHex(), "5a4c0000000078da030000000001");
}

TEST_F(QuoteClientTest, ServiceRefusesUnknownMessageTypesAndWrongKeys)
{
    // The first request names an unknown type, the second has none, and the third is valid but
    // enciphered with another key, so the service cannot find a type in it.
    struct Case {
        QByteArray request;
        QString password;
    } cases[] = {
        {requestDocument("{00000000-0000-0000-0000-000000000000}"), Password},
        {"<root/>", Password},
        {requestDocument(QuoteType), "another password"},
    };
    for (const Case& c : cases) {
        const Outcome o = exchange(c.request, 15000, c.password);
        // A refusal is an ordinary reply: Exchange returns true and the error stands in the
        // document.
        EXPECT_TRUE(o.result);
        if (c.password == Password) {
            EXPECT_EQ(o.stream, QuoteService::ErrorReply("Unknown message type"));
        } else {
            // The reply is enciphered with the service's key, so it cannot be read here.
            EXPECT_NE(o.stream, QuoteService::ErrorReply("Unknown message type"));
        }
        // The service's own record shows the same error in all three cases, including the one
        // whose reply the client cannot read.
        EXPECT_EQ(service.requests().last().error, "Unknown message type");
    }
}

TEST_F(QuoteClientTest, FaultsOfTheService)
{
    const QByteArray request = requestDocument(QuoteType);
    // Three outcomes are told apart. A length of zero or less gives false with no exception, a
    // broken connection or an oversized length raises ESocketError, and a reply without the header
    // or a late one still succeeds. Whenever the result is false the stream ends up empty, so the
    // request cannot be mistaken for a reply.
    struct Case {
        Fault fault;
        int delayMs;
        bool result;
        QByteArray stream;
        QString error;
    } cases[] = {
        {Fault::ZeroLength, 0, false, QByteArray(), ""},
        {Fault::NegativeLength, 0, false, QByteArray(), ""},
        {Fault::WithoutHeader, 0, true, request, ""},
        {Fault::CloseMidFrame, 0, false, QByteArray(), "recv() failed with time-out"},
        {Fault::CloseWithoutReply, 0, false, QByteArray(), "recv() failed with time-out"},
        {Fault::OversizedLength, 0, false, QByteArray(),
         "Reply length 16777217 exceeds the limit of 16777216 bytes"},
        {Fault::SlowReply, 300, true, request, ""},
    };
    // The oversized case announces 16,777,217 bytes, one more than the limit. The error comes from
    // the length alone, before such a reply would be read.
    for (const Case& c : cases) {
        service.setFault(c.fault, c.delayMs);
        const Outcome o = exchange(request, 15000);
        SCOPED_TRACE(int(c.fault));
        EXPECT_EQ(o.error, c.error);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.stream, c.stream);
        // None of them waits for the time-out (allowing for a busy machine).
        EXPECT_LT(o.elapsedMs, 5000 + c.delayMs);
    }
}

TEST_F(QuoteClientTest, SlowServiceRunsIntoTheTimeOut)
{
    service.setFault(Fault::SlowReply, 30000);
    const Outcome o = exchange(requestDocument(QuoteType), 400);
    // The real time-out has its own wording, "a timeout", while a connection closed early says
    // "time-out". Code that tells them apart by text depends on this difference.
    EXPECT_EQ(o.error, "recv() failed with a timeout");
    EXPECT_GE(o.elapsedMs, 400);
    // The receive time-out set by openClient is 300 seconds, so ending this early shows that the
    // exchange time-out of 400 ms is the one at work.
    EXPECT_LT(o.elapsedMs, 20000); // well before the service would have answered
}

TEST_F(QuoteClientTest, OpeningAndAddressing)
{
    // The socket time-outs are applied on opening and read back.
    auto client = openClient();
    EXPECT_TRUE(client->Active());
    EXPECT_EQ(client->ReceiveTimeout(), 300000);
    EXPECT_EQ(client->SendTimeout(), 0);
    EXPECT_EQ(client->Port(), service.port());
    client->Close();
    EXPECT_FALSE(client->Active());

    // A client that has not been opened shows the defaults: a receive time-out of 0 and three
    // minutes for an exchange.
    TEncryptedVemkoNetworkClient fresh;
    EXPECT_EQ(fresh.Port(), 44444);
    EXPECT_EQ(fresh.ReceiveTimeout(), 0);
    EXPECT_EQ(fresh.ExchangeTimeout(), 180000);

    // A host name is looked up.
    TEncryptedVemkoNetworkClient byName;
    byName.SetTransportPassword(Password);
    byName.SetHost("localhost");
    byName.SetPort(service.port());
    byName.Open();
    QByteArray stream = requestDocument(QuoteType);
    EXPECT_TRUE(byName.Exchange(stream));
    EXPECT_EQ(stream, requestDocument(QuoteType));
}

TEST_F(QuoteClientTest, OpeningAndExchangeFailures)
{
    // Supplies a port on which nothing listens, so that connecting is refused at once.
    const testsupport::ClosedPort closed;
    const quint16 port = closed.port();

    // The cases share this client and run in order: the first leaves it unopened, and the second
    // needs exactly that state. Error code 111 is ECONNREFUSED on Linux.
    TEncryptedVemkoNetworkClient client;
    client.SetTransportPassword(Password);
    client.SetAddress("127.0.0.1");
    client.SetPort(port);
    QByteArray stream("x");
    struct Case {
        std::function<void()> action;
        QString error;
    } cases[] = {
        {[&] { client.Open(); }, "connect() failed with error code 111"},
        {[&] { client.Exchange(stream); }, "The connection is not open"},
        {[&] {
             TEncryptedVemkoNetworkClient none;
             none.Open();
         },
         "No host or address given"},
        {[&] {
             TEncryptedVemkoNetworkClient none;
             // The .invalid domain is reserved and does not resolve, so the lookup fails whatever
             // network the test runs on.
             none.SetHost("no-such-host.invalid");
             none.Open();
         },
         "Host no-such-host.invalid not found"},
    };
    for (const Case& c : cases) {
        try {
            c.action();
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error, expected " << c.error.toStdString();
        } catch (const ESocketError& e) {
            EXPECT_EQ(e.message(), c.error);
        }
    }
}

TEST_F(QuoteClientTest, ExchangeWithoutTransportPasswordIsRefused)
{
    // No variable, and the settings file is empty.
    TEncryptedVemkoNetworkClient client;
    EXPECT_FALSE(client.HasTransportPassword());
    client.SetAddress("127.0.0.1");
    client.SetPort(service.port());
    // Opening needs no password; the refusal comes when a request is to be sent.
    client.Open();
    QByteArray stream = requestDocument(QuoteType);
    try {
        client.Exchange(stream);
        ADD_FAILURE() << "no error";
    } catch (const ESocketError& e) {
        EXPECT_EQ(e.message(), "The quotation transport password is not configured");
    }
    // Connected, but not a byte of a request went over the connection.
    for (const quoteservice::ReceivedRequest& r : service.requests())
        EXPECT_TRUE(r.payload.isEmpty()) << r.payload.size() << " bytes arrived";
}

TEST_F(QuoteClientTest, TransportPasswordComesFromTheSettings)
{
    {
        // The inner block ends the life of the QSettings object, whose destructor writes the file.
        // Without that the value might not be on disk when it is read below.
        QSettings ini(TransportSettingsFile(), QSettings::IniFormat);
        ini.setValue(TransportPasswordKey, Password);
    }
    EXPECT_EQ(ConfiguredTransportPassword(), Password);
    {
        TEncryptedVemkoNetworkClient client;
        // No password is set on this client, so it must have come from the settings file.
        EXPECT_TRUE(client.HasTransportPassword());
        client.SetAddress("127.0.0.1");
        client.SetPort(service.port());
        client.Open();
        QByteArray stream = requestDocument(QuoteType);
        EXPECT_TRUE(client.Exchange(stream));
        EXPECT_EQ(stream, requestDocument(QuoteType));
    }

    // The environment variable wins over the file.
    qputenv(TransportPasswordVariable, "from the environment");
    EXPECT_EQ(ConfiguredTransportPassword(), "from the environment");
    // Removed at once, so that the value does not reach code that runs later in this process.
    qunsetenv(TransportPasswordVariable);

    EXPECT_TRUE(TransportSettingsFile().endsWith("/quotation.ini"));
}

TEST(IsIPAddress, DottedAddressesOnly)
{
    struct Case {
        const char* host;
        bool address;
    } cases[] = {
        {"10.1.2.3", true},        {"127.0.0.1", true},      {"192.168.100.254", true},
        {"quotes", false},         {"localhost", false},     {"quote.example.net", false},
        {"255.255.255.255", false}, {"10.1.2.256", false},   {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TVemkoNetworkClient::IsIPAddress(c.host), c.address) << c.host;
}

TEST(QuoteServiceProgram, ServesAsAChildProcess)
{
    // The variable names the build folder; without it the program is looked for relative to the
    // test's own folder. If it was not built the test is skipped, not failed.
    QString program = qEnvironmentVariable("QN_TEST_BINARY_DIR");
    program = program.isEmpty() ? QCoreApplication::applicationDirPath() + "/../../tools/quoteservice/qnquoteservice"
                                : program + "/tools/quoteservice/qnquoteservice";
    if (!QFile::exists(program))
        GTEST_SKIP() << "qnquoteservice not built at " << program.toStdString();

    QTemporaryDir dir;
    const QByteArray canned = QuoteService::ErrorReply("Canned from file");
    QFile reply(dir.filePath("reply.xml"));
    ASSERT_TRUE(reply.open(QIODevice::WriteOnly));
    reply.write(canned);
    // The file has to be closed, and so flushed, before the child process reads it.
    reply.close();

    QProcess service;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets the password through its environment, so the parent's own environment stays
    // unchanged.
    env.insert(TransportPasswordVariable, Password);
    service.setProcessEnvironment(env);
    // Port 0 lets the system pick a free port, which the program reports in its first line of
    // output.
    service.start(program, {"--port", "0", "--reply", reply.fileName()});
    ASSERT_TRUE(service.waitForStarted(5000));
    ASSERT_TRUE(service.waitForReadyRead(5000));
    const QString line = QString::fromLatin1(service.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith("Listening on 127.0.0.1:")) << line.toStdString();

    TEncryptedVemkoNetworkClient client;
    client.SetTransportPassword(Password);
    client.SetAddress("127.0.0.1");
    client.SetPort(line.section(':', 1).toInt());
    client.SetExchangeTimeout(3000);
    client.Open();
    QByteArray stream = requestDocument(QuoteType);
    EXPECT_TRUE(client.Exchange(stream));
    EXPECT_EQ(stream, canned);
    client.Close();

    // terminate() only asks the program to stop, with SIGTERM on Unix. The exit code of 0 shows
    // that it handled the request and ended in its own way.
    service.terminate();
    EXPECT_TRUE(service.waitForFinished(5000));
    EXPECT_EQ(service.exitCode(), 0);
}
