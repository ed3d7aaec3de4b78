// A week's hire of a company on account, on its own insurance, invoiced in part by an interim
// invoice and closed early in a dearer day band: group E at the 7-day rate of 38.00 a day goes
// out on 14/12; on 16/12 an interim invoice charges its 2 days (76.00 + 15.20 VAT); on 17/12 it
// comes back after exactly 3 days with 50 miles over its free 300, is priced again in the 3-day
// band at 45.00, and the final invoice charges the 1 day left and the excess miles (45.00 +
// 7.50 = 52.50 + 10.50 VAT = 63.00). The company paid nothing: it owes what its two invoices
// charged, 154.20, and the booking, the cash out's sales ledger and the month end's aged debtors
// list all say so. The final invoice's panel is reached as the clerk reaches it, by "&Next
// screen" on the booking page or by leaving that page by another page's tab. Every step goes
// through the agreement screen's own commands, panel and save; the cash out and the month end
// run through their windows. On a data folder's database file and on a schema of a database
// server.
#include "CounterMonth.h"

using namespace countermonthtest;
using testsupport::money;

namespace {

struct InterimThenFinal : CounterMonth, ::testing::WithParamInterface<bool> {
    QList<TPaymentRequest> payments; // each payment dialog shown; nothing is banked on account

    void SetUp() override
    {
        CounterMonth::SetUp();
        if (HasFatalFailure())
            return;
        closeScreen();
        executiveCarAndCompany();
        reopenScreen();
        TLifeCycle::SetPayer([this](TPaymentRequest& r) {
            payments << r;
            r.accepted = true;
            return true;
        });
    }
    QString label(const char* name) { return s->findChild<QLabel*>(name)->text().trimmed(); }
    // The invoices of the agreement as INTERIM holds them: sequence, days, goods and VAT.
    QStringList invoices(int resNo)
    {
        db::Table t;
        MasterFixture::open(t, "INTERIM", "RES");
        const QString key = FormatNumber6(std::int64_t(resNo));
        t.setScope(key, key);
        QStringList l;
        for (t.first(); !t.eof(); t.next())
            l << QString("%1 %2 %3 %4")
                     .arg(t.field("INTERIM").asInteger())
                     .arg(t.field("INVDAYS").asInteger())
                     .arg(t.field("GOODS").asCurrency().toString(2))
                     .arg(t.field("VAT").asCurrency().toString(2));
        return l;
    }
    // The sales ledger of the last cash out stored: brought forward, sales and carried forward.
    QString salesLedger()
    {
        db::Table t;
        MasterFixture::open(t, "CASHOUT");
        t.last();
        return QString("%1 %2 %3")
            .arg(t.field("SALESBF").asCurrency().toString(2))
            .arg(t.field("SALESCO").asCurrency().toString(2))
            .arg(t.field("SALESCF").asCurrency().toString(2));
    }
};

} // namespace

TEST_P(InterimThenFinal, TheCompanyOwesWhatItsInvoicesChargedEverywhere)
{
    const bool byTab = GetParam();
    // 14/12 at 09.00: "Is this rental on your insurance" No; a company, on its own insurance,
    // with authorised drivers only; group E for 7 days, on account, on unit 20 at 5000 miles.
    start(true, false, 1);
    ASSERT_EQ(s->State().CurrentRentalType, 2);
    chooseCompany();
    const int group = groupE();
    ASSERT_GE(group, 0);
    hire(7, group);
    setBox(s, "cbPayType", 1);
    setBox(s, "UnitNumber", "20");
    setBox(s, "MileageOut", "5000");
    save();
    const int res = lastReservation();
    ASSERT_EQ(stored(res, "STATUS"), "1") << texts().join("|").toStdString();
    EXPECT_EQ(stored(res, "METHOD"), "A/C");
    EXPECT_EQ(stored(res, "RENTER"), "70");
    EXPECT_EQ(stored(res, "PAYDAYS"), "7");
    EXPECT_EQ(storedMoney(res, "TOTPRICE"), money("266.00"));
    EXPECT_EQ(storedMoney(res, "TOTALPAID"), Currency());

    // 16/12: the interim invoice of the 2 days run, at the 7-day rate.
    now(QDate(2026, 12, 16));
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    click("btnInterim");
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    EXPECT_EQ(s->Model().Interim.Days, 2);
    const std::pair<const char*, const char*> interimShown[] = {
        {"IRate", "38.00"},       {"IRentGoods", "76.00"}, {"IRentVAT", "15.20"}, {"IRentTotal", "91.20"},
        {"ITotalGoods", "76.00"}, {"ITotalVAT", "15.20"},  {"ITotalTotal", "91.20"}};
    for (const auto& [name, text] : interimShown)
        EXPECT_EQ(label(name), text) << name;
    auto* estimate = s->findChild<QLineEdit*>("IMileage");
    estimate->setText("5200");
    emit estimate->editingFinished();
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "INTERIM"), "1") << texts().join("|").toStdString();
    EXPECT_EQ(storedMoney(res, "INVOICETD"), money("76.00"));
    EXPECT_EQ(storedMoney(res, "VATTD"), money("15.20"));

    // 17/12 at 09.00, exactly 3 days on, 350 miles driven: the book-in prices the hire again in
    // the 3-day band, and the final invoice charges the day left at 45.00 and the 50 miles over
    // the 300 free at 15p.
    bookInToFinalInvoice(res, QDate(2026, 12, 17), 5350, byTab);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(interims().IsFinal());
    EXPECT_EQ(s->Model().Interim.Days, 1);
    const std::pair<const char*, const char*> finalShown[] = {
        {"IRate", "45.00"},        {"IRentGoods", "45.00"},  {"IRentVAT", "9.00"},      {"IRentTotal", "54.00"},
        {"IExcessGoods", "7.50"},  {"IExcessVAT", "1.50"},   {"IExcessTotal", "9.00"},  {"ITotalGoods", "52.50"},
        {"ITotalVAT", "10.50"},    {"ITotalTotal", "63.00"}, {"IInvoiceTD", "91.20"}};
    for (const auto& [name, text] : finalShown)
        EXPECT_EQ(label(name), text) << name;
    payments.clear();
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_FALSE(interims().IsOpen()) << texts().join("|").toStdString();
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    // The pay box: the company owes both invoices, and pays nothing now.
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].depositCaption, "DEBT - The renter still owes you");
    EXPECT_EQ(payments[0].recommended, money("154.20"));

    // The booking: its invoice is what its two invoices charged, as its invoiced-to-date
    // figures are; nothing was paid.
    EXPECT_EQ(invoices(res), QStringList({"1 2 76.00 15.20", "2 1 52.50 10.50"}));
    EXPECT_EQ(stored(res, "LINVOICED"), "True");
    EXPECT_EQ(stored(res, "INVDAYS"), "3");
    const std::pair<const char*, const char*> totals[] = {{"GRANDTOTAL", "128.50"}, {"VAT", "25.70"},
                                                          {"IPTCHARGED", "0.00"},   {"INVOICETD", "128.50"},
                                                          {"VATTD", "25.70"},       {"IPTTD", "0.00"},
                                                          {"TOTALPAID", "0.00"},    {"FINAL", "0.00"}};
    for (const auto& [field, amount] : totals)
        EXPECT_EQ(storedMoney(res, field).toString(2).toStdString(), amount) << field;

    // The cash out of 17/12, with the agreement screen closed: both invoices are its sales, and
    // the sales ledger carries forward what the company owes.
    closeScreen();
    const QStringList cashOut = runCashOut();
    const QString c = cashOut.join('\n');
    EXPECT_TRUE(cashOut.contains("Sales per cashout 154.20")) << c.toStdString();
    EXPECT_TRUE(cashOut.contains("Balance carried forward 0.00 0.00 154.20")) << c.toStdString();
    EXPECT_EQ(salesLedger(), "0.00 154.20 154.20");

    // 01/01: the month end of December. Its aged debtors list has the company owing 154.20,
    // a month old; the closing cash out brings the sales ledger forward at the same figure.
    monthEnd(QDate(2027, 1, 1));
    if (HasFatalFailure())
        return;
    const QStringList aged = decemberReport("010");
    const QString a = aged.join('\n');
    EXPECT_TRUE(aged.contains("ACME WIDGETS " + QString::number(raOf(res)) + " 17/12/2026 154.20 154.20"))
        << a.toStdString();
    EXPECT_TRUE(aged.contains("Aged Analysis 0.00 154.20 0.00 0.00 0.00 154.20")) << a.toStdString();
    EXPECT_TRUE(aged.contains("Total Aged Analysis 0.00 154.20 0.00 0.00 0.00 154.20")) << a.toStdString();
    EXPECT_EQ(salesLedger(), "154.20 0.00 154.20");
    const QStringList banking = decemberReport("017");
    const QString b = banking.join('\n');
    EXPECT_TRUE(banking.contains("Balance brought forward 0.00 0.00 154.20")) << b.toStdString();
    EXPECT_TRUE(banking.contains("Balance carried forward 0.00 0.00 154.20")) << b.toStdString();
}

INSTANTIATE_TEST_SUITE_P(IntoTheFinalInvoice, InterimThenFinal, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("LeavingTheBookingPageByItsTab")
                                               : std::string("NextScreen");
                         });
