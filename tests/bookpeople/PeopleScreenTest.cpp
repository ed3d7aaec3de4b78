// The people of a booking on the agreement screen: the pre-check of a driver with its
// clearance code and log, saving the people (numbers, counts, turnover, a vanished payer, a
// retried save, a record held elsewhere), a booking's people shown, the search lists and the
// renter's last agreement, the driver dates and the added drivers.
#include "../booking/BookingFixture.h"
#include "Clearance.h"

#include "booking/inscheck/InsCheck.h"
#include "booking/lifecycle/CardDetails.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/people/People.h"
#include "booking/people/PreCheckRules.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/LicenceFunctions.h"
#include "support/UserInput.h"
#include "platform/PageControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <stdexcept>

using namespace bookingtest;
using platform::Answer;

namespace {

using peopletest::code;
using peopletest::typeClearance;

// Drives the people part of the booking screen for the tests below. A test opens a screen with
// start, puts numbers into State().PersonNumbers and text into the boxes, then calls TPeople
// directly or sends the clicks, keys and focus events a clerk would cause. Results are read in
// three places: the boxes and model of the screen, the message boxes seen through texts(), and the
// data folder through stored() and count(). The save helper stands in for the transaction a real
// booking save puts around SavePeople.
struct PeopleOnScreen : BookingFixture {
    TBookMaint* s = nullptr;

    void SetUp() override
    {
        BookingFixture::SetUp();
        // Each pair supplies the two arguments of one SetPeriodNumbers call. They are set for
        // every test of this fixture, so a result does not depend on values an earlier test left
        // in MainState.
        const int limits[][2] = {{3, 23}, {5, 25}, {6, 70}, {8, 3}, {10, 25}, {11, 75}, {12, 2}, {13, 1}};
        for (const auto& l : limits)
            MainState().SetPeriodNumbers(l[0], l[1]);
        makeFolder();
    }
    // Opens the screen for one operation and rental type and gives it a number and a rental of
    // seven days from today. The ASSERT leaves only this helper, not the calling test, so a screen
    // that is not ready also shows up as later failures. A test may call it again: s is then
    // reassigned, and widget pointers taken before may belong to another screen.
    void start(TBookingOperation op, int rentalType)
    {
        s = startOperation(op, rentalType);
        ASSERT_TRUE(s->Ready());
        // Tests that look up rows by reservation rely on this number: the clearance log row of
        // renter 57 is found under "   900    57", both numbers right-justified to six places. A
        // test of a booking without a number has to empty the box again.
        s->SetText("ReserveNo", "900");
        s->SetText("RentalFromDate", db::today().toString("dd/MM/yyyy"));
        s->SetText("RentalToDate", db::today().addDays(7).toString("dd/MM/yyyy"));
    }
    // The screen hands out its people service as the general interface, while the tests also need
    // members of TPeople itself. The cast is to a reference, so a service of another class throws
    // std::bad_cast instead of giving a null pointer.
    TPeople& people() { return dynamic_cast<TPeople&>(s->Services().People()); }
    // Goes one day beyond the full years, so the age or period is completed whatever the day the
    // test runs. On 15/06/2024, yearsAgo(24) gives 14/06/2000: a person who turned 24 the day
    // before.
    static QString yearsAgo(int years) { return db::today().addYears(-years).addDays(-1).toString("dd/MM/yyyy"); }
    // Fills what the pre-check reads for driver d, with age and held in completed years. The
    // charged group and the employment are single boxes of the booking and not per driver, so a
    // second call for another driver sets them again. The person number, licence number and
    // convictions are left to the test.
    void driverDetails(int d, int age, int held)
    {
        const QString D = QString("Driver%1").arg(d);
        s->SetText(D + "Title", "Mr");
        s->SetText(D + "Surname", "SMITH");
        s->SetText(D + "Forename", "John");
        s->SetText(D + "DOB", yearsAgo(age));
        s->SetText(D + "TestPassed", yearsAgo(held));
        setBox(s, "ChargedGroup", 0);
        setBox(s, "cbEmploymentType", 0);
        setBox(s, QString("cbLicence%1").arg(d), 0);
    }
    // Puts a renter straight into the table, past the screen. The number is given as an integer
    // but read back by the index as text of six places, which is why the tests look for "    10"
    // and not "10". Further fields are appended after the three basic ones.
    void addRenter(int number, const QString& surname, const QList<QPair<QString, QVariant>>& more = {})
    {
        QList<QPair<QString, QVariant>> values = {{"RENTER", number}, {"SURNAME", surname}, {"FORENAME", "Ann"}};
        values << more;
        add("RENTER", values);
    }
    // Runs the save's people steps in one transaction of the data folder.
    void save(bool countRental, bool failAfter = false)
    {
        // Opens the folder anew for this one save, so the transaction belongs to a database object
        // of its own and ends with it.
        auto database = db::Database::openFolder(folder);
        db::Transaction t(*database);
        people().SavePeople(*s, countRental);
        // Throws after SavePeople has finished but before the commit, so its rows are already
        // written when the transaction is abandoned. That is how a failure in a later part of a
        // booking save looks to the people part.
        if (failAfter)
            throw std::runtime_error("a later step of the save failed");
        t.commit();
    }
    // Tag 1 on a page says that the person on it is new and has to be added by the save.
    // EnterRenterAddress leaves the same mark when the clerk answers that the renter is not on
    // file, and starting a booking afresh puts it back to 0.
    void markNew(booking::BookPage page) { s->PageWidget(page)->setProperty("Tag", 1); }
    // An empty box gives a list holding one empty string, because split keeps empty parts. Calling
    // first() on the result is therefore valid, but a size of 1 does not prove that there is a
    // conviction.
    QStringList convictionLines(int d) const
    {
        return s->findChild<QPlainTextEdit*>(QString("Driver%1Convictions").arg(d))->toPlainText().split('\n');
    }
    // Answers the pre-check window, once it is shown modally, with `act`.
    void whenPreCheckShows(const std::function<void(TInsCheck&)>& act)
    {
        // Has to be armed before PreCheckDriver is called: that call shows the window modally and
        // comes back only when the window is closed, so act must type the code or press close from
        // inside. If another modal window turns up, the ASSERT leaves the lambda and act is not
        // run.
        testsupport::onModal([act](QWidget* modal) {
            auto* w = qobject_cast<TInsCheck*>(modal);
            ASSERT_NE(w, nullptr);
            act(*w);
        });
    }
};

} // namespace

// Takes a clearance through its whole life: refused by the rules, accepted with a code, shown on
// the driver's page, logged, and read back from the log. The driver is 24 and has held a licence
// for one year, the same figures that fail in the next test where no code is given.
TEST_F(PeopleOnScreen, ADriverRefusedByTheRulesPassesWithAClearanceCodeThatIsLoggedOnce)
{
    start(TBookingOperation::boNewAgreement, 1);
    // Only the payer is numbered. In rental type 1 the renter drives, so driver 1 is checked as
    // person 57, and the log row further down carries that number too.
    s->State().PersonNumbers[prPayer] = 57;
    driverDetails(1, 24, 1);
    // A starting excess that differs from the 750 typed with the code. The checks below then prove
    // that accepting the clearance replaced the value in the booking's working record and in the
    // damage liability box, which shows it with two decimals.
    s->Table("TempFile").field("FLD27").setAsCurrency(Currency::fromInt(250));
    whenPreCheckShows([](TInsCheck& w) {
        EXPECT_EQ(w.windowTitle(), "Insurance validation for Mr John SMITH");
        EXPECT_EQ(w.findChild<QLabel*>("RenterNumber")->text(), "    57");
        typeClearance(w, code("QWERT"), "750");
    });
    EXPECT_TRUE(people().PreCheckDriver(*s, 1));
    EXPECT_EQ(s->Text("Driver1Clearance"), code("QWERT"));
    EXPECT_EQ(s->Text("Driver1ClearExcess"), "750");
    EXPECT_TRUE(s->findChild<QLabel*>("Driver1Clearance")->isVisibleTo(s->PageWidget(booking::BookPage::Driver1LicenceDetails)));
    EXPECT_EQ(s->Table("TempFile").field("FLD27").asCurrency(), Currency::fromInt(750));
    EXPECT_EQ(s->Text("DamageLiability"), "750.00");
    EXPECT_EQ(people().PreCheckWindow()->ReturnResult(), 0);

    // Saving twice writes one log row for the booking and the renter who drives.
    for (int i = 0; i < 2; ++i) {
        // Each round opens the folder and commits on its own, as two separate saves of the same
        // booking would. The second round therefore meets the row of the first on disk and has to
        // recognise it, or the count below would be 2.
        auto database = db::Database::openFolder(folder);
        db::Transaction t(*database);
        people().LogClearanceCodes(*s);
        t.commit();
    }
    EXPECT_EQ(count("CLEARLOG"), 1);
    EXPECT_EQ(stored("CLEARLOG", "RESNO", "   900    57", "CLEARCODE").trimmed(), code("QWERT"));
    EXPECT_EQ(stored("CLEARLOG", "RESNO", "   900    57", "EXCESS").toInt(), 750);
    EXPECT_EQ(stored("CLEARLOG", "RESNO", "   900    57", "DEPOSIT").toInt(), 0);

    // Shown again for the booking from the log.
    s->SetText("Driver1Clearance", QString());
    // Only the code box was emptied, so it is the log that has to bring the code back. The excess
    // now reads "   750", padded to six places, where the code window had left "750"; a comparison
    // of the two texts has to allow for that.
    people().ShowClearance(*s, 1, 57);
    EXPECT_EQ(s->Text("Driver1Clearance"), code("QWERT"));
    EXPECT_EQ(s->Text("Driver1ClearExcess"), "   750");
    // The expiry shown is today plus seven days, the same day that start entered as the end of the
    // rental.
    EXPECT_EQ(s->Text("Driver1ClearExpiry"), db::today().addDays(7).toString("dd/MM/yyyy"));
    EXPECT_EQ(s->State().ClearanceExcess, Currency::fromInt(750));
}

// Type 4 has a main driver apart from the payer, so number 60 goes into the main driver's place.
// Closing the window without typing a code has to leave both the result false and the clearance
// box empty.
TEST_F(PeopleOnScreen, ARefusedDriverWithoutACodeFailsTheCheck)
{
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers[prMainDriver] = 60;
    driverDetails(1, 24, 1);
    whenPreCheckShows([](TInsCheck& w) { w.btnCloseClick(); });
    EXPECT_FALSE(people().PreCheckDriver(*s, 1));
    EXPECT_TRUE(s->Text("Driver1Clearance").isEmpty());
}

// Seven lines go in and four come out. The months run from 01 for SP10 to 06 for TS10, all of last
// year, so the newest four are TS10 (06), SP50 (05), SP40 (04) and SP30 (03), which the window
// receives newest first. The SP30 of eleven years ago is not among them.
TEST_F(PeopleOnScreen, OnlyTheFourNewestLiveConvictionsAreSent)
{
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers[prMainDriver] = 60;
    driverDetails(1, 40, 20);
    const int y = db::today().year() - 1;
    QStringList lines;
    // The month comes from the number of lines collected so far: the list is empty for SP10,
    // giving 01, and holds five lines for TS10, giving 06. With more than nine codes the fixed
    // leading 0 would produce a month of three digits.
    for (const char* c : {"SP10", "SP20", "SP30", "SP40", "SP50", "TS10"})
        lines << QString("0%1/%2 %3").arg(lines.size() + 1).arg(y).arg(c);
    lines << QString("01/%1 SP30").arg(y - 10); // long spent
    s->findChild<QPlainTextEdit*>("Driver1Convictions")->setPlainText(lines.join('\n'));
    s->findChild<QCheckBox*>("Driver1AnyConvictions")->setChecked(true);
    script({Answer::Yes}); // the minor-conviction rule is met
    EXPECT_TRUE(people().PreCheckDriver(*s, 1));
    EXPECT_TRUE(texts().last().endsWith("Confirm meets these rules"));
    TInsCheck* w = people().PreCheckWindow();
    QStringList sent;
    // The window offers four conviction boxes. The entry chosen in each begins with the
    // four-character code, so the first four characters are enough to compare, whatever
    // description follows.
    for (int i = 1; i <= 4; ++i)
        sent << w->findChild<QComboBox*>(QString("cbConvict%1").arg(i))->currentText().left(4);
    EXPECT_EQ(sent, (QStringList{"TS10", "SP50", "SP40", "SP30"}));
    // The list was put in date order.
    EXPECT_TRUE(convictionLines(1).first().startsWith(QString("01/%1").arg(y - 10)));
}

TEST_F(PeopleOnScreen, AConvictionCodeMissingFromTheListIsNeverAccepted)
{
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers[prMainDriver] = 60;
    driverDetails(1, 40, 20);
    s->findChild<QPlainTextEdit*>("Driver1Convictions")->setPlainText(QString("01/%1 QQ10").arg(db::today().year()));
    s->findChild<QCheckBox*>("Driver1AnyConvictions")->setChecked(true);
    // A code of the rules' families not in the list counts five years but cannot be chosen.
    s->findChild<QPlainTextEdit*>("Driver1Convictions")->setPlainText(QString("01/%1 CD44").arg(db::today().year()));
    // No answer for a modal window is armed here, because the refusal comes as a plain message.
    // The expected text is taken from VerdictText, so a change of wording in the rules does not
    // break the test, while a change of verdict does.
    EXPECT_FALSE(people().PreCheckDriver(*s, 1));
    EXPECT_EQ(texts().last(), precheck::VerdictText(precheck::NotChecked));
}

// Driver 1 is 18 and passed the test yesterday, yet for a reservation the check returns true and
// puts up no message. The empty texts() matters as much as the result: it shows that the clerk was
// not asked to confirm anything.
TEST_F(PeopleOnScreen, OwnInsuranceAndReservationsPassAtOnce)
{
    start(TBookingOperation::boNewReservation, 4);
    driverDetails(1, 18, 0);
    EXPECT_TRUE(people().PreCheckDriver(*s, 1));
    EXPECT_TRUE(texts().isEmpty());
}

// A person of number -1 on a page marked new gets a number from the save. As the renter drives,
// one RENTER row has to serve both roles: the count goes up by one, both places in PersonNumbers
// get the same number, and that row is counted once as a rental and once as a driver.
TEST_F(PeopleOnScreen, ANewRenterWhoDrivesIsAddedAndCountedAtBookIn)
{
    start(TBookingOperation::boNewAgreement, 1);
    // The operation is changed after start, because the screen has to be opened as a new agreement
    // first. Together with InvoiceNow and the 120 placed in FLD16, this makes the save add 120 to
    // a turnover that began at nothing.
    s->State().OperationType = TBookingOperation::boBookIn;
    s->State().InvoiceNow = true;
    s->Table("TempFile").field("FLD16").setAsCurrency(Currency::fromInt(120));
    markNew(booking::BookPage::RenterLicenceAddress);
    s->State().PersonNumbers[prPayer] = -1;
    s->SetText("RenterSurname", "NEWMAN");
    s->SetText("RenterForename", "Paul");
    s->SetText("RenterLP", "AB1 2CD");
    driverDetails(1, 40, 20);
    s->SetText("Driver1Licence", "NEWMA801010PX9AB");
    s->findChild<QPlainTextEdit*>("Driver1Convictions")->setPlainText("03/2022 SP30 - Exceeding statutory speed limit");
    const int before = count("RENTER");
    save(true);
    const int number = s->State().PersonNumbers[prPayer];
    ASSERT_GT(number, 0);
    EXPECT_EQ(s->State().PersonNumbers[prMainDriver], number);
    EXPECT_EQ(count("RENTER"), before + 1);
    // The index holds numbers as text right-justified to six places, so number 58 would have to be
    // looked up as "    58".
    const QString key = QString::number(number).rightJustified(6);
    EXPECT_EQ(stored("RENTER", "RENTER", key, "SURNAME").trimmed(), "NEWMAN");
    EXPECT_EQ(stored("RENTER", "RENTER", key, "HOMEP").trimmed(), "AB1 2CD");
    EXPECT_EQ(stored("RENTER", "RENTER", key, "LICENCE").trimmed(), "NEWMA801010PX9AB");
    EXPECT_EQ(stored("RENTER", "RENTER", key, "TOTRENTALS").toInt(), 1);
    EXPECT_EQ(stored("RENTER", "RENTER", key, "TOTDRIVER").toInt(), 1);
    EXPECT_EQ(stored("RENTER", "RENTER", key, "TURNOVER").toDouble(), 120.0);
    // The box holds the code with its description, but the record keeps only date and code:
    // "03/2022 SP30 - Exceeding statutory speed limit" is stored as "03/2022 SP30". The
    // description is put back from the code list when the driver is shown again.
    EXPECT_EQ(stored("RENTER", "RENTER", key, "CONVICT").trimmed(), "03/2022 SP30");
    EXPECT_EQ(stored("RENTER", "RENTER", key, "L_CONVICT"), "True");
    // The licence type is kept as a text of three digits counted from 001, while the box counts
    // from 0. Position 0 is stored as "001"; in a later test "002" is read back as position 1.
    EXPECT_EQ(stored("RENTER", "RENTER", key, "LICTYPE"), "001");
    EXPECT_EQ(stored("RENTER", "RENTER", key, "D_BIRTH"), db::today().addYears(-40).addDays(-1).toString("dd/MM/yyyy"));
    // A company added next takes the next number of the same counter.
    start(TBookingOperation::boNewAgreement, 3);
    // For a company the mark for a new entry sits on the company search widget and not on a page,
    // so markNew cannot be used here.
    s->findChild<QWidget*>("CompanySearch")->setProperty("Tag", 1);
    s->SetText("CompanyName", "ACME LTD");
    // The driver is the person added above, so the only new number drawn by this save is the
    // company's. It has to be number + 1, which shows that renters and companies draw from one
    // counter and that the two tables do not hand out numbers of their own.
    s->State().PersonNumbers[prMainDriver] = number;
    save(false);
    EXPECT_EQ(s->State().PersonNumbers[prPayer], number + 1);
    EXPECT_EQ(stored("COMPANY", "ID", QString::number(number + 1).rightJustified(6), "CONAME").trimmed(), "ACME LTD");
}

// The places of PersonNumbers are payer, main driver, first and second additional driver, and a 0
// means nobody. Payer 10 does not drive, so his rentals go from 2 to 3 and his drives stay at 0.
// Driver 11 goes from 4 to 5 drives and has no rental, and driver 12 gets his first drive.
TEST_F(PeopleOnScreen, RentalCountsAndTurnoverByRole)
{
    addRenter(10, "PAYER", {{"TURNOVER", 500.0}, {"TOTRENTALS", 2}});
    addRenter(11, "DRIVER", {{"TOTDRIVER", 4}});
    addRenter(12, "EXTRA");
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers = {10, 11, 12, 0};
    s->SetText("RenterSurname", "PAYER");
    driverDetails(1, 40, 20);
    s->SetText("Driver2Surname", "EXTRA");
    // A credit note takes its amount off the turnover: 500 less the 80 in FLD16 leaves 420. The
    // rental counts still go up here, because they follow the countRental argument of the save and
    // not the sign of the amount.
    s->State().OperationType = TBookingOperation::boCreditNote;
    s->Table("TempFile").field("FLD16").setAsCurrency(Currency::fromInt(80));
    save(true);
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "TOTRENTALS").toInt(), 3);
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "TOTDRIVER").toInt(), 0);
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "TURNOVER").toDouble(), 420.0);
    EXPECT_EQ(stored("RENTER", "RENTER", "    11", "TOTDRIVER").toInt(), 5);
    EXPECT_EQ(stored("RENTER", "RENTER", "    11", "TOTRENTALS").toInt(), 0);
    EXPECT_EQ(stored("RENTER", "RENTER", "    12", "TOTDRIVER").toInt(), 1);
    // An amendment leaves the counts and the turnover alone.
    s->State().OperationType = TBookingOperation::boAmend;
    // FLD16 still holds the 80, so a save that applied the amount again would give 340. Both the
    // operation and countRental differ from the save before, which leaves turnover and drives at
    // 420 and 5.
    save(false);
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "TURNOVER").toDouble(), 420.0);
    EXPECT_EQ(stored("RENTER", "RENTER", "    11", "TOTDRIVER").toInt(), 5);
}

// Type 2 names no driver at all. The save puts the company's own number, 30, into the main
// driver's place, and the unchanged RENTER count shows that no person is made up to fill it.
TEST_F(PeopleOnScreen, AnAuthorisedDriversOnlyCompanyRentalNamesTheCompanyAsDriver)
{
    add("COMPANY", {{"COMPANY", 30}, {"CONAME", "ACME LTD"}});
    start(TBookingOperation::boNewAgreement, 2);
    s->State().PersonNumbers = {30, 0, 0, 0};
    s->SetText("CompanyName", "ACME LTD");
    const int renters = count("RENTER");
    save(true);
    EXPECT_EQ(s->State().PersonNumbers[prMainDriver], 30);
    EXPECT_EQ(count("RENTER"), renters);
}

// One other renter is on file on purpose. If the save went on after failing to find number 99, it
// could add a row or overwrite the record the table happens to stand on; the count of 1 and the
// untouched surname OTHER rule out both.
TEST_F(PeopleOnScreen, APayerNoLongerOnFileRefusesTheSave)
{
    addRenter(10, "OTHER");
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers = {99, 0, 0, 0};
    s->SetText("RenterSurname", "GONE");
    try {
        save(false);
        // FAIL records the failure and returns from the test; it does not throw, so the catch
        // below cannot swallow it.
        FAIL() << "the save went on";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString(e.what()), "The renter 99 of this booking is no longer on file, so the booking cannot be saved");
    }
    EXPECT_EQ(count("RENTER"), 1);
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "SURNAME").trimmed(), "OTHER");
}

// A failed save takes its rows back with the transaction, but the screen's State is not part of it
// and keeps the number drawn. The next attempt must therefore still treat the person as new,
// although the number is no longer -1. Otherwise it would look for a record that was rolled back,
// or add nobody.
TEST_F(PeopleOnScreen, ARetriedSaveAddsTheNewPersonOnce)
{
    start(TBookingOperation::boNewAgreement, 1);
    markNew(booking::BookPage::RenterLicenceAddress);
    s->State().PersonNumbers[prPayer] = -1;
    s->SetText("RenterSurname", "RETRY");
    driverDetails(1, 40, 20);
    const int before = count("RENTER");
    EXPECT_THROW(save(false, true), std::runtime_error);
    EXPECT_THROW(save(false, true), std::runtime_error);
    EXPECT_EQ(count("RENTER"), before);
    // Read after the second failure and before the save that succeeds. Comparing it afterwards
    // shows that the number already on the screen is the one the row finally gets, so repeated
    // attempts leave no gaps in the counter.
    const int drawn = s->State().PersonNumbers[prPayer];
    save(false);
    EXPECT_EQ(count("RENTER"), before + 1);
    // The failed attempts gave their number back: the person has the number they drew.
    EXPECT_EQ(s->State().PersonNumbers[prPayer], drawn);
    EXPECT_EQ(stored("RENTER", "RENTER", QString::number(drawn).rightJustified(6), "SURNAME").trimmed(), "RETRY");
}

// The record is held by a second screen in the same process, which is enough for the save to find
// it locked. The save must neither fail nor skip the renter: it announces that it is waiting and
// writes as soon as the record is free.
TEST_F(PeopleOnScreen, ARenterEditedElsewhereIsWaitedFor)
{
    addRenter(10, "BUSY");
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers = {10, 0, 0, 0};
    s->SetText("RenterSurname", "BUSY");
    // Another agreement screen on the same folder holds the record.
    TBookMaint* second = openScreen();
    ASSERT_TRUE(second->Ready());
    db::Table& other = second->Table("Renter");
    other.setIndexName("RENTER");
    ASSERT_TRUE(other.seek("    10", db::SeekMode::Exact));
    other.edit();
    // Releases the record at the moment the waiting message appears, since nothing else in the
    // test would end the wait. The state is checked first because the message may come more than
    // once, while the edit can be cancelled only the first time.
    boxes().onBox = [&other](const platform::BoxRequest& r) {
        if (r.text.startsWith("Waiting for data on ") && other.state() == db::TableState::Edit)
            other.cancel();
    };
    save(false);
    EXPECT_TRUE(texts().contains("Waiting for data on renter details"));
    // Today's date in the record proves that the save went on to write the renter after the wait,
    // and did not merely show the message and give up.
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "D_LASTBOOK"), db::today().toString("dd/MM/yyyy"));
}

TEST_F(PeopleOnScreen, ABookingsPeopleAreShownAndUnknownLinesKept)
{
    // A record with old and untidy contents, one case in each field. "2003 SP30" has no month and
    // is read as 01/2003, with a request to check the dates; ZZ99 is not in the code list; the
    // second accident line has no date; the clearance ran out yesterday. Showing the driver has to
    // cope with them all and saving must lose none of the lines.
    addRenter(10, "SMITH",
              {{"CONVICT", "2003 SP30\n01/2020 ZZ99\n05/2021 TS10"},
               {"ACCIDENT", "03/2019 Rear-ended at lights\nold note without a date"},
               {"LICTYPE", "002"},
               {"LICGROUPS", "YNY"},
               {"D_BIRTH", QDate(1960, 2, 29)},
               {"CLEARANCE", code("OLDCD")},
               {"CLEAREXP", db::today().addDays(-1)},
               {"CLEARXS", 500}});
    start(TBookingOperation::boNewAgreement, 1);
    // The same number in both places makes the renter the driver too, so one record fills the
    // renter pages and the pages of driver 1.
    s->State().PersonNumbers = {10, 10, 0, 0};
    ASSERT_TRUE(people().ShowPeople(*s));
    EXPECT_TRUE(texts().contains("Please check driver SMITH's month/year conviction dates"));
    EXPECT_EQ(s->Text("RenterSurname"), "SMITH");
    EXPECT_EQ(s->Text("Driver1Surname"), "SMITH");
    // A dated line whose code is no longer in the list is listed, marked as unknown.
    const QStringList listed = convictionLines(1);
    ASSERT_EQ(listed.size(), 3);
    EXPECT_TRUE(listed[0].startsWith("01/2003 SP30 - Exceeding statutory speed limit"));
    EXPECT_EQ(listed[1], "01/2020 ZZ99 - Unknown conviction code");
    EXPECT_TRUE(listed[2].startsWith("05/2021 TS10 - "));
    EXPECT_EQ(s->findChild<QPlainTextEdit*>("Driver1Accidents")->toPlainText(), "03/2019 Rear-ended at lights");
    // LICTYPE "002" becomes position 1 of the box, as the stored numbers begin at 001. In
    // LICGROUPS each letter stands for one box by its place, so the N in the middle of "YNY"
    // leaves the second box clear.
    EXPECT_EQ(s->ListIndex("cbLicence1"), 1);
    EXPECT_FALSE(s->findChild<QCheckBox*>("Driver1Group2")->isChecked());
    EXPECT_EQ(s->Text("Driver1Age"), precheck::YearsAndMonthsText(QDate(1960, 2, 29), db::today()));
    // A clearance run out is taken off the record at once.
    EXPECT_TRUE(s->Text("Driver1Clearance").isEmpty());
    // Checked before the save below on purpose: it is ShowPeople itself that writes the record
    // here, and a caller has to reckon with that even if the booking is only looked at.
    EXPECT_TRUE(stored("RENTER", "RENTER", "    10", "CLEARANCE").trimmed().isEmpty());

    save(false);
    // The text comes from the list on the screen, where the first line has already gained its
    // month, so it is stored as 01/2003. The unknown code is kept with its date as well.
    const QString convict = stored("RENTER", "RENTER", "    10", "CONVICT");
    EXPECT_TRUE(convict.contains("01/2003 SP30")) << qPrintable(convict);
    EXPECT_TRUE(convict.contains("01/2020 ZZ99")) << qPrintable(convict);
    EXPECT_TRUE(convict.contains("05/2021 TS10")) << qPrintable(convict);
    const QString accident = stored("RENTER", "RENTER", "    10", "ACCIDENT");
    // The undated note was not in the list shown to the clerk, so a save that wrote back only the
    // visible lines would delete it from the record.
    EXPECT_TRUE(accident.contains("old note without a date")) << qPrintable(accident);
    EXPECT_TRUE(accident.contains("03/2019 Rear-ended at lights"));
}

// ShowPeople returns false as soon as a person with a number cannot be found, and the message says
// which role and number it was. Places holding 0 are passed over: with 10, 10, 0 and 80 the
// missing first additional driver raises no complaint and 80 is the one reported.
TEST_F(PeopleOnScreen, ABookingWhosePayerIsGoneIsNotShown)
{
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers = {77, 0, 0, 0};
    EXPECT_FALSE(people().ShowPeople(*s));
    EXPECT_EQ(texts().last(), "Renter number77 is not on file");
    // A driver gone names the driver by role and number.
    addRenter(10, "SMITH");
    const struct {
        std::array<std::int32_t, 4> people;
        const char* text;
    } drivers[] = {{{10, 78, 0, 0}, "Main driver number78 is not on file"},
                   {{10, 10, 79, 0}, "First additional driver number79 is not on file"},
                   {{10, 10, 0, 80}, "Second additional driver number80 is not on file"}};
    for (const auto& d : drivers) {
        s->State().PersonNumbers = d.people;
        EXPECT_FALSE(people().ShowPeople(*s)) << d.text;
        EXPECT_EQ(texts().last(), d.text);
    }
}

// SearchKey returns the text the search box should now have and moves the table to the first
// match, but does not fill the box itself. The test therefore writes the result back before each
// next key, as the key handling of the screen has to do.
TEST_F(PeopleOnScreen, SearchAsYouTypeKeepsOnlyMatchingText)
{
    addRenter(1, "SMITH");
    addRenter(12, "SMYTHE");
    addRenter(3, "JONES");
    start(TBookingOperation::boNewAgreement, 4);
    people().RenterBrowse(*s, 1);
    EXPECT_TRUE(s->findChild<QWidget*>("RenterSearch")->isVisible());
    EXPECT_EQ(s->Text("RenterSearchLabel"), "Enter surname");
    EXPECT_EQ(people().SearchKey(*s, false, "s", false), "S");
    s->SetText("RenterSearchText", "S");
    EXPECT_EQ(people().SearchKey(*s, false, "m", false), "SM");
    s->SetText("RenterSearchText", "SM");
    // "SMX" matches no surname, so the key is dropped: the text stays "SM" and the table stays on
    // SMITH. The next key is then judged against "SM" again, and "SMY" moves on to SMYTHE.
    EXPECT_EQ(people().SearchKey(*s, false, "x", false), "SM");
    EXPECT_EQ(s->Table("Renter").field("SURNAME").asString().trimmed(), "SMITH");
    EXPECT_EQ(people().SearchKey(*s, false, "y", false), "SMY");
    EXPECT_EQ(s->Table("Renter").field("SURNAME").asString().trimmed(), "SMYTHE");
    // Changing the order changes what the same box is compared with, so the text typed for the
    // surname has to go before digits are typed. After that "1" and "12" are both accepted, and
    // the second finds renter 12.
    people().SetSearchOrder(*s, TPersonSearch::ByNumber);
    EXPECT_EQ(s->Text("RenterSearchLabel"), "Enter renter number");
    s->SetText("RenterSearchText", "");
    EXPECT_EQ(people().SearchKey(*s, false, "1", false), "1");
    s->SetText("RenterSearchText", "1");
    EXPECT_EQ(people().SearchKey(*s, false, "2", false), "12");
    EXPECT_EQ(s->Table("Renter").field("RENTER").asInteger(), 12);
    // Takes the record the table stands on, which is where the last accepted key left it. The list
    // was opened with subject 1, so the number goes to the payer; the summary in the header is
    // filled in the same step.
    people().ChooseRenter(*s);
    EXPECT_FALSE(s->findChild<QWidget*>("RenterSearch")->isVisible());
    EXPECT_EQ(s->State().PersonNumbers[prPayer], 12);
    EXPECT_EQ(s->Text("RenterSurname"), "SMYTHE");
    EXPECT_EQ(s->Text("DRenterName"), "Ann SMYTHE");
}

// Details are collected from several earlier bookings, newest first, and not all from one. LastRa,
// the first proof of identity, the card and the cover come from agreement 500, while the second
// proof comes from the later reservation. Each piece is taken from the newest booking that may
// supply it.
TEST_F(PeopleOnScreen, TheLastAgreementGivesIdsCardAndCover)
{
    addRenter(10, "SMITH");
    // Oldest first: an agreement paid by card with ID1, a later one with another card and
    // cover, then a reservation with ID2.
    add("BOOKING", {{"RESNO", 1}, {"RA_NO", 400}, {"RENTER", 10}, {"METHOD", "VISA"}, {"CARDNUMBER", "4111"}, {"ID1", "001"}});
    // The card numbers as saves write them: enciphered (the older one in clear, as an older
    // version left it).
    add("BOOKING", {{"RESNO", 2}, {"RA_NO", 500}, {"RENTER", 10}, {"METHOD", "VISA"}, {"CARDNUMBER", EncipherCardNumber("4222")},
                    {"ID1", "002"}, {"COICOMPANY", "SAFE INSURE"}, {"COIPOLICY", "P1"}, {"COIEXPIRY", db::today().addYears(1)}});
    // An agreement number of 0 marks a booking that is a reservation only. It must not become the
    // last agreement, yet its ID2 of "003" is still used and gives position 2 of the second box.
    add("BOOKING", {{"RESNO", 3}, {"RA_NO", 0}, {"RENTER", 10}, {"ID2", "003"}});
    // The newest row and the highest agreement number, but a credit note, so it has to be passed
    // over. If it were used, LastRa would read 600 and the first proof would stand at position 2
    // instead of 1.
    add("BOOKING", {{"RESNO", 4}, {"RA_NO", 600}, {"RENTER", 10}, {"CREDNOTE", true}, {"ID1", "003"}});
    start(TBookingOperation::boNewAgreement, 5); // renter drives, own insurance
    s->State().CardPayTypes = {"VISACC "};
    s->State().PersonNumbers[prPayer] = 10;
    // Accepts the offer to take over the insurance cover of the last rental; the cover boxes and
    // the model are checked below on the strength of this answer.
    script({Answer::Yes});
    people().GetPreviousRenter(*s);
    EXPECT_EQ(s->Text("LastRa"), "   500");
    EXPECT_EQ(s->ListIndex("cbID1"), 1);
    EXPECT_EQ(s->ListIndex("cbID2"), 2);
    EXPECT_EQ(s->Table("TempFile").field("METHOD").asString().trimmed(), "VISA");
    // The number is shown deciphered, although the row holds it enciphered. It is 4222 from
    // agreement 500 and not the 4111 of the older one.
    EXPECT_EQ(s->Text("CreditCardNumber"), "4222");
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().last().startsWith("This was the last COI detail from the last rental this renter had.\n"));
    EXPECT_EQ(s->Text("COICompany"), "SAFE INSURE");
    // They are the booking's: the model holds them as the save will keep them.
    EXPECT_EQ(s->Model().ProofOfId, (std::array<QString, 3>{"002", "003", ""}));
    // The model is checked as well as the boxes, because details that had reached only the boxes
    // would look right on the screen and still be missing from the booking that is saved.
    EXPECT_EQ(s->Model().CardNumber, "4222");
    EXPECT_EQ(s->Model().COICompany, "SAFE INSURE");
    EXPECT_EQ(s->Model().COIPolicy, "P1");
    EXPECT_EQ(s->Model().COIExpiry, db::today().addYears(1));
    EXPECT_EQ(s->Text("COIExpiry"), FormatDateDMY(db::today().addYears(1)));
}

// The default expiry is the day before the 70th birthday. Someone born on 29/02/1960 has no such
// day in 2030, so the birthday falls on 28/02 and the expiry on 27/02/2030. For 15/06/1980 the
// result is 14/06/2050. Text that is no date gives an empty age and not a wrong one.
TEST_F(PeopleOnScreen, DriverDatesGiveTheDefaultExpiryAndAgeTexts)
{
    start(TBookingOperation::boNewAgreement, 4);
    s->SetText("Driver1DOB", "29/02/1960");
    people().DriverDOBExit(*s, 1);
    EXPECT_EQ(s->Text("Driver1ExpiryDate"), "27/02/2030");
    s->SetText("Driver1DOB", "15/06/1980");
    people().DriverDOBExit(*s, 1);
    EXPECT_EQ(s->Text("Driver1ExpiryDate"), "27/02/2030"); // an expiry entered is kept
    // Driver 2 has no expiry yet, unlike driver 1 above, so here the same date of birth does
    // produce the default.
    s->SetText("Driver2DOB", "15/06/1980");
    people().DriverDOBExit(*s, 2);
    EXPECT_EQ(s->Text("Driver2ExpiryDate"), "14/06/2050");
    EXPECT_EQ(s->Text("Driver2Age"), precheck::YearsAndMonthsText(QDate(1980, 6, 15), db::today()));
    s->SetText("Driver3DOB", "xx/yy/zzzz");
    people().DriverDOBExit(*s, 3);
    EXPECT_TRUE(s->Text("Driver3Age").isEmpty());
}

// Each click offers the next place that is free. A yes shows the driver's tab and puts -1 into
// PersonNumbers, meaning a person still to be chosen or added. With both places taken a third
// click has to do nothing, so the number of messages stays the same.
TEST_F(PeopleOnScreen, AddDriverOffersOneAdditionalDriverPerClick)
{
    start(TBookingOperation::boNewAgreement, 4);
    auto* tabs = s->findChild<platform::PageControl*>("MaintTab");
    const int d2 = s->MainIndex(booking::MainPage::Driver2);
    const int d3 = s->MainIndex(booking::MainPage::Driver3);
    script({Answer::Yes, Answer::Yes});
    s->Services().Command(*s, "btnAddAdditional", "Add &driver");
    EXPECT_EQ(texts().last(), "Do you want to add an additional driver");
    EXPECT_TRUE(tabs->isTabVisible(d2));
    EXPECT_EQ(s->State().PersonNumbers[prAdditional1], -1);
    s->Services().Command(*s, "btnAddAdditional", "Add &driver");
    EXPECT_EQ(texts().last(), "Do you want to add another additional driver");
    EXPECT_TRUE(tabs->isTabVisible(d3));
    const int shown = int(texts().size());
    s->Services().Command(*s, "btnAddAdditional", "Add &driver");
    EXPECT_EQ(texts().size(), shown);
}

// The driver of a vehicle that is delivered may not be known yet, so answering that the renter is
// new fills driver 1 with fixed values in place of real licence details. This happens with the
// renter as driver (type 1) and the delivery box ticked before the page is entered.
TEST_F(PeopleOnScreen, ANewRenterOfADeliveredVehicleGetsThePlaceholderDriver)
{
    start(TBookingOperation::boNewReservation, 1);
    s->findChild<QCheckBox*>("IsDelivered")->setChecked(true);
    script({Answer::No});
    people().EnterRenterAddress(*s);
    EXPECT_EQ(texts().last(), "Has the renter rented before or are they already on your renter database");
    EXPECT_EQ(s->State().PersonNumbers[prPayer], -1);
    EXPECT_EQ(s->Text("Driver1Licence"), "DELIVERED");
    EXPECT_EQ(s->Text("Driver1DOB"), "01/01/1970");
    EXPECT_EQ(s->Text("Driver1ExpiryDate"), "31/12/2045");
    EXPECT_EQ(s->ListIndex("cbLicence1"), 2);
    // With a surname there the question is not asked again.
    const int asked = int(texts().size());
    // The surname is what tells EnterRenterAddress that the page is in use. Without this condition
    // the clerk would be asked again on every return to the page.
    s->SetText("RenterSurname", "X");
    people().EnterRenterAddress(*s);
    EXPECT_EQ(texts().size(), asked);
}

// The window keeps its entries after it is closed, and AddConvictionClipboard takes them over for
// driver 2, whose date of birth is still empty. The date, the conviction and the tick for having
// convictions have to arrive together. The month typed as 3 becomes 03 in the driver's list.
TEST_F(PeopleOnScreen, TheStandAloneCheckCopiesIntoADriverWithoutADateOfBirth)
{
    start(TBookingOperation::boNewAgreement, 4);
    TInsCheck* w = people().PreCheckWindow();
    // Form type 1 with no name is the check opened by itself and not for a driver of the booking.
    // It has to be set before show, because the window prepares itself for its type when it
    // appears.
    w->SetFormType(1, QString());
    w->show();
    w->findChild<QLineEdit*>("DateOfBirth")->setText("01/02/1980");
    w->findChild<QLineEdit*>("DatePassed")->setText("01/02/2000");
    w->findChild<QComboBox*>("cbGroup")->setCurrentIndex(0);
    w->findChild<QComboBox*>("cbEmployment")->setCurrentIndex(0);
    w->findChild<QLineEdit*>("Month1")->setText("3");
    w->findChild<QLineEdit*>("Year1")->setText(QString::number(db::today().year() - 1));
    w->findChild<QComboBox*>("cbConvict1")->setCurrentIndex(w->CodePosition("DR10"));
    w->btnCheckClick();
    // The verdict does not stop the copying: a declined check is still worth taking over, since
    // what is copied is the data entered and not an approval.
    ASSERT_EQ(w->ReturnResult(), precheck::Declined);
    w->btnCloseClick();
    script({Answer::Yes});
    people().AddConvictionClipboard(*s, 2);
    EXPECT_EQ(texts().last(), "Do you want to copy the conviction code information from the clipboard to this driver");
    EXPECT_EQ(s->Text("Driver2DOB"), "01/02/1980");
    EXPECT_TRUE(convictionLines(2).first().startsWith(QString("03/%1 DR10 - ").arg(db::today().year() - 1)));
    EXPECT_TRUE(s->findChild<QCheckBox*>("Driver2AnyConvictions")->isChecked());
}

// Works through real key events, so it covers what the tests of SearchKey leave out: that the box
// takes the text SearchKey allows. Z after "BR" matches neither BROWN nor BRYANT and is refused, Y
// gives "BRY", and backspace goes back to "BR".
TEST_F(PeopleOnScreen, KeysTypedIntoTheRenterListSearchAndEnterChooses)
{
    addRenter(5, "BROWN");
    addRenter(6, "BRYANT");
    start(TBookingOperation::boNewAgreement, 4);
    // Subject 2 is the main driver. The subject decides where the chosen person goes, so the same
    // list and the same Enter key fill the driver's place here and the payer's place when opened
    // with 1.
    people().RenterBrowse(*s, 2);
    auto* text = s->findChild<QLineEdit*>("RenterSearchText");
    // sendEvent delivers the key at once and returns after it has been handled, so the text can be
    // checked on the next line without running the event loop.
    auto press = [text](Qt::Key key, const QString& t) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, t);
        QApplication::sendEvent(text, &e);
    };
    press(Qt::Key_B, "b");
    press(Qt::Key_R, "r");
    press(Qt::Key_Z, "z");
    EXPECT_EQ(text->text(), "BR");
    press(Qt::Key_Y, "y");
    EXPECT_EQ(text->text(), "BRY");
    press(Qt::Key_Backspace, QString());
    EXPECT_EQ(text->text(), "BR");
    press(Qt::Key_Y, "y");
    press(Qt::Key_Return, "\r");
    EXPECT_FALSE(s->findChild<QWidget*>("RenterSearch")->isVisible());
    EXPECT_EQ(s->State().PersonNumbers[prMainDriver], 6);
    EXPECT_EQ(s->Text("Driver1Surname"), "BRYANT");
    EXPECT_EQ(s->Text("DDriverName"), "Ann BRYANT");
}

TEST_F(PeopleOnScreen, AStandAloneCheckDuringABookingStartsWithItsGroupAndEmployment)
{
    start(TBookingOperation::boNewAgreement, 4);
    setBox(s, "ChargedGroup", 2);
    setBox(s, "cbEmploymentType", 3);
    // Leaving the employment box is what hands the group and the employment to the window. Setting
    // the boxes alone would not be enough, so this call has to come after both and before the
    // window is shown.
    people().cbEmploymentTypeExit(*s);
    TInsCheck* w = people().PreCheckWindow();
    w->SetFormType(1, QString());
    w->show();
    EXPECT_EQ(w->findChild<QComboBox*>("cbGroup")->currentIndex(), 2);
    EXPECT_EQ(w->findChild<QComboBox*>("cbEmployment")->currentIndex(), 3);
    w->btnCloseClick();
    // The presets are used once.
    w->show();
    // Position -1 means nothing chosen. If the presets stayed, the next check would begin with the
    // group of a booking it has nothing to do with.
    EXPECT_EQ(w->findChild<QComboBox*>("cbGroup")->currentIndex(), -1);
    w->btnCloseClick();
}

// Follows one line through its panel. In StartLineEdit the third argument is true for accidents
// and false for convictions, and the last is 1 to add and 2 to edit. The panel closes only when
// LinePanelExit returns true; until then its contents are kept so that the clerk can correct them.
TEST_F(PeopleOnScreen, AccidentLinesAreAddedEditedAndDeletedOnTheirPanel)
{
    start(TBookingOperation::boNewAgreement, 4);
    auto* list = s->findChild<QPlainTextEdit*>("Driver1Accidents");
    auto* panel = s->findChild<QWidget*>("Driver1AccidentPanel");
    people().StartLineEdit(*s, 1, true, 1);
    EXPECT_FALSE(panel->isHidden());
    s->SetText("Driver1AccMonth", "13");
    s->SetText("Driver1AccYear", "2019");
    s->SetText("Driver1AccDetails", "Rear-ended at lights");
    // Month 13 is outside 1 to 12 and year 1899 lies before 1900. Each is reported by itself, and
    // the list is not touched until both are in range. The month typed as 3 is then stored as 03,
    // which keeps the lines equal in form.
    EXPECT_FALSE(people().LinePanelExit(*s, 1, true));
    EXPECT_EQ(texts().last(), "The maximum value is 12");
    EXPECT_FALSE(panel->isHidden());
    s->SetText("Driver1AccMonth", "3");
    s->SetText("Driver1AccYear", "1899");
    EXPECT_FALSE(people().LinePanelExit(*s, 1, true));
    EXPECT_EQ(texts().last(), "The minimum value is 1900");
    s->SetText("Driver1AccYear", "2019");
    EXPECT_TRUE(people().LinePanelExit(*s, 1, true));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(list->toPlainText(), "03/2019 Rear-ended at lights");

    // Editing fills the boxes from the line.
    people().StartLineEdit(*s, 1, true, 2);
    EXPECT_EQ(s->Text("Driver1AccMonth"), "03");
    EXPECT_EQ(s->Text("Driver1AccYear"), "2019");
    EXPECT_EQ(s->Text("Driver1AccDetails"), "Rear-ended at lights");
    s->SetText("Driver1AccDetails", "Parked car hit");
    EXPECT_TRUE(people().LinePanelExit(*s, 1, true));
    EXPECT_EQ(list->toPlainText(), "03/2019 Parked car hit");

    // Rejecting stores nothing.
    people().StartLineEdit(*s, 1, true, 1);
    s->SetText("Driver1AccYear", "2020");
    // Leaving a panel normally stores its line, and closing it after a rejection leads to the same
    // exit. RejectLine therefore has to come first and cancel the edit, so that the exit which
    // follows finds nothing to store.
    people().RejectLine(*s, 1, true);
    people().LinePanelExit(*s, 1, true);
    EXPECT_EQ(list->toPlainText(), "03/2019 Parked car hit");

    people().DeleteLine(*s, 1, true);
    EXPECT_TRUE(list->toPlainText().isEmpty());
}

TEST_F(PeopleOnScreen, ConvictionLinesAreKeptInDateOrder)
{
    start(TBookingOperation::boNewAgreement, 4);
    auto* choice = s->findChild<QComboBox*>("cbConvict2");
    // Looks a code up by the beginning of the entry, as the description follows it. A code that is
    // not in the list gives -1, which as a position means that nothing is chosen.
    const auto positionOf = [choice](const QString& code) {
        for (int i = 0; i < choice->count(); ++i)
            if (choice->itemText(i).startsWith(code))
                return i;
        return -1;
    };
    people().StartLineEdit(*s, 2, false, 1);
    s->SetText("Driver2Month", "6");
    s->SetText("Driver2Year", "2022");
    choice->setCurrentIndex(positionOf("SP30"));
    EXPECT_TRUE(people().LinePanelExit(*s, 2, false));
    // Entered second but older: 01/2021 has to end up above 06/2022. Comparing the texts would
    // give the same order here, so the test does not tell the two ways of sorting apart.
    people().StartLineEdit(*s, 2, false, 1);
    s->SetText("Driver2Month", "1");
    s->SetText("Driver2Year", "2021");
    choice->setCurrentIndex(positionOf("TS10"));
    EXPECT_TRUE(people().LinePanelExit(*s, 2, false));
    QStringList lines = convictionLines(2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("01/2021 TS10 - "));
    EXPECT_TRUE(lines[1].startsWith("06/2022 SP30 - "));
    // A line whose code is no longer in the list opens with no conviction chosen; leaving
    // without choosing one changes nothing.
    s->findChild<QPlainTextEdit*>("Driver2Convictions")->setPlainText("05/2020 QQ99 - gone");
    people().StartLineEdit(*s, 2, false, 2);
    EXPECT_EQ(choice->currentIndex(), -1);
    EXPECT_EQ(s->Text("Driver2Month"), "05");
    // Leaving returns true and closes the panel although no code is chosen. The line must come
    // through unchanged, because the clerk may only have opened it to look, and its old code could
    // not be chosen again.
    EXPECT_TRUE(people().LinePanelExit(*s, 2, false));
    EXPECT_EQ(convictionLines(2), QStringList{"05/2020 QQ99 - gone"});
}

// StartOperation is called on the same screen and not on a new one, so anything it does not clear
// would reach the next booking. A mark left behind would have the save add a person nobody
// entered, and a number of -1 would keep the question from being asked again.
TEST_F(PeopleOnScreen, ABookingStartedAfreshForgetsThePeopleMarkedNew)
{
    start(TBookingOperation::boNewAgreement, 4);
    script({Answer::No});
    people().EnterRenterAddress(*s);
    EXPECT_EQ(s->PageWidget(booking::BookPage::RenterLicenceAddress)->property("Tag").toInt(), 1);
    s->SetText("Driver1Clearance", code("ABCDE"));
    s->StartOperation(TBookingOperation::boNewAgreement, 4, false);
    EXPECT_EQ(s->PageWidget(booking::BookPage::RenterLicenceAddress)->property("Tag").toInt(), 0);
    EXPECT_EQ(s->State().PersonNumbers[prPayer], 0);
    EXPECT_EQ(s->Text("Driver1ClearExcess"), "0");
    // Empties the record of messages, so that the comparison below finds just the question of the
    // second booking and cannot be satisfied by the first.
    responder->seen.clear();
    script({Answer::No});
    people().EnterRenterAddress(*s);
    EXPECT_EQ(texts(), QStringList{"Has the renter rented before or are they already on your renter database"});
}

// ---- layout by rental type, remove buttons, name copies, summaries ---------------------------

namespace {

bool tabShown(TBookMaint* s, booking::BookPage page) { return s->PageShown(page); }

// The tab text is asked from the inner tabs of the given main page, so page has to lie on main;
// its position is looked up through the page widget and does not depend on the order of the tabs.
QString tabText(TBookMaint* s, booking::MainPage main, booking::BookPage page)
{
    platform::PageControl* tabs = s->InnerTabs(main);
    return tabs->tabText(tabs->indexOf(s->PageWidget(page)));
}

// Hands the widget a focus-out event directly. The handlers for leaving a box then run without the
// window being shown and without the box having had the focus, which keeps these tests independent
// of the window system.
void leave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

TEST_F(PeopleOnScreen, ThePagesAreLaidOutByTheRentalType)
{
    using P = booking::BookPage;
    // One row for each rental type tested: which pages are shown, the texts naming payer and
    // driver, and whether a further driver may be added. In type 1 the renter's address page
    // serves for the driver as well, so the driver has none. Type 2 has no named driver, so the
    // whole driver page is gone.
    const struct Case {
        int type;
        bool driver1, address, details, contact, company, coi;
        const char *payee, *driver, *payer, *addressTab, *order;
        bool addDriver;
    } cases[] = {
        {1, true, false, true, false, false, false, "Driver is paying", "Named drivers only", "Payee is an individual",
         "Licence address", "Order number", true},
        {2, false, false, false, false, true, true, "Company is paying", "Unnamed but authorised drivers only",
         "Payee is a company", "Licence address", "Order number", false},
        {3, true, true, true, false, true, false, "Company is paying", "Named drivers only", "Payee is a company",
         "Licence address", "Order number", true},
        {4, true, true, true, false, false, false, "Individual is paying", "Named drivers only",
         "Payee is an individual", "Licence address", "Order number", true},
        {6, true, true, true, false, false, true, "Individual is paying", "Named drivers only", "Payee is an individual",
         "Licence address", "Order number", true},
        {7, true, true, false, true, true, true, "Company is paying", "Named drivers only", "Payee is a company",
         "Delivery address", "PB number", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        start(TBookingOperation::boNewAgreement, c.type);
        auto* mainTabs = s->findChild<platform::PageControl*>("MaintTab");
        EXPECT_EQ(mainTabs->isTabVisible(s->MainIndex(booking::MainPage::Driver1)), c.driver1);
        // With the main driver page hidden, as in type 2, the state of the pages inside it says
        // nothing, so they are compared only for types that show it.
        if (c.driver1) {
            EXPECT_EQ(tabShown(s, P::Driver1LicenceAddress), c.address);
            EXPECT_EQ(tabShown(s, P::Driver1LicenceDetails), c.details);
            EXPECT_EQ(tabShown(s, P::Driver1ContactDetails), c.contact);
            // The warning is the counterpart of the address page: it is visible exactly where the
            // driver has no address page of his own, which in this table is type 1.
            EXPECT_EQ(s->findChild<QLabel*>("ForenameWarning")->isHidden(), c.address);
        }
        EXPECT_EQ(tabText(s, booking::MainPage::Driver1, P::Driver1LicenceAddress), c.addressTab);
        EXPECT_EQ(tabShown(s, P::CompanyTab), c.company);
        EXPECT_EQ(tabShown(s, P::RenterLicenceAddress), !c.company);
        EXPECT_EQ(tabShown(s, P::RenterDetails), !c.company);
        EXPECT_EQ(tabShown(s, P::COIPanel), c.coi);
        // The two kinds of cover exclude each other on the screen: where the renter's own
        // insurance page is shown the daily waiver is hidden, and the other way round. One
        // expected value is enough for both.
        EXPECT_EQ(s->findChild<QWidget*>("CDWPerDay")->isHidden(), c.coi);
        EXPECT_EQ(s->Text("PayeeCaption"), c.payee);
        EXPECT_EQ(s->Text("DriverCaption"), c.driver);
        EXPECT_EQ(s->Text("WhosPaying"), c.payer);
        EXPECT_EQ(s->Text("WhosPaying2"), c.payer);
        EXPECT_EQ(s->Text("OrderNumberCaption"), c.order);
        EXPECT_EQ(mainTabs->tabText(s->MainIndex(booking::MainPage::MainRenter)),
                  c.company ? "Company details" : "Renter details");
        // In type 1 the renter's address is also the one on the driver's licence, so the tab is
        // named after the licence. In the other types it is simply the renter's.
        EXPECT_EQ(tabText(s, booking::MainPage::MainRenter, P::RenterLicenceAddress),
                  c.type == 1 ? "Licence address" : "Renter address");
        auto* add = s->findChild<QPushButton*>("btnAddAdditional");
        EXPECT_EQ(!add->isHidden(), c.addDriver);
        EXPECT_FALSE(add->isEnabled());
        // A new booking offers the remove buttons.
        EXPECT_FALSE(s->findChild<QPushButton*>("btnRemoveRenter")->isHidden());
    }
    // A booked-out agreement amended takes no further driver; the remove buttons go with the edit.
    start(TBookingOperation::boNewAgreement, 4);
    s->State().OperationType = TBookingOperation::boAmend;
    s->State().CurrentStatus = 1;
    // The operation and status were changed behind the screen's back, so the layout has to be
    // worked out again by hand; start had arranged the pages for a new agreement.
    people().SetCompanyTabs(*s);
    EXPECT_TRUE(s->findChild<QPushButton*>("btnAddAdditional")->isHidden());
    s->EditOn(false, true, false, false);
    for (const char* b : {"btnRemoveRenter", "btnRemoveMainDriver", "btnRemoveCompany"})
        EXPECT_TRUE(s->findChild<QPushButton*>(b)->isHidden()) << b;
}

// The check goes through its conditions in a fixed order and stops at the first one that fails,
// showing one message and going to the page where the entry belongs. With the vehicle asked for,
// it comes before the renter, and the renter before the main driver.
TEST_F(PeopleOnScreen, CheckForRenterNamesWhatIsMissing)
{
    const struct Case {
        int type;
        bool withVehicle;
        QList<QPair<QString, QString>> boxes;
        const char* message; // empty: passes
        booking::BookPage page;
    } cases[] = {
        {4, true, {{"UnitNumber", "0"}}, "You have not entered the vehicle", booking::BookPage::BookDet},
        {4, false, {{"UnitNumber", "0"}}, "You have not entered the renter", booking::BookPage::RenterLicenceAddress},
        {4, true, {{"UnitNumber", ""}, {"RenterSurname", "SMITH"}}, "You have not entered the main driver",
         booking::BookPage::Driver1LicenceAddress},
        {4, true, {{"UnitNumber", "12"}, {"RenterSurname", "SMITH"}, {"Driver1Surname", "JONES"}}, "",
         booking::BookPage::BookDet},
        {3, false, {{"RenterSurname", "SMITH"}}, "You have not entered the company", booking::BookPage::CompanyTab},
        {3, false, {{"CompanyName", "ACME"}}, "", booking::BookPage::BookDet},
    };
    // A vehicle counts as missing when the unit number is "0"; the row with an empty unit number
    // passes that step and goes on to the driver. The last row passes with a company and no
    // driver, since it does not ask for the vehicle. The page is compared only for rows that fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        start(TBookingOperation::boNewAgreement, c.type);
        for (const auto& [box, text] : c.boxes)
            s->SetText(box, text);
        responder->seen.clear();
        const bool passed = s->Services().People().CheckForRenter(*s, c.withVehicle);
        EXPECT_EQ(passed, QString(c.message).isEmpty());
        if (!passed) {
            EXPECT_EQ(texts(), QStringList{c.message});
            EXPECT_EQ(s->CurrentPage(), c.page);
        }
    }
}

// One person fills two roles here, so removing the renter has to clear the main driver too, down
// to the copies on the licence page and the clearance. Otherwise the booking would keep a driver
// whose details come from someone who is no longer on it. Answering no first must leave everything
// in place.
TEST_F(PeopleOnScreen, RemovingTheRenterWhoDrivesClearsTheMainDriverToo)
{
    start(TBookingOperation::boNewAgreement, 1);
    s->State().PersonNumbers = {10, 10, 0, 0};
    s->SetText("RenterSurname", "SMITH");
    s->SetText("Driver1Surname", "SMITH");
    s->SetText("Driver1SurnameReview", "SMITH");
    s->SetText("Driver1Licence", "SMITH801010PX9AB");
    s->SetText("Driver1Clearance", code("ABCDE"));
    people().ShowClearanceLabels(*s, 1);
    script({Answer::No});
    s->findChild<QPushButton*>("btnRemoveRenter")->click();
    EXPECT_EQ(texts().last(), "Do you really want to remove the renter from this agreement");
    EXPECT_EQ(s->Text("RenterSurname"), "SMITH");
    script({Answer::Yes});
    s->findChild<QPushButton*>("btnRemoveRenter")->click();
    EXPECT_TRUE(s->Text("RenterSurname").isEmpty());
    EXPECT_EQ(s->State().PersonNumbers[prPayer], 0);
    EXPECT_TRUE(s->Text("Driver1Licence").isEmpty());
    EXPECT_TRUE(s->Text("Driver1SurnameReview").isEmpty());
    EXPECT_TRUE(s->Text("Driver1Clearance").isEmpty());
    // Cleared does not mean empty for every box: the excess goes back to "0" and the time at
    // residence to "0100", the values a new person starts with.
    EXPECT_EQ(s->Text("Driver1ClearExcess"), "0");
    EXPECT_EQ(s->Text("RenterTimeAtResidence"), "0100");
    EXPECT_FALSE(s->findChild<QWidget*>("NewRenterPanel")->isHidden());
    EXPECT_EQ(s->Text("RenterStatus"), "New renter");
}

// In type 7 the company pays and a named person drives, so the two are removed separately. Taking
// the driver off clears his contact but leaves the company; taking the company off clears the
// payer and the insurance cover, in the model as well as in the boxes.
TEST_F(PeopleOnScreen, RemovingTheMainDriverAndTheCompany)
{
    start(TBookingOperation::boNewAgreement, 7);
    s->State().PersonNumbers = {30, 31, 0, 0};
    s->SetText("CompanyName", "ACME LTD");
    s->SetText("COICompany", "SAFE INSURE");
    s->SetText("COIExpiry", "01/01/2030");
    s->SetText("Driver1Surname", "JONES");
    s->SetText("Driver1CName", "Office");
    script({Answer::Yes, Answer::Yes});
    s->findChild<QPushButton*>("btnRemoveMainDriver")->click();
    EXPECT_EQ(texts().last(), "Do you really want to remove the driver from this agreement");
    EXPECT_TRUE(s->Text("Driver1Surname").isEmpty());
    EXPECT_TRUE(s->Text("Driver1CName").isEmpty());
    EXPECT_EQ(s->State().PersonNumbers[prMainDriver], 0);
    // The removed driver's time at residence is back to its start.
    EXPECT_EQ(s->Model().DriverTimeAtResidence[0], "0100");
    EXPECT_EQ(s->Text("Driver1TimeAtResidence"), "0100");
    EXPECT_EQ(s->Text("CompanyName"), "ACME LTD");
    s->findChild<QPushButton*>("btnRemoveCompany")->click();
    EXPECT_EQ(texts().last(), "Do you really want to remove this company from this agreement");
    EXPECT_TRUE(s->Text("CompanyName").isEmpty());
    EXPECT_EQ(s->State().PersonNumbers[prPayer], 0);
    EXPECT_TRUE(s->Text("COICompany").isEmpty());
    // Cleared cover leaves the expiry empty.
    EXPECT_TRUE(s->Text("COIExpiry").remove(QLatin1Char('/')).trimmed().isEmpty());
    EXPECT_EQ(s->Model().COICompany, "");
    EXPECT_FALSE(s->Model().COIExpiry.isValid());
}

// The two additional drivers come off in reverse order. As long as the second is there the first
// has no remove button, so no gap can arise between them. Removing the second brings the button
// back and goes to the first driver's page.
TEST_F(PeopleOnScreen, RemovingTheSecondAdditionalDriverMakesTheFirstRemovableAgain)
{
    start(TBookingOperation::boNewAgreement, 4);
    script({Answer::Yes, Answer::Yes});
    s->Services().Command(*s, "btnAddAdditional", "Add &driver");
    s->Services().Command(*s, "btnAddAdditional", "Add &driver");
    auto* remove1 = s->findChild<QPushButton*>("btnRemoveAdd1");
    // The licence details are offered once the driver has a surname.
    leave(s->findChild<QLineEdit*>("Driver2Surname"));
    EXPECT_FALSE(s->PageShown(booking::BookPage::Driver2LicenceDetails));
    s->SetText("Driver2Surname", "FIRST");
    leave(s->findChild<QLineEdit*>("Driver2Surname"));
    EXPECT_TRUE(s->PageShown(booking::BookPage::Driver2LicenceDetails));
    EXPECT_FALSE(remove1->isHidden());
    EXPECT_EQ(s->Text("Driver2SurnameReview"), "FIRST");
    s->SetText("Driver3Surname", "SECOND");
    // Leaving the first driver's surname makes the screen work out the buttons again, and this
    // time it finds a surname for the third driver. SetText by itself does not count as leaving a
    // box.
    leave(s->findChild<QLineEdit*>("Driver2Surname"));
    EXPECT_TRUE(remove1->isHidden());
    script({Answer::No});
    s->findChild<QPushButton*>("btnRemoveAdd2")->click();
    EXPECT_EQ(texts().last(), "Do you really want to remove the second additional driver");
    EXPECT_EQ(s->Text("Driver3Surname"), "SECOND");
    script({Answer::Yes});
    s->findChild<QPushButton*>("btnRemoveAdd2")->click();
    auto* tabs = s->findChild<platform::PageControl*>("MaintTab");
    EXPECT_FALSE(tabs->isTabVisible(s->MainIndex(booking::MainPage::Driver3)));
    EXPECT_EQ(s->State().PersonNumbers[prAdditional2], 0);
    EXPECT_FALSE(remove1->isHidden());
    // The page of the removed driver is now hidden, so the screen has to move to one that still
    // exists.
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::Driver2LicenceAddress);
    script({Answer::Yes});
    remove1->click();
    EXPECT_EQ(texts().last(), "Do you really want to remove the first additional driver");
    EXPECT_FALSE(tabs->isTabVisible(s->MainIndex(booking::MainPage::Driver2)));
    EXPECT_TRUE(s->Text("Driver2Surname").isEmpty());
    // The button bar offers the drivers again.
    script({Answer::Yes});
    s->Services().Command(*s, "btnAddAdditional", "Add &driver");
    EXPECT_EQ(texts().last(), "Do you want to add an additional driver");
}

// Leaving a box spreads its text: from the renter to the driver when he is the same person, to the
// copies on the licence page, to the summaries in the header and to the invoice panel. With a
// driver of his own the spreading stops at the driver, and the renter's boxes stay as they are.
TEST_F(PeopleOnScreen, NameCopiesAndSummariesFollowTheBoxesLeft)
{
    start(TBookingOperation::boNewAgreement, 1); // the renter drives
    s->SetText("RenterTitle", "Mrs");
    s->SetText("RenterSurname", "MACKAY");
    s->SetText("RenterForename", "Ann");
    s->SetText("RenterLAdd1", "1");
    s->SetText("RenterLAdd2", "High Street");
    s->SetText("RenterLP", "AB1 2CD");
    // Each box is left once after all are filled, so the summaries that join several boxes, such
    // as "Mrs Ann MACKAY" or "1 High Street", are complete whichever box is handled last.
    for (const char* box : {"RenterTitle", "RenterSurname", "RenterForename", "RenterLAdd1", "RenterLAdd2", "RenterLP"})
        leave(s->findChild<QLineEdit*>(box));
    EXPECT_EQ(s->Text("Driver1Surname"), "MACKAY");
    EXPECT_EQ(s->Text("Driver1LAdd2"), "High Street");
    EXPECT_EQ(s->Text("Driver1SurnameReview"), "MACKAY");
    EXPECT_EQ(s->Text("Driver1TitleReview"), "Mrs");
    EXPECT_EQ(s->Text("DRenterName"), "Mrs Ann MACKAY");
    EXPECT_EQ(s->Text("DRenterAdd1"), "1 High Street");
    EXPECT_EQ(s->Text("DDriverName"), "As renter");
    // The "Invoice to" panel and the attention line follow the payer.
    EXPECT_EQ(s->Text("InvToName"), "Mrs Ann MACKAY");
    EXPECT_EQ(s->Text("InvToAdd1"), "1 High Street");
    EXPECT_EQ(s->Text("InvToPostcode"), "AB1 2CD");
    EXPECT_EQ(s->Text("InvoiceFAO"), "Mrs Ann MACKAY");
    EXPECT_TRUE(s->Text("FaxCaption").isEmpty());
    // A name changed on the licence page goes back to the driver and the renter.
    s->SetText("Driver1ForenameReview", "Anne");
    // The copy runs backwards here, from the licence page to the driver and on to the renter and
    // the header. It has to end after one round, as each of these boxes is also the source of
    // copies in the other direction.
    leave(s->findChild<QLineEdit*>("Driver1ForenameReview"));
    EXPECT_EQ(s->Text("Driver1Forename"), "Anne");
    EXPECT_EQ(s->Text("RenterForename"), "Anne");
    EXPECT_EQ(s->Text("DRenterName"), "Mrs Anne MACKAY");

    // A main driver of his own: his summary in the header; the renter keeps hers.
    start(TBookingOperation::boNewAgreement, 4);
    s->SetText("Driver1Title", "Mr");
    s->SetText("Driver1Surname", "JONES");
    s->SetText("Driver1Forename", "Ian");
    // Leaving the surname alone is enough to bring the title and forename over as well, so the
    // name is copied as a whole and not box by box.
    leave(s->findChild<QLineEdit*>("Driver1Surname"));
    EXPECT_EQ(s->Text("DDriverName"), "Mr Ian JONES");
    EXPECT_EQ(s->Text("Driver1SurnameReview"), "JONES");
    EXPECT_EQ(s->Text("Driver1ForenameReview"), "Ian");
    EXPECT_TRUE(s->Text("RenterSurname").isEmpty());
    // An additional driver's name typed on the licence page goes to the address page.
    s->SetText("Driver2SurnameReview", "BLAKE");
    leave(s->findChild<QLineEdit*>("Driver2SurnameReview"));
    EXPECT_EQ(s->Text("Driver2Surname"), "BLAKE");

    // A company: the panel shows its fax, account and contact.
    start(TBookingOperation::boNewAgreement, 3);
    for (const auto& [box, text] : {std::pair{"CompanyName", "ACME LTD"}, std::pair{"Company1", "Unit 4"},
                                    std::pair{"CompanyFax", "0123 456"}, std::pair{"CompanyContact", "Mr Buyer"},
                                    std::pair{"RenterAccount", "ACME01"}})
        s->SetText(box, text);
    leave(s->findChild<QLineEdit*>("CompanyContact"));
    EXPECT_EQ(s->Text("DRenterName"), "ACME LTD");
    EXPECT_EQ(s->Text("InvToName"), "ACME LTD");
    EXPECT_EQ(s->Text("InvToFax"), "0123 456");
    EXPECT_EQ(s->Text("FaxCaption"), "Fax");
    EXPECT_EQ(s->Text("InvToAccountNumber"), "ACME01");
    EXPECT_EQ(s->Text("AccountNumberCaption"), "Account number");
    EXPECT_EQ(s->Text("InvoiceFAO"), "Mr Buyer");
}

// The work address page has a different use depending on the employment, but in these rows only
// when the renter drives (type 1): position 7 is then a course, 13 a reference or spouse. Type 6
// uses the page for the invoice address, and type 4 stays with the employer even for position 7.
TEST_F(PeopleOnScreen, TheWorkAddressIsNamedByTheEmployment)
{
    const struct Case {
        int type;
        int employment;
        const char* page;
        const char* label;
    } cases[] = {
        {1, 0, "Employer address", "Employer name"},     {1, 1, "Previous employer address", "Previous employer"},
        {1, 7, "Course name", "Course name"},            {1, 8, "Course name", "Course name"},
        {1, 13, "Reference/spouse", "Ref./spouse name"}, {6, 0, "Invoice address", "Employer name"},
        {4, 7, "Employer address", "Employer name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(c.type).arg(c.employment).toStdString());
        start(TBookingOperation::boNewAgreement, c.type);
        setBox(s, "cbEmploymentType", c.employment);
        leave(s->findChild<QComboBox*>("cbEmploymentType"));
        EXPECT_EQ(tabText(s, booking::MainPage::MainRenter, booking::BookPage::RenterWorkAddress), c.page);
        EXPECT_EQ(s->Text("RenterWNameCaption"), c.label);
    }
}

TEST_F(PeopleOnScreen, TheChargedGroupAndEmploymentLeftReachTheStandAloneCheck)
{
    start(TBookingOperation::boNewAgreement, 4);
    auto* group = s->findChild<QComboBox*>("ChargedGroup");
    ASSERT_GT(group->count(), 1);
    setBox(s, "cbEmploymentType", 3);
    leave(s->findChild<QComboBox*>("cbEmploymentType"));
    setBox(s, "ChargedGroup", 1);
    // Choosing the group runs the pricing area's handling, which hands it on.
    emit group->activated(1);
    TInsCheck* w = people().PreCheckWindow();
    w->SetFormType(1, QString());
    w->show();
    EXPECT_EQ(w->findChild<QComboBox*>("cbGroup")->currentIndex(), 1);
    EXPECT_EQ(w->findChild<QComboBox*>("cbEmployment")->currentIndex(), 3);
    w->btnCloseClick();
}

// Looking up the renter's last agreement also decides where the booking came from and whether a
// stored card can be offered. The offer is kept apart from the booking until someone takes it up,
// and it has to go when it is forgotten, when the booking starts afresh and when the renter has no
// earlier agreement.
TEST_F(PeopleOnScreen, AReturningRenterComesFromThePrivateRenterSourceAndHisCardIsOffered)
{
    addRenter(10, "SMITH");
    add("BOOKING", {{"RESNO", 1}, {"RA_NO", 400}, {"RENTER", 10}, {"METHOD", "VISA"}, {"CARDNUMBER", "4111"}});
    start(TBookingOperation::boNewAgreement, 4);
    s->State().CardPayTypes = {"VISA003"};
    s->State().PersonNumbers[prPayer] = 10;
    // Uses the general interface and not TPeople, as the other areas of the screen do when they
    // ask about the stored card.
    TPeopleService& area = s->Services().People();
    EXPECT_FALSE(area.StoredCardOffered(*s));
    people().GetPreviousRenter(*s);
    EXPECT_EQ(s->Text("RenterSource"), stored("SOURCE", "SOURCE", "PRV", "DESC").trimmed());
    EXPECT_TRUE(area.StoredCardOffered(*s));
    EXPECT_EQ(area.StoredCardMethod(*s), "VISA");
    EXPECT_EQ(area.StoredCardKind(*s), 2);
    area.ForgetStoredCard(*s);
    EXPECT_FALSE(area.StoredCardOffered(*s));
    // Without an offer the kind is -1 and not 0, as 0 could be taken for the first card type.
    EXPECT_EQ(area.StoredCardKind(*s), -1);
    // A booking started afresh forgets an offer not taken up.
    people().GetPreviousRenter(*s);
    s->StartOperation(TBookingOperation::boNewAgreement, 4, false);
    EXPECT_FALSE(area.StoredCardOffered(*s));

    // A renter without an earlier agreement: no source chosen for him, no card.
    addRenter(11, "NEW");
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers[prPayer] = 11;
    people().GetPreviousRenter(*s);
    EXPECT_EQ(s->ListIndex("RenterSource"), -1);
    EXPECT_FALSE(area.StoredCardOffered(*s));
    EXPECT_FALSE(s->findChild<QWidget*>("NewRenterPanel")->isHidden());
}

// The same double-click opens one list or the other depending on the employment, and the choice
// goes to the work address only. Payer 10 has to stay: the same ChooseCompany replaces the payer
// when the company list was opened for the payer.
TEST_F(PeopleOnScreen, AnEmployerFromTheCompanyListFillsTheWorkAddressOnly)
{
    add("COMPANY", {{"COMPANY", 30}, {"CONAME", "ACME LTD"}, {"COTOWN", "LEEDS"}, {"COCOUNTRY", "UK"}});
    addRenter(12, "EMPLOYER", {{"HOME4", "YORK"}});
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers[prPayer] = 10;
    setBox(s, "cbEmploymentType", 0); // employed: the company list
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(s->findChild<QLineEdit*>("RenterWName"), &dbl);
    ASSERT_TRUE(s->findChild<QWidget*>("CompanySearch")->isVisible());
    // An employer is merely copied into the address, so there is no point in adding a company from
    // here and the button is hidden.
    EXPECT_TRUE(s->findChild<QPushButton*>("btnNewCompany")->isHidden());
    people().ChooseCompany(*s);
    EXPECT_EQ(s->Text("RenterWName"), "ACME LTD");
    EXPECT_EQ(s->Text("RenterWAdd4"), "LEEDS");
    EXPECT_EQ(s->State().PersonNumbers[prPayer], 10);
    // Self-employed (position 3): no employer to look up, so the renter list.
    setBox(s, "cbEmploymentType", 3);
    QApplication::sendEvent(s->findChild<QLineEdit*>("RenterWName"), &dbl);
    ASSERT_TRUE(s->findChild<QWidget*>("RenterSearch")->isVisible());
    // SearchSubject tells for whom the list was opened: 1 the renter, 2 the main driver, 3 the
    // first additional driver and 5 the employer. Choosing an entry relies on it, so CancelSearch
    // comes before each new search here.
    EXPECT_EQ(people().SearchSubject(), 5);
    people().CancelSearch(*s, false);
    // The search buttons and double-clicks of the people pages open their lists.
    s->findChild<QPushButton*>("btnFindDriver2")->click();
    EXPECT_EQ(people().SearchSubject(), 3);
    people().CancelSearch(*s, false);
    QApplication::sendEvent(s->findChild<QLineEdit*>("Driver1Surname"), &dbl);
    EXPECT_EQ(people().SearchSubject(), 2);
    people().CancelSearch(*s, false);
}

// The payer's place holds 0, which ShowPeople accepts: a booking may have a driver before it has a
// renter. Loading from file has to fill the name copies itself, because no box is left and the
// copying on leaving does not run.
TEST_F(PeopleOnScreen, ADriverLoadedShowsHisNameCopiesAndRiskPanel)
{
    addRenter(11, "RISKY", {{"TITLE", "Mr"}, {"BADRENT", true}});
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers = {0, 11, 0, 0};
    ASSERT_TRUE(people().ShowPeople(*s));
    EXPECT_EQ(s->Text("Driver1SurnameReview"), "RISKY");
    EXPECT_EQ(s->Text("Driver1TitleReview"), "Mr");
    EXPECT_FALSE(s->findChild<QLabel*>("BadRent2")->isHidden());
    EXPECT_EQ(s->findChild<QLabel*>("BadRent2")->text(), "Insurance risk potential");
    script({Answer::Yes});
    s->findChild<QPushButton*>("btnRemoveMainDriver")->click();
    // The warning belongs to the person and not to the page, so it has to disappear with him or it
    // would be read as a warning about the next driver.
    EXPECT_TRUE(s->findChild<QLabel*>("BadRent2")->isHidden());
}

// A British licence number carries the date of birth in the six digits after the surname letters.
// In 603057 the first and last digits give the year 67, the middle ones month 03 and day 05, hence
// 05/03/1967. A woman's month has 5 added to its first digit, so 03 means a man.
TEST_F(PeopleOnScreen, ALicenceNumberGivesTheDateOfBirthAndSex)
{
    start(TBookingOperation::boNewAgreement, 4);
    setBox(s, "cbLicence1", 0);
    s->SetText("Driver1Licence", "MCKAY603057I9AB1");
    leave(s->findChild<QLineEdit*>("Driver1Licence"));
    EXPECT_EQ(s->Text("Driver1DOB"), "05/03/1967");
    // The expiry was empty: the day before the 70th birthday.
    EXPECT_EQ(s->Text("Driver1ExpiryDate"), "04/03/2037");
    EXPECT_EQ(s->Text("Driver1Type"), "Driver is male");
    EXPECT_EQ(s->Text("Driver1Age"), precheck::YearsAndMonthsText(QDate(1967, 3, 5), db::today()));
    // A number that cannot be read leaves the date of birth as it was.
    s->SetText("Driver1Licence", "12345");
    leave(s->findChild<QLineEdit*>("Driver1Licence"));
    EXPECT_EQ(s->Text("Driver1DOB"), "05/03/1967");
    EXPECT_EQ(s->Text("Driver1Type"), "Invalid licence number");
}

// The labels distinguish a person from file, shown with the number padded to six places, from one
// that is still to be added. SearchKey is called with "5" and then "7", and the box is filled in
// between because the method reads the text typed so far from it.
TEST_F(PeopleOnScreen, TheNumberLabelsNameEachPerson)
{
    addRenter(57, "SMITH");
    start(TBookingOperation::boNewAgreement, 4);
    people().RenterBrowse(*s, 1);
    people().SetSearchOrder(*s, TPersonSearch::ByNumber);
    people().SearchKey(*s, false, "5", false);
    s->SetText("RenterSearchText", "5");
    people().SearchKey(*s, false, "7", false);
    people().ChooseRenter(*s);
    EXPECT_EQ(s->Text("RenterStatus"), "Renter no.    57");
    script({Answer::No});
    people().EnterDriver1Address(*s);
    EXPECT_EQ(s->Text("Driver1Status"), "New renter");
    EXPECT_FALSE(s->findChild<QLabel*>("Driver1Status")->isHidden());
    // A company chosen or added says which.
    start(TBookingOperation::boNewAgreement, 3);
    script({Answer::No});
    people().EnterCompany(*s);
    EXPECT_EQ(s->Text("CompanyStatus"), "New company");
}

// The record keeps one letter for each condition, Y or N, and the place of the letter is the place
// of the box. "NYN..." ticks the second box; ticking the third as well gives "NYY...". The order
// of the boxes on the page is therefore part of the stored format, and moving one would change the
// meaning of old records.
TEST_F(PeopleOnScreen, MedicalConditionsAreTickedSavedAndReadBack)
{
    addRenter(11, "WELL", {{"MEDICAL", "NYNNNNNNNNNNNNNNNNNN"}});
    start(TBookingOperation::boNewAgreement, 4);
    const QList<QCheckBox*> boxes = s->findChild<QWidget*>("MedicalCheck1")->findChildren<QCheckBox*>();
    ASSERT_GE(boxes.size(), 3);
    EXPECT_TRUE(s->findChild<QPlainTextEdit*>("Driver1MedicalGroup")->isHidden());
    s->State().PersonNumbers = {0, 11, 0, 0};
    ASSERT_TRUE(people().ShowPeople(*s));
    EXPECT_FALSE(boxes[0]->isChecked());
    EXPECT_TRUE(boxes[1]->isChecked());
    boxes[2]->setChecked(true);
    s->SetText("RenterSurname", "PAYER");
    // The save needs a payer, and this test is about the driver, so a new renter is added beside
    // him. The same is done in the test of the refused insurance.
    s->State().PersonNumbers[prPayer] = -1;
    markNew(booking::BookPage::RenterLicenceAddress);
    save(false);
    EXPECT_EQ(stored("RENTER", "RENTER", "    11", "MEDICAL"), "NYYNNNNNNNNNNNNNNNNN");
    // A booking started afresh has no condition ticked.
    s->StartOperation(TBookingOperation::boNewAgreement, 4, false);
    for (QCheckBox* b : boxes)
        EXPECT_FALSE(b->isChecked());
    EXPECT_TRUE(s->Text("Driver1SurnameReview").isEmpty());
}

// In type 7 the driver has a contact page, so the contact in his record is shown there. CONT4 goes
// to the fourth address line and CONTTEL to the phone.
TEST_F(PeopleOnScreen, TheMainDriverOfADuzuveRentalBringsHisContact)
{
    addRenter(11, "DRIVER", {{"CONTNAME", "Office"}, {"CONT4", "LEEDS"}, {"CONTTEL", "0113"}});
    start(TBookingOperation::boNewAgreement, 7);
    s->State().PersonNumbers = {0, 11, 0, 0};
    ASSERT_TRUE(people().ShowPeople(*s));
    EXPECT_EQ(s->Text("Driver1CName"), "Office");
    EXPECT_EQ(s->Text("Driver1CAdd4"), "LEEDS");
    EXPECT_EQ(s->Text("Driver1CPhone"), "0113");
}

// Checked in both directions: the stored true ticks the box, and clearing the box has to write
// "False". A save that wrote only ticked boxes would leave the old value in place.
TEST_F(PeopleOnScreen, EverRefusedInsuranceIsShownAndSaved)
{
    addRenter(11, "REFUSED", {{"L_REFUSE", true}});
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers = {0, 11, 0, 0};
    ASSERT_TRUE(people().ShowPeople(*s));
    auto* refused = s->findChild<QCheckBox*>("Driver1Refused");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->text(), "Ever refused insurance");
    EXPECT_TRUE(refused->isChecked());
    refused->setChecked(false);
    s->SetText("RenterSurname", "PAYER");
    s->State().PersonNumbers[prPayer] = -1;
    markNew(booking::BookPage::RenterLicenceAddress);
    save(false);
    EXPECT_EQ(stored("RENTER", "RENTER", "    11", "L_REFUSE"), "False");
}

// An empty contact address is taken to mean that the renter is his own contact, so his full name
// is entered. As soon as the contact has an address, the name belongs to someone else and leaving
// a renter box must not overwrite it.
TEST_F(PeopleOnScreen, AContactWithoutAnAddressIsTheRenter)
{
    start(TBookingOperation::boNewAgreement, 4);
    s->SetText("RenterTitle", "Mr");
    s->SetText("RenterSurname", "MACKAY");
    s->SetText("RenterForename", "Ian");
    leave(s->findChild<QLineEdit*>("RenterSurname"));
    EXPECT_EQ(s->Text("RenterCName"), "Mr Ian MACKAY");
    // A contact with an address of its own keeps its name.
    s->SetText("RenterCName", "Mrs Mackay");
    s->SetText("RenterCAdd1", "2");
    leave(s->findChild<QLineEdit*>("RenterForename"));
    EXPECT_EQ(s->Text("RenterCName"), "Mrs Mackay");
}

// The question belongs to a page that is still empty, and it comes from a click on its tab, not
// from the page being shown by the program. After the answer the driver has number -1, which marks
// the page as started and keeps the question from returning.
TEST_F(PeopleOnScreen, ChoosingTheEmptyAddressTabAsksWhetherThePersonIsOnFile)
{
    start(TBookingOperation::boNewAgreement, 4);
    s->ShowPage(booking::BookPage::Driver1LicenceDetails);
    platform::PageControl* tabs = s->InnerTabs(booking::MainPage::Driver1);
    const int address = tabs->indexOf(s->PageWidget(booking::BookPage::Driver1LicenceAddress));
    script({Answer::No});
    // A click on a tab has two effects, the signal of the tab bar and the change of page. Both are
    // produced here in that order, as they would come from the mouse.
    emit tabs->tabBarClicked(address);
    tabs->setCurrentIndex(address);
    // The question appears only once events are processed, not within the click, so up to ten
    // rounds are allowed and the loop ends with the first message. The second loop runs all ten
    // rounds, to give an unwanted question time to show up.
    for (int i = 0; i < 10 && texts().isEmpty(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(texts(), QStringList{"Has this driver rented before or are they already on your renter data base"});
    EXPECT_EQ(s->State().PersonNumbers[prMainDriver], -1);
    // Once started, the tab asks nothing more.
    s->ShowPage(booking::BookPage::Driver1LicenceDetails);
    emit tabs->tabBarClicked(address);
    tabs->setCurrentIndex(address);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(texts().size(), 1);
}

// A walk-in agreement has no reservation number until its save draws one: the clearance
// accepted for its driver is logged under that number, so the booking finds it again.
TEST_F(PeopleOnScreen, ANewAgreementLogsItsClearanceUnderItsNewReservationNumber)
{
    // A full save needs a vehicle that exists and can go out, so unit 12 is put on file before the
    // screen is opened and chosen below.
    add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 0}});
    start(TBookingOperation::boNewAgreement, 1);
    s->SetText("ReserveNo", QString()); // a new booking has no number until it is saved
    s->Services().SetQuotes(std::make_unique<TQuoteService>());
    s->Services().SetDocuments(std::make_unique<TDocumentService>());
    // The payer is a static hook shared by all screens, so it outlives this one. It is taken out
    // again before the first ASSERT after the save; a failed ASSERT would otherwise return with
    // the hook still set for the tests that follow.
    TLifeCycle::SetPayer([](TPaymentRequest& r) {
        r.accepted = true;
        return true;
    });
    markNew(booking::BookPage::RenterLicenceAddress);
    s->State().PersonNumbers[prPayer] = -1;
    s->SetText("RenterSurname", "CLEARED");
    driverDetails(1, 24, 1);
    setBox(s, "UnitNumber", "12");
    setBox(s, "MileageOut", "1000");
    s->SetText("Driver1Clearance", code("QWERT"));
    s->SetText("Driver1ClearExcess", "750");
    // A whole save asks more questions than this test cares about, so every question without a
    // scripted answer is answered with yes. If no booking is stored, the messages seen are printed
    // with the failure.
    responder->fallback = Answer::Yes;
    dynamic_cast<TLifeCycle&>(s->Services().LifeCycle()).SaveBooking(*s);
    TLifeCycle::SetPayer({});
    ASSERT_EQ(count("BOOKING"), 1) << texts().join("|").toStdString();
    db::Table b;
    open(b, "BOOKING");
    b.first();
    const int resNo = int(b.field("RESNO").asInteger());
    ASSERT_GT(resNo, 0);
    const int renter = int(b.field("RENTER").asInteger());
    ASSERT_GT(renter, 0);
    ASSERT_EQ(count("CLEARLOG"), 1);
    db::Table log;
    open(log, "CLEARLOG");
    log.first();
    // Both numbers are compared with the booking row as stored. They exist only since this save,
    // so a clearance logged before they were drawn would carry an empty or a placeholder number
    // and not be found again.
    EXPECT_EQ(log.field("RESNO").asInteger(), resNo);
    EXPECT_EQ(log.field("RENTER").asInteger(), renter);
}

// A page emptied by its remove button and typed into again names a new person: the save adds
// the person (the one removed stays as it was) instead of leaving the booking without one.
TEST_F(PeopleOnScreen, APersonTypedInAfterARemoveIsAddedNotDropped)
{
    addRenter(10, "FIRST");
    addRenter(11, "DRIVER");
    start(TBookingOperation::boNewAgreement, 4); // the renter does not drive
    s->State().PersonNumbers = {10, 11, 0, 0};
    s->SetText("RenterSurname", "FIRST");
    s->SetText("Driver1Surname", "DRIVER");
    script({Answer::Yes, Answer::Yes});
    // Removing puts the number back to 0 and hides the page's old contents; nobody marks the page
    // as new or sets -1 afterwards. A surname with number 0 has to be enough for the save to add a
    // person.
    people().btnRemoveRenterClick(*s);
    people().btnRemoveMainDriverClick(*s);
    s->SetText("RenterSurname", "SECOND");
    s->SetText("Driver1Surname", "OTHERDRIVER");
    save(false);
    const int renter = s->State().PersonNumbers[prPayer];
    const int driver = s->State().PersonNumbers[prMainDriver];
    ASSERT_GT(renter, 0);
    ASSERT_GT(driver, 0);
    // Two new people need two numbers, and neither may be the number of the person removed from
    // the same role. The old rows are read below, because reusing a number would show there as a
    // changed surname.
    EXPECT_TRUE(renter != driver && renter != 10 && driver != 11);
    EXPECT_EQ(stored("RENTER", "RENTER", QString::number(renter).rightJustified(6), "SURNAME").trimmed(), "SECOND");
    EXPECT_EQ(stored("RENTER", "RENTER", QString::number(driver).rightJustified(6), "SURNAME").trimmed(), "OTHERDRIVER");
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "SURNAME").trimmed(), "FIRST");
    EXPECT_EQ(stored("RENTER", "RENTER", "    11", "SURNAME").trimmed(), "DRIVER");

    // The same for the company of a company rental.
    add("COMPANY", {{"COMPANY", 30}, {"CONAME", "OLD LTD"}});
    start(TBookingOperation::boNewAgreement, 3);
    // Driver 11 stays on the booking, so only the company is new in this save.
    s->State().PersonNumbers = {30, 11, 0, 0};
    s->SetText("CompanyName", "OLD LTD");
    script({Answer::Yes});
    people().btnRemoveCompanyClick(*s);
    s->SetText("CompanyName", "NEW LTD");
    save(false);
    const int company = s->State().PersonNumbers[prPayer];
    ASSERT_GT(company, 0);
    EXPECT_NE(company, 30);
    EXPECT_EQ(stored("COMPANY", "ID", QString::number(company).rightJustified(6), "CONAME").trimmed(), "NEW LTD");
    EXPECT_EQ(stored("COMPANY", "ID", "    30", "CONAME").trimmed(), "OLD LTD");
}

// The renter's work and contact addresses carry their county and country to and from the
// record like every other line.
TEST_F(PeopleOnScreen, TheWorkAndContactAddressesKeepTheirCountyAndCountry)
{
    addRenter(10, "SMITH", {{"WORK5", "KENT"}, {"WORK6", "ENGLAND"}, {"CONT5", "FIFE"}, {"CONT6", "SCOTLAND"}});
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers = {10, 0, 0, 0};
    ASSERT_TRUE(people().ShowPeople(*s));
    EXPECT_EQ(s->Text("RenterWCounty"), "KENT");
    EXPECT_EQ(s->Text("RenterWCountry"), "ENGLAND");
    EXPECT_EQ(s->Text("RenterCCounty"), "FIFE");
    EXPECT_EQ(s->Text("RenterCCountry"), "SCOTLAND");
    s->SetText("RenterWCountry", "WALES");
    s->SetText("RenterCCounty", "ANGUS");
    s->SetText("RenterCCountry", "ALBA");
    save(false);
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "WORK6").trimmed(), "WALES");
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "CONT5").trimmed(), "ANGUS");
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "CONT6").trimmed(), "ALBA");
    script({Answer::Yes});
    people().btnRemoveRenterClick(*s);
    for (const char* box : {"RenterWCountry", "RenterCCounty", "RenterCCountry"})
        EXPECT_TRUE(s->Text(box).isEmpty()) << box;
}

// A live conviction on the driver's record whose code has left the code list is listed,
// marked as an unknown code, and goes to the pre-check, which cannot accept the driver with it.
TEST_F(PeopleOnScreen, ALiveConvictionOfAnUnknownCodeIsShownAndNeverAccepted)
{
    const int y = db::today().year() - 1;
    addRenter(11, "ENDORSED",
              {{"CONVICT", QString("01/%1 CD44").arg(y)},
               {"L_CONVICT", true},
               {"D_BIRTH", db::today().addYears(-40)},
               {"D_PASSTEST", db::today().addYears(-20)}});
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers = {0, 11, 0, 0};
    ASSERT_TRUE(people().ShowPeople(*s));
    // Set after ShowPeople, because loading the driver fills the licence box from the record;
    // chosen earlier, the position could be replaced.
    setBox(s, "ChargedGroup", 0);
    setBox(s, "cbEmploymentType", 0);
    setBox(s, "cbLicence1", 0);
    EXPECT_EQ(s->findChild<QPlainTextEdit*>("Driver1Convictions")->toPlainText(),
              QString("01/%1 CD44 - Unknown conviction code").arg(y));
    EXPECT_FALSE(people().PreCheckDriver(*s, 1));
    EXPECT_EQ(texts().last(), precheck::VerdictText(precheck::NotChecked));
    // Spent, the same line no longer counts.
    add("RENTER", {{"RENTER", 12}, {"SURNAME", "SPENT"}, {"CONVICT", QString("01/%1 CD44").arg(y - 6)},
                   {"L_CONVICT", true}, {"D_BIRTH", db::today().addYears(-40)}, {"D_PASSTEST", db::today().addYears(-20)}});
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers = {0, 12, 0, 0};
    ASSERT_TRUE(people().ShowPeople(*s));
    setBox(s, "ChargedGroup", 0);
    setBox(s, "cbEmploymentType", 0);
    setBox(s, "cbLicence1", 0);
    // The line is dated January of seven years ago, past the five years for which such a code
    // counts. It is therefore left out of the check, and the driver passes although the code is
    // still unknown.
    EXPECT_TRUE(people().PreCheckDriver(*s, 1));
}

// A driver loaded from file shows his ages; a licence expiry the record leaves empty is not
// filled in behind the clerk's back.
TEST_F(PeopleOnScreen, ADriverLoadedKeepsAnEmptyExpiry)
{
    // Differs from leaving the date of birth box, which fills an empty expiry with the default,
    // here 27/02/2030 for the same date of birth. Loading must work out the age texts without that
    // side effect, and the save must then leave D_EXPIRE empty.
    addRenter(11, "NOEXPIRY", {{"D_BIRTH", QDate(1960, 2, 29)}, {"D_PASSTEST", QDate(1980, 1, 1)}});
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers = {0, 11, 0, 0};
    ASSERT_TRUE(people().ShowPeople(*s));
    EXPECT_EQ(s->Text("Driver1DOB"), "29/02/1960");
    EXPECT_EQ(s->Text("Driver1Age"), precheck::YearsAndMonthsText(QDate(1960, 2, 29), db::today()));
    EXPECT_EQ(s->Text("Driver1HeldFor"), precheck::YearsAndMonthsText(QDate(1980, 1, 1), db::today()));
    EXPECT_TRUE(s->Text("Driver1ExpiryDate").remove('/').trimmed().isEmpty());
    save(false);
    EXPECT_TRUE(stored("RENTER", "RENTER", "    11", "D_EXPIRE").trimmed().isEmpty());
}

// In the list itself a letter moves it to the first renter whose surname begins with it, and
// Enter chooses the row at the cursor.
TEST_F(PeopleOnScreen, KeysInTheRenterListMoveItAndEnterChoosesTheRow)
{
    addRenter(5, "ADAMS");
    addRenter(6, "BROWN");
    addRenter(7, "BRYANT");
    addRenter(8, "CLARK");
    start(TBookingOperation::boNewAgreement, 4);
    people().RenterBrowse(*s, 2);
    EXPECT_EQ(s->findChild<QLabel*>("RenterSearchCaption")->text(), "Select renter");
    EXPECT_EQ(s->findChild<QLabel*>("CompanySearchCaption")->text(), "Select company");
    auto* grid = s->findChild<QTableView*>("RenterSearchGrid");
    // The keys go to the grid and not to the search box, so this covers the grid's own handling.
    // There a letter moves the list, so that the first match becomes row 0.
    auto press = [grid](Qt::Key key, const QString& t) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, t);
        QApplication::sendEvent(grid, &e);
    };
    press(Qt::Key_B, "b");
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "BROWN");
    press(Qt::Key_Q, "q"); // no surname begins with Q: the list stays
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "BROWN");
    // With BROWN at the top, row 1 is BRYANT, renter 7. Choosing a row other than the first shows
    // that Enter takes the row at the cursor and not the one the letter found.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    press(Qt::Key_Return, "\r");
    EXPECT_FALSE(s->findChild<QWidget*>("RenterSearch")->isVisible());
    EXPECT_EQ(s->State().PersonNumbers[prMainDriver], 7);
    EXPECT_EQ(s->Text("Driver1Surname"), "BRYANT");
}

// Entering a people page puts the cursor on its first box, unless it already is on one of the
// page's boxes.
TEST_F(PeopleOnScreen, EnteringAPeoplePageFocusesItsFirstBox)
{
    start(TBookingOperation::boNewAgreement, 4);
    s->show();
    // Lets the queued events run, as the focus is placed after the page has changed and not within
    // ShowPage. Checking straight away would see the widget that had the focus before.
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    const struct {
        booking::BookPage page;
        const char* first;
    } pages[] = {{booking::BookPage::RenterWorkAddress, "RenterWName"},
                 {booking::BookPage::RenterContactAddress, "RenterCName"},
                 {booking::BookPage::RenterDetails, "RenterOccupation"},
                 {booking::BookPage::Driver1LicenceAddress, "Driver1Surname"}};
    for (const auto& p : pages) {
        s->ShowPage(p.page);
        settle();
        EXPECT_EQ(s->focusWidget(), s->findChild<QWidget*>(p.first)) << p.first;
    }
    s->ShowPage(booking::BookPage::Driver1LicenceDetails);
    settle();
    s->ShowPage(booking::BookPage::Driver1LicenceAddress);
    // Sets the focus after ShowPage but before the events run, which is what happens when the
    // clerk clicks into a box to get to the page. The focusing still waiting must notice this and
    // leave the cursor there, or typing would go to the surname.
    s->findChild<QWidget*>("Driver1LAdd2")->setFocus();
    settle();
    EXPECT_EQ(s->focusWidget(), s->findChild<QWidget*>("Driver1LAdd2"));
    // An open search list keeps the focus.
    people().RenterBrowse(*s, 1);
    s->ShowPage(booking::BookPage::RenterLicenceAddress);
    // The list lies over the page, so the page must not draw the focus away from it when it is
    // shown underneath; the next keys are meant for the search.
    s->findChild<QWidget*>("RenterSearchText")->setFocus();
    settle();
    EXPECT_EQ(s->focusWidget(), s->findChild<QWidget*>("RenterSearchText"));
    s->hide();
}

// The licence number and issuer are typed in upper case, the issuer no longer than the
// record keeps.
TEST_F(PeopleOnScreen, TheLicenceNumberAndIssuerAreTypedInUpperCase)
{
    start(TBookingOperation::boNewAgreement, 4);
    auto type = [](QLineEdit* e, const QString& text) {
        for (const QChar c : text) {
            // The event has the key code 0 and carries the character only as text, so the upper
            // case has to come from handling the text. Characters arrive one at a time, as in
            // typing, because setting the whole text would go past the key handling.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &key);
        }
    };
    for (int d = 1; d <= 3; ++d) {
        auto* licence = s->findChild<QLineEdit*>(QString("Driver%1Licence").arg(d));
        auto* issuer = s->findChild<QLineEdit*>(QString("Driver%1IssuedBy").arg(d));
        licence->clear();
        issuer->clear();
        type(licence, "mckay603057i9ab1");
        type(issuer, "dvla swansea");
        EXPECT_EQ(licence->text(), "MCKAY603057I9AB1");
        EXPECT_EQ(issuer->text(), "DVLA SWANSEA");
        EXPECT_EQ(issuer->maxLength(), 20);
    }
}
