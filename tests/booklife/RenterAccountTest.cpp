// The account of the payer on the agreement screen: with the sales ledger the account box is
// checked against the ledger's customers as it is left (the sundry account for an empty box,
// the customer's name, "On Stop", "This account is not on file"), a company chosen on account
// is named, the company page is not left with an account the ledger does not hold, and the
// invoice goes to the account; with the accounts-link file the account goes as typed.
#include "CounterScreen.h"

#include "main/transfer/SageLinkFile.h"

#include <QDir>
#include <QFile>

namespace booklifetest {
namespace {

struct RenterAccount : EmptyScreen {
    QString program;
    QDate linkDay; // the day the accounts-link file was opened, which names it

    void SetUp() override
    {
        EmptyScreen::SetUp();
        setPostingCodes();
        addLedgerCustomer(accounts, "ACME01", "Acme Widgets Ltd");
        addLedgerCustomer(accounts, "SLOW01", "Slow Payers Ltd", true);
        add("COMPANY", {{"COMPANY", 70}, {"CONAME", "ACME WIDGETS"}, {"COADDRESS", "Unit 4"},
                        {"COSTREET", "Mill Lane"}, {"COTOWN", "Leeds"}, {"COPOSTCODE", "LS1 1AA"}, {"ACCOUNT", "ACME01"}});
        // A company whose account the ledger no longer holds.
        add("COMPANY", {{"COMPANY", 71}, {"CONAME", "GONE AWAY LTD"}, {"ACCOUNT", "GONE01"}});
    }
    void TearDown() override
    {
        MainState().SetFlags(TMainState::FlagAccountsLink, false);
        CloseSageFile();
        EmptyScreen::TearDown();
    }
    // The screen opened again on a site with the sales ledger, or with the day's accounts-link file.
    void ledger(bool on)
    {
        MainState().SetFlags(TMainState::FlagAccountsLink, on);
        if (!on) {
            program = QDir(dir.path()).filePath("Program");
            QDir().mkpath(program + "/SageLink");
            ASSERT_TRUE(OpenSageFile(program));
            linkDay = db::today();
        }
        s->close();
        s = open();
        s->show();
        s->activateWindow();
        settle();
    }
    QLineEdit* accountBox() { return child<QLineEdit>(s, "RenterAccount"); }
    QString label(const char* name) { return child<QLabel>(s, name)->text(); }
    bool onStopShown() { return child<QLabel>(s, "OnStop")->isVisibleTo(s->PageWidget(booking::BookPage::CompanyTab)); }
    // The account typed and the box left for the company's name, as a clerk goes on.
    void typeAccount(const QString& account)
    {
        s->ShowPage(booking::BookPage::CompanyTab);
        accountBox()->setFocus();
        ASSERT_TRUE(accountBox()->hasFocus());
        accountBox()->setText(account);
        responder->seen.clear();
        child<QLineEdit>(s, "CompanyName")->setFocus();
    }
    // A walk-in (of a company chosen on account, or of a private renter) of two days on unit 14, saved.
    void walkInOnUnit14(bool company)
    {
        start(true, true, company ? 1 : 0);
        if (company)
            chooseCompany();
        hire(2);
        card();
        setBox(s, "UnitNumber", "14");
        setBox(s, "MileageOut", "2000");
        save();
    }
    // The same, booked in with the invoice now.
    void invoicedWalkIn(bool company)
    {
        walkInOnUnit14(company);
        bookIn(lastReservation(), db::today().addDays(2), 2100);
    }
    // The accounts of the sales-ledger transactions, in order.
    QStringList ledgerAccounts()
    {
        db::Table t;
        t.setFolder(accounts);
        t.setTableName("SALTRANS");
        t.open();
        QStringList l;
        for (t.first(); !t.eof(); t.next())
            l << t.field("ACCOUNT").asString().trimmed();
        return l;
    }
    // The account field of each line of the day's accounts-link file.
    QStringList linkAccounts()
    {
        QFile f(SageFilePath(program, linkDay));
        QStringList l;
        if (f.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
                l << line.section(',', 1, 1);
        return l;
    }
};

TEST_F(RenterAccount, LeavingTheAccountBoxChecksItAgainstTheSalesLedger)
{
    ledger(true);
    struct Case {
        const char* typed;
        const char* shown;   // the box once left
        const char* name;
        bool onStop;
        bool notOnFile;
    } cases[] = {
        {"", "SUNDRY", "Sundry customers", false, false},
        {"ACME01", "ACME01", "Acme Widgets Ltd", false, false},
        {"SLOW01", "SLOW01", "Slow Payers Ltd", true, false},
        {"ACME02", "ACME02", "", false, true},
    };
    start(true, true, 1); // a company rental
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeAccount(QString::fromLatin1(c.typed));
        EXPECT_EQ(texts(), c.notOnFile ? QStringList{"This account is not on file"} : QStringList{});
        EXPECT_EQ(accountBox()->text(), c.shown);
        EXPECT_EQ(s->Model().InvoiceAccount, c.shown);
        EXPECT_EQ(label("AccountName"), c.name);
        EXPECT_EQ(onStopShown(), c.onStop);
        EXPECT_EQ(label("OnStop"), "On Stop");
        // The focus goes back to the box of an account not on file, else on as the clerk went.
        EXPECT_EQ(s->focusWidget(), c.notOnFile ? accountBox() : child<QWidget>(s, "CompanyName"));
        // The "Invoice to" panel copies the account and its name in every case.
        EXPECT_EQ(label("InvToAccountNumber"), c.shown);
        EXPECT_EQ(label("InvToAccountName"), c.name);
    }
    // A booking started afresh shows no account of the last.
    s->CancelTheLot(false);
    start(true, true, 1);
    EXPECT_EQ(label("AccountName"), "");
    EXPECT_FALSE(onStopShown());
    EXPECT_EQ(label("InvToAccountName"), "");
}

TEST_F(RenterAccount, TheCompanyPageIsNotLeftWithAnAccountTheLedgerDoesNotHold)
{
    ledger(true);
    start(true, true, 1);
    // A company whose account is not in the ledger is told as it is chosen.
    responder->seen.clear();
    chooseCompany("GONE", 71);
    EXPECT_EQ(texts(), QStringList{"This account is not on file"});
    EXPECT_EQ(accountBox()->text(), "GONE01");
    EXPECT_EQ(label("AccountName"), "");
    EXPECT_EQ(label("InvToAccountNumber"), "GONE01");
    EXPECT_EQ(s->focusWidget(), child<QWidget>(s, "CompanyName"));
    responder->seen.clear();
    chooseCompany();
    // Chosen on account: the account is named at once.
    EXPECT_EQ(accountBox()->text(), "ACME01");
    EXPECT_EQ(label("AccountName"), "Acme Widgets Ltd");
    EXPECT_EQ(label("InvToAccountNumber"), "ACME01");
    EXPECT_EQ(label("InvToAccountName"), "Acme Widgets Ltd");
    EXPECT_EQ(texts(), QStringList{});
    // Mistyped, and "Next screen" pressed without leaving the box first.
    s->ShowPage(booking::BookPage::CompanyTab);
    accountBox()->setText("ACME1");
    responder->seen.clear();
    child<QPushButton>(s, "btnNext2")->click();
    EXPECT_EQ(texts(), QStringList{"This account is not on file"});
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::CompanyTab);
    EXPECT_EQ(s->focusWidget(), accountBox());
    EXPECT_EQ(label("AccountName"), "");
    // Put right, the clerk goes on to the drivers.
    accountBox()->setText("ACME01");
    responder->seen.clear();
    child<QPushButton>(s, "btnNext2")->click();
    EXPECT_EQ(texts(), QStringList{"Has this driver rented before or are they already on your renter data base"});
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::Driver1LicenceAddress);
    EXPECT_EQ(label("AccountName"), "Acme Widgets Ltd");
}

TEST_F(RenterAccount, TheInvoiceGoesToTheAccountInTheSalesLedger)
{
    ledger(true);
    // A company on account, and a private renter on the sundry account.
    invoicedWalkIn(true);
    invoicedWalkIn(false);
    const QStringList posted = ledgerAccounts();
    ASSERT_FALSE(posted.isEmpty());
    EXPECT_EQ(posted.first(), "ACME01");
    EXPECT_EQ(posted.last(), "SUNDRY");
    EXPECT_EQ(posted.count("ACME01") + posted.count("SUNDRY"), posted.size()) << posted.join(",").toStdString();
    EXPECT_EQ(MasterFixture::stored("COMPANY", "ID", "    70", "ACCOUNT").trimmed(), "ACME01");
}

TEST_F(RenterAccount, ABookInOnAnAccountTheLedgerNoLongerHoldsIsToldBeforeItIsPosted)
{
    ledger(true);
    // A company on account out for two days on unit 14.
    walkInOnUnit14(true);
    const int res = lastReservation();
    // The accounts close the customer's account while the car is out.
    {
        db::Table customer;
        customer.setFolder(accounts);
        customer.setTableName("CUSTOMER");
        customer.open();
        customer.setIndexName("CUSTBR");
        ASSERT_TRUE(customer.seek("ACME01  0000", db::SeekMode::Exact));
        customer.deleteRecord();
    }
    // The agreement loaded, and again its book-in begun, the clerk is told the account is not
    // on file; the account and no name are shown on the "Invoice to" panel.
    now(db::today().addDays(2));
    choose(true, raOf(res));
    EXPECT_EQ(texts(), QStringList{"This account is not on file"});
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::Ok, Answer::Yes, Answer::No};
    responder->seen.clear();
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
    EXPECT_EQ(texts(), (QStringList{"Please enter your user name", "This account is not on file",
                                    "Do you want to produce the invoice now", "Has the vehicle been damaged"}));
    EXPECT_EQ(accountBox()->text(), "ACME01");
    EXPECT_EQ(label("AccountName"), "");
    EXPECT_EQ(label("InvToAccountNumber"), "ACME01");
    EXPECT_EQ(label("InvToAccountName"), "");
    // Booked in all the same, the invoice goes to the site's sundry account, the ledger holding
    // no other.
    setBox(s, "MileageIn", "2100");
    pricing().MileageInExit(*s);
    save();
    EXPECT_EQ(stored(res, "LINVOICED"), "True");
    const QStringList posted = ledgerAccounts();
    ASSERT_FALSE(posted.isEmpty());
    EXPECT_EQ(posted.count("SUNDRY"), posted.size()) << posted.join(",").toStdString();
}

TEST_F(RenterAccount, WithTheAccountsLinkFileTheAccountGoesAsTyped)
{
    ledger(false);
    // No ledger to check against: the box is left as typed and copied to the invoice panel.
    start(true, true, 1);
    typeAccount("NEWCO9");
    EXPECT_EQ(texts(), QStringList{});
    EXPECT_EQ(accountBox()->text(), "NEWCO9");
    EXPECT_EQ(label("AccountName"), "");
    EXPECT_EQ(label("InvToAccountNumber"), "NEWCO9");
    s->CancelTheLot(false);
    // The company on account's invoice carries its account; the private renter's the sundry one.
    invoicedWalkIn(true);
    invoicedWalkIn(false);
    const QStringList lines = linkAccounts();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "ACME01");
    EXPECT_EQ(lines.last(), "SUNDRY");
    EXPECT_EQ(lines.count("ACME01") + lines.count("SUNDRY"), lines.size()) << lines.join(",").toStdString();
}

} // namespace
} // namespace booklifetest
