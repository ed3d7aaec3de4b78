/*
 * Exercises the controls that show and edit a table's fields through a shared data link, driven by
 * simulated focus, clicks and keys. A change starts in a control, asks the link to put the record
 * into editing, waits as pending text or goes straight to the field, and reaches the disk when the
 * link posts. The tests check each of these stages separately: control text, link state, field
 * value and stored record. They also go the other way, where moving, cancelling or setting a field
 * by program must refresh the controls.
 */
#include "DataFixture.h"
#include "Keys.h"
#include "dataui/FieldCheckBox.h"
#include "dataui/FieldComboBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "dataui/FieldMemo.h"
#include "support/ScriptedResponder.h"

#include <QLocale>
#include <QVBoxLayout>

using namespace dataui;
using namespace datatest;

namespace {

// The controls belong to the form, so they are still alive when the link is destroyed in TearDown.
struct ControlsTest : DataFixture {
    QWidget form;
    QVBoxLayout* layout = nullptr;
    std::unique_ptr<DataLink> link;
    int beforeEdits = 0;
    bool allowEdit = true;

    // The date, amount and notes go to the first record alone, so moving on to Bravo shows how the
    // controls display empty fields. These edits go through the table itself, before the link
    // exists, so they do not count in beforeEdits.
    void SetUp() override
    {
        DataFixture::SetUp();
        add("A", "Alpha", 1);
        add("B", "Bravo", 2);
        table.first();
        table.edit();
        table["STARTED"].setAsDate(QDate(2024, 3, 7));
        table["AMOUNT"].setAsFloat(12.5);
        table["NOTES"].setAsString("first line");
        table.post();
        link = std::make_unique<DataLink>(table);
        // The link asks this before it starts an edit. Returning false refuses the edit and leaves
        // the record in Browse.
        link->beforeEdit = [this] {
            ++beforeEdits;
            return allowEdit;
        };
        layout = new QVBoxLayout(&form);
    }

    void TearDown() override
    {
        link.reset();
        DataFixture::TearDown();
    }

    // Adding a widget to the form's layout makes the form its parent, so the form deletes it and
    // the tests must not.
    template <class W>
    W* place(W* w)
    {
        layout->addWidget(w);
        return w;
    }

    // Reads the record through a second table object, so it sees what was posted and not the edit
    // buffer of the fixture's table.
    QString stored(const QString& field)
    {
        db::Table other;
        other.setFolder(dir.path());
        other.setTableName("ITEMS");
        other.open();
        EXPECT_TRUE(other.gotoRecord(table.recNo()));
        return other[field].asString();
    }
};

} // namespace

TEST_F(ControlsTest, AnEditShowsTheFieldInTheSystemsFormsAndTakesAtMostItsWidth)
{
    // American conventions would put the month first, so 07/03/2024 for 7 March shows that the
    // edit does not follow the default locale. The default is process-wide and is therefore put
    // back at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* name = place(new FieldEdit(link.get(), "NAME"));
    auto* started = place(new FieldEdit(link.get(), "STARTED"));
    auto* amount = place(new FieldEdit(link.get(), "AMOUNT"));
    auto* price = place(new FieldEdit(link.get(), "PRICE"));
    EXPECT_EQ(name->text(), "Alpha");
    EXPECT_EQ(name->maxLength(), 20);
    EXPECT_EQ(started->text(), "07/03/2024");
    EXPECT_EQ(started->maxLength(), 10);
    EXPECT_EQ(amount->text(), "12.50");
    EXPECT_EQ(amount->maxLength(), 8);
    EXPECT_EQ(price->text(), "");
    amount->setDecimals(0);
    // 12.5 without decimals becomes 13: the half goes up, not to the even 12.
    EXPECT_EQ(amount->text(), "13");

    link->next();
    EXPECT_EQ(name->text(), "Bravo");
    EXPECT_EQ(started->text(), "");
    QLocale::setDefault(QLocale::c());
}

TEST_F(ControlsTest, TheFirstKeystrokeStartsEditingAndTheTextIsWrittenOnLeaving)
{
    auto* name = place(new FieldEdit(link.get(), "NAME"));
    auto* other = place(new FieldEdit(link.get(), "CODE"));
    focus(name);
    name->end(false);
    press(name, Qt::Key_Left); // moving the cursor changes nothing
    EXPECT_EQ(link->state(), db::TableState::Browse);
    // The Left key put the cursor before the last letter; without this the typed text would give
    // "Alphxya".
    name->end(false);
    type(name, "xy");
    EXPECT_EQ(link->state(), db::TableState::Edit);
    // Two keys were typed but the hook ran once, because the second found the record already in
    // Edit.
    EXPECT_EQ(beforeEdits, 1);
    EXPECT_EQ(name->text(), "Alphaxy");
    EXPECT_TRUE(name->isPending());
    EXPECT_EQ(table["NAME"].asString(), "Alpha"); // not written while typing

    // Losing the focus moves the pending text into the field; the record on disk changes at the
    // post.
    focus(other);
    EXPECT_FALSE(name->isPending());
    EXPECT_EQ(table["NAME"].asString(), "Alphaxy");
    ASSERT_TRUE(link->post());
    EXPECT_EQ(stored("NAME"), "Alphaxy");

    // Backspace is a change too.
    focus(name);
    name->end(false);
    press(name, Qt::Key_Backspace);
    EXPECT_EQ(link->state(), db::TableState::Edit);
    ASSERT_TRUE(link->post()); // a post takes the pending text
    EXPECT_EQ(stored("NAME"), "Alphax");
}

TEST_F(ControlsTest, AKeystrokeIsDroppedWhenTheRecordMayNotBeEdited)
{
    testsupport::ResponderScope responder;
    auto* name = place(new FieldEdit(link.get(), "NAME"));
    focus(name);
    allowEdit = false;
    type(name, "z");
    EXPECT_EQ(name->text(), "Alpha");
    EXPECT_EQ(link->state(), db::TableState::Browse);
    EXPECT_FALSE(name->isPending());

    // Locked by another user: the user is told and the key is dropped.
    allowEdit = true;
    db::Table other;
    other.setFolder(dir.path());
    other.setTableName("ITEMS");
    other.open();
    ASSERT_TRUE(other.gotoRecord(table.recNo()));
    // The second table's edit holds the record, and allowEdit is true again, so the refusal below
    // comes from the lock and not from the hook.
    other.edit();
    type(name, "z");
    EXPECT_EQ(name->text(), "Alpha");
    EXPECT_EQ(responder->texts(), QStringList{QString("The record %1 of table ITEMS is locked by another user").arg(table.recNo())});
    other.cancel();
}

TEST_F(ControlsTest, UpperCaseEditsAndBadTextThatIsRefusedAtThePost)
{
    testsupport::ResponderScope responder;
    auto* code = place(new FieldEdit(link.get(), "CODE"));
    auto* started = place(new FieldEdit(link.get(), "STARTED"));
    code->setUpperCase(true);
    focus(code);
    code->selectAll();
    type(code, "ab1x");
    EXPECT_EQ(code->text(), "AB1"); // three characters at most
    focus(started);
    // The old date already fills the ten characters allowed, so it must be selected for the new
    // one to replace it.
    started->selectAll();
    type(started, "31/02/2024");
    EXPECT_EQ(responder->texts(), QStringList{});

    // A failed post keeps both the edit and the typed text, so the user can correct the date and
    // post again without losing the change to CODE.
    EXPECT_FALSE(link->post());
    EXPECT_EQ(responder->texts(), QStringList{"'31/02/2024' is not a valid date"});
    EXPECT_EQ(link->state(), db::TableState::Edit);
    EXPECT_TRUE(started->isPending());

    started->selectAll();
    type(started, "29/02/2024");
    ASSERT_TRUE(link->post());
    EXPECT_EQ(stored("CODE"), "AB1");
    EXPECT_EQ(stored("STARTED"), "29/02/2024");
    EXPECT_EQ(started->text(), "29/02/2024");
}

TEST_F(ControlsTest, CancellingOrAProgramChangeReplacesTheTypedText)
{
    auto* name = place(new FieldEdit(link.get(), "NAME"));
    auto* code = place(new FieldEdit(link.get(), "CODE"));
    focus(name);
    name->end(false);
    type(name, "q");
    EXPECT_TRUE(name->isPending());
    link->cancel();
    EXPECT_EQ(name->text(), "Alpha");
    EXPECT_FALSE(name->isPending());

    ASSERT_TRUE(link->edit());
    QString error;
    // Reaches the control through the link, without focus or keys, and shows at once.
    ASSERT_TRUE(link->setFieldText("CODE", "Q", &error)); // set by the program
    EXPECT_EQ(code->text(), "Q");
    link->cancel();
    EXPECT_EQ(code->text(), "A");
}

TEST_F(ControlsTest, AMemoTakesLinesAndIsWrittenOnPost)
{
    auto* notes = place(new FieldMemo(link.get(), "NOTES"));
    EXPECT_EQ(notes->toPlainText(), "first line");
    focus(notes);
    notes->moveCursor(QTextCursor::End);
    enter(notes);
    type(notes, "second");
    EXPECT_EQ(link->state(), db::TableState::Edit);
    EXPECT_EQ(notes->toPlainText(), "first line\nsecond");
    ASSERT_TRUE(link->post());
    EXPECT_EQ(stored("NOTES"), "first line\nsecond");
    link->next();
    EXPECT_EQ(notes->toPlainText(), "");
}

TEST_F(ControlsTest, CheckBoxesStoreLogicalsOrTheirTwoTexts)
{
    auto* active = place(new FieldCheckBox("Active", link.get(), "ACTIVE"));
    auto* flag = place(new FieldCheckBox("Flag", link.get(), "FLAG"));
    EXPECT_FALSE(active->isChecked());
    EXPECT_FALSE(flag->isChecked());

    active->click();
    EXPECT_EQ(link->state(), db::TableState::Edit);
    EXPECT_TRUE(active->isChecked());
    EXPECT_TRUE(table["ACTIVE"].asBoolean());
    flag->click();
    EXPECT_EQ(table["FLAG"].asString(), "Y");
    flag->click();
    EXPECT_EQ(table["FLAG"].asString(), "N");
    // The clicks run from empty to Y, to N and back to Y, which is what the post stores.
    flag->click();
    ASSERT_TRUE(link->post());
    EXPECT_EQ(stored("ACTIVE"), "True");
    EXPECT_EQ(stored("FLAG"), "Y");

    // Other texts for a text field; a value that is neither shows unticked.
    flag->setValues("T", "F");
    // The field still holds Y, which is neither T nor F.
    EXPECT_FALSE(flag->isChecked());
    flag->click();
    EXPECT_EQ(table["FLAG"].asString(), "T");
    link->cancel();

    allowEdit = false;
    active->click();
    EXPECT_TRUE(active->isChecked());
    EXPECT_EQ(link->state(), db::TableState::Browse);
}

TEST_F(ControlsTest, ListsStoreTheChoiceAsACodeOrAsItsText)
{
    auto* kind = place(new FieldComboBox(link.get(), "KIND"));
    kind->setItems({"One", "Two", "Three"});
    EXPECT_EQ(kind->currentIndex(), -1);

    // A code is the entry's position counted from one, in three digits: "002" is index 1, while
    // "004" lies past the three entries. "001" comes last so that the Down key below moves from
    // index 0 to 1.
    struct Case {
        const char* stored;
        int index;
    } cases[] = {{"002", 1}, {"003", 2}, {"004", -1}, {"", -1}, {"x", -1}, {"001", 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(link->edit());
        QString error;
        ASSERT_TRUE(link->setFieldText("KIND", c.stored, &error));
        EXPECT_EQ(kind->currentIndex(), c.index) << c.stored;
        link->post();
    }

    focus(kind);
    press(kind, Qt::Key_Down); // the user picks the next entry
    EXPECT_EQ(link->state(), db::TableState::Edit);
    EXPECT_EQ(kind->currentIndex(), 1);
    EXPECT_EQ(table["KIND"].asString(), "002");
    ASSERT_TRUE(link->post());
    EXPECT_EQ(stored("KIND"), "002");

    kind->setStores(FieldComboBox::Stores::Text);
    EXPECT_EQ(kind->currentIndex(), -1); // "002" is no entry's text
    press(kind, Qt::Key_Down);
    EXPECT_EQ(table["KIND"].asString(), "One");

    // The cancel restores "002" and must come before the refusal: in a record already being edited
    // the hook would not be asked.
    link->cancel();
    allowEdit = false;
    kind->setStores(FieldComboBox::Stores::Code);
    press(kind, Qt::Key_Down);
    EXPECT_EQ(kind->currentIndex(), 1); // refused: the list shows the stored choice again
    EXPECT_EQ(link->state(), db::TableState::Browse);
}

TEST_F(ControlsTest, LabelsAndEditsShowCalculatedFields)
{
    link->addCalculatedField("Caption");
    link->calcFields = [this] { link->setCalculated("Caption", link->table()["NAME"].asString() + " (" + link->table()["CODE"].asString() + ")"); };
    // The link is already on a record, so the first caption has to be calculated explicitly;
    // moving and field changes recalculate it afterwards.
    link->calculate();
    auto* caption = place(new FieldLabel(link.get(), "Caption"));
    auto* edit = place(new FieldEdit(link.get(), "Caption"));
    auto* amount = place(new FieldLabel(link.get(), "AMOUNT"));
    EXPECT_EQ(caption->text(), "Alpha (A)");
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(amount->text(), "12.50");
    link->next();
    EXPECT_EQ(caption->text(), "Bravo (B)");
    EXPECT_EQ(edit->text(), "Bravo (B)");
    ASSERT_TRUE(link->edit());
    QString error;
    // The caption follows the changed name while the record is still unposted.
    ASSERT_TRUE(link->setFieldText("NAME", "Beta", &error));
    EXPECT_EQ(caption->text(), "Beta (B)");
}
