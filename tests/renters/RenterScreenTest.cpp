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
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace renterstest;
using master::MaintMode;
using platform::Answer;

namespace {

// Gives the screen tests three renters, two companies and a counter that has already reached 21.
// Each test loads whatever else it needs before openScreen, or refreshes the screen's link after
// adding to it, and then works through the real buttons, switch and fields.
struct RenterScreen : RenterFixture {
    void SetUp() override
    {
        RenterFixture::SetUp();
        MainState().SetLocation(TMainState::LocScreenCaption, "Renter database");
        addRenter(5, "Smith", "John", {{"HOMEP", "AB1 2CD"}, {"HOME1", "1 High Street"}});
        addRenter(6, "McDonald", "Mary", {{"HOMEP", "XY9 8ZZ"}});
        // In plain character order capitals sort before small letters, so this name would come
        // after Smith. The tests expect it first, which holds only while the name order ignores
        // case.
        addRenter(7, "adams", "peter");
        addCompany(20, "Acme Hire Ltd", {{"COPOSTCODE", "AC1 1ME"}});
        addCompany(21, "Bridge Motors", {{"ACCOUNT", "BRI001"}});
        // Counter 1 has numbered everyone so far.
        db::Table seq;
        // Setting 21 as the last number drawn makes the first insert take 22, above every renter
        // and company loaded here. Renters and companies draw from this one counter, so a number
        // used by one kind is not given to the other.
        open(seq, "SEQNO");
        seq.gotoRecord(1);
        seq.edit();
        seq.field("SEQNO").setAsInteger(21);
        seq.post();
    }
    static QString surname(TRenterMaint* s) { return s->MainTable().field("SURNAME").asString(); }
    static QString companyName(TRenterMaint* s) { return s->CompanyTable().field("CONAME").asString(); }
    // The cast is not checked, so the field must be one whose control really is a FieldEdit.
    // BadRentDisplay, for instance, comes from the same RenterControl call but is a QLabel.
    static dataui::FieldEdit* edit(TRenterMaint* s, const char* field)
    {
        return static_cast<dataui::FieldEdit*>(s->RenterControl(field));
    }
    static dataui::FieldEdit* companyEdit(TRenterMaint* s, const char* field)
    {
        return static_cast<dataui::FieldEdit*>(s->CompanyControl(field));
    }
    // The click toggles the switch, so the screen must be in renter mode beforehand; called in
    // company mode, this would go back to the renters and fail. A failed ASSERT leaves this helper
    // only, and the calling test runs on.
    void toCompanies(TRenterMaint* s)
    {
        s->cbSwitch->click();
        ASSERT_FALSE(s->RenterMode());
    }
};

} // namespace

// The extra renter is added before the screen opens, so it is part of the first read and no
// refresh is needed.
TEST_F(RenterScreen, OpensInRenterModeReadOnlyWithTheRentersByName)
{
    addRenter(11, "Bad", "Bert", {{"BADRENT", true}});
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
    // Compared in upper case the rows are ADAMS, BAD, MCDONALD, SMITH. Row 3 is therefore Smith,
    // and its postcode in column 2 is the one given in SetUp.
    EXPECT_EQ(m->index(1, 0).data().toString(), "Bad");
    EXPECT_EQ(m->index(2, 0).data().toString(), "McDonald");
    EXPECT_EQ(m->index(3, 2).data().toString(), "AB1 2CD");
    auto* risk = static_cast<QLabel*>(s->RenterControl("BadRentDisplay"));
    EXPECT_EQ(risk->text(), "");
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
    // The risk text follows the current record: it was empty on adams and must change on the move
    // to Bad, whose BADRENT is set, without any further action.
    s->Navigator->click(dataui::DataNavigator::Next);
    EXPECT_EQ(surname(s), "Bad");
    EXPECT_EQ(risk->text(), "Insurance risk potential");
}

// One set of buttons and one navigator serve both modes, so a switch has to relink the navigator
// and reword the hints. Switching back is checked as well, because a stale link would move through
// the wrong table.
TEST_F(RenterScreen, TheModeSwitchChangesPanelsNavigatorAndHints)
{
    TRenterMaint* s = openScreen();
    toCompanies(s);
    EXPECT_FALSE(s->RenterPanel->isVisible());
    EXPECT_TRUE(s->CompanyPanel->isVisible());
    // Company mode has no separate Edit step. Typing into a company field starts editing by
    // itself, so the button has nothing to do until the renters are shown again.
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

// Each typed character is put into upper case and kept only if some name still begins with the
// longer text. The current record moves with accepted characters and stays where it is on a
// refused one.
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
    // Two backspaces empty the field because the refused X never became part of the text.
    press(s->Search, Qt::Key_Backspace);
    press(s->Search, Qt::Key_Backspace);
    type(s->Search, "s");
    EXPECT_EQ(surname(s), "Smith");
    // SQ begins no surname, so the field keeps S and Smith remains the match.
    type(s->Search, "q");
    EXPECT_EQ(s->Search->text(), "S");

    toCompanies(s);
    // Entering the company browse panel empties its search field.
    s->CompanySearch->setText("OLD");
    focus(s->CompanyGrid);
    focus(s->CompanySearch);
    // Text left over from an earlier search would count as part of the next one, so the typing
    // below must start from an empty field.
    EXPECT_EQ(s->CompanySearch->text(), "");
    type(s->CompanySearch, "bri");
    EXPECT_EQ(s->CompanySearch->text(), "BRI");
    EXPECT_EQ(companyName(s), "Bridge Motors");
    type(s->CompanySearch, "z");
    EXPECT_EQ(s->CompanySearch->text(), "BRI");
    EXPECT_EQ(companyName(s), "Bridge Motors");
}

// An insert writes the record to the table at once, before anything is accepted. Every way of
// abandoning it therefore has to delete that record again, while the number it drew stays used: 22
// is dropped here and the next insert gets 23.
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
    // While the insert is open, the ways of leaving the record other than Accept and Reject are
    // shut: no second insert, no close button, no mode switch and no browse list.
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
    // The licence check runs before the confirmation question, so a mismatch shows one message and
    // nothing is asked. The blank record stays in place and in edit mode, ready to be corrected.
    s->btnAccept->click();
    EXPECT_EQ(texts(), QStringList({"The licence details are incorrect - Incorrect surname"}));
    EXPECT_EQ(s->RenterOptions->currentIndex(), TRenterMaint::LicenceDetailsPage);
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    // A non-British licence is taken as it is.
    emit s->cbLicenceType->activated(2);
    forget();
    script({Answer::No});
    // With the licence no longer in the way, Accept reaches its question. Answering No to it on an
    // inserted renter deletes the record, which brings the count back to the three from SetUp.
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

// The two other ways out of an insert, Reject answered with Yes and closing answered with No, must
// also leave no blank renter behind.
TEST_F(RenterScreen, RejectAndCloseWithNoRemoveAnInsertedRecord)
{
    TRenterMaint* s = openScreen();
    // Scripted answers are used up in order: the first Yes confirms the insert, the second the
    // rejection.
    script({Answer::Yes, Answer::Yes});
    s->btnInsert->click();
    EXPECT_TRUE(exists("RENTER", "RENTER", key6(22)));
    s->btnReject->click();
    EXPECT_EQ(texts(), QStringList({"Do you wish to add a new renter", "Do you really want to reject the amendments"}));
    EXPECT_FALSE(exists("RENTER", "RENTER", key6(22)));
    EXPECT_EQ(s->Mode(), MaintMode::Read);

    // Closing with No after an insert removes the blank record too.
    forget();
    script({Answer::Yes});
    s->btnInsert->click();
    EXPECT_TRUE(exists("RENTER", "RENTER", key6(23)));
    QPointer<TRenterMaint> guard(s);
    script({Answer::No});
    // Answering No lets the window close without saving. The checks after it read the recorded
    // messages and the tables, not the screen.
    s->close();
    settle();
    EXPECT_EQ(texts(), QStringList({"Do you wish to add a new renter", "renter information has been changed. Save these changes"}));
    EXPECT_FALSE(exists("RENTER", "RENTER", key6(23)));
    EXPECT_EQ(count("RENTER"), 3);
}

// The message begins with the record kind of the current mode, here company. Cancel must make
// close return false and leave the edit open, so that the later Yes still has the typed contact to
// save.
TEST_F(RenterScreen, TheCloseQuestionNamesTheModesRecordAndCancelKeepsTheScreen)
{
    TRenterMaint* s = openScreen();
    toCompanies(s);
    focus(companyEdit(s, "CONTACT"));
    type(companyEdit(s, "CONTACT"), "Jo");
    EXPECT_EQ(s->Mode(), MaintMode::Edit); // typing into a company field starts editing
    EXPECT_FALSE(s->CompanyBrowse->isVisible());
    script({Answer::Cancel});
    EXPECT_FALSE(s->close());
    EXPECT_EQ(texts(), QStringList({"company information has been changed. Save these changes"}));
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    script({Answer::Yes});
    EXPECT_TRUE(s->close());
    settle();
    EXPECT_EQ(stored("COMPANY", "ID", key6(20), "CONTACT"), "Jo");
}

// The company insert follows the same path as the renter insert and uses the same counter, but
// Accept has no licence to check and goes straight to its question.
TEST_F(RenterScreen, CompaniesAreInsertedFromTheSharedCounterAndAccepted)
{
    TRenterMaint* s = openScreen();
    toCompanies(s);
    script({Answer::Yes});
    s->btnInsert->click();
    EXPECT_EQ(texts(), QStringList({"Do you wish to add a new company"}));
    EXPECT_EQ(counter1(), 22);
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    EXPECT_TRUE(s->btnAccept->isEnabled());
    EXPECT_EQ(stored("COMPANY", "ID", key6(22), "CREDLIMIT"), "0");
    EXPECT_EQ(stored("COMPANY", "ID", key6(22), "ANYDRIVER"), "False");
    // The name is set through the table, not typed, because this test is about what Accept stores.
    s->CompanyTable().field("CONAME").setAsString("Coastal Vans");
    forget();
    script({Answer::Yes});
    s->btnAccept->click();
    EXPECT_EQ(texts(), QStringList({"Confirm record changes"}));
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_FALSE(s->InsertPending());
    EXPECT_EQ(stored("COMPANY", "ID", key6(22), "CONAME"), "Coastal Vans");
    // A later reject of another change leaves the accepted company alone.
    focus(companyEdit(s, "FAX"));
    type(companyEdit(s, "FAX"), "1");
    script({Answer::Yes});
    // Accept has cleared the pending insert, so this Reject may undo only the fax change. Were the
    // pending mark still set, company 22 would be deleted as an abandoned insert.
    s->btnReject->click();
    EXPECT_TRUE(exists("COMPANY", "ID", key6(22)));
}

// Any mention on a booking, as payer or driver, blocks Delete. Only driving blocks the transfer,
// since a company can take over the paying but cannot be a driver.
TEST_F(RenterScreen, DeleteAndTransferFollowTheBookings)
{
    addBooking(300, 5, 6);    // Smith pays, McDonald drives
    addBooking(301, 20, 7);   // Acme pays, adams drives
    addBooking(302, 21, 0, 7); // adams is also driver 2
    TRenterMaint* s = openScreen();
    struct Case {
        qint64 renter;
        bool deletable;
        bool transferable;
    };
    // Smith paid but never drove; McDonald drove; adams is driver 2; a renter of no booking.
    addRenter(10, "Young", "Ann");
    // Renter 10 was added after the screen had opened, so its link has to be refreshed before the
    // seek can find the record.
    s->MainLink().refresh();
    // Renter 5 pays for booking 300, so it cannot be deleted but can be transferred. Renter 6
    // drives on 300 and renter 7 on 301 and 302, so both are refused both ways. Renter 10 is on no
    // booking and may have either.
    const Case cases[] = {{5, false, true}, {6, false, false}, {7, false, false}, {10, true, true}};
    for (const Case& c : cases) {
        // A seek searches by the index that is set, so the number index is needed to find a renter
        // by key. The name index is put back afterwards because the screen browses by name.
        s->MainLink().setIndexName("RENTER");
        ASSERT_TRUE(s->MainLink().seek(key6(c.renter), db::SeekMode::Exact));
        s->MainLink().setIndexName("RENTNAME");
        EXPECT_EQ(s->btnDelete->isEnabled(), c.deletable) << c.renter;
        // The transfer button is hidden when it does not apply, whereas Delete is disabled.
        // isHidden reads the button's own state and does not depend on whether its parent is
        // showing.
        EXPECT_EQ(!s->btnTransfer->isHidden(), c.transferable) << c.renter;
    }
    // Moving between companies: Delete follows each company's own bookings.
    addCompany(22, "Zenith Leasing");
    s->CompanyLink().refresh();
    toCompanies(s);
    const std::pair<QString, bool> companies[] = {{"Acme Hire Ltd", false}, {"Bridge Motors", false}, {"Zenith Leasing", true}};
    s->Navigator->click(dataui::DataNavigator::First);
    for (const auto& [name, deletable] : companies) {
        EXPECT_EQ(companyName(s), name);
        EXPECT_EQ(s->btnDelete->isEnabled(), deletable) << name.toStdString();
        // The last Next is pressed on Zenith Leasing, which has no company after it. The screen
        // stays there, and the deletion below depends on that.
        s->Navigator->click(dataui::DataNavigator::Next);
    }

    // Delete asks first; No keeps the company.
    forget();
    script({Answer::No});
    s->btnDelete->click();
    EXPECT_EQ(texts(), QStringList({"Do you really want to delete this company"}));
    EXPECT_TRUE(exists("COMPANY", "ID", key6(22)));
    script({Answer::Yes});
    s->btnDelete->click();
    EXPECT_FALSE(exists("COMPANY", "ID", key6(22)));
    EXPECT_EQ(s->Mode(), MaintMode::Read);

    s->cbSwitch->click();
    s->MainLink().setIndexName("RENTER");
    s->MainLink().seek(key6(10), db::SeekMode::Exact);
    s->MainLink().setIndexName("RENTNAME");
    forget();
    script({Answer::Yes});
    s->btnDelete->click();
    EXPECT_EQ(texts(), QStringList({"Do you really want to delete this renter"}));
    EXPECT_FALSE(exists("RENTER", "RENTER", key6(10)));
}

// The screen offered Delete and the transfer from what it read when the record became
// current; a booking made elsewhere since then is seen at the click, and nothing is left
// naming a missing renter or company.
TEST_F(RenterScreen, ABookingMadeMeanwhileKeepsTheRenterAndTheCompany)
{
    addRenter(10, "Young", "Ann");
    addRenter(11, "Zeller", "Bob");
    addCompany(22, "Zenith Leasing");
    TRenterMaint* s = openScreen();
    // Moves the screen to a renter by number and returns to the name order, so the buttons show
    // what was true at that moment. A failed ASSERT ends the lambda only, not the test.
    auto showRenter = [s](qint64 number) {
        s->MainLink().setIndexName("RENTER");
        ASSERT_TRUE(s->MainLink().seek(key6(number), db::SeekMode::Exact));
        s->MainLink().setIndexName("RENTNAME");
    };

    // Delete of a renter who has since become a driver.
    showRenter(10);
    ASSERT_TRUE(s->btnDelete->isEnabled());
    // The button is already enabled when renter 10 becomes a driver, so its state is out of date
    // at the click. The bookings have to be read again after the question is answered.
    addBooking(400, 20, 10);
    forget();
    script({Answer::Yes});
    s->btnDelete->click();
    EXPECT_EQ(texts(), QStringList({"Do you really want to delete this renter",
                                    "This renter is named on a booking and cannot be deleted"}));
    EXPECT_TRUE(exists("RENTER", "RENTER", key6(10)));
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    // The refusal also brings the button up to date, so the same Delete is not offered again.
    EXPECT_FALSE(s->btnDelete->isEnabled());

    // Transfer of a renter who has since become a driver.
    showRenter(11);
    ASSERT_FALSE(s->btnTransfer->isHidden());
    // Zeller is put in the last driver place of the booking, so the check has to look beyond the
    // first driver.
    addBooking(401, 20, 0, 0, 11);
    forget();
    script({Answer::Yes});
    s->btnTransfer->click();
    EXPECT_EQ(texts(), QStringList({"Are you sure you want to do this - this operation cannot be undone",
                                    "This renter is a driver on a booking and cannot be transferred to a company"}));
    EXPECT_TRUE(exists("RENTER", "RENTER", key6(11)));
    EXPECT_FALSE(exists("COMPANY", "ID", key6(11)));
    // The booking keeps its type, which shows that the transfer stopped before changing any of the
    // three tables.
    EXPECT_EQ(stored("BOOKING", "RESNO", key6(401), "RESTYPE"), "1");

    // Delete of a company that has since been booked.
    toCompanies(s);
    s->Navigator->click(dataui::DataNavigator::Last);
    ASSERT_EQ(companyName(s), "Zenith Leasing");
    ASSERT_TRUE(s->btnDelete->isEnabled());
    addBooking(402, 22, 11);
    forget();
    script({Answer::Yes});
    s->btnDelete->click();
    EXPECT_EQ(texts(), QStringList({"Do you really want to delete this company",
                                    "This company is named on a booking and cannot be deleted"}));
    EXPECT_TRUE(exists("COMPANY", "ID", key6(22)));
}

// A transfer creates the company under the renter's own number, converts that renter's bookings
// and removes the renter. All of it happens after one confirmation, and No leaves everything as it
// was.
TEST_F(RenterScreen, ARenterWhoOnlyPaysIsTransferredToACompanyInOneGo)
{
    addBooking(300, 5, 6, 0, 0, 1);
    addBooking(305, 5, 7, 0, 0, 9);
    addBooking(306, 5, 6, 0, 0, 2);
    addBooking(310, 6, 6, 0, 0, 1); // someone else's booking stays as it is
    db::Table t;
    open(t, "RENTER", "RENTER");
    ASSERT_TRUE(t.seek(key6(5), db::SeekMode::Exact));
    t.edit();
    // Together with HOME1 and HOMEP from SetUp, every address part now has a different value, so
    // two fields copied the wrong way round would show up in the checks below.
    for (const auto& [field, value] : QList<QPair<QString, QString>>{{"HOME2", "High Road"}, {"HOME3", "Old Town"},
                                                                    {"HOME4", "Bristol"},   {"HOME5", "Avon"},
                                                                    {"HOME6", "England"},   {"HOMETEL", "0117 000"},
                                                                    {"EMAIL", "js@example.com"}})
        t.field(field).setAsString(value);
    t.post();
    t.close();

    TRenterMaint* s = openScreen();
    s->MainLink().setIndexName("RENTER");
    s->MainLink().seek(key6(5), db::SeekMode::Exact);
    s->MainLink().setIndexName("RENTNAME");
    script({Answer::No});
    s->btnTransfer->click();
    EXPECT_EQ(texts(), QStringList({"Are you sure you want to do this - this operation cannot be undone"}));
    EXPECT_TRUE(exists("RENTER", "RENTER", key6(5)));

    script({Answer::Yes});
    s->btnTransfer->click();
    EXPECT_FALSE(exists("RENTER", "RENTER", key6(5)));
    const QString k = key6(5);
    EXPECT_EQ(stored("COMPANY", "ID", k, "CONAME"), "John Smith");
    EXPECT_EQ(stored("COMPANY", "ID", k, "COADDRESS"), "1 High Street");
    EXPECT_EQ(stored("COMPANY", "ID", k, "COSTREET"), "High Road");
    EXPECT_EQ(stored("COMPANY", "ID", k, "COLOCALITY"), "Old Town");
    EXPECT_EQ(stored("COMPANY", "ID", k, "COTOWN"), "Bristol");
    EXPECT_EQ(stored("COMPANY", "ID", k, "COCOUNTY"), "Avon");
    EXPECT_EQ(stored("COMPANY", "ID", k, "COCOUNTRY"), "England");
    EXPECT_EQ(stored("COMPANY", "ID", k, "COPOSTCODE"), "AB1 2CD");
    EXPECT_EQ(stored("COMPANY", "ID", k, "PHONE"), "0117 000");
    EXPECT_EQ(stored("COMPANY", "ID", k, "EMAIL"), "js@example.com");
    EXPECT_EQ(stored("COMPANY", "ID", k, "ACCOUNT"), "");
    // The bookings now name the company, in the company form of their rental.
    EXPECT_EQ(stored("BOOKING", "RESNO", key6(300), "RENTER"), "5");
    // The payer number stays 5 because the company took it over, so the rental type is what
    // changes: 1 becomes 3, 9 becomes 11, and 2 is already a company form and stays. Booking 310
    // is paid by renter 6 and keeps type 1.
    EXPECT_EQ(stored("BOOKING", "RESNO", key6(300), "RESTYPE"), "3");
    EXPECT_EQ(stored("BOOKING", "RESNO", key6(305), "RESTYPE"), "11");
    EXPECT_EQ(stored("BOOKING", "RESNO", key6(306), "RESTYPE"), "2");
    EXPECT_EQ(stored("BOOKING", "RESNO", key6(310), "RESTYPE"), "1");
    // The screen shows the new company.
    EXPECT_FALSE(s->RenterMode());
    EXPECT_FALSE(s->cbSwitch->isChecked());
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    // John Smith is third by name, after Acme and Bridge Motors, so the screen has to move to the
    // new company and not merely switch modes.
    EXPECT_EQ(companyName(s), "John Smith");
    // Smith is gone from the renters, so that side must rest on a remaining record. The test for a
    // record avoids reading a field when there is none.
    EXPECT_EQ(s->MainLink().hasRecord() ? surname(s) : QString(), "adams");
}

// The account is checked when the focus leaves its field after typing. Moving between records must
// not trigger the check, or merely looking at a company with an unknown account would empty it.
TEST_F(RenterScreen, TheAccountIsCheckedWhenEnteredNotWhenBrowsing)
{
    MainState().SetFlags(TMainState::FlagAccountsLink, true);
    addCustomer("AB1", "Abbey Builders");
    addCustomer("BRI002", "Bridge Motors Ltd");
    TRenterMaint* s = openScreen();
    EXPECT_TRUE(s->AccountsLink());
    toCompanies(s);
    // Acme has no account; Bridge Motors has one the ledger does not know: browsing shows
    // no name and changes nothing.
    s->Navigator->click(dataui::DataNavigator::Next);
    EXPECT_EQ(companyName(s), "Bridge Motors");
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(s->AccountName->text(), "");
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_EQ(stored("COMPANY", "ID", key6(21), "ACCOUNT"), "BRI001");

    // Typed in lower case, stored and looked up in upper case.
    dataui::FieldEdit* account = s->CompanyAccount;
    focus(account);
    // Selecting the text first makes the typing replace BRI001 instead of adding to it.
    account->selectAll();
    type(account, "bri002");
    focus(companyEdit(s, "CONTACT"));
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(s->CompanyTable().field("ACCOUNT").asString(), "BRI002");
    EXPECT_EQ(s->AccountName->text(), "Bridge Motors Ltd");

    // An account the ledger does not know is refused and emptied.
    focus(account);
    account->selectAll();
    type(account, "zz9");
    focus(companyEdit(s, "CONTACT"));
    EXPECT_EQ(texts(), QStringList({"This account is not on file"}));
    EXPECT_EQ(s->CompanyTable().field("ACCOUNT").asString(), "");
    // The focus goes back to the account so that another can be typed at once. Leaving it empty is
    // allowed, and the Accept below then stores no account in place of BRI001; BRI002 was never
    // saved.
    EXPECT_EQ(QApplication::focusWidget(), account);
    script({Answer::Yes});
    s->btnAccept->click();
    EXPECT_EQ(stored("COMPANY", "ID", key6(21), "ACCOUNT"), "");

    s->Navigator->click(dataui::DataNavigator::First);
    focus(account);
    type(account, "ab1");
    focus(companyEdit(s, "CONTACT"));
    EXPECT_EQ(s->AccountName->text(), "Abbey Builders");
    script({Answer::Yes});
    s->btnAccept->click();
    EXPECT_EQ(stored("COMPANY", "ID", key6(20), "ACCOUNT"), "AB1");
}

TEST_F(RenterScreen, WithoutTheAccountsCustomersTheScreenDoesNotOpen)
{
    MainState().SetFlags(TMainState::FlagAccountsLink, true);
    // The folder lies inside the test's own directory but is never created, so the customer file
    // cannot be found there.
    MainState().SetLocation(TMainState::LocAccountsFolder, QDir(dir.path()).filePath("Nowhere"));
    // The screen may be destroyed when opening fails. A QPointer turns null in that case, so the
    // last check can accept either a deleted screen or one that is not visible.
    QPointer<TRenterMaint> s = openScreen();
    settle();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().startsWith("The file Accounts Customer ("));
    EXPECT_TRUE(s.isNull() || !s->isVisible());
}

// The claim and clearance pages depend on the current record. Adams has neither, Smith has one of
// each, and on the company side Acme has a claim while Bridge Motors has none.
TEST_F(RenterScreen, ClaimsAndClearanceCodesOfTheRenterAndOfTheCompany)
{
    addClaim(1, 5, QDate(2024, 2, 3), "14.30", 1, 33, 71);
    addClaim(2, 20, QDate(2023, 9, 9), "09.05");
    addClearance(400, 5, "AB12C7");
    TRenterMaint* s = openScreen();
    EXPECT_FALSE(s->PageVisible(TRenterMaint::ClaimLogPage)); // adams has none
    s->MainLink().setIndexName("RENTER");
    s->MainLink().seek(key6(5), db::SeekMode::Exact);
    EXPECT_TRUE(s->PageVisible(TRenterMaint::ClaimLogPage));
    EXPECT_TRUE(s->PageVisible(TRenterMaint::ClearancePage));
    QAbstractItemModel* claims = s->ClaimGrid->model();
    EXPECT_EQ(claims->headerData(0, Qt::Horizontal).toString(), "Incident date");
    EXPECT_EQ(claims->headerData(1, Qt::Horizontal).toString(), "Incident time");
    ASSERT_EQ(claims->rowCount(), 1);
    EXPECT_EQ(claims->index(0, 0).data().toString(), "03/02/2024");
    EXPECT_EQ(claims->index(0, 1).data().toString(), "14.30");
    QAbstractItemModel* codes = s->ClearanceGrid->model();
    const QStringList titles{"Date issued", "Time", "On reservation number", "Clearance code issued", "Expires on", "Excess"};
    ASSERT_EQ(codes->columnCount(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(codes->headerData(i, Qt::Horizontal).toString(), titles[i]);
    ASSERT_EQ(codes->rowCount(), 1);
    EXPECT_EQ(codes->index(0, 2).data().toString(), "400");
    EXPECT_EQ(codes->index(0, 3).data().toString(), "AB12C7");

    // A double click opens the claim in the claim window.
    std::vector<master::ClaimRequest> shown;
    // This replaces the claim window with a recorder, so the test can compare the request with the
    // values given to addClaim: type 1, unit 33, agreement 71, claim 1.
    master::SetClaimWindowOpener([&shown](const master::ClaimRequest& r) {
        shown.push_back(r);
        return true;
    });
    emit s->ClaimGrid->recordActivated();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].isNew);
    EXPECT_TRUE(shown[0].driverPanel);
    EXPECT_EQ(shown[0].claimType, 1);
    EXPECT_EQ(shown[0].unit, 33);
    EXPECT_EQ(shown[0].agreement, 71);
    EXPECT_EQ(shown[0].claim, 1);

    toCompanies(s);
    EXPECT_TRUE(s->CompanyClaims->isVisible()); // Acme's claim
    EXPECT_EQ(s->CompanyClaimGrid->model()->rowCount(), 1);
    s->Navigator->click(dataui::DataNavigator::Next);
    EXPECT_FALSE(s->CompanyClaims->isVisible());
    // The recorder refers to the local vector, so it must be taken out before the test ends and
    // the vector is gone.
    master::SetClaimWindowOpener({});
}

// Built on the plain fixture, this starts with no renters, no companies and an unused counter. The
// detail panels must appear with the first record and disappear again when it is rejected.
TEST_F(RenterFixture, EmptyTablesShowNoDetailsUntilARecordIsAdded)
{
    TRenterMaint* s = openScreen();
    EXPECT_TRUE(s->RenterDetail->isHidden());
    EXPECT_FALSE(s->btnDelete->isEnabled());
    EXPECT_TRUE(s->btnTransfer->isHidden());
    script({Answer::Yes});
    s->btnInsert->click();
    EXPECT_FALSE(s->RenterDetail->isHidden());
    EXPECT_EQ(counter1(), 1);
    script({Answer::Yes});
    s->btnReject->click();
    EXPECT_TRUE(s->RenterDetail->isHidden());
    s->cbSwitch->click();
    EXPECT_TRUE(s->CompanyDetail->isHidden());
    script({Answer::Yes});
    s->btnInsert->click();
    EXPECT_FALSE(s->CompanyDetail->isHidden());
    // The rejected renter used number 1 and it is not handed out again, so the first company gets
    // 2.
    EXPECT_EQ(counter1(), 2);
    EXPECT_TRUE(exists("COMPANY", "ID", key6(2)));
}
