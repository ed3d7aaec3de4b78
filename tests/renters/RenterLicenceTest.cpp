// The driver-qualification side of the renter screen offscreen, on real tables: the
// licence check on Accept and on leaving the licence page, captions and hints by licence
// type, the date of birth read from the licence number, convictions and accidents entered,
// amended and deleted, old and unlisted lines kept, the medical conditions and entitlement
// groups stored, and the freeze of a renter who has rented.
#include "RenterFixture.h"

#include "dataui/FieldCheckBox.h"
#include "dataui/FieldComboBox.h"
#include "dataui/FieldEdit.h"
#include "master/renters/RenterMaint.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace renterstest;
using master::MaintMode;
using platform::Answer;

namespace {

const QString kLicence = "MCKAY603057I9AB1";

// Two renters carry the same licence number: it passes the check for renter 8 and fails for renter
// 9. The tests choose one with toRenter, change it through the screen and read the outcome from
// the table with renter().
struct LicenceScreen : RenterFixture {
    void SetUp() override
    {
        // The base set-up must come first, since it creates the RENTER table that the rows go
        // into.
        RenterFixture::SetUp();
        // Mackay fits his licence; Baker's licence is someone else's.
        addRenter(8, "Mackay", "Ian", {{"LICENCE", kLicence}, {"D_BIRTH", QDate(1967, 3, 5)}, {"TITLE", "Mr"}});
        addRenter(9, "Zebedee", "Zoe", {{"LICENCE", kLicence}, {"D_BIRTH", QDate(1970, 1, 1)}});
    }
    static void toRenter(TRenterMaint* s, qint64 number)
    {
        // The key is a renter number, so the seek needs the RENTER index. RENTNAME is set
        // afterwards, whatever index was in use before.
        s->MainLink().setIndexName("RENTER");
        s->MainLink().seek(key6(number), db::SeekMode::Exact);
        s->MainLink().setIndexName("RENTNAME");
    }
    static dataui::FieldEdit* edit(TRenterMaint* s, const char* field)
    {
        // The cast is unchecked, so the field must be one whose control is a FieldEdit, such as
        // SURNAME or HOME1.
        return static_cast<dataui::FieldEdit*>(s->RenterControl(field));
    }
    // Changes the stored row behind the screen's back through a separate cursor. The tests call it
    // before openScreen, so that the screen reads the new value.
    void setRenter(qint64 number, const QString& field, const QVariant& value)
    {
        db::Table t;
        open(t, "RENTER", "RENTER");
        ASSERT_TRUE(t.seek(key6(number), db::SeekMode::Exact));
        t.edit();
        t.field(field).setValue(value);
        t.post();
    }
    // Reads the stored record, so a change still pending on the screen does not show here.
    QString renter(qint64 number, const QString& field) { return stored("RENTER", "RENTER", key6(number), field); }
    // Accept with Yes to "Confirm record changes".
    void accept(TRenterMaint* s)
    {
        // Replaces any answers left in the script but keeps the messages already seen; call
        // forget() first when the texts are to be compared.
        script({Answer::Yes});
        s->btnAccept->click();
    }
    static QStringList listed(const QListWidget* list)
    {
        QStringList l;
        for (int i = 0; i < list->count(); ++i)
            l << list->item(i)->text();
        return l;
    }
};

} // namespace

TEST_F(LicenceScreen, AcceptRefusesALicenceThatDoesNotFitTheRenter)
{
    TRenterMaint* s = openScreen();
    toRenter(s, 9);
    forget();
    script({Answer::Ok});
    s->btnEdit->click();
    // Entering editing runs the check once and shows the licence page.
    EXPECT_EQ(texts(), QStringList({"The licence details are incorrect - Incorrect surname, first name"}));
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    EXPECT_EQ(s->RenterOptions->currentIndex(), TRenterMaint::LicenceDetailsPage);
    forget();
    // The refusal comes before the "Confirm record changes" question, which is why that text is
    // missing from the list, and the screen stays in editing.
    s->btnAccept->click();
    EXPECT_EQ(texts(), QStringList({"The licence details are incorrect - Incorrect surname, first name"}));
    EXPECT_EQ(s->Mode(), MaintMode::Edit);

    // The licence page cannot be left while the check fails.
    forget();
    // The page is put back by the screen itself, and the single message shows that this return
    // does not run the check a second time.
    s->RenterOptions->setCurrentIndex(TRenterMaint::GeneralPage);
    EXPECT_EQ(s->RenterOptions->currentIndex(), TRenterMaint::LicenceDetailsPage);
    EXPECT_EQ(texts().size(), 1);

    // Mended: the number of Zoe Zebedee born 1 January 1970 (a woman: month + 50).
    db::Table& t = s->MainTable();
    // After ZEBED come 7, 51, 01 and 0: month 51 less 50 is January, which gives 1 January 1970.
    // The value is set in the screen's own table, so it belongs to the pending edit.
    t.field("LICENCE").setAsString("ZEBED751010Z9AB1");
    forget();
    s->RenterOptions->setCurrentIndex(TRenterMaint::GeneralPage);
    EXPECT_EQ(s->RenterOptions->currentIndex(), TRenterMaint::GeneralPage);
    EXPECT_TRUE(texts().isEmpty());
    accept(s);
    EXPECT_EQ(texts(), QStringList({"Confirm record changes"}));
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_EQ(renter(9, "LICENCE"), "ZEBED751010Z9AB1");
    // Back in Read mode the fields are locked again.
    EXPECT_TRUE(edit(s, "SURNAME")->isReadOnly());

    // Reject: no check while the rejection goes on.
    toRenter(s, 8);
    s->btnEdit->click();
    // This number would fail the check, so the rejection question standing alone in the texts
    // proves that the check was skipped.
    t.field("LICENCE").setAsString("WRONG");
    forget();
    script({Answer::Yes});
    s->btnReject->click();
    EXPECT_EQ(texts(), QStringList({"Do you really want to reject the amendments"}));
    EXPECT_EQ(s->RenterOptions->currentIndex(), TRenterMaint::LicenceAddressPage);
    // The wrong number was never posted, so the table still has the old one.
    EXPECT_EQ(renter(8, "LICENCE"), kLicence);
}

TEST_F(LicenceScreen, CaptionsHintsAndGroupsFollowTheLicenceType)
{
    // Groups one and three are ticked, so the letters show up as first and third box and the
    // middle one stays clear.
    setRenter(8, "LICGROUPS", "YNY");
    TRenterMaint* s = openScreen();
    toRenter(s, 8);
    EXPECT_EQ(s->cbLicenceType->currentText(), "New style DVLA 2 part");
    EXPECT_EQ(s->TypeHint->text(), "Pink and Green OR 2-Part");
    EXPECT_EQ(s->LicenceGroup[0]->text(), "Group B");
    EXPECT_EQ(s->LicenceGroup[1]->text(), "Group C1");
    EXPECT_EQ(s->LicenceGroup[2]->text(), "Group D1");
    EXPECT_TRUE(s->LicenceGroup[0]->isChecked());
    EXPECT_FALSE(s->LicenceGroup[1]->isChecked());
    EXPECT_TRUE(s->LicenceGroup[2]->isChecked());
    ASSERT_EQ(s->cbLicenceType->count(), 3);
    EXPECT_EQ(s->cbLicenceType->itemText(2), "Non-GB");

    s->btnEdit->click();
    // Qt sends activated for a choice by the user and not for an index set in code, so the test
    // emits it. The position travels in the argument: 1 here ends up as LICTYPE "002".
    emit s->cbLicenceType->activated(1);
    EXPECT_EQ(s->TypeHint->text(), "All green OR all pink");
    EXPECT_EQ(s->LicenceGroup[0]->text(), "Group A");
    EXPECT_EQ(s->LicenceGroup[1]->text(), "Group E");
    EXPECT_TRUE(s->LicenceGroup[2]->isHidden());
    // The stored groups go from YNY to YYY: the second letter comes from this tick, the third from
    // the box that is now hidden but still checked.
    s->LicenceGroup[1]->setChecked(true);
    accept(s);
    // Old style UK: still three letters, the hidden third box as it was.
    EXPECT_EQ(renter(8, "LICTYPE"), "002");
    EXPECT_EQ(renter(8, "LICGROUPS"), "YYY");

    s->btnEdit->click();
    // The third type has three groups on a site that is not Irish, so the hidden box comes back.
    emit s->cbLicenceType->activated(2);
    EXPECT_EQ(s->TypeHint->text(), "");
    EXPECT_EQ(s->LicenceGroup[0]->text(), "Cars up to 8 passenger seats/Vans up to 3.5kg");
    EXPECT_EQ(s->LicenceGroup[2]->text(), "Minibuses 9-16 passenger seats");
    EXPECT_FALSE(s->LicenceGroup[2]->isHidden());
    // With all three boxes cleared the field is stored as "NNN" and not as an empty text.
    for (QCheckBox* b : s->LicenceGroup)
        b->setChecked(false);
    accept(s);
    EXPECT_EQ(renter(8, "LICTYPE"), "003");
    EXPECT_EQ(renter(8, "LICGROUPS"), "NNN");
}

TEST_F(LicenceScreen, IrishSitesCallTheThirdTypeEireAndHaveNoMinibusGroup)
{
    // The flag has to be set before the screen opens, as the type names and the group captions
    // depend on it.
    MainState().SetFlags(TMainState::FlagIrish, true);
    setRenter(8, "LICTYPE", "003");
    TRenterMaint* s = openScreen();
    toRenter(s, 8);
    EXPECT_EQ(s->cbLicenceType->currentText(), "Eire/other");
    EXPECT_TRUE(s->LicenceGroup[2]->isHidden());
}

TEST_F(LicenceScreen, TheLicenceNumberGivesTheDriverTypeAndTheDateOfBirth)
{
    // The date of birth is emptied so that the test can see it being filled from the licence
    // number.
    setRenter(8, "D_BIRTH", QVariant());
    TRenterMaint* s = openScreen();
    toRenter(s, 8);
    s->RenterOptions->setCurrentIndex(TRenterMaint::LicenceDetailsPage);
    // Month 03 is below 51, so the number is a man's.
    EXPECT_EQ(s->DriverType->text(), "Driver is male");
    // Read mode: the page shows the text but the date of birth is not touched.
    EXPECT_EQ(s->DateOfBirth->text(), "");
    s->btnEdit->click(); // the check fails (no date of birth yet)
    // The number is evaluated when its field loses the focus, so the test enters it and moves on.
    // 603057 then gives 05/03/1967.
    focus(s->LicenceNumber);
    focus(s->DateOfBirth);
    EXPECT_EQ(s->DateOfBirth->text(), "05/03/1967");
    // 53 in the month place is 3 + 50: the same birthday, but a woman's number.
    s->MainTable().field("LICENCE").setAsString("MCKAY653057I9AB1");
    focus(s->LicenceNumber);
    focus(s->DatePassed);
    EXPECT_EQ(s->DriverType->text(), "Driver is female");
    // With letters where the decade and the first digit of the month belong, no date can be read.
    // The driver type says so and the date of birth found earlier is left as it was.
    s->MainTable().field("LICENCE").setAsString("MCKAYXX3057I9AB1");
    focus(s->LicenceNumber);
    focus(s->DatePassed);
    EXPECT_EQ(s->DriverType->text(), "Invalid licence number");
    EXPECT_EQ(s->DateOfBirth->text(), "05/03/1967");
}

// Walks through add, amend and delete on the conviction list, then accepts and compares the memo.
// The slots are called directly in place of mouse clicks, with PanelExit standing for leaving the
// entry panel.
TEST_F(LicenceScreen, ConvictionsEnteredAmendedAndDeletedAreStoredInTwelveCharacters)
{
    // The conviction page is visible for renters with this flag set.
    setRenter(8, "L_CONVICT", true);
    TRenterMaint* s = openScreen();
    toRenter(s, 8);
    EXPECT_TRUE(s->PageVisible(TRenterMaint::ConvictionsPage));
    s->btnEdit->click();
    EXPECT_EQ(s->cbConviction->itemText(0), "AC10 - Failing to stop after an accident");
    EXPECT_EQ(s->Conviction1Add->toolTip(), "Add a driving conviction for this driver");
    EXPECT_EQ(s->Conviction1Edit->toolTip(), "Edit the currently selected driving conviction for this driver");
    EXPECT_EQ(s->Conviction1Delete->toolTip(), "Delete the currently selected driving conviction for this driver");
    EXPECT_EQ(s->Accident1Add->toolTip(), "Add accident details for this driver");
    EXPECT_EQ(s->Accident1Edit->toolTip(), "Edit the currently selected accident detail for this driver");
    EXPECT_EQ(s->Accident1Delete->toolTip(), "Delete the currently selected accident detail for this driver");
    // The codes are looked up by their first letters, so the test does not depend on their order
    // in the list. findText gives -1 when there is no match, hence the two checks below.
    const int sp30 = s->cbConviction->findText("SP30", Qt::MatchStartsWith);
    const int cd10 = s->cbConviction->findText("CD10", Qt::MatchStartsWith);
    ASSERT_GE(sp30, 0);
    ASSERT_GE(cd10, 0);

    // Month, year and code: taken when complete and in range, dropped silently otherwise.
    struct Case {
        QString month, year;
        int code;
        bool taken;
    };
    // The years 1901 and 2099 are the outermost ones taken. A code of -1 leaves the combo box
    // without a choice, which makes the entry incomplete.
    const Case cases[] = {{"3", "2004", sp30, true},   {"13", "2004", sp30, false}, {"1", "1900", sp30, false},
                          {"1", "1901", cd10, true},   {"12", "2099", cd10, true},  {"12", "2100", cd10, false},
                          {"6", "2010", -1, false},    {"x", "2010", cd10, false}};
    for (const Case& c : cases) {
        const int before = s->ConvictionList->count();
        // The panel must open empty each time; values left from the row before could complete an
        // entry that ought to be dropped.
        s->Conviction1AddClick();
        EXPECT_FALSE(s->Conviction1Panel->isHidden());
        EXPECT_EQ(s->ConvictionMonth->text(), "");
        EXPECT_EQ(s->cbConviction->currentIndex(), -1);
        s->ConvictionMonth->setText(c.month);
        s->ConvictionYear->setText(c.year);
        s->cbConviction->setCurrentIndex(c.code);
        s->Conviction1PanelExit();
        EXPECT_TRUE(s->Conviction1Panel->isHidden());
        // Three of the eight rows are taken, so the list ends with 03/2004 SP30, 01/1901 CD10 and
        // 12/2099 CD10.
        EXPECT_EQ(s->ConvictionList->count(), before + (c.taken ? 1 : 0)) << c.month.toStdString() << "/" << c.year.toStdString();
    }
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(s->ConvictionList->item(0)->text(), "03/2004 SP30 - Exceeding statutory speed limit on a public road");

    // Amend the second: the panel opens on its month, year and code.
    s->ConvictionList->setCurrentRow(1);
    s->Conviction1EditClick();
    EXPECT_EQ(s->ConvictionMonth->text(), "01");
    EXPECT_EQ(s->ConvictionYear->text(), "1901");
    EXPECT_EQ(s->cbConviction->currentIndex(), cd10);
    // The amended line replaces the old one at row 1, so 01/1901 becomes 01/1995 without moving.
    s->ConvictionYear->setText("1995");
    s->Conviction1PanelExit();
    // Delete the last.
    s->ConvictionList->setCurrentRow(2);
    s->Conviction1DeleteClick();
    accept(s);
    // The descriptions are cut off on storing, which leaves 12 characters a line, and the deleted
    // 12/2099 line is gone.
    EXPECT_EQ(renter(8, "CONVICT"), "03/2004 SP30\n01/1995 CD10");
    EXPECT_EQ(renter(8, "L_CONVICT"), "True");
    // Read back: each line with its code's description.
    EXPECT_EQ(listed(s->ConvictionList),
              QStringList({"03/2004 SP30 Exceeding statutory speed limit on a public road",
                           "01/1995 CD10 Driving without due care and attention"}));
}

TEST_F(LicenceScreen, AnOldLineWithoutAMonthIsRepairedAndLinesNotListedAreKept)
{
    setRenter(8, "L_CONVICT", true);
    setRenter(8, "L_ACCIDENT", true);
    // One line of each kind: without a month, with a code that is not known, and in order. The
    // first is listed once repaired, the second is kept out of sight.
    setRenter(8, "CONVICT", "2003 SP30\r\n05/2001 ZZ99\r\n04/2006 CD10");
    // The second line has a month 13 and the third a year before 1981, so the list shows just the
    // first.
    setRenter(8, "ACCIDENT", "03/2004 Rear-ended at lights\r\n13/2004 Kept though not listed\r\n05/1975 Kept too");
    TRenterMaint* s = openScreen();
    toRenter(s, 8);
    // Read mode: no warning.
    EXPECT_EQ(s->WarningLine->text(), "");
    EXPECT_EQ(listed(s->ConvictionList),
              QStringList({"01/2003 SP30 Exceeding statutory speed limit on a public road",
                           "04/2006 CD10 Driving without due care and attention"}));
    EXPECT_EQ(listed(s->AccidentList), QStringList({"03/2004 Rear-ended at lights"}));
    forget();
    // Beginning to edit gives the warning both as a message and in the line on the screen. The
    // blank at its start is part of the text.
    s->btnEdit->click();
    const QString warning = " Please check this renter's month/year conviction dates";
    EXPECT_EQ(texts(), QStringList({warning}));
    EXPECT_EQ(s->WarningLine->text(), warning);
    // The user deletes the CD10 conviction and the one listed accident, and adds an accident.
    s->ConvictionList->setCurrentRow(1);
    s->Conviction1DeleteClick();
    s->AccidentList->setCurrentRow(0);
    s->Accident1DeleteClick();
    s->Accident1AddClick();
    s->AccidentMonth->setText("7");
    s->AccidentYear->setText("2019");
    s->AccidentDetails->setText("Reversed into a post");
    // Leaving the panel takes the entry, and it goes behind the two unlisted lines, as the stored
    // memo shows below.
    EXPECT_TRUE(s->Accident1PanelExit());
    accept(s);
    EXPECT_EQ(s->WarningLine->text(), "");
    // The repair is stored with the accept: the first line now has its month 01, and ZZ99 has
    // survived the deletion of its neighbour.
    EXPECT_EQ(renter(8, "CONVICT"), "01/2003 SP30\n05/2001 ZZ99");
    EXPECT_EQ(renter(8, "ACCIDENT"),
              "13/2004 Kept though not listed\n05/1975 Kept too\n07/2019 Reversed into a post");

    // Saved again without a change: nothing moves.
    s->btnEdit->click();
    accept(s);
    EXPECT_EQ(renter(8, "CONVICT"), "01/2003 SP30\n05/2001 ZZ99");
    EXPECT_EQ(renter(8, "ACCIDENT"),
              "13/2004 Kept though not listed\n05/1975 Kept too\n07/2019 Reversed into a post");
    // The unknown code still counts as a conviction.
    EXPECT_EQ(renter(8, "L_CONVICT"), "True");
}

// Accident1PanelExit answers whether the panel may be left: true closes it, with or without a new
// line, and false keeps it open after a message.
TEST_F(LicenceScreen, AccidentsAreCheckedWhenThePanelIsLeft)
{
    setRenter(8, "L_ACCIDENT", true);
    TRenterMaint* s = openScreen();
    toRenter(s, 8);
    s->btnEdit->click();
    // Adding without a year closes the panel and adds nothing.
    s->Accident1AddClick();
    EXPECT_FALSE(s->Accident1Panel->isHidden());
    s->AccidentMonth->setText("4");
    EXPECT_TRUE(s->Accident1PanelExit());
    EXPECT_TRUE(s->Accident1Panel->isHidden());
    EXPECT_EQ(s->AccidentList->count(), 0);

    struct Case {
        QString month, year, message;
    };
    // The entry accepts years from 1900 to 2100, which is wider than the 1981 to 2099 that the
    // list shows when a memo is read.
    const Case bad[] = {{"4", "1899", "The minimum value is 1900"},
                        {"4", "2101", "The maximum value is 2100"},
                        {"4", "19x9", "This is an invalid number"},
                        {"13", "2004", "The maximum value is 12"},
                        {"0", "2004", "The minimum value is 1"}};
    for (const Case& c : bad) {
        forget();
        s->Accident1AddClick();
        s->AccidentMonth->setText(c.month);
        s->AccidentYear->setText(c.year);
        EXPECT_FALSE(s->Accident1PanelExit());
        EXPECT_EQ(texts(), QStringList({c.message}));
        EXPECT_FALSE(s->Accident1Panel->isHidden()); // kept open for correction
        // The corrected entry must be taken before the next row can open the panel anew, so each
        // of the five rows adds one line.
        s->AccidentMonth->setText("4");
        s->AccidentYear->setText("2004");
        s->AccidentDetails->setText("Kerbed a wheel");
        EXPECT_TRUE(s->Accident1PanelExit());
    }
    EXPECT_EQ(s->AccidentList->count(), 5);
    EXPECT_EQ(s->AccidentList->item(0)->text(), "04/2004 Kerbed a wheel");
    // Amend: the details are the line less its first eight characters.
    s->AccidentList->setCurrentRow(0);
    // "04/2004 " makes up the eight characters in front of the details. Month and year come back
    // from it as two and four digits.
    s->Accident1EditClick();
    EXPECT_EQ(s->AccidentMonth->text(), "04");
    EXPECT_EQ(s->AccidentYear->text(), "2004");
    EXPECT_EQ(s->AccidentDetails->text(), "Kerbed a wheel");
    s->AccidentYear->setText("2005");
    EXPECT_TRUE(s->Accident1PanelExit());
    EXPECT_EQ(s->AccidentList->item(0)->text(), "04/2005 Kerbed a wheel");
    // An entry still open when the renter is accepted is taken first.
    s->Accident1AddClick();
    s->AccidentMonth->setText("9");
    s->AccidentYear->setText("2021");
    s->AccidentDetails->setText("Scraped a gate");
    accept(s);
    const QStringList lines = renter(8, "ACCIDENT").split('\n');
    EXPECT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.first(), "04/2005 Kerbed a wheel");
    EXPECT_EQ(lines.last(), "09/2021 Scraped a gate");
}

TEST_F(LicenceScreen, MedicalConditionsAndDeclarationPages)
{
    TRenterMaint* s = openScreen();
    toRenter(s, 8);
    // The page offers seven conditions although twenty letters are stored; the letters beyond the
    // seventh stay N in this test.
    ASSERT_EQ(s->MedicalCheck.size(), 7);
    EXPECT_EQ(s->MedicalCheck[0]->text(), "Diabetes");
    EXPECT_FALSE(s->MedicalCheck[0]->isEnabled());
    s->btnEdit->click();
    // Ticking the declaration brings up the medical page at once, without waiting for the record
    // to be saved.
    s->cbPhysical->click();
    EXPECT_TRUE(s->PageVisible(TRenterMaint::MedicalPage));
    // Boxes 1 and 4 become the second and fifth letters: NYNNY followed by fifteen N.
    s->MedicalCheck[1]->setChecked(true);
    s->MedicalCheck[4]->setChecked(true);
    // Ticking "Any convictions?" without adding one: stored false.
    s->cbConvict->click();
    EXPECT_TRUE(s->PageVisible(TRenterMaint::ConvictionsPage));
    accept(s);
    EXPECT_EQ(renter(8, "MEDICAL"), "NYNNYNNNNNNNNNNNNNNN");
    EXPECT_EQ(renter(8, "L_PHYSICAL"), "True");
    // The flag follows the stored lines and not the tick, so a declaration without any conviction
    // line is saved as false.
    EXPECT_EQ(renter(8, "L_CONVICT"), "False");
    // ... and the page goes at the next change of renter.
    toRenter(s, 9);
    toRenter(s, 8);
    EXPECT_FALSE(s->PageVisible(TRenterMaint::ConvictionsPage));
    EXPECT_TRUE(s->PageVisible(TRenterMaint::MedicalPage));
    EXPECT_TRUE(s->MedicalCheck[1]->isChecked());
    EXPECT_TRUE(s->MedicalCheck[4]->isChecked());
    EXPECT_FALSE(s->MedicalCheck[0]->isChecked());
}

TEST_F(LicenceScreen, ARenterWhoHasDrivenKeepsTheQualificationsButNotTheAddress)
{
    setRenter(8, "L_CONVICT", true);
    setRenter(8, "CONVICT", "03/2004 SP30");
    // Renter 9 made the booking and is its first driver, so being named as another driver is
    // enough to freeze renter 8.
    addBooking(100, 9, 9, 8); // Mackay is the second driver
    const QString frozen = "This drivers qualification details may not be edited as the renter has rented a vehicle";
    TRenterMaint* s = openScreen();
    toRenter(s, 8);
    forget();
    s->btnEdit->click();
    // This is the sole message: the licence fits renter 8 and the conviction has its month, so
    // neither of those checks adds a text.
    EXPECT_EQ(texts(), QStringList({frozen}));
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    EXPECT_FALSE(s->Conviction1Add->isEnabled());
    EXPECT_FALSE(s->Conviction1Delete->isEnabled());
    EXPECT_FALSE(s->Accident1Add->isEnabled());
    EXPECT_FALSE(s->cbConvict->isEnabled());
    // Either way of locking the field passes, disabled or read-only.
    EXPECT_FALSE(s->Occupation->isEnabled() && !s->Occupation->isReadOnly());
    EXPECT_FALSE(s->MedicalCheck[0]->isEnabled());
    EXPECT_TRUE(s->DateOfBirth->isReadOnly());  // holds a date
    EXPECT_FALSE(s->DatePassed->isReadOnly()); // empty: still to be filled in
    // The address and the licence number are not part of the freeze.
    EXPECT_FALSE(edit(s, "HOME1")->isReadOnly());
    EXPECT_FALSE(s->LicenceNumber->isReadOnly());
    // Adding a conviction by any way is refused.
    s->Conviction1AddClick();
    EXPECT_TRUE(s->Conviction1Panel->isHidden());
    // An ordinary change must still go through Accept, and the frozen conviction has to come out
    // of it unaltered.
    s->MainTable().field("HOME1").setAsString("2 Low Road");
    accept(s);
    EXPECT_EQ(renter(8, "HOME1"), "2 Low Road");
    EXPECT_EQ(renter(8, "CONVICT"), "03/2004 SP30");

    // A scheme site freezes nothing.
    MainState().SetFlags(TMainState::FlagScheme, true);
    forget();
    s->btnEdit->click();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_TRUE(s->Conviction1Add->isEnabled());
    // Ends the editing, so that the screen is not freed in the middle of a change.
    script({Answer::Yes});
    s->btnReject->click();
}

TEST_F(LicenceScreen, TheDateWarningIsGivenWhenEditingBeginsOnly)
{
    setRenter(8, "L_CONVICT", true);
    setRenter(8, "CONVICT", "2003 SP30");
    TRenterMaint* s = openScreen();
    toRenter(s, 8);
    const QString warning = " Please check this renter's month/year conviction dates";
    // No forget() comes before this, so the texts compared below also show that opening the screen
    // and moving to the renter gave no message.
    s->btnEdit->click();
    script({Answer::Yes});
    s->btnReject->click();
    EXPECT_EQ(texts(), QStringList({warning, "Do you really want to reject the amendments"}));
    // Rejecting clears the warning line too.
    EXPECT_EQ(s->WarningLine->text(), "");
    // The added month lives in the working copy until the renter is accepted, so after the
    // rejection the old line is still stored without one.
    EXPECT_EQ(renter(8, "CONVICT"), "2003 SP30");
}
