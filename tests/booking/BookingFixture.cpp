/*
 * Sets up a site for the booking tests and drives the booking screen through its boxes, buttons
 * and service commands. makeFolder comes first: it builds the site's data and points the shared
 * MainState at its folders, which a screen opened afterwards works from. The open and start
 * helpers then give a screen that the box, payment and page helpers act on. Questions the screen
 * asks are answered by the fixture's responder, so a helper that expects one sets the answer
 * beforehand.
 */
#include "BookingFixture.h"

#include "booking/BookingBinding.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/pricing/Pricing.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "db/TableDef.h"
#include "report/PreparedReport.h"
#include "support/SiteCopy.h"
#include "support/UserInput.h"
#include "schema/Schema.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bookingtest {

// The accounts path is still empty when a test never called makeFolder, and then there is no
// accounts database to forget.
void BookingFixture::TearDown()
{
    MasterFixture::TearDown();
    if (!accounts.isEmpty())
        db::Database::forget(db::Database::folderDatabasePath(accounts));
}

void BookingFixture::makeFolder()
{
    // The accounts folder that the site record names ("Accounts" within the data folder).
    accounts = QDir(folder).filePath("Accounts");
    QDir().mkpath(accounts);
    QString whyNot;
    // A failed ASSERT leaves only makeFolder, not the calling test, which carries on with a folder
    // that has no site in it.
    ASSERT_TRUE(server.routeForRun(accounts, &whyNot) && server.routeForRun(folder, &whyNot)) << whyNot.toStdString();
    if (testsupport::serverBackend())
        server.shareWithPeers(QDir(dir.path()).filePath("peers.ini")); // the data folder's schema, routed last
    testsupport::makeSite(folder);
    // The working tables go into the program folder's Temp folder.
    MainState().SetLocation(TMainState::LocProgramFolder, QDir(dir.path()).filePath("Program"));
    MainState().SetLocation(TMainState::LocAccountsFolder, accounts);
    // MainState is handed the address of the fixture's own table, so r12 has to stay open for as
    // long as a screen may read it.
    open(r12, "R12", "TYPE");
    MainState().SetR12(&r12);
}

void BookingFixture::addBooking(int resNo, int raNo, int status, const QDate& start, int invDays, bool invoiced)
{
    db::Table t;
    open(t, "BOOKING");
    t.append();
    t.field("RESNO").setAsInteger(resNo);
    t.field("RA_NO").setAsInteger(raNo);
    t.field("STATUS").setAsInteger(status);
    t.field("STARTDATE").setAsDate(start);
    t.field("INVDAYS").setAsInteger(invDays);
    t.field("LINVOICED").setAsBoolean(invoiced);
    t.field("HIREDAYS").setAsInteger(7);
    t.post();
}

TBookMaint* BookingFixture::openScreen() { return keep(new TBookMaint()); }

// The quotes service and the document output are replaced before an operation starts, so whatever
// the test does next already meets the replacements.
TBookMaint* BookingFixture::openQuietScreen()
{
    TBookMaint* screen = openScreen();
    EXPECT_TRUE(screen->Ready()) << texts().join("|").toStdString();
    screen->Services().SetQuotes(std::make_unique<TQuoteService>());
    dynamic_cast<TDocuments&>(screen->Services().Documents()).SetOutput(std::make_unique<NoPrinter>());
    return screen;
}

// A screen that is not ready comes back with no operation started, so the caller has to check
// Ready() itself.
TBookMaint* BookingFixture::startOperation(TBookingOperation op, int rentalType)
{
    TBookMaint* s = openScreen();
    if (!s->Ready())
        return s;
    s->StartOperation(op, rentalType, false);
    settle();
    return s;
}

void addLedgerCustomer(const QString& accountsFolder, const QString& account, const QString& name, bool onStop)
{
    db::Table customer;
    customer.setFolder(accountsFolder);
    customer.setTableName("CUSTOMER");
    customer.open();
    customer.append();
    customer.field("ACCOUNT").setAsString(account);
    customer.field("BRANCH").setAsString("0000");
    customer.field("NAME").setAsString(name);
    customer.field("L_STOP").setAsBoolean(onStop);
    for (const char* f : {"BALANCE", "BAL0", "BAL1", "BAL2", "BAL3", "BAL4", "TURNOVER"})
        customer.field(f).setAsCurrency(Currency());
    customer.post();
}

// The value's meaning depends on the box found: text for an edit or a label, but a list position
// for a combo box, where -1 chooses nothing.
void setBox(TBookMaint* s, const QString& name, const QVariant& value)
{
    if (auto* e = s->findChild<QLineEdit*>(name))
        e->setText(value.toString());
    else if (auto* c = s->findChild<QComboBox*>(name))
        c->setCurrentIndex(value.toInt());
    else if (auto* l = s->findChild<QLabel*>(name))
        l->setText(value.toString());
    // Then left, as a clerk leaves a box: a box showing a figure of the booking gives it to
    // the booking's model.
    s->Binding().Take(name);
}

// Reads the last record in RESNO order, which is the highest number rather than the latest one
// added.
int BookingFixture::lastReservation()
{
    db::Table b;
    MasterFixture::open(b, "BOOKING", "RESNO");
    b.last();
    return int(b.field("RESNO").asInteger());
}

// Follows the clerk's order: open the charge box, enter the code, leave it, then accept. A null
// unitCost leaves the price as leaving the code box set it.
void BookingFixture::sellExtra(TBookMaint* s, const char* code, const char* unitCost)
{
    auto& pricing = dynamic_cast<TPricing&>(s->Services().Pricing());
    s->Services().Command(*s, "btnSellExtra", "");
    setBox(s, "ChargeCode", code);
    pricing.ChargeCodeExit(*s);
    if (unitCost) {
        setBox(s, "ChargeUnitCost", unitCost);
        pricing.ChargeUnitCostExit(*s);
    }
    // Set only now, and in place of any earlier script, so the single Yes is there for a question
    // raised on accepting.
    responder->script = {platform::Answer::Yes};
    pricing.AcceptCharge(*s);
}

void payByCard(TBookMaint* s)
{
    setBox(s, "cbPayType", 0);
    auto* method = s->findChild<QComboBox*>("CardType");
    // Matches on the start of the stored code, so a code padded with blanks is still found.
    method->setCurrentIndex(method->findData("VISA", Qt::UserRole, Qt::MatchStartsWith));
    setBox(s, "CreditCardNumber", "4929123456781234");
    setBox(s, "ValidTo", "1228");
    setBox(s, "CardholderName", "J SMITH");
}

// The command switches the mode over, so it is sent only when the mode differs; sending it
// regardless would undo a correct one.
void numberMode(TBookMaint* s, bool agreement)
{
    if (s->State().AgreementMode != agreement)
        s->Services().Command(*s, "IsAgreement", "");
}

// The mode is settled before the number goes in. Setting text by program does not raise
// returnPressed, so it is emitted here.
void chooseBooking(TBookMaint* s, bool agreement, qint64 number)
{
    numberMode(s, agreement);
    auto* box = s->findChild<QLineEdit*>("ResNo");
    box->setText(QString::number(number));
    emit box->returnPressed();
}

void BookingFixture::openCounterSite(const Currency& bank)
{
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    MainState().SetMonthEndStatus(true);
    MainState().SetLocation(TMainState::LocCashOut, "    42");
    MainState().SetUser("JANE");
    MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2027);
    MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 9);
    for (int n = 0; n <= 12; ++n)
        MainState().SetVATCodes(n, 1);
    MainState().SetVATRates(0, Currency::fromInt(20));
    MainState().SetVATRates(1, Currency());
    TLifeCycle::SetPayer([&bank](TPaymentRequest& r) {
        // A zero bank leaves banked1 as the request brought it, and the payment is accepted either
        // way.
        if (bank != Currency())
            r.banked1 = bank;
        r.accepted = true;
        return true;
    });
    responder->fallback = platform::Answer::Yes;
}

// Stops at the page wanted, when no next button can be pressed, or when a click leaves the page
// unchanged. The limit of 40 steps ends a walk that circles without reaching it, so callers should
// check CurrentPage afterwards.
void walkPages(TBookMaint* s, booking::BookPage to)
{
    for (int step = 0; step < 40 && s->CurrentPage() != to; ++step) {
        QPushButton* next = nullptr;
        // If several next buttons are usable, the last one found is clicked.
        for (QPushButton* b : s->findChildren<QPushButton*>())
            if (b->objectName().startsWith("btnNext") && b->isVisible() && b->isEnabled())
                next = b;
        if (!next)
            break;
        const auto before = s->CurrentPage();
        next->click();
        testsupport::settle();
        if (s->CurrentPage() == before)
            break; // held on a page by its check
    }
}

// Adds one list of texts per report, in page and item order with empty items left out, so a test
// can tell separate printings apart.
bool PrintedDocuments::Print(const report::PreparedReport& report, QString*)
{
    QStringList texts;
    for (int i = 0; i < report.pageCount(); ++i)
        for (const report::PageItem& item : report.pages[i].items)
            if (!item.text.isEmpty())
                texts << item.text;
    *printed << texts;
    return true;
}

} // namespace bookingtest
