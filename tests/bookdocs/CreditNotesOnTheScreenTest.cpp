// Credit notes made on the agreement screen from an invoiced agreement loaded by its number:
// the clerk enters what is credited (days, rental, CDW, excess miles and each extra line) and
// accepts through the screen's own save. The credit note's own rows, the nominal totals, the
// VAT analysis, the ledger or the accounts-link lines, the statistics and the printed credit
// note all agree with what was entered, and the credited agreement's rows stay as they were.
#include "OnTheScreen.h"

#include "booking/documents/DocumentLayouts.h"
#include "booking/lifecycle/LifeCycleScreen.h"
#include "report/Elements.h"
#include "support/Amounts.h"

#include <QPushButton>
#include <QTableView>

using namespace docstest;
using Op = TBookingOperation;

namespace {

using testsupport::money;

struct AgreementExtra {
    const char* item;
    double cost;        // a day for a per-day extra
    double vat, levy;   // of the line as the agreement's save priced it
    const char* credit; // the unit cost the clerk credits; nullptr: the line is left as it is
};

struct CreditCase {
    const char* what;
    int rentalType;    // 1 personal, 3 company, 5 personal on own insurance
    bool accountsLink; // to the sales ledger, else to the accounts-link file
    bool onAccount;    // the payer pays on account ("A/C")
    double vatRate;    // of VAT code 1
    int days;
    double rate;       // a day
    double cdwPerDay;
    int milesDriven;   // 50 a day are free, 10p a mile beyond
    QList<AgreementExtra> extras;
    bool interim;      // invoiced first by an interim invoice, then the final invoice
    bool full;         // the whole agreement credited
    // The credit as the clerk enters it; nullptr: the box is never visited.
    const char* creditDays;
    const char* creditRental;
    const char* creditCdw;
    const char* creditMiles;
    const char* creditPence;
    // What the credit note's figures come to.
    const char* goods;
    const char* vat;
    const char* levy;
    const char* excess; // the excess mileage credited
    QStringList lineGoods; // the extras rows of the credit note
};

void PrintTo(const CreditCase& c, std::ostream* os) { *os << c.what; }

// VAT code 1 at the case's rate, code 2 zero-rated and code 3 at 5 %. The child seat is a
// per-day extra at code 1; the additional driver an insurance extra at code 2 with a 10 % levy;
// the delivery once only at code 3.
const QList<CreditCase> Cases = {
    {"a full credit with CDW, excess mileage and three extras of three VAT codes, one with a levy, to the file",
     1, false, false, 20.0, 3, 30.0, 4.0, 250,
     {{"CSE", 5.00, 3.00, 0, "5.00"}, {"ADR", 8.00, 0, 2.40, "8.00"}, {"DEL", 25.00, 1.25, 0, "25.00"}}, false, true,
     "3", "90.00", "4.00", "100", "10.00",
     // 90 + 12 CDW + 10 excess + 15 + 24 + 25; VAT 18 + 2.40 + 2 + 3 + 0 + 1.25; levy 2.40
     "176.00", "26.65", "2.40", "10.00", {"15.00", "24.00", "25.00"}},
    {"a partial credit of 2 of 6 days on account at 17.5 %, the excess boxes never visited, to the ledger",
     3, true, true, 17.5, 6, 25.0, 6.0, 750,
     {{"CSE", 5.00, 5.25, 0, "5.00"}, {"DEL", 25.00, 1.25, 0, nullptr}}, false, false,
     "2", "50.00", "6.00", nullptr, nullptr,
     // 50 + 12 CDW + 2 days of the child seat 10; VAT 8.75 + 2.10 + 1.75
     "72.00", "12.60", "0.00", "0.00", {"10.00", "0.00"}},
    {"a full credit of an agreement invoiced by an interim and a final invoice, on own insurance, to the file",
     5, false, false, 20.0, 14, 20.0, 0.0, 1000,
     {{"CSE", 5.00, 14.00, 0, "5.00"}}, true, true,
     "14", "280.00", nullptr, "300", "10.00",
     // 280 + 30 excess + the child seat's 50 (interim) and 20 (final); VAT 20 %
     "380.00", "76.00", "0.00", "30.00", {"50.00", "20.00"}},
};

struct CreditNotes : OnTheScreen, ::testing::WithParamInterface<CreditCase> {
    TPricing& pricing() { return static_cast<TPricing&>(s->Services().Pricing()); }
    void command(const char* button) { s->Services().Command(*s, button, ""); }

    // No minimum insurable value a day: what is invoiced and what is credited count alike.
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
    void definitions()
    {
        db::Table defs;
        open(defs, "EXTDEF", "EXTDEF");
        const struct {
            const char* item;
            int vat;
            double levy;
            bool insure;
        } changes[] = {{"ADR", 2, 10.0, true}, {"DEL", 3, 0.0, false}};
        for (const auto& c : changes) {
            ASSERT_TRUE(defs.seek(c.item, db::SeekMode::Exact));
            defs.edit();
            defs.field("VAT").setAsInteger(c.vat);
            defs.field("IPTRATE").setAsFloat(c.levy);
            defs.field("INSURE").setAsBoolean(c.insure);
            defs.post();
        }
    }
    // A booked-out agreement 3 (reservation 5) from 04/12 on unit 12, with its extras.
    void agreement(const CreditCase& c)
    {
        add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 1}, {"RA_NO", 3}, {"MILEAGE", 1000}});
        add("RENTER", {{"RENTER", 3}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
        const bool company = c.rentalType == 3;
        if (company) {
            add("COMPANY", {{"COMPANY", 7}, {"CONAME", "Acme Widgets"}, {"ACCOUNT", "ACME01"}});
            addLedgerCustomer(accounts, "ACME01");
        }
        add("BOOKING", {{"RESNO", 5}, {"RA_NO", 3}, {"STATUS", 1}, {"UNIT", 12}, {"STARTDATE", QDate(2026, 12, 4)},
                        {"HIREDAYS", c.days}, {"PAYDAYS", c.days}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0},
                        {"MILESOUT", 1000}, {"THRESHOLD", 50}, {"THRESHRATE", 10.0}, {"TOTPRICE", c.rate * c.days},
                        {"METHOD", c.onAccount ? "A/C" : "VISA"}, {"PAYTYPE", c.onAccount ? "002" : "001"},
                        {"RESTYPE", c.rentalType}, {"RENTER", company ? 7 : 3}, {"DRIVER1", 3}, {"VAT1", c.vatRate},
                        {"VAT2", 0.0}, {"VAT3", 5.0}, {"CDWPERDAY", c.cdwPerDay}, {"RADATE", QDate(2026, 12, 4)},
                        {"RATIME", "09:00"}, {"BOOKEDOUT", "BILL"}, {"ENTERED", "BILL"}});
        db::Table defs;
        open(defs, "EXTDEF", "EXTDEF");
        for (const AgreementExtra& e : c.extras) {
            ASSERT_TRUE(defs.seek(e.item, db::SeekMode::Exact));
            const bool perDay = defs.field("MULTI").asBoolean();
            const Currency goods = Currency::fromDouble(e.cost) * (perDay ? c.days : 1);
            add("EXTRA", {{"RESERVE", 5}, {"ITEM", e.item}, {"COST", e.cost}, {"TOTALCOST", goods.toDouble()},
                          {"VAT", e.vat}, {"IPT", e.levy}, {"RENTDAYS", perDay ? c.days : 1}, {"INTERIM", 0}});
        }
    }
    // Invoiced: booked in on the last day, or invoiced by an interim invoice after 10 days and
    // a final invoice at the end.
    void invoice(const CreditCase& c)
    {
        if (c.interim) {
            db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
            choose("3");
            boxes().typed = {"JANE"};
            command("btnInterim");
            ASSERT_TRUE(docs->Interims().IsOpen()) << texts().join("|").toStdString();
            child<QLineEdit>(s, "IMileage")->setText("1500");
            child<QPushButton>(s, "btnAddInterim")->click();
            applyPostings();
            db::setFixedNow(QDateTime(QDate(2026, 12, 4).addDays(c.days), QTime(9, 0)));
            choose("3");
            boxes().typed = {"JANE"};
            answer("Has the vehicle been damaged", platform::Answer::No);
            command("btnBookIn");
            ASSERT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
            setBox(s, "MileageIn", QString::number(1000 + c.milesDriven));
            pricing().MileageInExit(*s);
            setBox(s, "DamageIn1", "None");
            s->btnNextClick(booking::MainPage::BookDet);
            ASSERT_TRUE(docs->Interims().IsOpen()) << texts().join("|").toStdString();
            child<QPushButton>(s, "btnAddInterim")->click();
            applyPostings();
        } else {
            db::setFixedNow(QDateTime(QDate(2026, 12, 4).addDays(c.days), QTime(9, 0)));
            bookIn(c.milesDriven);
        }
    }
    void creditBox(const char* box, const char* value)
    {
        if (!value)
            return;
        setBox(s, box, value);
        const QString b(box);
        if (b == "CreditDays")
            pricing().CreditDaysExit(*s);
        else if (b == "CreditRental")
            pricing().CreditRentalExit(*s);
        else if (b == "CreditCDW")
            pricing().CreditCDWExit(*s);
        else if (b == "CreditMiles")
            pricing().CreditMilesExit(*s);
        else if (b == "CreditXS")
            pricing().CreditXSExit(*s);
    }
    // The clerk edits a line of the credit note's extras and credits the unit cost.
    void creditExtra(const QString& code, int nth, const char* unitCost)
    {
        auto* grid = child<QTableView>(s, "DBGExtras");
        int row = -1;
        for (int r = 0, seen = 0; r < grid->model()->rowCount() && row < 0; ++r)
            if (grid->model()->index(r, 0).data().toString().trimmed() == code && seen++ == nth)
                row = r;
        ASSERT_GE(row, 0) << code.toStdString();
        grid->setCurrentIndex(grid->model()->index(row, 0));
        command("btnEditExtra");
        ASSERT_FALSE(child<QWidget>(s, "EditCharge")->isHidden());
        setBox(s, "ChargeUnitCost", unitCost);
        pricing().ChargeUnitCostExit(*s);
        pricing().AcceptCharge(*s);
    }
    void credit(const CreditCase& c)
    {
        db::setFixedNow(QDateTime(QDate(2026, 12, 28), QTime(9, 0)));
        choose("3");
        boxes().typed = {"JANE"};
        answer("Do you wish to add a credit note for this agreement", platform::Answer::Yes);
        command("btnCredit");
        ASSERT_EQ(s->State().OperationType, Op::boCreditNote) << texts().join("|").toStdString();
        // Nothing is credited until entered.
        EXPECT_EQ(lifecycle::TotalFigure(*s, TotalField::InvoiceGoods), Currency());
        EXPECT_EQ(lifecycle::TotalFigure(*s, TotalField::InvoiceTotal), Currency());
        creditBox("CreditDays", c.creditDays);
        creditBox("CreditRental", c.creditRental);
        creditBox("CreditCDW", c.creditCdw);
        creditBox("CreditXS", c.creditPence);
        creditBox("CreditMiles", c.creditMiles);
        // Each line of the agreement (a per-day extra invoiced by an interim invoice has a
        // second line for the days after it).
        for (const AgreementExtra& e : c.extras)
            if (e.credit)
                for (int nth = 0; nth < (c.interim ? 2 : 1); ++nth)
                    creditExtra(e.item, nth, e.credit);
        out->printed.clear();
        life().SaveBooking(*s);
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
        applyPostings();
    }

    // Every row of the tables, field by field.
    QStringList rowsOf(const char* table, const char* field, qint64 value)
    {
        db::Table t;
        open(t, table);
        QStringList rows;
        for (t.first(); !t.eof(); t.next()) {
            if (t.field(field).asInteger() != value)
                continue;
            QStringList values;
            for (int i = 0; i < t.fieldCount(); ++i)
                values << t.field(i).name() + "=" + t.field(i).asString().trimmed();
            rows << values.join("|");
        }
        return rows;
    }
    // The credit note's row.
    bool creditNote(db::Table& n)
    {
        open(n, "BOOKING");
        for (n.first(); !n.eof(); n.next())
            if (n.field("CREDNOTE").asBoolean())
                return true;
        return false;
    }
    Currency vatTotal(const char* field, int rate)
    {
        db::Table t;
        open(t, "VAT");
        Currency total;
        for (t.first(); !t.eof(); t.next())
            if (t.field("RATE").asInteger() == rate)
                total += t.field(field).asCurrency();
        return total;
    }
    Currency stats(const char* field) { return sum(folder, "STATS", field); }
};

} // namespace

TEST_P(CreditNotes, CreditExactlyWhatIsEnteredAndAgreeEverywhere)
{
    const CreditCase& c = GetParam();
    site(c.accountsLink);
    MainState().SetVATRates(0, Currency::fromDouble(c.vatRate));
    MainState().SetVATRates(2, Currency::fromInt(5));
    makeFolder();
    periodOfTheLedger();
    definitions();
    noInsuranceMinimum();
    agreement(c);
    openScreenAlone();
    invoice(c);
    if (HasFailure())
        return;
    db::Table invoiced;
    row(invoiced, 3);
    ASSERT_TRUE(invoiced.field("LINVOICED").asBoolean());
    // Revenue counted once: the statistics hold the invoiced agreement's stored revenues.
    const bool own = c.rentalType == 5;
    EXPECT_EQ(stats("RENTREV"), invoiced.field("RENTREV").asCurrency());
    EXPECT_EQ(stats(own ? "COIVAL" : "INSREV"), invoiced.field("INSUREREV").asCurrency());
    const QStringList agreementRows = rowsOf("EXTRA", "RESERVE", 5) + rowsOf("BOOKING", "RESNO", 5);
    const Currency invoicedExtraRevenue = stats("EXTRAREV");

    credit(c);
    if (HasFailure())
        return;

    // The credited agreement's rows are as they were.
    EXPECT_EQ(rowsOf("EXTRA", "RESERVE", 5) + rowsOf("BOOKING", "RESNO", 5), agreementRows);
    // The credit note's figures are what was entered.
    db::Table n;
    ASSERT_TRUE(creditNote(n));
    const qint64 resNo = n.field("RESNO").asInteger();
    EXPECT_EQ(n.field("CREDITRA").asInteger(), 3);
    EXPECT_EQ(n.field("FINAL").asCurrency(), Currency());
    const Currency goods = n.field("GRANDTOTAL").asCurrency();
    const Currency vat = n.field("VAT").asCurrency();
    const Currency levy = n.field("IPTCHARGED").asCurrency();
    const Currency total = goods + vat + levy;
    EXPECT_EQ(goods, money(c.goods));
    EXPECT_EQ(vat, money(c.vat));
    EXPECT_EQ(levy, money(c.levy));
    // Its own extras rows, one for each line credited, not yet on an interim invoice.
    db::Table lines;
    open(lines, "EXTRA");
    QStringList stored;
    Currency linesGoods, linesVAT, linesLevy;
    for (lines.first(); !lines.eof(); lines.next()) {
        if (lines.field("RESERVE").asInteger() != resNo)
            continue;
        EXPECT_EQ(lines.field("INTERIM").asInteger(), 0);
        stored << lines.field("TOTALCOST").asCurrency().toString(2);
        linesGoods += lines.field("TOTALCOST").asCurrency();
        linesVAT += lines.field("VAT").asCurrency();
        linesLevy += lines.field("IPT").asCurrency();
    }
    stored.sort();
    QStringList expected = c.lineGoods;
    expected.sort();
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(linesLevy, levy);

    // The nominal totals balance, the levy credited back.
    EXPECT_EQ(sum(folder, "NOMINAL", "VALUE"), Currency());
    if (c.full) {
        // Credited in full: every code, every VAT rate and every revenue is back to nothing.
        // (The control account keeps what the customer is owed: nothing was refunded.)
        for (const char* code : {"4000", "4010", "4020", "4030", "4040", "2300", "2200", "2201", "2202"})
            EXPECT_EQ(nominal(code), Currency()) << code;
        for (int rate = 1; rate <= 3; ++rate) {
            EXPECT_EQ(vatTotal("OUT_GOODS", rate), Currency()) << rate;
            EXPECT_EQ(vatTotal("OUT_VAT", rate), Currency()) << rate;
        }
        EXPECT_EQ(stats("EXTRAREV"), Currency());
        EXPECT_EQ(stats("RENTREV"), Currency());
        EXPECT_EQ(stats(own ? "COIVAL" : "INSREV"), Currency());
    } else {
        // The credit's goods and VAT come off the analysis; the extras that are not rental
        // revenue (the delivery, credited at nothing) leave it as it was.
        EXPECT_EQ(vatTotal("OUT_GOODS", 1) + vatTotal("OUT_GOODS", 2) + vatTotal("OUT_GOODS", 3),
                  invoiced.field("GRANDTOTAL").asCurrency() - goods);
        EXPECT_EQ(vatTotal("OUT_VAT", 1) + vatTotal("OUT_VAT", 2) + vatTotal("OUT_VAT", 3),
                  invoiced.field("VAT").asCurrency() - vat);
        EXPECT_EQ(stats("EXTRAREV"), invoicedExtraRevenue);
        EXPECT_EQ(nominal("4010"), -money("45.00")); // the excess mileage stays invoiced
    }
    EXPECT_EQ(stats("RENTREV"), signedBookings("RENTREV"));
    EXPECT_EQ(stats(own ? "COIVAL" : "INSREV"), signedBookings("INSUREREV"));

    // The ledger's credit note, or the accounts-link lines, are the credit note's total.
    if (c.accountsLink) {
        EXPECT_EQ(sum(accounts, "NOMTRANS", "VALUE"), Currency());
        db::Table t;
        t.setFolder(accounts);
        t.setTableName("SALTRANS");
        t.open();
        Currency credited;
        for (t.first(); !t.eof(); t.next())
            if (t.field("TYPE").asInteger() == 2)
                credited += t.field("VALUE").asCurrency();
        EXPECT_EQ(credited, -total);
    } else {
        Currency creditLines;
        int extrasLines = 0;
        for (const QStringList& l : linkLines(QDate(2026, 12, 14))) // the file opened with the site
            if (l.value(0) == "SC") {
                creditLines += money(l.value(7)) + money(l.value(9));
                extrasLines += QStringList{"4030", "4040"}.contains(l.value(2)) ? 1 : 0;
            }
        EXPECT_EQ(creditLines, total);
        EXPECT_GE(extrasLines, 1);
    }

    // The printed credit note: its lines add up to its total; it takes and refunds nothing.
    ASSERT_FALSE(out->printed.isEmpty()) << texts().join("|").toStdString();
    documents::TQRInvoice& doc = docs->Invoice();
    const QStringList items = doc.Memo("QItem")->lines();
    const QStringList amounts = doc.Memo("QAmount")->lines();
    const QStringList totals = doc.Memo("QTotal")->lines();
    ASSERT_EQ(items.size(), amounts.size());
    Currency printedGoods, printedTotal;
    for (int i = 0; i < amounts.size(); ++i) {
        printedGoods += money(amounts[i]);
        printedTotal += money(totals.value(i));
    }
    EXPECT_EQ(printedGoods, goods) << items.join("|").toStdString();
    EXPECT_EQ(money(doc.Caption("TotalInvoice")), total);
    EXPECT_EQ(printedTotal + levy, total);
    EXPECT_EQ(doc.Caption("TotalCaption"), "TOTAL CREDIT NOTE");
    EXPECT_EQ(money(doc.Caption("PaidAtClose")), Currency());
    EXPECT_EQ(doc.Caption("AlreadyPaid"), "");
    EXPECT_EQ(money(doc.Caption("StillOwing")), total);
    const QString text = printed().join(' ');
    EXPECT_FALSE(text.contains("I acknowledge receipt")) << text.toStdString();
    for (const AgreementExtra& e : c.extras) {
        db::Table defs;
        open(defs, "EXTDEF", "EXTDEF");
        ASSERT_TRUE(defs.seek(e.item, db::SeekMode::Exact));
        EXPECT_TRUE(items.contains(defs.field("DESC").asString().trimmed())) << e.item;
    }
    // The credit of excess mileage printed is what was credited.
    EXPECT_EQ(items.contains("Excess mileage"), money(c.excess) > Currency());
}

INSTANTIATE_TEST_SUITE_P(CreditNotes, CreditNotes, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<CreditCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });
