// The program installation: the quotation-service check against the test service, the
// programs, the menu shortcuts, QnRun.ini and the support link; and the removals.
#include "SetupFixture.h"

#include "db/Table.h"
#include "main/SharedState.h"
#include "main/shell/MainCore.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

using namespace setuptest;
using platform::Answer;

namespace {

// The tests install, reinstall and remove the program and the data through the setup core and
// compare the log, the error list and the dialogs with exact texts, then look at the files on
// disk. A typical test makes a core, changes its settings or the medium, scripts the answers and
// calls the core. A further makeCore begins a new setup run with an empty log on the same folders,
// while the recorded dialogs stay until they are cleared. The quotation check is answered by the
// fixture's test service, so that no outside server is needed.
struct ProgramInstallation : SetupFixture {};

// Listening without a port number lets the system choose a free one. The server is destroyed on
// return and stops listening, so a connection to the returned port finds nobody there.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// A file that cannot be opened gives the text "(missing)", which keeps it apart from an empty
// file. Two missing files would compare equal, so callers also check something that only a real
// file has.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

TEST_F(ProgramInstallation, InstallsProgramsShortcutsSettingsFileAndSupportLink)
{
    makeCore();
    EXPECT_TRUE(core->WSCreate());
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join('|').toStdString();
    // The whole log is compared, so the order of the steps counts too. The support shortcut has
    // two equal lines because it is written to two folders, the desktop and the applications
    // folder.
    EXPECT_EQ(core->LogLines(),
              QStringList({"Please wait... checking Internet connection", "Vemko check complete",
                           "The Internet connection check was successful (remote server)", "Copying qnrun",
                           "Copying qntbackup", "Adding Quintarell shortcut", "Adding Quintarell toolbox shortcut",
                           "Writing QnRun.ini file",
                           "Adding Quintarell support Internet shortcut", "Adding Quintarell support Internet shortcut",
                           "Installation complete"}));

    // The check: the test site identifier at the public server.
    const QList<quoteservice::ReceivedRequest> requests = service->requests();
    // One installation sends one request; a second would mean the check was repeated without the
    // user asking for it.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].document.contains("{00000000-0000-0000-0000-000000000001}"));

    for (const QString& program : setup::InstalledPrograms()) {
        const QString path = QDir(programFolder).filePath(program);
        // The comparison alone would also pass with both files missing; the check for an
        // executable file below rules that out.
        EXPECT_EQ(fileBytes(path), fileBytes(QDir(medium).filePath(program)));
        EXPECT_TRUE(QFileInfo(path).isExecutable()) << program.toStdString();
    }
    // This marker is what later lets setup clear the folder. A folder without it that holds
    // foreign files is refused.
    EXPECT_TRUE(QFileInfo::exists(QDir(programFolder).filePath(".quintarell-setup")));

    // QnRun.ini: exactly one line, the data folder as typed.
    EXPECT_EQ(fileBytes(QDir(programFolder).filePath("QnRun.ini")), (dataFolder + "\n").toUtf8());

    struct Shortcut {
        const char* file;
        const char* name;
        const char* program;
    };
    const Shortcut shortcuts[] = {{"Quintarell.desktop", "Quintarell", "qnrun"},
                                  {"Quintarell toolbox.desktop", "Quintarell toolbox", "qntbackup"}};
    // The system manager is not installed here, so it gets no shortcut.
    EXPECT_FALSE(QFileInfo::exists(QDir(applications()).filePath("Quintarell system manager.desktop")));
    // For each shortcut the same program path must stand in Exec, in quotes and followed by the
    // data folder, and in TryExec, bare. Path is the program folder, the directory the program is
    // started in.
    for (const Shortcut& s : shortcuts) {
        const QString path = QDir(applications()).filePath(s.file);
        EXPECT_EQ(ValidateDesktopFile(path), "") << s.file;
        const QStringList lines = FileLines(path);
        const QString program = QDir(programFolder).filePath(s.program);
        EXPECT_TRUE(lines.contains(QString("Name=") + s.name)) << s.file;
        EXPECT_TRUE(lines.contains("Exec=\"" + program + "\" \"" + dataFolder + "\"")) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains("Path=" + programFolder)) << s.file;
        EXPECT_TRUE(lines.contains("TryExec=" + program)) << s.file;
    }

    // The support link: copied unchanged to the desktop and the applications folder.
    const QByteArray link = fileBytes(QDir(medium).filePath("Quintarell support.desktop"));
    // This proves the link was really read from the medium. Otherwise the comparisons below could
    // match "(missing)" with "(missing)".
    EXPECT_TRUE(link.contains("Type=Link"));
    for (const QString& folder : {desktop(), applications()}) {
        const QString path = QDir(folder).filePath("Quintarell support.desktop");
        EXPECT_EQ(fileBytes(path), link);
        EXPECT_EQ(ValidateDesktopFile(path), "");
    }
}

TEST_F(ProgramInstallation, ALocalServerAnswerAsksWhetherToProceed)
{
    // The canned reply makes the service answer as a local server. The connection itself works,
    // but setup treats such an answer as a failed check and asks.
    service->setCannedReply(QuoteReply(true));
    makeCore();
    boxes().script = {Answer::No};
    EXPECT_FALSE(core->WSCreate());
    EXPECT_EQ(core->LogLines(), QStringList({"Please wait... checking Internet connection", "Vemko check complete",
                                             "The Internet connection check was successful (local server)",
                                             "Installation aborted"}));
    ASSERT_EQ(boxes().seen.size(), 1);
    EXPECT_EQ(boxes().seen[0].text, "Do you really want to proceed with this installation\n"
                                    "The Vemko connection check failed");
    EXPECT_TRUE(boxes().seen[0].defaultNo);
    // The check comes before any file work, so after No not even the program folder has been made.
    EXPECT_FALSE(QFileInfo::exists(programFolder));
}

TEST_F(ProgramInstallation, NoConnectionFailsTheCheckAndTheUserMayGoOn)
{
    makeCore();
    // The port must be changed on the new core before WSCreate, which reads it for the check.
    core->CheckOptions.port = closedPort();
    // The answers are used in the order of the questions: No to another attempt, then Yes to going
    // on without a connection. A Yes first would start the check again.
    boxes().script = {Answer::No, Answer::Yes};
    EXPECT_TRUE(core->WSCreate());
    EXPECT_EQ(boxes().texts(), QStringList({"No internet connection was made.\nWould you like to try the connection again",
                                            "Do you really want to proceed with this installation\n"
                                            "The Vemko connection check failed"}));
    // Nine lines from the failure on: the failure itself, two programs copied, two shortcuts,
    // QnRun.ini, two support links and the closing line. A failed check that the user accepts thus
    // leaves out no later step.
    EXPECT_EQ(logFrom("The Internet connection check failed").size(), 9);
    EXPECT_EQ(core->LogLines().last(), "Installation complete");
    EXPECT_TRUE(QFileInfo(QDir(programFolder).filePath("qnrun")).isExecutable());
}

TEST_F(ProgramInstallation, FailedStepsEndWithTheirList)
{
    // Without the link on the medium both copies of it fail, the one for the desktop and the one
    // for the applications folder, so the same error stands twice in the list.
    QFile::remove(QDir(medium).filePath("Quintarell support.desktop"));
    makeCore();
    // The result is true even so: failed steps are collected and shown at the end, and only an
    // abort gives false.
    EXPECT_TRUE(core->WSCreate());
    EXPECT_EQ(core->Errors(),
              QStringList({"Unable to open favorite (input) file", "Unable to open favorite (input) file"}));
    EXPECT_EQ(core->LogLines().last(), "Installation completed with errors");
    // Each of the two failures shows its own dialog when it happens, and the third, at index 2,
    // repeats them under the closing line.
    ASSERT_EQ(boxes().seen.size(), 3);
    EXPECT_EQ(boxes().seen[2].text, "Installation completed with errors\nUnable to open favorite (input) file\n"
                                    "Unable to open favorite (input) file");
    EXPECT_FALSE(core->LogLines().contains("Installation complete"));
}

TEST_F(ProgramInstallation, AMissingProgramAbortsTheInstallation)
{
    QFile::remove(QDir(medium).filePath("qntbackup"));
    makeCore();
    // Unlike the missing support link, a missing program ends the installation with false. No menu
    // entry is written, so none can point to a program that is not there.
    EXPECT_FALSE(core->WSCreate());
    EXPECT_EQ(boxes().texts(), QStringList({"The program file qntbackup cannot be found"}));
    EXPECT_EQ(core->LogLines().last(), "Installation aborted");
    EXPECT_FALSE(QFileInfo::exists(QDir(applications()).filePath("Quintarell.desktop")));
}

TEST_F(ProgramInstallation, QnRunStartsOnWhatSetupInstalled)
{
    makeCore();
    // The month is set before the installation, which stores it with the data. QnRun must read the
    // same 9 back below.
    core->Site.yearEnd = 9;
    core->RunOption(setup::OptionProgramAndData);
    EXPECT_EQ(core->LogLines().count("Installation complete"), 2) << core->LogLines().join('|').toStdString();
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join('|').toStdString();

    // The main window's start-up with no command-line folder: QnRun.ini of the installed
    // program folder names the data folder.
    TMainCore qnrun;
    ASSERT_TRUE(qnrun.StartUp(QString(), programFolder)) << boxes().texts().join('|').toStdString();
    EXPECT_EQ(MainState().GetLocation(TMainState::LocDataFolder), dataFolder);
    // The start-up only finds the folders; the period figures checked below are there once the
    // system data has been read.
    ASSERT_TRUE(qnrun.ReadSysData(true));
    EXPECT_EQ(MainState().PeriodNumbers(TMainState::PeriodYearEnd), 9);
    // With a year end in month 9 the accounting year starts in October. The fixture's clock stands
    // in March 2008, as the saved folder's name in the data removal test shows: October is period
    // 1, January 4 and March 6, in the year that ends in September 2008.
    EXPECT_EQ(MainState().PeriodNumbers(TMainState::PeriodAccYear), 2008);
    EXPECT_EQ(MainState().PeriodNumbers(TMainState::PeriodAccPeriod), 6);
    // The number is right-aligned in six characters, five blanks and the 1, and the comparison
    // includes the blanks.
    EXPECT_EQ(MainState().GetLocation(TMainState::LocCashOut), "     1");
    EXPECT_EQ(MainState().GetLocation(24), "127.0.0.1");
    EXPECT_EQ(MainState().GetLocation(23), "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    EXPECT_TRUE(qnrun.Rules().warnings.isEmpty()) << qnrun.Rules().warnings.toStdString();
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join('|').toStdString();
    qnrun.Close();
}

TEST_F(ProgramInstallation, ProgramRemovalLeavesSubfoldersAndSaysSo)
{
    makeCore();
    ASSERT_TRUE(core->WSCreate());
    // An accounts-link file not yet taken into the accounts keeps its folder.
    ASSERT_TRUE(QDir().mkpath(QDir(programFolder).filePath("SageLink")));
    const QString linkFile = QDir(programFolder).filePath("SageLink/20061220.csv");
    {
        QFile f(linkFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SI,SUNDRY\n");
    }

    makeCore();
    // The removal deletes the program's files one by one and carries on when a subfolder cannot
    // go. The program folder is tried last and fails because SageLink is still in it.
    core->WSErase();
    const QStringList log = core->LogLines();
    EXPECT_TRUE(log.contains("Deleting " + programFolder + "/qnrun"));
    EXPECT_TRUE(log.contains("Deleting " + programFolder + "/QnRun.ini"));
    EXPECT_TRUE(log.contains("Cannot delete " + programFolder + "/SageLink"));
    EXPECT_TRUE(log.contains("Cannot remove " + programFolder));
    EXPECT_EQ(log.last(), "Removal completed with errors");
    EXPECT_EQ(core->Errors(),
              QStringList({"Cannot delete " + programFolder + "/SageLink", "Cannot remove " + programFolder}));
    ASSERT_EQ(boxes().seen.size(), 1);
    EXPECT_EQ(boxes().seen[0].text, "Removal completed with errors\nCannot delete " + programFolder
                                        + "/SageLink\nCannot remove " + programFolder);
    EXPECT_FALSE(QFile::exists(QDir(programFolder).filePath("qnrun")));
    // The shortcuts stay.
    EXPECT_TRUE(QFile::exists(QDir(applications()).filePath("Quintarell.desktop")));

    EXPECT_TRUE(QFile::exists(linkFile));

    // Its file taken, the empty folder goes with the program and the removal is complete.
    ASSERT_TRUE(QFile::remove(linkFile));
    // The first removal took the marker away with the other files. Without a new one the remaining
    // folder would no longer count as installed by setup and the second removal would be refused.
    ASSERT_TRUE(setup::WriteInstallMarker(programFolder, setup::TInstalledFolder::Program, "1.00.00"));
    makeCore();
    core->WSErase();
    EXPECT_TRUE(core->LogLines().contains("Removing " + programFolder + "/SageLink"));
    EXPECT_EQ(core->LogLines().last(), "Removal complete");
    EXPECT_FALSE(QFileInfo::exists(programFolder));

    makeCore();
    boxes().seen.clear();
    // A third removal finds no folder. It gives one message, in the dialog and in the log, and no
    // closing line about a removal.
    core->WSErase();
    EXPECT_EQ(boxes().texts(), QStringList({"This folder does not exist"}));
    EXPECT_EQ(core->LogLines(), QStringList({"This folder does not exist"}));
}

TEST_F(ProgramInstallation, DataRemovalKeepsBackupsAndMonthEndAside)
{
    makeCore();
    ASSERT_TRUE(core->ServerCreate());
    for (const char* sub : {"Export", "VemkoQuotes"})
        ASSERT_TRUE(QDir().mkpath(QDir(dataFolder).filePath(sub)));
    // The backup file is what the removal must carry over. The folders Export and VemkoQuotes stay
    // empty and may simply go.
    QFile f(QDir(dataFolder).filePath("Backup/Daily20080314.Zip"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("backup");
    f.close();

    makeCore();
    core->RunOption(setup::OptionRemoveData);
    EXPECT_EQ(core->LogLines().last(), "Removal complete") << core->LogLines().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataFolder));
    // The saved folder stands beside the data folder, not in it, so it outlives the removal. Its
    // name is the data folder's path with the clock's date and time added, the time written with
    // dots.
    const QString saved = dataFolder + " saved 2008-03-15 10.00.00";
    EXPECT_EQ(FileLines(saved + "/Backup/Daily20080314.Zip"), QStringList({"backup"}));
    // An empty month-end folder has nothing to keep.
    EXPECT_FALSE(QFileInfo::exists(saved + "/MonthEnd"));
    EXPECT_TRUE(core->LogLines().contains("Removing " + dataFolder + "/Export"));
    // The accounts folder the installation made inside it goes too.
    EXPECT_TRUE(core->LogLines().contains("Removing " + dataFolder + "/Accounts"));
    EXPECT_TRUE(core->LogLines().contains("Deleting " + dataFolder + "/tables.sqlite"));
}

TEST_F(ProgramInstallation, ProceedChecksStopWithTheirMessages)
{
    makeCore();
    core->Site.yearEnd = 0;
    // A year end of 0 means none was chosen. Only the data needs it, so the program option passes
    // with the same setting.
    EXPECT_FALSE(core->CheckOption(setup::OptionData));
    EXPECT_TRUE(core->CheckOption(setup::OptionProgram)); // no year end needed
    // The year end is made valid first, so that the stops that follow can only come from the
    // Windows entry.
    core->Site.yearEnd = 3;
    // An entry of -1 stands for nothing selected and has its own message, apart from
    // NoSystemEntry, which is a selection that setup cannot install on. A removal is let through
    // even with nothing selected.
    core->SystemEntry = -1;
    EXPECT_FALSE(core->CheckOption(setup::OptionProgram));
    EXPECT_TRUE(core->CheckOption(setup::OptionRemoveProgram));
    core->SystemEntry = setup::NoSystemEntry;
    EXPECT_FALSE(core->CheckOption(setup::OptionProgramAndData));
    core->SystemEntry = setup::HostEntry;
    core->Site.siteId.clear();
    // A missing site identifier is a question and not an error. The same call is made twice: No
    // stops it, Yes lets it pass.
    boxes().script = {Answer::No, Answer::Yes};
    EXPECT_FALSE(core->CheckOption(setup::OptionData));
    EXPECT_TRUE(core->CheckOption(setup::OptionData));
    // Five messages come from seven calls: three fixed stops and two questions. The program and
    // the removal calls that passed showed nothing.
    EXPECT_EQ(boxes().texts(),
              QStringList({"You must enter the year end month before proceeding", "Please select your version of Windows",
                           "You cannot run Quintarell on this version of Windows", "Are you really not running Vemko",
                           "Are you really not running Vemko"}));
    EXPECT_TRUE(boxes().seen[3].defaultNo);
}

// The data installation needs the site's number: it stands in front of every file the site
// sends. Only the program installation does without one.
TEST_F(ProgramInstallation, TheDataInstallationNeedsANumericSiteNumber)
{
    makeCore();
    struct Case {
        const char* number;
        const char* message;
    };
    // Blanks count as no number at all. A sign or a letter is refused, and so are eleven digits.
    // Ten digits pass with their leading zeros, and a single digit is enough. A null message marks
    // a number that is accepted.
    const Case cases[] = {{"", "You must enter the site number before proceeding"},
                          {"   ", "You must enter the site number before proceeding"},
                          {"12A45", "The site number must be a number of up to 10 digits"},
                          {"-123", "The site number must be a number of up to 10 digits"},
                          {"12345678901", "The site number must be a number of up to 10 digits"},
                          {"0012345678", nullptr},
                          {"7", nullptr}};
    for (const Case& c : cases) {
        boxes().seen.clear();
        core->Site.siteNumber = c.number;
        EXPECT_EQ(core->CheckOption(setup::OptionData), c.message == nullptr) << c.number;
        EXPECT_EQ(core->CheckOption(setup::OptionProgramAndData), c.message == nullptr) << c.number;
        // Both options that include the data are checked, so a refused number shows its message
        // twice and an accepted one shows none.
        EXPECT_EQ(boxes().texts(), c.message ? QStringList({c.message, c.message}) : QStringList()) << c.number;
        boxes().seen.clear();
        // The program option must pass without any dialog, even with the numbers the data
        // installation has just refused.
        EXPECT_TRUE(core->CheckOption(setup::OptionProgram)) << c.number;
        EXPECT_TRUE(boxes().seen.isEmpty()) << c.number;
    }
}

TEST_F(ProgramInstallation, ReinstallingReplacesTheProgramsWhenTheUserSaysSo)
{
    makeCore();
    ASSERT_TRUE(core->WSCreate());

    // The second core finds the folder of the first installation with its marker, so one Yes is
    // enough to have it cleared and filled again.
    makeCore();
    boxes().script = {Answer::Yes};
    EXPECT_TRUE(core->WSCreate());
    ASSERT_EQ(boxes().seen.size(), 1);
    EXPECT_EQ(boxes().seen[0].text, "The Quintarell program folder already exists. Do you want to overwrite these "
                                    "files\nAll files will be erased in this folder");
    EXPECT_TRUE(boxes().seen[0].defaultNo);
    // The old folder is emptied before the new files are copied, so the log opens with a deletion
    // and ends like a first installation. The question itself leaves no line in the log.
    EXPECT_EQ(core->LogLines().first(), "Deleting " + programFolder + "/.quintarell-setup");
    EXPECT_TRUE(core->LogLines().contains("Removing " + programFolder));
    EXPECT_EQ(core->LogLines().last(), "Installation complete");
    EXPECT_TRUE(QFileInfo(QDir(programFolder).filePath("qnrun")).isExecutable());

    makeCore();
    boxes().seen.clear();
    boxes().script = {Answer::No};
    // With No the question comes before any deletion: the log holds only the abort, and the
    // installed program is still in place and executable.
    EXPECT_FALSE(core->WSCreate());
    EXPECT_EQ(core->LogLines(), QStringList({"Installation aborted"}));
    EXPECT_TRUE(QFileInfo(QDir(programFolder).filePath("qnrun")).isExecutable());
}

TEST_F(ProgramInstallation, RemovalRefusesFoldersSetupDidNotInstall)
{
    const QString documents = QDir(home).filePath("Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    QFile letter(QDir(documents).filePath("letter.txt"));
    ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
    letter.write("keep me");
    letter.close();
    struct Case {
        QString folder;
        QString message;
    };
    // Three kinds of refusal are covered: the home folder, its parent and the root are never
    // removable, the medium is kept because setup runs from it, and Documents lacks the marker.
    // The parent is given as a path ending in "..", so the check must see where it leads, while
    // the message repeats it as typed.
    const Case cases[] = {
        {home, "The folder " + home + " cannot be removed"},
        {QDir(home).filePath(".."), "The folder " + QDir(home).filePath("..") + " cannot be removed"},
        {"/", "The folder / cannot be removed"},
        {medium, "The folder " + medium + " holds the setup program and cannot be removed"},
        {documents, "The folder " + documents + " was not installed by the setup program and cannot be removed"},
    };
    for (const Case& c : cases) {
        makeCore();
        core->ProgramFolder = c.folder;
        boxes().seen.clear();
        core->WSErase();
        EXPECT_EQ(boxes().texts(), QStringList({c.message}));
        // The refusal is the only line in the log, so no deletion was even begun in the folder.
        EXPECT_EQ(core->LogLines(), QStringList({c.message}));
        EXPECT_TRUE(QFileInfo(c.folder).isDir());
    }
    // The contents are checked as well as the folders: the letter in Documents and the data
    // archive on the medium are still there after all the attempts.
    EXPECT_EQ(FileLines(QDir(documents).filePath("letter.txt")), QStringList({"keep me"}));
    EXPECT_TRUE(QFileInfo::exists(QDir(medium).filePath("Data.zip")));
}
