/*
 * Gives each test a home, an installation medium and a quotation service of its own, and resets
 * the process afterwards. SetUp names the folders, points the environment and the settings file
 * into them, fills the medium, fixes the clock and starts the service; makeCore, which a test
 * calls later, builds a core on those folders and that service. Environment, settings file, clock,
 * current folder and MainState belong to the whole process, so TearDown has to reset them for the
 * next test. The free functions make the service's canned reply and turn files into values that a
 * test can compare.
 */
#include "SetupFixture.h"

#include "db/Clock.h"
#include "main/SharedState.h"
#include "platform/Settings.h"
#include "quote/QuoteMessages.h"
#include "quote/XmlDom.h"
#include "quote/net/TransportPassword.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QProcess>

namespace setuptest {

namespace {
const char Password[] = "setup check test key";
}

// The skeleton must already hold the header with its two children and the body, since each lookup
// is used at once.
QByteArray QuoteReply(bool local)
{
    quote::XmlDocument doc;
    quote::XmlElement* root = quote::CreateMessageSkeleton(&doc);
    quote::XmlElement* header = root->selectElement("BrqXMLMessage/BrqXMLMessageHeader");
    header->firstChildNamed("BrqXMLSystemHeader")->appendElement("BrqMessageType")->setText(quote::ReplyMessageTypeGUID);
    header->firstChildNamed("BrqXMLMessageRouting")
        ->appendElement("RoutingMethod")
        ->setText(local ? quote::LocalServerRoutingGUID : quote::RequestRoutingGUID);
    quote::XmlElement* insurance = root->selectElement("BrqXMLMessage/BrqXMLMessageBody")
                                       ->appendElement("VehicleRental")
                                       ->appendElement("Insurance");
    insurance->setAttribute("Approval", "{7C39FD51-DB58-2178-C42E-11EE121773EB}");
    insurance->setAttribute("IPT", "12");
    quote::XmlElement* offer = insurance->appendElement("Standard");
    offer->setAttribute("Damage", "500");
    offer->setAttribute("Theft", "250");
    offer->setAttribute("ThirdParty", "0");
    offer->setAttribute("Cost", "12.34");
    return doc.save();
}

QString ValidateDesktopFile(const QString& path)
{
    QProcess p;
    p.start("desktop-file-validate", {path});
    // False also when the program could not be started, so a missing tool and a run over thirty
    // seconds give the same text.
    if (!p.waitForFinished(30000))
        return "desktop-file-validate did not run";
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    // A warning with exit code 0 still counts as a failure, and a silent failure gets a text, so
    // an empty result means valid.
    if (p.exitCode() != 0 || !out.isEmpty())
        return out.isEmpty() ? QString("exit code %1").arg(p.exitCode()) : out;
    return QString();
}

QStringList FileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {"(missing)"};
    QString text = QString::fromUtf8(f.readAll());
    // Without this, two lines ending in a newline would split into three, the last one empty.
    if (text.endsWith('\n'))
        text.chop(1);
    return text.split('\n');
}

void SetupFixture::setEnvironment(const char* name, const QByteArray& value)
{
    // Saved before the change; a null value marks a variable that was not set, which TearDown then
    // removes.
    savedEnvironment_.append({QByteArray(name), qgetenv(name)});
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

void SetupFixture::SetUp()
{
    ASSERT_TRUE(root.isValid());
    const QDir r(root.path());
    home = r.filePath("home");
    medium = r.filePath("medium");
    // Only named here, not made: creating these two folders is left to the setup run.
    dataFolder = r.filePath("home/TarqData");
    programFolder = r.filePath("home/TarqProg");
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().mkpath(medium));
    // Nothing of the run reaches the real home.
    setEnvironment("HOME", home.toUtf8());
    setEnvironment("XDG_DATA_HOME", QDir(home).filePath(".local/share").toUtf8());
    setEnvironment("XDG_CONFIG_HOME", QDir(home).filePath(".config").toUtf8());
    setEnvironment("XDG_DESKTOP_DIR", QByteArray());
    setEnvironment(quote::TransportPasswordVariable, Password);
    platform::setSettingsFile(QDir(home).filePath(".config/Quintarell/Quintarell.ini"));

    // The medium: what the build made, and two small stand-ins for the programs.
    const QDir built(testsupport::binaryDir() + "/apps");
    for (const char* name : {"Data.zip", "VER.ID", "Quintarell support.desktop"})
        ASSERT_TRUE(QFile::copy(built.filePath(name), QDir(medium).filePath(name))) << name;
    for (const QString& program : setup::InstalledPrograms()) {
        QFile f(QDir(medium).filePath(program));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho " + program.toUtf8() + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }

    MainState() = TMainState();
    db::setFixedNow(QDateTime(QDate(2008, 3, 15), QTime(10, 0, 0)));
    responder = std::make_unique<testsupport::ResponderScope>();
    service = std::make_unique<quoteservice::QuoteService>(Password);
    service->setCannedReply(QuoteReply(false));
    service->start();
}

void SetupFixture::TearDown()
{
    core.reset();
    // A failed assertion in SetUp ends it early but TearDown still runs, so there may be no
    // service.
    if (service)
        service->stop();
    service.reset();
    responder.reset();
    db::setFixedNow(QDateTime());
    MainState() = TMainState();
    platform::setSettingsFile(QString());
    // The root folder is deleted with the fixture, after this, so the process must not stand
    // inside it.
    QDir::setCurrent(QDir::tempPath());
    // Backwards, so that a variable set twice ends with its first saved value.
    for (auto it = savedEnvironment_.rbegin(); it != savedEnvironment_.rend(); ++it) {
        if (it->second.isNull())
            qunsetenv(it->first.constData());
        else
            qputenv(it->first.constData(), it->second);
    }
}

// Call it after SetUp, because the port is read from the started service.
void SetupFixture::makeCore()
{
    core = std::make_unique<setup::TSetupCore>(medium);
    core->DataFolder = dataFolder;
    core->ProgramFolder = programFolder;
    core->Site.yearEnd = 3;
    core->Site.siteNumber = "00123";
    core->Site.siteId = "6B29FC40-CA47-1067-B31D-00DD010662DA";
    core->Site.insRate = Currency::fromDouble(17.5);
    core->Site.coiRate = Currency::fromDouble(7);
    core->QuotationServer = "127.0.0.1";
    core->TestSiteId = "{00000000-0000-0000-0000-000000000001}";
    core->CheckOptions.port = service->port();
    core->CheckOptions.receiveTimeout = 5000;
    core->CheckOptions.exchangeTimeout = 5000;
}

// Matches the whole line: with A, B, C in the log, B gives B and C, and an unknown line gives an
// empty list.
QStringList SetupFixture::logFrom(const QString& from) const
{
    const QStringList& all = core->LogLines();
    const int i = all.indexOf(from);
    return i < 0 ? QStringList() : all.mid(i);
}

} // namespace setuptest
