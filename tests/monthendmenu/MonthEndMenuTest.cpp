// The month end from the main menu of a logged-on main window: it opens holding the data
// alone, and a second copy of the program keeps it shut.
#include "ReportFixture.h"

#include "main/shell/MainWindow.h"
#include "reports/ReportScreens.h"
#include "reports/monthend/MonthEnd.h"
#include "schema/Schema.h"
#include "support/LoggedOnMain.h"
#include "support/TestPaths.h"
#include "support/UserInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>

using namespace reportstest;
using testsupport::settle;

namespace {

struct MonthEndMenu : ReportFixture {
    std::unique_ptr<TMain> main;

    void TearDown() override
    {
        testsupport::closeQuietly(main);
        settle();
        ReportFixture::TearDown();
    }
    void start()
    {
        RegisterReportScreens();
        schema::createFolderTables(folder, schema::FolderKind::Data);
        main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", settle);
        ASSERT_NE(main, nullptr);
        (*boxes)->seen.clear();
    }
    TMonthEnd* child()
    {
        const auto children = main->MdiArea()->subWindowList();
        return children.isEmpty() ? nullptr : qobject_cast<TMonthEnd*>(children[0]->widget());
    }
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
    peer.start(QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer"), {"hold", folder, "R1", "1", "20000"});
    ASSERT_TRUE(peer.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    while (!peer.canReadLine() && t.elapsed() < 10000)
        peer.waitForReadyRead(100);
    ASSERT_EQ(peer.readLine().trimmed(), "locked");
    main->RunMenuCommand("SysProc1Click");
    settle();
    settle();
    EXPECT_EQ(texts(), QStringList{"Access to the program is denied because other users are in the system"});
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
    peer.kill();
    peer.waitForFinished();
}
