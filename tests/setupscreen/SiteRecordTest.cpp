// The "Location" page of the set-up screen: opening on each kind of site, editing,
// accepting and rejecting the site record, passwords, the copy of the rate settings into
// the statistics, the closing questions and the logs.
#include "SetupFixture.h"

#include "dataui/DataGrid.h"
#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "dataui/GridModel.h"
#include "db/DbError.h"
#include "main/genfunc/DateFunctions.h"
#include "main/shell/ProgramAccess.h"
#include "master/setup/LocationPage.h"
#include "support/QtPrinters.h"
#include "platform/PageControl.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace setuptest;
using platform::Answer;

namespace {

struct SiteRecord : SetupFixture {
    TLocationPage* page() { return screen->Location; }
    // Finds a field by its object name, which is the table field's name. The result is null when
    // the page has no such field, and callers here use it unchecked.
    dataui::FieldEdit* edit(const char* field) { return page()->findChild<dataui::FieldEdit*>(field); }
    QStringList tabTexts(platform::PageControl* tabs, bool visibleOnly = false)
    {
        QStringList l;
        // Hidden tabs still count as tabs, so visibleOnly is needed to see what the user sees.
        for (int i = 0; i < tabs->count(); ++i)
            if (!visibleOnly || tabs->isTabVisible(i))
                l << tabs->tabText(i);
        return l;
    }
    // Whether another workstation could change the site record now.
    bool siteLocked()
    {
        // Tries an edit through a second table object, as another user would. ErrRecordLocked
        // means the screen holds the record; other database errors count as not locked. When the
        // edit works it is cancelled at once, so the probe leaves no lock of its own.
        db::Table other;
        openTable(other, "SYSTEM");
        try {
            other.edit();
        } catch (const db::DbError& e) {
            return e.code() == db::ErrRecordLocked;
        }
        other.cancel();
        return false;
    }
    // Changes the site's NAME through its field, as typed.
    void typeName(const QString& name) { clearAndType(edit("NAME"), name); }
};

} // namespace

TEST_F(SiteRecord, OpensOnEachKindOfSite)
{
    // The first three flags are the site's settings, and the rest is what the page must show for
    // them. The caption, the fees box and the text beside COI vary separately, so each has its own
    // column.
    struct Case {
        const char* name;
        bool scheme;
        bool irish;
        bool invoice;
        const char* nameCaption;
        bool fees;
        bool coi;
        const char* coiText;
        const char* taxCaption;
        const char* firstTax;
    };
    // The COI text follows INVOICE and its visibility follows the kind of site. The own site
    // therefore carries the text "Yes" while the label is hidden, and the scheme site shows " No"
    // with its leading blank.
    const Case cases[] = {
        {"own site", false, false, false, "Ferrowick location name", true, false, "Yes", "Insurance tax %age",
         "IPT rate %age"},
        {"scheme site", true, false, true, "Company name", false, true, " No", "Insurance tax %age", "IPT rate %age"},
        {"Irish site", false, true, false, "Ferrowick location name", true, true, "Yes", "Govt Levy %age",
         "Govt Levy %age"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        change("SYSTEM", [&](db::Table& t) {
            t.field("IRISH").setAsBoolean(c.irish);
            t.field("INVOICE").setAsBoolean(c.invoice);
            t.field("MINAGE2").setAsInteger(23);
        });
        // The scheme flag lives in the shared state and the Irish one in the site record. Both are
        // set before open(), as the page is checked without any reload.
        MainState().SetFlags(TMainState::FlagScheme, c.scheme);
        open();
        ASSERT_TRUE(screen->Ready());
        EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join("|").toStdString();
        EXPECT_EQ(screen->windowTitle(), "Setup and general information");
        EXPECT_EQ(tabTexts(screen->MaintTab),
                  (QStringList{"Location", "Price tariff", "Extras", "Source codes", "Utilities"}));
        // The logs are empty in a new data folder: their sub-pages are not shown.
        EXPECT_EQ(tabTexts(page()->LocationTabs, true),
                  (QStringList{"Name and address", "Defaults", "VAT/Nominal", "Insurance", "Text boxes",
                               "Price list bands", "System", "Passwords", "Monthly summaries"}));
        EXPECT_EQ(page()->LocationTabs->currentIndex(), 0);
        EXPECT_EQ(page()->NameCaption->text(), c.nameCaption);
        EXPECT_EQ(!page()->SystemFeesBox->isHidden(), c.fees);
        // Tab 1 of the summaries is the revenue page, which scheme sites do not get.
        EXPECT_EQ(page()->SummaryTabs->isTabVisible(1), !c.scheme); // "Revenue"
        EXPECT_EQ(page()->Honeymoon->isHidden(), c.scheme);
        EXPECT_EQ(!page()->COIValue->isHidden(), c.coi);
        EXPECT_EQ(page()->COIValue->text(), c.coiText);
        EXPECT_EQ(page()->InsuranceTaxCaptions.size(), 6);
        for (QLabel* l : page()->InsuranceTaxCaptions)
            EXPECT_EQ(l->text(), c.taxCaption);
        // The first caption has its own text: a UK site reads "IPT rate %age" here but "Insurance
        // tax %age" in the other six, while an Irish site has the same words in both places.
        EXPECT_EQ(page()->FirstTaxCaption->text(), c.firstTax);
        EXPECT_EQ(page()->ExtraAgeBox->isHidden(), !c.scheme); // scheme sites outside Ireland
        EXPECT_EQ(screen->Data().SystemLink->text("YearEndMonth"), "March");
        // The 3 is the year-end month, matching the "March" checked just above; the period number
        // counts from there.
        EXPECT_EQ(screen->Data().SystemLink->text("CurrentMonth"),
                  PeriodMonthName(MainState().PeriodNumbers(TMainState::PeriodAccPeriod), 3));
        EXPECT_EQ(page()->UKVATBox->isHidden(), c.irish);
        EXPECT_EQ(page()->IrishVATBox->isHidden(), !c.irish);
        EXPECT_EQ(page()->PremiumBasis->text(), "%age of insurable revenue");
        EXPECT_EQ(page()->SendMonthEnd->text(), "Yes");
        EXPECT_EQ(page()->RemoteEnabled->text(), "Yes");
        EXPECT_EQ(page()->SubmitMID->text(), "Yes");
        EXPECT_EQ(page()->DataFilesLocation->text(), dataFolder);
        EXPECT_EQ(page()->RentalVATRate->text(), "20"); // code 1 of the starting data
        // The levy's nominal code among the other nominal codes.
        auto* levyCode = page()->findChild<QLineEdit*>("IPTNOM");
        ASSERT_NE(levyCode, nullptr);
        EXPECT_EQ(levyCode->text().trimmed(), "2300");
        EXPECT_FALSE(page()->btnAccept0->isEnabled());
        EXPECT_FALSE(page()->btnReject0->isEnabled());
        EXPECT_TRUE(screen->btnClose->isEnabled());
        EXPECT_EQ(page()->PasswordCombo->count(), ProgramCodes().size());
        // Position 5 is the set-up screen's own entry. The password tests below select programs by
        // the same positions.
        EXPECT_EQ(page()->PasswordCombo->itemText(5), "Setup and general information");
        EXPECT_EQ(page()->PasswordNote->text(), "This program has no password");
        ASSERT_TRUE(close());
        // Frees the screen so that the next case builds its page from the settings changed at the
        // top of the loop.
        screen.reset();
    }
}

TEST_F(SiteRecord, LogsAndSummariesShowWhenTheyHoldRecords)
{
    // Gives the silent risk panel a value to show; its visibility is checked after open().
    change("SYSTEM", [](db::Table& t) { t.field("SILENTRISK").setAsFloat(1.5); });
    const int year = MainState().PeriodNumbers(TMainState::PeriodAccYear);
    // The record belongs to the current accounting year. Only a few amounts are filled, in
    // different groups and columns, so that each total below can be traced to its parts.
    append("STATS", [&](db::Table& t) {
        t.field("YEAR").setAsInteger(year);
        t.field("PERIOD").setAsInteger(2);
        t.field("RNET1").setAsFloat(100);
        t.field("RVAT1").setAsFloat(20);
        t.field("CNET2").setAsFloat(50.5);
        t.field("CVAT2").setAsFloat(10.1);
        t.field("LVAT1").setAsFloat(0.4);
    });
    // Both flags are false here, which the grid must turn into "Restore" and "Not complete".
    append("BACKUP", [](db::Table& t) {
        t.field("BUTYPE").setAsBoolean(false);
        t.field("BUDATE").setAsDate(QDate(2026, 3, 4));
        t.field("BUTIME").setAsString("09:15");
        t.field("BUUSER").setAsString("ANN");
        t.field("RUTO").setAsString("Daily backup");
        t.field("COMPLETE").setAsBoolean(false);
    });
    append("MAIL", [](db::Table& t) {
        t.field("MAILTYPE").setAsInteger(2);
        t.field("MAILDATE").setAsDate(QDate(2026, 3, 5));
        t.field("MAILTIME").setAsString("10:00");
        t.field("USER").setAsString("BOB");
    });
    open();
    TLocationPage* p = page();
    // mid(8) skips the eight pages up to "Passwords". With one record in each log, the two log
    // pages now follow the summaries.
    EXPECT_EQ(tabTexts(p->LocationTabs, true).mid(8), (QStringList{"Monthly summaries", "Backups", "Mail"}));
    EXPECT_FALSE(p->SilentRiskPanel->isHidden());
    EXPECT_TRUE(p->BelowMinimumPanel->isHidden()); // not a scheme site

    dataui::DataLink& stats = *screen->Data().StatsLink;
    EXPECT_EQ(stats.text("RunPeriod"), PeriodMonthYearText(2, year));
    // Net plus VAT for one line: 100 + 20 gives 120.00, and the line below adds 50.5 + 10.1 to
    // 60.60.
    EXPECT_EQ(stats.text("RTotal1"), "120.00");
    EXPECT_EQ(stats.text("CTotal2"), "60.60");
    EXPECT_EQ(stats.text("LTotal1"), "0.40");
    // The totals run across the groups: net is 100 + 50.5 = 150.50, VAT is 20 + 10.1 + 0.4 =
    // 30.50, and together they make 181.00. The 0.4 has no net amount beside it, yet it still
    // counts.
    EXPECT_EQ(stats.text("TotalNet"), "150.50");
    EXPECT_EQ(stats.text("TotalVAT"), "30.50");
    EXPECT_EQ(stats.text("TotalTotal"), "181.00");

    // Reads the first record's cells from the grid's model, so the check covers the formatted
    // texts and the column order without depending on painting.
    auto row = [](dataui::DataGrid* grid) {
        QStringList cells;
        for (int c = 0; c < grid->gridModel()->columnCount(); ++c)
            cells << grid->gridModel()->data(grid->gridModel()->index(0, c)).toString();
        return cells;
    };
    auto titles = [](dataui::DataGrid* grid) {
        QStringList l;
        for (int c = 0; c < grid->gridModel()->columnCount(); ++c)
            l << grid->gridModel()->headerData(c, Qt::Horizontal).toString();
        return l;
    };
    EXPECT_EQ(titles(p->BackupGrid),
              (QStringList{"Date", "Time", "Operation", "User name", "Folder used", "Status"}));
    EXPECT_EQ(row(p->BackupGrid),
              (QStringList{"04/03/2026", "09:15", "Restore", "ANN", "Daily backup", "Not complete"}));
    EXPECT_EQ(titles(p->MailGrid), (QStringList{"Operation", "Date", "Time", "User name"}));
    // Mail type 2 is a receipt, and the name in its text is the application name that
    // loadSharedState() set.
    EXPECT_EQ(row(p->MailGrid), (QStringList{"Quintarell data received", "05/03/2026", "10:00", "BOB"}));
}

TEST_F(SiteRecord, AMissingTableClosesTheScreen)
{
    // The table is dropped before the screen exists, so the failure comes while the screen opens
    // its tables.
    db::Database::openFolder(dataFolder)->dropTable("VTYPE");
    open();
    EXPECT_FALSE(screen->Ready());
    const QString path = TMainState::ReturnFolder(dataFolder) + "Vtype.adt";
    // The expected text depends on the backend: a file run names the path and a missing file, a
    // server run names the table and the server's address.
    EXPECT_EQ(boxes().texts(),
              QStringList{testsupport::serverBackend()
                              ? "The file Vehicle types (table VTYPE) cannot be opened from the " + server.address().describe()
                                    + "\nReason : The table cannot be found"
                              : "The file Vehicle types (" + path + ") cannot be opened\nReason : The file cannot be found"});
    // Lets a close still waiting in the event queue happen before visibility is checked.
    QApplication::processEvents();
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(SiteRecord, EditLocksTheRecordUntilAccept)
{
    // VATINC starts as true so that its being turned off can be seen. The other values are not
    // zero, so the copy into the statistics cannot pass by comparing empty fields.
    change("SYSTEM", [](db::Table& t) {
        t.field("VATINC").setAsBoolean(true);
        t.field("R_RATE").setAsFloat(2.5);
        t.field("INSTAXRATE").setAsFloat(12);
        t.field("SYSTHRESH").setAsInteger(50000);
        t.field("PEVAT").setAsInteger(3);
        t.field("PERATE").setAsFloat(1.75);
    });
    open();
    // Merely opening the screen must not lock the record; the lock comes with the first typed
    // change.
    EXPECT_FALSE(siteLocked());
    typeName("Harbour Hire");
    EXPECT_TRUE(screen->Data().SystemLink->isEditing());
    EXPECT_TRUE(siteLocked());
    EXPECT_TRUE(page()->btnAccept0->isEnabled());
    EXPECT_TRUE(page()->btnReject0->isEnabled());
    EXPECT_FALSE(screen->btnClose->isEnabled());
    EXPECT_FALSE(screen->Data().Unchanged(TSetupData::SiteRecord));
    // No other page while the record is changed.
    screen->MaintTab->setCurrentIndex(TLocMaint::PriceTariffPage);
    EXPECT_EQ(screen->MaintTab->currentIndex(), TLocMaint::LocationPage);

    // Cancel on the question keeps the edit.
    script({Answer::Cancel});
    // After Cancel the record stays locked and changed, so the second click below accepts the same
    // edit without any new typing.
    page()->btnAccept0Click();
    EXPECT_EQ(boxes().texts(), QStringList{"Confirm record changes"});
    EXPECT_TRUE(screen->Data().SystemLink->isEditing());

    script({Answer::Yes});
    page()->btnAccept0Click();
    EXPECT_FALSE(screen->Data().SystemLink->isEditing());
    EXPECT_FALSE(siteLocked());
    EXPECT_EQ(value("SYSTEM", "NAME").toString(), "Harbour Hire");
    EXPECT_EQ(value("SYSTEM", "VATINC").toBool(), false); // any edit here turns it off
    EXPECT_TRUE(screen->btnClose->isEnabled());
    EXPECT_FALSE(page()->btnAccept0->isEnabled());

    // Accept copied the 26 rate settings into this period's statistics record (created).
    ASSERT_EQ(count("STATS"), 1);
    EXPECT_EQ(value("STATS", "YEAR").toInt(), MainState().PeriodNumbers(TMainState::PeriodAccYear));
    EXPECT_EQ(value("STATS", "PERIOD").toInt(), MainState().PeriodNumbers(TMainState::PeriodAccPeriod));
    // Both tables are opened after Accept, so they show posted values. openTable() stops on the
    // first record, which is the only one in STATS.
    db::Table site, stats;
    openTable(site, "SYSTEM");
    openTable(stats, "STATS");
    // The settings have the same names in both tables, so one loop can compare them field by
    // field.
    for (const char* f : {"R_RATE", "L_RATE", "M_RATE", "R_RATE1", "L_RATE1", "M_RATE1", "INSVAT", "INSTAXRATE",
                          "INSRATE", "SYSTHRESH", "COIVAT", "COITAXRATE", "COIRATE", "MIN_INS", "PAIVAT",
                          "PAITAXRATE", "PAIRATE", "GITVAT", "GITTAXRATE", "GITRATE", "PA8VAT", "PA8TAXRATE",
                          "PA8RATE", "PEVAT", "PETAXRATE", "PERATE"})
        EXPECT_DOUBLE_EQ(stats.field(f).asFloat(), site.field(f).asFloat()) << f;
    // Literal values back up the loop, which alone would also pass if the site record had lost
    // what was set at the start.
    EXPECT_DOUBLE_EQ(stats.field("R_RATE").asFloat(), 2.5);
    EXPECT_EQ(stats.field("SYSTHRESH").asInteger(), 50000);
    EXPECT_EQ(stats.field("PEVAT").asInteger(), 3);
}

TEST_F(SiteRecord, RejectAndNoDropTheChanges)
{
    open();
    const QString before = value("SYSTEM", "NAME").toString();
    struct Case {
        const char* name;
        std::function<void(TLocationPage*)> click;
        QList<Answer> answers;
        QStringList texts;
        bool stillEditing;
    };
    // The cases share one screen and their order matters: "reject, no" leaves the edit open and
    // "reject, yes" then ends that same edit. The last case starts from an unchanged record and
    // types again.
    const Case cases[] = {
        {"reject, no", [](TLocationPage* p) { p->btnReject0Click(); }, {Answer::No},
         {"Do you really want to reject the amendments"}, true},
        {"reject, yes", [](TLocationPage* p) { p->btnReject0Click(); }, {Answer::Yes},
         {"Do you really want to reject the amendments"}, false},
        {"accept, no", [](TLocationPage* p) { p->btnAccept0Click(); }, {Answer::No}, {"Confirm record changes"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Types only when no edit is open, so the second case really continues the first one's
        // edit.
        if (!screen->Data().SystemLink->isEditing())
            typeName("Changed name");
        // Forgets the boxes of the case before, so the comparison below covers this case's
        // question alone.
        boxes().seen.clear();
        for (Answer a : c.answers)
            boxes().script.push_back(a);
        c.click(page());
        EXPECT_EQ(boxes().texts(), c.texts);
        EXPECT_EQ(screen->Data().SystemLink->isEditing(), c.stillEditing);
        EXPECT_EQ(siteLocked(), c.stillEditing);
        if (!c.stillEditing) {
            EXPECT_EQ(value("SYSTEM", "NAME").toString(), before);
            // The field on screen must go back as well as the record, or the user would still see
            // the dropped name.
            EXPECT_EQ(edit("NAME")->text(), before);
            EXPECT_TRUE(screen->btnClose->isEnabled());
        }
    }
    EXPECT_EQ(count("STATS"), 0); // no statistics without Accept's Yes
}

TEST_F(SiteRecord, PasswordsAreStoredHashedOnePerProgram)
{
    open();
    TLocationPage* p = page();
    EXPECT_EQ(p->UserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p->UserPassword->maxLength(), 10);

    // The password typed next belongs to the program chosen here, so the choice has to come first.
    p->PasswordCombo->setCurrentIndex(5);
    focus(p->UserPassword);
    type(p->UserPassword, "Secret9");
    EXPECT_EQ(p->UserPassword->displayText(), "*******"); // an asterisk for each character
    leave(p->UserPassword);
    // Typing a password locks the site record and starts an edit.
    EXPECT_TRUE(screen->Data().SystemLink->isEditing());
    EXPECT_TRUE(siteLocked());
    EXPECT_EQ(p->PasswordNote->text(), "This program has a password");
    p->PasswordCombo->setCurrentIndex(6);
    // Choosing another program empties the entry, so a password typed for one program is not
    // carried over to the next.
    EXPECT_EQ(p->UserPassword->text(), "");
    EXPECT_EQ(p->PasswordNote->text(), "This program has no password");

    script({Answer::Yes});
    p->btnAccept0Click();
    const QString remarks = value("SYSTEM", "REMARKS").toString();
    const QStringList lines = remarks.split("\r\n");
    ASSERT_EQ(lines.size(), ProgramCodes().size());
    EXPECT_FALSE(remarks.contains("Secret9"));
    for (int i = 0; i < lines.size(); ++i) {
        if (i == 5) {
            EXPECT_TRUE(IsHashedPassword(lines[i]));
            EXPECT_TRUE(PasswordMatches(lines[i], "Secret9"));
        } else {
            EXPECT_EQ(lines[i], "") << i;
        }
    }
    // The main window's list is the new one at once.
    EXPECT_EQ(MainState().Passwords(), lines);

    // A password cleared to empty leaves an empty line in its place.
    p->PasswordCombo->setCurrentIndex(5);
    // An "x" goes in first so that emptying the entry is a real change, even if the entry was
    // blank to begin with.
    clearAndType(p->UserPassword, "x");
    clearAndType(p->UserPassword, "");
    leave(p->UserPassword);
    script({Answer::Yes});
    p->btnAccept0Click();
    EXPECT_EQ(value("SYSTEM", "REMARKS").toString().split("\r\n"), QStringList(ProgramCodes().size(), QString()));
}

TEST_F(SiteRecord, RejectKeepsThePasswordsAndClearAllEmptiesThem)
{
    QStringList stored(ProgramCodes().size());
    stored[0] = HashProgramPassword("one");
    stored[8] = "Plain"; // kept in plain by an earlier installation
    change("SYSTEM", [&](db::Table& t) { t.field("REMARKS").setAsString(stored.join("\r\n")); });
    // The shared state was read in SetUp, before REMARKS changed, so it is read again to make both
    // hold the same passwords before the screen opens.
    loadSharedState();
    const QStringList mainList = MainState().Passwords();
    open();
    TLocationPage* p = page();
    EXPECT_EQ(p->PasswordNote->text(), "This program has a password");

    p->PasswordCombo->setCurrentIndex(0);
    focus(p->UserPassword);
    type(p->UserPassword, "two");
    leave(p->UserPassword);
    script({Answer::Yes});
    p->btnReject0Click();
    EXPECT_EQ(value("SYSTEM", "REMARKS").toString(), stored.join("\r\n"));
    EXPECT_EQ(MainState().Passwords(), mainList);
    // The page's own list is restored too, so program 0 answers to "one" again and not to the
    // rejected "two".
    EXPECT_TRUE(PasswordMatches(p->Passwords().Entries()[0], "one"));

    // "Clear all passwords": No changes nothing; Yes empties every entry and locks the record.
    script({Answer::No});
    p->btnClearPasswordsClick();
    // After the rejection and the No there is no open edit, so the lock found further down comes
    // from the Yes alone.
    EXPECT_FALSE(screen->Data().SystemLink->isEditing());
    boxes().seen.clear();
    script({Answer::Yes});
    p->btnClearPasswordsClick();
    EXPECT_EQ(boxes().texts(), (QStringList{"Are you really sure you want to clear all passwords",
                                            "All passwords have now been cleared"}));
    EXPECT_TRUE(siteLocked());
    // Clearing is still only an edit of the site record; this Accept is what stores the empty
    // lines.
    script({Answer::Yes});
    p->btnAccept0Click();
    EXPECT_EQ(value("SYSTEM", "REMARKS").toString().split("\r\n"), QStringList(ProgramCodes().size(), QString()));
}

TEST_F(SiteRecord, VATCodesShowTheirRates)
{
    // WARN_AGE holds the van excess mileage code and starts at 0, the value that entering the
    // field replaces. VAT3 gets a rate of its own so that code 3 is easy to recognise.
    change("SYSTEM", [](db::Table& t) {
        t.field("IRISH").setAsBoolean(true);
        t.field("WARN_AGE").setAsInteger(0);
        t.field("VAT3").setAsFloat(13.5);
    });
    open();
    TLocationPage* p = page();
    // Index 2 is the "VAT/Nominal" page; it is brought to the front before its fields get the
    // focus.
    p->LocationTabs->setCurrentIndex(2);
    EXPECT_EQ(p->IrishExcess2Rate->text(), ""); // code 0 has no rate

    // Entering the van excess mileage code when it holds 0 sets it to 1 at once.
    focus(p->IrishExcess2);
    // value() reads through its own table object, so the 1 is already posted here. That is why no
    // edit is open on the next line.
    EXPECT_EQ(value("SYSTEM", "WARN_AGE").toInt(), 1);
    EXPECT_FALSE(screen->Data().SystemLink->isEditing());
    EXPECT_EQ(p->IrishExcess2->text(), "1");
    EXPECT_EQ(p->IrishExcess2Rate->text(), "20");

    // A VAT code 3 beside the rental field shows VAT3.
    clearAndType(p->Ender35VATCode, "3");
    leave(p->Ender35VATCode);
    EXPECT_EQ(p->Ender35VATRate->text(), "13.5");
    clearAndType(p->Over34VATCode, "7");
    leave(p->Over34VATCode);
    // 7 is above the five VAT codes, so the rate beside it goes blank instead of keeping the old
    // one.
    EXPECT_EQ(p->Over34VATRate->text(), "");
    script({Answer::Yes});
    p->btnAccept0Click();
    // Shows which table field stands behind the code typed above: the 3 lands in RENTVAT.
    EXPECT_EQ(value("SYSTEM", "RENTVAT").toInt(), 3);

    // Leaving "Irish system" switches the captions and VAT boxes.
    p->LocationTabs->setCurrentIndex(1);
    focus(p->Irish);
    p->Irish->click();
    // Checked right after the click, before any Accept, so the boxes and captions follow the value
    // on screen and not the stored one.
    EXPECT_TRUE(p->IrishVATBox->isHidden());
    EXPECT_FALSE(p->UKVATBox->isHidden());
    EXPECT_EQ(p->InsuranceTaxCaptions[0]->text(), "Insurance tax %age");
    // The code is still 3, and its rate does not depend on the kind of site.
    EXPECT_EQ(p->RentalVATRate->text(), "13.5");
    script({Answer::Yes});
    p->btnAccept0Click();
    EXPECT_FALSE(value("SYSTEM", "IRISH").toBool());
}

TEST_F(SiteRecord, OldPriceListSwitchesItsPanel)
{
    open();
    TLocationPage* p = page();
    // The new site starts with price bands, so the click below switches the old list on. The two
    // panels are never both shown in these checks.
    EXPECT_TRUE(p->OldPriceListPanel->isHidden());
    EXPECT_FALSE(p->PriceBandPanel->isHidden());
    p->LocationTabs->setCurrentIndex(5);
    focus(p->OldPriceList);
    p->OldPriceList->click();
    EXPECT_FALSE(p->OldPriceListPanel->isHidden());
    EXPECT_TRUE(p->PriceBandPanel->isHidden());
    // The click is an edit like any typing. The test leaves it open, and TearDown cancels it.
    EXPECT_TRUE(screen->Data().SystemLink->isEditing());
}

TEST_F(SiteRecord, ClosingAsksForEachChangedTable)
{
    open();
    // Cancel keeps the screen open and asks nothing further.
    typeName("Unsaved");
    script({Answer::Cancel});
    // A refused close leaves the edit in place, so the next close() asks the same question again
    // without new typing.
    EXPECT_FALSE(close());
    EXPECT_EQ(boxes().texts(), QStringList{"Location information has been changed. Save these changes"});
    EXPECT_TRUE(screen->isVisible());

    // No drops the change and closes.
    boxes().seen.clear();
    script({Answer::No});
    EXPECT_TRUE(close());
    EXPECT_NE(value("SYSTEM", "NAME").toString(), "Unsaved");
    EXPECT_FALSE(siteLocked());
    // A closed screen still exists as an object; it is freed here before another is opened on the
    // same tables.
    screen.reset();

    // Yes saves the site record (without the statistics copy) and then asks for the groups.
    open();
    typeName("Saved on close");
    // Starting the edit is enough to count as a change: no group field is altered, yet closing
    // asks about the groups.
    screen->Data().GroupLink->edit();
    boxes().seen.clear();
    script({Answer::Yes, Answer::No});
    EXPECT_TRUE(close());
    EXPECT_EQ(boxes().texts(), (QStringList{"Location information has been changed. Save these changes",
                                            "Vehicle group information has been changed. Save these changes"}));
    EXPECT_EQ(value("SYSTEM", "NAME").toString(), "Saved on close");
    // The copy into the statistics belongs to the Accept button, so a save on closing creates no
    // record there.
    EXPECT_EQ(count("STATS"), 0);
}

TEST_F(SiteRecord, AnEditWaitsForAnotherWorkstationsLock)
{
    open();
    // startPeer() returns once the other process has reported "locked", so the typing below is
    // sure to meet a record that is already held.
    auto peer = startPeer({"hold", dataFolder, "SYSTEM", "1", "800"}, "locked");
    typeName("After the wait");
    EXPECT_TRUE(statuses.contains("Waiting for data on location information"));
    // The waiting text is taken down again with an empty status once the lock is obtained.
    EXPECT_EQ(statuses.last(), "");
    EXPECT_TRUE(screen->Data().SystemLink->isEditing());
    script({Answer::Yes});
    page()->btnAccept0Click();
    EXPECT_EQ(value("SYSTEM", "NAME").toString(), "After the wait");
    // Gives the other process time to end by itself, since destroying a QProcess kills one that is
    // still running.
    peer->waitForFinished(5000);
}
