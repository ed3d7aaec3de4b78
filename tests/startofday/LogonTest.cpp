// The main window on a data folder of the installed kind: the daily backup of the first copy
// of the day, the logon with its start-of-day checks and the month-end due test, the about
// box with its information tabs and its FTP check, and the warning before quotations.
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/backup/DailyBackup.h"
#include "main/shell/AboutBox.h"
#include "main/shell/MainWindow.h"
#include "main/shell/Placeholders.h"
#include "main/transfer/TransferPanelWidget.h"
#include "main/transfer/WebLogin.h"
#include "platform/Settings.h"
#include "platform/StatusSink.h"
#include "report/PreviewDialog.h"
#include "reports/ReportScreens.h"
#include "schema/Schema.h"
#include "StartOfDayFixture.h"
#include "support/ClosedPort.h"
#include "support/FtpTestServer.h"
#include "support/QtPrinters.h"
#include "support/ScriptedResponder.h"
#include "support/SiteCopy.h"
#include "platform/PageControl.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using sodtest::Today;

namespace {

// The tests compare this whole text with the box shown, line breaks included, so a change of
// wording in the program must be made here as well.
const QString BackupDone = "The daily backup is complete\n"
                           "This backup is ONLY on the hard drive of the PC which houses the Quintarell data\n"
                           "You the user must take responsibility for saving it to a safer place by using the "
                           "Toolbox or other method";

// Runs the real main window on a throwaway data folder with a fixed clock and scripted answers to
// message boxes. SetUp prepares the folder, settings and tables. A test then changes records or
// marks the backup as done, calls start() and mostly goes on to logon(), and afterwards reads the
// boxes, child windows and flags. MainState is shared by the whole process, so a test that starts
// the window a second time must give it a fresh TMainState first. TearDown takes the window down
// before the things it relies on.
struct Logon : ::testing::Test {
    QTemporaryDir root;
    QString dataFolder;
    QString programFolder;
    // Declared before main, so that even plain member destruction, which runs in reverse order,
    // removes the window before its responder.
    std::unique_ptr<testsupport::ResponderScope> responder;
    std::unique_ptr<TMain> main;
    QStringList previews;

    // The first star opens the unique_ptr and the second the scope inside it, so this is valid
    // only between the end of SetUp's responder step and TearDown's reset.
    testsupport::ScriptedResponder& boxes() { return **responder; }

    void SetUp() override
    {
        // The logon box previews its overdue list on the booking lists' layout.
        RegisterReportScreens();
        // The main window makes its program folder current; a folder of an earlier test is
        // gone by now, and programs started from here need a current folder that exists.
        QDir::setCurrent(root.path());
        // Settings go to a file under root, so a test neither reads nor changes the settings of
        // the machine it runs on.
        platform::setSettingsFile(QDir(root.path()).filePath("Quintarell.ini"));
        dataFolder = QDir(root.path()).filePath("TarqData");
        programFolder = QDir(root.path()).filePath("Program");
        QDir().mkpath(dataFolder);
        QDir().mkpath(programFolder);
        QFile ini(QDir(programFolder).filePath("Installation.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The leading zeros matter: the about box shows 00123 and the FTP check puts the same five
        // characters in front of its file name.
        ini.write("[Site]\nNumber=00123\n");
        ini.close();
        // The clock is fixed before the site is made and the window built, so both see the same
        // day. The archive name expected below shows this day to be 15 May 2024.
        db::setFixedNow(QDateTime(Today, QTime(9, 30)));
        MainState() = TMainState();
        platform::setStatusSink(nullptr);
        responder = std::make_unique<testsupport::ResponderScope>();
        testsupport::makeSite(dataFolder);
        // Every table of a new folder (the month end opens them all).
        auto database = db::Database::openFolder(dataFolder);
        // A table that makeSite has already created is left as it is; only a missing one is added.
        for (const db::TableDef& d : {sodtest::renterDef(), sodtest::companyDef()})
            if (!database->hasTable(d.name))
                database->createTable(d);
    }
    // GoogleTest also calls this when an assertion in SetUp has failed, so each step must cope
    // with a window or responder that was never created. The current folder moves out of root
    // because the QTemporaryDir deletes it when the fixture is destroyed, right after this.
    void TearDown() override
    {
        stop();
        responder.reset();
        MainState() = TMainState();
        db::setFixedNow(QDateTime());
        platform::setSettingsFile(QString());
        QCoreApplication::setApplicationName("Quintarell");
        QDir::setCurrent(QDir::tempPath());
    }

    // Calls FormActivate directly instead of waiting for the window system to activate the window.
    // When this returns, the daily backup has been dealt with and the logon box exists, so a test
    // can check either at once. Records that should affect the start must be written before it.
    void start()
    {
        main = std::make_unique<TMain>(dataFolder, programFolder);
        main->CreateRunDialogs();
        main->show();
        main->FormActivate();
    }
    void stop()
    {
        // Tests may stop the window themselves and TearDown stops it again, so a missing window is
        // accepted. The fatal-error flag is raised before the window is destroyed and is not
        // lowered here, which is why a restart needs a new TMainState.
        if (main) {
            MainState().SetFatalError(true);
            main.reset();
        }
    }
    // processEvents does not by itself deliver deletions requested with deleteLater, so these are
    // sent explicitly afterwards. Without that step a closed box could still be a child of the
    // main window, and aboutBox() might return it instead of the next one.
    static void settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The logon box and the about box are the same class, so this returns whichever exists, or
    // null when there is none.
    TAboutBox* aboutBox() const { return main->findChild<TAboutBox*>(); }
    // Types the name and hands Return to the box's own key handler. The ASSERT leaves only this
    // helper, not the calling test, which goes on with the failure recorded.
    void logon(const QString& name)
    {
        TAboutBox* box = aboutBox();
        ASSERT_NE(box, nullptr);
        box->LogonName->setText(name);
        box->LogonNameKeyPress(Qt::Key_Return);
        settle();
    }
    // Closes the report preview once it shows, noting its name.
    void closePreviewWhenShown()
    {
        // The preview is modal and holds up the code that opened it, so the timer must be started
        // before that action; it then ticks inside the preview's own event loop. Being a child of
        // main, it requires start() to have run and disappears with the window if no preview
        // comes.
        auto* timer = new QTimer(main.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
            // Another modal widget, or none, gives null here, and the timer simply tries again 10
            // ms later. Stopping after the first hit means one call closes one preview.
            if (auto* p = qobject_cast<report::PreviewDialog*>(QApplication::activeModalWidget())) {
                previews << p->objectName() + " " + QString::number(p->pageCount());
                p->reject();
                timer->stop();
            }
        });
        timer->start();
    }
    // Changes the first SYSTEM record through a table object of its own. The callback only assigns
    // fields; the edit and post around it do the writing. It works before start() or while the
    // window is running.
    void editSystem(const std::function<void(db::Table&)>& change)
    {
        db::Table t;
        t.setFolder(dataFolder);
        t.setTableName("SYSTEM");
        t.open();
        t.first();
        t.edit();
        change(t);
        t.post();
    }
    // Despite its name it returns the object names of the widgets inside the MDI subwindows, not
    // their C++ classes. A subwindow without a widget is skipped.
    QStringList childClasses() const
    {
        QStringList names;
        for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
            if (s->widget())
                names << s->widget()->objectName();
        return names;
    }
    // An empty file under today's archive name is enough to make the start skip the backup, since
    // only its presence counts. It has to be called before start().
    void markBackupDone()
    {
        const QString folder = QDir(dataFolder).filePath("Backup");
        QDir().mkpath(folder);
        QFile(QDir(folder).filePath(DailyArchiveName(Today))).open(QIODevice::WriteOnly);
    }
};

} // namespace

TEST_F(Logon, FirstCopyOfTheDayBacksUpOnce)
{
    start();
    EXPECT_EQ(boxes().texts(), QStringList{BackupDone});
    EXPECT_TRUE(QFile::exists(QDir(dataFolder).filePath("Backup/Daily20240515.Zip")));
    EXPECT_FALSE(main->TransferPanel()->isVisible());
    // Qt returns null only when the stack of override cursors is empty, so this shows that each
    // wait cursor set during the backup was also restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        // The block ends the life of this table object before the logon begins.
        db::Table log;
        log.setFolder(dataFolder);
        log.setTableName("BACKUP");
        log.open();
        log.last();
        EXPECT_EQ(log.field("RUTO").asString(), "Daily backup");
        EXPECT_EQ(log.field("BUDATE").asDate(), Today);
        EXPECT_EQ(log.field("BUUSER").asString(), ""); // before the logon
        EXPECT_TRUE(log.field("COMPLETE").asBoolean());
    }
    // The logon follows as usual.
    ASSERT_NE(aboutBox(), nullptr);
    logon("ann");
    EXPECT_EQ(main->GetUser(), "ANN");
    stop();

    // The next start of the day finds the archive: no backup, no message.
    boxes().seen.clear();
    // stop() left the fatal-error flag set in the shared state, and the second start must not
    // inherit it.
    MainState() = TMainState();
    start();
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join("|").toStdString();
}

TEST_F(Logon, ChecksAndTheMonthEndAtTheFirstLogon)
{
    markBackupDone();
    // The accounting period is April 2024 (period 1 of 2025) while the calendar is in May.
    editSystem([](db::Table& s) {
        s.field("ACC_YEAR").setAsInteger(2025);
        s.field("ACC_PERIOD").setAsInteger(1);
    });
    {
        db::Table b;
        b.setFolder(dataFolder);
        b.setTableName("BOOKING");
        b.open();
        b.append();
        b.field("RESNO").setAsInteger(1);
        b.field("RA_NO").setAsInteger(501);
        b.field("STATUS").setAsInteger(1); // out and overdue (a closed one would refuse the month end)
        // The hire began on 12 May for 1 day and so ended on 13 May, before the 15th: that is the
        // one agreement the message counts.
        b.field("STARTDATE").setAsDate(Today.addDays(-3));
        b.field("HIREDAYS").setAsInteger(1);
        b.post();
    }
    start();
    // With nothing shown during the start, both texts expected further down must come from the
    // logon.
    ASSERT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join("|").toStdString();
    closePreviewWhenShown();
    logon("ann");
    EXPECT_EQ(boxes().texts(), (QStringList{"You have 1 agreements overdue for return or not invoiced",
                                            "The Ferrowick Quintarell month is currently April 2024. The Ferrowick "
                                            "Quintarell month end must be run"}));
    EXPECT_EQ(previews, QStringList{"OverduePreview 1"});
    // The start-up flag drops once the logon has gone through; after a version mismatch it stays
    // up, as the next test checks.
    EXPECT_FALSE(main->GetFlags(TMainState::FlagStartUp));
    EXPECT_FALSE(main->GetMonthEndStatus());
    EXPECT_EQ(childClasses(), QStringList{"TMonthEnd"});
    EXPECT_FALSE(main->CheckForMonthEnd(false));
}

TEST_F(Logon, AnotherReleaseOfTheDataEndsTheProgram)
{
    markBackupDone();
    start();
    // Written after start() but before the logon, which shows that the version is compared when
    // the logon closes and not when the window opens.
    editSystem([](db::Table& s) { s.field("VERSION").setAsString("9.99.99"); });
    logon("ann");
    settle();
    EXPECT_EQ(boxes().texts(), QStringList{"You are running version " + TMainCore::VersionText()
                                           + " of Ferrowick Quintarell with 9.99.99 data"});
    EXPECT_TRUE(main->GetFlags(TMainState::FlagStartUp));
    EXPECT_FALSE(main->isVisible());
}

TEST_F(Logon, MonthEndDataAwaitingSubmission)
{
    markBackupDone();
    struct Case {
        int lastRunDaysAgo;
        bool reminded;
    };
    for (const Case c : {Case{2, false}, Case{5, true}}) {
        editSystem([&](db::Table& s) {
            s.field("AUTOEMAIL").setAsBoolean(true);
            // The two cases give 13 May and 10 May. Two days pass without a word and five bring
            // the reminder, so the limit lies somewhere between them.
            s.field("D_LASTRUN").setAsDate(Today.addDays(-c.lastRunDaysAgo));
        });
        MainState() = TMainState();
        boxes().seen.clear();
        start();
        logon("ann");
        if (c.reminded) {
            // An ASSERT, because the next lines index the first entry; on failure the test ends
            // here and TearDown stops the window.
            ASSERT_EQ(boxes().seen.size(), 1);
            EXPECT_TRUE(boxes().seen[0].warning);
            EXPECT_EQ(boxes().seen[0].text, "The previous month-end data has not been submitted.\n"
                                            "This must be submitted to ensure continued running of this program");
            EXPECT_EQ(childClasses(), QStringList{"TMonthEnd"});
            EXPECT_FALSE(main->GetMonthEndStatus());
        } else {
            EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join("|").toStdString();
            EXPECT_TRUE(childClasses().isEmpty());
            EXPECT_TRUE(main->GetMonthEndStatus());
        }
        // Due either way.
        EXPECT_FALSE(main->CheckForMonthEnd(false)) << c.lastRunDaysAgo;
        stop();
    }
}

// The site's accounting month is May 2024, so a logon on 15 May finds nothing due. With the clock
// moved to 1 June the same data is a month behind, and closing the about box is what runs the due
// test again.
TEST_F(Logon, AboutBoxAfterTheMonthHasTurned)
{
    markBackupDone();
    start();
    logon("ann");
    ASSERT_TRUE(boxes().seen.isEmpty());
    // The next month begins while the program runs.
    db::setFixedNow(QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    main->RunMenuCommand("About1Click");
    TAboutBox* box = aboutBox();
    ASSERT_NE(box, nullptr);
    box->btnClose->click();
    settle();
    EXPECT_EQ(boxes().texts(), QStringList{"The Ferrowick Quintarell month is currently May 2024. The Ferrowick "
                                           "Quintarell month end must be run"});
    EXPECT_EQ(childClasses(), QStringList{"TMonthEnd"});
}

TEST_F(Logon, AboutBoxInformationAndRemoteServerTab)
{
    markBackupDone();
    start();
    logon("ann");
    main->RunMenuCommand("About1Click");
    TAboutBox* box = aboutBox();
    ASSERT_NE(box, nullptr);
    QStringList tabs;
    for (int i = 0; i < box->Options->count(); ++i)
        tabs << box->Options->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"About", "System", "Additional", "Memory", "Remote server"}));
    EXPECT_EQ(box->btnCheckVemko->text(), "Check remote server connection");
    EXPECT_EQ(box->btnCheckInternet->text(), "Check Internet connection");
    EXPECT_EQ(box->btnCheckFTP->text(), "Check FTP connection");
    EXPECT_EQ(box->SiteNumber->text(), "00123");

    box->Options->setCurrentIndex(1);
    QStringList captions;
    for (int i = 0; i < box->SystemInfo->topLevelItemCount(); ++i)
        captions << box->SystemInfo->topLevelItem(i)->text(0);
    for (const char* c : {"Program", "Data folder", "Operating system", "Computer name", "Processors"})
        EXPECT_TRUE(captions.contains(c)) << c;
    // Searches column 0, the captions, for an exact match; the value belonging to it is in column
    // 1.
    const auto data = box->SystemInfo->findItems("Data folder", Qt::MatchExactly, 0);
    ASSERT_EQ(data.size(), 1);
    EXPECT_EQ(data[0]->text(1), dataFolder);
    ASSERT_EQ(box->MemoryTexts.size(), 3);
    EXPECT_TRUE(box->MemoryTexts[0]->text().endsWith(" kBytes")) << box->MemoryTexts[0]->text().toStdString();
    EXPECT_TRUE(box->MemoryTexts[0]->text().contains("/ "));

    // The logon box shows none of these tabs.
    box->btnClose->click();
    settle();
}

TEST_F(Logon, FtpCheckUsesTheTransferLoginOfR15)
{
    testsupport::FtpTestServer server;
    ASSERT_TRUE(server.ok()) << server.errors().toStdString();
    // The server serves a folder on disk, so the directory that receives the upload is created
    // there directly.
    QDir().mkpath(server.path("data/test"));
    {
        db::Table r15;
        r15.setFolder(dataFolder);
        r15.setTableName("R15");
        r15.open();
        // The login is stored before start(), in the order user, password, host.
        ASSERT_TRUE(StoreWebLogin(r15, {testsupport::FtpTestServer::User, testsupport::FtpTestServer::Password,
                                        server.host()}));
    }
    markBackupDone();
    start();
    logon("ann");
    main->RunMenuCommand("About1Click");
    TAboutBox* box = aboutBox();
    ASSERT_NE(box, nullptr);
    // The whole transfer takes place inside click(), so the messages and the uploaded file can be
    // checked without settling first.
    box->btnCheckFTP->click();
    EXPECT_EQ(boxes().texts(),
              (QStringList{"This file has been sent successfully", "The FTP connection check is complete"}))
        << main->FileTransfer().LastError().toStdString();
    EXPECT_TRUE(QFile::exists(server.path("data/test/00123ftpcheck.txt")));
    // The check must send only its small test file, never the SYSTEM table.
    EXPECT_FALSE(QFile::exists(server.path("data/test/00123system.adt")));
    EXPECT_FALSE(main->TransferPanel()->isVisible());
}

// VemkoOk() both answers whether quotations are allowed and shows the warning. The last contact on
// 12 May still allows them, with 20 May, eight days after it, named as the limit; the last contact
// on 8 May refuses them. Either way exactly one warning appears.
TEST_F(Logon, WarningBeforeQuotations)
{
    markBackupDone();
    struct Case {
        int localDaysAgo;
        bool allowed;
        QString lastLine;
    };
    const Case cases[] = {
        {3, true, "Connect to the remote server before 20/05/2024 to ensure continued running of this program"},
        {7, false, "If you cannot do this then contact Quintarell Support for assistance"},
    };
    for (const Case& c : cases) {
        editSystem([&](db::Table& s) { s.field("DLOCAL").setAsDate(Today.addDays(-c.localDaysAgo)); });
        MainState() = TMainState();
        start();
        boxes().seen.clear();
        // The logon's remote-server update cannot reach a quotation server here: no retry.
        boxes().script = {platform::Answer::No};
        // Nothing listens on this port, so the update fails quickly and predictably. The options
        // must reach the logon box after start() has created it and before logon() closes it.
        const testsupport::ClosedPort closed;
        TRemoteCheckOptions unreachable;
        unreachable.port = closed.port();
        unreachable.receiveTimeout = 1000;
        unreachable.exchangeTimeout = 1000;
        aboutBox()->SetCheckOptions(unreachable);
        logon("ann");
        // Drops what the logon reported, so that the count below covers only the box raised by
        // VemkoOk().
        boxes().seen.clear();
        boxes().script.clear();
        EXPECT_EQ(main->VemkoOk(), c.allowed) << c.localDaysAgo;
        ASSERT_EQ(boxes().seen.size(), 1);
        EXPECT_TRUE(boxes().seen[0].warning);
        EXPECT_TRUE(boxes().seen[0].text.startsWith("The remote server has not been accessed since "
                                                    + Today.addDays(-c.localDaysAgo).toString("dd/MM/yyyy")));
        EXPECT_TRUE(boxes().seen[0].text.endsWith(c.lastLine)) << boxes().seen[0].text.toStdString();
        stop();
    }
}
