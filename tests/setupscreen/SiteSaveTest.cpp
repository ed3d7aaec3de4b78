// The site record's save on the "Location" page: the record and this period's statistics are
// stored together or not at all. Over a network, in the server run: the workstation reaches
// the server through the test relay, and the round trips of the save are counted. One
// workstation's save, and two workstations saving the site record at once (the second a
// process of its own): the second waits for the first's lock as every change of a held record
// does, and both saves are stored, each with this period's statistics.
#include "SetupFixture.h"

#include "dataui/DataLink.h"
#include "dataui/FieldEdit.h"
#include "db/Database.h"
#include "db/PgConnection.h"
#include "main/genfunc/TableAccess.h"
#include "master/setup/LocationPage.h"
#include "support/CutProxy.h"
#include "support/PeerEnvironment.h"
#include "platform/StatusSink.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdio>
#include <iostream>
#include <string>

using namespace setuptest;
using platform::Answer;

namespace {

const char* const NoNetwork = "a folder's database file has no network";

// The rate settings that Accept copies into the period's statistics, as a site keeps them.
void setRates(SetupFixture& f)
{
    f.change("SYSTEM", [](db::Table& t) {
        t.field("R_RATE").setAsFloat(2.5);
        t.field("L_RATE1").setAsFloat(3.75);
        t.field("INSTAXRATE").setAsFloat(12);
        t.field("SYSTHRESH").setAsInteger(50000);
        t.field("PEVAT").setAsInteger(3);
        t.field("PERATE").setAsFloat(1.75);
    });
}

// Says a line to the test that started this process.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

struct SiteRecordSave : SetupFixture {
    const int waitLimit = LockWaitLimit();
    void TearDown() override
    {
        SetLockWaitLimit(waitLimit);
        SetupFixture::TearDown();
    }
};

// A workstation whose tables are reached through the relay, every chunk a little late each
// way: the round trips are those of a far workstation, without its wait.
struct SiteSaveFarAway : SetupFixture {
    static constexpr int DelayMs = 2;
    std::unique_ptr<testsupport::CutProxy> relay;
    db::ServerAddress direct, far;

    void SetUp() override
    {
        SetupFixture::SetUp();
        if (!testsupport::serverBackend())
            GTEST_SKIP() << NoNetwork;
        setRates(*this);
        relay = std::make_unique<testsupport::CutProxy>(testsupport::PgTestServer::instance()->socketFolder() +
                                                        "/.s.PGSQL.5432");
        relay->setDelay(DelayMs);
        direct = server.address();
        far = relay->through(direct);
        // The tables opened from now on are reached through the relay.
        db::Database::routeFolder(dataFolder, far);
    }
    void TearDown() override
    {
        SetupFixture::TearDown();
        if (relay) {
            db::Database::unrouteFolder(dataFolder);
            db::Database::routeFolder(dataFolder, direct);
            relay.reset();
        }
    }
    TLocationPage* page() { return screen->Location; }
    dataui::FieldEdit* edit(const char* field) { return page()->findChild<dataui::FieldEdit*>(field); }

    // Clicks Accept (its question answered Yes) and gives the round trips of the save.
    quint64 accept()
    {
        script({Answer::Yes});
        const quint64 before = db::PgConnection::roundTrips();
        testsupport::click(page()->btnAccept0);
        return db::PgConnection::roundTrips() - before;
    }

    // This period's statistics hold the site's rate settings.
    void expectRatesCopied()
    {
        ASSERT_EQ(count("STATS"), 1);
        EXPECT_EQ(value("STATS", "YEAR").toInt(), MainState().PeriodNumbers(TMainState::PeriodAccYear));
        EXPECT_EQ(value("STATS", "PERIOD").toInt(), MainState().PeriodNumbers(TMainState::PeriodAccPeriod));
        EXPECT_DOUBLE_EQ(value("STATS", "R_RATE").toDouble(), 2.5);
        EXPECT_DOUBLE_EQ(value("STATS", "L_RATE1").toDouble(), 3.75);
        EXPECT_DOUBLE_EQ(value("STATS", "INSTAXRATE").toDouble(), 12);
        EXPECT_EQ(value("STATS", "SYSTHRESH").toInt(), 50000);
        EXPECT_EQ(value("STATS", "PEVAT").toInt(), 3);
        EXPECT_DOUBLE_EQ(value("STATS", "PERATE").toDouble(), 1.75);
        EXPECT_DOUBLE_EQ(value("STATS", "M_RATE").toDouble(), 0);
    }
};

// The save writes the site record and this period's statistics (made on the first save of the
// period, found on the next) in a handful of round trips, the commit counted among them.
TEST_F(SiteSaveFarAway, TheSiteRecordIsSavedInAFewRoundTrips)
{
    open();
    clearAndType(edit("NAME"), "Harbour Hire");
    EXPECT_EQ(accept(), 7u); // the period's statistics record made
    EXPECT_EQ(boxes().texts(), QStringList{"Confirm record changes"});
    EXPECT_FALSE(screen->Data().SystemLink->isEditing());
    EXPECT_EQ(value("SYSTEM", "NAME").toString(), "Harbour Hire");
    expectRatesCopied();

    clearAndType(edit("ADD1"), "1 Quay Street");
    EXPECT_EQ(accept(), 5u); // found
    EXPECT_EQ(value("SYSTEM", "NAME").toString(), "Harbour Hire");
    EXPECT_EQ(value("SYSTEM", "ADD1").toString(), "1 Quay Street");
    expectRatesCopied();
    EXPECT_EQ(statuses.filter("Waiting for data"), QStringList());
}

// The second workstation: a process of its own on the site named by its environment, through
// the first one's relay. It opens the screen and says "ready"; told "go", it changes the
// first address line (waiting for the record's lock, each status shown said as "status
// <text>"), says "editing", accepts, and says "saved <round trips of the save>" and "told
// <text>" for each box shown.
struct DISABLED_SiteSavePeer : SetupFixture {
    void SetUp() override
    {
        dataFolder = qEnvironmentVariable("SETUP_PEER_DATA");
        db::ServerAddress a;
        a.host = qEnvironmentVariable("SETUP_PEER_HOST");
        a.port = qEnvironmentVariableIntValue("SETUP_PEER_PORT");
        a.database = qEnvironmentVariable("SETUP_PEER_DATABASE");
        a.user = qEnvironmentVariable("SETUP_PEER_USER");
        a.schema = qEnvironmentVariable("SETUP_PEER_SCHEMA");
        db::Database::routeFolder(dataFolder, a);
        MainState() = TMainState();
        responder = std::make_shared<TypingResponder>();
        oldResponder = platform::setResponder(responder);
        platform::setStatusSink([](const QString& s) { say("status " + s); });
        loadSharedState();
    }
};

TEST_F(DISABLED_SiteSavePeer, Run)
{
    open();
    say("ready");
    std::string line;
    std::getline(std::cin, line);
    clearAndType(screen->Location->findChild<dataui::FieldEdit*>("ADD1"), "1 Quay Street");
    say("editing");
    script({Answer::Yes});
    const quint64 before = db::PgConnection::roundTrips();
    testsupport::click(screen->Location->btnAccept0);
    say(QString("saved %1").arg(db::PgConnection::roundTrips() - before));
    for (const QString& t : boxes().texts())
        say("told " + t);
}

// Two workstations save the site record at once: the first has it in edit when the second
// starts to change it; the second waits for the record (told on its status bar) while the
// first saves, and then saves its own change over the first's. Both are stored, the
// statistics copied by each save whole, and neither save waits for the statistics.
TEST_F(SiteSaveFarAway, TwoWorkstationsSaveTheSiteRecordOneAfterTheOther)
{
    open();
    clearAndType(edit("NAME"), "Harbour Hire");
    ASSERT_TRUE(screen->Data().SystemLink->isEditing());

    QProcess peer;
    QProcessEnvironment env = testsupport::peerEnvironment();
    env.insert("SETUP_PEER_DATA", dataFolder);
    env.insert("SETUP_PEER_HOST", far.host);
    env.insert("SETUP_PEER_PORT", QString::number(far.port));
    env.insert("SETUP_PEER_DATABASE", far.database);
    env.insert("SETUP_PEER_USER", far.user);
    env.insert("SETUP_PEER_SCHEMA", far.schema);
    peer.setProcessEnvironment(env);
    peer.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_SiteSavePeer.Run"});
    ASSERT_TRUE(peer.waitForStarted(30000));
    QByteArray said;
    const auto waitFor = [&](const QByteArray& text) {
        QElapsedTimer t;
        t.start();
        while (!said.contains(text) && t.elapsed() < 60000) {
            peer.waitForReadyRead(100);
            said += peer.readAllStandardOutput();
        }
        return said.contains(text);
    };
    ASSERT_TRUE(waitFor("ready\n")) << said.toStdString() << peer.readAllStandardError().toStdString();
    peer.write("go\n");
    ASSERT_TRUE(waitFor("status Waiting for data on location information\n")) << said.toStdString();
    EXPECT_FALSE(said.contains("editing\n"));

    EXPECT_EQ(accept(), 7u);
    EXPECT_EQ(value("SYSTEM", "NAME").toString(), "Harbour Hire");

    ASSERT_TRUE(waitFor("told ")) << said.toStdString() << peer.readAllStandardError().toStdString();
    ASSERT_TRUE(peer.waitForFinished(30000));
    said += peer.readAllStandardOutput();
    QStringList lines = QString::fromUtf8(said).split('\n', Qt::SkipEmptyParts);
    // The second waited for the site record only, and was told so on its status bar.
    QStringList waits = lines.filter(QRegularExpression("^status Waiting for data"));
    waits.removeDuplicates();
    EXPECT_EQ(waits, QStringList{"status Waiting for data on location information"});
    EXPECT_TRUE(lines.contains("saved 5")) << said.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^told ")), QStringList{"told Confirm record changes"});

    // Both changes stored, and the statistics as each save left them.
    EXPECT_EQ(value("SYSTEM", "NAME").toString(), "Harbour Hire");
    EXPECT_EQ(value("SYSTEM", "ADD1").toString(), "1 Quay Street");
    expectRatesCopied();
    EXPECT_EQ(statuses.filter("Waiting for data"), QStringList());
}

// A save that cannot have this period's statistics record (another workstation holds it past
// the wait a save allows) stores nothing of the site record either: the clerk is told, and the
// screen shows the record as stored, free for the next change.
TEST_F(SiteRecordSave, ASaveThatCannotHaveTheStatisticsStoresNothing)
{
    setRates(*this);
    open();
    auto* name = screen->Location->findChild<dataui::FieldEdit*>("NAME");
    clearAndType(name, "Harbour Hire");
    script({Answer::Yes});
    testsupport::click(screen->Location->btnAccept0);
    ASSERT_EQ(count("STATS"), 1);
    EXPECT_EQ(value("SYSTEM", "NAME").toString(), "Harbour Hire");

    SetLockWaitLimit(300);
    auto peer = startPeer({"hold", dataFolder, "STATS", "1", "3000"}, "locked");
    clearAndType(name, "Quay Hire");
    boxes().seen.clear();
    script({Answer::Yes});
    testsupport::click(screen->Location->btnAccept0);
    EXPECT_EQ(boxes().texts(),
              (QStringList{"Confirm record changes", "Another workstation is still using the data on monthly "
                                                     "statistics, so the change was not saved. Please try again in a "
                                                     "moment."}));
    EXPECT_FALSE(screen->Data().SystemLink->isEditing());
    EXPECT_EQ(name->text(), "Harbour Hire");
    EXPECT_EQ(value("SYSTEM", "NAME").toString(), "Harbour Hire");
    peer->waitForFinished(10000);
    EXPECT_DOUBLE_EQ(value("STATS", "R_RATE").toDouble(), 2.5);

    // The next save goes through.
    clearAndType(name, "Quay Hire");
    boxes().seen.clear();
    script({Answer::Yes});
    testsupport::click(screen->Location->btnAccept0);
    EXPECT_EQ(boxes().texts(), QStringList{"Confirm record changes"});
    EXPECT_EQ(value("SYSTEM", "NAME").toString(), "Quay Hire");
}
