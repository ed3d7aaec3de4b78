// The day's accounts-link file, the dial-up stand-in and starting outside programs.
#include "BackupFixture.h"

#include "main/genfunc/CsvFiles.h"
#include "main/settings/SharedSettings.h"
#include "main/transfer/OutsideLinks.h"
#include "main/transfer/SageLinkFile.h"
#include "main/transfer/TransferPanelWidget.h"
#include "platform/StatusSink.h"
#include "support/QtPrinters.h"

using namespace backuptest;

namespace {
// Covers the links to other programs: the accounts file of the day, dialling up, starting
// programs, opening web addresses and the panel shown during transfers. The accounts file is one
// shared open file: OpenSageFile opens it, WriteCSVLine adds to it without being told which file,
// and CloseSageFile ends it. The fixture supplies the fixed date and the settings file that some
// of these tests rely on.
struct SageLink : DataFolderFixture {};
} // namespace

TEST_F(SageLink, FileOfTheDayIsAppendedToInTheExistingFolder)
{
    const QString program = QDir(root.path()).filePath("QnRun");
    QDir().mkpath(QDir(program).filePath("sagelink")); // the folder in another case
    EXPECT_EQ(SageFilePath(program, QDate(2024, 3, 15)), QDir(program).filePath("sagelink/20240315.csv"));

    writeFile(QDir(program).filePath("sagelink/20240315.csv"), "earlier line\r\n");
    // No date is passed: the clock fixed at 15/03/2024 leads to the same 20240315.csv that was
    // written above.
    ASSERT_TRUE(OpenSageFile(program));
    EXPECT_TRUE(SageFileOpen());
    WriteCSVLine("SI,123");
    CloseSageFile();
    EXPECT_FALSE(SageFileOpen());
    CloseSageFile(); // closing twice does no harm
    // The earlier line is still there, so the file is added to and not started again, and
    // WriteCSVLine supplies the line ending.
    EXPECT_EQ(readFile(QDir(program).filePath("sagelink/20240315.csv")), "earlier line\r\nSI,123\r\n");
    EXPECT_TRUE(responder->texts().isEmpty());

    // Without the folder the file cannot be opened.
    const QString bare = QDir(root.path()).filePath("Bare");
    QDir().mkpath(bare);
    EXPECT_FALSE(OpenSageFile(bare));
    EXPECT_FALSE(SageFileOpen());
    EXPECT_EQ(responder->texts(), QStringList({"Unable open Sage link CSV file.\n"
                                               "This may be due to the file being open in another application"}));
}

TEST(OutsideLinks, DialUpOnAConnectedComputerDoesNothing)
{
    testsupport::ResponderScope responder;
    QStringList statuses;
    platform::setStatusSink([&](const QString& text) { statuses << text; });
    ConnectToInternet();
    // The sink refers to the local list, so it is taken away before the test returns.
    platform::setStatusSink(nullptr);
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(responder->texts().isEmpty());
}

TEST(OutsideLinks, ProgramsAndWebAddresses)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("saved report.txt");
    // Without the quotes, touch would get two names and make "saved" and "report.txt". The check
    // that follows also needs the program to have finished by the time ShellProgram returns.
    EXPECT_TRUE(ShellProgram("/usr/bin/touch", "\"" + file + "\""));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"saved report.txt"}));
    EXPECT_FALSE(ShellProgram(QDir(dir.path()).filePath("no such program"), QString()));
    EXPECT_FALSE(BrowseURL("file:///etc/passwd"));
    EXPECT_FALSE(BrowseURL(""));
}

TEST_F(SageLink, LogoWebSitesAreSettings)
{
    EXPECT_EQ(InsuranceServiceWebAddress(), "");
    EXPECT_FALSE(VemkoLogoClick()) << "nothing opens while no site is set up";
    EXPECT_FALSE(TARQLogoClick());
    // The blanks around the address are dropped when it is read.
    platform::setSetting("Links/InsuranceServiceSite", " https://insurer.example/ ");
    platform::setSetting("Links/SchemeFirmSite", "https://scheme.example/");
    EXPECT_EQ(InsuranceServiceWebAddress(), "https://insurer.example/");
    EXPECT_EQ(SchemeFirmWebAddress(), "https://scheme.example/");
}

TEST(TransferPanelWidget, StatusAndPercent)
{
    QWidget window;
    window.resize(800, 600);
    TTransferPanelWidget panel(&window);
    window.show();
    EXPECT_FALSE(panel.isVisible()) << "hidden while nothing runs";
    // Top comes first and left second, the reverse of QPoint, so 10, 20 becomes QPoint(20, 10).
    panel.MovePanel(10, 20);
    panel.ShowPanel();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.pos(), QPoint(20, 10));
    panel.SetStatus("Uploading MID.zip");
    EXPECT_EQ(panel.StatusText(), "Uploading MID.zip");
    // 6 << 30 is 6442450944, more than a 32-bit int holds, hence the qint64. Half of it gives 50
    // percent, and 9 << 30, one and a half times the maximum, stops at 100.
    panel.SetProgressMax(qint64(6) << 30); // beyond the range of a plain progress bar
    panel.SetProgress(qint64(3) << 30);
    EXPECT_EQ(panel.Percent(), 50);
    panel.SetProgress(qint64(9) << 30);
    EXPECT_EQ(panel.Percent(), 100);
    // A maximum of 0 gives 0 percent whatever the position, with no division by zero.
    panel.SetProgressMax(0);
    panel.SetProgress(5);
    EXPECT_EQ(panel.Percent(), 0);
    panel.HidePanel();
    EXPECT_FALSE(panel.isVisible());
}
