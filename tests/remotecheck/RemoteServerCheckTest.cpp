// The quotation-service connection check against the test quotation service on loopback.
#include "db/Clock.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/RemoteServerCheck.h"
#include "main/genfunc/TableAccess.h"
#include "platform/StatusSink.h"
#include "platform/WaitForWork.h"
#include "quote/QuoteMessages.h"
#include "quote/XmlDom.h"
#include "quote/net/TransportPassword.h"
#include "quoteservice/QuoteService.h"
#include "schema/Schema.h"
#include "support/ClosedPort.h"
#include "support/QtPrinters.h"
#include "support/ScriptedResponder.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The service and the environment variable read by the client both get this value; the two ends
// must agree or neither can decode the other.
const char Password[] = "remote check test key";
// Written without braces on purpose: the request is expected to carry the identifier with braces
// added.
const char SiteId[] = "6B29FC40-CA47-1067-B31D-00DD010662DA";
const QString Approval = "{7C39FD51-DB58-2178-C42E-11EE121773EB}";

// A reply to the test request, routed by the remote or the local server.
QByteArray quoteReply(bool local, bool withOffers = true)
{
    // The flag for the local server changes nothing but the routing GUID, and that alone moves the
    // result from RemoteServerAnswered to LocalServerAnswered. Without offers the Insurance
    // element remains but has no Standard child, which the check must report as NoAnswer.
    quote::XmlDocument doc;
    quote::XmlElement* root = quote::CreateMessageSkeleton(&doc);
    // The lookups here rely on the skeleton already holding the message header, its system and
    // routing parts, and the body.
    quote::XmlElement* header = root->selectElement("BrqXMLMessage/BrqXMLMessageHeader");
    header->firstChildNamed("BrqXMLSystemHeader")->appendElement("BrqMessageType")->setText(quote::ReplyMessageTypeGUID);
    header->firstChildNamed("BrqXMLMessageRouting")
        ->appendElement("RoutingMethod")
        ->setText(local ? quote::LocalServerRoutingGUID : quote::RequestRoutingGUID);
    quote::XmlElement* insurance = root->selectElement("BrqXMLMessage/BrqXMLMessageBody")
                                       ->appendElement("VehicleRental")
                                       ->appendElement("Insurance");
    insurance->setAttribute("Approval", Approval);
    insurance->setAttribute("IPT", "12");
    if (withOffers) {
        quote::XmlElement* offer = insurance->appendElement("Standard");
        offer->setAttribute("Damage", "500");
        offer->setAttribute("Theft", "250");
        offer->setAttribute("ThirdParty", "0");
        offer->setAttribute("Cost", "12.34");
    }
    // Tests build the same reply again and compare it byte for byte with the saved file, so equal
    // arguments must give equal output.
    return doc.save();
}

// Gives each test its own SYSTEM table, quotation service, scripted message boxes and list of
// status texts. The temporary folders are declared first and so are destroyed last, after the
// table and the service that are declared below them.
struct RemoteCheck : ::testing::Test {
    QTemporaryDir dataDir;
    QTemporaryDir programDir;
    quoteservice::QuoteService service{Password};
    db::Table system;
    testsupport::ResponderScope boxes;
    QStringList statusTexts;
    QByteArray oldPassword;

    void SetUp() override
    {
        // Kept so that TearDown() can put the process environment back for tests that run later.
        oldPassword = qgetenv(quote::TransportPasswordVariable);
        qputenv(quote::TransportPasswordVariable, Password);
        // The clock stands at 1 May 2024, 09:30, so the dates in the request and the date written
        // to DLOCAL can be compared exactly.
        db::setFixedNow(QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0)));
        // The state is replaced before the folders are set; the other way round, the assignment
        // would discard both folders.
        MainState() = TMainState();
        MainState().SetLocation(TMainState::LocDataFolder, dataDir.path());
        MainState().SetLocation(TMainState::LocProgramFolder, programDir.path());
        schema::createTables(dataDir.path(), schema::FolderKind::Data, {"SYSTEM"});
        platform::setStatusSink([this](const QString& text) { statusTexts << text; });
        system.setTableName("SYSTEM");
        // The table has to be created first. If opening fails, googletest skips the test body but
        // still runs TearDown().
        ASSERT_TRUE(OpenTable(system, QString(), DataFolder, "System"));
        service.start();
    }

    void TearDown() override
    {
        service.stop();
        system.close();
        // The sink holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        platform::setStatusSink(nullptr);
        db::setFixedNow(QDateTime());
        // qgetenv() returns a null array for a variable that was not set; in that case it is
        // removed again rather than set to an empty value.
        if (oldPassword.isNull())
            qunsetenv(quote::TransportPasswordVariable);
        else
            qputenv(quote::TransportPasswordVariable, oldPassword);
    }

    // Writes to the first record of SYSTEM. Passing a null QDate empties the field, which is how
    // tests return to the state without a date.
    void setDLocal(const QDate& date)
    {
        system.first();
        system.edit();
        system.field("DLOCAL").setAsDate(date);
        system.post();
    }

    // Goes back to the first record and refreshes it before reading. An empty field comes back as
    // an invalid QDate, so tests check isValid() for "cleared".
    QDate dlocal()
    {
        system.first();
        system.refresh();
        return system.field("DLOCAL").asDate();
    }

    // Port 0 stands for the running service's port, which is asked for at each call; a test passes
    // another port to miss the service. The 3000 ms limits keep a failing exchange short.
    int check(bool leave, const QString& host = "127.0.0.1", quint16 port = 0)
    {
        TRemoteCheckOptions options;
        options.port = port ? port : service.port();
        options.receiveTimeout = 3000;
        options.exchangeTimeout = 3000;
        return CheckRemoteServer(system, "Please wait... updating remote server data", leave, host, SiteId, options);
    }

    QByteArray savedReply() const
    {
        QFile file(QDir(programDir.path()).filePath("Vemko Server.xml"));
        // The marker tells a file that was never written from one that was written empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
};

} // namespace

TEST_F(RemoteCheck, RemoteServerReplyClearsDLocal)
{
    // A date must be there beforehand, or the test could not tell clearing the field from leaving
    // it alone.
    setDLocal(QDate(2024, 4, 28));
    service.setCannedReply(quoteReply(false));
    EXPECT_EQ(check(false), RemoteServerAnswered);
    EXPECT_FALSE(dlocal().isValid());
    // The file holds the reply as the decoded document, not the enciphered bytes from the
    // connection.
    EXPECT_EQ(savedReply(), quoteReply(false));
    ASSERT_FALSE(statusTexts.isEmpty());
    EXPECT_EQ(statusTexts.first(), "Please wait... updating remote server data");
    EXPECT_EQ(statusTexts.last(), ""); // cleared at the end
    EXPECT_TRUE(boxes->seen.isEmpty());

    // The test request: a stand-alone quote request for the site in braces, an economy car
    // from now until tomorrow with 20 of revenue.
    const QList<quoteservice::ReceivedRequest> seen = service.requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].messageType, "{A1CB7356-17E1-497B-A4E6-08D16FE25AFB}");
    quote::XmlDocument doc;
    ASSERT_TRUE(doc.load(seen[0].document));
    const quote::XmlElement* rental = doc.documentElement()->selectElement("BrqXMLMessage/BrqXMLMessageBody/VehicleRental");
    ASSERT_NE(rental, nullptr);
    EXPECT_EQ(rental->attribute("SiteID"), "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    EXPECT_EQ(rental->attribute("CommencementDate"), "2024/05/01 09:30");
    // One day after the fixed clock: 1 May 09:30 becomes 2 May 09:30, with the time of day kept.
    EXPECT_EQ(rental->attribute("FirstExpectedDate"), "2024/05/02 09:30");
    EXPECT_EQ(rental->selectValue("Charges/@BaseRevenue"), QString("20"));
    EXPECT_EQ(rental->selectValue("Charges/Additional/@Other"), QString("0"));
    EXPECT_EQ(rental->selectValue("Vehicle/@Group"), QString("Economy"));
}

TEST_F(RemoteCheck, LocalServerReplySetsDLocalOnlyWhenEmpty)
{
    // DLOCAL starts empty in the new table, so the first local answer stores the fixed date, 1
    // May.
    service.setCannedReply(quoteReply(true));
    EXPECT_EQ(check(false), LocalServerAnswered);
    EXPECT_EQ(dlocal(), QDate(2024, 5, 1));

    // With 20 April already stored, a further local answer on 1 May leaves it. Repeated local
    // answers therefore keep the earliest date instead of moving it forward.
    setDLocal(QDate(2024, 4, 20));
    EXPECT_EQ(check(false, "localhost"), LocalServerAnswered);
    EXPECT_EQ(dlocal(), QDate(2024, 4, 20));
}

TEST_F(RemoteCheck, TheLeaveFlagKeepsDLocal)
{
    // Both directions are covered: with the flag set, a remote answer does not clear 28 April, and
    // a local answer does not fill an empty field. The returned result is the same as without the
    // flag.
    setDLocal(QDate(2024, 4, 28));
    service.setCannedReply(quoteReply(false));
    EXPECT_EQ(check(true), RemoteServerAnswered);
    EXPECT_EQ(dlocal(), QDate(2024, 4, 28));
    setDLocal(QDate());
    service.setCannedReply(quoteReply(true));
    EXPECT_EQ(check(true), LocalServerAnswered);
    EXPECT_FALSE(dlocal().isValid());
}

TEST_F(RemoteCheck, NoConnectionAsksToTryAgainUntilTheAnswerIsNo)
{
    setDLocal(QDate(2024, 4, 28));
    // Yes leads to a second attempt and No ends the check, so two boxes stand for two failed
    // attempts. A third box would mean that No was not obeyed.
    boxes->script = {platform::Answer::Yes, platform::Answer::No};
    const testsupport::ClosedPort closed;
    EXPECT_EQ(check(false, "127.0.0.1", closed.port()), NoAnswer);
    ASSERT_EQ(boxes->seen.size(), 2);
    for (const platform::BoxRequest& box : boxes->seen) {
        EXPECT_EQ(box.kind, platform::BoxKind::YesNo);
        EXPECT_EQ(box.text, "No internet connection was made.\nWould you like to try the connection again");
    }
    EXPECT_EQ(dlocal(), QDate(2024, 4, 28));
    // No reply ever arrived, so no file may appear.
    EXPECT_EQ(savedReply(), "(missing)");
    EXPECT_EQ(statusTexts.last(), "");
}

TEST_F(RemoteCheck, ReplyFailuresGiveNoAnswerAndLeaveDLocal)
{
    // Each case gets a connection but no usable quotation. A complete reply is saved even if it is
    // an error or not XML at all, so it can be looked at later; a connection closed too early
    // leaves no file.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool saved; // the reply is kept in "Vemko Server.xml"
        QByteArray reply;
    };
    const QByteArray errorReply = quoteservice::QuoteService::ErrorReply("Site suspended");
    const Case cases[] = {
        {"error reply", [&] { service.setCannedReply(errorReply); }, true, errorReply},
        {"not a document", [&] { service.setCannedReply("garbage"); }, true, "garbage"},
        {"no offers", [&] { service.setCannedReply(quoteReply(false, false)); }, true, quoteReply(false, false)},
        {"closed without reply",
         [&] {
             // The reply itself would be a good one, so the failure can come only from the closed
             // connection.
             service.setCannedReply(quoteReply(false));
             service.setFault(quoteservice::Fault::CloseWithoutReply);
         },
         false, {}},
        {"closed mid-frame", [&] { service.setFault(quoteservice::Fault::CloseMidFrame); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the reply saved by the case before would be found again and hide a missing
        // or wrong save.
        QFile::remove(QDir(programDir.path()).filePath("Vemko Server.xml"));
        setDLocal(QDate(2024, 4, 28));
        // The fault is reset before arrange(), which may set a new one; reversed, the fault just
        // arranged would be lost. The canned reply is not reset, so the last case still has the
        // one from the case before it.
        service.setFault(quoteservice::Fault::None);
        c.arrange();
        EXPECT_EQ(check(false), NoAnswer);
        EXPECT_EQ(dlocal(), QDate(2024, 4, 28));
        EXPECT_EQ(savedReply(), c.saved ? c.reply : QByteArray("(missing)"));
        // These failures are silent: the question about trying again belongs to connections that
        // could not be made.
        EXPECT_TRUE(boxes->seen.isEmpty());
    }
}

TEST_F(RemoteCheck, WithoutATransportPasswordNothingIsSent)
{
    qunsetenv(quote::TransportPasswordVariable);
    // The file is never created, so the settings file cannot supply a password in place of the
    // removed variable.
    quote::SetTransportSettingsFile(QDir(programDir.path()).filePath("none.ini"));
    service.setCannedReply(quoteReply(false));
    EXPECT_EQ(check(false), NoAnswer);
    quote::SetTransportSettingsFile(QString());
    // The connection may be made (and be noted by the service, sooner or later), but not a
    // byte of a request goes over it.
    for (const quoteservice::ReceivedRequest& r : service.requests())
        EXPECT_TRUE(r.payload.isEmpty() && r.document.isEmpty()) << r.payload.size() << " bytes arrived";
}

TEST(RemoteCheckTexts, ResultTexts)
{
    // Plain numbers are passed here, which fixes the text that belongs to each number: 0 remote, 1
    // local, 2 failed.
    EXPECT_EQ(RemoteCheckResultText(0), "The Internet connection check was successful (remote server)");
    EXPECT_EQ(RemoteCheckResultText(1), "The Internet connection check was successful (local server)");
    EXPECT_EQ(RemoteCheckResultText(2), "The Internet connection check failed");
}

TEST(RemoteCheckTexts, GetGUIDBracesTheIdentifier)
{
    // Braces end up around the identifier whatever enclosed it before: in the fifth case the
    // parentheses are dropped and braces take their place. A lone "{" loses its one character,
    // leaving nothing between the new braces, so it gives "{}" just as the empty text does.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"{6B29FC40-CA47-1067-B31D-00DD010662DA}", "{6B29FC40-CA47-1067-B31D-00DD010662DA}"},
        {"6B29FC40-CA47-1067-B31D-00DD010662DA", "{6B29FC40-CA47-1067-B31D-00DD010662DA}"},
        // Lower-case identifiers keep their first and last letters.
        {"{ab29fc40-ca47-1067-b31d-00dd010662da}", "{ab29fc40-ca47-1067-b31d-00dd010662da}"},
        {"ab29fc40-ca47-1067-b31d-00dd010662da", "{ab29fc40-ca47-1067-b31d-00dd010662da}"},
        {"(6B29FC40-CA47-1067-B31D-00DD010662DA)", "{6B29FC40-CA47-1067-B31D-00DD010662DA}"},
        {"", "{}"},
        {"{", "{}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetGUID(c.in), QString(c.out)) << c.in;

    // The argument is a string, not a character, so its length matters too: "A" passes, while the
    // empty string and "AB" fail although "AB" consists of hex digits.
    for (const char* digit : {"0", "9", "A", "F", "a", "f"})
        EXPECT_TRUE(IsHexDigit(digit)) << digit;
    for (const char* other : {"G", "g", "{", "-", "", "AB"})
        EXPECT_FALSE(IsHexDigit(other)) << other;
}

namespace {

// Notes the texts a label had each time it was painted.
struct PaintedTexts : QObject {
    QLabel* label;
    QStringList texts;
    // Watching through an event filter leaves the label an ordinary QLabel. Qt drops the filter by
    // itself when this object is destroyed.
    explicit PaintedTexts(QLabel* l) : label(l) { l->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the label handles the event, so the text noted is the one about
        // to be drawn. A text that is set and replaced without a paint in between is never noted.
        if (watched == label && event->type() == QEvent::Paint)
            texts << label->text();
        // Returning true would swallow the event and the label would not be painted at all.
        return false;
    }
};

} // namespace

// While the service takes its time the window is painted with the status text, timers run,
// and what the user types or clicks meanwhile starts nothing.
TEST_F(RemoteCheck, TheStatusTextIsPaintedWhileTheExchangeIsPending)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* status = new QLabel(&window);
    auto* entry = new QLineEdit(&window);
    auto* button = new QPushButton("Check", &window);
    layout->addWidget(status);
    layout->addWidget(entry);
    layout->addWidget(button);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    testsupport::focus(entry);
    // Takes the place of the fixture's sink, so statusTexts receives nothing more in this test.
    platform::setStatusSink([status](const QString& text) { status->setText(text); });
    PaintedTexts painted(status);

    // Typing and clicking while the request is with the service.
    int ticks = 0;
    // Shows that input really was tried during the exchange. Without it, the checks for an empty
    // entry and zero clicks would also pass if the timer had never reached that point.
    bool requestPending = false;
    QTimer during;
    during.setInterval(50);
    // The timer can fire only if the check keeps processing events while it waits. Ticks are
    // counted from the start, but input begins once the service has noted the request.
    QObject::connect(&during, &QTimer::timeout, [&] {
        ++ticks;
        if (service.requests().isEmpty())
            return;
        requestPending = true;
        testsupport::type(entry, "x");
        const QPointF at(button->rect().center());
        // A press and a release inside the button make a click. They are sent straight to the
        // button, so the input has to be held back within the application and not by the window
        // system.
        QMouseEvent down(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(button, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(button, &up);
    });
    during.start();

    // The delay of 1500 ms stays below the 3000 ms limits, so the check still succeeds. At 50 ms a
    // tick it leaves room for about 30 ticks, far more than the 5 that must be exceeded below.
    service.setFault(quoteservice::Fault::SlowReply, 1500);
    service.setCannedReply(quoteReply(false));
    EXPECT_EQ(check(false), RemoteServerAnswered);
    // The service still lists the request, so a later tick would type "x" into the entry now that
    // input works again.
    during.stop();

    EXPECT_TRUE(requestPending);
    EXPECT_GT(ticks, 5);
    EXPECT_TRUE(painted.texts.contains("Please wait... updating remote server data")) << painted.texts.join("|").toStdString();
    EXPECT_EQ(entry->text(), "");
    EXPECT_EQ(clicks, 0);
    // The waiting state must end with the check, or the window would go on ignoring input.
    EXPECT_FALSE(platform::WaitingForWork());
    // Input works again afterwards.
    testsupport::type(entry, "y");
    EXPECT_EQ(entry->text(), "y");
    // The sink points to a label that is destroyed with the window at the end of this test, before
    // TearDown() runs.
    platform::setStatusSink(nullptr);
}
