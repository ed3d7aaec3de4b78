// The setup window: the panels of each option, the rate edits, "Proceed with setup option"
// through to the log, and closing while an archive is unpacked.
#include "SetupFixture.h"

#include "main/shell/InstallSettings.h"
#include "platform/ProgramIcon.h"
#include "setup/SetupWindow.h"
#include "support/QtPrinters.h"
#include "support/UserInput.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace setuptest;
using platform::Answer;

namespace {

// Adds the window to the fixture. The window has a core of its own, so these tests reach it
// through window->Core() and leave the fixture's core empty.
struct SetupWindow : SetupFixture {
    std::unique_ptr<setup::TMain> window;

    // Call it after SetUp: the medium must be filled and the service started. It points the
    // window's core at the loopback service, as makeCore does for a bare core, but leaves the site
    // entries and folders to be entered in the window.
    void makeWindow()
    {
        window = std::make_unique<setup::TMain>(medium);
        setup::TSetupCore& c = window->Core();
        c.QuotationServer = "127.0.0.1";
        c.TestSiteId = "{00000000-0000-0000-0000-000000000001}";
        c.CheckOptions.port = service->port();
        c.CheckOptions.receiveTimeout = 5000;
        c.CheckOptions.exchangeTimeout = 5000;
        // Answers in place of asking the user; a prompt other than this one gets the program
        // folder.
        window->AskFolder = [this](const QString& prompt, const QString&) {
            return prompt == "Save the Quintarell datafiles in" ? dataFolder : programFolder;
        };
        window->show();
        testsupport::settle();
    }
    void choose(int option) { window->SetupOptionButtons->button(option)->click(); }
    void TearDown() override
    {
        // The window goes first, while the service and the shared state set up for it still exist;
        // the base class knows nothing of it.
        window.reset();
        SetupFixture::TearDown();
    }
};

} // namespace

TEST_F(SetupWindow, TitleSystemAndStartValues)
{
    makeWindow();
    EXPECT_EQ(window->windowTitle(), window->Core().Title());
    // The program's own icon, as the counter program's.
    EXPECT_EQ(window->windowIcon().pixmap(32, 32).toImage(), platform::ProgramIcon().pixmap(32, 32).toImage());
    EXPECT_TRUE(window->Core().Title().startsWith("Ferrowick Quintarell setup v"));
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    EXPECT_EQ(window->cbWindows->currentIndex(), setup::HostEntry);
    EXPECT_FALSE(window->cbWindows->isEnabled());
    EXPECT_EQ(window->cbYearEnd->currentIndex(), -1);
    EXPECT_EQ(window->cbYearEnd->itemText(0), "January");
    EXPECT_EQ(window->InsRate->text(), "17.50");
    EXPECT_EQ(window->COIRate->text(), "7.00");
    EXPECT_EQ(window->VemkoSiteID->maxLength(), 40);
    // Six characters are typed and five stay, just enough for the largest rate, 99.99.
    window->InsRate->clear();
    testsupport::type(window->InsRate, "123456");
    EXPECT_EQ(window->InsRate->text(), "12345");
    EXPECT_TRUE(window->btnOption->isHidden());
}

TEST_F(SetupWindow, EachOptionShowsItsPanels)
{
    makeWindow();
    struct Case {
        int option;
        bool data, site, program, system;
    };
    // The same table as in the Options test of the values, here seen through the window, so a
    // change to the panels must be made in both.
    const Case cases[] = {{0, true, true, true, true},    {1, true, true, false, false},
                          {2, true, false, true, true},   {3, true, false, false, false},
                          {4, false, false, true, false}, {5, false, false, false, false}};
    for (const Case& c : cases) {
        // Set anew for each option, so that a reset to -1 can be told from a year end left alone.
        window->cbYearEnd->setCurrentIndex(4);
        choose(c.option);
        EXPECT_EQ(!window->DataPanel->isHidden(), c.data) << c.option;
        EXPECT_EQ(!window->ExtraData->isHidden(), c.site) << c.option;
        EXPECT_EQ(!window->ProgPanel->isHidden(), c.program) << c.option;
        EXPECT_EQ(!window->WindowsPanel->isHidden(), c.system) << c.option;
        EXPECT_FALSE(window->btnOption->isHidden());
        EXPECT_EQ(window->OptionDescription->text(), setup::OptionDescription(c.option));
        // The data installations ask for the year end again.
        EXPECT_EQ(window->cbYearEnd->currentIndex(), setup::InstallsData(c.option) ? -1 : 4) << c.option;
    }
}

TEST_F(SetupWindow, RateEditsAreCheckedOnLeavingThem)
{
    makeWindow();
    struct Case {
        const char* typed;
        const char* shown;
        const char* message;
    };
    // A number out of range is still written with two decimals, while text that is no number stays
    // as typed; 99.99 itself is allowed.
    const Case cases[] = {{"100", "100.00", "The maximum value is 99.99"},
                          {"abc", "abc", "This is an invalid number"},
                          {"-1", "-1.00", "The minimum value is 0"},
                          {"7.5", "7.50", nullptr},
                          {"99.99", "99.99", nullptr}};
    for (const Case& c : cases) {
        boxes().seen.clear();
        window->InsRate->setText(c.typed);
        // Called directly, because setText does not move the focus as a user would.
        EXPECT_EQ(window->InsRateExit(), c.message == nullptr) << c.typed;
        EXPECT_EQ(window->InsRate->text(), c.shown) << c.typed;
        EXPECT_EQ(boxes().texts(), c.message ? QStringList({c.message}) : QStringList()) << c.typed;
    }
}

TEST_F(SetupWindow, ProceedChecksTheRatesAndRunsTheOption)
{
    makeWindow();
    choose(setup::OptionData);
    window->btnDataChange->click();
    EXPECT_EQ(window->DataLoc->text(), dataFolder);
    window->cbYearEnd->setCurrentIndex(2); // March
    testsupport::type(window->VemkoSiteID, "ab12");
    EXPECT_EQ(window->VemkoSiteID->text(), "AB12");
    // Out of range and set early: the first click must report the site number alone, the second
    // this rate.
    window->COIRate->setText("100");

    // The site number is asked first.
    window->btnOption->click();
    EXPECT_EQ(boxes().texts(), QStringList({"You must enter the site number before proceeding"}));
    EXPECT_TRUE(window->ProgressPanel->isHidden());
    // Only digits can be typed, ten at most.
    testsupport::type(window->SiteNumber, "00a12-3456789");
    // The letter and the hyphen are dropped, which leaves eleven digits, 00123456789, and the last
    // one finds no room.
    EXPECT_EQ(window->SiteNumber->text(), "0012345678");
    window->SiteNumber->setText("00123");

    boxes().seen.clear();
    window->btnOption->click();
    EXPECT_EQ(boxes().texts(), QStringList({"The maximum value is 99.99"}));
    EXPECT_TRUE(window->ProgressPanel->isHidden());
    EXPECT_FALSE(QFileInfo::exists(dataFolder));

    window->COIRate->setText("6");
    boxes().seen.clear();
    // The installation runs within the click, so its whole result can be checked on the next
    // lines.
    window->btnOption->click();
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join('|').toStdString();
    EXPECT_FALSE(window->ProgressPanel->isHidden());
    EXPECT_TRUE(window->ChoicePanel->isHidden());
    EXPECT_EQ(window->ProgressOption->text(), "Quintarell data installation");
    EXPECT_EQ(window->ProgressDataLoc->text(), dataFolder);
    EXPECT_EQ(window->BUMemo->toPlainText(),
              "Extracting tables.sqlite\nUpdating system file\nUpdating sequence file\nCreating accounts folder\n"
              "Installation complete");
    EXPECT_TRUE(window->ProgressBar->isHidden());
    EXPECT_TRUE(window->btnClosePanel->isEnabled());
    EXPECT_EQ(window->Core().Site.coiRate, Currency::fromInt(6));
    EXPECT_EQ(window->Core().Site.siteId, "AB12");
    // Nothing is made under NoSettings, so the number cannot have been read from there.
    EXPECT_EQ(TInstallSettings::Read(QDir(root.path()).filePath("NoSettings"), dataFolder).siteNumber, "00123");

    window->btnClosePanel->click();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SetupWindow, ClosingWaitsForTheUnzipping)
{
    makeWindow();
    choose(setup::OptionData);
    window->btnDataChange->click();
    window->cbYearEnd->setCurrentIndex(0);
    window->SiteNumber->setText("42");
    window->VemkoSiteID->setText("X1");
    int shownPercent = -1;
    bool closedWhileBusy = false;
    // The window's own handler is kept and called first, so the bar shows the new value when it is
    // read. The new handler refers to locals of this test and must not be called after it ends.
    auto showBar = window->Core().OnProgress;
    window->Core().OnProgress = [&](int percent) {
        showBar(percent);
        shownPercent = window->ProgressBar->value();
        if (percent == 0) {
            EXPECT_FALSE(window->ProgressBar->isHidden());
            // Tried from inside the unpacking, where closing has to be turned down.
            closedWhileBusy = window->close();
        }
    };
    window->btnOption->click();
    EXPECT_FALSE(closedWhileBusy);
    EXPECT_EQ(shownPercent, 100);
    // closedWhileBusy starts as false, so the check on it would pass even if closing was never
    // tried; the message shows that it was.
    ASSERT_FALSE(boxes().seen.isEmpty());
    EXPECT_EQ(boxes().seen[0].text, "Please wait for the current ZIP operation to complete");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->close());
}

TEST_F(SetupWindow, ExitClosesTheWindow)
{
    makeWindow();
    choose(setup::OptionExit);
    // No site number was entered, so the check that stops a data installation must not apply to
    // this option.
    window->btnOption->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(boxes().seen.isEmpty());
}
