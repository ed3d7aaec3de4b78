/*
 * Builds the world in which a renter test runs and takes it down again. SetUp makes two folders in
 * a temporary directory, names them in the shared state, puts the scripted responder in place and
 * creates the tables. The row helpers then post records through cursors of their own, and the
 * reading helpers look at the tables and not at a screen's unsaved values. A single rule,
 * folderOf, sends each table name to its folder. The shared state and the responder belong to the
 * whole process, so TearDown has to put both back.
 */
#include "RenterFixture.h"

#include "support/FolderTables.h"

#include "db/Database.h"
#include "main/genfunc/FormatFunctions.h"
#include "master/renters/RenterMaint.h"
#include "master/renters/RenterRules.h"
#include "platform/StatusSink.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>

namespace renterstest {

// A failed ASSERT returns from here and GoogleTest then skips the test body, so no test works on a
// folder that could not be made.
void RenterFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    folder = QDir(dir.path()).filePath("TarqData");
    accounts = QDir(dir.path()).filePath("Accounts");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(accounts));
    // Starts from an empty state so that flags set by an earlier test, such as the Irish or the
    // scheme one, cannot change how the screen behaves.
    MainState() = TMainState();
    MainState().SetAppName("Quintarell");
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    MainState().SetLocation(TMainState::LocAccountsFolder, accounts);
    MainState().SetLocation(12, "DVLA");
    platform::setStatusSink(nullptr);
    responder = std::make_shared<testsupport::ScriptedResponder>();
    // The previous responder is handed back here and kept until TearDown installs it again.
    oldResponder = platform::setResponder(responder);
    schema::createTables(folder, schema::FolderKind::Data,
                         {"RENTER", "COMPANY", "R1", "R4", "R6", "R7", "TARIFF", "SEQNO", "ACCIDENT", "CLEARLOG",
                          "BOOKING"});
    schema::createTables(accounts, schema::FolderKind::Accounts, {"CUSTOMER"});
}

// The screens go first, while the responder, the shared state and the tables they may still use
// are in place. The temporary directory outlives this method, as it is a member of the fixture.
void RenterFixture::TearDown()
{
    // A screen that has already been freed leaves a null pointer in the list, and deleting null
    // does nothing.
    for (const QPointer<QWidget>& w : screens)
        delete w.data();
    settle();
    platform::setResponder(oldResponder);
    MainState() = TMainState();
    db::Database::forget(db::Database::folderDatabasePath(folder));
    db::Database::forget(db::Database::folderDatabasePath(accounts));
}

TRenterMaint* RenterFixture::openScreen()
{
    // The screen has no parent. The fixture owns it through the list and deletes it in TearDown,
    // so a test need not free it.
    auto* w = new TRenterMaint();
    screens << QPointer<QWidget>(w);
    w->show();
    // Qt gives keyboard focus to widgets of the active window, so the focus and typing helpers
    // depend on this.
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    return w;
}

QString RenterFixture::folderOf(const QString& table) const
{
    return table.compare("CUSTOMER", Qt::CaseInsensitive) == 0 ? accounts : folder;
}

void RenterFixture::open(db::Table& t, const QString& name, const QString& index)
{
    testsupport::openFolderTable(t, folderOf(name), name, index);
}

void RenterFixture::addRenter(qint64 number, const QString& surname, const QString& forename,
                              const QList<QPair<QString, QVariant>>& more)
{
    db::Table t;
    open(t, "RENTER");
    t.append();
    // The defaults of a new record come first, then the names, then the extra pairs, so a value in
    // "more" wins over both.
    renters::FillNewRenter(t, number, "DVLA", QDate(2020, 1, 1));
    t.field("SURNAME").setAsString(surname);
    t.field("FORENAME").setAsString(forename);
    for (const auto& [name, value] : more)
        t.field(name).setValue(value);
    t.post();
}

void RenterFixture::addCompany(qint64 number, const QString& name, const QList<QPair<QString, QVariant>>& more)
{
    db::Table t;
    open(t, "COMPANY");
    t.append();
    // Same order as for a renter: defaults, name, extra values.
    renters::FillNewCompany(t, number);
    t.field("CONAME").setAsString(name);
    for (const auto& [field, value] : more)
        t.field(field).setValue(value);
    t.post();
}

void RenterFixture::addBooking(qint64 resno, qint64 renter, qint64 driver1, qint64 driver2, qint64 driver3, int restype)
{
    db::Table t;
    open(t, "BOOKING");
    t.append();
    t.field("RESNO").setAsInteger(resno);
    t.field("RENTER").setAsInteger(renter);
    t.field("DRIVER1").setAsInteger(driver1);
    t.field("DRIVER2").setAsInteger(driver2);
    t.field("DRIVER3").setAsInteger(driver3);
    t.field("RESTYPE").setAsInteger(restype);
    t.post();
}

void RenterFixture::addClaim(qint64 claim, qint64 renter, const QDate& incident, const QString& time, int type,
                             qint64 unit, qint64 agreement)
{
    db::Table t;
    open(t, "ACCIDENT");
    t.append();
    t.field("ICLAIM").setAsInteger(claim);
    t.field("RENTER").setAsInteger(renter);
    t.field("ACC1").setAsDate(incident);
    t.field("ACC2").setAsString(time);
    t.field("ACCTYPE").setAsInteger(type);
    t.field("UNIT").setAsInteger(unit);
    t.field("RA").setAsInteger(agreement);
    t.post();
}

void RenterFixture::addClearance(qint64 resno, qint64 renter, const QString& code)
{
    db::Table t;
    open(t, "CLEARLOG");
    t.append();
    t.field("RESNO").setAsInteger(resno);
    t.field("RENTER").setAsInteger(renter);
    t.field("CLEARCODE").setAsString(code);
    // The dates are fixed, with the expiry seven days after the clearance, so results do not
    // depend on the day of the run.
    t.field("CLEARDATE").setAsDate(QDate(2024, 5, 1));
    t.field("CLEARTIME").setAsString("10:15");
    t.field("EXPIRY").setAsDate(QDate(2024, 5, 8));
    t.field("EXCESS").setAsInteger(750);
    t.field("DEPOSIT").setAsInteger(0);
    t.post();
}

void RenterFixture::addCustomer(const QString& account, const QString& name)
{
    db::Table t;
    open(t, "CUSTOMER");
    t.append();
    t.field("ACCOUNT").setAsString(account);
    t.field("BRANCH").setAsString("0000");
    t.field("NAME").setAsString(name);
    t.post();
}

int RenterFixture::count(const QString& table) { return testsupport::recordCount(folderOf(table), table); }

QString RenterFixture::stored(const QString& table, const QString& index, const QString& key, const QString& field)
{
    return testsupport::storedField(folderOf(table), table, index, key, field);
}

bool RenterFixture::exists(const QString& table, const QString& index, const QString& key)
{
    return testsupport::recordExists(folderOf(table), table, index, key);
}

qint64 RenterFixture::counter1()
{
    db::Table t;
    open(t, "SEQNO");
    // The record is reached by its number, so the table is opened without an index.
    t.gotoRecord(1);
    return t.field("SEQNO").asInteger();
}

// Gives the key text under which the tests seek renters and companies by number.
QString key6(qint64 n) { return FormatNumber6(std::int64_t(n)); }

} // namespace renterstest
