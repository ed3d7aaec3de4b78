/*
 * Prepares the surroundings of a shell test and clears them afterwards: paths in a temporary
 * folder, a reset shared state and a responder that collects message boxes. SetUp only works out
 * the two paths; tests call makeDataFolder or writeIni to put something there. The table helpers
 * need a filled data folder. startPeer runs a second process for the lock tests.
 */
#include "ShellFixture.h"

#include "support/SiteCopy.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

namespace shelltest {

void ShellFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    dataFolder = QDir(dir.path()).filePath("TarqData");
    programFolder = QDir(dir.path()).filePath("Program");
    MainState() = TMainState();
    platform::setStatusSink(nullptr);
    responder = std::make_unique<testsupport::ResponderScope>();
}

void ShellFixture::TearDown()
{
    // The shared state and the application name outlive the fixture, so both are put back for the
    // next test.
    responder.reset();
    MainState() = TMainState();
    QCoreApplication::setApplicationName("Quintarell");
}

void ShellFixture::makeDataFolder()
{
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    testsupport::makeSite(dataFolder);
}

db::Table* ShellFixture::openTable(db::Table& t, const QString& name)
{
    t.setFolder(dataFolder);
    t.setTableName(name);
    t.open();
    t.first();
    return &t;
}

void ShellFixture::editSystem(const std::function<void(db::Table&)>& change)
{
    db::Table t;
    openTable(t, "SYSTEM");
    t.edit();
    change(t);
    t.post();
}

QString ShellFixture::systemText(const QString& field)
{
    db::Table t;
    openTable(t, "SYSTEM");
    return t.field(field).asString();
}

void ShellFixture::writeIni(const QByteArray& content)
{
    ASSERT_TRUE(QDir().mkpath(programFolder));
    QFile f(QDir(programFolder).filePath("QnRun.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QString peerPath() { return QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer"); }

std::unique_ptr<QProcess> startPeer(const QStringList& args, const QByteArray& readyLine)
{
    auto p = std::make_unique<QProcess>();
    p->start(peerPath(), args);
    EXPECT_TRUE(p->waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    // Waiting for the ready line lets a caller rely on the peer's lock being held on return.
    while (!p->canReadLine() && t.elapsed() < 10000)
        p->waitForReadyRead(100);
    EXPECT_EQ(p->readLine().trimmed(), readyLine);
    return p;
}

} // namespace shelltest
