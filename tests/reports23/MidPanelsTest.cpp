// The MID window while it submits the return, as the clerk sees it at each message: the zip's
// progress gone once the archive is made, the options and tool bar out of the way while it is
// sent, and "Updating vehicle" with the registration while the vehicles are marked.
#include "Reports23Data.h"

#include "main/SharedState.h"
#include "main/transfer/FileTransfer.h"
#include "platform/MessageResponder.h"
#include "reports/dialogs/VclValue.h"
#include "schema/Schema.h"
#include "support/FtpTestServer.h"
#include "support/UserInput.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

using namespace reportstest;
using testsupport::settle;

namespace {

// Notes what the window shows at each message, then answers as the fixture's responder does.
struct WindowAtEachMessage : platform::MessageResponder {
    std::shared_ptr<platform::MessageResponder> answers;
    TVclValue* window = nullptr;
    QStringList seen;

    platform::Answer ask(const platform::BoxRequest& r) override
    {
        QString shown = r.text;
        if (window) {
            shown += QStringLiteral(" | zip ") + (window->ZipPanel->isHidden() ? "hidden" : "shown");
            shown += QStringLiteral(" | options ") + (window->Options->isHidden() ? "hidden" : "shown");
            shown += QStringLiteral(" | tools ") + (window->ButtonBar->isEnabled() ? "on" : "off");
            shown += QStringLiteral(" | ")
                     + (window->UpdatePanel->isHidden() ? QStringLiteral("no update")
                                                        : "Updating vehicle " + window->UpdateReg->text());
        }
        seen << shown;
        return answers->ask(r);
    }
};

struct MidPanels : ReportFixture {
    testsupport::FtpTestServer ftp;
    TFileTransfer transfer;
    std::shared_ptr<WindowAtEachMessage> watch = std::make_shared<WindowAtEachMessage>();

    void SetUp() override
    {
        ReportFixture::SetUp();
        makeTables();
        schema::createTables(folder, schema::FolderKind::Data, {"R12"});
        ASSERT_TRUE(ftp.ok()) << ftp.errors().toStdString();
        QDir().mkpath(ftp.path("data/mid"));
        transfer.SetLogin({testsupport::FtpTestServer::User, testsupport::FtpTestServer::Password, ftp.host()});
        put(*this, "SYSTEM", "", "", {{"DMID", Today.addDays(-30)}});
        addVehicle(1, "A", "NEW1", {{"D_PURCHASE", QDate(2006, 9, 1)}});
        addVehicle(2, "A", "NEW2", {{"D_PURCHASE", QDate(2006, 9, 2)}});
        MainState().SetLocation(TMainState::LocRunMode, QString());
        watch->answers = platform::setResponder(watch);
        (*boxes)->fallback = platform::Answer::Yes;
    }
    void TearDown() override
    {
        platform::setResponder(watch->answers);
        ReportFixture::TearDown();
    }
    // The clerk opens the window from the reports menu and presses "Send MID report to Internet".
    QStringList submit()
    {
        auto* window = new TVclValue;
        window->SetTransfer(&transfer, "00042");
        window->show();
        settle();
        EXPECT_TRUE(window->Opened());
        watch->window = window;
        window->btnSubmit->click();
        // Done: the options and the tool bar are back, the marking panel gone.
        EXPECT_TRUE(window->UpdatePanel->isHidden());
        EXPECT_FALSE(window->Options->isHidden());
        EXPECT_TRUE(window->ButtonBar->isEnabled());
        watch->window = nullptr;
        delete window;
        return watch->seen;
    }
};

TEST_F(MidPanels, TheZipGoesOnceMadeAndEachVehicleIsShownAsItIsMarked)
{
    EXPECT_EQ(submit(),
              QStringList({"Do you want to submit the MID report | zip hidden | options shown | tools on | no update",
                           "This file has been sent successfully | zip hidden | options hidden | tools off | no update",
                           "The MID information has now been submitted and updated | zip hidden | options hidden | "
                           "tools off | Updating vehicle NEW2"}));
    db::Table v;
    open(v, "VEHICLE");
    for (v.first(); !v.eof(); v.next())
        EXPECT_EQ(v.field("DONMID").asDate(), Today) << v.field("REG_NO").asString().toStdString();
}

TEST_F(MidPanels, NotSentNoVehicleIsUpdated)
{
    ftp.kill();
    (*boxes)->script = {platform::Answer::Yes};
    (*boxes)->fallback = platform::Answer::No; // no second try of the connection
    const QStringList seen = submit();
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.last(),
              "The MID information was not sent | zip hidden | options hidden | tools off | no update");
    db::Table v;
    open(v, "VEHICLE");
    for (v.first(); !v.eof(); v.next())
        EXPECT_FALSE(v.field("DONMID").asDate().isValid()) << v.field("REG_NO").asString().toStdString();
}

} // namespace
