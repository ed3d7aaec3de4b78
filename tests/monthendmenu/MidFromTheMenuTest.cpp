// The MID return sent from the main menu's "&Submit MID": the window sends by itself and,
// closing, has the main window work out the MID state again from the site record.
#include "ReportFixture.h"

#include "main/shell/MainWindow.h"
#include "main/transfer/FileTransfer.h"
#include "reports/ReportScreens.h"
#include "reports/dialogs/VclValue.h"
#include "schema/Schema.h"
#include "support/FtpTestServer.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"
#include "support/UserInput.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace reportstest;
using testsupport::settle;

namespace {

struct MidFromTheMenu : ReportFixture {
    std::unique_ptr<TMain> main;

    // The child windows still on screen that hold the MID window, or nothing at all (an empty
    // frame left behind by a window that closed only itself).
    int midFramesShown()
    {
        int n = 0;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (sub->isVisible() && (!sub->widget() || !sub->widget()->isVisible() || qobject_cast<TVclValue*>(sub->widget())))
                ++n;
        return n;
    }

    void TearDown() override
    {
        testsupport::closeQuietly(main);
        settle();
        ReportFixture::TearDown();
    }
};

} // namespace

TEST_F(MidFromTheMenu, ClosingAfterTheSubmissionWorksOutTheMidStateAgain)
{
    RegisterReportScreens();
    testsupport::makeSite(folder);
    db::Table system;
    open(system, "SYSTEM");
    system.edit();
    system.field("DMID").setAsDate(Today.addDays(-30));
    system.field("D_LASTRUN").setAsDate(Today);
    system.post();
    system.close();
    addVehicle(1, "A", "NEW1", {{"D_PURCHASE", QDate(2006, 9, 1)}});
    QDir::setCurrent(dir.path());
    testsupport::FtpTestServer server;
    ASSERT_TRUE(server.ok()) << server.errors().toStdString();
    QDir().mkpath(server.path("data/mid"));
    TFileTransfer transfer;
    transfer.SetLogin({testsupport::FtpTestServer::User, testsupport::FtpTestServer::Password, server.host()});

    // Started up with the return due, the MID window opens by itself; the clerk answers No.
    (*boxes)->fallback = platform::Answer::No;
    main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", settle);
    ASSERT_NE(main, nullptr);
    settle();
    // Refused, the window closes with its frame.
    EXPECT_TRUE(texts().contains("The MID report must be submitted today\nDo you want to submit the MID report"))
        << texts().join('|').toStdString();
    EXPECT_EQ(midFramesShown(), 0);
    EXPECT_TRUE(main->Core().MidDue());
    (*boxes)->seen.clear();
    (*boxes)->fallback = platform::Answer::Yes;

    main->RunMenuCommand("Marquenta6Click");
    TVclValue* mid = nullptr;
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
        if (auto* w = qobject_cast<TVclValue*>(sub->widget()))
            mid = w;
    ASSERT_NE(mid, nullptr) << texts().join('|').toStdString();
    mid->SetTransfer(&transfer, "00123");
    settle(); // the submission starts by itself, then the window closes
    settle();
    EXPECT_TRUE(texts().contains("The MID information has now been submitted and updated")) << texts().join('|').toStdString();
    EXPECT_TRUE(QFile::exists(server.path("data/mid/0012320060920MID.zip")));
    // The last return is today's now: no longer due. The window went, frame and all.
    EXPECT_FALSE(main->Core().MidDue());
    EXPECT_EQ(midFramesShown(), 0);
}
