// Invoices and credit notes made on the agreement screen, from agreements loaded as a clerk
// loads them and accepted through the screen's own save, post balanced figures that agree with
// the booking: the site's nominal totals and the ledger's nominal transactions balance, the
// period statistics hold the revenues stored on the booking, the accounts-link lines add up to
// the invoice, and the printed invoice's total is the stored total and the ledger's invoice.
// Then a whole life: booked out, invoiced and cashed out.
#include "OnTheScreen.h"

#include "booking/lifecycle/AccountsQueue.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/pricing/Pricing.h"
#include "reports/dmtarq/DMTarq.h"
#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/transfer/SageLinkFile.h"
#include "support/Amounts.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace docstest;
using Op = TBookingOperation;

namespace {

using testsupport::money;

struct ExtraLine {
    const char* item;
    double cost;     // a day for a per-day extra
    bool perDay;
};

struct InvoiceCase {
    const char* what;
    int rentalType;          // 1 personal, 3 company, 5 personal on own insurance, 8 courtesy car
    bool accountsLink;       // to the sales ledger, else to the accounts-link file
    const char* account;     // on the company (its account edit)
    double cdwPerDay;
    double cdwLevy;          // the waiver's levy rate (%)
    QList<ExtraLine> extras;
    int milesDriven;         // 50 a day are free, 10p a mile beyond
    bool credit;             // then credited in full
};

struct InvoiceScreen : OnTheScreen {
    // A booked-out agreement 3 (reservation 5) of three days from 11/12 on unit 12, at 30.00 a
    // day, with its extras as the screen saved them.
    void agreement(const InvoiceCase& c)
    {
        add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 1}, {"RA_NO", 3}, {"MILEAGE", 1000}});
        add("RENTER", {{"RENTER", 3}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "O'Neill"}});
        const bool company = c.rentalType == 3;
        if (company)
            add("COMPANY", {{"COMPANY", 7}, {"CONAME", "Acme Widgets"}, {"ACCOUNT", c.account}});
        add("BOOKING", {{"RESNO", 5}, {"RA_NO", 3}, {"STATUS", 1}, {"UNIT", 12}, {"STARTDATE", QDate(2026, 12, 11)},
                        {"HIREDAYS", 3}, {"PAYDAYS", 3}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"MILESOUT", 1000},
                        {"THRESHOLD", 50}, {"THRESHRATE", 10.0}, {"TOTPRICE", 90.0}, {"METHOD", "VISA"},
                        {"PAYTYPE", "001"}, {"RESTYPE", c.rentalType}, {"RENTER", company ? 7 : 3}, {"DRIVER1", 3},
                        {"VAT1", 20.0}, {"VAT2", 0.0}, {"CDWPERDAY", c.cdwPerDay}, {"RADATE", QDate(2026, 12, 11)},
                        {"RATIME", "09:00"}, {"BOOKEDOUT", "BILL"}, {"ENTERED", "BILL"}});
        {
            db::Table defs;
            open(defs, "EXTDEF", "EXTDEF");
            ASSERT_TRUE(defs.seek("CDW", db::SeekMode::Exact));
            defs.edit();
            defs.field("IPTRATE").setAsFloat(c.cdwLevy);
            defs.post();
        }
        for (const ExtraLine& e : c.extras) {
            const Currency unit = Currency::fromDouble(e.cost);
            const Currency goods = e.perDay ? unit * 3 : unit;
            add("EXTRA", {{"RESERVE", 5}, {"ITEM", e.item}, {"COST", e.cost}, {"TOTALCOST", goods.toDouble()},
                          {"RENTDAYS", e.perDay ? 3 : 1}, {"INTERIM", 0}});
        }
    }
    // Credited in full: the days, the rental and the waiver.
    void creditIt(const InvoiceCase& c)
    {
        choose("3");
        boxes().typed = {"JANE"};
        answer("Do you wish to add a credit note for this agreement", platform::Answer::Yes);
        s->Services().Command(*s, "btnCredit", "");
        ASSERT_EQ(s->State().OperationType, Op::boCreditNote) << texts().join("|").toStdString();
        setBox(s, "CreditRental", "90.00");
        setBox(s, "CreditCDW", QString::number(c.cdwPerDay, 'f', 2));
        setBox(s, "CreditDays", "3");
        static_cast<TPricing&>(s->Services().Pricing()).CreditDaysExit(*s);
        out->printed.clear();
        life().SaveBooking(*s);
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
        applyPostings();
    }
};

struct InvoicedOnTheScreen : InvoiceScreen, ::testing::WithParamInterface<InvoiceCase> {};

// The account an invoice goes to: the one entered, else the sundry account.
QString accountOf(const InvoiceCase& c) { return *c.account ? QString::fromLatin1(c.account) : QStringLiteral("SUNDRY"); }

// The text shown for an amount, as a document's box holds it.
bool showsAmount(const QStringList& texts, Currency amount)
{
    const QString wanted = FormatAmount7(amount).trimmed();
    for (const QString& t : texts)
        if (t.trimmed() == wanted)
            return true;
    return false;
}

const QList<InvoiceCase> Cases = {
    {"hire and excess mileage, to the file", 1, false, "", 0, 0, {}, 200, false},
    {"extras with a levy and the waiver with a levy, to the file", 1, false, "", 4.00, 5, {{"CSE", 5.00, true}, {"PAI", 5.00, true}, {"DEL", 25.00, false}}, 100, false},
    {"a company's account with the waiver and extras, to the ledger", 3, true, "ACME01", 4.00, 5, {{"PAI", 5.00, true}, {"CSE", 5.00, true}}, 150, false},
    {"a personal renter without an account, to the ledger", 1, true, "", 4.00, 0, {{"SNV", 7.50, true}}, 0, false},
    {"the customer's own insurance: no waiver however typed", 5, false, "", 4.00, 5, {{"CSE", 5.00, true}}, 0, false},
    {"a courtesy car, to the ledger", 8, true, "", 0, 0, {{"DEL", 25.00, false}}, 0, false},
    {"a company's account, to the file", 3, false, "ACME01", 0, 0, {{"SNV", 7.50, true}}, 0, false},
    {"credited in full, to the file", 1, false, "", 4.00, 5, {}, 0, true},
    {"credited in full, to the ledger", 3, true, "ACME01", 4.00, 5, {}, 0, true},
};

} // namespace

TEST_P(InvoicedOnTheScreen, PostsBalancedFiguresThatMatchTheBooking)
{
    const InvoiceCase& c = GetParam();
    site(c.accountsLink);
    makeFolder();
    periodOfTheLedger();
    if (c.accountsLink && *c.account)
        addLedgerCustomer(accounts, c.account);
    agreement(c);
    openScreenAlone();
    bookIn(c.milesDriven);
    if (HasFailure())
        return;

    db::Table b;
    row(b, 3);
    const Currency goods = b.field("GRANDTOTAL").asCurrency();
    const Currency vat = b.field("VAT").asCurrency();
    const Currency levy = b.field("IPTCHARGED").asCurrency();
    const Currency total = goods + vat + levy;
    EXPECT_TRUE(b.field("LINVOICED").asBoolean());
    // The site's nominal totals balance; the levy is credited to its code.
    EXPECT_EQ(sum(folder, "NOMINAL", "VALUE"), Currency());
    EXPECT_EQ(nominal("2300"), -levy);
    EXPECT_EQ(nominal("1100"), Currency()) << "the invoice total is taken in full at the desk";
    // The statistics hold the revenues stored on the booking.
    const bool own = c.rentalType == 5;
    const bool courtesy = c.rentalType == 8;
    EXPECT_EQ(sum(folder, "STATS", "RENTREV"), b.field("RENTREV").asCurrency());
    EXPECT_EQ(sum(folder, "STATS", courtesy ? "CRTREV" : (own ? "COIVAL" : "INSREV")),
              b.field("INSUREREV").asCurrency());
    // The printed invoice's total is the stored one; a company's account is printed on it.
    EXPECT_TRUE(showsAmount(printed(), total)) << printed().join("|").toStdString();
    if (*c.account)
        EXPECT_TRUE(printed().contains(QString::fromLatin1(c.account))) << printed().join("|").toStdString();
    if (c.accountsLink) {
        EXPECT_EQ(sum(accounts, "NOMTRANS", "VALUE"), Currency());
        EXPECT_EQ(sum(accounts, "SALTRANS", "VALUE"), Currency()) << "invoiced and paid";
        db::Table t;
        t.setFolder(accounts);
        t.setTableName("SALTRANS");
        t.open();
        t.first();
        EXPECT_EQ(t.field("VALUE").asCurrency(), total);
        EXPECT_EQ(t.field("ACCOUNT").asString().trimmed(), accountOf(c));
    } else {
        Currency lines;
        for (const QStringList& l : linkLines()) {
            EXPECT_EQ(l.value(0), "SI");
            EXPECT_EQ(l.value(1), accountOf(c));
            lines += money(l.value(7)) + money(l.value(9));
        }
        EXPECT_EQ(lines, total);
    }
    if (c.cdwPerDay > 0 && !own) {
        EXPECT_EQ(nominal("4020"), -Currency::fromDouble(c.cdwPerDay * 3));
    } else {
        EXPECT_EQ(nominal("4020"), Currency());
    }

    if (!c.credit)
        return;
    creditIt(c);
    if (HasFailure())
        return;
    db::Table n;
    open(n, "BOOKING");
    for (n.first(); !n.eof() && !n.field("CREDNOTE").asBoolean(); n.next()) {
    }
    ASSERT_FALSE(n.eof());
    EXPECT_EQ(n.field("CREDITRA").asInteger(), 3);
    const Currency credited = n.field("GRANDTOTAL").asCurrency() + n.field("VAT").asCurrency()
        + n.field("IPTCHARGED").asCurrency();
    EXPECT_EQ(credited, total);
    EXPECT_EQ(sum(folder, "NOMINAL", "VALUE"), Currency());
    EXPECT_EQ(nominal("2300"), Currency());
    EXPECT_EQ(nominal("4000"), Currency());
    EXPECT_EQ(nominal("4020"), Currency());
    EXPECT_EQ(sum(folder, "STATS", "RENTREV"), signedBookings("RENTREV"));
    EXPECT_EQ(sum(folder, "STATS", "INSREV"), signedBookings("INSUREREV"));
    EXPECT_TRUE(showsAmount(printed(), credited)) << printed().join("|").toStdString();
    if (c.accountsLink) {
        EXPECT_EQ(sum(accounts, "NOMTRANS", "VALUE"), Currency());
    } else {
        Currency creditLines;
        for (const QStringList& l : linkLines())
            if (l.value(0) == "SC")
                creditLines += money(l.value(7)) + money(l.value(9));
        EXPECT_EQ(creditLines, credited);
    }
}

INSTANTIATE_TEST_SUITE_P(Invoices, InvoicedOnTheScreen, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<InvoiceCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(OnTheScreen, BookedOutInvoicedAndCashedOut)
{
    // A reservation of three days from 14/12 at 30.00 a day with the waiver at 4.00 a day.
    site(false);
    makeFolder();
    periodOfTheLedger();
    add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 0}, {"MILEAGE", 1000}});
    add("RENTER", {{"RENTER", 3}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
    add("BOOKING", {{"RESNO", 5}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 14)}, {"HIREDAYS", 3}, {"PAYDAYS", 3},
                    {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"TOTPRICE", 90.0}, {"DAMAGE", 250.0}, {"METHOD", "VISA"},
                    {"PAYTYPE", "001"}, {"RESTYPE", 1}, {"RENTER", 3}, {"DRIVER1", 3}, {"VAT1", 20.0},
                    {"CDWPERDAY", 4.0}, {"ENTERED", "BILL"}, {"BOOKDATE", QDate(2026, 12, 1)}});
    openScreenAlone();
    // Booked out on unit 12.
    ASSERT_NO_FATAL_FAILURE(bookOut("5"));
    db::Table b;
    row(b, 1);
    EXPECT_EQ(b.field("STATUS").asInteger(), 1);
    // Back three days on and invoiced.
    db::setFixedNow(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    if (!s->State().AgreementMode)
        s->Services().Command(*s, "IsAgreement", "");
    bookIn(0, "1");
    if (HasFailure())
        return;
    db::Table invoiced;
    row(invoiced, 1);
    EXPECT_TRUE(invoiced.field("LINVOICED").asBoolean());
    const Currency total = invoiced.field("GRANDTOTAL").asCurrency() + invoiced.field("VAT").asCurrency()
        + invoiced.field("IPTCHARGED").asCurrency();
    EXPECT_EQ(total, Currency::fromDouble(122.40)); // 90.00 + 12.00 waiver, 20 % VAT
    EXPECT_EQ(sum(folder, "NOMINAL", "VALUE"), Currency());
    // The cash out shows the invoice's money: the deposit taken by card at the book-out, less
    // the damage excess given back at the invoice (a refund, taken off the cards to bank and
    // not counted as a sales receipt).
    // The cash out is run with the agreement screen closed, as the menu runs it.
    s->close();
    settle();
    TDMTarq dm;
    ASSERT_TRUE(dm.Rpt09Create(false)) << texts().join("|").toStdString();
    dm.Rpt09SetVars("42", "42", false);
    dm.Rpt09Initialise();
    const TDMTarq::CashOutFigures f = dm.Rpt09SetCashout();
    EXPECT_EQ(f.BankableCards(), total);
    EXPECT_EQ(f.TotalCards() - f.DEPRCUS, total);
    EXPECT_EQ(f.TotalCash(), Currency());
    // The statement of income holds the revenue stored on the agreement.
    db::Table sdata;
    open(sdata, "S_DATA");
    Currency rental;
    const QString month = "M" + QString::number(MainState().PeriodNumbers(TMainState::PeriodAccPeriod));
    for (sdata.first(); !sdata.eof(); sdata.next())
        if (sdata.field("INCODE").asString().trimmed() == "1")
            rental += sdata.field(month).asCurrency();
    EXPECT_EQ(rental, invoiced.field("RENTREV").asCurrency());
    EXPECT_EQ(rental, Currency::fromInt(102)); // the hire and the waiver count as rental revenue
}

// A reservation with a deposit cancelled by "Book in" is closed at nothing: no hire, no VAT, no
// revenue anywhere (booking, VAT analysis, nominal, ledger or accounts-link file), and the
// deposit is refunded in full on the printed refund.
struct CancelledReservation : OnTheScreen, ::testing::WithParamInterface<bool> {};

TEST_P(CancelledReservation, ClosesAtNothingAndRefundsTheDeposit)
{
    const bool ledger = GetParam();
    site(ledger);
    makeFolder();
    periodOfTheLedger();
    add("RENTER", {{"RENTER", 3}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
    // Three days at 120.00 (24.00 VAT) with the waiver at 4.00 a day; 51.00 taken.
    add("BOOKING", {{"RESNO", 5}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 17)}, {"HIREDAYS", 3}, {"PAYDAYS", 3},
                    {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"TOTPRICE", 120.0}, {"VAT", 24.0}, {"GRANDTOTAL", 132.0},
                    {"RENTREV", 132.0}, {"INSUREREV", 132.0}, {"DAMAGE", 250.0}, {"METHOD", "VISA"},
                    {"PAYTYPE", "001"}, {"RESTYPE", 1}, {"RENTER", 3}, {"DRIVER1", 3}, {"VAT1", 20.0},
                    {"CDWPERDAY", 4.0}, {"TOTALPAID", 51.0}, {"DEPOSIT", 51.0}, {"ENTERED", "BILL"},
                    {"BOOKDATE", QDate(2026, 12, 1)}});
    add("EXTRA", {{"RESERVE", 5}, {"ITEM", "CDW"}, {"COST", 4.0}, {"TOTALCOST", 12.0}, {"RENTDAYS", 3}});
    add("CASH", {{"RA_NO", 5}, {"AMNT_PAID", 51.0}, {"DEPOSIT", 0}, {"METHOD", "VISA"}, {"D_RCV", QDate(2026, 12, 1)}});
    openScreenAlone();
    if (s->State().AgreementMode)
        s->Services().Command(*s, "IsAgreement", "");
    choose("5");
    boxes().typed = {"JANE"};
    answer("Do you really want to cancel this reservation and refund any outstanding deposits", platform::Answer::Yes);
    out->printed.clear();
    s->Services().Command(*s, "btnBookIn", "");
    ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    applyPostings();

    db::Table b;
    open(b, "BOOKING", "RESNO");
    ASSERT_TRUE(b.seek(FormatNumber6(std::int64_t(5)), db::SeekMode::Exact));
    EXPECT_EQ(b.field("STATUS").asInteger(), 2);
    for (const char* nothing : {"TOTPRICE", "VAT", "GRANDTOTAL", "IPTCHARGED", "RENTREV", "INSUREREV"})
        EXPECT_EQ(b.field(nothing).asCurrency(), Currency()) << nothing;
    EXPECT_EQ(b.field("FINAL").asCurrency(), Currency::fromInt(-51));
    EXPECT_EQ(sum(folder, "VAT", "OUT_VAT"), Currency());
    EXPECT_EQ(sum(folder, "NOMINAL", "VALUE"), Currency());
    for (const char* code : {"2200", "2201"})
        EXPECT_EQ(nominal(code), Currency()) << code;
    EXPECT_EQ(sum(folder, "STATS", "RENTREV"), Currency());
    EXPECT_EQ(sum(folder, "STATS", "INSREV"), Currency());
    // The deposit and its refund: nothing left with the business.
    EXPECT_EQ(sum(folder, "CASH", "AMNT_PAID"), Currency());
    if (ledger) {
        EXPECT_EQ(sum(accounts, "NOMTRANS", "VALUE"), Currency());
        db::Table n;
        n.setFolder(accounts);
        n.setTableName("NOMTRANS");
        n.open();
        for (n.first(); !n.eof(); n.next())
            if (n.field("CODE").asString().trimmed().startsWith("220"))
                EXPECT_EQ(n.field("VALUE").asCurrency(), Currency()) << "VAT posted to the ledger";
        // Nothing invoiced, and the cash received in all (the deposit less its refund) is
        // nothing: the customer owes nothing and is owed nothing.
        EXPECT_EQ(sum(accounts, "SALTRANS", "VALUE"), Currency());
    } else {
        for (const QStringList& l : linkLines())
            EXPECT_EQ(money(l.value(7)) + money(l.value(9)), Currency()) << l.join(',').toStdString();
    }
    // The printed refund: no VAT, the deposit given back.
    const QStringList doc = printed();
    EXPECT_FALSE(doc.isEmpty());
    EXPECT_TRUE(showsAmount(doc, Currency::fromInt(-51))) << doc.join("|").toStdString();
    EXPECT_FALSE(showsAmount(doc, Currency::fromInt(24))) << doc.join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(LedgerOrFile, CancelledReservation, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ToTheLedger") : std::string("ToTheFile");
                         });
