// The renter database screen offscreen: opening, the two modes and their hints, read and
// edit mode, the searches, insert with counter 1, accept, reject and the close question,
// delete and transfer availability, the transfer itself, the company account check, and
// the claim and clearance pages.
#include "RenterFixture.h"

#include "dataui/DataGrid.h"
#include "dataui/DataNavigator.h"
#include "dataui/FieldComboBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/SearchEdit.h"
#include "db/Clock.h"
#include "master/fleet/ClaimWindow.h"
#include "master/renters/RenterMaint.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace renterstest;
using master::MaintMode;
using platform::Answer;

namespace {

struct RenterScreen : RenterFixture {
    void SetUp() override
    {
        RenterFixture::SetUp();
        MainState().SetLocation(TMainState::LocScreenCaption, "Renter database");
        addRenter(5, "Smith", "John", {{"HOMEP", "AB1 2CD"}, {"HOME1", "1 High Street"}});
        addRenter(6, "McDonald", "Mary", {{"HOMEP", "XY9 8ZZ"}});
        addRenter(7, "adams", "peter");
        addCompany(20, "Acme Hire Ltd", {{"COPOSTCODE", "AC1 1ME"}});
        addCompany(21, "Bridge Motors", {{"ACCOUNT", "BRI001"}});
        // Counter 1 has numbered everyone so far.
        db::Table seq;
        open(seq, "SEQNO");
        seq.gotoRecord(1);
        seq.edit();
        seq.field("SEQNO").setAsInteger(21);
        seq.post();
    }
    static QString surname(TRenterMaint* s) { return s->MainTable().field("SURNAME").asString(); }
    static QString companyName(TRenterMaint* s) { return s->CompanyTable().field("CONAME").asString(); }
    static dataui::FieldEdit* edit(TRenterMaint* s, const char* field)
    {
        return static_cast<dataui::FieldEdit*>(s->RenterControl(field));
    }
    static dataui::FieldEdit* companyEdit(TRenterMaint* s, const char* field)
    {
        return static_cast<dataui::FieldEdit*>(s->CompanyControl(field));
    }
    void toCompanies(TRenterMaint* s)
    {
        s->cbSwitch->click();
        ASSERT_FALSE(s->RenterMode());
    }
};

} // namespace

TEST_F(RenterScreen, OpensInRenterModeReadOnlyWithTheRentersByName)
{
    TRenterMaint* s = openScreen();
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(s->windowTitle(), "Renter database");
    EXPECT_TRUE(s->Ready());
    EXPECT_TRUE(s->RenterMode());
    EXPECT_TRUE(s->cbSwitch->isChecked());
    EXPECT_EQ(s->cbSwitch->text(), "Renter maintenance");
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_TRUE(s->RenterPanel->isVisible());
    EXPECT_FALSE(s->CompanyPanel->isVisible());
    EXPECT_TRUE(s->RenterBrowse->isVisible());
    // The name order is upper case: adams comes first, then McDonald, then Smith.
    EXPECT_EQ(surname(s), "adams");
    QAbstractItemModel* m = s->Grid->model();
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Surname");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Forenames");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Postcode");
    EXPECT_EQ(m->index(1, 0).data().toString(), "McDonald");
    EXPECT_EQ(m->index(2, 2).data().toString(), "AB1 2CD");
    // Renter fields are read-only until Edit.
    EXPECT_TRUE(edit(s, "SURNAME")->isReadOnly());
    EXPECT_FALSE(s->cbLicenceType->isEnabled());
    EXPECT_FALSE(s->Conviction1Add->isEnabled());
    EXPECT_TRUE(s->btnEdit->isEnabled());
    EXPECT_FALSE(s->btnAccept->isEnabled());
    EXPECT_EQ(s->btnEdit->toolTip(), "Edit the selected renter");
    EXPECT_EQ(s->btnInsert->toolTip(), "Insert a new renter");
    EXPECT_EQ(s->btnDelete->toolTip(), "Delete the currently selected renter");
    EXPECT_EQ(s->btnAccept->toolTip(), "Accept amendments made to this renter");
    EXPECT_EQ(s->btnReject->toolTip(), "Reject amendments made to this renter");
    EXPECT_EQ(s->btnClose->toolTip(), "Return to main menu");
    EXPECT_EQ(s->RenterOptions->currentIndex(), TRenterMaint::LicenceAddressPage);
    // No claims, no clearance codes, no declarations: those pages are hidden.
    for (auto page : {TRenterMaint::ConvictionsPage, TRenterMaint::AccidentsPage, TRenterMaint::MedicalPage,
                      TRenterMaint::ClaimLogPage, TRenterMaint::ClearancePage})
        EXPECT_FALSE(s->PageVisible(page)) << page;
    EXPECT_TRUE(s->PageVisible(TRenterMaint::LicenceDetailsPage));
}

TEST_F(RenterScreen, TheModeSwitchChangesPanelsNavigatorAndHints)
{
    TRenterMaint* s = openScreen();
    toCompanies(s);
    EXPECT_FALSE(s->RenterPanel->isVisible());
    EXPECT_TRUE(s->CompanyPanel->isVisible());
    EXPECT_FALSE(s->btnEdit->isEnabled());
    EXPECT_EQ(s->Navigator->link(), &s->CompanyLink());
    EXPECT_EQ(s->RecordKind(), "company");
    EXPECT_EQ(s->btnInsert->toolTip(), "Insert a new company");
    EXPECT_EQ(s->btnDelete->toolTip(), "Delete the currently selected company");
    EXPECT_EQ(s->btnAccept->toolTip(), "Accept amendments made to this company");
    EXPECT_EQ(s->btnReject->toolTip(), "Reject amendments made to this company");
    EXPECT_EQ(companyName(s), "Acme Hire Ltd");
    QAbstractItemModel* m = s->CompanyGrid->model();
    const QStringList titles{"Company name", "House/building", "Street", "Postcode", "Phone", "Contact name"};
    ASSERT_EQ(m->columnCount(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(m->headerData(i, Qt::Horizontal).toString(), titles[i]);
    s->Navigator->click(dataui::DataNavigator::Next);
    EXPECT_EQ(companyName(s), "Bridge Motors");
    s->cbSwitch->click();
    EXPECT_TRUE(s->RenterMode());
    EXPECT_EQ(s->Navigator->link(), &s->MainLink());
    EXPECT_EQ(s->btnInsert->toolTip(), "Insert a new renter");
    EXPECT_TRUE(s->btnEdit->isEnabled());
}

TEST_F(RenterScreen, SearchesFindMixedCaseNamesAndRefuseCharactersNoNameContinues)
{
    TRenterMaint* s = openScreen();
    focus(s->Search);
    type(s->Search, "mc");
    EXPECT_EQ(s->Search->text(), "MC");
    EXPECT_EQ(surname(s), "McDonald");
    // No surname goes on with MCX: the character is dropped and McDonald stays current.
    type(s->Search, "x");
    EXPECT_EQ(s->Search->text(), "MC");
    EXPECT_EQ(surname(s), "McDonald");
    press(s->Search, Qt::Key_Backspace);
    press(s->Search, Qt::Key_Backspace);
    type(s->Search, "s");
    EXPECT_EQ(surname(s), "Smith");
    type(s->Search, "q");
    EXPECT_EQ(s->Search->text(), "S");

    toCompanies(s);
    // Entering the company browse panel empties its search field.
    s->CompanySearch->setText("OLD");
    focus(s->CompanyGrid);
    focus(s->CompanySearch);
    EXPECT_EQ(s->CompanySearch->text(), "");
    type(s->CompanySearch, "bri");
    EXPECT_EQ(s->CompanySearch->text(), "BRI");
    EXPECT_EQ(companyName(s), "Bridge Motors");
    type(s->CompanySearch, "z");
    EXPECT_EQ(s->CompanySearch->text(), "BRI");
    EXPECT_EQ(companyName(s), "Bridge Motors");
}

TEST_F(RenterScreen, InsertThenNoRemovesTheRenterAndTheNextInsertDrawsTheFollowingNumber)
{
    TRenterMaint* s = openScreen();
    script({Answer::Yes});
    s->btnInsert->click();
    EXPECT_EQ(texts(), QStringList({"Do you wish to add a new renter"}));
    EXPECT_EQ(counter1(), 22);
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    EXPECT_TRUE(s->InsertPending());
    EXPECT_TRUE(s->btnAccept->isEnabled());
    EXPECT_FALSE(s->btnInsert->isEnabled());
    EXPECT_FALSE(s->btnClose->isEnabled());
    EXPECT_FALSE(s->cbSwitch->isEnabled());
    EXPECT_FALSE(s->RenterBrowse->isVisible());
    EXPECT_FALSE(edit(s, "SURNAME")->isReadOnly());
    // Written at once with the starting values of a new renter.
    const QString k = key6(22);
    EXPECT_EQ(stored("RENTER", "RENTER", k, "LICGROUPS"), "NNN");
    EXPECT_EQ(stored("RENTER", "RENTER", k, "ISSUEFROM"), "DVLA");
    EXPECT_EQ(stored("RENTER", "RENTER", k, "MEDICAL"), QString(20, 'N'));
    EXPECT_EQ(stored("RENTER", "RENTER", k, "LICTYPE"), "001");
    EXPECT_EQ(stored("RENTER", "RENTER", k, "TOTRENTALS"), "0");
    EXPECT_EQ(stored("RENTER", "RENTER", k, "L_CONVICT"), "False");
    EXPECT_EQ(stored("RENTER", "RENTER", k, "D_SETUP"), db::today().toString("dd/MM/yyyy"));

    // A blank licence does not fit the renter: Accept goes no further than the licence page.
    forget();
    s->btnAccept->click();
    EXPECT_EQ(texts(), QStringList({"The licence details are incorrect - Incorrect surname"}));
    EXPECT_EQ(s->RenterOptions->currentIndex(), TRenterMaint::LicenceDetailsPage);
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    // A non-British licence is taken as it is.
    emit s->cbLicenceType->activated(2);
    forget();
    script({Answer::No});
    s->btnAccept->click();
    EXPECT_EQ(texts(), QStringList({"Confirm record changes"}));
    EXPECT_FALSE(exists("RENTER", "RENTER", k));
    EXPECT_EQ(count("RENTER"), 3);
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_FALSE(s->InsertPending());

    script({Answer::Yes});
    s->btnInsert->click();
    EXPECT_EQ(counter1(), 23);
    EXPECT_TRUE(exists("RENTER", "RENTER", key6(23)));
}
