/*
 * Runs a save on the agreement screen with a relay between the program and the database server,
 * and tells from the screen's state whether the save went through. throughTheRelay must come
 * first, as it creates the relay that acceptHolding asks to hold a commit. The texts acceptHolding
 * returns are what finishAsOffered judges. rowsOf turns tables into sorted text, so that a test
 * can compare whole lists.
 */
#include "CutOnTheScreen.h"

#include "db/Database.h"
#include "db/ErrorText.h"
#include "platform/CrashReportingApplication.h"
#include "support/PgTestServer.h"

#include <QPushButton>

namespace docstest {

void PrintTo(const CutCase& c, std::ostream* os)
{
    if (c.held != Held::No)
        *os << "commit " << c.commit << " held, delivered "
            << (c.held == Held::DeliveredAtReconnect ? "at the reconnect" : "afterwards");
    else
        *os << (c.restart ? "restart at write " : "cut at write ") << c.write;
}

std::vector<CutCase> heldCases(int commits)
{
    std::vector<CutCase> all;
    // Commits count from 0: heldCases(3) gives six cases, commits 0, 1 and 2 with both deliveries
    // each, and write 0 so that no write is cut.
    for (int commit = 0; commit < commits; ++commit)
        for (Held held : {Held::DeliveredAtReconnect, Held::DeliveredAfterwards})
            all.push_back({0, false, held, commit});
    return all;
}

void CutOnTheScreen::TearDown()
{
    // The relay goes last, so that it is still there for whatever the base teardown does over the
    // routes through it.
    OnTheScreen::TearDown();
    proxy.reset();
}

void CutOnTheScreen::throughTheRelay()
{
    testsupport::PgTestServer* pg = testsupport::PgTestServer::instance();
    proxy = std::make_unique<testsupport::CutProxy>(pg->socketFolder() + "/.s.PGSQL.5432");
    // The direct addresses are read while the old routes stand; the relay's routes are built from
    // them.
    ASSERT_TRUE(db::Database::folderRoute(folder, &dataAddress));
    ASSERT_TRUE(db::Database::folderRoute(accounts, &accountsAddress));
    // R12 is open over the old route, so it is closed and withdrawn before the routes change, then
    // opened again over the new one.
    r12.close();
    MainState().SetR12(nullptr);
    db::Database::unrouteFolder(folder);
    db::Database::unrouteFolder(accounts);
    db::Database::routeFolder(folder, proxy->through(dataAddress));
    db::Database::routeFolder(accounts, proxy->through(accountsAddress));
    open(r12, "R12", "TYPE");
    MainState().SetR12(&r12);
}

void CutOnTheScreen::accept()
{
    reported.clear();
    outage.clear();
    outageFound.clear();
    try {
        life().SaveBooking(*s);
    } catch (...) {
        platform::CrashReportingApplication::handleUncaught(
            std::current_exception(), [&](const QString& what) { reported << what; },
            [&](const QString& what) {
                outage << what;
                // Looked at inside the handler, so the finding belongs to the moment of the
                // outage.
                outageFound << db::Database::checkServerConnections();
            });
    }
}

QStringList CutOnTheScreen::acceptHolding(const CutCase& c, const std::function<void()>& then)
{
    if (c.held != Held::No)
        proxy->holdNextCommit(c.held == Held::DeliveredAtReconnect ? testsupport::CutProxy::Deliver::AtReconnect
                                                                   : testsupport::CutProxy::Deliver::WhenAsked,
                              c.commit);
    // Cleared so that the texts returned come from this accept alone.
    boxes().seen.clear();
    accept();
    if (then)
        then();
    if (c.held != Held::No) {
        EXPECT_TRUE(proxy->commitHeld()) << "the save made fewer than " << c.commit + 1 << " commits";
    }
    // A COMMIT that comes late finds its session ended: nothing of it is carried out.
    if (c.held == Held::DeliveredAfterwards) {
        EXPECT_FALSE(proxy->deliverHeldCommit());
    }
    EXPECT_EQ(reported, QStringList{});
    EXPECT_EQ(outage, QStringList{});
    return texts();
}

bool CutOnTheScreen::finishAsOffered(TBookingOperation op, const QStringList& told)
{
    // An operation still standing means not saved. With nothing told, value(-1) gives an empty
    // string instead of reading out of range.
    if (s->State().OperationType == op) {
        // Not saved: said so, and the accept offered again saves it once.
        EXPECT_EQ(told.value(told.size() - 1), db::transactionLostText()) << told.join("|").toStdString();
        boxes().seen.clear();
        // Called directly, so an exception here reaches the test instead of being gathered by
        // accept().
        life().SaveBooking(*s);
        EXPECT_EQ(s->State().OperationType, TBookingOperation::boIdle) << texts().join("|").toStdString();
        return false;
    }
    // Saved: nothing says otherwise, and the operation is over.
    EXPECT_EQ(s->State().OperationType, TBookingOperation::boIdle);
    for (const QString& text : told)
        EXPECT_FALSE(text.contains("not saved") || text.contains("could not be done")) << text.toStdString();
    EXPECT_FALSE(child<QPushButton>(s, "btnAccept")->isEnabled());
    return true;
}

QStringList CutOnTheScreen::rowsOf(const QString& in, const char* table, const QStringList& fields)
{
    db::Table t;
    t.setFolder(in);
    t.setTableName(table);
    t.open();
    QStringList l;
    for (t.first(); !t.eof(); t.next()) {
        QStringList values;
        for (const QString& f : fields)
            values << t.field(f).asString().trimmed();
        l << values.join(" ");
    }
    // Sorting removes the table's own order but keeps duplicates, so a row written twice shows
    // twice.
    l.sort();
    return l;
}

QStringList CutOnTheScreen::rowsOf(const QList<Rows>& tables)
{
    QStringList all;
    for (const Rows& r : tables)
        for (const QString& row : rowsOf(r.in, r.table, r.fields))
            all << QString(r.table) + ": " + row;
    return all;
}

} // namespace docstest
