// The "Extras" and "Source codes" pages: scheme extras that cannot be changed, editing and
// accepting an extra, new source codes, and the protected and used sources.
#include "SetupFixture.h"

#include "dataui/DataGrid.h"
#include "dataui/DataNavigator.h"
#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "master/setup/ExtrasPage.h"
#include "master/setup/SourcePage.h"
#include "support/QtPrinters.h"
#include "platform/PageControl.h"

#include <QLineEdit>
#include <QPushButton>

using namespace setuptest;
using platform::Answer;

namespace {

// Both helpers go through the current screen, so open() has to run first. A pointer taken from
// page() dies with that screen, which is why the tests fetch it again after each open().
struct Extras : SetupFixture {
    TExtrasPage* page() { return screen->Extras; }
    void toPage() { screen->MaintTab->setCurrentIndex(TLocMaint::ExtrasPage); }
    // A failed ASSERT in a helper returns from the helper alone. The test body then goes on with
    // whatever record is current, so later failures may only echo this one.
    void goTo(const char* item) { ASSERT_TRUE(screen->Data().ExtraLink->seek(QString(item), db::SeekMode::Exact)); }
};

struct Sources : SetupFixture {
    TSourcePage* page() { return screen->Sources; }
    void toPage() { screen->MaintTab->setCurrentIndex(TLocMaint::SourceCodesPage); }
    void goTo(const char* code) { ASSERT_TRUE(screen->Data().SourceLink->seek(QString(code), db::SeekMode::Exact)); }
};

} // namespace

TEST_F(Extras, SchemeExtrasKeepTheirDefinition)
{
    // The VAT code has its own flag because an Irish site unlocks that one field of a scheme
    // extra: "CDW" there expects locked true but vatLocked false.
    struct Case {
        const char* name;
        bool irish;
        const char* item;
        bool locked;
        bool vatLocked;
    };
    const Case cases[] = {
        {"scheme extra", false, "CDW", true, true},
        {"scheme extra at an Irish site", true, "CDW", true, false},
        {"own extra", false, "CSE", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is posted to the site record before open(). The fixture's shared state is not
        // reloaded here, so the table is the only thing this line alters.
        change("SYSTEM", [&](db::Table& t) { t.field("IRISH").setAsBoolean(c.irish); });
        open();
        toPage();
        goTo(c.item);
        TExtrasPage* p = page();
        EXPECT_EQ(p->ExtraDesc->isReadOnly(), c.locked);
        EXPECT_EQ(p->ExtraIPT->isReadOnly(), c.locked);
        EXPECT_EQ(p->ExtraVAT->isReadOnly(), c.vatLocked);
        for (auto* box : {p->RentRev, p->Insure, p->Allow, p->Multi})
            EXPECT_EQ(box->isEnabled(), !c.locked) << box->text().toStdString();
        EXPECT_TRUE(p->Prompt->isEnabled());
        EXPECT_FALSE(p->ExtraCost->isReadOnly());
        EXPECT_FALSE(p->ExtraNominal->isReadOnly());

        // A locked description takes no keystroke.
        focus(p->ExtraDesc);
        type(p->ExtraDesc, "X");
        // Editing is the sign that the key got through: "CSE" enters an edit, while both "CDW"
        // cases stay out of one.
        EXPECT_EQ(screen->Data().ExtraLink->isEditing(), !c.locked);
        // Drops the edit that "CSE" has just begun, so close() has no change to ask about; no
        // answer is scripted for it.
        screen->Data().ExtraLink->cancel();
        ASSERT_TRUE(close());
        screen.reset();
    }
}

TEST_F(Extras, EditAcceptAndReject)
{
    open();
    toPage();
    goTo("CSE");
    TExtrasPage* p = page();
    EXPECT_EQ(p->ExtraVATRate->text(), "20"); // VAT code 1 at the site's rate
    EXPECT_FALSE(p->btnAccept2->isEnabled());

    // This typing is what starts the edit. The checks that follow show the page held on the
    // record: grid hidden, navigator and Close off, Accept on.
    clearAndType(p->ExtraCost, "6.25");
    EXPECT_TRUE(p->ExtraGrid->isHidden());
    EXPECT_TRUE(p->btnAccept2->isEnabled());
    EXPECT_FALSE(p->Navigator->isEnabled());
    EXPECT_FALSE(screen->btnClose->isEnabled());
    // Answers are queued before the click because the question is asked and answered inside the
    // click handler.
    script({Answer::Yes});
    p->btnAccept2Click();
    EXPECT_EQ(boxes().texts(), QStringList{"Confirm record changes"});
    // lookup() opens a table object of its own, so it shows what was posted and not what the
    // screen holds in its edit.
    EXPECT_DOUBLE_EQ(lookup("EXTDEF", "EXTDEF", "CSE", "COST").toDouble(), 6.25);
    EXPECT_FALSE(p->ExtraGrid->isHidden());
    EXPECT_TRUE(screen->btnClose->isEnabled());

    // No to "Confirm record changes" drops the change, as does Reject with Yes.
    for (bool reject : {false, true}) {
        clearAndType(p->ExtraCost, "9");
        script({reject ? Answer::Yes : Answer::No});
        if (reject)
            p->btnReject2Click();
        else
            p->btnAccept2Click();
        EXPECT_FALSE(screen->Data().ExtraLink->isEditing());
        // The typed 9 is gone both ways and the 6.25 accepted earlier is still on file. The second
        // pass therefore starts from the same record as the first.
        EXPECT_DOUBLE_EQ(lookup("EXTDEF", "EXTDEF", "CSE", "COST").toDouble(), 6.25);
    }
    // The VAT rate beside the code follows the code typed.
    clearAndType(p->ExtraVAT, "3");
    // The rate is checked after the field is left. Code 3 gives "5" where code 1 gave "20" at the
    // start.
    leave(p->ExtraVAT);
    EXPECT_EQ(p->ExtraVATRate->text(), "5");
}

TEST_F(Sources, NewCodesAreTypedInPlaceOfTheCode)
{
    open();
    toPage();
    TSourcePage* p = page();
    // Taken before anything is inserted, so the later checks do not depend on how many sources the
    // starting data holds.
    const qint64 sources = count("SOURCE");

    script({Answer::No});
    p->btnInsert4Click();
    EXPECT_TRUE(p->NewCode4->isHidden());

    script({Answer::Yes});
    p->btnInsert4Click();
    ASSERT_FALSE(p->NewCode4->isHidden());
    EXPECT_TRUE(p->SourceCode->isHidden());
    EXPECT_EQ(p->NewCode4->maxLength(), 3);

    // A code on file is refused and the entry stays.
    focus(p->NewCode4);
    type(p->NewCode4, "web");
    EXPECT_EQ(p->NewCode4->text(), "WEB");
    enter(p->NewCode4);
    // The list of boxes is not cleared in this test, so it holds the question answered No, the one
    // answered Yes, and then the refusal of "WEB".
    EXPECT_EQ(boxes().texts(), (QStringList{"Do you wish to add a new source code", "Do you wish to add a new source code",
                                            "This source code is already on file"}));
    EXPECT_FALSE(p->NewCode4->isHidden());
    EXPECT_EQ(count("SOURCE"), sources);

    // A new one is saved at once with an empty description.
    clearAndType(p->NewCode4, "mag");
    // No answer is scripted here: a new code is saved without a question, and the normal code
    // field comes back showing it.
    enter(p->NewCode4);
    EXPECT_TRUE(p->NewCode4->isHidden());
    EXPECT_FALSE(p->SourceCode->isHidden());
    EXPECT_EQ(count("SOURCE"), sources + 1);
    EXPECT_EQ(lookup("SOURCE", "SOURCE", "MAG", "DESC").toString(), "");
    EXPECT_EQ(p->SourceCode->text(), "MAG");
    EXPECT_FALSE(screen->Data().SourceLink->isEditing());

    clearAndType(p->SourceDesc, "Magazine");
    // The description opens an ordinary edit, and no further code can be inserted until it is
    // accepted.
    EXPECT_FALSE(p->btnInsert4->isEnabled());
    script({Answer::Yes});
    p->btnAccept4Click();
    EXPECT_EQ(lookup("SOURCE", "SOURCE", "MAG", "DESC").toString(), "Magazine");
    EXPECT_TRUE(p->btnInsert4->isEnabled());
}

TEST_F(Sources, ProtectedAndUsedSourcesStay)
{
    // The booking is what makes "TEL" a used source, so it must be on file before the page looks
    // at that code.
    append("BOOKING", [](db::Table& t) {
        t.field("RESNO").setAsInteger(3);
        t.field("SOURCE").setAsString("TEL");
    });
    open();
    toPage();
    TSourcePage* p = page();
    struct Case {
        const char* code;
        bool deletable;
        bool descriptionLocked;
    };
    // The two flags differ on purpose: "PRV" is fixed altogether, "TEL" cannot be deleted but its
    // description can change, and "GAR" is free for both.
    for (const Case& c : {Case{"PRV", false, true}, Case{"TEL", false, false}, Case{"GAR", true, false}}) {
        goTo(c.code);
        EXPECT_EQ(p->btnDelete4->isEnabled(), c.deletable) << c.code;
        EXPECT_EQ(p->SourceDesc->isReadOnly(), c.descriptionLocked) << c.code;
    }

    // "PRV": neither deleted nor edited, whatever is tried.
    goTo("PRV");
    // Calling the handler directly goes past the disabled button, so this shows that the handler
    // itself refuses, without even a question.
    p->btnDelete4Click();
    EXPECT_TRUE(boxes().seen.isEmpty());
    EXPECT_FALSE(screen->Data().SourceLink->edit());
    EXPECT_EQ(lookup("SOURCE", "SOURCE", "PRV", "DESC").toString(), "Previous renter");

    goTo("GAR");
    script({Answer::Yes});
    p->btnDelete4Click();
    EXPECT_EQ(boxes().texts(), QStringList{"Do you really want to delete this source code"});
    // lookup() gives an invalid value only when the key is not found or the field has none, so
    // this tells a deleted record from an empty description.
    EXPECT_FALSE(lookup("SOURCE", "SOURCE", "GAR", "DESC").isValid());
    EXPECT_TRUE(lookup("SOURCE", "SOURCE", "TEL", "DESC").isValid());
}

TEST_F(Sources, ClosingAsksForExtrasAndSources)
{
    open();
    screen->MaintTab->setCurrentIndex(TLocMaint::ExtrasPage);
    ASSERT_TRUE(screen->Data().ExtraLink->seek(QString("CSE"), db::SeekMode::Exact));
    clearAndType(screen->Extras->ExtraCost, "7");
    // The source is changed through its data link while the Extras page stays in front, so two
    // tables have open edits when the screen closes.
    ASSERT_TRUE(screen->Data().SourceLink->seek(QString("GAR"), db::SeekMode::Exact));
    ASSERT_TRUE(screen->Data().SourceLink->edit());
    screen->Data().Sources.field("DESC").setAsString("Garages");
    // Answers are used in the order of the questions: Yes saves the extra's cost of 7, and No
    // leaves the source's description as "Garage".
    script({Answer::Yes, Answer::No});
    EXPECT_TRUE(close());
    EXPECT_EQ(boxes().texts(), (QStringList{"Extras information has been changed. Save these changes",
                                            "Source code information has been changed. Save these changes"}));
    EXPECT_DOUBLE_EQ(lookup("EXTDEF", "EXTDEF", "CSE", "COST").toDouble(), 7.0);
    EXPECT_EQ(lookup("SOURCE", "SOURCE", "GAR", "DESC").toString(), "Garage");
}
