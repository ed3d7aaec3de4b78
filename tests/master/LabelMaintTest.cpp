// The label-format screen offscreen: the detail panel on an empty table, adding a format
// through the question box, rejecting its first amendments and the ranges of the fields.
#include "MasterFixture.h"

#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "master/labels/LabelMaint.h"

#include <QToolButton>

using namespace mastertest;
using master::MaintMode;
using platform::Answer;

namespace {

// LABSIZE comes with four starting formats, L14 first, and the tests count from there. The caption
// is set after the base SetUp because that call replaces the shared state.
struct LabelScreen : MasterFixture {
    void SetUp() override
    {
        MasterFixture::SetUp();
        makeTables({"LABSIZE"});
        MainState().SetLocation(TMainState::LocScreenCaption, "Label formats");
    }
    TLabelMaint* openScreen() { return keep(new TLabelMaint()); }
};

} // namespace

TEST_F(LabelScreen, TheStartingFormatsAreListed)
{
    TLabelMaint* s = openScreen();
    EXPECT_EQ(s->windowTitle(), "Label formats");
    EXPECT_EQ(s->Grid->model()->rowCount(), 4);
    EXPECT_EQ(s->Grid->model()->headerData(0, Qt::Horizontal).toString(), "Code");
    EXPECT_EQ(s->Grid->model()->headerData(1, Qt::Horizontal).toString(), "Description");
    EXPECT_TRUE(s->DetailPanel->isVisibleTo(s));
    EXPECT_TRUE(s->btnDelete->isEnabled());
    EXPECT_EQ(s->Code->text(), "L14");
    // Measurements show two decimals, so a stored 0.6 reads "0.60", while a count such as
    // LABACROSS shows none.
    EXPECT_EQ(s->Edits["TOPM"]->text(), "0.60");
    EXPECT_EQ(s->Edits["LABACROSS"]->text(), "2");
    EXPECT_EQ(s->btnInsert->toolTip(), "Insert a new label format");
}

TEST_F(LabelScreen, AnEmptyTableShowsNoDetailUntilAFormatExists)
{
    // Removes the starting formats before the screen opens, so it has no record to show or delete.
    clear("LABSIZE");
    TLabelMaint* s = openScreen();
    EXPECT_FALSE(s->DetailPanel->isVisibleTo(s));
    EXPECT_FALSE(s->btnDelete->isEnabled());
    // The responder writes this into the question box just before it answers, and Button1 then
    // accepts it.
    responder->typed = {"a4"};
    script({Answer::Button1});
    s->btnInsert->click();
    EXPECT_EQ(texts(), QStringList{"Please enter the new label format code"});
    EXPECT_TRUE(s->DetailPanel->isVisibleTo(s));
    // The code keeps its small letter; unlike a breakdown code it is not turned into capitals.
    EXPECT_EQ(s->Code->text(), "a4");
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    EXPECT_TRUE(s->btnAccept->isEnabled());
    EXPECT_TRUE(s->btnReject->isEnabled());
}

// A refused code leaves the screen in read mode, and a code of spaces counts as empty. X1 is first
// typed and turned down with Button2, then added in the last case, because a stored format would
// change the count for the others.
TEST_F(LabelScreen, AddingAFormat)
{
    struct Case {
        Answer button;
        QString typed;
        QStringList messages; // after the question
        bool added;
    };
    const Case cases[] = {
        {Answer::Button2, "X1", {}, false},                                      // Reject
        {Answer::Button1, "", {"An empty label format code cannot be added"}, false},
        {Answer::Button1, " ", {"An empty label format code cannot be added"}, false},
        {Answer::Button1, "L21", {"This label format is already on file"}, false},
        {Answer::Button1, "X1", {}, true},
    };
    for (const Case& c : cases) {
        TLabelMaint* s = openScreen();
        responder->seen.clear();
        // A list of one entry even for an empty text, so the responder does set the box to that
        // text.
        responder->typed = {c.typed};
        script({c.button});
        s->btnInsert->click();
        QStringList expected{"Please enter the new label format code"};
        expected << c.messages;
        EXPECT_EQ(texts(), expected) << c.typed.toStdString();
        EXPECT_EQ(count("LABSIZE"), c.added ? 5 : 4);
        EXPECT_EQ(s->Mode(), c.added ? MaintMode::Edit : MaintMode::Read);
        if (c.added) {
            // A new format is stored at once with 0 in its measurements and counts and an empty
            // description; the screen shows the 0 of TOPM as "0.00".
            for (const char* f : {"TOPM", "BOTM", "LEFTM", "RIGHTM", "LAB_WIDTH", "LAB_HEIGHT", "I_WIDTH", "I_HEIGHT",
                                  "LABACROSS", "LABDOWN"})
                EXPECT_EQ(stored("LABSIZE", "CODE", "X1", f), "0") << f;
            EXPECT_EQ(stored("LABSIZE", "CODE", "X1", "DESC"), "");
            EXPECT_EQ(s->Edits["TOPM"]->text(), "0.00");
        }
        delete s;
    }
}

// The format is on file before the first amendment, so rejecting takes back the description and
// the 1 in TOPM but leaves Z9 with its zeros.
TEST_F(LabelScreen, RejectingTheFirstAmendmentsKeepsTheNewFormat)
{
    TLabelMaint* s = openScreen();
    responder->typed = {"Z9"};
    script({Answer::Button1, Answer::Yes});
    s->btnInsert->click();
    type(s->Description, "Never kept");
    type(s->Edits["TOPM"], "1");
    s->btnReject->click();
    EXPECT_EQ(texts(), QStringList({"Please enter the new label format code",
                                    "Do you really want to reject the amendments"}));
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_EQ(stored("LABSIZE", "CODE", "Z9", "DESC"), "");
    EXPECT_EQ(stored("LABSIZE", "CODE", "Z9", "TOPM"), "0");
}

TEST_F(LabelScreen, MeasurementsAndCountsKeepToTheirRanges)
{
    struct Case {
        const char* field;
        QString typed;
        bool refused;
        QString storedAfter;
    };
    const Case cases[] = {{"TOPM", "100", true, "0.6"},     {"TOPM", "99.99", false, "99.99"},
                          {"I_WIDTH", "-1", true, "0.11"},  {"LABACROSS", "100", true, "2"},
                          {"LABDOWN", "99", false, "99"}};
    for (const Case& c : cases) {
        TLabelMaint* s = openScreen();
        responder->seen.clear();
        dataui::FieldEdit* edit = s->Edits[c.field];
        focus(edit);
        // With the old text selected, typing replaces it; otherwise "100" would be joined to
        // "0.60".
        edit->selectAll();
        type(edit, c.typed);
        script({Answer::Yes});
        s->btnAccept->click();
        if (c.refused) {
            // The Yes does not get the value stored: a message with the allowed range follows and
            // the edit stays open.
            ASSERT_EQ(texts().size(), 2) << c.field;
            EXPECT_TRUE(texts()[1].contains("The allowed range is")) << texts()[1].toStdString();
            EXPECT_EQ(s->Mode(), MaintMode::Edit);
            // A refused value is still pending, so it is rejected before the screen is deleted and
            // the next case opens L14 again.
            script({Answer::Yes});
            s->btnReject->click();
        } else {
            EXPECT_EQ(texts(), QStringList{"Confirm record changes"});
            EXPECT_EQ(s->Mode(), MaintMode::Read);
        }
        EXPECT_EQ(stored("LABSIZE", "CODE", "L14", c.field), c.storedAfter) << c.field;
        delete s;
    }
}
