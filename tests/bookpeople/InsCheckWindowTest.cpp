// The insurance validation pre-check window on a data folder: stand-alone checks, the
// agreement mode's clearance codes, the minor-conviction question, a missing clearance log,
// and F7 from the main window.
#include "../booking/BookingFixture.h"
#include "Clearance.h"

#include "booking/BookingWindows.h"
#include "booking/inscheck/InsCheck.h"
#include "booking/people/PreCheckRules.h"
#include "db/Clock.h"
#include "main/genfunc/LicenceFunctions.h"
#include "main/shell/MainWindow.h"
#include "support/LoggedOnMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace bookingtest;
using platform::Answer;

namespace {

using peopletest::code;
using peopletest::typeClearance;

// Shared ground for the pre-check tests: it sets the age and licence limits the checks are judged
// by, and supplies helpers that build drivers, log clearance codes and drive the modal window.
struct PreCheckWindow : BookingFixture {
    void SetUp() override
    {
        BookingFixture::SetUp();
        // Limits: youngest 23, minibus 25-70 with 3 years, cars 23-24 with 2 years, 25-75 with 1.
        const int limits[][2] = {{3, 23}, {5, 25}, {6, 70}, {8, 3}, {10, 25}, {11, 75}, {12, 2}, {13, 1}};
        // Each pair is a period number and the value stored under it. The drivers below are chosen
        // against these values, so a changed limit can turn an expected refusal into a pass.
        for (const auto& l : limits)
            MainState().SetPeriodNumbers(l[0], l[1]);
    }
    // The extra day puts the anniversary safely in the past, so the years are complete. With today
    // at 10/06/2024, yearsAgo(24) gives 09/06/2000, an age of 24 and not 23.
    static QString yearsAgo(int years, int days = 1)
    {
        return db::today().addYears(-years).addDays(-days).toString("dd/MM/yyyy");
    }
    // A driver of the agreement for the window (group 0 is a car, employment 0 employed).
    static TInsCheck::DriverDetails driver(int age, int held)
    {
        TInsCheck::DriverDetails d;
        // The clearance tests log their codes under this same renter number, so the two must stay
        // in step.
        d.renterNumber = 57;
        d.dateOfBirth = yearsAgo(age);
        d.testPassed = yearsAgo(held);
        d.group = 0;
        d.employment = 0;
        return d;
    }
    // Adds one used code to the clearance log, tied to a renter, a reservation and an expiry date.
    // Tests call it before the code is typed.
    void logCode(const QString& c, int renter, int resNo, const QDate& expiry)
    {
        add("CLEARLOG", {{"CLEARCODE", c}, {"RENTER", renter}, {"RESNO", resNo}, {"EXPIRY", expiry}});
    }
    // Shows the window modally in agreement mode and, once it is up, runs `act` on it.
    int showModal(TInsCheck& w, const std::function<void(TInsCheck&)>& act)
    {
        // The zero timer fires only once exec() runs its event loop, so it has to be queued first.
        // Holding act by reference works because exec() blocks until the window closes; act must
        // therefore close it, or the test hangs.
        QTimer::singleShot(0, &w, [&w, act] { act(w); });
        w.exec();
        // The outcome is read from the window's own result, not from the value exec() returns.
        return w.ReturnResult();
    }
};

// Delivers the key straight to the widget, without needing focus. A key press that a line edit
// does not accept passes up to its parents, which is how Escape reaches the dialog.
void escape(QWidget* w)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &key);
}

} // namespace

// Fills the form one field at a time and checks after each step, so each message is tied to the
// one input still missing. The result has to stay NotChecked until the entries are complete and
// valid.
TEST_F(PreCheckWindow, StandAloneNeedsTheDatesAndAnInputErrorIsNotAnAcceptance)
{
    makeFolder();
    TInsCheck w;
    w.SetFormType(1, QString());
    w.show();
    EXPECT_EQ(w.windowTitle(), "Insurance validation pre-check");
    w.btnCheckClick();
    EXPECT_EQ(texts(), QStringList{"Please enter the date of birth"});
    EXPECT_EQ(w.ReturnResult(), precheck::NotChecked);
    EXPECT_EQ(w.Verdict(), precheck::VerdictText(precheck::NotChecked));

    w.findChild<QLineEdit*>("DateOfBirth")->setText(yearsAgo(40));
    w.findChild<QLineEdit*>("DatePassed")->setText(yearsAgo(20));
    w.btnCheckClick();
    EXPECT_EQ(texts().last(), "Please enter the vehicle group you will be renting to this driver");
    // Index 0 is a real choice, so the message above shows that an untouched list must not count
    // as its first entry.
    w.findChild<QComboBox*>("cbGroup")->setCurrentIndex(0);
    w.btnCheckClick();
    EXPECT_EQ(texts().last(), "Please enter the type of employment for this driver");
    w.findChild<QComboBox*>("cbEmployment")->setCurrentIndex(0);

    // A conviction with a month but no code stops the check without a word.
    const int before = int(texts().size());
    w.findChild<QLineEdit*>("Month1")->setText("3");
    w.findChild<QLineEdit*>("Year1")->setText("2023");
    w.btnCheckClick();
    EXPECT_EQ(texts().size(), before);
    EXPECT_EQ(w.ReturnResult(), precheck::NotChecked);
    EXPECT_NE(w.Verdict(), precheck::VerdictText(precheck::Accepted));

    // A month out of range is refused with the general message.
    w.findChild<QLineEdit*>("Month1")->setText("13");
    // With a code chosen the row is no longer silently incomplete, so the check gets as far as
    // reporting the month.
    w.findChild<QComboBox*>("cbConvict1")->setCurrentIndex(0);
    w.btnCheckClick();
    EXPECT_EQ(texts().last(), "The maximum value is 12");
    EXPECT_EQ(w.ReturnResult(), precheck::NotChecked);

    // Only the month is emptied; the year and the code stay, and the check is still expected to
    // accept the driver.
    w.findChild<QLineEdit*>("Month1")->clear();
    w.btnCheckClick();
    EXPECT_EQ(w.ReturnResult(), precheck::Accepted);
    EXPECT_EQ(w.Verdict(), precheck::VerdictText(precheck::Accepted));
    EXPECT_EQ(w.findChild<QLabel*>("AgeText")->text(), "40");
    EXPECT_EQ(w.findChild<QLabel*>("DrivingText")->text(), "20 years");
    w.close();
}

TEST_F(PreCheckWindow, StandAloneMinorConvictionShowsTheRuleAndKeepsACopy)
{
    makeFolder();
    MainState().SetFlags(TMainState::FlagScheme, true);
    TInsCheck w;
    w.SetFormType(1, QString());
    w.show();
    w.findChild<QLineEdit*>("DateOfBirth")->setText(yearsAgo(40));
    w.findChild<QLineEdit*>("DatePassed")->setText(yearsAgo(20));
    w.findChild<QComboBox*>("cbGroup")->setCurrentIndex(0);
    w.findChild<QComboBox*>("cbEmployment")->setCurrentIndex(0);
    const QDate today = db::today();
    w.findChild<QLineEdit*>("Month1")->setText(QString::number(today.month()));
    // The current month five years back lies on a year boundary. In June 2024 the entry is 6 and
    // 2019, and the age label below is expected to say 4 years, not 5.
    w.findChild<QLineEdit*>("Year1")->setText(QString::number(today.year() - 5));
    // The position is looked up by code, so the test does not depend on the order of the list.
    w.findChild<QComboBox*>("cbConvict1")->setCurrentIndex(w.CodePosition("SP30"));
    w.btnCheckClick();
    EXPECT_EQ(w.ReturnResult(), precheck::MinorRule);
    ASSERT_FALSE(boxes().seen.isEmpty());
    // Stand-alone mode only informs, with an OK box; agreement mode asks a Yes/No question for the
    // same kind of conviction.
    EXPECT_EQ(boxes().seen.last().kind, platform::BoxKind::Ok);
    EXPECT_TRUE(texts().last().endsWith("additional \u00a3400 excess to you"));
    EXPECT_TRUE(w.CheckOk("SP10-SP60"));
    EXPECT_EQ(w.findChild<QLabel*>("ConvictionAge1")->text(), "4 years old");
    EXPECT_EQ(w.Verdict(), "Please refer to minor convictions rules");
    EXPECT_EQ(w.ClipboardData().code[0], w.CodePosition("SP30"));
    EXPECT_EQ(w.ClipboardData().year[0].trimmed(), QString::number(today.year() - 5));
    // Closing keeps the result for the agreement screen.
    w.btnCloseClick();
    EXPECT_EQ(w.ReturnResult(), precheck::MinorRule);
}

// Runs the check directly, without showing the window, and answers No to the minor-conviction
// question, which has to end in a refusal.
TEST_F(PreCheckWindow, AgreementModeMinorQuestionNoRefuses)
{
    makeFolder();
    TInsCheck w;
    // The standard data is read first, as CodePosition is used on the next lines without the
    // window having been shown.
    ASSERT_TRUE(w.ReadStandardData());
    TInsCheck::DriverDetails d = driver(40, 20);
    // January of last year makes the conviction at least one and less than two years old, whatever
    // today's date is.
    d.convictions = {{"01", QString::number(db::today().year() - 1), w.CodePosition("SP30")}};
    w.SetDriverDetails(d);
    w.SetFormType(0, "Mr John Smith");
    // The answer is queued before the check because the question comes up inside CheckTheRenter.
    script({Answer::No});
    w.CheckTheRenter();
    EXPECT_EQ(boxes().seen.last().kind, platform::BoxKind::YesNo);
    EXPECT_TRUE(texts().last().endsWith("\nConfirm meets these rules"));
    EXPECT_EQ(w.ReturnResult(), precheck::Declined);
}

TEST_F(PreCheckWindow, AgreementModeAcceptsAClearanceCodeAndRefusesAUsedOne)
{
    makeFolder();
    TInsCheck w;
    ASSERT_TRUE(w.ReadStandardData());
    // At 24 the driver falls in the 23-24 car band, which asks for 2 years of licence; 1 year held
    // fails it, so a clearance code is needed.
    w.SetDriverDetails(driver(24, 1));
    w.SetFormType(0, "Mr John Smith");
    w.CheckTheRenter();
    ASSERT_EQ(w.ReturnResult(), precheck::Declined);
    EXPECT_TRUE(w.CheckOk(precheck::CarRule));
    EXPECT_TRUE(w.CheckOk(precheck::CarHeading));

    // A wrong code is told and the window stays with the panel.
    w.SetClearance(QString(), QString(), 900);
    int result = showModal(w, [this](TInsCheck& win) {
        EXPECT_EQ(win.windowTitle(), "Insurance validation for Mr John Smith");
        EXPECT_TRUE(win.findChild<QWidget*>("ClearancePanel")->isVisible());
        // Takes Z as the check character, or Y when Z happens to be the right one, so the code is
        // wrong whatever the function returns.
        typeClearance(win, "ABCDE" + QString(ClearanceCheckCharacter("ABCDE") == 'Z' ? 'Y' : 'Z'), "500");
        EXPECT_EQ(texts().last(), "The clearance code is incorrect");
        EXPECT_TRUE(win.isVisible());
        EXPECT_TRUE(win.findChild<QWidget*>("ClearancePanel")->isVisible());
        // This code is valid and not in the log, so it is accepted and closes the window, which
        // lets exec() return.
        typeClearance(win, code("ABCDE"), "500");
    });
    EXPECT_EQ(result, precheck::Cleared);
    EXPECT_EQ(w.ClearanceCode(), code("ABCDE"));
    EXPECT_EQ(w.ClearanceExcess().trimmed(), "500");

    // A code logged for another agreement is refused; Escape leaves the driver refused.
    logCode(code("FGHIJ"), 57, 901, db::today().addDays(10));
    // The driver details are kept, so clearing the result and checking again brings back the
    // refusal after the earlier clearance.
    w.SetResult(0);
    w.CheckTheRenter();
    w.SetClearance(QString(), QString(), 900);
    result = showModal(w, [this](TInsCheck& win) {
        typeClearance(win, code("FGHIJ"), "500");
        EXPECT_EQ(texts().last(), "This clearance code has been used on another agreement");
        // The refused code leaves the window open, so it has to be closed here for exec() to
        // return.
        escape(win.findChild<QLineEdit*>("ClearanceExcess"));
    });
    EXPECT_EQ(result, precheck::Declined);

    // The same code for the same driver and reservation is accepted again.
    logCode(code("KLMNO"), 57, 900, db::today());
    w.CheckTheRenter();
    w.SetClearance(code("KLMNO"), "250", 900);
    result = showModal(w, [](TInsCheck& win) { typeClearance(win, code("KLMNO"), "250"); });
    EXPECT_EQ(result, precheck::Cleared);
}

TEST_F(PreCheckWindow, AFailedDriverStaysRefusedHoweverTheWindowIsClosed)
{
    makeFolder();
    TInsCheck w;
    ASSERT_TRUE(w.ReadStandardData());
    // Each way out, for one driver after another in the same window.
    const std::pair<const char*, std::function<void(TInsCheck&)>> ways[] = {
        {"Mr John Smith", [](TInsCheck& win) { win.btnCloseClick(); }},
        {"Mrs Ann Jones", [](TInsCheck& win) { win.close(); }},
        {"Mr Tom Brown", [](TInsCheck& win) { escape(win.findChild<QLineEdit*>("ClearanceCode")); }},
        {"Ms Eve Green", [](TInsCheck& win) { static_cast<QDialog&>(win).reject(); }},
        {"Mr Ian White", [](TInsCheck& win) { win.btnCloseClick(); }},
    };
    // One window serves all five drivers, so a result, title or panel state left over from the
    // previous driver would show up here.
    for (const auto& [name, close] : ways) {
        w.SetDriverDetails(driver(24, 1));
        w.SetFormType(0, name);
        w.CheckTheRenter();
        ASSERT_EQ(w.ReturnResult(), precheck::Declined) << name;
        w.SetClearance(QString(), QString(), 900);
        QString title;
        bool panel = false;
        const int result = showModal(w, [&](TInsCheck& win) {
            // Title and panel are read before closing, since a child of a closed window no longer
            // counts as visible.
            title = win.windowTitle();
            panel = win.findChild<QWidget*>("ClearancePanel")->isVisible();
            close(win);
        });
        EXPECT_EQ(result, precheck::Declined) << name;
        EXPECT_EQ(title, QString("Insurance validation for ") + name);
        EXPECT_TRUE(panel) << name;
        // The screen's own reset between drivers does not pass the next one either.
        w.SetResult(0);
    }
}

TEST_F(PreCheckWindow, WithoutTheClearanceLogTheDriverStaysRefused)
{
    // The clearance log is left out of the tables. The check itself still has to work and refuse
    // the driver, but no code can be offered.
    makeTables({"R6", "R7", "GROUPS"});
    TInsCheck w;
    ASSERT_TRUE(w.ReadStandardData());
    w.SetDriverDetails(driver(24, 1));
    w.SetFormType(0, "Mr John Smith");
    w.CheckTheRenter();
    ASSERT_EQ(w.ReturnResult(), precheck::Declined);
    const int result = showModal(w, [](TInsCheck& win) {
        EXPECT_FALSE(win.findChild<QWidget*>("ClearancePanel")->isVisible());
        win.btnCloseClick();
    });
    EXPECT_EQ(result, precheck::Declined);
    ASSERT_FALSE(texts().isEmpty());
    // Only the start is compared, as what follows the bracket depends on the test folder.
    EXPECT_TRUE(texts().first().startsWith("The file Clearance log ("));
}

// Leaves the window in agreement mode with a name, then opens it through the main window's key
// handler, which has to put it back into stand-alone mode.
TEST_F(PreCheckWindow, F7OpensTheRealPreCheckInStandAloneMode)
{
    makeFolder();
    RegisterBookingWindows();
    std::unique_ptr<TMain> main =
        testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", [] { settle(); });
    ASSERT_NE(main, nullptr);
    auto* check = qobject_cast<TInsCheck*>(main->RunDialog("TInsCheck"));
    ASSERT_NE(check, nullptr);
    check->SetFormType(0, "left over");
    bool shown = false;
    // Queued before the handler is called, because the handler does not return until the window is
    // closed. The flag proves that this code ran during the call.
    QTimer::singleShot(0, check, [&] {
        shown = check->isVisible();
        EXPECT_EQ(check->Mode(), 1);
        EXPECT_EQ(check->windowTitle(), "Insurance validation pre-check");
        EXPECT_TRUE(check->findChild<QLineEdit*>("DateOfBirth")->isEnabled());
        check->btnCloseClick();
    });
    main->InsurePreCheckKeyDown();
    EXPECT_TRUE(shown);
    // Closing without pressing the check button leaves no result behind.
    EXPECT_EQ(check->ReturnResult(), 0);
    testsupport::closeQuietly(main);
    settle();
}
