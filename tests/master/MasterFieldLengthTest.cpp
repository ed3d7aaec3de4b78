// Every edit of the master-data screens that is bound to a text field takes no more than the
// field holds: its maximum length is the field's width, on every screen of the menu.
#include "MasterFixture.h"

#include "dataui/FieldEdit.h"
#include "db/FieldDef.h"
#include "main/shell/MainWindow.h"
#include "master/MasterScreens.h"
#include "schema/Schema.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace mastertest;

namespace {

// The main window is closed before the base TearDown, because that resets the shared state and
// forgets the database the window works on.
struct MasterFieldLength : MasterFixture {
    std::unique_ptr<TMain> main;

    void TearDown() override
    {
        testsupport::closeQuietly(main);
        settle();
        MasterFixture::TearDown();
    }
};

// Opens the screens one after another through their menu commands and compares the edits with the
// field definitions of the open tables, so a changed width in the schema is followed without
// touching the test.
TEST_F(MasterFieldLength, EveryEditBoundToATextFieldTakesTheFieldsWidth)
{
    RegisterMasterScreens();
    testsupport::makeSite(folder);
    main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", [] { settle(); });
    ASSERT_NE(main, nullptr);
    const QString commands[] = {"GenMaint9Click", "GenMaint10Click", "GenMaint1Click", "GenMaint2Click",
                                "GenMaint4Click", "GenMaint8Click",  "GenMaint3Click", "GenMaint11Click"};
    int checked = 0;
    for (const QString& command : commands) {
        main->RunMenuCommand(command);
        settle();
        const QList<QMdiSubWindow*> children = main->MdiArea()->subWindowList();
        // Exactly one child shows that the command opened a screen and that the one before it is
        // gone.
        ASSERT_EQ(children.size(), 1) << command.toStdString();
        QWidget* screen = children[0]->widget();
        for (dataui::FieldEdit* e : screen->findChildren<dataui::FieldEdit*>()) {
            dataui::DataLink* link = e->link();
            // Edits with no link, no open table or no such field have no width to compare, nor has
            // a calculated field.
            if (!link || e->fieldName().isEmpty() || !link->table().isOpen() || !link->table().hasField(e->fieldName())
                || link->isCalculated(e->fieldName()))
                continue;
            const db::FieldDef def = link->table().field(e->fieldName()).def();
            // Just for text fields is the width the number of characters a user may type.
            if (def.type != db::FieldType::Char)
                continue;
            EXPECT_EQ(e->maxLength(), def.width)
                << command.toStdString() << " " << link->table().tableName().toStdString() << "."
                << e->fieldName().toStdString();
            ++checked;
        }
        children[0]->close();
        settle();
        responder->seen.clear();
    }
    // With so many edits skipped above, the loop could pass without comparing anything; this makes
    // sure it did not.
    EXPECT_GT(checked, 50);
}

} // namespace
