/*
 * Gives each test a temporary data folder, a fresh shared state naming it and a responder that
 * answers message boxes in place of a user. SetUp must run before tables are made, since they go
 * into that folder. Records are added and read back through separate cursors, so checks see what
 * is stored, not an edit still open on a screen. TearDown undoes this in order: screens first,
 * then the shared tables, responder and state.
 */
#include "MasterFixture.h"

#include "support/FolderTables.h"

#include "db/Database.h"
#include "main/dialogs/AskBoxDlg.h"
#include "main/shell/AskBoxes.h"
#include "platform/StatusSink.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>

namespace mastertest {

platform::Answer Responder::ask(const platform::BoxRequest& r)
{
    seen << r;
    // Runs before an answer is taken, so a handler may raise boxes of its own or add to the
    // script.
    if (onBox)
        onBox(r);
    if (r.kind == platform::BoxKind::Question && !typed.isEmpty())
        AskBoxDialog()->AskText->setText(typed.takeFirst());
    if (!script.empty()) {
        const platform::Answer a = script.front();
        script.pop_front();
        return a;
    }
    // With the script used up, a plain message gets Ok and other kinds the fallback.
    return r.kind == platform::BoxKind::Ok ? platform::Answer::Ok : fallback;
}

void MasterFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    folder = QDir(dir.path()).filePath("TarqData");
    ASSERT_TRUE(QDir().mkpath(folder));
    MainState() = TMainState();
    MainState().SetAppName("Quintarell");
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    platform::setStatusSink(nullptr);
    responder = std::make_shared<Responder>();
    oldResponder = platform::setResponder(responder);
}

void MasterFixture::TearDown()
{
    for (const QPointer<QWidget>& w : screens)
        delete w.data();
    settle();
    // The shared state lets go of the table before it is closed.
    MainState().SetR12(nullptr);
    if (r12.isOpen())
        r12.close();
    platform::setResponder(oldResponder);
    MainState() = TMainState();
    db::Database::forget(db::Database::folderDatabasePath(folder));
}

void MasterFixture::makeTables(const QStringList& names)
{
    schema::createTables(folder, schema::FolderKind::Data, names);
    if (names.contains("R12")) {
        open(r12, "R12", "TYPE");
        MainState().SetR12(&r12);
    }
}

void MasterFixture::open(db::Table& t, const QString& name, const QString& index)
{
    testsupport::openFolderTable(t, folder, name, index);
}

int MasterFixture::count(const QString& table) { return testsupport::recordCount(folder, table); }

QString MasterFixture::stored(const QString& table, const QString& index, const QString& key, const QString& field)
{
    return testsupport::storedField(folder, table, index, key, field);
}

bool MasterFixture::exists(const QString& table, const QString& index, const QString& key)
{
    return testsupport::recordExists(folder, table, index, key);
}

void MasterFixture::add(const QString& table, const QList<QPair<QString, QVariant>>& values)
{
    db::Table t;
    open(t, table);
    t.append();
    for (const auto& [name, value] : values)
        t.field(name).setValue(value);
    t.post();
}

void MasterFixture::clear(const QString& table)
{
    db::Table t;
    open(t, table);
    while (!t.isEmpty()) {
        // Goes back to the first record each time, so the loop does not depend on where a deletion
        // leaves the cursor.
        t.first();
        t.deleteRecord();
    }
}

} // namespace mastertest
