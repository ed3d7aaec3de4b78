// The frame's state and question flows without widgets: the controls of each mode, Accept,
// Reject, Delete and closing with each answer, and the record lock taken when an edit starts.
#include "MasterFixture.h"

#include "db/DbError.h"
#include "master/frame/MaintFrameCore.h"

using namespace mastertest;
using master::MaintControls;
using master::MaintFrameCore;
using master::MaintMode;
using platform::Answer;
using Outcome = MaintFrameCore::Outcome;

namespace {

// Runs the core on a real table and link but no widgets. The beforeEdit hook does a screen's part:
// whenever the link starts an edit, it takes the record lock and switches the core to edit mode.
struct FrameCore : MasterFixture {
    db::Table table;
    std::unique_ptr<dataui::DataLink> link;
    std::unique_ptr<MaintFrameCore> core;

    void SetUp() override
    {
        MasterFixture::SetUp();
        makeTables({"BREAK"});
        add("BREAK", {{"BREAK", "AA"}, {"DESC", "Old text"}, {"EMERGENCY", "0800 1"}});
        add("BREAK", {{"BREAK", "BB"}, {"DESC", "Second"}});
        // The cursor follows the BREAK index, so it starts on AA, the record the tests change and
        // delete.
        open(table, "BREAK", "BREAK");
        link = std::make_unique<dataui::DataLink>(table);
        core = std::make_unique<MaintFrameCore>(
            *link, master::MaintTexts{"breakdown code", "Do you really want to delete this breakdown code",
                                      "Breakdown code information has been changed. Save these changes", "Breakdown"});
        link->beforeEdit = [this] {
            // The lock comes before the mode change, so the core enters edit mode once the wait
            // for another workstation is over.
            core->lockForEdit();
            core->enterEdit(true);
            return true;
        };
        core->setReady(true);
    }
    void TearDown() override
    {
        // The core refers to the link and the link to the table, so they go in the reverse order
        // of their making, and before the base class forgets the folder's database.
        core.reset();
        link.reset();
        table.close();
        MasterFixture::TearDown();
    }
    // Starts a change of the description of the first record.
    void change(const QString& text)
    {
        // Going back to AA makes repeated calls change the same record.
        link->first();
        ASSERT_TRUE(link->edit());
        // Sets the text in the open edit; the stored record keeps its old value until the edit is
        // posted.
        table.field("DESC").setAsString(text);
    }
};

} // namespace

// In read mode the delete rule decides the Delete button alone. In edit mode Delete is off even
// where the rule allows it, and without accept every control is off, as while a new code is typed.
TEST_F(FrameCore, ControlsFollowTheModeAndTheDeleteRule)
{
    struct Case {
        MaintMode mode;
        // Used by the edit cases alone; enterRead takes no such choice.
        bool accept;
        bool deleteAllowed;
        MaintControls expected;
    };
    //                      grid   nav    insert delete accept reject close
    const Case cases[] = {
        {MaintMode::Read, false, false, {true, true, true, false, false, false, true}},
        {MaintMode::Read, false, true, {true, true, true, true, false, false, true}},
        {MaintMode::Edit, true, true, {false, false, false, false, true, true, false}},
        {MaintMode::Edit, false, true, {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        core->setDeleteAllowed(c.deleteAllowed);
        c.mode == MaintMode::Read ? core->enterRead() : core->enterEdit(c.accept);
        EXPECT_EQ(core->mode(), c.mode);
        EXPECT_TRUE(core->controls() == c.expected) << int(c.mode) << c.accept << c.deleteAllowed;
    }
}

// Both Yes and No end in read mode, but just Yes writes the change. Cancel leaves the edit open
// with its text, so the stored record still reads "Old text".
TEST_F(FrameCore, AcceptConfirmsThenPostsDropsOrStays)
{
    struct Case {
        Answer answer;
        Outcome outcome;
        QString storedAfter;
        bool stillEditing;
    };
    const Case cases[] = {{Answer::Yes, Outcome::Read, "New text", false},
                          {Answer::No, Outcome::Read, "Old text", false},
                          {Answer::Cancel, Outcome::Stayed, "Old text", true}};
    for (const Case& c : cases) {
        change("New text");
        responder->seen.clear();
        script({c.answer});
        EXPECT_EQ(core->accept(), c.outcome);
        EXPECT_EQ(texts(), QStringList{"Confirm record changes"});
        EXPECT_EQ(responder->seen[0].kind, platform::BoxKind::YesNoCancel);
        EXPECT_EQ(stored("BREAK", "BREAK", "AA", "DESC"), c.storedAfter);
        EXPECT_EQ(link->isEditing(), c.stillEditing);
        // After the Cancel case the edit is still open and has to be dropped before change() can
        // start a new one.
        link->cancel();
        // The Yes case has stored "New text". Posting through the link puts "Old text" back
        // without a confirmation, so the next cases compare against the same start.
        if (c.storedAfter != "Old text") {
            change("Old text");
            link->post();
        }
    }
}

// okToAccept is asked before the confirmation: when it returns false no box appears and the edit
// stays open for the user to correct.
TEST_F(FrameCore, AcceptStopsAtTheScreensChecks)
{
    core->okToAccept = [] { return false; };
    change("New text");
    EXPECT_EQ(core->accept(), Outcome::Stayed);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_TRUE(link->isEditing());
    link->cancel();
}

// The edit survives the No, so the second call asks about the same change, and its Yes restores
// the text in the table's own cursor.
TEST_F(FrameCore, RejectAsksAndDropsTheChangeOnYes)
{
    change("New text");
    script({Answer::No});
    EXPECT_EQ(core->reject(), Outcome::Stayed);
    EXPECT_TRUE(link->isEditing());
    script({Answer::Yes});
    EXPECT_EQ(core->reject(), Outcome::Read);
    EXPECT_EQ(texts(), QStringList({"Do you really want to reject the amendments",
                                    "Do you really want to reject the amendments"}));
    EXPECT_FALSE(link->isEditing());
    EXPECT_EQ(table.field("DESC").asString(), "Old text");
}

// The question is the one handed over in MaintTexts. The cursor still stands on AA from its
// opening, and after No the same record is offered again.
TEST_F(FrameCore, DeleteAsksTheScreensQuestion)
{
    script({Answer::No});
    EXPECT_EQ(core->deleteCurrent(), Outcome::Stayed);
    EXPECT_EQ(count("BREAK"), 2);
    script({Answer::Yes});
    EXPECT_EQ(core->deleteCurrent(), Outcome::Read);
    EXPECT_EQ(texts(), QStringList({"Do you really want to delete this breakdown code",
                                    "Do you really want to delete this breakdown code"}));
    EXPECT_EQ(count("BREAK"), 1);
    EXPECT_FALSE(exists("BREAK", "BREAK", "AA"));
}

// A close is refused for Cancel alone, and then edit mode stays. No and Yes both end in read mode,
// with Yes storing the text first; it runs last because it leaves "Saved text" behind.
TEST_F(FrameCore, ClosingWithAPendingChangeAsksToSave)
{
    // Read mode closes without a question.
    core->enterRead();
    EXPECT_TRUE(core->closeQuery());
    EXPECT_TRUE(texts().isEmpty());

    struct Case {
        Answer answer;
        bool closes;
        QString storedAfter;
    };
    const Case cases[] = {{Answer::Cancel, false, "Old text"},
                          {Answer::No, true, "Old text"},
                          {Answer::Yes, true, "Saved text"}};
    for (const Case& c : cases) {
        // Separate texts make it plain which case wrote the record, should a dropped change be
        // stored by mistake.
        change(c.answer == Answer::Yes ? "Saved text" : "Dropped text");
        responder->seen.clear();
        script({c.answer});
        EXPECT_EQ(core->closeQuery(), c.closes);
        EXPECT_EQ(texts(), QStringList{"Breakdown code information has been changed. Save these changes"});
        EXPECT_EQ(stored("BREAK", "BREAK", "AA", "DESC"), c.storedAfter);
        EXPECT_EQ(core->mode(), c.closes ? MaintMode::Read : MaintMode::Edit);
        link->cancel();
    }
}

TEST_F(FrameCore, AnEditWaitsForTheOtherWorkstationAndStartsFromItsChange)
{
    // Another workstation is changing the record.
    db::Table other;
    // A second cursor on the same table plays the other workstation, with its own edit and lock on
    // AA.
    open(other, "BREAK", "BREAK");
    ASSERT_TRUE(other.seek("AA", db::SeekMode::Exact));
    other.edit();
    other.field("DESC").setAsString("Their text");

    // Our change waits, telling the user, until theirs is written.
    responder->onBox = [&](const platform::BoxRequest& r) {
        // Posts just while their edit is open, so a waiting box shown again would not post a
        // second time.
        if (r.text.startsWith("Waiting for data on") && other.state() == db::TableState::Edit)
            other.post();
    };
    link->first();
    // Returns once their post has freed the record, because the hook waits in lockForEdit.
    ASSERT_TRUE(link->edit());
    EXPECT_EQ(texts(), QStringList{"Waiting for data on Breakdown"});
    // The record is read again after the wait. Starting from the "Old text" seen before would
    // write over their change when ours is posted.
    EXPECT_EQ(table.field("DESC").asString(), "Their text");
    EXPECT_EQ(core->mode(), MaintMode::Edit);

    // While ours is open, theirs cannot start; after ours is posted it can.
    try {
        other.edit();
        // Reached just when the edit did not throw. It marks the test as failed but lets it run
        // on.
        ADD_FAILURE() << "the record was not locked";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrRecordLocked);
    }
    table.field("DESC").setAsString("Their text and ours");
    script({Answer::Yes});
    EXPECT_EQ(core->accept(), Outcome::Read);
    // Accepting has released the lock, and their new edit starts from the text we posted.
    EXPECT_NO_THROW(other.edit());
    EXPECT_EQ(other.field("DESC").asString(), "Their text and ours");
    // Gives the record up before the second cursor goes out of scope.
    other.cancel();
}
