// Removing the program after QnRun has run from its folder: the folders QnRun made there go
// with the program when they are empty; the accounts-link folder still holding a file stays,
// with the removal's errors as the clerk sees them.
#include "SetupFixture.h"

#include "main/SharedState.h"
#include "main/genfunc/WorkTables.h"
#include "main/shell/MainCore.h"
#include "main/transfer/SageLinkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace setuptest;

namespace {

struct ProgramFoldersRemoval : SetupFixture {
    // Setup installs the programs and the data; QnRun starts on them and makes a work table.
    void installAndRunQnRun()
    {
        makeCore();
        core->RunOption(setup::OptionProgramAndData);
        ASSERT_EQ(core->LogLines().count("Installation complete"), 2) << core->LogLines().join('|').toStdString();
        TMainCore qnrun;
        ASSERT_TRUE(qnrun.StartUp(QString(), programFolder)) << boxes().texts().join('|').toStdString();
        ASSERT_TRUE(qnrun.ReadSysData(true));
        db::Table work;
        const QString path = CreateTempTable(work, 1, {"NAME"}, {"C"}, {10}, {0}, QString(), QString(), QString());
        DeleteTempTable(work, path);
        qnrun.Close();
        for (const char* made : {"SageLink", "Temp"})
            ASSERT_TRUE(QFileInfo(QDir(programFolder).filePath(made)).isDir()) << made;
        boxes().seen.clear();
        makeCore();
    }
};

TEST_F(ProgramFoldersRemoval, QnRunsEmptyFoldersGoWithTheProgram)
{
    installAndRunQnRun();
    core->RunOption(setup::OptionRemoveProgram);
    const QStringList log = core->LogLines();
    EXPECT_TRUE(log.contains("Removing " + programFolder + "/SageLink")) << log.join('|').toStdString();
    EXPECT_TRUE(log.contains("Removing " + programFolder + "/Temp")) << log.join('|').toStdString();
    EXPECT_TRUE(log.contains("Removing " + programFolder)) << log.join('|').toStdString();
    EXPECT_EQ(log.last(), "Removal complete");
    EXPECT_TRUE(core->Errors().isEmpty()) << core->Errors().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(programFolder));
    EXPECT_FALSE(boxes().texts().contains("Removal completed with errors")) << boxes().texts().join('|').toStdString();
}

TEST_F(ProgramFoldersRemoval, AnAccountsLinkFileNotYetTakenKeepsItsFolder)
{
    installAndRunQnRun();
    // The counter wrote the day's accounts-link lines, not yet taken into the accounts.
    ASSERT_TRUE(OpenSageFile(programFolder));
    ASSERT_TRUE(AppendSageLinesOnce("INV 1", {"SI,SUNDRY,1,01/12/2026,INV 1,Hire,4000,100.00,1,20.00"}));
    CloseSageFile();
    core->RunOption(setup::OptionRemoveProgram);
    const QStringList log = core->LogLines();
    EXPECT_TRUE(log.contains("Removing " + programFolder + "/Temp")) << log.join('|').toStdString();
    EXPECT_TRUE(log.contains("Cannot delete " + programFolder + "/SageLink")) << log.join('|').toStdString();
    EXPECT_EQ(log.last(), "Removal completed with errors");
    EXPECT_EQ(core->Errors(),
              QStringList({"Cannot delete " + programFolder + "/SageLink", "Cannot remove " + programFolder}));
    EXPECT_EQ(boxes().texts(), QStringList({"Removal completed with errors\nCannot delete " + programFolder
                                            + "/SageLink\nCannot remove " + programFolder}));
    EXPECT_EQ(QDir(QDir(programFolder).filePath("SageLink")).entryList({"*.csv"}, QDir::Files).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(programFolder).filePath("Temp")));
    EXPECT_FALSE(QFileInfo::exists(QDir(programFolder).filePath("QnRun.ini")));
}

} // namespace
