// The agreement screen's working tables: made in the program folder's Temp folder at
// start-up, reset at the start of each operation, and gone after the close-down.
#include "booking/WorkingTables.h"
#include "main/SharedState.h"
#include "support/QtPrinters.h"
#include "support/ScriptedResponder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the life of the three temporary tables behind TWorkingTables, both as records and as
// files on disk. The fixture gives each test a program folder of its own and a responder that
// collects message boxes. CreateWorkingTables has to succeed before a handle is used. After that
// the tests write through the handles, reset or replace their contents, and close down by
// DeleteWorkingTables or by letting the object go out of scope.
struct WorkingTables : ::testing::Test {
    QTemporaryDir program;
    testsupport::ResponderScope boxes;
    void SetUp() override
    {
        MainState() = TMainState();
        // The Temp folder is looked for below this program folder, so it has to be set before
        // CreateWorkingTables runs.
        MainState().SetLocation(TMainState::LocProgramFolder, program.path());
    }
    QStringList tempFiles() const
    {
        // The list is also empty when the Temp folder does not exist, so an empty result says that
        // no files are left, not that the folder is there.
        return QDir(QDir(program.path()).filePath("Temp")).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
    // Turns the field definitions into text that can be compared in one go, for example "COST N
    // 9.2" for a number with two decimals, "ITEM C 3" for text and "INVDATE D" for a date, which
    // has no width.
    static QStringList layout(db::Table& t)
    {
        QStringList fields;
        for (int i = 0; i < t.fieldCount(); ++i) {
            const db::FieldDef& f = t.field(i).def();
            QString text = f.name + ' ' + typeLetter(f.type);
            if (f.type == db::FieldType::Char)
                text += ' ' + QString::number(f.width);
            else if (f.type == db::FieldType::Numeric)
                text += ' ' + QString::number(f.width) + '.' + QString::number(f.decimals);
            fields << text;
        }
        return fields;
    }
};

TEST_F(WorkingTables, StartUpMakesTheThreeTablesInTheTempFolder)
{
    TWorkingTables w;
    ASSERT_TRUE(w.CreateWorkingTables());
    // A successful start must not show the user a message.
    EXPECT_TRUE(boxes->seen.isEmpty());
    for (const QString& path : {w.TempFilePath(), w.VemkoPath(), w.TempExtraPath()}) {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(program.path()).filePath("Temp"));
    }
    EXPECT_NE(w.TempFilePath(), w.VemkoPath());
    EXPECT_NE(w.VemkoPath(), w.TempExtraPath());

    // Working totals: the two methods round 39 amounts, one record in edit state.
    QStringList totals = {"METHOD C 4"};
    // Field 34 is the exception, with four decimals and a width of 10; the other amounts have two
    // decimals and a width of 8.
    for (int i = 1; i <= 39; ++i)
        totals << (i == 34 ? QString("FLD34 N 10.4") : QString("FLD%1 N 8.2").arg(i));
    totals << "DEPMETHOD C 4";
    EXPECT_EQ(layout(w.TempFile()), totals);
    EXPECT_EQ(w.TempFile().recordCount(), 1);
    // Staying in edit state lets callers set fields straight away without calling edit, as the
    // tests further down do.
    EXPECT_EQ(w.TempFile().state(), db::TableState::Edit);
    EXPECT_EQ(w.TempFile().field("METHOD").asString(), "");
    EXPECT_EQ(w.TempFile().field("DEPMETHOD").asString(), "");
    for (int i = 1; i <= 39; ++i)
        EXPECT_EQ(w.TempFile().field(QString("FLD%1").arg(i)).asFloat(), 0.0) << i;

    // Extras lines: empty, in ITEM order.
    EXPECT_EQ(layout(w.TempExtra()),
              QStringList({"ITEM C 3", "COST N 9.2", "VAT N 9.2", "TOTALCOST N 9.2", "RENTDAYS N 3.0", "IPT N 9.2",
                           "INTERIM N 2.0", "INVDATE D", "DESCR C 15", "RECNO N 6.0", "STATUS C 10",
                           "CREDAMNT N 9.2"}));
    // The comparison ignores the case in which the index name is reported.
    EXPECT_EQ(w.TempExtra().indexName().toUpper(), "ITEM");
    EXPECT_EQ(w.TempExtra().recordCount(), 0);

    // Quote vehicle: one record of empty texts and zeros.
    EXPECT_EQ(layout(w.AdsVemko()),
              QStringList({"Category C 20", "InsuranceGroup N 2.0", "InsuranceValue N 8.2", "VehicleEngineSize N 5.0",
                           "VehicleEngineType C 20", "VehicleMileage N 7.0", "REG_NO C 7", "MAKE C 30", "MODEL C 30",
                           "ModelType C 30", "FuelType C 10", "COLOUR C 20", "MYoR C 7", "Type C 20"}));
    EXPECT_EQ(w.AdsVemko().recordCount(), 1);
    EXPECT_EQ(w.AdsVemko().state(), db::TableState::Edit);
    for (int i = 0; i < w.AdsVemko().fieldCount(); ++i) {
        db::Field f = w.AdsVemko().field(i);
        // This table has text and number fields only, so everything that is not text can be
        // checked as a number.
        if (f.def().type == db::FieldType::Char)
            EXPECT_EQ(f.asString(), "") << f.name().toStdString();
        else
            EXPECT_EQ(f.asFloat(), 0.0) << f.name().toStdString();
    }
}

TEST_F(WorkingTables, EachOperationStartsFromEmptyTotalsAndNoExtras)
{
    TWorkingTables w;
    ASSERT_TRUE(w.CreateWorkingTables());
    db::Table& totals = w.TempFile();
    totals.field("METHOD").setAsString("VISA");
    totals.field("DEPMETHOD").setAsString("CASH");
    totals.field("FLD4").setAsFloat(120.5);
    totals.field("FLD39").setAsFloat(1500.0);
    db::Table& extras = w.TempExtra();
    // ADR has INTERIM 1 and will be hidden by the filter set below, so clearing has to reach rows
    // that the handle does not show.
    for (const auto& [item, interim] : {std::pair{"CSE", 0}, std::pair{"ADR", 1}, std::pair{"PAI", 0}}) {
        extras.append();
        extras.field("ITEM").setAsString(item);
        extras.field("INTERIM").setAsInteger(interim);
        extras.post();
    }
    extras.setFilter("Interim = 0");
    extras.setFiltered(true);
    // Leaves the table in the middle of an append, a state in which the user can abandon an
    // operation; the reset has to cope with the unposted line.
    extras.append(); // a line being entered
    extras.field("ITEM").setAsString("SNV");

    w.ResetTotals();
    w.ClearExtras();

    EXPECT_EQ(totals.state(), db::TableState::Edit);
    EXPECT_EQ(totals.recordCount(), 1);
    EXPECT_EQ(totals.field("METHOD").asString(), "");
    EXPECT_EQ(totals.field("DEPMETHOD").asString(), "");
    EXPECT_EQ(totals.field("FLD4").asFloat(), 0.0);
    EXPECT_EQ(totals.field("FLD39").asFloat(), 0.0);
    // Clearing must leave the caller's filter switched on. It is then turned off by hand, because
    // a count taken through it would miss a surviving ADR line.
    EXPECT_TRUE(extras.filtered());
    extras.setFiltered(false);
    EXPECT_EQ(extras.recordCount(), 0);
}

TEST_F(WorkingTables, TheQuoteVehicleHoldsTheLastVehicleWritten)
{
    TWorkingTables w;
    ASSERT_TRUE(w.CreateWorkingTables());
    // The first ten arguments are all texts, so a swapped pair would still compile. Distinct
    // values make such a swap show up in the field checks below.
    w.SetVemkoVehicle("Small car", "1.2 SE", "AB12 CDE", "Ford", "Fiesta", "Zetec", "Car", "Petrol", "Blue",
                      "03/2024", 12, 1242, 15873, 9500.0);
    db::Table& v = w.AdsVemko();
    EXPECT_EQ(v.state(), db::TableState::Edit);
    EXPECT_EQ(v.recordCount(), 1);
    // Spaces are taken out of the registration, which also makes "AB12 CDE" fit the seven places
    // of REG_NO.
    EXPECT_EQ(v.field("REG_NO").asString(), "AB12CDE");
    EXPECT_EQ(v.field("Category").asString(), "Small car");
    EXPECT_EQ(v.field("VehicleEngineType").asString(), "1.2 SE");
    EXPECT_EQ(v.field("MAKE").asString(), "Ford");
    EXPECT_EQ(v.field("MODEL").asString(), "Fiesta");
    EXPECT_EQ(v.field("ModelType").asString(), "Zetec");
    EXPECT_EQ(v.field("Type").asString(), "Car");
    EXPECT_EQ(v.field("FuelType").asString(), "Petrol");
    EXPECT_EQ(v.field("COLOUR").asString(), "Blue");
    EXPECT_EQ(v.field("MYoR").asString(), "03/2024");
    EXPECT_EQ(v.field("InsuranceGroup").asInteger(), 12);
    EXPECT_EQ(v.field("VehicleEngineSize").asInteger(), 1242);
    EXPECT_EQ(v.field("VehicleMileage").asInteger(), 15873);
    EXPECT_EQ(v.field("InsuranceValue").asFloat(), 9500.0);

    // The next vehicle, without a registration date, replaces it; what was posted is what a
    // fresh read finds.
    w.SetVemkoVehicle("Van", "", " X 1 ", "Iveco", "Daily", "", "Van", "Diesel", "", "", 3, 2300, 4, 0.0);
    // Cancelling drops whatever is held only in the edit buffer, so the values read next must have
    // been posted by SetVemkoVehicle.
    v.cancel();
    v.first();
    EXPECT_EQ(v.field("REG_NO").asString(), "X1");
    EXPECT_EQ(v.field("MYoR").asString(), "");
    EXPECT_EQ(v.field("MAKE").asString(), "Iveco");
    EXPECT_EQ(v.field("InsuranceValue").asFloat(), 0.0);
    // The second vehicle overwrote the record of the first and did not add another.
    EXPECT_EQ(v.recordCount(), 1);
}

TEST_F(WorkingTables, ClosingWithAnOperationInProgressRemovesAllThree)
{
    TWorkingTables w;
    ASSERT_TRUE(w.CreateWorkingTables());
    // The paths are copied first because DeleteWorkingTables empties them in the object.
    const QStringList paths = {w.TempFilePath(), w.VemkoPath(), w.TempExtraPath()};
    // Both tables now hold unposted changes, one in an edit and one in an append, and neither may
    // keep its file from being removed.
    w.TempFile().field("FLD16").setAsFloat(99.0);
    w.TempExtra().append();
    w.TempExtra().field("ITEM").setAsString("CDW");
    w.DeleteWorkingTables();
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(", ").toStdString();
    for (const QString& p : paths)
        EXPECT_FALSE(QFile::exists(p));
    EXPECT_TRUE(w.TempFilePath().isEmpty());
    EXPECT_FALSE(w.TempFile().isOpen());
    EXPECT_TRUE(boxes->seen.isEmpty());
    w.DeleteWorkingTables(); // a second close-down has nothing left to do
    EXPECT_TRUE(boxes->seen.isEmpty());
}

TEST_F(WorkingTables, TwoScreensKeepTablesOfTheirOwnAndFreeingRemovesThem)
{
    QStringList paths;
    {
        TWorkingTables first;
        TWorkingTables second;
        ASSERT_TRUE(first.CreateWorkingTables());
        ASSERT_TRUE(second.CreateWorkingTables());
        paths = {first.TempFilePath(),  first.VemkoPath(),  first.TempExtraPath(),
                 second.TempFilePath(), second.VemkoPath(), second.TempExtraPath()};
        // Six different paths mean that neither screen can open or delete a table of the other.
        EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), 6);
        first.TempFile().field("FLD1").setAsFloat(5.0);
        // The value set in the first screen's totals must not show in the second's.
        EXPECT_EQ(second.TempFile().field("FLD1").asFloat(), 0.0);
    }
    // Nothing called DeleteWorkingTables here; leaving the block destroyed both objects, and that
    // alone has to remove the files, even with an edit under way.
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(WorkingTables, ATempFolderThatCannotBeMadeStopsTheStartUp)
{
    // A file where the Temp folder should be.
    QFile blocker(QDir(program.path()).filePath("Temp"));
    // Opening for writing creates the file. It stays on disk after the close, and a folder of the
    // same name cannot be made beside it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TWorkingTables w;
    // The failure is reported by the return value and a single message box, and no table is left
    // half open.
    EXPECT_FALSE(w.CreateWorkingTables());
    EXPECT_EQ(boxes->texts(), QStringList({"Cannot create Temporary folder"}));
    EXPECT_TRUE(w.TempFilePath().isEmpty());
    EXPECT_FALSE(w.TempFile().isOpen());
    EXPECT_FALSE(w.AdsVemko().isOpen());
    // Called directly, CreateTemp throws on the same obstacle where CreateWorkingTables returns
    // false.
    EXPECT_THROW(w.CreateTemp(), std::exception);
}

} // namespace
