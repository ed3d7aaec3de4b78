// The main window on a data folder: start-up, logon, the menu and its captions, the menu
// commands with their program passwords, child screens and the exit question.
#include "ShellFixture.h"

#include "db/Clock.h"
#include "main/backup/DailyBackup.h"
#include "main/dialogs/AskBoxDlg.h"
#include "main/dialogs/ExportDialog.h"
#include "main/dialogs/VatCalcDialog.h"
#include "main/genfunc/CsvFiles.h"
#include "main/shell/AboutBox.h"
#include "main/shell/MainWindow.h"
#include "main/shell/MenuCommands.h"
#include "main/shell/Placeholders.h"
#include "main/shell/ProgramBlock.h"
#include "db/PgConnection.h"
#include "platform/Settings.h"
#include "support/CutProxy.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"
#include "platform/PageControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

using namespace shelltest;
using platform::Answer;

namespace {

// Holds one TMain over a fresh data folder. A test changes the folder, the settings or the clock
// first, then calls start(), and then logon() if it needs the menu; changes made after start()
// come too late for what the window reads while starting. Message boxes are collected by boxes(),
// password questions by asked.
struct MainWindow : ShellFixture {
    std::unique_ptr<TMain> main;
    // Titles of the password questions in the order they came; it grows until a test clears it.
    QStringList asked;
    // Handed back as the answer to each password question, so it has to be set before the command
    // that asks.
    QString typed;

    void SetUp() override
    {
        ShellFixture::SetUp();
        makeDataFolder();
    }
    // The window goes first, while the data folder and the shared state of the base fixture still
    // exist. The null date and time then drops a day fixed by a test, so that it does not carry
    // over into the next one.
    void TearDown() override
    {
        if (main) {
            SetFatal();
            main.reset();
        }
        db::setFixedNow(QDateTime());
        ShellFixture::TearDown();
    }
    void SetFatal() { MainState().SetFatalError(true); }

    // Starts the main window as the program block does; the logon box is then open. The
    // day's backup counts as made by an earlier start (the start-of-day tests cover it).
    void start()
    {
        // The archive is an empty file whose name is built from db::today(). A test that fixes the
        // clock must therefore do so before start(), or the archive would carry another day's
        // name. The folder is made first because opening a file does not create its directory.
        const QString backup = QDir(dataFolder).filePath("Backup");
        QDir().mkpath(backup);
        QFile(QDir(backup).filePath(DailyArchiveName(db::today()))).open(QIODevice::WriteOnly);
        main = std::make_unique<TMain>(dataFolder, programFolder);
        main->SetPasswordPrompt([this](const QString& title) {
            asked << title;
            return typed;
        });
        // The run dialogs exist before the window is shown and activated. FormActivate() does the
        // start-up work and is called directly here; when it returns, either the logon box is open
        // or the window has closed after a failure.
        main->CreateRunDialogs();
        main->show();
        main->FormActivate();
    }
    // Searches the object tree, so a box that is closed but not yet deleted would still be found.
    // Call settle() before expecting null.
    TAboutBox* aboutBox() const { return main->findChild<TAboutBox*>(); }
    // Enters the name through the box's own key handler, as if Return had been pressed in the
    // field. The ASSERT leaves this helper only: the calling test goes on even when there was no
    // box.
    void logon(const QString& name)
    {
        TAboutBox* box = aboutBox();
        ASSERT_NE(box, nullptr);
        box->LogonName->setText(name);
        box->LogonNameKeyPress(Qt::Key_Return);
        settle();
    }
    // Runs the queued work and the deletion of closed child windows.
    static void settle()
    {
        // Two steps are needed: processEvents() called outside a running event loop leaves
        // deferred deletions in the queue, so these are sent explicitly afterwards. Queued work
        // comes first because it may itself ask for a deletion.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Captions of the visible entries of a menu (the menu bar when null).
    QStringList visibleCaptions(QWidget* menu = nullptr) const
    {
        // Tests visibility alone, so a disabled entry is still listed. The texts keep their
        // ampersands and numbering.
        QStringList captions;
        for (QAction* a : (menu ? menu : main->menuBar())->actions())
            if (a->isVisible())
                captions << a->text();
        return captions;
    }
    // Gives null for an unknown name, and visibleCaptions() takes null as the menu bar. A mistyped
    // name therefore shows up as a comparison with the main menu, not as a missing submenu.
    QMenu* submenu(const QString& name) const { return main->findChild<QMenu*>(name); }
    // The list is in order of creation, which is what the indexes used in the tests rely on. The
    // logon box is one of these windows too.
    QList<QMdiSubWindow*> children() const { return main->MdiArea()->subWindowList(); }
};

} // namespace

// Follows one start through three states: the open logon box with an empty menu, a refused empty
// name, and the menu after a good name. The order matters, since each part builds on the state
// left by the one before.
TEST_F(MainWindow, StartsIntoTheLogonAndThenTheMenu)
{
    start();
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join("|").toStdString();
    EXPECT_EQ(main->GetAppName(), "Ferrowick Quintarell");
    EXPECT_EQ(main->windowTitle(), "Ferrowick Quintarell for Demonstration rental site");
    EXPECT_EQ(QApplication::applicationName(), "Ferrowick Quintarell");
    EXPECT_TRUE(main->MarquentaException());
    EXPECT_EQ(main->GetLocation(15), "3");
    // Location 25 is read back from the window instead of being written out, so the check is on
    // how the text is put together and not on the value.
    EXPECT_EQ(main->StatusText(0), "Ferrowick Quintarell (" + main->GetLocation(25) + ")");
    EXPECT_EQ(main->StatusText(1), TMainCore::VersionText());
    EXPECT_EQ(main->StatusText(3), "");
    EXPECT_TRUE(main->Logo()->isVisible());

    // The logon box is open and the menu shows nothing.
    TAboutBox* box = aboutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->LogonMode());
    EXPECT_TRUE(box->FirstLogon());
    EXPECT_EQ(box->windowTitle(), "System logon");
    EXPECT_EQ(box->Options->tabText(0), "Logon");
    EXPECT_TRUE(visibleCaptions().isEmpty());

    // An empty name is refused.
    box->LogonNameKeyPress(Qt::Key_Return);
    EXPECT_EQ(boxes().texts(), QStringList{"Please enter your user name"});
    // The same pointer as before shows that the refusal kept the box open and did not replace it
    // with a new one.
    ASSERT_EQ(aboutBox(), box);

    // The box is deleted inside logon(), so the pointer taken above must not be used from here on.
    // The name is typed in small letters and expected back in capitals.
    logon("smith");
    EXPECT_EQ(aboutBox(), nullptr);
    EXPECT_EQ(main->GetUser(), "SMITH");
    EXPECT_EQ(main->StatusText(2), "SMITH");
    EXPECT_FALSE(main->GetFlags(TMainState::FlagStartUp));
    // The demo site submitted its MID return today: no "&Submit MID".
    EXPECT_EQ(visibleCaptions(), (QStringList{"&Agreement processing", "&General maintenance", "&Reports",
                                              "&Month end", "Reservations &calendar", "About", "E&xit"}));
    EXPECT_FALSE(main->MenuAction("SysProc")->isEnabled()); // the last month end ran today
}

// Index 0 of the list is the program name, so the second argument is index 2. With {"QnRun",
// "DEBUG"} the word stands at index 1, where the data folder belongs, and the switch stays off.
// The word has to match exactly, in capitals and with nothing after it.
TEST_F(MainWindow, TheDebuggingSwitchIsTickedByTheSecondArgumentOnly)
{
    EXPECT_FALSE(TMain::DebuggingOn()); // no main window
    struct Case {
        QStringList arguments;
        bool on;
    } cases[] = {
        {{"QnRun", "/data", "DEBUG"}, true},
        {{"QnRun", "/data"}, false},
        {{"QnRun", "DEBUG"}, false},
        {{"QnRun", "/data", "debug"}, false},
        {{"QnRun", "/data", "DEBUG2"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DebugArgument(c.arguments), c.on) << c.arguments.join(' ').toStdString();
    start();
    ASSERT_NE(main->Debugging, nullptr);
    // The tick box is hidden, yet its state is what DebuggingOn() reports, as the next steps show
    // by ticking it from code.
    EXPECT_TRUE(main->Debugging->isHidden());
    EXPECT_FALSE(TMain::DebuggingOn());
    main->Debugging->setChecked(true);
    EXPECT_TRUE(TMain::DebuggingOn());
}

// Compares whole lists, so a changed order, a missing ampersand or an extra visible entry fails as
// well as a changed text. Numbering runs from 1 to 9 and goes on with A, as in the 17 entries of
// PRptMenu, which end at H.
TEST_F(MainWindow, MenuCaptionsExactly)
{
    start();
    logon("ANN");
    EXPECT_EQ(visibleCaptions(submenu("GenMaint")),
              (QStringList{"&1. Setup and general information", "&2. Breakdown cover", "&3. Makes and models",
                           "&4. Fleet management", "&5. Service history", "&6. Customer special rates",
                           "&7. Renter database", "&8. Label formats"}));
    EXPECT_EQ(visibleCaptions(submenu("Reports")),
              (QStringList{"&1. General reports", "&2. Agreement reports", "&3. Management reports",
                           "&4. Stored month end reports"}));
    EXPECT_EQ(visibleCaptions(submenu("GenRptMenu")),
              (QStringList{"&1. Price tariff", "&2. Full fleet list", "&3. Service history records",
                           "&4. Extra charges list", "&5. Customer source code list",
                           "&6. Customer special rates list", "&7. Vehicles due for servicing",
                           "&8. Mailshot labels print tool", "&9. Insurance claims history",
                           "&A. European travel document history"}));
    EXPECT_EQ(visibleCaptions(submenu("AgRptMenu")),
              (QStringList{"&1. Unclaimed bookings", "&2. Advanced bookings", "&3. Due in report",
                           "&4. Agreements overdue/not invoiced", "&5. Current vehicle status",
                           "&6. Agreement analysis", "&7. Extras charges analysis", "&8. Agreement exceptions"}));
    EXPECT_EQ(visibleCaptions(submenu("PRptMenu")),
              (QStringList{"&1. Holding cost and WIP report", "&2. Monthly summary", "&3. Insurance declaration",
                           "&4. Usability report", "&5. Master fleet list", "&6. Fleet sales",
                           "&7. View known costs", "&8. Rental margin", "&9. Cash Outs", "&A. Aged debtors list",
                           "&B. Agreement audit trail", "&C. Nominal analysis", "&D. Customer source analysis",
                           "&E. Service history expenses report", "&F. Location statistics report",
                           "&G. Fleet insurance/M.I.D. report", "&H. Insurable analysis"}));
    EXPECT_EQ(visibleCaptions(submenu("SysProc")), QStringList{"&1. Month end"});
    // These entries are hidden on this site, so they are missing from the lists above and their
    // captions are read through MenuAction() instead.
    EXPECT_FALSE(main->MenuAction("Logon1Click")->isVisible());
    EXPECT_EQ(main->MenuAction("Logon1Click")->text(), "&Logon");
    EXPECT_EQ(main->MenuAction("Marquenta6Click")->text(), "&Submit MID");
}

// Both switches are set before start(), and the expected menu is the outcome of the two together.
TEST_F(MainWindow, SchemeSiteAndPremiumBasisChooseReports)
{
    QSettings ini(QDir(programFolder).filePath("Installation.ini"), QSettings::IniFormat);
    ini.setValue("Site/SchemeSite", true);
    // Puts the setting into the file before the window starts; otherwise Qt would write it at a
    // later moment.
    ini.sync();
    editSystem([](db::Table& t) { t.field("PERCAR").setAsBoolean(true); });
    start();
    EXPECT_EQ(main->GetAppName(), "Quintarell");
    logon("ANN");
    const QStringList reports = visibleCaptions(submenu("PRptMenu"));
    for (const char* hidden : {"&7. View known costs", "&8. Rental margin", "&F. Location statistics report",
                               "&H. Insurable analysis"})
        EXPECT_FALSE(reports.contains(hidden)) << hidden;
    EXPECT_EQ(reports.last(), "&H. Vehicle premium report");
    // The ordinary menu has 17 entries. Four are hidden, which leaves 13, and the vehicle premium
    // report makes 14. It takes the letter H that the hidden insurable analysis had.
    EXPECT_EQ(reports.size(), 14);
}

// Escape in the logon box closes the main window too. Nobody was logged on, so the user name stays
// empty.
TEST_F(MainWindow, EscapeAtTheFirstLogonEndsTheProgram)
{
    start();
    aboutBox()->LogonNameKeyPress(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(boxes().seen.isEmpty()); // no exit question while the start-up is unfinished
    EXPECT_EQ(main->GetUser(), "");
}

TEST_F(MainWindow, ExitQuestion)
{
    start();
    logon("ANN");
    // The answer must be waiting before the command runs, because the question is put and answered
    // inside RunMenuCommand(). No leaves the window open and Yes closes it.
    boxes().script = {Answer::No};
    main->RunMenuCommand("Exit1Click");
    ASSERT_EQ(boxes().seen.size(), 1);
    EXPECT_EQ(boxes().seen[0].text, "Do you really want to exit Ferrowick Quintarell");
    // No is the preselected button, so pressing Enter at once keeps the program open.
    EXPECT_TRUE(boxes().seen[0].defaultNo);
    EXPECT_TRUE(main->isVisible());
    boxes().script = {Answer::Yes};
    main->RunMenuCommand("Exit1Click");
    EXPECT_FALSE(main->isVisible());
}

// Runs a protected command with a wrong and then a right password, and afterwards an unprotected
// one. The numbers in the command names do not follow the captions: GenMaint9Click is the first
// entry of its menu and GenMaint1Click the third.
TEST_F(MainWindow, MenuCommandWithProgramPassword)
{
    QStringList remarks;
    // REMARKS keeps one password per line, at the position its program has in ProgramCodes().
    // GENMCE09 has index 5, so five empty lines must come before its password; the joined text is
    // five line ends followed by "Manager".
    for (int i = 0; i < 6; ++i)
        remarks << QString();
    remarks[5] = "Manager"; // GENMCE09, as an earlier installation kept it
    editSystem([&](db::Table& t) { t.field("REMARKS").setAsString(remarks.join("\r\n")); });
    start();
    logon("ANN");

    // Differs from the stored password only in the case of its first letter, which is enough to be
    // refused. No screen may open then.
    typed = "manager";
    main->RunMenuCommand("GenMaint9Click");
    EXPECT_EQ(asked, QStringList{"Setup and general information"});
    EXPECT_EQ(boxes().texts(), QStringList{"Access to this program is denied"});
    EXPECT_TRUE(children().isEmpty());

    typed = "Manager";
    main->RunMenuCommand("GenMaint9Click");
    ASSERT_EQ(children().size(), 1);
    // The cast gives null when the child window holds another kind of widget, so it is checked
    // before the screen is used.
    auto* screen = qobject_cast<TPlaceholderScreen*>(children()[0]->widget());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ClassName(), "TLocMaint");
    EXPECT_EQ(screen->windowTitle(), "Setup and general information");
    EXPECT_TRUE(visibleCaptions().isEmpty()); // not even "E&xit" while a screen is open

    children()[0]->close();
    QApplication::processEvents();
    EXPECT_TRUE(children().isEmpty());
    // The same seven entries as after a logon, so closing the last screen brings the whole menu
    // back.
    EXPECT_EQ(visibleCaptions().size(), 7);

    // A command without a password asks nothing.
    asked.clear();
    // This program stands at index 0, whose line in REMARKS was left empty. An empty line means
    // that no password is set. The list of questions was cleared first, since it still held the
    // two from above.
    main->RunMenuCommand("GenMaint1Click");
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(children().size(), 1);
    EXPECT_EQ(children()[0]->widget()->objectName(), "TVTMaint");
    EXPECT_EQ(children()[0]->widget()->windowTitle(), "Makes and models");
}

// Several commands share a screen and differ in the run mode they leave in location 15: TMissBook
// opens with modes 1 to 4, TVclValue with an empty mode or "MID". The modes do not follow the menu
// order; "Due in report" stands third in its menu but has mode 4.
TEST_F(MainWindow, RunModesCashOutAndCaptions)
{
    start();
    logon("ANN");
    struct Case {
        const char* command;
        const char* screen;
        const char* caption;
        // Null and "" are different cases: null means that the command does not touch the mode,
        // while "" means that it sets an empty one.
        const char* runMode; // null: left as it was
    };
    const Case cases[] = {
        {"Marquenta2Click", "TBookMaint", "Agreement processing", nullptr},
        {"AgRpt1Click", "TMissBook", "Unclaimed bookings", "1"},
        {"AgRpt2Click", "TMissBook", "Advanced bookings", "2"},
        {"AgRpt2aClick", "TMissBook", "Agreements overdue/not invoiced", "3"},
        {"AgRpt2bClick", "TMissBook", "Due in report", "4"},
        {"PRpt16Click", "TVclValue", "Fleet insurance/M.I.D. report", ""},
        {"Marquenta6Click", "TVclValue", "Fleet insurance/M.I.D. report", "MID"},
        {"PrintQRPClick", "TPrintSavedReport", "Stored month end reports", nullptr},
        {"SysProc1Click", "TMonthEnd", "Month end", nullptr},
        // No program code, so no access check: still its own name, not the previous one's.
        {"Marquenta5Click", "TAvail", "Reservations calendar", nullptr},
    };
    for (const Case& c : cases) {
        // The mode is seeded with a word that none of the commands sets. A screen that reports
        // "before" proves that its command left the mode alone, while one that reports "" proves
        // that its command emptied it.
        main->SetLocation(15, "before");
        // Set anew in each round so that a command which clears it can be told from one which does
        // not. The check below is made for the TMissBook commands; for the others nothing is
        // claimed.
        main->SetFlags(TMainState::FlagLogonMode, true);
        // Runs the command by name, whether or not its entry can be seen. "Marquenta6Click" opens
        // its screen here although "&Submit MID" is hidden on this site.
        main->RunMenuCommand(c.command);
        ASSERT_EQ(children().size(), 1) << c.command;
        auto* screen = qobject_cast<TPlaceholderScreen*>(children()[0]->widget());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->ClassName(), QString(c.screen)) << c.command;
        EXPECT_EQ(screen->windowTitle(), QString(c.caption)) << c.command;
        EXPECT_EQ(screen->RunMode(), c.runMode ? QString(c.runMode) : QString("before")) << c.command;
        // The screen has to be gone before the next round, which expects to find exactly one child
        // window.
        children()[0]->close();
        QApplication::processEvents();
        if (QString(c.screen) == "TMissBook") {
            EXPECT_FALSE(main->GetFlags(TMainState::FlagLogonMode));
        }
    }
    // The number comes as text, filled with spaces on the left to six characters: five spaces and
    // the 1.
    EXPECT_EQ(main->GetCashOut(), "     1");
    // A refused command would have left a box here, so this also covers the access check of all
    // the commands above.
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join("|").toStdString();
}

TEST_F(MainWindow, PlaceholdersCloseWithEnterAndEscape)
{
    start();
    logon("ANN");
    // Return and Enter are two keys to Qt, the main one and the one on the number pad, so a
    // handler has to know both.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        main->RunMenuCommand("Marquenta5Click");
        ASSERT_EQ(children().size(), 1);
        auto* screen = qobject_cast<TPlaceholderScreen*>(children()[0]->widget());
        ASSERT_NE(screen, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // Sent straight to the screen, so the result does not depend on which window has the
        // focus.
        QApplication::sendEvent(screen, &press);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(children().isEmpty()) << key;
    }
}

// The last MID return is dated 12 May, eight days before the fixed day, and the title reports it
// as 2 days overdue. The MID window then opens by itself beside the logon box, before anybody has
// logged on.
TEST_F(MainWindow, MidOverdueOpensTheMidWindowAtStartUp)
{
    const QDate today(2024, 5, 20);
    // Fixed before the record is edited and the window started, so that the dates in the record,
    // the archive name used by start() and the window's own reckoning share one day.
    db::setFixedNow(QDateTime(today, QTime(9, 0)));
    editSystem([&](db::Table& t) {
        t.field("DMID").setAsDate(today.addDays(-8));
        t.field("D_LASTRUN").setAsDate(today);
    });
    start();
    // The remark is added at the end of the usual title, hence the leading space.
    EXPECT_TRUE(main->windowTitle().endsWith(" MID report 2 days overdue"));
    QStringList classes;
    for (QMdiSubWindow* sub : children())
        classes << sub->widget()->objectName();
    // In order of creation: the logon box came first and the MID window second, which is why the
    // MID window is taken from index 1 below.
    EXPECT_EQ(classes, (QStringList{"TAboutBox", "TVclValue"}));
    auto* mid = qobject_cast<TPlaceholderScreen*>(children()[1]->widget());
    EXPECT_EQ(mid->RunMode(), "AUTO");
    EXPECT_TRUE(main->MenuAction("SysProc")->isEnabled() == false);
}

// A return five days old, of 15 May, is due but not overdue: the entry appears and the title stays
// as usual. Together with the return made today, where the entry is hidden, and the one eight days
// old, this covers the three states.
TEST_F(MainWindow, SubmitMidOnlyWhenDue)
{
    const QDate today(2024, 5, 20);
    db::setFixedNow(QDateTime(today, QTime(9, 0)));
    editSystem([&](db::Table& t) { t.field("DMID").setAsDate(today.addDays(-5)); });
    start();
    logon("ANN");
    EXPECT_TRUE(visibleCaptions().contains("&Submit MID"));
    EXPECT_EQ(main->windowTitle(), "Ferrowick Quintarell for Demonstration rental site");
}

// The list must hold the error box and nothing else, so an exit question on the way out would fail
// this check too. ReturnFolder() supplies the path with its closing separator, as the file name is
// added to it directly.
TEST_F(MainWindow, StartUpFailureClosesWithoutQuestion)
{
    db::Database::openFolder(dataFolder)->dropTable("R1");
    start();
    EXPECT_EQ(boxes().texts(), QStringList{"The control file " + TMainState::ReturnFolder(dataFolder)
                                           + "R1.ADT cannot be found"});
    EXPECT_FALSE(main->isVisible());
}

// The dialogs are made ahead by CreateRunDialogs() and looked up by class name, which works before
// any logon. Looking one up does not show it.
TEST_F(MainWindow, RunDialogsAndHotKeys)
{
    start();
    const char* const order[] = {"TVatCalcDialog", "TExportDialog", "TAgQuery", "TAccMce",
                                 "TAskBoxDlg",     "TInsCheck",     "TPayBoxDlg", "TGCMce"};
    for (const char* name : order) {
        QDialog* d = main->RunDialog(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_FALSE(d->isVisible());
    }
    EXPECT_EQ(main->RunDialog("TAgQuery")->objectName(), "TAgQuery");
    // The ask box can be reached by two ways, and both must lead to the same object.
    EXPECT_EQ(static_cast<QDialog*>(AskBoxDialog()), main->RunDialog("TAskBoxDlg"));

    // The grid export asks through the export dialog.
    QTimer::singleShot(0, main.get(), [this] { main->ExportDialog()->reject(); });
    db::Table r1;
    openTable(r1, "R1");
    // The export opens its dialog and waits in that dialog's event loop, where the reject() queued
    // above is carried out. Leaving the dialog this way makes the export return false. Without the
    // queued call this line would not return.
    EXPECT_FALSE(ExportGridToCSV(r1, {{"Type", "TYPE"}}, "Residence.csv"));

    // F9 shows the VAT calculator modally.
    QTimer::singleShot(0, main.get(), [this] {
        // Runs inside the modal loop of the calculator, the one moment at which its visibility can
        // be checked.
        EXPECT_TRUE(main->VatCalcDialog()->isVisible());
        main->VatCalcDialog()->accept();
    });
    // Comes back after the accept() queued above has closed the dialog, so the timer has to be set
    // up before this call.
    main->VATCalculatorKeyDown();
}

// Here the window itself is closed, not the logon box as with Escape, and the outcome has to be
// the same.
TEST_F(MainWindow, ClosingDuringTheFirstLogonAsksNothing)
{
    start();
    ASSERT_NE(aboutBox(), nullptr);
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(boxes().seen.isEmpty());
}

// The class of the logon box also serves as the about box; LogonMode() tells the two uses apart.
// Opened from the menu it has a close button, and closing it returns to the menu with the same
// user still logged on.
TEST_F(MainWindow, AboutBoxHidesTheMenuUntilItCloses)
{
    start();
    logon("ANN");
    main->RunMenuCommand("About1Click");
    TAboutBox* box = aboutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->LogonMode());
    EXPECT_FALSE(main->GetFlags(TMainState::FlagLogonMode));
    EXPECT_EQ(box->windowTitle(), "About... program information");
    EXPECT_EQ(box->Options->tabText(0), "About");
    // Asks whether the button would show once its box does, so the answer does not depend on the
    // windows around the box.
    EXPECT_TRUE(box->btnClose->isVisibleTo(box));
    EXPECT_EQ(box->btnClose->text(), "Return to main menu");
    EXPECT_TRUE(visibleCaptions().isEmpty());
    box->btnClose->click();
    settle();
    EXPECT_EQ(aboutBox(), nullptr);
    EXPECT_EQ(visibleCaptions().size(), 7);
    EXPECT_EQ(main->GetUser(), "ANN");
    EXPECT_TRUE(boxes().seen.isEmpty());
}

namespace {

// A step that found the server out of reach is told which server, and what the clerk can do.
TEST(ServerOutOfReach, TheBoxNamesTheServerAndWhatCanBeDone)
{
    // Begins with a space because it follows two different openings, one without and one with the
    // name of the server.
    const QString whatToDo = " cannot be reached, so this could not be done now. Please try again in a moment: the "
                             "workstation connects again by itself at the next step. If it stays out of reach, check "
                             "this workstation's network connection, or ask whoever looks after the server whether it "
                             "is running.";
    if (db::PgConnection::serverInUse().isEmpty()) // no connection left open by an earlier test
        EXPECT_EQ(TMain::ServerOutOfReachText(), "The database server" + whatToDo);
    QString whyNot;
    testsupport::PgTestServer* pg = testsupport::PgTestServer::instance(&whyNot);
    if (!pg)
        GTEST_SKIP() << whyNot.toStdString();
    // Kept in a local variable so that the connection is still open when the text is asked for:
    // the text names the server in use, and without one it speaks of the database server in
    // general.
    db::PgConnection connection(pg->address("public"));
    EXPECT_EQ(TMain::ServerOutOfReachText(),
              "The database server (database postgres on server " + pg->socketFolder() + ")" + whatToDo);
}

} // namespace

namespace {

// At start-up the main window connects to the site's server on a thread of its own: it stays
// painted and its status bar says which server it waits for while a server that does not
// answer runs the attempt into its time limit; then the clerk is told which server could not
// be reached, and the program ends.
TEST_F(MainWindow, TheFirstConnectionToAServerThatDoesNotAnswerKeepsTheWindowPainted)
{
    testsupport::ShorterServerLimits limits(db::PgConnection::IdleInTransactionLimitMs, 4); // a 4 s attempt
    testsupport::CutProxy silent(QDir(dir.path()).filePath("no-server-here"));
    silent.dropNewConnections(true);
    writeIni(dataFolder.toUtf8() + "\r\nRemote=Yes\r\n");
    const QString ini = QDir(dir.path()).filePath("Quintarell.ini");
    {
        // The inner block ends the life of this object, which writes the file, before the path is
        // handed to the program.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("RemoteServer/Host", "127.0.0.1");
        s.setValue("RemoteServer/Port", silent.port());
        s.setValue("RemoteServer/Database", "quintarell");
        s.setValue("RemoteServer/User", "counter1");
    }
    platform::setSettingsFile(ini);
    // The status bar and the error box use the same description of the server. The port is given
    // by the proxy at run time, so the text is built here.
    const QString server = "database quintarell on server 127.0.0.1:" + QString::number(silent.port()) + " (schema data)";
    // While it waits, the window is asked to repaint every tenth of a second.
    struct PaintCount : QObject {
        int paints = 0;
        // Returns false so that each event still reaches the window; the filter just counts.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } painted;
    QStringList statusSeen;
    QTimer timer;
    timer.setInterval(100);
    // Notes a status text only when it differs from the last one, so many ticks with one unchanged
    // text give a single entry. The window may not exist yet at a tick, hence the first check.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!main)
            return;
        const QString text = main->StatusText(4);
        if (statusSeen.isEmpty() || statusSeen.last() != text)
            statusSeen << text;
        // update() merely asks for a repaint. The paint event arrives only if events are handled
        // while the connection is being tried, which is what the count proves.
        main->update();
    });
    timer.start();
    const QString backup = QDir(dataFolder).filePath("Backup");
    QDir().mkpath(backup);
    // The steps of start() are written out here because the filter has to be in place before
    // FormActivate(), which makes the connection.
    main = std::make_unique<TMain>(dataFolder, programFolder);
    main->installEventFilter(&painted);
    main->CreateRunDialogs();
    main->show();
    QElapsedTimer took;
    took.start();
    // Returns when the attempt has ended, so the time taken by this call is the length of the
    // wait.
    main->FormActivate();
    const qint64 waited = took.elapsed();
    timer.stop();
    // The settings path and the folder's route to the server outlive the window, so both are
    // undone for the tests that follow.
    platform::setSettingsFile(QString());
    db::Database::unrouteFolder(dataFolder);
    // A refused connection would come back at once. At least 3 s of the 4 s limit shows that the
    // attempt really waited.
    EXPECT_GE(waited, 3000) << "the attempt runs into its time limit of 4 s";
    EXPECT_EQ(statusSeen, QStringList{"Connecting to the " + server + "..."});
    // A tick every 100 ms gives about 40 requests in 4 s; ten paints are enough to pass on a slow
    // machine.
    EXPECT_GE(painted.paints, 10) << "in " << waited << " ms";
    EXPECT_EQ(boxes().texts(), QStringList{"Cannot connect to the " + server + ": connection to server at \"127.0.0.1\", "
                                           "port " + QString::number(silent.port()) + " failed: timeout expired"});
    EXPECT_TRUE(main->GetFatalError());
    EXPECT_FALSE(main->isVisible());
}

} // namespace

namespace {

// The main window on a site kept in its data folder's database file, and on one kept on a
// database server (both its folders routed there).
struct MainWindowOn : MainWindow, ::testing::WithParamInterface<testsupport::Backend> {
    testsupport::ServerFolder server;

    bool onServer() const { return GetParam() == testsupport::Backend::Server; }

    // Calls the base set-up directly, not that of MainWindow, because the routing has to come
    // between the two steps: the folder must lead to the server before makeDataFolder() fills it.
    // Without a server the test is skipped; the tear-down still runs, with no window.
    void SetUp() override
    {
        ShellFixture::SetUp();
        if (onServer()) {
            const QString accounts = QDir(dataFolder).filePath("Accounts");
            ASSERT_TRUE(QDir().mkpath(accounts));
            QString whyNot;
            if (!server.route(accounts, &whyNot) || !server.route(dataFolder, &whyNot))
                GTEST_SKIP() << whyNot.toStdString();
        }
        makeDataFolder();
    }
    // The window is closed first. Then the database of the Accounts folder, which this fixture
    // routed in addition to the data folder, is forgotten.
    void TearDown() override
    {
        MainWindow::TearDown();
        if (onServer())
            db::Database::forget(db::Database::folderDatabasePath(QDir(dataFolder).filePath("Accounts")));
    }
    // Ends the window of a start, as the program does when it cannot go on.
    void endWindow()
    {
        SetFatal();
        main.reset();
        // Clears the boxes seen so far, so that the next start is compared with its own messages
        // alone.
        boxes().seen.clear();
    }
};

} // namespace

// A site whose site record or control table is gone is told so naming the table where the
// site keeps it: a file of the data folder, or the table on the site's server (a server site
// has no such file). The site record is missed by the settings read before a screen, and then
// by the next start; the control table by a start.
TEST_P(MainWindowOn, AMissingSiteRecordOrControlTableIsNamedWhereTheSiteKeepsIt)
{
    const QString folder = TMainState::ReturnFolder(dataFolder);
    const QString noSiteRecord =
        onServer() ? "The file System (table SYSTEM) cannot be opened from the " + server.address().describe()
                         + "\nReason : The table holds no site record"
                   : "The file System (" + folder + "SYSTEM.ADT) cannot be opened\nReason : The file holds no site record";
    start();
    EXPECT_EQ(boxes().texts(), QStringList());
    ASSERT_TRUE(main->isVisible());
    {
        // Lives in a block of its own so that the table is closed again before the window reads
        // the site record.
        db::Table system;
        openTable(system, "SYSTEM");
        // There is no step to the next record: after a deletion the table stands on the one that
        // follows, until none is left.
        while (!system.eof())
            system.deleteRecord();
    }
    // Reports the missing record by its return value and by a box, while the window of the first
    // start is still there.
    EXPECT_FALSE(main->ReadSysData(false));
    EXPECT_EQ(boxes().texts(), QStringList{noSiteRecord});
    endWindow();

    start();
    EXPECT_EQ(boxes().texts(), QStringList{noSiteRecord});
    EXPECT_FALSE(main->isVisible());
    endWindow();

    // The site record is still missing at this point, yet the one message expected is about R1.
    // The control table is therefore looked for before the site record is read.
    db::Database::openFolder(dataFolder)->dropTable("R1");
    start();
    EXPECT_EQ(boxes().texts(),
              QStringList{onServer() ? "The control file (table R1) cannot be found in the " + server.address().describe()
                                     : "The control file " + folder + "R1.ADT cannot be found"});
    EXPECT_FALSE(main->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, MainWindowOn,
                         ::testing::Values(testsupport::Backend::File, testsupport::Backend::Server),
                         [](const ::testing::TestParamInfo<testsupport::Backend>& i) {
                             // This name becomes the end of the test's name and lets one backend
                             // be run alone. GoogleTest accepts only letters, digits and
                             // underscores in it.
                             return std::string(i.param == testsupport::Backend::File ? "File" : "Server");
                         });
