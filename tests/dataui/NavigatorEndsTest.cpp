// The navigator's buttons at each end of a table, on its only record and on an empty table, on
// a database file and on a database server. On a server the records the cursor read when the
// table was opened tell the buttons whether there are records before and after the current
// one, also once a grid over the cursor has read its rows: a table of a screen opened with
// the others asks the server nothing for them.
#include "DataFixture.h"
#include "dataui/DataNavigator.h"
#include "dataui/GridModel.h"
#include "db/PgConnection.h"
#include "db/TablesOpening.h"
#include "support/PgTestServer.h"

#include <QToolButton>

using testsupport::Backend;

namespace {

struct NavigatorEnds : ::testing::TestWithParam<Backend> {
    QTemporaryDir dir;
    testsupport::ServerFolder server;
    std::shared_ptr<db::Database> database;
    db::Table table;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString whyNot;
        if (GetParam() == Backend::Server && !server.route(dir.path(), &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        database = db::Database::openFolder(dir.path(), true);
        database->createTable(datatest::itemDef());
    }

    void TearDown() override
    {
        table.close();
        database.reset();
        db::Database::forget(db::Database::folderDatabasePath(dir.path()));
    }

    bool onServer() const { return GetParam() == Backend::Server; }

    // Items with the codes 001 to `n` (their names "Item 1"...), in one transaction.
    void fill(int n)
    {
        db::Table t;
        t.setFolder(dir.path());
        t.setTableName("ITEMS");
        t.open();
        db::Transaction tx(*database);
        for (int i = 1; i <= n; ++i) {
            t.append();
            t["CODE"].setAsString(QString("%1").arg(i, 3, 10, QChar('0')));
            t["NAME"].setAsString(QString("Item %1").arg(i));
            t.post();
        }
        tx.commit();
    }

    // Opens the items in code order as a screen opens its tables, with others at once.
    void openAsAScreenDoes()
    {
        table.setFolder(dir.path());
        table.setTableName("ITEMS");
        table.setIndexName("CODE");
        const db::TablesOpening opening(dir.path(), {{"ITEMS", "CODE"}});
        table.open();
    }

    // The moving buttons enabled, in the navigator's order.
    static QString enabled(dataui::DataNavigator& nav)
    {
        nav.updateButtons();
        QStringList on;
        const std::pair<dataui::DataNavigator::Button, const char*> buttons[] = {
            {dataui::DataNavigator::First, "first"},
            {dataui::DataNavigator::Prior, "prior"},
            {dataui::DataNavigator::Next, "next"},
            {dataui::DataNavigator::Last, "last"}};
        for (const auto& [b, name] : buttons)
            if (nav.button(b)->isEnabled())
                on << name;
        return on.join(' ');
    }
};

} // namespace

TEST_P(NavigatorEnds, ButtonsAtEachEndOnTheOnlyRecordAndOnAnEmptyTable)
{
    struct Case {
        int records;
        QList<std::pair<QString, QString>> steps; // a move, then the buttons enabled and the code stood on
    };
    const Case cases[] = {
        {0, {{"", " / "}, {"last", " / "}}},
        {1, {{"", " / 001"}, {"next", " / 001"}, {"last", " / 001"}, {"prior", " / 001"}}},
        {3,
         {{"", "next last / 001"},
          {"next", "first prior next last / 002"},
          {"next", "first prior / 003"},
          {"prior", "first prior next last / 002"},
          {"first", "next last / 001"},
          {"last", "first prior / 003"},
          {"seek 001", "next last / 001"},
          {"seek 003", "first prior / 003"}}},
        {70,
         {{"", "next last / 001"},
          {"next", "first prior next last / 002"},
          {"last", "first prior / 070"},
          {"prior", "first prior next last / 069"},
          {"seek 070", "first prior / 070"},
          {"seek 001", "next last / 001"},
          {"first", "next last / 001"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        table.close();
        database->dropTable("ITEMS");
        database->createTable(datatest::itemDef());
        fill(c.records);
        openAsAScreenDoes();
        dataui::DataLink link(table);
        dataui::DataNavigator nav;
        nav.setLink(&link);
        for (const auto& [move, want] : c.steps) {
            if (move == "next")
                link.next();
            else if (move == "prior")
                link.prior();
            else if (move == "first")
                link.first();
            else if (move == "last")
                link.last();
            else if (move.startsWith("seek "))
                link.seek(move.mid(5), db::SeekMode::Exact);
            const QString code = link.hasRecord() ? table["CODE"].asString() : QString();
            EXPECT_EQ(enabled(nav) + " / " + code, want) << move.toStdString();
        }
    }
}

// On a server, a small table opened as a screen opens it: its navigator, its grid's count and
// rows, and the navigator again ask nothing; a large one's navigator asks nothing after the
// grid read its rows either.
TEST_P(NavigatorEnds, AScreensTableOpenedWithItsRecordsAsksNothingForItsButtonsAndGrid)
{
    struct Case {
        int records;
        QString rows; // the grid's first and last rows
    };
    const Case cases[] = {{1, "001 .. 001"}, {5, "001 .. 005"}, {64, "001 .. 064"}, {70, "001 .. 070"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        table.close();
        database->dropTable("ITEMS");
        database->createTable(datatest::itemDef());
        fill(c.records);
        openAsAScreenDoes();
        dataui::DataLink link(table);
        dataui::DataNavigator nav;
        nav.setLink(&link);
        dataui::GridModel grid(link);
        grid.setColumns({{"CODE", "Code"}});

        quint64 before = db::PgConnection::roundTrips();
        EXPECT_EQ(enabled(nav), c.records > 1 ? "next last" : "");
        if (onServer())
            EXPECT_EQ(db::PgConnection::roundTrips() - before, 0u);
        ASSERT_EQ(grid.rowCount(), c.records);
        const QString rows = grid.data(grid.index(0, 0)).toString() + " .. " +
                             grid.data(grid.index(c.records - 1, 0)).toString();
        EXPECT_EQ(rows, c.rows);
        // A small table's count and rows came with the records the open read.
        if (onServer() && c.records <= 64)
            EXPECT_EQ(db::PgConnection::roundTrips() - before, 0u);
        EXPECT_EQ(table["CODE"].asString(), "001"); // the grid put the cursor back
        before = db::PgConnection::roundTrips();
        EXPECT_EQ(enabled(nav), c.records > 1 ? "next last" : "");
        if (onServer())
            EXPECT_EQ(db::PgConnection::roundTrips() - before, 0u);
        link.next();
        EXPECT_EQ(enabled(nav), c.records > 2 ? "first prior next last" : c.records == 2 ? "first prior" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, NavigatorEnds, ::testing::Values(Backend::File, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend>& i) {
                             return std::string(i.param == Backend::File ? "File" : "Server");
                         });
