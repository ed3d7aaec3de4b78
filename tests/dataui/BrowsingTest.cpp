/*
 * Drives the browsing controls over a five-record table in NAME order and checks what a control
 * shows against where the table's cursor stands. The data controls work through a DataLink on the
 * fixture's table, so a step taken by key, button, link or table must show up in the others.
 * Updates that may wait for the event loop are given processEvents() before the check. Two further
 * tests send Enter through forms, where focus, not the cursor, is the main result.
 */
#include "DataFixture.h"
#include "Keys.h"
#include "dataui/DataGrid.h"
#include "dataui/DataNavigator.h"
#include "dataui/EnterMovesOn.h"
#include "dataui/FieldEdit.h"
#include "dataui/SearchEdit.h"
#include "support/ScriptedResponder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace dataui;
using namespace datatest;

namespace {

// The NAME index, not the order of entry, sets the rows: ADAMS 0, JONES 1, SMALL 2, SMITH 3,
// SMYTHE 4. The row numbers and neighbours expected below rest on this order, so a new name here
// shifts them.
struct BrowseTest : DataFixture {
    void SetUp() override
    {
        DataFixture::SetUp();
        table.setIndexName("NAME");
        add("001", "SMITH");
        add("002", "SMYTHE");
        add("003", "JONES");
        add("004", "SMALL");
        add("005", "ADAMS");
        table.first();
    }
    QString name() { return table["NAME"].asString(); }
};

// Which navigator buttons are enabled, as a string of 0 and 1 in button order.
QString enabled(const DataNavigator& nav)
{
    QString s;
    for (int i = 0; i < DataNavigator::ButtonCount; ++i)
        s += nav.button(DataNavigator::Button(i))->isEnabled() ? '1' : '0';
    return s;
}

} // namespace

TEST_F(BrowseTest, IncrementalSearchRefusesAKeystrokeThatMatchesNothing)
{
    DataLink link(table);
    IncrementalSearch search(link);
    search.setRefuseUnmatched(true);
    // Each step feeds the text of the step before, so their order matters. X after "SM" is
    // refused: the text stays "SM" and the cursor stays on SMALL. Y then gives "SMY" and SMYTHE,
    // and Backspace searches again for the shorter "SM", back to SMALL. Emptying the text goes to
    // the first record, ADAMS.
    struct Step {
        QChar key; // '\b' is Backspace
        const char* text;
        const char* current;
    } steps[] = {
        {'s', "S", "SMALL"}, {'m', "SM", "SMALL"}, {'x', "SM", "SMALL"}, {'y', "SMY", "SMYTHE"},
        {'q', "SMY", "SMYTHE"}, {'\b', "SM", "SMALL"}, {'i', "SMI", "SMITH"}, {'\b', "SM", "SMALL"},
        {'\b', "S", "SMALL"}, {'\b', "", "ADAMS"}, {'j', "J", "JONES"},
    };
    QString text;
    for (const Step& s : steps) {
        text = s.key == '\b' ? search.backspace(text) : search.type(text, s.key);
        EXPECT_EQ(text, s.text) << s.key.toLatin1();
        EXPECT_EQ(name(), s.current) << s.key.toLatin1();
    }
}

TEST_F(BrowseTest, IncrementalSearchWithoutRefusalGoesToTheNearestRecord)
{
    DataLink link(table);
    IncrementalSearch search(link);
    // No name begins with SMX, so the cursor stops at the next one in order: SMITH sorts before
    // SMX and SMYTHE after it. Z sorts after every name, which leaves the table at its end.
    EXPECT_EQ(search.type("SM", 'x'), "SMX");
    EXPECT_EQ(name(), "SMYTHE");
    EXPECT_EQ(search.type("", 'z'), "Z");
    EXPECT_TRUE(table.eof());
}

TEST_F(BrowseTest, TheSearchEditKeepsOnlyWhatMatches)
{
    DataLink link(table);
    int scrolls = 0;
    link.afterScroll = [&] { ++scrolls; };
    SearchEdit edit;
    edit.setLink(&link);
    edit.search()->setRefuseUnmatched(true);
    focus(&edit);
    type(&edit, "smq");
    EXPECT_EQ(edit.text(), "SM");
    EXPECT_EQ(name(), "SMALL");
    // S moves from ADAMS to SMALL and M finds SMALL again. Both count as scrolls although the
    // second lands on the same record.
    EXPECT_EQ(scrolls, 2); // the refused "q" moved nothing
    type(&edit, "i");
    EXPECT_EQ(edit.text(), "SMI");
    EXPECT_EQ(name(), "SMITH");
    press(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "SM");
    EXPECT_EQ(edit.cursorPosition(), 2);
    // With the cursor before the S, Delete would take that letter out of a plain line edit. Here
    // the text must stay whole.
    edit.setCursorPosition(0);
    press(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "SM");
}

TEST_F(BrowseTest, TheGridFollowsTheCursorAndMovesIt)
{
    DataLink link(table);
    DataGrid grid;
    grid.setLink(&link);
    grid.addColumn("NAME", "Name");
    grid.addColumn("CODE", "Code");
    grid.resize(400, 300);
    focus(&grid);
    QApplication::processEvents();
    EXPECT_EQ(grid.currentIndex().row(), 0);

    link.last();
    QApplication::processEvents();
    EXPECT_EQ(grid.currentIndex().row(), 4);
    EXPECT_EQ(grid.model()->data(grid.currentIndex()).toString(), "SMYTHE");

    // The key has to move the table's cursor too, not just the highlighted row: one up from SMYTHE
    // is SMITH.
    press(&grid, Qt::Key_Up);
    EXPECT_EQ(name(), "SMITH");
    // Choosing a row through the selection model, as a mouse click would, takes the same path to
    // the table; row 1 is JONES.
    grid.selectionModel()->setCurrentIndex(grid.model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(name(), "JONES");

    int activations = 0;
    QObject::connect(&grid, &DataGrid::recordActivated, [&] { ++activations; });
    enter(&grid);
    EXPECT_EQ(activations, 1);

    grid.setSeekOnKey(true);
    type(&grid, "s");
    EXPECT_EQ(name(), "SMALL");
    EXPECT_EQ(grid.currentIndex().row(), 2);
    type(&grid, "q"); // nothing begins with Q: no row is current
    EXPECT_EQ(table.recNo(), 0);

    // A record that cannot be left keeps its row.
    link.first();
    // Leaving a record in edit must post it first, and this hook refuses the post. Choosing row 3
    // therefore fails, and the grid has to bring its own current row back to 0 to agree with the
    // cursor on ADAMS.
    link.beforePost = [] { return false; };
    ASSERT_TRUE(link.edit());
    grid.selectionModel()->setCurrentIndex(grid.model()->index(3, 0), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    EXPECT_EQ(name(), "ADAMS");
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(BrowseTest, NavigatorButtonsAreEnabledOnlyWhereTheirStepCanBeTaken)
{
    // Takes the place of the user for the delete questions: it gives the scripted answers in turn
    // and keeps the texts that were asked.
    testsupport::ResponderScope responder;
    DataLink link(table);
    DataNavigator nav;
    nav.setLink(&link);
    //                               F P N L I D E P C R
    EXPECT_EQ(enabled(nav), "0011111001");
    nav.click(DataNavigator::Next);
    EXPECT_EQ(name(), "JONES");
    // In the middle of the table only Post and Cancel are off, as nothing is being edited. At the
    // last record Next and Last go off as well; during an edit or insert only Post and Cancel are
    // on.
    EXPECT_EQ(enabled(nav), "1111111001");
    nav.click(DataNavigator::Last);
    EXPECT_EQ(enabled(nav), "1100111001");
    nav.click(DataNavigator::Edit);
    EXPECT_EQ(link.state(), db::TableState::Edit);
    EXPECT_EQ(enabled(nav), "0000000110");
    nav.click(DataNavigator::Cancel);
    EXPECT_EQ(link.state(), db::TableState::Browse);

    // The first Delete is answered No and keeps all 5 records; the second is answered Yes and
    // leaves 4.
    responder->script = {platform::Answer::No, platform::Answer::Yes};
    nav.click(DataNavigator::Delete);
    EXPECT_EQ(table.recordCount(), 5);
    nav.click(DataNavigator::Delete);
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_EQ(responder->texts(), (QStringList{"Delete record?", "Delete record?"}));

    nav.click(DataNavigator::Insert);
    EXPECT_EQ(link.state(), db::TableState::Insert);
    EXPECT_EQ(enabled(nav), "0000000110");
    table["NAME"].setAsString("ZED");
    nav.click(DataNavigator::Post);
    EXPECT_EQ(table.recordCount(), 5);
    EXPECT_EQ(name(), "ZED");

    // The states follow changes made elsewhere once the event loop runs.
    link.first();
    QApplication::processEvents();
    EXPECT_EQ(enabled(nav), "0011111001");

    // The filter matches no record, so there is nothing to step to, edit or delete. Insert stays
    // on because it needs no current record.
    link.setFilter("CODE = 'X'");
    nav.updateButtons();
    EXPECT_EQ(enabled(nav), "0000100001");

    nav.setVisibleButtons({DataNavigator::First, DataNavigator::Prior, DataNavigator::Next, DataNavigator::Last});
    // The navigator itself is never shown, so isVisible() would be false for every button.
    // isVisibleTo() tells whether a button would appear once its parent does.
    EXPECT_FALSE(nav.button(DataNavigator::Insert)->isVisibleTo(&nav));
    EXPECT_TRUE(nav.button(DataNavigator::Last)->isVisibleTo(&nav));
}

TEST_F(BrowseTest, EnterInAnEditFieldMovesToTheNextControl)
{
    // The layout order is the order Enter should follow. The label, the disabled edit and the
    // hidden edit cannot take focus and must be passed over.
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit;
    auto* label = new QLabel("caption");
    auto* disabled = new QLineEdit;
    disabled->setEnabled(false);
    auto* hidden = new QLineEdit;
    auto* noTabStop = new QLineEdit;
    // Tab skips a control with ClickFocus, but Enter must still stop there.
    noTabStop->setFocusPolicy(Qt::ClickFocus);
    auto* box = new QCheckBox("box");
    auto* memo = new QPlainTextEdit;
    auto* list = new QComboBox;
    list->addItems({"a", "b"});
    auto* own = new QLineEdit;
    // This property opts a control out: Enter stays with it and reaches its own returnPressed
    // handler.
    own->setProperty("enterMovesOn", false);
    auto* button = new QPushButton("ok");
    for (QWidget* w : std::initializer_list<QWidget*>{first, label, disabled, hidden, noTabStop, box, memo, list, own, button})
        layout->addWidget(w);
    QWidget outside;
    auto* stranger = new QLineEdit(&outside);
    // Declared after the form, so it is destroyed before the form and the controls it serves.
    EnterMovesOn moves(&form);
    form.show();
    hidden->hide();

    focus(first);
    enter(first);
    EXPECT_EQ(QApplication::focusWidget(), noTabStop);
    enter(noTabStop);
    EXPECT_EQ(QApplication::focusWidget(), box);
    enter(box);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    enter(memo); // a new line in the memo
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), "\n");
    // Enter stays in the memo, so the test has to set the focus itself to go on.
    focus(list);
    enter(list);
    EXPECT_EQ(QApplication::focusWidget(), own);
    int returns = 0;
    QObject::connect(own, &QLineEdit::returnPressed, [&] { ++returns; });
    enter(own);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(QApplication::focusWidget(), own);

    // The last control goes round to the first; other windows are left alone.
    EXPECT_EQ(EnterMovesOn::nextControl(button, &form), first);
    int strangerReturns = 0;
    QObject::connect(stranger, &QLineEdit::returnPressed, [&] { ++strangerReturns; });
    // The edit belongs to a window outside the form, so its Enter must arrive as an ordinary
    // returnPressed.
    enter(stranger);
    EXPECT_EQ(strangerReturns, 1);
}

TEST_F(BrowseTest, EnterInABoundFieldWritesItAndMovesOn)
{
    DataLink link(table);
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    // This local hides the fixture's name(), which is why the value is read from the table below.
    auto* name = new FieldEdit(&link, "NAME");
    auto* code = new FieldEdit(&link, "CODE");
    layout->addWidget(name);
    layout->addWidget(code);
    EnterMovesOn moves(&form);
    focus(name);
    // Puts the caret at the end with nothing selected, so the typed S is added to ADAMS instead of
    // replacing it.
    name->end(false);
    type(name, "S");
    enter(name);
    EXPECT_EQ(QApplication::focusWidget(), code);
    EXPECT_EQ(table["NAME"].asString(), "ADAMSS");
    // Moving on writes the text into the field but does not post the record.
    EXPECT_EQ(link.state(), db::TableState::Edit);
}

TEST_F(BrowseTest, TheGridFitsItsColumnsToHeadingsAndValuesAndKeepsAWiderColumn)
{
    add("006", "WORTHINGTON-SMYTHE");
    DataLink link(table);
    DataGrid grid;
    grid.setLink(&link);
    grid.addColumn("CODE", "Code of the item in the list");
    grid.addColumn("NAME", "Name");
    grid.addColumn("QTY", "Qty");
    grid.resize(900, 300);
    grid.show();
    QApplication::processEvents();
    // sizeHintForColumn() is public in QAbstractItemView but protected in QTableView, so it is
    // called through the base class.
    const QAbstractItemView& view = grid;
    // The two columns test different limits: CODE has a heading far longer than its
    // three-character values, while NAME has a short heading and one long value.
    for (int c = 0; c < 2; ++c) {
        EXPECT_GE(grid.columnWidth(c), grid.horizontalHeader()->sectionSizeHint(c)) << c;
        EXPECT_GE(grid.columnWidth(c), view.sizeHintForColumn(c)) << c;
    }
    const int nameWidth = grid.columnWidth(1);
    EXPECT_GE(nameWidth, grid.fontMetrics().horizontalAdvance("WORTHINGTON-SMYTHE"));
    EXPECT_LT(nameWidth, 2 * grid.fontMetrics().horizontalAdvance("WORTHINGTON-SMYTHE")) << "fitted, not padded";

    // A width the user chose stays when the rows are read again.
    grid.setColumnWidth(1, nameWidth + 50);
    link.refresh();
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(1), nameWidth + 50);
}
