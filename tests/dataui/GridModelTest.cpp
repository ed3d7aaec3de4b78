/*
 * Tests the grid model that shows a table's records as rows while sharing the table's single
 * cursor with the DataLink. Each test adds records, opens a link over the fixture's table, places
 * the cursor, then builds the model on that link and sets its columns. Changes are then made
 * through the link or the model's moveTo, and checked by the texts the model returns, the row it
 * calls current, and the place where the cursor ends up. The last test repeats this over 100000
 * records, where the model may hold only a bounded number of rows.
 */
#include "DataFixture.h"
#include "dataui/GridModel.h"

#include <QBrush>

using namespace dataui;
using datatest::DataFixture;

namespace {

struct GridTest : DataFixture {
    // Every row's texts, column by column, joined with "|".
    static QStringList rows(const GridModel& m)
    {
        // Reads through data(), as a view does, so each call also makes the model fetch the rows
        // it doesn't hold. An empty cell still takes its place between the bars.
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m.columnCount(); ++c)
                cells << m.data(m.index(r, c)).toString();
            out << cells.join("|");
        }
        return out;
    }
};

// The connections hold this object's address, so it must not be copied or moved while the model
// can emit. Created after setColumns, it counts only what the test does later.
struct ResetCounter {
    int resets = 0;
    int changes = 0;
    explicit ResetCounter(GridModel& m)
    {
        QObject::connect(&m, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(&m, &QAbstractItemModel::dataChanged, [this] { ++changes; });
    }
};

} // namespace

TEST_F(GridTest, RowsFollowTheActiveIndexScopeAndFilter)
{
    // Added out of code order, so the sorted rows below can only come from the index.
    add("B", "Bravo", 20);
    add("A", "Alpha", 5);
    add("D", "Delta", 40);
    add("C", "Charlie", 30);
    DataLink link(table);
    link.first();
    GridModel m(link);
    m.setColumns({{"CODE", "Code"}, {"NAME", "Name"}, {"QTY", "Quantity"}, {"AMOUNT", "Amount", 1}});

    EXPECT_EQ(m.columnCount(), 4);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Name");
    // AMOUNT gets no value from add and reads as empty text, hence the bar at the end of each row.
    EXPECT_EQ(rows(m), (QStringList{"A|Alpha|5|", "B|Bravo|20|", "C|Charlie|30|", "D|Delta|40|"}));
    EXPECT_EQ(m.data(m.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(m.data(m.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));

    link.setIndexName("NAMEDOWN");
    EXPECT_EQ(rows(m), (QStringList{"D|Delta|40|", "C|Charlie|30|", "B|Bravo|20|", "A|Alpha|5|"}));
    link.setIndexName("CODE");
    link.setScope("B", "C");
    // Both ends of the scope are included.
    EXPECT_EQ(rows(m), (QStringList{"B|Bravo|20|", "C|Charlie|30|"}));
    link.cancelScope();
    link.setFilter("QTY >= 30 .OR. CODE = 'A'");
    // A passes by its code despite its quantity of 5, C by being exactly 30 and D by 40; B, with
    // 20, meets neither condition.
    EXPECT_EQ(rows(m), (QStringList{"A|Alpha|5|", "C|Charlie|30|", "D|Delta|40|"}));

    m.setTitleColor(0, QColor("olive"));
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor("olive"));
    // An invalid colour takes the title's own colour away, and the header returns no brush at all.
    m.setTitleColor(0, QColor());
    EXPECT_FALSE(m.headerData(0, Qt::Horizontal, Qt::ForegroundRole).isValid());
}

TEST_F(GridTest, ReadingRowsLeavesTheCursorAndTheHooksAlone)
{
    add("A", "Alpha");
    add("B", "Bravo");
    add("C", "Charlie");
    DataLink link(table);
    int scrolls = 0;
    link.afterScroll = [&] { ++scrolls; };
    link.addCalculatedField("LONGNAME");
    // The text is built from the record the cursor stands on, so the model has to stand on each
    // row while its calculated cell is read, and then come back.
    link.calcFields = [&] { link.setCalculated("LONGNAME", link.table()["CODE"].asString() + " " + link.table()["NAME"].asString()); };
    link.first();
    link.next();
    // The two moves above may have called the hook; from here only the model's own reading could
    // count.
    scrolls = 0;
    GridModel m(link);
    m.setColumns({{"LONGNAME", "Long"}, {"NAME", "Name"}});
    EXPECT_EQ(rows(m), (QStringList{"A Alpha|Alpha", "B Bravo|Bravo", "C Charlie|Charlie"}));
    EXPECT_EQ(code(), "B");
    EXPECT_FALSE(table.eof());
    EXPECT_FALSE(table.bof());
    EXPECT_EQ(link.text("LONGNAME"), "B Bravo"); // recalculated for the current record
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(m.currentRow(), 1);
    // Rows count from 0 and record numbers from 1, so row 2 is record 3; a row past the end gives
    // 0.
    EXPECT_EQ(m.recNoAt(2), 3);
    EXPECT_EQ(m.recNoAt(3), 0);
}

TEST_F(GridTest, ChoosingARowMovesTheCursorUnlessTheScreenRefusesToLeaveTheRecord)
{
    add("A", "Alpha");
    add("B", "Bravo");
    DataLink link(table);
    link.first();
    GridModel m(link);
    m.setColumns({{"NAME", "Name"}});
    EXPECT_TRUE(m.moveTo(1));
    EXPECT_EQ(code(), "B");
    EXPECT_EQ(m.currentRow(), 1);

    // Leaving a record being edited has to post it first, so refusing the post keeps the cursor on
    // B.
    link.beforePost = [] { return false; };
    QString error;
    ASSERT_TRUE(link.edit());
    ASSERT_TRUE(link.setFieldText("NAME", "Bee", &error));
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), "Bee"); // the typed value shows
    EXPECT_FALSE(m.moveTo(0));
    EXPECT_EQ(code(), "B");
    link.cancel();
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), "Bravo");
    // The edit is already cancelled, so this refusal comes from the row being out of range.
    EXPECT_FALSE(m.moveTo(5));
}

TEST_F(GridTest, PostsAndDeletesUpdateTheRows)
{
    add("A", "Alpha");
    add("B", "Bravo");
    add("C", "Charlie");
    DataLink link(table);
    link.first();
    GridModel m(link);
    m.setColumns({{"CODE", "Code"}, {"NAME", "Name"}});
    ASSERT_EQ(rows(m).size(), 3);
    ResetCounter count(m);
    QString error;

    // A change that keeps the record's place re-reads only its row.
    link.next();
    ASSERT_TRUE(link.edit());
    ASSERT_TRUE(link.setFieldText("NAME", "Bee", &error));
    ASSERT_TRUE(link.post());
    EXPECT_EQ(count.resets, 0);
    EXPECT_EQ(rows(m), (QStringList{"A|Alpha", "B|Bee", "C|Charlie"}));

    // A change of the key moves the record: the rows are read again.
    ASSERT_TRUE(link.edit());
    ASSERT_TRUE(link.setFieldText("CODE", "Z", &error));
    ASSERT_TRUE(link.post());
    EXPECT_EQ(count.resets, 1);
    // Z sorts after C, so the edited record goes from row 1 to row 2 and stays current.
    EXPECT_EQ(rows(m), (QStringList{"A|Alpha", "C|Charlie", "Z|Bee"}));
    EXPECT_EQ(m.currentRow(), 2);

    ASSERT_TRUE(link.insert());
    EXPECT_EQ(m.currentRow(), -1); // a record being inserted has no row yet
    ASSERT_TRUE(link.setFieldText("CODE", "B", &error));
    ASSERT_TRUE(link.setFieldText("NAME", "Beta", &error));
    ASSERT_TRUE(link.post());
    EXPECT_EQ(count.resets, 2);
    EXPECT_EQ(rows(m), (QStringList{"A|Alpha", "B|Beta", "C|Charlie", "Z|Bee"}));
    // The new code B falls between A and C, which makes it row 1.
    EXPECT_EQ(m.currentRow(), 1);

    ASSERT_TRUE(link.deleteRecord());
    EXPECT_EQ(count.resets, 3);
    EXPECT_EQ(rows(m), (QStringList{"A|Alpha", "C|Charlie", "Z|Bee"}));
    // The cursor passes to C, the record after the deleted one, which now takes row 1.
    EXPECT_EQ(m.currentRow(), 1);
}

TEST_F(GridTest, RowsAskedForWhileTheCursorCannotMoveComeOnceItCan)
{
    add("A", "Alpha");
    add("B", "Bravo");
    DataLink link(table);
    link.first();
    GridModel m(link);
    m.setColumns({{"NAME", "Name"}});
    ResetCounter count(m);
    link.seek("X", db::SeekMode::Exact); // the end of the table: nothing current
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), "");
    EXPECT_EQ(m.currentRow(), -1);
    link.first();
    // One dataChanged tells the views to ask again for cells that were answered empty; the row
    // itself was there all along.
    EXPECT_EQ(count.changes, 1);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), "Alpha");
}

TEST_F(GridTest, ALargeTableIsReadOnlyAroundWhatIsShown)
{
    const int n = 100000;
    addMany(n);
    DataLink link(table);
    link.setIndexName("NAME");
    link.first();
    GridModel m(link);
    m.setColumns({{"NAME", "Name"}, {"QTY", "Quantity"}});
    EXPECT_EQ(m.rowCount(), n);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), "Name 00000");
    EXPECT_EQ(m.data(m.index(n - 1, 0)).toString(), "Name 99999");
    EXPECT_EQ(m.data(m.index(n / 2, 0)).toString(), "Name 50000");
    EXPECT_EQ(m.data(m.index(n / 2 + 1, 1)).toString(), "20001");
    EXPECT_LE(m.cachedRows(), GridModel::BlockSize * GridModel::MaxBlocks);
    // The reads at the far end and in the middle left the cursor on the first record.
    EXPECT_EQ(m.currentRow(), 0);

    // A seek far into the table finds its row from the rows around it.
    struct Case {
        const char* name;
        int row;
    } cases[] = {{"NAME 99990", 99990}, {"NAME 00300", 300}, {"NAME 61234", 61234}, {"NAME 50130", 50130}};
    for (const Case& c : cases) {
        ASSERT_TRUE(link.seek(c.name, db::SeekMode::Exact));
        EXPECT_EQ(m.currentRow(), c.row) << c.name;
        // The seek keys are in upper case while the stored names read like "Name 99990", so the
        // name is raised before comparing.
        EXPECT_EQ(table["NAME"].asString().toUpper(), c.name);
    }
    // Touches 101 rows spread over the table, from 0 to 99700; the number is padded to five
    // digits, as in "Name 00997".
    for (int r = 0; r < n; r += 997)
        ASSERT_EQ(m.data(m.index(r, 0)).toString(), QString("Name %1").arg(r, 5, 10, QChar('0')));
    EXPECT_LE(m.cachedRows(), GridModel::BlockSize * GridModel::MaxBlocks);

    // Descending order: rows and positions run the other way.
    link.setIndexName("NAMEDOWN");
    ASSERT_TRUE(link.gotoRecord(11)); // the eleventh record added
    // Names count from 0, so record 11 is "Name 00010"; ten names sort below it, which puts it at
    // row 99999 - 10 = 99989, that is n - 11.
    EXPECT_EQ(m.currentRow(), n - 11);
    EXPECT_EQ(m.data(m.index(n - 11, 0)).toString(), "Name 00010");
}
