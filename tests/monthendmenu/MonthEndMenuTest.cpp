// The month end from the main menu of a logged-on main window: it opens holding the data
// alone, and a second copy of the program keeps it shut.
#include "ReportFixture.h"

#include "main/shell/MainWindow.h"
#include "main/transfer/TransferPanelWidget.h"
#include "reports/ReportScreens.h"
#include "report/ReportPrinter.h"
#include "reports/dialogs/InsDec.h"
#include "reports/monthend/MonthEnd.h"
#include "schema/Schema.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"
#include "support/TestPaths.h"
#include "support/UserInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>

using namespace reportstest;
using testsupport::settle;

namespace {

// These tests drive the month end and other report screens through the menu commands of a real
// main window on a fresh site folder. Each test calls start() first, then RunMenuCommand() and
// settle(), and finds the opened screen among the MDI area's child windows. Whether the data are
// held alone is judged from outside: a separate peer process asks for them, and its exit code or
// output tells whether it got in. Message boxes are read back through texts().
struct MonthEndMenu : ReportFixture {
    std::unique_ptr<TMain> main;

    // The window goes first and its pending events are run, so nothing of it is still working when
    // the base fixture is taken down.
    void TearDown() override
    {
        testsupport::closeQuietly(main);
        settle();
        ReportFixture::TearDown();
    }
    // Boxes shown during the logon are dropped at the end, so texts() later holds just what the
    // test itself caused.
    void start()
    {
        RegisterReportScreens();
        testsupport::makeSite(folder);
        main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", settle);
        ASSERT_NE(main, nullptr);
        (*boxes)->seen.clear();
    }
    // Null when no child window is open, and also when the first one is some other screen, as the
    // cast then fails.
    TMonthEnd* child()
    {
        const auto children = main->MdiArea()->subWindowList();
        return children.isEmpty() ? nullptr : qobject_cast<TMonthEnd*>(children[0]->widget());
    }
    // Blocks until the peer ends, for at most 20 seconds. Callers read exit code 0 as the peer
    // having got its hold, and anything else as a refusal.
    int peerHold(int milliseconds)
    {
        QProcess peer;
        peer.start(QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer"),
                   {"hold", folder, "R1", "1", QString::number(milliseconds)});
        peer.waitForFinished(20000);
        return peer.exitCode();
    }
};

} // namespace

TEST_F(MonthEndMenu, OpensFromTheMenuHoldingTheDataAlone)
{
    start();
    main->RunMenuCommand("SysProc1Click");
    settle();
    TMonthEnd* w = child();
    ASSERT_NE(w, nullptr) << texts().join('|').toStdString();
    EXPECT_TRUE(w->Opened()) << texts().join('|').toStdString();
    EXPECT_TRUE(w->windowTitle().startsWith("Month end for ")) << w->windowTitle().toStdString();
    // The pre-month-end backup showed its progress on the main window's panel, to the end.
    EXPECT_EQ(main->TransferPanel()->StatusText(), "Pre month end backup... please wait");
    EXPECT_EQ(main->TransferPanel()->Percent(), 100);
    // The panel keeps its last text and percentage after it is hidden, which is why both can still
    // be read here.
    EXPECT_TRUE(main->TransferPanel()->isHidden());
    // Meanwhile a second copy of the program is refused.
    EXPECT_NE(peerHold(10), 0);
    w->btnCloseClick();
    settle();
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(peerHold(10), 0);
}

TEST_F(MonthEndMenu, AnotherCopyInKeepsTheMonthEndShut)
{
    start();
    QProcess peer;
    // The 20-second hold outlasts the wait of up to 10 seconds below, so the peer is still in when
    // the menu command runs.
    peer.start(QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer"), {"hold", folder, "R1", "1", "20000"});
    ASSERT_TRUE(peer.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    while (!peer.canReadLine() && t.elapsed() < 10000)
        peer.waitForReadyRead(100);
    // The menu command must wait for this line: a started process need not hold anything yet.
    ASSERT_EQ(peer.readLine().trimmed(), "locked");
    main->RunMenuCommand("SysProc1Click");
    settle();
    settle();
    EXPECT_EQ(texts(), QStringList{"Access to the program is denied because other users are in the system"});
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
    peer.kill();
    peer.waitForFinished();
}

TEST_F(MonthEndMenu, TheMonthlyReturnsOpenFromTheirMenuCommands)
{
    start();
    const std::pair<const char*, const char*> commands[] = {
        {"PRpt02Click", "TMonthSum"}, {"PRpt03Click", "TInsDec"}, {"PRpt17Click", "TIRAnalysis"}};
    for (const auto& [command, screen] : commands) {
        main->RunMenuCommand(command);
        settle();
        const auto children = main->MdiArea()->subWindowList();
        // Exactly one child, because each pass closes its screen before the next command runs.
        ASSERT_EQ(children.size(), 1) << command << " " << texts().join('|').toStdString();
        QWidget* w = children[0]->widget();
        EXPECT_EQ(w->objectName(), screen);
        if (auto* dialog = qobject_cast<TInsDec*>(w)) {
            // The declaration prints from its dialog as an interim report.
            ASSERT_TRUE(dialog->Opened()) << texts().join('|').toStdString();
            const QString pdf = QDir(dir.path()).filePath("insdec.pdf");
            // Returning true lets the print go ahead, here into a PDF file whose text can be read
            // back.
            dialog->SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
                p.printer().setOutputFormat(QPrinter::PdfFormat);
                p.printer().setOutputFileName(pdf);
                return true;
            });
            dialog->btnPrintClick();
            const QString text = pdfLines(pdf).join('\n');
            EXPECT_TRUE(text.contains("Insurance declaration (interim report)")) << text.toStdString();
            EXPECT_TRUE(text.contains("2. Fleet size at month end is")) << text.toStdString();
        }
        children[0]->close();
        settle();
        EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty()) << command;
    }
}

TEST_F(MonthEndMenu, EachRunTakesTheDataAloneAgainAfterACancelledPrinterSetUp)
{
    start();
    main->RunMenuCommand("SysProc1Click");
    settle();
    TMonthEnd* w = child();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Opened()) << texts().join('|').toStdString();
    // Opens the table anew on each call, so the comparison is of stored values, not of a record
    // read earlier.
    auto period = [this] {
        db::Table system;
        open(system, "SYSTEM");
        return std::make_pair(system.field("ACC_PERIOD").asInteger(), system.field("COSTART").asInteger());
    };
    const auto before = period();
    // The printer set-up is cancelled; while it shows, a second copy must be kept out.
    int peerDuringSetUp = -1;
    // Runs inside btnGoClick(), so the peer tries while the press is still under way; false
    // cancels it.
    TMonthEnd::SetPrinterSetup([&](report::ReportPrinter&, QWidget*) {
        peerDuringSetUp = peerHold(10);
        return false;
    });
    for (int press = 1; press <= 2; ++press) {
        // Back to -1, or a second press that never reached the set-up would pass on the first
        // one's exit code.
        peerDuringSetUp = -1;
        w->btnGoClick();
        EXPECT_NE(peerDuringSetUp, -1) << press;
        EXPECT_NE(peerDuringSetUp, 0) << "press " << press << ": the data were not held alone";
        // Cancelled: shared again, and nothing of the period was stored.
        EXPECT_EQ(peerHold(10), 0) << press;
    }
    // The callback refers to this test's locals and is set on the class, so it must be cleared
    // before they go.
    TMonthEnd::SetPrinterSetup({});
    EXPECT_EQ(period(), before);
    w->btnCloseClick();
    settle();
}
