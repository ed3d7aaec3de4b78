/*
 * Runs the work-table, CSV and list or check-box helpers against real table files in a throwaway
 * folder. The fixture points the shared MainState at that folder, and the helpers take their Temp
 * and Export locations from there, so it has to be set before a helper is called. Message boxes
 * are caught by a ResponderScope and the save dialog is replaced by a callback, which lets the
 * tests check prompts and file contents without a user. Tests that fix the clock rely on TearDown
 * to release it.
 */
#include "db/Clock.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/ControlFunctions.h"
#include "main/genfunc/CsvFiles.h"
#include "main/genfunc/WorkTables.h"
#include "platform/CodePage1252.h"
#include "support/QtPrinters.h"
#include "support/ScriptedResponder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct WorkTables : ::testing::Test {
    QTemporaryDir dir;
    // MainState is shared by the whole process, so it is replaced with a fresh one before the
    // temporary locations are set; otherwise settings from an earlier test would carry over.
    void SetUp() override
    {
        MainState() = TMainState();
        MainState().SetLocation(TMainState::LocProgramFolder, dir.path());
        MainState().SetLocation(TMainState::LocDataFolder, dir.path() + "/data");
        QDir().mkpath(dir.path() + "/data/Export");
    }
    // A null QDateTime releases the clock, so a time fixed in one test does not reach the next.
    void TearDown() override { db::setFixedNow(QDateTime()); }
};

// The four lists run in parallel: position 1 in each gives AMOUNT, type N, length 10, 2 decimals.
const QStringList Names{"NAME", "AMOUNT", "DATE", "PAID"};
const QStringList Types{"C", "N", "D", "L"};
const QList<int> Lengths{30, 10, 0, 0};
const QList<int> Decimals{0, 2, 0, 0};

} // namespace

TEST_F(WorkTables, FieldDefinitionTextWritesLengthsOnlyWhereTheTypeHasThem)
{
    // DATE is passed a length of 8, yet the text has none, and NAME drops its 0 decimals.
    EXPECT_EQ(db::TableDef::definitionFromLists({"NAME", "AMOUNT", "DATE"}, {"C", "N", "D"}, {30, 10, 8}, {0, 2, 0}),
              "NAME,C,30;AMOUNT,N,10,2;DATE,D;");
}

TEST_F(WorkTables, TempTablesGetFreshNamesAndAnIndexAndAreDeleted)
{
    // Noon is half a day, 500000 millionths, which gives the file name 500000.ADT expected below.
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0)));
    db::Table a, b;
    const QString pa = CreateTempTable(a, 4, Names, Types, Lengths, Decimals, "BYNAME", "UPPER(NAME)", "");
    // Within the same millionth of a day the second table still gets its own name.
    const QString pb = CreateTempTable(b, 4, Names, Types, Lengths, Decimals, "", "", "");
    EXPECT_EQ(QFileInfo(pa).fileName(), "500000.ADT");
    EXPECT_EQ(QFileInfo(pa).absolutePath(), QDir(dir.path() + "/Temp").absolutePath());
    EXPECT_NE(pa, pb);
    EXPECT_TRUE(a.isOpen() && a.exclusive());
    EXPECT_EQ(a.indexName(), "BYNAME");
    EXPECT_EQ(b.indexName(), "");
    // The names go in out of order, so Adams coming first shows that the BYNAME index is in force.
    for (const char* n : {"smith", "Adams", "jones"}) {
        a.append();
        a.field("NAME").setAsString(n);
        a.field("AMOUNT").setAsFloat(12.345);
        a.post();
    }
    a.first();
    EXPECT_EQ(a.field("NAME").asString(), "Adams");
    // The field has two decimals, so 12.345 is rounded when stored.
    EXPECT_DOUBLE_EQ(a.field("AMOUNT").asFloat(), 12.35);

    testsupport::ResponderScope boxes;
    DeleteTempTable(a, pa);
    DeleteTempTable(b, pb);
    EXPECT_FALSE(QFileInfo::exists(pa));
    EXPECT_FALSE(QFileInfo::exists(pb));
    EXPECT_TRUE(boxes->seen.isEmpty());
    EXPECT_FALSE(a.isOpen());
}

TEST_F(WorkTables, NamedTableIsAStandaloneFileOpenedExclusively)
{
    db::Table t;
    CreateNamedTable(t, 2, {"ACCOUNT", "TOTAL"}, {"C", "N"}, {6, 12}, {0, 2}, "ACC", "ACCOUNT", "TOTAL > 0",
                     dir.path() + "/", "Mthsum.ADT");
    t.append();
    t.field("ACCOUNT").setAsString("000123");
    t.field("TOTAL").setAsFloat(5);
    t.post();
    // The table is held exclusively, so it must be closed before it can be opened again.
    t.close();
    db::Table again;
    again.setFile(dir.path() + "/Mthsum.ADT");
    again.open();
    EXPECT_EQ(again.recordCount(), 1);
    EXPECT_EQ(again.field("ACCOUNT").asString(), "000123");
    db::Table other;
    other.setFile(dir.path() + "/Mthsum.ADT");
    // The table "again" is still open here, which is why an exclusive open has to fail.
    other.setExclusive(true);
    EXPECT_THROW(other.open(), db::DbError);
}

TEST_F(WorkTables, TempFolderThatCannotBeMadeIsAnError)
{
    // A plain file named prog stands where the program folder should be, so no Temp folder can be
    // made beneath it.
    QFile blocker(dir.path() + "/prog");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MainState().SetLocation(TMainState::LocProgramFolder, dir.path() + "/prog");
    db::Table t;
    try {
        CreateTempTable(t, 4, Names, Types, Lengths, Decimals, "", "", "");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot create Temporary folder");
    }
}

TEST_F(WorkTables, ExportWritesQuotedValuesInTheWindowsCodePage)
{
    db::Table t;
    CreateTempTable(t, 4, Names, Types, Lengths, Decimals, "", "", "");
    t.append();
    t.field("NAME").setAsString(QString::fromUtf8("O\"Neill £5 €"));
    t.field("AMOUNT").setAsFloat(12.5);
    t.field("DATE").setAsDate(QDate(2026, 3, 7));
    t.field("PAID").setAsBoolean(false);
    t.post();
    // Only NAME is set here, to show how untouched fields are exported: 0.00, an empty date and
    // No.
    t.append();
    t.field("NAME").setAsString("Brown");
    t.post();

    QString proposedFolder, proposed;
    const QString out = dir.path() + "/data/Export/list.csv";
    // The callback holds references to locals of this test, so it must not be called after the
    // test ends.
    SetExportFileChooser([&](const QString& folder, const QString& path) {
        proposedFolder = folder;
        proposed = path;
        return out;
    });
    testsupport::ResponderScope boxes;
    // NOPE is not a field of the table; the export writes "Field 4" for it, the column's position
    // counted from 0.
    const QList<GridColumn> cols{{"Name", "NAME"}, {"Amount", "AMOUNT"}, {"Date", "DATE"}, {"Paid", "PAID"}, {"Gone", "NOPE"}};
    EXPECT_TRUE(ExportGridToCSV(t, cols, "list.csv"));
    EXPECT_EQ(proposedFolder, dir.path() + "/data/Export");
    EXPECT_EQ(proposed, dir.path() + "/data/Export/list.csv");
    EXPECT_EQ(boxes->lastText(), "File " + out + " has been written");
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QByteArray expected = "\"Name\",\"Amount\",\"Date\",\"Paid\",\"Gone\"\r\n";
    // The quote inside the name is doubled, amounts are padded to 12 characters and the date is
    // written day first.
    expected += platform::toCodePage1252(QString::fromUtf8("\"O\"\"Neill £5 €\",\"       12.50\",\"07/03/2026\",\" No\",\"Field 4\"\r\n"));
    expected += "\"Brown\",\"        0.00\",\"\",\" No\",\"Field 4\"\r\n";
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(platform::toCodePage1252(QString::fromUtf8("£€")), QByteArray("\xA3\x80"));
    EXPECT_EQ(platform::fromCodePage1252("\xA3\x80"), QString::fromUtf8("£€"));

    // A cancelled dialog writes nothing.
    SetExportFileChooser([](const QString&, const QString&) { return QString(); });
    EXPECT_FALSE(ExportGridToCSV(t, cols, "x.csv"));
}

TEST_F(WorkTables, CsvFilesThatCannotBeOpenedSaySo)
{
    testsupport::ResponderScope boxes;
    const QString folderPath = dir.path(); // a folder cannot be opened as a file
    EXPECT_FALSE(OpenCSVFile(folderPath));
    EXPECT_EQ(boxes->lastText(), "Unable open CSV file");
    EXPECT_FALSE(AppendCSVFile(folderPath, "Accounts link"));
    EXPECT_EQ(boxes->lastText(), "Unable open Accounts link CSV file.\nThis may be due to the file being open in another application");

    const QString path = dir.path() + "/link.csv";
    ASSERT_TRUE(AppendCSVFile(path, "x"));
    WriteCSVLine("one");
    CloseCSVFile();
    // The second opening must keep the line already there, and WriteCSVLine writes to whichever
    // file was opened last.
    ASSERT_TRUE(AppendCSVFile(path, "x"));
    WriteCSVLine("two");
    CloseCSVFile();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), QByteArray("one\r\ntwo\r\n"));
}

TEST_F(WorkTables, ControlHelpers)
{
    QList<QCheckBox*> group;
    for (int i = 0; i < 5; ++i)
        group << new QCheckBox;
    // Box 1 starts ticked to show that an N clears a tick; boxes 3 and 4 lie beyond the text and
    // end unticked.
    group[1]->setChecked(true);
    SetCheckGroupFlags(group, "YNY");
    QList<bool> ticks;
    for (auto* c : group)
        ticks << c->isChecked();
    EXPECT_EQ(ticks, (QList<bool>{true, false, true, false, false}));
    EXPECT_EQ(GetCheckGroupFlags(group), "YNYNNNNNNNNNNNNNNNNN");
    // The boxes have no parent widget to delete them.
    qDeleteAll(group);

    QListWidget list;
    list.addItems({"Short", "A much longer item text"});
    EXPECT_EQ(ListBoxSelection(&list), "");
    list.setCurrentRow(1);
    EXPECT_EQ(ListBoxSelection(&list), "A much longer item text");
    // Each item is padded or cut to 12 characters.
    EXPECT_EQ(ListBoxText(&list), "Short       \nA much longe");
}

TEST_F(WorkTables, MileageChangeIsConfirmed)
{
    db::Table v;
    CreateTempTable(v, 1, {"MILEAGE"}, {"N"}, {7}, {0}, "", "", "");
    v.append();
    v.field("MILEAGE").setAsInteger(12000);
    v.post();
    // The record stays in edit state because a Yes answer writes the new mileage into it.
    v.edit();
    QLineEdit edit("12500");
    testsupport::ResponderScope boxes;
    boxes->script = {platform::Answer::No};
    EXPECT_FALSE(ConfirmMileageChange(&edit, v));
    EXPECT_EQ(boxes->lastText(), "Do you really want to change the mileage on this vehicle from 12000 to 12500");
    EXPECT_EQ(v.field("MILEAGE").asInteger(), 12000);
    boxes->script = {platform::Answer::Yes};
    EXPECT_TRUE(ConfirmMileageChange(&edit, v));
    EXPECT_EQ(v.field("MILEAGE").asInteger(), 12500);
    boxes->seen.clear();
    EXPECT_TRUE(ConfirmMileageChange(&edit, v)); // unchanged: no question
    EXPECT_TRUE(boxes->seen.isEmpty());
    v.cancel();
}
