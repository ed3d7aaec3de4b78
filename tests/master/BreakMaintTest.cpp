// The breakdown-cover screen offscreen: opening, the frame's modes and hints, adding codes,
// the close question, deleting, Enter moving on and two screens changing one record.
#include "MasterFixture.h"

#include "dataui/EnterMovesOn.h"
#include "dataui/FieldEdit.h"
#include "master/breakdown/BreakMaint.h"

#include <QLineEdit>
#include <QToolButton>

using namespace mastertest;
using master::MaintMode;
using platform::Answer;

namespace {

// Puts codes AA and RS into BREAK, so a screen that opens on the first record shows AA, and
// deleting AA leaves RS. The caption has to be set after MasterFixture::SetUp, which replaces the
// whole shared state; the tests expect it as the window title.
struct BreakScreen : MasterFixture {
    void SetUp() override
    {
        MasterFixture::SetUp();
        makeTables({"BREAK"});
        add("BREAK", {{"BREAK", "AA"}, {"DESC", "Motor club"}, {"EMERGENCY", "0800 111"}});
        add("BREAK", {{"BREAK", "RS"}, {"DESC", "Roadside"}, {"EMERGENCY", "0800 222"}});
        MainState().SetLocation(TMainState::LocScreenCaption, "Breakdown cover");
    }
    TBreakMaint* openScreen() { return keep(new TBreakMaint()); }
};

// Leaves btnDelete out on purpose: in read mode that button also depends on whether deleting is
// allowed, so a test that cares checks it itself.
void expectReadMode(TBreakMaint* s)
{
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    // isVisibleTo asks whether the grid would show if the screen did, so the result does not
    // depend on the window itself being shown.
    EXPECT_TRUE(s->Grid->isVisibleTo(s));
    EXPECT_TRUE(s->Navigator->isEnabled());
    EXPECT_TRUE(s->btnInsert->isEnabled());
    EXPECT_TRUE(s->btnClose->isEnabled());
    EXPECT_FALSE(s->btnAccept->isEnabled());
    EXPECT_FALSE(s->btnReject->isEnabled());
    EXPECT_FALSE(s->BreakCode->isEnabled());
}

// Accept and Reject go on and off together. Pass false while a new code is being typed, when there
// is no record yet to accept or reject, and true while a change to a record is pending. BreakCode
// is disabled in both modes, so the code of a stored record cannot be edited here.
void expectEditMode(TBreakMaint* s, bool accept)
{
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    EXPECT_FALSE(s->Grid->isVisibleTo(s));
    EXPECT_FALSE(s->Navigator->isEnabled());
    EXPECT_FALSE(s->btnInsert->isEnabled());
    EXPECT_FALSE(s->btnClose->isEnabled());
    EXPECT_FALSE(s->btnDelete->isEnabled());
    EXPECT_EQ(s->btnAccept->isEnabled(), accept);
    EXPECT_EQ(s->btnReject->isEnabled(), accept);
    EXPECT_FALSE(s->BreakCode->isEnabled());
}

} // namespace

TEST_F(BreakScreen, OpensInReadModeWithTheFramesControls)
{
    TBreakMaint* s = openScreen();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_FALSE(s->OpenFailed());
    EXPECT_TRUE(s->Ready());
    EXPECT_EQ(s->windowTitle(), "Breakdown cover");
    expectReadMode(s);
    EXPECT_TRUE(s->btnDelete->isEnabled());
    EXPECT_EQ(s->btnInsert->toolTip(), "Insert a new breakdown code");
    EXPECT_EQ(s->btnDelete->toolTip(), "Delete the currently selected breakdown code");
    EXPECT_EQ(s->btnAccept->toolTip(), "Accept amendments made to this breakdown code");
    EXPECT_EQ(s->btnReject->toolTip(), "Reject amendments made to this breakdown code");
    EXPECT_EQ(s->btnClose->toolTip(), "Return to main menu");
    auto* model = s->Grid->model();
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Code");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Description");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Emergency number");
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(s->BreakCode->text(), "AA");
    EXPECT_EQ(s->Description->text(), "Motor club");
    EXPECT_EQ(s->Emergency->text(), "0800 111");
}

TEST_F(BreakScreen, AMissingTableIsReportedAndTheScreenClosesItself)
{
    db::Table t;
    open(t, "BREAK");
    t.close();
    // SetUp has already created BREAK, so the table is dropped here to leave a valid folder that
    // lacks just this one.
    db::Database::openFolder(folder)->dropTable("BREAK");
    // The QPointer becomes null when the screen is deleted. The checks before settle() still reach
    // the object, so the screen outlives its failed opening until the pending events have run.
    QPointer<TBreakMaint> s = openScreen();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith("The file Breakdown (")) << texts()[0].toStdString();
    EXPECT_TRUE(texts()[0].endsWith(") cannot be opened\nReason : The file cannot be found"));
    EXPECT_TRUE(s->OpenFailed());
    EXPECT_FALSE(s->Ready());
    settle();
    EXPECT_TRUE(s.isNull());
    EXPECT_EQ(texts().size(), 1); // no further question on the way out
}

// Each case opens its own screen on the same table. The case that adds AC comes last because the
// record stays on file, and the earlier cases count on finding 2 records.
TEST_F(BreakScreen, AddingACode)
{
    struct Case {
        Answer answer;      // to "Do you wish to add a new breakdown code"
        QString typed;
        QStringList messages; // after the question
        bool added;
        MaintMode modeAfter;
        // True for the duplicate only: the user stays in the field to type another code, while an
        // empty code ends the entry and goes back to read mode.
        bool stillEnteringCode;
    };
    const Case cases[] = {
        {Answer::No, "", {}, false, MaintMode::Read, false},
        {Answer::Yes, "aa", {"This breakdown code is already on file"}, false, MaintMode::Edit, true},
        {Answer::Yes, "  ", {"An empty breakdown code cannot be added"}, false, MaintMode::Read, false},
        {Answer::Yes, "ac", {}, true, MaintMode::Edit, false},
    };
    for (const Case& c : cases) {
        TBreakMaint* s = openScreen();
        // The responder collects boxes for the whole test, so it is emptied to compare this
        // screen's boxes alone.
        responder->seen.clear();
        script({c.answer});
        s->btnInsert->click();
        if (c.answer == Answer::Yes) {
            EXPECT_TRUE(s->EnteringCode());
            // While a code is entered, NewCode has the focus and the disabled BreakCode is hidden.
            EXPECT_TRUE(s->BreakCode->isHidden());
            EXPECT_EQ(QApplication::focusWidget(), s->NewCode);
            expectEditMode(s, false);
            type(s->NewCode, c.typed);
            // The field turns typing into capitals, so "aa" becomes "AA" and meets the record from
            // SetUp; that is what makes it a duplicate.
            EXPECT_EQ(s->NewCode->text(), c.typed.toUpper());
            // Enter leaves the field, which adds the code.
            enter(s->NewCode);
            settle();
        }
        // The whole list is compared, so an extra box fails the case as well as a missing one.
        QStringList expected{"Do you wish to add a new breakdown code"};
        expected << c.messages;
        EXPECT_EQ(texts(), expected) << c.typed.toStdString();
        EXPECT_EQ(s->Mode(), c.modeAfter) << c.typed.toStdString();
        EXPECT_EQ(s->EnteringCode(), c.stillEnteringCode);
        EXPECT_EQ(count("BREAK"), c.added ? 3 : 2);
        if (c.stillEnteringCode)
            EXPECT_EQ(QApplication::focusWidget(), s->NewCode);
        if (c.added) {
            // Written at once with empty texts; edit mode with Accept and Reject on it.
            EXPECT_EQ(stored("BREAK", "BREAK", "AC", "DESC"), "");
            EXPECT_EQ(s->BreakCode->text(), "AC");
            expectEditMode(s, true);
            EXPECT_EQ(QApplication::focusWidget(), s->Description);
            type(s->Description, "Rescue");
            type(s->Emergency, "0800 333");
            // Answers the confirmation that Accept asks before it writes.
            script({Answer::Yes});
            s->btnAccept->click();
            expectReadMode(s);
            EXPECT_EQ(stored("BREAK", "BREAK", "AC", "DESC"), "Rescue");
            EXPECT_EQ(stored("BREAK", "BREAK", "AC", "EMERGENCY"), "0800 333");
        }
        // Deleting the screen here ends its entry before the next case opens one. The fixture's
        // QPointer turns null, so TearDown does not delete it twice.
        delete s;
    }
}

// Leaving the code field writes the record at once with empty texts. What is typed afterwards is a
// separate change on top of it, so Reject drops "Never kept" but not the record ZZ.
TEST_F(BreakScreen, ARejectedNewCodeStaysOnFileWithoutDescription)
{
    TBreakMaint* s = openScreen();
    // The first Yes answers the question to add a code, the second the question to reject;
    // NewCodeExit asks nothing in between.
    script({Answer::Yes, Answer::Yes});
    s->btnInsert->click();
    type(s->NewCode, "ZZ");
    s->NewCodeExit();
    type(s->Description, "Never kept");
    s->btnReject->click();
    EXPECT_EQ(texts(), QStringList({"Do you wish to add a new breakdown code",
                                    "Do you really want to reject the amendments"}));
    expectReadMode(s);
    EXPECT_TRUE(exists("BREAK", "BREAK", "ZZ"));
    EXPECT_EQ(stored("BREAK", "BREAK", "ZZ", "DESC"), "");
}

// Cancel keeps the screen and the change, No closes and drops it, Yes closes and writes it. Yes
// comes last because it alters the stored description from which the other cases start.
TEST_F(BreakScreen, ClosingWithAChangePendingAsksToSave)
{
    struct Case {
        Answer answer;
        bool closes;
        QString storedAfter;
    };
    const Case cases[] = {{Answer::Cancel, false, "Motor club"},
                          {Answer::No, true, "Motor club"},
                          {Answer::Yes, true, "Motor club X"}};
    for (const Case& c : cases) {
        QPointer<TBreakMaint> s = openScreen();
        focus(s->Description);
        // Moves the cursor to the end without selecting, so that typing extends "Motor club" to
        // "Motor club X".
        s->Description->end(false);
        type(s->Description, " X");
        // Typing alone has started the edit; no button was pressed.
        expectEditMode(s, true);
        responder->seen.clear();
        script({c.answer});
        s->close();
        settle();
        EXPECT_EQ(texts(), QStringList{"Breakdown code information has been changed. Save these changes"});
        EXPECT_EQ(s.isNull(), c.closes);
        EXPECT_EQ(stored("BREAK", "BREAK", "AA", "DESC"), c.storedAfter);
        if (!c.closes) {
            // The change is still there to be accepted or rejected.
            expectEditMode(s, true);
            EXPECT_EQ(s->Description->text(), "Motor club X");
            script({Answer::Yes});
            // Ends the edit before the screen is deleted, so the next case finds AA unchanged with
            // no change pending.
            s->btnReject->click();
            delete s.data();
        }
    }
    // In read mode the screen closes without a question.
    responder->seen.clear();
    QPointer<TBreakMaint> s = openScreen();
    s->btnClose->click();
    settle();
    EXPECT_TRUE(s.isNull());
    EXPECT_TRUE(texts().isEmpty());
}

// After No both records remain and the focus goes to the description. After Yes AA is gone and the
// screen shows the next record, RS. The texts of both rounds add up because the list is not
// cleared between them.
TEST_F(BreakScreen, DeleteAsksFirst)
{
    TBreakMaint* s = openScreen();
    script({Answer::No});
    s->btnDelete->click();
    EXPECT_EQ(count("BREAK"), 2);
    EXPECT_EQ(QApplication::focusWidget(), s->Description);
    script({Answer::Yes});
    s->btnDelete->click();
    EXPECT_EQ(texts(), QStringList({"Do you really want to delete this breakdown code",
                                    "Do you really want to delete this breakdown code"}));
    EXPECT_EQ(count("BREAK"), 1);
    EXPECT_FALSE(exists("BREAK", "BREAK", "AA"));
    expectReadMode(s);
    EXPECT_EQ(s->BreakCode->text(), "RS");
}

TEST_F(BreakScreen, EnterMovesToTheNextControl)
{
    TBreakMaint* s = openScreen();
    focus(s->Description);
    enter(s->Description);
    EXPECT_EQ(QApplication::focusWidget(), s->Emergency);
    // Worked out before the key press, so the test does not fix which control follows Emergency,
    // just that Enter and nextControl agree.
    QWidget* next = dataui::EnterMovesOn::nextControl(s->Emergency, s);
    ASSERT_NE(next, nullptr);
    enter(s->Emergency);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(s->Mode(), MaintMode::Read); // Enter changes nothing
}

// Two screens in one process stand for two workstations. The first turns "0800 111" into "0800
// 1119"; the second must wait for that and then change the description without putting the old
// number back.
TEST_F(BreakScreen, TwoWorkstationsChangingOneCodeDoNotOverwriteEachOther)
{
    TBreakMaint* first = openScreen();
    TBreakMaint* second = openScreen();
    focus(first->Emergency);
    first->Emergency->end(false);
    type(first->Emergency, "9");

    // The second waits for the first; the first user accepts meanwhile.
    responder->onBox = [&](const platform::BoxRequest& r) {
        // Accepting asks a question of its own, which runs this handler again; the text and mode
        // checks keep that inner call from accepting twice.
        if (r.text == "Waiting for data on Breakdown" && first->Mode() == MaintMode::Edit) {
            // The responder runs onBox before it takes an answer, so this Yes goes to the
            // confirmation asked inside btnAcceptClick and not to the waiting box.
            responder->script.push_front(Answer::Yes);
            first->btnAcceptClick();
        }
    };
    focus(second->Description);
    second->Description->end(false);
    type(second->Description, "!");
    // The waiting box is recorded before its handler runs, hence it stands ahead of the
    // confirmation raised inside it.
    EXPECT_EQ(texts(), QStringList({"Waiting for data on Breakdown", "Confirm record changes"}));
    EXPECT_EQ(stored("BREAK", "BREAK", "AA", "EMERGENCY"), "0800 1119");
    // The second change starts from the record as the first left it.
    EXPECT_EQ(second->Emergency->text(), "0800 1119");
    EXPECT_EQ(second->Description->text(), "Motor club!");
    script({Answer::Yes});
    second->btnAccept->click();
    EXPECT_EQ(stored("BREAK", "BREAK", "AA", "EMERGENCY"), "0800 1119");
    EXPECT_EQ(stored("BREAK", "BREAK", "AA", "DESC"), "Motor club!");
}
