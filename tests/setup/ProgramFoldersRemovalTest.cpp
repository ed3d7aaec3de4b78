// Removing the program after QnRun has run from its folder: the folders QnRun made there go
// with the program when they are empty; the accounts-link folder still holding a file stays,
// with the removal's errors as the clerk sees them. Installing the program over the folder
// QnRun made for itself before Setup ran (as a run on the demo folder leaves it).
#include "SetupFixture.h"

#include "main/SharedState.h"
#include "main/genfunc/RemoteServerCheck.h"
#include "main/genfunc/WorkTables.h"
#include "main/shell/MainCore.h"
#include "main/shell/ProgramPaths.h"
#include "main/transfer/SageLinkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace setuptest;

namespace {

// These tests run the setup core and QnRun's own core, TMainCore, in turn on the same folders and
// then look at log, errors, dialogs and disk. Two helpers prepare the folder: one installs first
// and then runs QnRun, the other lets QnRun make its folder before any program installation. Both
// close QnRun, clear the recorded dialogs and make a new setup core, so a test sees only the
// messages of its own removal or installation. Answers to questions must be put into the dialog
// script before the setup call that asks them.
struct ProgramFoldersRemoval : SetupFixture {
    // Setup installs the programs and the data; QnRun starts on them and makes a work table.
    void installAndRunQnRun()
    {
        makeCore();
        core->RunOption(setup::OptionProgramAndData);
        // The option runs the program and the data installation one after the other, and each ends
        // with its own line, hence two.
        ASSERT_EQ(core->LogLines().count("Installation complete"), 2) << core->LogLines().join('|').toStdString();
        TMainCore qnrun;
        // With an empty data folder argument QnRun takes the folder from QnRun.ini in the program
        // folder, so this also depends on the installation above.
        ASSERT_TRUE(qnrun.StartUp(QString(), programFolder)) << boxes().texts().join('|').toStdString();
        ASSERT_TRUE(qnrun.ReadSysData(true));
        db::Table work;
        // The table is wanted only for the folder it is made in. It is deleted again at once,
        // because the removal takes Temp away only when nothing is left in it.
        const QString path = CreateTempTable(work, 1, {"NAME"}, {"C"}, {10}, {0}, QString(), QString(), QString());
        DeleteTempTable(work, path);
        qnrun.Close();
        for (const char* made : {"SageLink", "Temp"})
            ASSERT_TRUE(QFileInfo(QDir(programFolder).filePath(made)).isDir()) << made;
        // Tests compare the whole list of dialogs, so anything shown up to here must not be
        // counted with the removal's own.
        boxes().seen.clear();
        makeCore();
    }

    // QnRun started from a folder that Setup did not install (no QnRun.ini beside it) on a
    // site of its own, as the demo starts it: it works in its default program folder, makes
    // a work table and checks the quotation service. The setup core then has its window's
    // default program folder.
    QString runQnRunInItsOwnFolder()
    {
        const QString demo = QDir(home).filePath("Demo");
        makeCore();
        core->DataFolder = demo;
        // Only the data is installed. The program folder is left for QnRun to make, without the
        // marker or the QnRun.ini of a program installation.
        EXPECT_TRUE(core->ServerCreate());
        EXPECT_EQ(core->LogLines().last(), "Installation complete");
        const QString ownFolder = RunProgramFolder(QDir(root.path()).filePath("build/apps"));
        {
            // The block ends QnRun's core before the folder is examined and before setup works on
            // it.
            TMainCore qnrun;
            EXPECT_TRUE(qnrun.StartUp(demo, ownFolder)) << boxes().texts().join('|').toStdString();
            EXPECT_TRUE(qnrun.ReadSysData(true));
            db::Table work;
            const QString path =
                CreateTempTable(work, 1, {"NAME"}, {"C"}, {10}, {0}, QString(), QString(), QString());
            DeleteTempTable(work, path);
            db::Table noSiteRecord;
            // The identifier and address are passed directly. The options come from the setup
            // core, so the check has to run before makeCore replaces that core.
            EXPECT_EQ(CheckRemoteServer(noSiteRecord, "Please wait... checking Internet connection", true,
                                        "127.0.0.1", "{00000000-0000-0000-0000-000000000001}", core->CheckOptions),
                      RemoteServerAnswered);
            qnrun.Close();
        }
        // Hidden entries count too. The folder must hold something here, or the tests that follow
        // would not show what setup does with QnRun's leftovers.
        EXPECT_FALSE(QDir(ownFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        boxes().seen.clear();
        makeCore();
        // This has to follow makeCore, since the setting belongs to the core object and a new core
        // would not have it.
        core->ProgramFolder = DefaultProgramFolder();
        return ownFolder;
    }

    // The menu entries of the installation, each starting its program in `folder`.
    void expectMenuEntries(const QString& folder)
    {
        const QPair<const char*, const char*> entries[] = {{"Quintarell.desktop", "qnrun"},
                                                           {"Quintarell toolbox.desktop", "qntbackup"}};
        for (const auto& [entry, name] : entries) {
            const QStringList lines = FileLines(QDir(applications()).filePath(entry));
            const QString program = QDir(folder).filePath(name);
            // The program and the data folder are quoted separately, so that a path with blanks
            // stays one argument. The match is on the whole line, not on a part of it.
            EXPECT_TRUE(lines.contains("Exec=\"" + program + "\" \"" + dataFolder + "\""))
                << entry << ": " << lines.join('|').toStdString();
        }
    }
};

const char OverwriteQuestion[] = "The Quintarell program folder already exists. Do you want to overwrite these "
                                 "files\nAll files will be erased in this folder";

TEST_F(ProgramFoldersRemoval, QnRunsEmptyFoldersGoWithTheProgram)
{
    installAndRunQnRun();
    core->RunOption(setup::OptionRemoveProgram);
    const QStringList log = core->LogLines();
    // The list is searched for a whole equal line, so the line for the program folder itself,
    // checked below, cannot be satisfied by one of its subfolders.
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
    // One file causes two errors: SageLink cannot go because it holds the file, and the program
    // folder cannot go because it still holds SageLink. They are listed in that order, inner
    // folder first.
    EXPECT_EQ(core->Errors(),
              QStringList({"Cannot delete " + programFolder + "/SageLink", "Cannot remove " + programFolder}));
    EXPECT_EQ(boxes().texts(), QStringList({"Removal completed with errors\nCannot delete " + programFolder
                                            + "/SageLink\nCannot remove " + programFolder}));
    EXPECT_EQ(QDir(QDir(programFolder).filePath("SageLink")).entryList({"*.csv"}, QDir::Files).size(), 1);
    // The removal does not stop at the first folder it cannot delete: Temp and the settings file
    // are gone although SageLink stayed.
    EXPECT_FALSE(QFileInfo::exists(QDir(programFolder).filePath("Temp")));
    EXPECT_FALSE(QFileInfo::exists(QDir(programFolder).filePath("QnRun.ini")));
}

TEST_F(ProgramFoldersRemoval, TheProgramInstallsIntoTheFolderQnRunMadeForItself)
{
    const QString folder = runQnRunInItsOwnFolder();
    ASSERT_EQ(folder, DefaultProgramFolder());
    // A single Yes answers the overwrite question. The size check below shows that nothing else
    // was asked.
    boxes().script = {platform::Answer::Yes};
    core->RunOption(setup::OptionProgramAndData);

    ASSERT_EQ(boxes().seen.size(), 1) << boxes().texts().join('|').toStdString();
    EXPECT_EQ(boxes().seen[0].text, OverwriteQuestion);
    EXPECT_TRUE(boxes().seen[0].defaultNo);
    const QStringList log = core->LogLines();
    EXPECT_EQ(log.count("Installation complete"), 2) << log.join('|').toStdString();
    EXPECT_EQ(log.last(), "Installation complete");
    EXPECT_FALSE(log.contains("Installation aborted"));
    // QnRun's folder carries no mark of an installation, yet it is cleared like an installed one
    // because it holds only what QnRun itself makes. The last test of this group shows the limit
    // of that.
    EXPECT_TRUE(log.contains("Removing " + folder + "/SageLink")) << log.join('|').toStdString();
    EXPECT_TRUE(log.contains("Removing " + folder + "/Temp")) << log.join('|').toStdString();
    EXPECT_TRUE(log.contains("Removing " + folder)) << log.join('|').toStdString();
    EXPECT_TRUE(core->Errors().isEmpty()) << core->Errors().join('|').toStdString();

    for (const QString& program : setup::InstalledPrograms()) {
        const QString path = QDir(folder).filePath(program);
        // Each installed program is compared with its source on the medium, so files left over
        // from before would not pass.
        EXPECT_EQ(FileLines(path), FileLines(QDir(medium).filePath(program))) << program.toStdString();
        EXPECT_TRUE(QFileInfo(path).isExecutable()) << program.toStdString();
    }
    EXPECT_EQ(FileLines(QDir(folder).filePath("QnRun.ini")), QStringList({dataFolder}));
    expectMenuEntries(folder);

    // QnRun started from there works on the data folder Setup installed.
    TMainCore qnrun;
    // The folder now has a QnRun.ini, so RunProgramFolder is expected to lead QnRun to it, and the
    // data folder is the installed one, no longer the demo's.
    ASSERT_TRUE(qnrun.StartUp(QString(), RunProgramFolder(folder))) << boxes().texts().join('|').toStdString();
    EXPECT_EQ(MainState().GetLocation(TMainState::LocDataFolder), dataFolder);
    qnrun.Close();
}

TEST_F(ProgramFoldersRemoval, AnAccountsLinkFileInTheFolderQnRunMadeIsKeptAndNamed)
{
    const QString folder = runQnRunInItsOwnFolder();
    ASSERT_TRUE(OpenSageFile(folder));
    ASSERT_TRUE(AppendSageLinesOnce("INV 1", {"SI,SUNDRY,1,01/12/2026,INV 1,Hire,4000,100.00,1,20.00"}));
    CloseSageFile();
    // The names are kept, not just the count, so that the check after the installation proves the
    // same file is still there.
    const QStringList linkFiles = QDir(QDir(folder).filePath("SageLink")).entryList({"*.csv"}, QDir::Files);
    ASSERT_EQ(linkFiles.size(), 1);

    boxes().script = {platform::Answer::Yes};
    // The call still returns true: a folder that could not be cleared is reported as an error, but
    // the installation goes on into it. A refused folder, as in the next test, returns false
    // instead.
    EXPECT_TRUE(core->WSCreate());
    EXPECT_EQ(core->Errors(), QStringList({"Cannot delete " + folder + "/SageLink", "Cannot remove " + folder}));
    EXPECT_EQ(core->LogLines().last(), "Installation completed with errors");
    EXPECT_EQ(boxes().texts(), QStringList({OverwriteQuestion, "Installation completed with errors\nCannot delete "
                                                                   + folder + "/SageLink\nCannot remove " + folder}));
    EXPECT_EQ(QDir(QDir(folder).filePath("SageLink")).entryList({"*.csv"}, QDir::Files), linkFiles);
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("qnrun")).isExecutable());
    EXPECT_EQ(FileLines(QDir(folder).filePath("QnRun.ini")), QStringList({dataFolder}));
    expectMenuEntries(folder);
}

TEST_F(ProgramFoldersRemoval, TheFolderQnRunMadeHoldingAnythingElseIsStillRefused)
{
    const QString folder = runQnRunInItsOwnFolder();
    // The letter lies outside the program folder, so the copy and the link below both start from a
    // file that must survive untouched.
    const QString letter = QDir(home).filePath("letter.txt");
    {
        QFile f(letter);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me\n");
    }
    // Each case puts one foreign entry into the folder; `make` creates it at the given path and
    // `what` names the case in failure messages.
    struct Case {
        const char* what;
        std::function<bool(const QString& path)> make;
        const char* name;
    };
    // The third case uses the name of a file QnRun writes itself, but as a link. A known name
    // alone must not make the folder removable.
    const Case cases[] = {
        {"a file of the user", [&](const QString& path) { return QFile::copy(letter, path); }, "notes.txt"},
        {"a folder of the user", [](const QString& path) { return QDir().mkpath(path); }, "Photos"},
        {"a link where QnRun writes a file", [&](const QString& path) { return QFile::link(letter, path); },
         QuotationRequestFileName},
    };
    const QString refusal = "The folder " + folder + " was not installed by the setup program and cannot be removed";
    for (const Case& c : cases) {
        const QString extra = QDir(folder).filePath(c.name);
        ASSERT_TRUE(c.make(extra)) << c.what;
        // A new core for each case starts with an empty log, which the exact comparison below
        // needs.
        makeCore();
        core->ProgramFolder = folder;
        boxes().seen.clear();
        boxes().script = {platform::Answer::Yes};
        EXPECT_FALSE(core->WSCreate()) << c.what;
        // The user's Yes does not override the refusal: the question comes first, and the folder's
        // contents are judged after it.
        EXPECT_EQ(boxes().texts(), QStringList({OverwriteQuestion, refusal})) << c.what;
        EXPECT_EQ(core->LogLines(), QStringList({refusal, "Installation aborted"})) << c.what;
        EXPECT_TRUE(QFileInfo::exists(extra)) << c.what;
        // QnRun's own folders are still there, so the refusal came before anything was deleted,
        // not halfway through.
        for (const QString& made : ProgramMadeFolders())
            EXPECT_TRUE(QFileInfo(QDir(folder).filePath(made)).isDir()) << c.what << " " << made.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("QnRun.ini"))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("qnrun"))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(QDir(applications()).filePath("Quintarell.desktop"))) << c.what;
        // The extra entry must go before the next case, or that case would be refused because of
        // this one. A real folder needs rmdir; a file or a link goes with remove, which takes the
        // link and not its target.
        ASSERT_TRUE(QFileInfo(extra).isDir() && !QFileInfo(extra).isSymLink() ? QDir(folder).rmdir(c.name)
                                                                               : QFile::remove(extra))
            << c.what;
    }
    // Neither the copy, the link nor the clearing up has changed the letter itself.
    EXPECT_EQ(FileLines(letter), QStringList({"keep me"}));
}

} // namespace
