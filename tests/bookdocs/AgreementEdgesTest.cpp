// Money at the edges of an agreement, through the agreement screen's own save: a return
// before the date interim invoices reach is refused and writes nothing; a final invoice raised
// through the invoice panel settles the money as a book-in does (the refund or the amount
// still owing, the cash rows, the booking's final amount and cash, balanced nominal totals, the
// accounts-link lines, the statistics, the vehicle's revenue after each invoice and the printed
// invoice); an insurance-only extra with a levy counts once in insurable revenue; and a
// reservation saved after a quick quote points the quote out.
#include "OnTheScreen.h"

#include "booking/InvoicePostings.h"
#include "booking/lifecycle/LifeCycleScreen.h"
#include "booking/quotation/QuoteScreen.h"
#include "main/genfunc/DateFunctions.h"
#include "reports/dmreport/AgreementAnalysis.h"
#include "reports/dmreport/DMReport.h"
#include "reports/dmtarq/DMTarq.h"
#include "support/Amounts.h"
#include "platform/PageControl.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace docstest;
using Op = TBookingOperation;

namespace {

using testsupport::money;

struct Edges : OnTheScreen {
    QList<TPaymentRequest> payments; // each payment dialog shown

    void SetUp() override
    {
        OnTheScreen::SetUp();
        TLifeCycle::SetPayer([this](TPaymentRequest& r) {
            payments << r;
            r.accepted = true;
            return true;
        });
    }
    TPricing& pricing() { return static_cast<TPricing&>(s->Services().Pricing()); }
    void command(const char* button) { s->Services().Command(*s, button, ""); }
    void at(int day, int hour) { db::setFixedNow(QDateTime(QDate(2026, 12, day), QTime(hour, 0))); }

    // No minimum insurable value a day: the insurable revenue is what is charged.
    void noInsuranceMinimum()
    {
        db::Table r;
        open(r, "R12");
        for (r.first(); !r.eof(); r.next()) {
            r.edit();
            r.field("LOWRATE").setAsCurrency(Currency());
            r.field("HIGHRATE").setAsCurrency(Currency());
            r.post();
        }
    }
    // A booked-out agreement 3 (reservation 5) on the customer's own insurance of 10 days from
    // 14/12 at 09.00 on unit 12, at 26.00 a day (the group's band of 8 to 14 days), with a child
    // seat at 5.00 a day; 100 miles a day free, 15p a mile beyond. The cash paid at the book-out
    // is on file as the book-out left it: the booking's cash, its cash row and its postings.
    void agreement(double paid)
    {
        add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 1}, {"RA_NO", 3}, {"MILEAGE", 1000},
                        {"GROUP", "A"}});
        add("RENTER", {{"RENTER", 3}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
        add("BOOKING", {{"RESNO", 5}, {"RA_NO", 3}, {"STATUS", 1}, {"UNIT", 12}, {"STARTDATE", QDate(2026, 12, 14)},
                        {"HIREDAYS", 10}, {"PAYDAYS", 10}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"MILESOUT", 1000},
                        {"THRESHOLD", 100}, {"THRESHRATE", 15.0}, {"TOTPRICE", 260.0}, {"METHOD", "VISA"},
                        {"PAYTYPE", "001"}, {"RESTYPE", 5}, {"RENTER", 3}, {"DRIVER1", 3}, {"VAT1", 20.0},
                        {"VAT2", 0.0}, {"GROUP", "A"}, {"GROUPCHRG", "A"}, {"RADATE", QDate(2026, 12, 14)},
                        {"RATIME", "09:00"}, {"BOOKEDOUT", "BILL"}, {"ENTERED", "BILL"}, {"ADVANCES", paid},
                        {"TOTALPAID", paid}});
        add("EXTRA", {{"RESERVE", 5}, {"ITEM", "CSE"}, {"COST", 5.0}, {"TOTALCOST", 50.0}, {"VAT", 10.0},
                      {"RENTDAYS", 10}, {"INTERIM", 0}});
        add("CASH", {{"RA_NO", 5}, {"D_RCV", QDate(2026, 12, 14)}, {"AMNT_PAID", paid}, {"METHOD", "VISA"},
                     {"CASHOUT", 42}, {"DEPOSIT", 2}, {"L_BANK", true}});
        db::Table n;
        open(n, "NOMINAL", "CODE");
        WriteNominal(n, "1200", Currency::fromDouble(paid));
        WriteNominal(n, "1100", -Currency::fromDouble(paid));
    }
    // An interim invoice raised through the panel with the estimated mileage.
    void interim(int mileage, int days = 0)
    {
        choose("3");
        boxes().typed = {"JANE"};
        command("btnInterim");
        ASSERT_TRUE(docs->Interims().IsOpen()) << texts().join("|").toStdString();
        if (days > 0) {
            setBox(s, "InterimDays", QString::number(days));
            ASSERT_TRUE(docs->Interims().InterimDaysExit(*s));
        }
        setBox(s, "IMileage", QString::number(mileage));
        child<QPushButton>(s, "btnAddInterim")->click();
        ASSERT_FALSE(docs->Interims().IsOpen()) << texts().join("|").toStdString();
        applyPostings();
    }
    // The agreement booked in with the mileage in, up to the booking details page's next.
    void bookInTo(int mileageIn)
    {
        choose("3");
        boxes().typed = {"JANE"};
        answer("Has the vehicle been damaged", platform::Answer::No);
        command("btnBookIn");
        ASSERT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
        setBox(s, "MileageIn", QString::number(mileageIn));
        pricing().MileageInExit(*s);
    }
    Currency vehicleRevenue() { return money(DocsFixture::stored("VEHICLE", "UNIT", FormatNumber6(12), "RENTREV")); }
    QString stored(const char* field) { return DocsFixture::stored("BOOKING", "RESNO", FormatNumber6(5), field).trimmed(); }
    // Every row of the tables a save writes, for a before-and-after comparison.
    QStringList rows()
    {
        QStringList all;
        for (const char* name : {"BOOKING", "EXTRA", "CASH", "INTERIM", "VEHICLE", "STATS", "NOMINAL", "VAT", "AUDIT",
                                 "ACCTQUEUE", "S_DATA"}) {
            db::Table t;
            open(t, name);
            for (t.first(); !t.eof(); t.next()) {
                QStringList values;
                for (int i = 0; i < t.fieldCount(); ++i)
                    values << t.field(i).asString().trimmed();
                all << QString(name) + " " + values.join("|");
            }
        }
        return all;
    }
    // The cash rows of the agreement: kind and amount.
    QStringList cashRows()
    {
        db::Table c;
        open(c, "CASH");
        QStringList l;
        for (c.first(); !c.eof(); c.next())
            l << c.field("DEPOSIT").asString().trimmed() + " " + c.field("AMNT_PAID").asCurrency().toString(2);
        return l;
    }
};

// ---- a return before the invoiced date ----------------------------------------------------

TEST_F(Edges, AReturnBeforeTheDateInvoicedToIsRefusedAndWritesNothing)
{
    site(false);
    makeFolder();
    periodOfTheLedger();
    noInsuranceMinimum();
    agreement(812.00);
    openScreenAlone();
    // An interim invoice of 3 days raised on the first day: invoiced up to 17/12.
    at(14, 9);
    interim(1000, 3);
    ASSERT_EQ(stored("INVDAYS"), "3");
    // The renter brings the car back the same day.
    at(14, 17);
    bookInTo(1050);
    EXPECT_TRUE(texts().contains("The end date may not be before 18/12/2026")) << texts().join("|").toStdString();
    const QStringList before = rows();
    const int printedBefore = out->printed.size();
    boxes().seen.clear();
    s->btnNextClick(booking::MainPage::BookDet);
    // Refused again: no final invoice is offered, and the booking page shows with the date
    // focused, the book-in still open.
    EXPECT_EQ(texts(), QStringList{"The end date may not be before 18/12/2026"});
    EXPECT_FALSE(docs->Interims().IsOpen());
    EXPECT_TRUE(child<QWidget>(s, "InterimPanel")->isHidden());
    EXPECT_EQ(s->State().OperationType, Op::boBookIn);
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::BookDet);
    EXPECT_EQ(s->focusWidget(), child<QWidget>(s, "RentalToDate"));
    // Nor does leaving the page by its tab: the date box refuses as it loses the focus (once as
    // the page hides, once as the next page takes the focus), and the page's own check adds
    // nothing more.
    auto* tabs = child<platform::PageControl>(s, "MaintTab");
    int other = -1;
    for (int i = 0; i < tabs->count() && other < 0; ++i)
        if (i != tabs->currentIndex() && tabs->isTabVisible(i) && tabs->isTabEnabled(i))
            other = i;
    ASSERT_GE(other, 0);
    boxes().seen.clear();
    tabs->setCurrentIndex(other);
    EXPECT_EQ(texts(), QStringList(2, "The end date may not be before 18/12/2026"));
    EXPECT_FALSE(docs->Interims().IsOpen());
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::BookDet);
    EXPECT_EQ(s->focusWidget(), child<QWidget>(s, "RentalToDate"));
    // Nor does the final invoice's panel, opened all the same, raise anything.
    docs->ShowInterimPanel(*s);
    ASSERT_TRUE(docs->Interims().IsOpen());
    boxes().seen.clear();
    child<QPushButton>(s, "btnAddInterim")->click();
    EXPECT_EQ(texts(), QStringList{"The end date may not be before 18/12/2026"});
    EXPECT_FALSE(docs->Interims().IsOpen());
    EXPECT_TRUE(child<QWidget>(s, "InterimPanel")->isHidden());
    EXPECT_TRUE(child<QWidget>(s, "MaintTab")->isEnabled());
    EXPECT_EQ(s->State().OperationType, Op::boBookIn);
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::BookDet);
    EXPECT_EQ(s->focusWidget(), child<QWidget>(s, "RentalToDate"));
    applyPostings();
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(payments.isEmpty());
    EXPECT_EQ(out->printed.size(), printedBefore);
    EXPECT_EQ(stored("STATUS"), "1");
    EXPECT_EQ(money(stored("FINAL")), Currency());
    EXPECT_EQ(stored("TOTALPAID"), "812");
    EXPECT_EQ(DocsFixture::stored("VEHICLE", "UNIT", FormatNumber6(12), "STATUS").trimmed(), "1");
    // The clerk gives up the book-in: the agreement is let go as it was.
    s->CancelTheLot(false);
    EXPECT_EQ(rows(), before);
}

// ---- the final invoice through the invoice panel ------------------------------------------

struct FinalCase {
    const char* what;
    double paid;              // received at the book-out
    const char* caption;      // the final amount's dialog
    const char* recommended;  // what it recommends
    const char* final;        // FINAL stored: paid at closing, negative when refunded
    QStringList cash;         // the cash rows, kind and amount
    const char* declaration;  // the printed refund declaration; nullptr: none
    bool ledger = false;      // posted to the sales ledger, else to the accounts-link file
};

void PrintTo(const FinalCase& c, std::ostream* os) { *os << c.what; }

// Two interims of 3 days (93.00 goods, 18.60 VAT each) and a final invoice of 4 days with 200
// excess miles (154.00 goods, 30.80 VAT): 408.00 invoiced in all.
const QList<FinalCase> Finals = {
    {"paid beyond its invoices: the rest is refunded", 812.00, "REFUND - You must now refund the renter", "404.00",
     "-404", {"2 812.00", "8 -404.00", "9 -408.00", "4 408.00"},
     "I acknowledge receipt of the sum of \u00a3404.00"},
    {"paid short of its invoices: the rest is asked for", 300.00, "DEBT - The renter still owes you", "108.00", "108",
     {"2 300.00", "4 108.00"}, nullptr},
    {"paid beyond its invoices, to the sales ledger", 812.00, "REFUND - You must now refund the renter", "404.00",
     "-404", {"2 812.00", "8 -404.00", "9 -408.00", "4 408.00"},
     "I acknowledge receipt of the sum of \u00a3404.00", true},
};

struct FinalInvoice : Edges, ::testing::WithParamInterface<FinalCase> {};

TEST_P(FinalInvoice, SettlesTheMoneyAsABookInDoes)
{
    const FinalCase& c = GetParam();
    site(c.ledger);
    makeFolder();
    periodOfTheLedger();
    if (c.ledger)
        addLedgerCustomer(accounts, "SUNDRY");
    noInsuranceMinimum();
    agreement(c.paid);
    openScreenAlone();
    // Interims after 3 and 6 days: each adds its rental revenue (hire and the child seat) to
    // the vehicle's.
    at(17, 9);
    interim(1300);
    EXPECT_EQ(vehicleRevenue(), money("93.00"));
    at(20, 9);
    interim(1600);
    EXPECT_EQ(vehicleRevenue(), money("186.00"));
    EXPECT_TRUE(payments.isEmpty()) << "an interim invoice takes no money";
    // Back on the last day with 1200 miles driven: the final invoice through the panel.
    at(24, 9);
    bookInTo(2200);
    s->btnNextClick(booking::MainPage::BookDet);
    ASSERT_TRUE(docs->Interims().IsOpen()) << texts().join("|").toStdString();
    EXPECT_EQ(child<QLabel>(s, "ITotalGoods")->text().trimmed(), "154.00");
    EXPECT_EQ(child<QLabel>(s, "ITotalTotal")->text().trimmed(), "184.80");
    out->printed.clear();
    child<QPushButton>(s, "btnAddInterim")->click();
    ASSERT_FALSE(docs->Interims().IsOpen()) << texts().join("|").toStdString();
    applyPostings();

    // The money asked for as at a book-in, on all the agreement's invoices.
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].depositCaption, c.caption);
    EXPECT_EQ(payments[0].recommended, money(c.recommended));
    // The booking: closed and invoiced, the final amount and the cash received in all, which
    // is what its invoices charged.
    EXPECT_EQ(stored("STATUS"), "2");
    EXPECT_EQ(stored("LINVOICED"), "True");
    EXPECT_EQ(stored("INTERIM"), "3");
    EXPECT_EQ(stored("FINAL"), c.final);
    EXPECT_EQ(money(stored("TOTALPAID")), money("408.00"));
    EXPECT_EQ(money(stored("INVOICETD")) + money(stored("VATTD")) + money(stored("IPTTD")), money("408.00"));
    // The cash: paid in all, less the refund, is the invoices.
    EXPECT_EQ(cashRows(), c.cash);
    EXPECT_EQ(sum(folder, "CASH", "AMNT_PAID"), money("408.00"));
    // Nominal totals balance; the control account is clear and the bank holds the cash.
    EXPECT_EQ(sum(folder, "NOMINAL", "VALUE"), Currency());
    EXPECT_EQ(nominal("1100"), Currency());
    EXPECT_EQ(nominal("1200"), money("408.00"));
    // The VAT analysis holds the three invoices' VAT.
    EXPECT_EQ(sum(folder, "VAT", "OUT_VAT"), money("68.00"));
    if (c.ledger) {
        // The ledger: the three invoices and the cash that settles them; the customer owes
        // nothing, and its nominal postings balance.
        db::Table trans;
        trans.setFolder(accounts);
        trans.setTableName("SALTRANS");
        trans.open();
        QStringList refs;
        for (trans.first(); !trans.eof(); trans.next())
            refs << trans.field("REF1").asString().trimmed() + " " + trans.field("VALUE").asCurrency().toString(2);
        EXPECT_EQ(refs, (QStringList{"E     3/001 111.60", "E     3/002 111.60", "E     3/003 184.80",
                                     "E     3/003 -408.00"}));
        EXPECT_EQ(sum(accounts, "SALTRANS", "VALUE"), Currency());
        EXPECT_EQ(sum(accounts, "NOMTRANS", "VALUE"), Currency());
    } else {
        // The three invoices' lines on the accounts-link file opened on the first day, adding
        // up to what was invoiced.
        Currency lines;
        int invoices = 0;
        for (const QStringList& l : linkLines(QDate(2026, 12, 14))) {
            if (l.value(0) != "SI")
                continue;
            ++invoices;
            lines += money(l.value(7)) + money(l.value(9));
        }
        EXPECT_EQ(invoices, 7); // hire and child seat twice; hire, excess mileage and child seat
        EXPECT_EQ(lines, money("408.00"));
    }
    // Statistics, the booking and the vehicle hold one rental revenue: hire 260.00, excess
    // mileage 30.00 and the child seat 50.00.
    EXPECT_EQ(sum(folder, "STATS", "RENTREV"), money("340.00"));
    EXPECT_EQ(money(stored("RENTREV")), money("340.00"));
    EXPECT_EQ(vehicleRevenue(), money("340.00"));
    EXPECT_EQ(sum(folder, "STATS", "COIVAL"), money(stored("INSUREREV")));
    EXPECT_EQ(money(stored("INSUREREV")), money("290.00"));
    EXPECT_EQ(DocsFixture::stored("VEHICLE", "UNIT", FormatNumber6(12), "STATUS").trimmed(), "0");
    // The printed final invoice, with the refund acknowledged when there is one.
    ASSERT_EQ(out->printed.size(), 1);
    const QStringList doc = printed();
    EXPECT_TRUE(doc.contains("     3/003")) << doc.join("|").toStdString();
    EXPECT_TRUE(doc.contains(FormatAmount7(money("184.80")))) << doc.join("|").toStdString();
    if (c.declaration) {
        EXPECT_TRUE(doc.contains(QString::fromUtf8(c.declaration))) << doc.join("|").toStdString();
    } else {
        EXPECT_FALSE(doc.join("|").contains("I acknowledge receipt")) << doc.join("|").toStdString();
    }
    // Loaded again, nothing is owing or to refund.
    choose("3");
    EXPECT_EQ(child<QLabel>(s, "TopOwing")->text().trimmed(), "0.00");

    // The month's reports read the one rental revenue, as the menu runs them (the agreement
    // screen closed): the holding-cost report's line of unit 12 and the agreement analysis.
    s->close();
    settle();
    QString startYear, endYear;
    int startMonth = 0, endMonth = 0;
    {
        TDMTarq dm;
        ASSERT_TRUE(dm.Rpt01Create(startYear, endYear, startMonth, endMonth, false)) << texts().join("|").toStdString();
        ASSERT_TRUE(dm.Rpt01SetVars(startYear, endYear, startMonth, endMonth, true, Str2Int(endYear) * 12 + endMonth,
                                    false))
            << texts().join("|").toStdString();
        dm.Rpt01Initialise();
        Currency revenue;
        int lines = 0;
        for (dm.Vehicle.first(); !dm.Vehicle.eof(); dm.Vehicle.next())
            if (dm.Vehicle.field("UNIT").asInteger() == 12) {
                revenue = dm.Rpt01ComputeLine().value[1];
                ++lines;
            }
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(revenue, money("340.00"));
    }
    {
        TDMReport module;
        TBookAnlEngine analysis(module);
        bool any = false;
        ASSERT_TRUE(analysis.OpenTables(&any));
        TBookAnlEngine::Options o;
        o.startMonth = startMonth;
        o.endMonth = endMonth;
        o.startYear = Str2Int(startYear);
        o.endYear = Str2Int(endYear);
        o.detail = true;
        ASSERT_TRUE(analysis.SetRunFilter(o)) << texts().join("|").toStdString();
        int found = 0;
        for (module.Booking.first(); !module.Booking.eof(); module.Booking.next()) {
            TBookAnlEngine::Line line;
            analysis.AddTotals(&line);
            found += line.found ? 1 : 0;
        }
        EXPECT_EQ(found, 1);
        EXPECT_EQ(analysis.ReportTotals[TBookAnlEngine::RentalRevenue], money("340.00"));
        EXPECT_EQ(analysis.ReportTotals[TBookAnlEngine::Goods], money("340.00"));
        analysis.CloseTables();
    }
}

INSTANTIATE_TEST_SUITE_P(Paid, FinalInvoice, ::testing::ValuesIn(Finals),
                         [](const ::testing::TestParamInfo<FinalCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// ---- insurance-only extras with a levy ----------------------------------------------------

struct InsuranceCase {
    const char* what;
    bool interim; // invoiced by an interim invoice after a day, then the final invoice
};

void PrintTo(const InsuranceCase& c, std::ostream* os) { *os << c.what; }

const QList<InsuranceCase> InsuranceCases = {
    {"invoiced at the book-in", false},
    {"invoiced by an interim and a final invoice", true},
};

struct InsurableRevenue : Edges, ::testing::WithParamInterface<InsuranceCase> {};

TEST_P(InsurableRevenue, CountsEachInsuranceExtraOnce)
{
    const InsuranceCase& c = GetParam();
    site(false);
    makeFolder();
    periodOfTheLedger();
    noInsuranceMinimum();
    // Personal effects: a legacy once-only extra that counts as insurance and not as rental
    // revenue, zero-rated with a 5 % levy; the personal accident cover likewise, a day.
    add("EXTDEF", {{"ITEM", "PE"}, {"DESC", "Pers. effects"}, {"COST", 6.0}, {"VAT", 2}, {"IPTRATE", 5.0},
                   {"NOMINAL", "4026"}, {"RENTREV", false}, {"INSURE", true}, {"ALLOW", true}, {"MULTI", false},
                   {"PROMPT", false}, {"LCHANGE", true}});
    // A personal hire of 3 days from 14/12 (c.interim: on the customer's own insurance, so
    // that it may be invoiced in instalments) at 30.00 a day.
    add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 1}, {"RA_NO", 3}, {"MILEAGE", 1000}});
    add("RENTER", {{"RENTER", 3}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
    add("BOOKING", {{"RESNO", 5}, {"RA_NO", 3}, {"STATUS", 1}, {"UNIT", 12}, {"STARTDATE", QDate(2026, 12, 11)},
                    {"HIREDAYS", 3}, {"PAYDAYS", 3}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"MILESOUT", 1000},
                    {"THRESHOLD", 100}, {"THRESHRATE", 15.0}, {"TOTPRICE", 90.0}, {"METHOD", "VISA"},
                    {"PAYTYPE", "001"}, {"RESTYPE", c.interim ? 5 : 1}, {"RENTER", 3}, {"DRIVER1", 3},
                    {"VAT1", 20.0}, {"VAT2", 0.0}, {"GROUP", "A"}, {"GROUPCHRG", "A"},
                    {"RADATE", QDate(2026, 12, 11)}, {"RATIME", "09:00"}, {"BOOKEDOUT", "BILL"}, {"ENTERED", "BILL"}});
    add("EXTRA", {{"RESERVE", 5}, {"ITEM", "PAI"}, {"COST", 5.0}, {"TOTALCOST", 15.0}, {"IPT", 1.80},
                  {"RENTDAYS", 3}, {"INTERIM", 0}});
    add("EXTRA", {{"RESERVE", 5}, {"ITEM", "PE"}, {"COST", 6.0}, {"TOTALCOST", 6.0}, {"IPT", 0.30},
                  {"RENTDAYS", 1}, {"INTERIM", 0}});
    openScreenAlone();
    if (c.interim) {
        at(12, 9);
        interim(1100);
        at(14, 9);
        bookInTo(1200);
        s->btnNextClick(booking::MainPage::BookDet);
        ASSERT_TRUE(docs->Interims().IsOpen()) << texts().join("|").toStdString();
        child<QPushButton>(s, "btnAddInterim")->click();
        ASSERT_FALSE(docs->Interims().IsOpen()) << texts().join("|").toStdString();
        applyPostings();
    } else {
        bookIn(200);
        if (HasFailure())
            return;
    }
    ASSERT_EQ(stored("LINVOICED"), "True") << texts().join("|").toStdString();
    // The hire 90.00 is the rental revenue; the insurable revenue adds the accident cover
    // (15.00) and the personal effects (6.00), each once.
    const char* insurance = c.interim ? "COIVAL" : "INSREV";
    EXPECT_EQ(sum(folder, "STATS", "RENTREV"), money("90.00"));
    EXPECT_EQ(money(stored("RENTREV")), money("90.00"));
    EXPECT_EQ(sum(folder, "STATS", insurance), money("111.00"));
    EXPECT_EQ(money(stored("INSUREREV")), money("111.00"));
    EXPECT_EQ(sum(folder, "STATS", "PECHARGE"), money("6.00"));
    EXPECT_EQ(sum(folder, "STATS", "PEIPT"), money("0.30"));
    EXPECT_EQ(sum(folder, "STATS", "PAICHARGE"), money("15.00"));
    // The levies are credited to their code, and the nominal totals balance.
    EXPECT_EQ(nominal("2300"), -money("2.10"));
    EXPECT_EQ(sum(folder, "NOMINAL", "VALUE"), Currency());
}

INSTANTIATE_TEST_SUITE_P(Levied, InsurableRevenue, ::testing::ValuesIn(InsuranceCases),
                         [](const ::testing::TestParamInfo<InsuranceCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// ---- the quick quote of a reservation ------------------------------------------------------

// A quotation service whose quick quote gives the result set, showing the insurance cost on
// the Charges page when it answers (and the cost is to be shown).
struct QuickQuotes : TQuoteService {
    TQuoteResult result = TQuoteResult::Answered;
    bool showCost = true;
    QStringList steps;
    TQuoteResult SendToVemko(TBookMaint& screen, int, int, const QString& stepText) override
    {
        steps << stepText;
        if (result == TQuoteResult::Answered && showCost)
            quotation::QuotePanel(screen)->show();
        return result;
    }
};

struct QuoteCase {
    const char* what;
    TQuoteResult result;
    bool showCost;
    bool shown; // "Here are the details of the insurance quote for this reservation"
};

void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.what; }

const QList<QuoteCase> QuoteCases = {
    {"the quick quote answered with its cost shown", TQuoteResult::Answered, true, true},
    {"the quick quote answered without a cost shown", TQuoteResult::Answered, false, false},
    {"the service could not be reached", TQuoteResult::ServiceFailed, true, false},
};

struct ReservationQuote : Edges, ::testing::WithParamInterface<QuoteCase> {};

TEST_P(ReservationQuote, SavedAfterAQuickQuoteShowsItsDetails)
{
    const QuoteCase& c = GetParam();
    site(false);
    makeFolder();
    openDocsScreen();
    auto q = std::make_unique<QuickQuotes>();
    QuickQuotes* quotes = q.get();
    quotes->result = c.result;
    quotes->showCost = c.showCost;
    s->Services().SetQuotes(std::move(q));
    MainState().SetLocation(23, "{11111111-2222-3333-4444-555555555555}");
    // A new reservation of 3 days from today on the site's insurance, paid by card.
    answer("Is this rental on your insurance", platform::Answer::Yes);
    startReservation(0);
    if (HasFatalFailure())
        return;
    payByCard(s);
    boxes().seen.clear();
    life().SaveBooking(*s);
    ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    EXPECT_EQ(quotes->steps, QStringList{"quick quote"});
    EXPECT_EQ(count("BOOKING"), 1);
    // Shown once the reservation is saved (its fee taken), before its confirmation is printed.
    QStringList expected = {"Confirm record changes", "Confirm you are banking  0.00"};
    if (c.shown)
        expected << "Here are the details of the insurance quote for this reservation";
    expected << "Do you want to print the reservation confirmation"
             << "Has the reservation confirmation printed correctly";
    EXPECT_EQ(texts(), expected);
}

INSTANTIATE_TEST_SUITE_P(Quoted, ReservationQuote, ::testing::ValuesIn(QuoteCases),
                         [](const ::testing::TestParamInfo<QuoteCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

} // namespace
