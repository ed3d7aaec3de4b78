// The people of a booking on the agreement screen: the pre-check of a driver with its
// clearance code and log, saving the people (numbers, counts, turnover, a vanished payer, a
// retried save, a record held elsewhere), a booking's people shown, the search lists and the
// renter's last agreement, the driver dates and the added drivers.
#include "../booking/BookingFixture.h"

#include "booking/inscheck/InsCheck.h"
#include "booking/people/People.h"
#include "booking/people/PreCheckRules.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "main/genfunc/LicenceFunctions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <stdexcept>

using namespace bookingtest;
using platform::Answer;

namespace {

QString code(const QString& firstFive) { return firstFive + ClearanceCheckCharacter(firstFive); }

struct PeopleOnScreen : BookingFixture {
    TBookMaint* s = nullptr;

    void SetUp() override
    {
        BookingFixture::SetUp();
        const int limits[][2] = {{3, 23}, {5, 25}, {6, 70}, {8, 3}, {10, 25}, {11, 75}, {12, 2}, {13, 1}};
        for (const auto& l : limits)
            MainState().SetPeriodNumbers(l[0], l[1]);
        makeFolder();
    }
    void start(TBookingOperation op, int rentalType)
    {
        s = startOperation(op, rentalType);
        ASSERT_TRUE(s->Ready());
        s->SetText("ReserveNo", "900");
        s->SetText("RentalFromDate", db::today().toString("dd/MM/yyyy"));
        s->SetText("RentalToDate", db::today().addDays(7).toString("dd/MM/yyyy"));
    }
    TPeople& people() { return dynamic_cast<TPeople&>(s->Services().People()); }
    static QString yearsAgo(int years) { return db::today().addYears(-years).addDays(-1).toString("dd/MM/yyyy"); }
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
    void addRenter(int number, const QString& surname, const QList<QPair<QString, QVariant>>& more = {})
    {
        QList<QPair<QString, QVariant>> values = {{"RENTER", number}, {"SURNAME", surname}, {"FORENAME", "Ann"}};
        values << more;
        add("RENTER", values);
    }
    // Runs the save's people steps in one transaction of the data folder.
    void save(bool countRental, bool failAfter = false)
    {
        auto database = db::Database::openFolder(folder);
        db::Transaction t(*database);
        people().SavePeople(*s, countRental);
        if (failAfter)
            throw std::runtime_error("a later step of the save failed");
        t.commit();
    }
    void markNew(booking::BookPage page) { s->PageWidget(page)->setProperty("Tag", 1); }
    QStringList convictionLines(int d) const
    {
        return s->findChild<QPlainTextEdit*>(QString("Driver%1Convictions").arg(d))->toPlainText().split('\n');
    }
    // Answers the pre-check window, once it is shown modally, with `act`.
    void whenPreCheckShows(const std::function<void(TInsCheck&)>& act)
    {
        QTimer::singleShot(0, [act] {
            auto* w = qobject_cast<TInsCheck*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            act(*w);
        });
    }
};

void typeClearance(TInsCheck& w, const QString& c, const QString& excess)
{
    w.findChild<QLineEdit*>("ClearanceCode")->setText(c);
    auto* e = w.findChild<QLineEdit*>("ClearanceExcess");
    e->setText(excess);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(e, &enter);
}

} // namespace

TEST_F(PeopleOnScreen, ADriverRefusedByTheRulesPassesWithAClearanceCodeThatIsLoggedOnce)
{
    start(TBookingOperation::boNewAgreement, 1);
    s->State().PersonNumbers[prPayer] = 57;
    driverDetails(1, 24, 1);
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
    people().ShowClearance(*s, 1, 57);
    EXPECT_EQ(s->Text("Driver1Clearance"), code("QWERT"));
    EXPECT_EQ(s->Text("Driver1ClearExcess"), "   750");
    EXPECT_EQ(s->Text("Driver1ClearExpiry"), db::today().addDays(7).toString("dd/MM/yyyy"));
    EXPECT_EQ(s->State().ClearanceExcess, Currency::fromInt(750));
}

TEST_F(PeopleOnScreen, ARefusedDriverWithoutACodeFailsTheCheck)
{
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers[prMainDriver] = 60;
    driverDetails(1, 24, 1);
    whenPreCheckShows([](TInsCheck& w) { w.btnCloseClick(); });
    EXPECT_FALSE(people().PreCheckDriver(*s, 1));
    EXPECT_TRUE(s->Text("Driver1Clearance").isEmpty());
}

TEST_F(PeopleOnScreen, OnlyTheFourNewestLiveConvictionsAreSent)
{
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers[prMainDriver] = 60;
    driverDetails(1, 40, 20);
    const int y = db::today().year() - 1;
    QStringList lines;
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
    EXPECT_FALSE(people().PreCheckDriver(*s, 1));
    EXPECT_EQ(texts().last(), precheck::VerdictText(precheck::NotChecked));
}

TEST_F(PeopleOnScreen, OwnInsuranceAndReservationsPassAtOnce)
{
    start(TBookingOperation::boNewReservation, 4);
    driverDetails(1, 18, 0);
    EXPECT_TRUE(people().PreCheckDriver(*s, 1));
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(PeopleOnScreen, ANewRenterWhoDrivesIsAddedAndCountedAtBookIn)
{
    start(TBookingOperation::boNewAgreement, 1);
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
    const QString key = QString::number(number).rightJustified(6);
    EXPECT_EQ(stored("RENTER", "RENTER", key, "SURNAME").trimmed(), "NEWMAN");
    EXPECT_EQ(stored("RENTER", "RENTER", key, "HOMEP").trimmed(), "AB1 2CD");
    EXPECT_EQ(stored("RENTER", "RENTER", key, "LICENCE").trimmed(), "NEWMA801010PX9AB");
    EXPECT_EQ(stored("RENTER", "RENTER", key, "TOTRENTALS").toInt(), 1);
    EXPECT_EQ(stored("RENTER", "RENTER", key, "TOTDRIVER").toInt(), 1);
    EXPECT_EQ(stored("RENTER", "RENTER", key, "TURNOVER").toDouble(), 120.0);
    EXPECT_EQ(stored("RENTER", "RENTER", key, "CONVICT").trimmed(), "03/2022 SP30");
    EXPECT_EQ(stored("RENTER", "RENTER", key, "L_CONVICT"), "True");
    EXPECT_EQ(stored("RENTER", "RENTER", key, "LICTYPE"), "001");
    EXPECT_EQ(stored("RENTER", "RENTER", key, "D_BIRTH"), db::today().addYears(-40).addDays(-1).toString("dd/MM/yyyy"));
    // A company added next takes the next number of the same counter.
    start(TBookingOperation::boNewAgreement, 3);
    s->findChild<QWidget*>("CompanySearch")->setProperty("Tag", 1);
    s->SetText("CompanyName", "ACME LTD");
    s->State().PersonNumbers[prMainDriver] = number;
    save(false);
    EXPECT_EQ(s->State().PersonNumbers[prPayer], number + 1);
    EXPECT_EQ(stored("COMPANY", "ID", QString::number(number + 1).rightJustified(6), "CONAME").trimmed(), "ACME LTD");
}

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
    save(false);
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "TURNOVER").toDouble(), 420.0);
    EXPECT_EQ(stored("RENTER", "RENTER", "    11", "TOTDRIVER").toInt(), 5);
}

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

TEST_F(PeopleOnScreen, APayerNoLongerOnFileRefusesTheSave)
{
    addRenter(10, "OTHER");
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers = {99, 0, 0, 0};
    s->SetText("RenterSurname", "GONE");
    try {
        save(false);
        FAIL() << "the save went on";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString(e.what()), "The renter 99 of this booking is no longer on file, so the booking cannot be saved");
    }
    EXPECT_EQ(count("RENTER"), 1);
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "SURNAME").trimmed(), "OTHER");
}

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
    const int drawn = s->State().PersonNumbers[prPayer];
    save(false);
    EXPECT_EQ(count("RENTER"), before + 1);
    // The failed attempts gave their number back: the person has the number they drew.
    EXPECT_EQ(s->State().PersonNumbers[prPayer], drawn);
    EXPECT_EQ(stored("RENTER", "RENTER", QString::number(drawn).rightJustified(6), "SURNAME").trimmed(), "RETRY");
}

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
    boxes().onBox = [&other](const platform::BoxRequest& r) {
        if (r.text.startsWith("Waiting for data on ") && other.state() == db::TableState::Edit)
            other.cancel();
    };
    save(false);
    EXPECT_TRUE(texts().contains("Waiting for data on renter details"));
    EXPECT_EQ(stored("RENTER", "RENTER", "    10", "D_LASTBOOK"), db::today().toString("dd/MM/yyyy"));
}

TEST_F(PeopleOnScreen, ABookingsPeopleAreShownAndUnknownLinesKept)
{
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
    s->State().PersonNumbers = {10, 10, 0, 0};
    ASSERT_TRUE(people().ShowPeople(*s));
    EXPECT_TRUE(texts().contains("Please check driver SMITH's month/year conviction dates"));
    EXPECT_EQ(s->Text("RenterSurname"), "SMITH");
    EXPECT_EQ(s->Text("Driver1Surname"), "SMITH");
    const QStringList listed = convictionLines(1);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed[0].startsWith("01/2003 SP30 - Exceeding statutory speed limit"));
    EXPECT_TRUE(listed[1].startsWith("05/2021 TS10 - "));
    EXPECT_EQ(s->findChild<QPlainTextEdit*>("Driver1Accidents")->toPlainText(), "03/2019 Rear-ended at lights");
    EXPECT_EQ(s->ListIndex("cbLicence1"), 1);
    EXPECT_FALSE(s->findChild<QCheckBox*>("Driver1Group2")->isChecked());
    EXPECT_EQ(s->Text("Driver1Age"), precheck::YearsAndMonthsText(QDate(1960, 2, 29), db::today()));
    // A clearance run out is taken off the record at once.
    EXPECT_TRUE(s->Text("Driver1Clearance").isEmpty());
    EXPECT_TRUE(stored("RENTER", "RENTER", "    10", "CLEARANCE").trimmed().isEmpty());

    save(false);
    const QString convict = stored("RENTER", "RENTER", "    10", "CONVICT");
    EXPECT_TRUE(convict.contains("01/2003 SP30")) << qPrintable(convict);
    EXPECT_TRUE(convict.contains("01/2020 ZZ99")) << qPrintable(convict);
    EXPECT_TRUE(convict.contains("05/2021 TS10")) << qPrintable(convict);
    const QString accident = stored("RENTER", "RENTER", "    10", "ACCIDENT");
    EXPECT_TRUE(accident.contains("old note without a date")) << qPrintable(accident);
    EXPECT_TRUE(accident.contains("03/2019 Rear-ended at lights"));
}

TEST_F(PeopleOnScreen, ABookingWhosePayerIsGoneIsNotShown)
{
    start(TBookingOperation::boNewAgreement, 4);
    s->State().PersonNumbers = {77, 0, 0, 0};
    EXPECT_FALSE(people().ShowPeople(*s));
    EXPECT_EQ(texts().last(), "The renter of this booking is no longer on file");
}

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
    EXPECT_EQ(people().SearchKey(*s, false, "x", false), "SM");
    EXPECT_EQ(s->Table("Renter").field("SURNAME").asString().trimmed(), "SMITH");
    EXPECT_EQ(people().SearchKey(*s, false, "y", false), "SMY");
    EXPECT_EQ(s->Table("Renter").field("SURNAME").asString().trimmed(), "SMYTHE");
    people().SetSearchOrder(*s, TPersonSearch::ByNumber);
    EXPECT_EQ(s->Text("RenterSearchLabel"), "Enter renter number");
    s->SetText("RenterSearchText", "");
    EXPECT_EQ(people().SearchKey(*s, false, "1", false), "1");
    s->SetText("RenterSearchText", "1");
    EXPECT_EQ(people().SearchKey(*s, false, "2", false), "12");
    EXPECT_EQ(s->Table("Renter").field("RENTER").asInteger(), 12);
    people().ChooseRenter(*s);
    EXPECT_FALSE(s->findChild<QWidget*>("RenterSearch")->isVisible());
    EXPECT_EQ(s->State().PersonNumbers[prPayer], 12);
    EXPECT_EQ(s->Text("RenterSurname"), "SMYTHE");
    EXPECT_EQ(s->Text("DRenterName"), "Ann SMYTHE");
}

TEST_F(PeopleOnScreen, TheLastAgreementGivesIdsCardAndCover)
{
    addRenter(10, "SMITH");
    // Oldest first: an agreement paid by card with ID1, a later one with another card and
    // cover, then a reservation with ID2.
    add("BOOKING", {{"RESNO", 1}, {"RA_NO", 400}, {"RENTER", 10}, {"METHOD", "VISA"}, {"CARDNUMBER", "4111"}, {"ID1", "001"}});
    add("BOOKING", {{"RESNO", 2}, {"RA_NO", 500}, {"RENTER", 10}, {"METHOD", "VISA"}, {"CARDNUMBER", "4222"},
                    {"ID1", "002"}, {"COICOMPANY", "SAFE INSURE"}, {"COIPOLICY", "P1"}, {"COIEXPIRY", db::today().addYears(1)}});
    add("BOOKING", {{"RESNO", 3}, {"RA_NO", 0}, {"RENTER", 10}, {"ID2", "003"}});
    add("BOOKING", {{"RESNO", 4}, {"RA_NO", 600}, {"RENTER", 10}, {"CREDNOTE", true}, {"ID1", "003"}});
    start(TBookingOperation::boNewAgreement, 5); // renter drives, own insurance
    s->State().CardPayTypes = {"VISACC "};
    s->State().PersonNumbers[prPayer] = 10;
    script({Answer::Yes});
    people().GetPreviousRenter(*s);
    EXPECT_EQ(s->Text("LastRa"), "   500");
    EXPECT_EQ(s->ListIndex("cbID1"), 1);
    EXPECT_EQ(s->ListIndex("cbID2"), 2);
    EXPECT_EQ(s->Table("TempFile").field("METHOD").asString().trimmed(), "VISA");
    EXPECT_EQ(s->Text("CreditCardNumber"), "4222");
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().last().startsWith("This was the last COI detail from the last rental this renter had.\n"));
    EXPECT_EQ(s->Text("COICompany"), "SAFE INSURE");
}

TEST_F(PeopleOnScreen, DriverDatesGiveTheDefaultExpiryAndAgeTexts)
{
    start(TBookingOperation::boNewAgreement, 4);
    s->SetText("Driver1DOB", "29/02/1960");
    people().DriverDOBExit(*s, 1);
    EXPECT_EQ(s->Text("Driver1ExpiryDate"), "27/02/2030");
    s->SetText("Driver1DOB", "15/06/1980");
    people().DriverDOBExit(*s, 1);
    EXPECT_EQ(s->Text("Driver1ExpiryDate"), "27/02/2030"); // an expiry entered is kept
    s->SetText("Driver2DOB", "15/06/1980");
    people().DriverDOBExit(*s, 2);
    EXPECT_EQ(s->Text("Driver2ExpiryDate"), "14/06/2050");
    EXPECT_EQ(s->Text("Driver2Age"), precheck::YearsAndMonthsText(QDate(1980, 6, 15), db::today()));
    s->SetText("Driver3DOB", "xx/yy/zzzz");
    people().DriverDOBExit(*s, 3);
    EXPECT_TRUE(s->Text("Driver3Age").isEmpty());
}

TEST_F(PeopleOnScreen, AddDriverOffersOneAdditionalDriverPerClick)
{
    start(TBookingOperation::boNewAgreement, 4);
    auto* tabs = s->findChild<QTabWidget*>("MaintTab");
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
    s->SetText("RenterSurname", "X");
    people().EnterRenterAddress(*s);
    EXPECT_EQ(texts().size(), asked);
}

TEST_F(PeopleOnScreen, TheStandAloneCheckCopiesIntoADriverWithoutADateOfBirth)
{
    start(TBookingOperation::boNewAgreement, 4);
    TInsCheck* w = people().PreCheckWindow();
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
    ASSERT_EQ(w->ReturnResult(), precheck::Declined);
    w->btnCloseClick();
    script({Answer::Yes});
    people().AddConvictionClipboard(*s, 2);
    EXPECT_EQ(texts().last(), "Do you want to copy the conviction code information from the clipboard to this driver");
    EXPECT_EQ(s->Text("Driver2DOB"), "01/02/1980");
    EXPECT_TRUE(convictionLines(2).first().startsWith(QString("03/%1 DR10 - ").arg(db::today().year() - 1)));
    EXPECT_TRUE(s->findChild<QCheckBox*>("Driver2AnyConvictions")->isChecked());
}

TEST_F(PeopleOnScreen, KeysTypedIntoTheRenterListSearchAndEnterChooses)
{
    addRenter(5, "BROWN");
    addRenter(6, "BRYANT");
    start(TBookingOperation::boNewAgreement, 4);
    people().RenterBrowse(*s, 2);
    auto* text = s->findChild<QLineEdit*>("RenterSearchText");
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
    TInsCheck* w = people().PreCheckWindow();
    w->SetFormType(1, QString());
    w->show();
    EXPECT_EQ(w->findChild<QComboBox*>("cbGroup")->currentIndex(), 2);
    EXPECT_EQ(w->findChild<QComboBox*>("cbEmployment")->currentIndex(), 3);
    w->btnCloseClick();
    // The presets are used once.
    w->show();
    EXPECT_EQ(w->findChild<QComboBox*>("cbGroup")->currentIndex(), -1);
    w->btnCloseClick();
}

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
    EXPECT_TRUE(people().LinePanelExit(*s, 2, false));
    EXPECT_EQ(convictionLines(2), QStringList{"05/2020 QQ99 - gone"});
}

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
    responder->seen.clear();
    script({Answer::No});
    people().EnterRenterAddress(*s);
    EXPECT_EQ(texts(), QStringList{"Has the renter rented before or are they already on your renter database"});
}
