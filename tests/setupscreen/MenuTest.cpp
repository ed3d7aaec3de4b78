// The set-up screen opened from the main window's menu on a complete data folder: a child
// window with the menu switched off, which frees itself and brings the menu back on close.
#include "SetupFixture.h"

#include "dataui/FieldEdit.h"
#include "main/shell/AboutBox.h"
#include "main/shell/MainWindow.h"
#include "master/MasterScreens.h"
#include "master/setup/LocationPage.h"
#include "platform/PageControl.h"
#include "schema/Schema.h"
#include "support/QtPrinters.h"
#include "support/SiteCopy.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

using namespace setuptest;
using platform::Answer;

namespace {

struct Menu : SetupFixture {
    std::unique_ptr<TMain> main;
    QString siteFolder;

    void SetUp() override
    {
        SetupFixture::SetUp();
        // The main window's own start on a data folder with every table of a new site.
        siteFolder = QDir(dir.path()).filePath("Site");
        ASSERT_TRUE(QDir().mkpath(siteFolder));
        testsupport::makeSite(siteFolder);
        r12.close();
        MainState() = TMainState();
        RegisterSetupScreens();
    }
    void TearDown() override
    {
        if (main) {
            MainState().SetFatalError(true);
            main.reset();
        }
        SetupFixture::TearDown();
    }
    void start()
    {
        main = std::make_unique<TMain>(siteFolder, QDir(dir.path()).filePath("Program"));
        main->SetPasswordPrompt([](const QString&) { return QString(); });
        main->CreateRunDialogs();
        main->show();
        main->FormActivate();
        TAboutBox* box = main->findChild<TAboutBox*>();
        ASSERT_NE(box, nullptr);
        box->LogonName->setText("ann");
        box->LogonNameKeyPress(Qt::Key_Return);
        settle();
        boxes().seen.clear();
    }
    static void settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList visibleMenu() const
    {
        QStringList l;
        for (QAction* a : main->menuBar()->actions())
            if (a->isVisible())
                l << a->text();
        return l;
    }
};

} // namespace

TEST_F(Menu, OpensAsAChildWindowAndFreesItself)
{
    start();
    const QStringList menu = visibleMenu();
    ASSERT_FALSE(menu.isEmpty());

    main->RunMenuCommand("GenMaint9Click");
    ASSERT_EQ(main->MdiArea()->subWindowList().size(), 1);
    QPointer<TLocMaint> screen = qobject_cast<TLocMaint*>(main->MdiArea()->subWindowList()[0]->widget());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->Ready());
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join("|").toStdString();
    EXPECT_EQ(screen->windowTitle(), "Setup and general information");
    EXPECT_TRUE(visibleMenu().isEmpty());
    EXPECT_EQ(screen->Location->DataFilesLocation->text(), siteFolder);

    // Typing a number switches the crash-termination switch off until the field is left.
    auto* vat = screen->Location->findChild<dataui::FieldEdit*>("VAT1");
    ASSERT_NE(vat, nullptr);
    screen->Location->LocationTabs->setCurrentIndex(2);
    focus(vat);
    EXPECT_FALSE(main->MarquentaException());
    clearAndType(vat, "17.5");
    leave(vat);
    EXPECT_TRUE(main->MarquentaException());
    EXPECT_FALSE(screen->btnClose->isEnabled());
    script({Answer::Yes});
    screen->Location->btnAccept0Click();
    EXPECT_TRUE(screen->btnClose->isEnabled());

    screen->btnCloseClick();
    settle();
    EXPECT_TRUE(screen.isNull());
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(visibleMenu(), menu);

    // The next screen starts from the new setting.
    main->RunMenuCommand("GenMaint9Click");
    EXPECT_EQ(main->VATRates(0), Currency::fromDouble(17.5));
}
