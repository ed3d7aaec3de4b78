/*
 * Gives each window test a temporary data folder, a fresh shared state and scripted answers to
 * messages, then takes them down. SetUp settles the folder, the server and the state before
 * makeTheSite fills the tables. Tests then add records through helpers that all end in add, which
 * opens a table, appends one record and posts it. TearDown deletes the windows first, while the
 * state and responder they use are still in place.
 */
#include "BookWindowsFixture.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/StatusSink.h"
#include "schema/Schema.h"
#include "support/FolderTables.h"
#include "support/SiteCopy.h"

#include <QDir>
#include <QProcess>

namespace bookwindowstest {

QString key6(qint64 n) { return FormatNumber6(std::int64_t(n)); }

// Waits up to 30 seconds; if the program cannot be started the text comes back empty.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void BookWindowsFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    folder = QDir(dir.path()).filePath("TarqData");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString whyNot;
    if (!server.routeForRun(folder, &whyNot))
        GTEST_SKIP() << whyNot.toStdString();
    // Points the home and settings folders into the temporary one, so that runs do not touch the
    // user's own.
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(dir.path()).filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", QDir(dir.path()).filePath("data").toUtf8());
    MainState() = TMainState();
    MainState().SetAppName("Quintarell");
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    MainState().SetUser("CLERK");
    platform::setStatusSink(nullptr);
    responder = std::make_shared<testsupport::ScriptedResponder>();
    oldResponder = platform::setResponder(responder);
    // Comes last because an override may need the folder, the server and the state.
    makeTheSite();
}

void BookWindowsFixture::makeTheSite() { testsupport::makeSite(folder); }

void BookWindowsFixture::TearDown()
{
    // A window already destroyed leaves a null pointer here, and deleting null does nothing.
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
    settle();
    db::setFixedNow(QDateTime());
    platform::setResponder(oldResponder);
    MainState() = TMainState();
    db::Database::forget(db::Database::folderDatabasePath(folder));
}

void BookWindowsFixture::open(db::Table& t, const QString& name, const QString& index)
{
    testsupport::openFolderTable(t, folder, name, index);
}

int BookWindowsFixture::count(const QString& table) { return testsupport::recordCount(folder, table); }

void BookWindowsFixture::add(const QString& table, const Fields& values)
{
    db::Table t;
    open(t, table);
    t.append();
    // Values are set in list order, so a later one replaces an earlier one of the same name. This
    // lets addVehicle's extra fields override its default STATUS of 0.
    for (const auto& [name, value] : values)
        t.field(name).setValue(value);
    t.post();
}

void BookWindowsFixture::addVehicle(qint64 unit, const QString& reg, const Fields& more)
{
    Fields f = {{"UNIT", unit}, {"REG_NO", reg}, {"STATUS", 0}, {"D_PURCHASE", QDate(2005, 1, 1)}};
    add("VEHICLE", f + more);
}

void BookWindowsFixture::addRenter(qint64 number, const QString& surname, const QString& forename, const Fields& more)
{
    add("RENTER", Fields{{"RENTER", number}, {"SURNAME", surname}, {"FORENAME", forename}} + more);
}

void BookWindowsFixture::addBooking(qint64 resno, const Fields& more)
{
    add("BOOKING", Fields{{"RESNO", resno}} + more);
}

void BookWindowsFixture::addMake(qint64 vtype, const QString& make, const QString& model, bool diesel)
{
    add("VTYPE", {{"VTYPE", vtype}, {"MAKE", make}, {"MODEL", model}, {"DIESEL", diesel}});
}

void BookWindowsFixture::addGroup(const QString& code, const QString& desc)
{
    add("GROUPS", {{"GROUP", code}, {"DESC", desc}});
}

} // namespace bookwindowstest
