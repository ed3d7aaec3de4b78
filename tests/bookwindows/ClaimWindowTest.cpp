// The claim window on real tables: a new claim from an agreement or from the fleet, the
// incident period, the driver choice, the driver details taken from the renter, accepting
// and printing the claim form (read back from the PDF), and rejecting.
#include "BookWindowsFixture.h"

#include "booking/claims/AccMce.h"
#include "booking/claims/ClaimForm.h"
#include "db/Clock.h"
#include "report/Elements.h"
#include "report/Report.h"
#include "report/ReportPrinter.h"
#include "platform/PageControl.h"

#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QToolButton>

using namespace bookwindowstest;
using platform::Answer;

namespace {

// Drives the claim window on a site with one vehicle, two renters and one closed agreement, and
// checks the messages, the stored claim and the printed form. A test shows the window with
// showClaim(), fills the entry panel through the helpers and adds the claim, after which the pages
// take over. From there setClaim() changes the open record, and printing or rejecting decides
// whether it stays. Answers to questions are queued with script() before the click that asks them,
// and texts() holds the messages until forget() clears them.
struct ClaimWindow : BookWindowsFixture {
    // One window serves the whole test, even where a test shows several claims in turn; it is
    // created in SetUp() and handed to keep().
    TAccMce* w = nullptr;
    QString pdf;

    // The clock is fixed before the window is created, because a fleet claim ends at the present
    // moment. The location texts set here are looked for in the printed form later.
    void SetUp() override
    {
        BookWindowsFixture::SetUp();
        db::setFixedNow(QDateTime(QDate(2006, 6, 20), QTime(14, 30)));
        MainState().SetLocation(1, "Counter Hire Ltd");
        MainState().SetLocation(27, "Rental Insurance Scheme");
        MainState().SetLocation(28, "1 Scheme Street, Bristol  Tel 0117 000 Fax 0117 001");
        addMake(7, "Ford", "Focus");
        addVehicle(12, "AB06CDE", {{"VTYPE", 7}, {"INSVAL", 8000}, {"COLOUR", "Blue"}, {"D_REG", QDate(2004, 3, 1)}});
        addRenter(101, "One", "Anne", {{"TITLE", "Mrs"}, {"HOME1", "1 High Street"}, {"HOMEP", "LS1 1AA"}});
        // This renter has a conviction, two medical conditions and a birth date but no address, so
        // a claim that names him shows what is copied and what stays empty.
        addRenter(103, "Three", "Carl",
                  {{"TITLE", "Mr"},
                   {"CONVICT", "05/2004 SP30\n01/2003 CD10"},
                   {"MEDICAL", "NYNNY"},
                   {"D_BIRTH", QDate(1970, 6, 1)}});
        // The rental runs from 1 June at 10.00 to 4 June at 9.00: three full days, as the in time
        // is earlier than the out time. Driver 2 is 0, a gap the driver list has to skip.
        addBooking(500, {{"RA_NO", 40},
                         {"UNIT", 12},
                         {"STATUS", 2},
                         {"STARTDATE", QDate(2006, 6, 1)},
                         {"HIREDAYS", 3},
                         {"TIMEOUT", 10.00},
                         {"TIMEIN", 9.00},
                         {"DRIVER1", 101},
                         {"DRIVER2", 0},
                         {"DRIVER3", 103}});
        pdf = QDir(dir.path()).filePath("claim.pdf");
        w = keep(new TAccMce());
        // Takes the place of the printer selection: output goes to a PDF the tests read back.
        // Returning true lets the printing go on, and false stands for a cancelled selection.
        w->SetPrinterSetup([this](report::ReportPrinter& p, QWidget*) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(pdf);
            return true;
        });
    }

    template <class T> T* child(const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }

    // The vehicle is always unit 12. Type 0 is an accident and 1 a theft; an agreement of 0 makes
    // it a fleet claim, and the claim number matters when an existing claim is opened.
    void showClaim(bool isNew, bool driverChoice, int type, qint64 agreement, qint64 claim = 0)
    {
        w->SetNewClaim(isNew, driverChoice, type, 12, agreement, claim);
        w->show();
        settle();
    }
    // Date and time typed and left.
    void incident(const QString& date, const QString& time)
    {
        edit("IncidentDate")->setText(date);
        // The exit handlers are called directly, as setting the text does not move the focus. Both
        // have to accept the entry, or the test stops in this helper.
        ASSERT_TRUE(w->IncidentDateExit());
        edit("IncidentTime")->setText(time);
        ASSERT_TRUE(w->IncidentTimeExit());
    }
    // Item 0 is the unauthorised driver; the agreement's drivers follow from 1. The exit call is
    // needed because the window counts the choice as made only once the box is left.
    void chooseDriver(int item)
    {
        child<QComboBox>("cbRenter")->setCurrentIndex(item);
        w->cbRenterExit();
    }
    void typeUnlisted(const QString& name, const QString& dob, const QString& passed, const QString& licence)
    {
        const QPair<const char*, QString> entries[] = {
            {"InsertNameAndAddress", name}, {"InsertDOB", dob}, {"InsertPassed", passed}, {"InsertDrivingLicence", licence}};
        for (const auto& [field, text] : entries) {
            QLineEdit* e = edit(field);
            focus(e);
            // Selecting the old text first makes the typing replace it, which matters when a test
            // enters the driver a second time.
            e->selectAll();
            type(e, text);
        }
        // Moves the focus off the last field, so that it too is left like the ones before it.
        focus(edit("IncidentTime"));
    }
    // Reads through a table of its own, so it sees what has been stored and not changes still
    // pending in the window's record.
    QString claimField(qint64 claim, const QString& field)
    {
        db::Table t;
        open(t, "ACCIDENT", "UNIT");
        // The index key is the unit and the claim number, each made six characters wide. The
        // marker returned for a missing record cannot be mistaken for an empty field.
        if (!t.seek(key6(12) + key6(claim), db::SeekMode::Exact))
            return "<missing>";
        return t.field(field).asString();
    }
    // Adds a claim from the agreement with driver 1.
    void addAgreementClaim(int type = 0)
    {
        // The incident lies well inside the rental and driver 1 is renter 101, so no check stands
        // in the way. The claim is left open on its pages, not yet accepted.
        showClaim(true, true, type, 40);
        incident("02/06/2006", "11.00");
        chooseDriver(1);
        w->btnAddClick();
    }
    // Writes straight into the window's open claim record without storing it, so that what happens
    // to the value depends on the accept or reject that follows.
    void setClaim(const QString& field, const QVariant& value)
    {
        db::Table& a = w->Claims();
        a.field(field).setValue(value);
    }
};

} // namespace

TEST_F(ClaimWindow, AgreementClaimListsTheDriversAndRecordsTheChosenOne)
{
    showClaim(true, true, 0, 40);
    EXPECT_TRUE(child<QWidget>("EntryPanel")->isVisible());
    EXPECT_FALSE(child<QWidget>("Pages")->isVisible());
    EXPECT_EQ(child<QLabel>("PeriodLine")->text(), "Between 01/06/2006 at 10.00 and 04/06/2006 at 9.00");
    auto* choice = child<QComboBox>("cbRenter");
    // The unauthorised driver and renters 101 and 103. The unset driver 2 gives no entry, so
    // renter 103 is item 2 and not item 3.
    ASSERT_EQ(choice->count(), 3);
    EXPECT_EQ(choice->itemText(0), "An unauthorised driver not covered on this agreement");
    EXPECT_EQ(choice->itemText(1), "Mrs Anne One");
    EXPECT_EQ(choice->itemText(2), "Mr Carl Three");
    EXPECT_FALSE(child<QToolButton>("btnAdd")->isEnabled());

    incident("02/06/2006", "11.00");
    EXPECT_FALSE(child<QToolButton>("btnAdd")->isEnabled()) << "the driver choice is not touched yet";
    chooseDriver(2);
    EXPECT_TRUE(child<QToolButton>("btnAdd")->isEnabled());
    EXPECT_TRUE(child<QLabel>("AddHint")->isVisible());
    w->btnAddClick();
    EXPECT_EQ(texts(), QStringList());
    EXPECT_EQ(w->ClaimNumber(), 1) << "the first number of counter 6";
    EXPECT_TRUE(child<QWidget>("Pages")->isVisible());

    // The chosen item has to lead to the renter's number: item 2 is 103.
    EXPECT_EQ(claimField(1, "RENTER"), "103");
    EXPECT_EQ(claimField(1, "RA"), "40");
    EXPECT_EQ(claimField(1, "ACCTYPE"), "0");
    EXPECT_EQ(claimField(1, "ACC1"), "02/06/2006");
    EXPECT_EQ(claimField(1, "ACC2"), "11.00");
    EXPECT_EQ(claimField(1, "QUESTION1"), "True") << "the driver has convictions";
    EXPECT_EQ(claimField(1, "CONVICT"), "05/2004 SP30  01/2003 CD10 ");
    EXPECT_EQ(claimField(1, "MEDICAL"), "Epilepsy Defective hearing") << "a text field keeps no trailing blank";
    // The medical answers of the renter set this question, while QUESTION2 stays False and its
    // ACCIDENTS field hidden as he has no accidents on record.
    EXPECT_EQ(claimField(1, "QUESTION4"), "True");
    EXPECT_EQ(claimField(1, "QUESTION2"), "False");
    // The insured value of the vehicle record, 8000, is taken over as the current value.
    EXPECT_EQ(claimField(1, "CURRVALUE"), "8000");
    EXPECT_EQ(claimField(1, "INJURY13"), "True");
    // Born on 1 June 1970, the driver turned 36 the day before the incident.
    EXPECT_EQ(claimField(1, "AGE"), "36");
    // With no address on the renter record only the name and its separator are left.
    EXPECT_EQ(claimField(1, "DRIVERDET"), "Mr Carl Three, ");
    EXPECT_TRUE(child<QWidget>("CONVICT")->isVisible()) << "shown while QUESTION1 is set";
    EXPECT_FALSE(child<QWidget>("ACCIDENTS")->isVisible());
    EXPECT_TRUE(child<QWidget>("MEDICAL")->isVisible());
}

TEST_F(ClaimWindow, AnIncidentOutsideTheRentalIsRefused)
{
    showClaim(true, true, 0, 40);
    // The end date is right but 9.30 is past the in time of 9.00, so a check on dates alone would
    // let this through.
    incident("04/06/2006", "9.30");
    chooseDriver(1);
    w->btnAddClick();
    EXPECT_EQ(texts(), QStringList({"The date and time of the incident must be within the period of the rental"}));
    EXPECT_EQ(count("ACCIDENT"), 0);
    forget();
    incident("01/06/2006", "10.00");
    // The driver chosen before the refusal still holds; only the incident had to be entered again.
    w->btnAddClick();
    EXPECT_EQ(texts(), QStringList()) << "the start date at the out time itself is accepted";
    EXPECT_EQ(count("ACCIDENT"), 1);
}

TEST_F(ClaimWindow, FleetClaimNeedsNoDriverChoiceAndEndsNow)
{
    showClaim(true, false, 0, 0);
    EXPECT_FALSE(child<QComboBox>("cbRenter")->isVisible());
    EXPECT_EQ(child<QLabel>("PeriodLine")->text(), "Vehicle put on fleet on 01/01/2005");
    // Half an hour after the fixed clock. The vehicle is still on the fleet, so its period ends at
    // 14.30 today and that minute itself is accepted below.
    incident("20/06/2006", "15.00");
    typeUnlisted("Fred Bloggs, 2 Low Road", "01/01/1960", "01/01/1980", "Full");
    EXPECT_TRUE(child<QToolButton>("btnAdd")->isEnabled()) << "no driver choice is shown";
    w->btnAddClick();
    EXPECT_EQ(texts(), QStringList({"The date and time of the incident must be within the time the vehicle is on your fleet"}));
    forget();
    incident("20/06/2006", "14.30");
    w->btnAddClick();
    EXPECT_EQ(texts(), QStringList());
    // A fleet claim has neither renter nor agreement, so both are stored as 0 and the driver comes
    // from the typed fields alone.
    EXPECT_EQ(claimField(1, "RENTER"), "0");
    EXPECT_EQ(claimField(1, "RA"), "0");
    EXPECT_EQ(claimField(1, "DRIVERDET"), "Fred Bloggs, 2 Low Road");
    EXPECT_EQ(claimField(1, "DRIVER1"), "Full");
    EXPECT_EQ(claimField(1, "DOB"), "01/01/1960");
    EXPECT_EQ(claimField(1, "AGE"), "46");
    EXPECT_EQ(claimField(1, "QUESTION1"), "False");
}

TEST_F(ClaimWindow, TypedDriverIsChecked)
{
    showClaim(true, true, 0, 40);
    incident("02/06/2006", "11.00");
    chooseDriver(0);
    // Born the day after the incident, so the birth date is refused. The second entry has a good
    // birth date but a test passed ten years before it.
    typeUnlisted("Fred Bloggs", "03/06/2006", "", "Full");
    w->btnAddClick();
    EXPECT_EQ(texts(), QStringList({"This is an invalid date of birth"}));
    forget();
    typeUnlisted("Fred Bloggs", "01/01/1960", "01/01/1950", "Full");
    w->btnAddClick();
    EXPECT_EQ(texts(), QStringList({"This is an invalid test passed date"}));
    EXPECT_EQ(count("ACCIDENT"), 0);
}

TEST_F(ClaimWindow, RejectingInTheEntryPanelWritesNothing)
{
    showClaim(true, true, 0, 40);
    // The answer is queued before the click, since the question is asked inside it.
    script({Answer::Yes});
    w->btnCancelClick();
    EXPECT_EQ(texts(), QStringList({"Do you want to reject this claim"}));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(count("ACCIDENT"), 0);
}

// The print button works through a fixed order: a reminder on the first click, then the number of
// doors, the consent question, acceptance, and at last the printing. Each click stops at the first
// point not met, so the test corrects one thing at a time.
TEST_F(ClaimWindow, AcceptAndPrintAnAccidentClaimWithoutFullClaimsHandling)
{
    addAgreementClaim();
    w->btnPrintClick();
    EXPECT_EQ(texts(), QStringList({"Please ensure you have entered all details"}));
    forget();
    w->btnPrintClick();
    EXPECT_EQ(texts(), QStringList({"Please enter the number of doors on the vehicle"}));
    forget();
    setClaim("DOORS", 5);
    // Consent is not set yet, so the claim asks whether that is right; No stops the printing and
    // leaves the claim open.
    script({Answer::No});
    w->btnPrintClick();
    EXPECT_EQ(texts(), QStringList({"Are you sure the vehicle was being driven without your consent"}));
    forget();
    setClaim("CONSENT", true);
    // Yes accepts the changes, No to the fax message brings it up again, and the second Yes ends
    // it. This is why the same text is expected twice.
    script({Answer::Yes, Answer::No, Answer::Yes});
    w->btnPrintClick();
    EXPECT_EQ(texts(), QStringList({"Accept changes to this insurance claim\nThis must be accepted before printing the claim form",
                                    "Please fax this document to the Insurance department with all other relevant "
                                    "documentation\nThis must include the rental agreement",
                                    "Please fax this document to the Insurance department with all other relevant "
                                    "documentation\nThis must include the rental agreement"}));
    EXPECT_TRUE(w->Printed());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(claimField(1, "DOORS"), "5");

    const QString text = pdfText(pdf);
    for (const char* s : {"Rental Insurance Scheme", "Accident Report Form", "IMPORTANT NOTE", "Counter Hire Ltd",
                          "AB06CDE", "Ford Focus", "Blue", "2004", "8000", "01/01/2005", "Mrs Anne One",
                          "Third Party Vehicle", "Witnesses names and addresses", "SKETCH PLAN", "Accident details",
                          "Accident Circumstances - If you need more space, please use a separate piece of paper",
                          "Who in your opinion was to blame", "SIgnature of Insured driver", "Page 1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << s;
    EXPECT_FALSE(text.contains("Cirsumstances of theft"));
    EXPECT_FALSE(text.contains("If the vehicle has been recovered"));
    // Without full claims handling every question is left to tick.
    const QRegularExpression tick("Is the vehicle still in use\\?\\s+Yes\\s+No");
    EXPECT_TRUE(text.contains(tick)) << text.toStdString();
    // The site has no VAT number, so this answer is No even though the other questions are left
    // open.
    EXPECT_TRUE(text.contains(QRegularExpression("Are you registered with H.M. Customs & Excise as a taxable person for "
                                                 "VAT\\?\\s+No")));
}

TEST_F(ClaimWindow, TheftClaimFormHasTheTheftSectionOnly)
{
    // Flag 15 turns full claims handling on. It is set before the claim is shown, and makes the
    // form print the recorded answers instead of both choices.
    MainState().SetFlags(15, true);
    addAgreementClaim(1);
    setClaim("DOORS", 3);
    setClaim("CONSENT", true);
    setClaim("THEFT13", "Central station");
    setClaim("THEFT7", true);
    w->btnPrintClick(); // details not visited yet
    forget();
    // One answer accepts the changes and the other closes the fax message.
    script({Answer::Yes, Answer::Yes});
    w->btnPrintClick();
    ASSERT_TRUE(w->Printed());
    const QString text = pdfText(pdf);
    for (const char* s : {"Theft Report Form", "Cirsumstances of theft", "If the vehicle has been recovered state damage if any",
                          "Theft Circumstances continued", "Central station"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << s;
    for (const char* s : {"Third Party Vehicle", "Third Party Property", "Witnesses names", "SKETCH PLAN", "Accident details",
                          "Injuries"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(s))) << s;
    // THEFT7 was set above and prints as Yes; the question about the key was left alone and prints
    // as No.
    EXPECT_TRUE(text.contains(QRegularExpression("Was the vehicle locked\\s+Yes")));
    EXPECT_TRUE(text.contains(QRegularExpression("Was the ignition key removed\\s+No")));
}

TEST_F(ClaimWindow, RejectDeletesOnlyAClaimNeverAccepted)
{
    addAgreementClaim();
    script({Answer::Yes});
    w->btnRejectClick();
    EXPECT_EQ(count("ACCIDENT"), 0) << "a new claim never accepted goes";

    // Accepted, but the printer selection was cancelled: the claim stays.
    forget();
    addAgreementClaim();
    // The number is taken from the window because an earlier claim in this test has already used
    // the counter.
    const qint64 claim = w->ClaimNumber();
    setClaim("DOORS", 4);
    setClaim("CONSENT", true);
    // The first click only gives the reminder about the details; the one after the printer set-up
    // is replaced goes on to accept.
    w->btnPrintClick();
    w->SetPrinterSetup([](report::ReportPrinter&, QWidget*) { return false; });
    // A single answer is enough: the claim is accepted, and the cancelled selection ends the
    // printing.
    script({Answer::Yes});
    w->btnPrintClick();
    EXPECT_FALSE(w->Printed());
    script({Answer::Yes});
    w->btnRejectClick();
    EXPECT_EQ(count("ACCIDENT"), 1);
    // Acceptance stored the doors before the printer selection was reached, so the value outlives
    // both the cancelled print and the reject.
    EXPECT_EQ(claimField(claim, "DOORS"), "4");
}

TEST_F(ClaimWindow, AnExistingClaimOpensOnItsPagesAndKeepsItsRecordOnReject)
{
    addAgreementClaim();
    setClaim("DOORS", 4);
    setClaim("CONSENT", true);
    // This click uses up the reminder about the details, so the next one can accept and print.
    w->btnPrintClick();
    script({Answer::Yes, Answer::Yes});
    w->btnPrintClick();
    ASSERT_TRUE(w->Printed());
    forget();

    // Opens claim 1, just printed, as an existing one: the entry panel is skipped, and the driver
    // and vehicle pages can no longer be entered.
    showClaim(false, true, 0, 40, 1);
    EXPECT_FALSE(child<QWidget>("EntryPanel")->isVisible());
    auto* pages = child<platform::PageControl>("Pages");
    EXPECT_FALSE(pages->isTabEnabled(0)) << "Driver";
    EXPECT_FALSE(pages->isTabEnabled(1)) << "Vehicle";
    EXPECT_EQ(w->windowTitle(), "Accident details");
    EXPECT_EQ(child<QLabel>("RejectHint")->text(), "<- Click on this button to reject this claim");
    setClaim("JOURNEY", "Shopping");
    script({Answer::Yes});
    w->btnRejectClick();
    // The question speaks of changes, unlike the one for a claim still in the entry panel, because
    // here the record itself remains.
    EXPECT_EQ(texts(), QStringList({"Do you want to reject changes made to this insurance claim"}));
    EXPECT_EQ(count("ACCIDENT"), 1) << "a printed claim is no longer new";
    EXPECT_EQ(claimField(1, "JOURNEY"), "") << "the changes are dropped";
}

TEST_F(ClaimWindow, PagesFollowFullClaimsHandlingAndTheClaimType)
{
    MainState().SetFlags(15, false);
    addAgreementClaim();
    auto* pages = child<platform::PageControl>("Pages");
    // Looks a page up by its title, since hidden pages still count in the order. An unknown title
    // also gives false, so a misspelt one would pass the checks for hidden pages.
    auto visible = [pages](const QString& title) {
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == title)
                return pages->isTabVisible(i);
        return false;
    };
    EXPECT_TRUE(visible("Driver"));
    EXPECT_TRUE(visible("Vehicle"));
    EXPECT_FALSE(visible("Use"));
    EXPECT_FALSE(visible("Third party vehicle"));
    // The first claim is rejected before the flag changes, so the second starts from a freshly
    // shown window.
    script({Answer::Yes});
    w->btnRejectClick();

    MainState().SetFlags(15, true);
    addAgreementClaim(1);
    // With full handling on, the claim type decides: a theft keeps the use and theft pages and
    // hides those about other parties, injuries and witnesses.
    for (const char* t : {"Use", "Circumstances", "Circumstances of theft"})
        EXPECT_TRUE(visible(t)) << t;
    for (const char* t : {"Third party vehicle", "Third party property", "Injuries", "Witnessess", "Accident details"})
        EXPECT_FALSE(visible(t)) << t;
    EXPECT_EQ(w->windowTitle(), "Theft details");
    EXPECT_EQ(child<QLabel>("CircumHeading")->text(), "Theft circumstances");
}

// Fills the form straight from a data object, without a window or a site. The second set-up of the
// same form must undo what the first one left, such as the grey background and the visible shapes.
TEST(ClaimForm, EmptyNumbersAreBlankAndGreyAndTheVatAnswerFollowsTheVatNumber)
{
    TQRAccForm form;
    TClaimFormData d;
    d.claim.insert("ACCTYPE", 0);
    d.claim.insert("DOORS", 0);
    d.claim.insert("CURRVALUE", 0);
    form.SetupClaimForm(d);
    auto* doors = form.Report().find<report::Label>("DOORS");
    auto* value = form.Report().find<report::Label>("CURRVALUE");
    EXPECT_EQ(doors->caption(), "");
    EXPECT_EQ(value->caption(), "");
    EXPECT_TRUE(doors->background().isValid());
    EXPECT_TRUE(value->background().isValid());
    EXPECT_EQ(form.Report().find<report::Label>("VATAnswer")->caption(), " No");
    // Without full claims handling both answers are printed with the shape shown beside them,
    // ready to be ticked by hand.
    EXPECT_EQ(form.Report().find<report::Label>("OSHP")->caption(), "Yes        No");
    EXPECT_TRUE(form.Report().find<report::Shape>("OSHP_1")->isVisible());

    // This entry is the site's VAT number; once it is filled the VAT answer turns from No to Yes.
    d.location[11] = "GB 123 4567 89";
    d.claim.insert("DOORS", 5);
    d.fullClaims = true;
    d.claim.insert("OSHP", true);
    form.SetupClaimForm(d);
    // The label pointers from before the second set-up are used again, so the set-up has to change
    // the labels in place and not build new ones.
    EXPECT_EQ(doors->caption(), "5");
    EXPECT_FALSE(doors->background().isValid());
    EXPECT_EQ(form.Report().find<report::Label>("VATAnswer")->caption(), "Yes");
    EXPECT_EQ(form.Report().find<report::Label>("OSHP")->caption(), "Yes");
    // The answer is now printed, so there is nothing to tick and the shape goes.
    EXPECT_FALSE(form.Report().find<report::Shape>("OSHP_1")->isVisible());
}
