/*
 * Checks the rules a DataLink adds to a bare table: which hooks run and in what order, who may
 * refuse an edit or a post, and what the listening controls are told. The usual pattern is to
 * record hook calls in a shared log, take some steps on the link or straight on the table, and
 * compare the whole list. A second cursor on the same folder stands in for another user, to see
 * what is really stored or locked. Tests that log only a later step clear the log just before it.
 */
#include "DataFixture.h"
#include "db/DbError.h"
#include "support/ScriptedResponder.h"


using namespace dataui;
using datatest::DataFixture;

namespace {

struct LinkTest : DataFixture {
    QStringList log;

    void SetUp() override
    {
        DataFixture::SetUp();
        // Entered as B, A, C so that the order of entry differs from the CODE order A, B, C. The
        // cursor starts on A, with QTY 1.
        add("B", "Bravo", 2);
        add("A", "Alpha", 1);
        add("C", "Charlie", 3);
        table.first();
    }

    // Every hook of the link writes its name to the log.
    void logHooks(DataLink& link)
    {
        // The two "before" hooks also decide: true lets the step go on, false stops it. A test
        // that needs another answer assigns its own hook after this call.
        link.beforeEdit = [this] { log << "beforeEdit"; return true; };
        link.afterEdit = [this] { log << "afterEdit"; };
        link.beforePost = [this] { log << "beforePost"; return true; };
        link.afterPost = [this] { log << "afterPost"; };
        link.afterCancel = [this] { log << "afterCancel"; };
        link.afterScroll = [this] { log << "afterScroll"; };
        link.dataChange = [this] { log << "dataChange"; };
    }

    // The NAME of a record as another cursor reads it from the file.
    QString storedName(const QString& code)
    {
        // A new cursor does not see the edit buffer of the fixture's table, so an unposted change
        // still reads as the old value. The check on seek() is an EXPECT because a fatal ASSERT
        // cannot be used in a function that returns a value.
        db::Table other;
        other.setFolder(dir.path());
        other.setTableName("ITEMS");
        other.setIndexName("CODE");
        other.open();
        EXPECT_TRUE(other.seek(code, db::SeekMode::Exact));
        return other["NAME"].asString();
    }
};

// Counts the emissions of a signal.
struct Counter {
    int n = 0;
    template <class Sender, class Signal>
    Counter(Sender* s, Signal sig)
    {
        // The connection keeps this object's address, so a Counter must not be copied or moved and
        // must live as long as signals can arrive.
        QObject::connect(s, sig, [this] { ++n; });
    }
    int count() const { return n; }
    void clear() { n = 0; }
};

// A control whose answer the test sets through ok; commits shows how often the link asked it.
class RefusingControl : public BoundControl {
public:
    int commits = 0;
    bool ok = false;
    bool commit() override
    {
        ++commits;
        return ok;
    }
};

} // namespace

TEST_F(LinkTest, HooksRunAroundEachStepInOrder)
{
    DataLink link(table);
    logHooks(link);
    QString error;

    ASSERT_TRUE(link.edit());
    EXPECT_EQ(link.state(), db::TableState::Edit);
    ASSERT_TRUE(link.setFieldText("NAME", "Able", &error));
    ASSERT_TRUE(link.post());
    EXPECT_EQ(link.state(), db::TableState::Browse);
    ASSERT_TRUE(link.next());
    ASSERT_TRUE(link.edit());
    link.cancel();
    ASSERT_TRUE(link.insert());
    link.cancel();

    // Read in groups: edit gives the first two entries, post the next three, next() the following
    // two, then the second edit two and its cancel two. The insert adds nothing itself; the last
    // pair comes from its cancel.
    EXPECT_EQ(log, (QStringList{"beforeEdit", "afterEdit", "beforePost", "afterPost", "dataChange", "afterScroll",
                                "dataChange", "beforeEdit", "afterEdit", "afterCancel", "dataChange", "afterCancel",
                                "dataChange"}));
    EXPECT_EQ(storedName("A"), "Able");
    EXPECT_EQ(code(), "B"); // the cancelled insert went back to the record before it
}

TEST_F(LinkTest, ABeforeEditThatRefusesLeavesTheRecordInBrowse)
{
    DataLink link(table);
    logHooks(link);
    link.beforeEdit = [this] { log << "beforeEdit"; return false; };
    EXPECT_FALSE(link.edit());
    // startEditing() goes through the same hook as edit(), so the log holds two questions and no
    // afterEdit.
    EXPECT_FALSE(link.startEditing());
    EXPECT_EQ(link.state(), db::TableState::Browse);
    EXPECT_EQ(log, (QStringList{"beforeEdit", "beforeEdit"}));

    // The record is not locked: another cursor can edit it.
    db::Table other;
    other.setFolder(dir.path());
    other.setTableName("ITEMS");
    other.open();
    ASSERT_TRUE(other.gotoRecord(table.recNo()));
    EXPECT_NO_THROW(other.edit());
    other.cancel();
}

TEST_F(LinkTest, ABeforePostThatRefusesKeepsTheRecordInEdit)
{
    DataLink link(table);
    bool allow = false;
    int afterPosts = 0;
    // The hook reads allow at the time of each call, so the test can turn the refusal off later
    // without setting a new hook.
    link.beforePost = [&] { return allow; };
    link.afterPost = [&] { ++afterPosts; };
    QString error;
    ASSERT_TRUE(link.edit());
    ASSERT_TRUE(link.setFieldText("NAME", "Changed", &error));

    EXPECT_FALSE(link.post());
    EXPECT_EQ(link.state(), db::TableState::Edit);
    EXPECT_EQ(table["NAME"].asString(), "Changed");
    EXPECT_EQ(storedName("A"), "Alpha");
    EXPECT_EQ(afterPosts, 0);

    // A move must post first: the refusal keeps the cursor on the record.
    EXPECT_FALSE(link.next());
    EXPECT_FALSE(link.last());
    EXPECT_FALSE(link.seek("C", db::SeekMode::Exact));
    EXPECT_EQ(code(), "A");
    EXPECT_EQ(link.state(), db::TableState::Edit);

    allow = true;
    // The move now posts the waiting change by itself: "Changed" reaches the file, afterPost runs
    // once, and the cursor goes on to B.
    EXPECT_TRUE(link.next());
    EXPECT_EQ(code(), "B");
    EXPECT_EQ(storedName("A"), "Changed");
    EXPECT_EQ(afterPosts, 1);
}

TEST_F(LinkTest, AControlThatRefusesItsTextStopsThePost)
{
    DataLink link(table);
    RefusingControl control;
    link.attach(&control);
    bool beforePostRan = false;
    link.beforePost = [&] { beforePostRan = true; return true; };
    ASSERT_TRUE(link.edit());
    // Attached controls commit their text before beforePost is asked, so a refusal here means the
    // hook never runs and the record stays in edit.
    EXPECT_FALSE(link.post());
    EXPECT_EQ(control.commits, 1);
    EXPECT_FALSE(beforePostRan);
    EXPECT_EQ(link.state(), db::TableState::Edit);
    control.ok = true;
    EXPECT_TRUE(link.post());
    EXPECT_TRUE(beforePostRan);
    link.detach(&control);
    ASSERT_TRUE(link.edit());
    EXPECT_TRUE(link.post());
    // One commit for the refused post and one for the accepted post; after detach() the third post
    // no longer asks the control.
    EXPECT_EQ(control.commits, 2);
}

TEST_F(LinkTest, AnEditStartedStraightOnTheTableStillAsksTheScreen)
{
    DataLink link(table);
    logHooks(link);
    bool allow = true;
    link.beforeEdit = [&] { log << "beforeEdit"; return allow; };

    table.edit(); // as a record lock taken by other code does
    EXPECT_EQ(link.state(), db::TableState::Edit);
    table["NAME"].setAsString("Direct");
    table.post();
    // The link hears of the edit from the table and runs its hooks. beforePost is absent because
    // table.post() does not pass through the link and cannot be refused by it.
    EXPECT_EQ(log, (QStringList{"beforeEdit", "afterEdit", "afterPost", "dataChange"}));

    log.clear();
    allow = false;
    table.edit();
    EXPECT_EQ(table.state(), db::TableState::Browse); // the refusal cancelled it
    // The link undoes the edit by itself, without reporting afterEdit or afterCancel.
    EXPECT_EQ(log, (QStringList{"beforeEdit"}));
    db::Table other;
    other.setFolder(dir.path());
    other.setTableName("ITEMS");
    other.open();
    ASSERT_TRUE(other.gotoRecord(table.recNo()));
    EXPECT_NO_THROW(other.edit()); // and released the lock
    other.cancel();
}

TEST_F(LinkTest, ALockedRecordCannotBeEditedAndTheUserIsTold)
{
    testsupport::ResponderScope responder;
    DataLink link(table);
    db::Table other;
    other.setFolder(dir.path());
    other.setTableName("ITEMS");
    other.open();
    ASSERT_TRUE(other.gotoRecord(table.recNo()));
    other.edit();

    // The two calls treat a lock differently: startEditing() shows the message and returns false,
    // while edit() throws and leaves the reporting to its caller.
    EXPECT_FALSE(link.startEditing());
    EXPECT_EQ(responder->texts(),
              QStringList{QString("The record %1 of table ITEMS is locked by another user").arg(table.recNo())});
    try {
        link.edit();
        // Reached only if edit() did not throw; without it a missing exception would pass
        // unnoticed.
        FAIL() << "edit of a locked record";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrRecordLocked);
    }
    EXPECT_EQ(link.state(), db::TableState::Browse);
    other.cancel();
    EXPECT_TRUE(link.startEditing());
}

TEST_F(LinkTest, CalculatedFieldsFollowTheRecordAndTheTyping)
{
    DataLink link(table);
    // The name is added as "Shout", set as "SHOUT" and read as "shout": calculated names ignore
    // case, as the table's own field names do.
    link.addCalculatedField("Shout");
    int runs = 0;
    link.calcFields = [&] {
        ++runs;
        link.setCalculated("SHOUT", link.table()["NAME"].asString().toUpper() + "!");
    };
    link.calculate();
    EXPECT_EQ(link.text("shout"), "ALPHA!");
    EXPECT_TRUE(link.hasField("Shout"));
    EXPECT_TRUE(link.hasField("name"));
    EXPECT_FALSE(link.hasField("nothing"));

    link.next();
    EXPECT_EQ(link.value("Shout").toString(), "BRAVO!");
    QString error;
    ASSERT_TRUE(link.edit());
    // Typing runs the calculation again before any post, so "BEE!" shows at once; cancel brings
    // back "BRAVO!" along with the stored name.
    ASSERT_TRUE(link.setFieldText("NAME", "Bee", &error));
    EXPECT_EQ(link.text("Shout"), "BEE!");
    link.cancel();
    EXPECT_EQ(link.text("Shout"), "BRAVO!");
    // NAME belongs to the table, and only added calculated fields may be set this way.
    EXPECT_THROW(link.setCalculated("NAME", "x"), db::DbError);
    EXPECT_GT(runs, 0);
}

TEST_F(LinkTest, TypedValuesOutsideAFieldsRangeAreRefused)
{
    DataLink link(table);
    link.setRange("AMOUNT", 0, 99.99);
    link.setRange("PRICE", 1, 99999.99);
    ASSERT_TRUE(link.edit());
    struct Case {
        const char* field;
        const char* text;
        bool ok;
        const char* error;
    } cases[] = {
        {"AMOUNT", "100", false, "'100' is not a valid value for AMOUNT. The allowed range is 0 to 99.99"},
        {"AMOUNT", "-0.01", false, "'-0.01' is not a valid value for AMOUNT. The allowed range is 0 to 99.99"},
        {"AMOUNT", "99.99", true, ""},
        {"AMOUNT", "", true, ""},
        {"AMOUNT", "abc", false, "'abc' is not a valid number"},
        {"PRICE", "0.99", false, "'0.99' is not a valid value for PRICE. The allowed range is 1 to 99999.99"},
        {"PRICE", "99999.99", true, ""},
        {"QTY", "123456", false, "'123456' is too large a number"},
    };
    // The limits themselves are allowed, so 99.99 passes. Empty text means null and is not held to
    // the range. Text that is no number, or is too large for the field's type, gets that message
    // and not the range one.
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(link.setFieldText(c.field, c.text, &error), c.ok) << c.text;
        EXPECT_EQ(error, QString(c.error));
    }
    // Money is held in ten-thousandths: 99999.99 x 10000 = 999999900. AMOUNT is still null because
    // the later "abc" was refused and left the accepted empty value alone.
    EXPECT_EQ(table["PRICE"].asCurrency(), Currency::fromRaw(999999900));
    EXPECT_TRUE(table["AMOUNT"].isNull());
}

TEST_F(LinkTest, OrderScopeAndFilterRebuildGridsAndGoToTheFirstRecord)
{
    DataLink link(table);
    Counter content(&link, &DataLink::contentChanged);
    // A is last in the descending order, yet the cursor stays on it; a new order does not by
    // itself move to the first record.
    ASSERT_TRUE(link.setIndexName("NAMEDOWN"));
    EXPECT_EQ(code(), "A"); // the same record, in the new order
    EXPECT_EQ(content.count(), 1);
    link.first();
    EXPECT_EQ(code(), "C");

    ASSERT_TRUE(link.setIndexName("CODE"));
    ASSERT_TRUE(link.setScope("B", "C"));
    EXPECT_EQ(code(), "B");
    EXPECT_EQ(table.recordCount(), 2);
    ASSERT_TRUE(link.cancelScope());
    EXPECT_EQ(code(), "A");
    ASSERT_TRUE(link.setFilter("QTY > 1"));
    EXPECT_EQ(code(), "B");
    EXPECT_EQ(table.recordCount(), 2);
    ASSERT_TRUE(link.setFilter(""));
    EXPECT_FALSE(table.filtered());
    EXPECT_EQ(table.recordCount(), 3);
    // One signal for each change of order, scope or filter: two orders, scope set and cancelled,
    // filter set and cleared. The call to first() adds none.
    EXPECT_EQ(content.count(), 6);

    // A filter changed straight on the table is noticed at the next move.
    table.setFilter("QTY = 3");
    table.setFiltered(true);
    table.first();
    EXPECT_EQ(content.count(), 7);
    link.resync();
    EXPECT_EQ(content.count(), 8);
}

TEST_F(LinkTest, ASeekThatFindsNothingCanLeaveTheCursorWhereItWas)
{
    DataLink link(table);
    logHooks(link);
    link.next();
    log.clear();
    // No code begins with X, so the cursor stays on B and no hook runs, as if the seek had not
    // been made.
    EXPECT_FALSE(link.seekOrStay("X", db::SeekMode::Partial));
    EXPECT_EQ(code(), "B");
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(link.seekOrStay("C", db::SeekMode::Partial));
    EXPECT_EQ(code(), "C");
    EXPECT_EQ(log, (QStringList{"afterScroll", "dataChange"}));
}

TEST_F(LinkTest, QuietMovesPutTheCursorBackWithoutTellingAnyone)
{
    DataLink link(table);
    logHooks(link);
    Counter changed(&link, &DataLink::recordChanged);
    link.addCalculatedField("CODE2");
    link.calcFields = [&] { link.setCalculated("CODE2", link.table()["CODE"].asString() + link.table()["CODE"].asString()); };
    link.next();
    log.clear();
    changed.clear();
    {
        // When the keeper goes out of scope it puts back the record and its calculated fields.
        // Inside the block CODE2 is "CC"; after it "BB" again, with no hook or signal.
        DataLink::CursorKeeper keep(link);
        table.last();
        link.calculate();
        EXPECT_EQ(link.text("CODE2"), "CC");
    }
    EXPECT_EQ(code(), "B");
    EXPECT_EQ(link.text("CODE2"), "BB");
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(changed.count(), 0);

    struct Case {
        const char* at;
        bool prior, next;
    } cases[] = {{"A", false, true}, {"B", true, true}, {"C", true, false}};
    // The answer depends on the neighbouring records, but asking must not move the cursor, hence
    // the check on code() after both questions.
    for (const Case& c : cases) {
        ASSERT_TRUE(link.seek(c.at, db::SeekMode::Exact));
        EXPECT_EQ(link.hasPrior(), c.prior) << c.at;
        EXPECT_EQ(link.hasNext(), c.next) << c.at;
        EXPECT_EQ(code(), c.at);
    }
    link.next(); // past the last record
    EXPECT_FALSE(link.hasNext());
    EXPECT_TRUE(link.hasPrior());
    // Z sorts after every code, so the failed seek leaves no current record. There is still a
    // prior one, but nothing to edit, and edit() returns false instead of throwing.
    link.seek("Z", db::SeekMode::Exact); // the end of the table after a failed seek
    EXPECT_FALSE(link.hasNext());
    EXPECT_TRUE(link.hasPrior());
    ASSERT_TRUE(link.edit() == false); // nothing to edit there
}

TEST_F(LinkTest, DeletingMovesToTheNextRecordAndRebuildsGrids)
{
    DataLink link(table);
    logHooks(link);
    Counter content(&link, &DataLink::contentChanged);
    link.next();
    log.clear();
    // B goes and its successor C becomes current. Grids must drop a row, so contentChanged comes
    // as well as the usual scroll and data hooks.
    ASSERT_TRUE(link.deleteRecord());
    EXPECT_EQ(code(), "C");
    EXPECT_EQ(content.count(), 1);
    EXPECT_EQ(log, (QStringList{"afterScroll", "dataChange"}));
    EXPECT_EQ(table.recordCount(), 2);

    // Deleting a record being inserted only drops the insert.
    ASSERT_TRUE(link.insert());
    ASSERT_TRUE(link.deleteRecord());
    EXPECT_EQ(link.state(), db::TableState::Browse);
    EXPECT_EQ(table.recordCount(), 2);
}

TEST_F(LinkTest, RefreshReadsTheRecordAgainOrTheFirstWhenItIsGone)
{
    DataLink link(table);
    logHooks(link);
    link.last();
    db::Table other;
    other.setFolder(dir.path());
    other.setTableName("ITEMS");
    other.open();
    ASSERT_TRUE(other.gotoRecord(table.recNo()));
    other.edit();
    other["NAME"].setAsString("Renamed");
    other.post();
    log.clear();
    // The record still exists, so the cursor does not move: only dataChange runs, not afterScroll.
    link.refresh();
    EXPECT_EQ(table["NAME"].asString(), "Renamed");
    EXPECT_EQ(log, (QStringList{"dataChange"}));

    other.deleteRecord();
    log.clear();
    // The current record C was deleted through the other cursor, so refresh falls back to the
    // first record and reports a scroll too.
    link.refresh();
    EXPECT_EQ(code(), "A");
    EXPECT_EQ(log, (QStringList{"afterScroll", "dataChange"}));
}
