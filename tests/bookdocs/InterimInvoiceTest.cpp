// Interim and final invoices of a long own-insurance hire through the invoice panel, on real
// tables: the panel's proposal and figures, the rows written in one go, the carried-on per-day
// extra, the numbering /001 to /004, the final invoice closing the agreement, rejecting, and
// the PDFs of two invoices of one agreement.
#include "DocsFixture.h"

#include "booking/BookingModel.h"
#include "booking/CommandStates.h"
#include "booking/lifecycle/AccountsQueue.h"
#include "booking/lifecycle/LifeCycle.h"
#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace docstest;

namespace {

struct Interim : DocsFixture {
    QDate today;

    void SetUp() override
    {
        DocsFixture::SetUp();
        today = db::today();
        MainState().SetUser("ANNE");
        // The site's VAT codes of the hire and of excess mileage: the standard rate.
        for (int n = 0; n <= 12; ++n)
            MainState().SetVATCodes(n, 1);
        // The accounting period and the nominal codes the postings use.
        MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2027);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 9);
        const char* const codes[] = {"2200", "2201", "2202", "2203", "2204", "1100", "1200", "4000", "4010"};
        for (int i = 0; i < 9; ++i)
            MainState().SetNominalCodes(i, codes[i]);
        // The final invoice's money is taken as the payment dialog recommends.
        TLifeCycle::SetPayer([this](TPaymentRequest& r) {
            payments << r;
            r.accepted = true;
            return true;
        });
    }
    void TearDown() override
    {
        TLifeCycle::SetPayer({});
        DocsFixture::TearDown();
    }
    QList<TPaymentRequest> payments;
    void start(int payDays = 30)
    {
        openDocs();
        MainState().SetVATRates(5, Money("20")); // the agreement's rates: code 1 standard,
        MainState().SetVATRates(6, Money("0"));  // code 2 zero
        add("VEHICLE", {{"UNIT", 12}, {"MILEAGE", 1000}, {"REG_NO", "AB12CDE"}, {"STATUS", 1}, {"RA_NO", 123}});
        add("EXTRA", {{"RESERVE", 50}, {"ITEM", "PAI"}, {"COST", 5.0}, {"INTERIM", 0}});
        add("EXTRA", {{"RESERVE", 50}, {"ITEM", "DEL"}, {"COST", 25.0}, {"INTERIM", 0}});
        putBooking({{"RESNO", 50}, {"RA_NO", 123}, {"STATUS", 1}, {"RESTYPE", 0}, {"UNIT", 12},
                    {"STARTDATE", today.addDays(-10)}, {"PAYDAYS", payDays}, {"HIREDAYS", payDays}, {"INVDAYS", 0},
                    {"INTERIM", 0}, {"GROUPCHRG", "A"}});
        s->Table("Vehicle").seek(FormatNumber6(12), db::SeekMode::Exact);
        load();
    }
    // The boxes a load fills, again after each invoice empties the screen.
    void load()
    {
        s->State().CurrentStatus = int(s->Table("Booking").field("STATUS").asInteger());
        s->State().CurrentRentalType = 0;
        s->DecodeRentalType();
        setBox(s, "RDDailyRate", "20.00");
        setBox(s, "DaysCharged", "30");
        setBox(s, "DaysOnRent", "30");
        setBox(s, "VehicleGroup", "A");
        setBox(s, "Registration", "AB12CDE");
        setBox(s, "DRenterName", "Own Insurance Ltd");
    }
    QString label(const char* name) { return child<QLabel>(s, name)->text().trimmed(); }
    QString stored(const char* table, const char* index, const QString& key, const char* field)
    {
        return DocsFixture::stored(table, index, key, field).trimmed();
    }
    QStandardItemModel* grid() { return qobject_cast<QStandardItemModel*>(child<QTableView>(s, "InterimGrid")->model()); }
    void raise(const QString& mileage)
    {
        docs->Interims().Open(*s, false);
        child<QLineEdit>(s, "IMileage")->setText(mileage);
        child<QPushButton>(s, "btnAddInterim")->click();
        load();
    }
    // Whether another user could take the booking row now.
    bool bookingFree()
    {
        db::Table t;
        open(t, "BOOKING", "RESNO");
        if (!t.seek(FormatNumber6(50), db::SeekMode::Exact))
            return false;
        try {
            t.edit();
        } catch (const std::exception&) {
            return false;
        }
        t.cancel();
        return true;
    }
    // Whether one of a document's texts reads `value` (amounts are printed right-aligned).
    static bool printedText(const QStringList& texts, const QString& value)
    {
        for (const QString& t : texts)
            if (t.trimmed() == value)
                return true;
        return false;
    }
    // A field summed over a table's rows.
    Currency total(const char* table, const char* field)
    {
        db::Table t;
        open(t, table);
        Currency sum;
        for (t.first(); !t.eof(); t.next())
            sum += t.field(field).asCurrency();
        return sum;
    }
    int extras(int interim)
    {
        db::Table t;
        open(t, "EXTRA");
        int n = 0;
        for (t.first(); !t.eof(); t.next())
            n += t.field("INTERIM").asInteger() == interim ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(Interim, PanelProposesTheDaysRunAndShowsTheFigures)
{
    start();
    docs->Interims().Open(*s, false);
    EXPECT_FALSE(child<QWidget>(s, "InterimPanel")->isHidden());
    EXPECT_EQ(s->windowTitle(), "Produce interim invoice    123/001");
    EXPECT_EQ(child<QLineEdit>(s, "InterimDays")->text(), "10");
    EXPECT_EQ(label("IRentFrom"), today.addDays(-10).toString("dd/MM/yyyy"));
    EXPECT_EQ(label("IRentTo"), today.toString("dd/MM/yyyy"));
    EXPECT_EQ(label("ILastMileageCaption"), "Booked out mileage");
    ASSERT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(grid()->index(0, 0).data().toString(), "PAI");
    EXPECT_EQ(grid()->index(0, 3).data().toString(), "50.00");
    EXPECT_EQ(grid()->index(0, 5).data().toString(), "6.00"); // the levy, 12 %
    EXPECT_EQ(grid()->index(0, 6).data().toString(), "10");
    EXPECT_EQ(grid()->index(1, 6).data().toString(), "N/a");
    EXPECT_EQ(label("IRentGoods"), "200.00");
    EXPECT_EQ(label("IRentVAT"), "40.00");
    EXPECT_EQ(label("IExtraGoods"), "75.00");
    EXPECT_EQ(label("IExtraVAT"), "5.00"); // VAT alone
    EXPECT_EQ(label("IExtraTotal"), "86.00");
    EXPECT_EQ(label("ITotalVAT"), "45.00");
    EXPECT_EQ(label("ITotalTotal"), "326.00");
    // At most PAYDAYS - INVDAYS - 1 days.
    child<QLineEdit>(s, "InterimDays")->setText("30");
    EXPECT_FALSE(docs->Interims().InterimDaysExit(*s));
    EXPECT_EQ(texts().last(), "The maximum value is 29");
    child<QLineEdit>(s, "InterimDays")->setText("5");
    EXPECT_TRUE(docs->Interims().InterimDaysExit(*s));
    EXPECT_EQ(label("IRentGoods"), "100.00");
    EXPECT_EQ(grid()->index(0, 6).data().toString(), "5");
}

// The panel shows its figures from the booking's model, each label in its own form. Raising the
// invoice empties the screen: the panel reads as it was built until it is put up again, then
// with the next invoice's figures and those of the invoice issued.
TEST_F(Interim, ThePanelShowsTheModelsFiguresAndNoneOnceTheScreenIsEmptied)
{
    start();
    raise("1500");
    EXPECT_FALSE(s->Model().Interim.Open);
    const std::pair<const char*, QString> built[] = {
        {"IInvoiceDate", ""},     {"IUser", ""},          {"ICashout", ""},     {"IRentFrom", ""},
        {"IRentTo", ""},          {"IRate", ""},          {"ILastMileage", ""}, {"IInvoicedTo", ""},
        {"INetTD", ""},           {"IVATTD", ""},         {"IInvoiceTD", ""},   {"ICashTD", ""},
        {"IDaysTD", ""},          {"IRentGoods", "0.00"}, {"IRentVAT", "0.00"}, {"IExtraTotal", "0.00"},
        {"ITotalGoods", "0.00"},  {"ITotalTotal", "0.00"},
        {"ILastMileageCaption", "Last mileage estimate"},
        {"IFinalCaption", "Days to invoice on this interim invoice"}};
    for (const auto& [name, text] : built)
        EXPECT_EQ(label(name), text) << name;

    docs->Interims().Open(*s, false);
    const TBookingModel::TInterimPanel& p = s->Model().Interim;
    EXPECT_TRUE(p.Open);
    EXPECT_FALSE(p.Final);
    EXPECT_EQ(p.Interims, 1);
    EXPECT_EQ(p.LastMileage, 1500);
    EXPECT_EQ(p.InvoicedTo, today);
    EXPECT_EQ(p.DaysToDate, 10);
    EXPECT_EQ(p.NetToDate, Money("275"));
    EXPECT_EQ(p.VATToDate, Money("45"));
    EXPECT_EQ(p.InvoicedToDate, Money("326"));
    EXPECT_EQ(p.RentFrom, today);
    EXPECT_EQ(p.Days, 1);
    EXPECT_EQ(p.Figures.rentGoods, Money("20"));
    EXPECT_EQ(p.Figures.rentVAT, Money("4"));
    const QString day = today.toString("dd/MM/yyyy");
    const std::pair<const char*, QString> shown[] = {
        {"IInvoiceDate", day},      {"IUser", "ANNE"},          {"IRentFrom", day},
        {"IRentTo", today.addDays(1).toString("dd/MM/yyyy")},   {"IRate", "20.00"},
        {"ILastMileage", "1500"},   {"IInvoicedTo", day},       {"INetTD", "275.00"},
        {"IVATTD", "45.00"},        {"IInvoiceTD", "326.00"},   {"ICashTD", "0.00"},
        {"IDaysTD", "10"},          {"IRentGoods", "20.00"},    {"IRentVAT", "4.00"},
        {"IRentTotal", "24.00"},    {"IExtraGoods", "5.00"},    {"IExtraVAT", "0.00"},
        {"IExtraTotal", "5.60"},    {"ITotalGoods", "25.00"},   {"ITotalVAT", "4.00"},
        {"ITotalTotal", "29.60"},   {"ILastMileageCaption", "Last mileage estimate"},
        {"IFinalCaption", "Days to invoice on this interim invoice"}};
    for (const auto& [name, text] : shown)
        EXPECT_EQ(label(name), text) << name;
}

// The panel's boxes and commands are as the state table gives them, for an interim invoice
// and for the final one.
TEST_F(Interim, ThePanelsStatesAreTheComputedOnes)
{
    start();
    raise("1500");
    const auto expectApplied = [this](const booking::TBoxStates& states, const char* what) {
        for (const auto& [name, state] : states.boxes) {
            QWidget* w = child<QWidget>(s, name.toLatin1().constData());
            if (state.shown)
                EXPECT_EQ(!w->isHidden(), *state.shown) << what << " shown " << name.toStdString();
            if (state.enabled)
                EXPECT_EQ(w->isEnabled(), *state.enabled) << what << " enabled " << name.toStdString();
            if (state.readOnly)
                EXPECT_EQ(qobject_cast<QLineEdit*>(w)->isReadOnly(), *state.readOnly) << what << " read-only " << name.toStdString();
            if (state.text) {
                // A command's caption, or the title of a group of boxes.
                auto* group = qobject_cast<QGroupBox*>(w);
                EXPECT_EQ(group ? group->title() : qobject_cast<QPushButton*>(w)->text(), *state.text)
                    << what << " text " << name.toStdString();
            }
        }
    };
    docs->Interims().Open(*s, false);
    expectApplied(booking::InterimPanelStatesFor(false, 1, true), "interim");
    child<QPushButton>(s, "btnRejectInterim")->click();
    ASSERT_TRUE(child<QWidget>(s, "InterimPanel")->isHidden());
    s->State().ClosingAgreement = true;
    setBox(s, "MileageIn", "1800");
    load();
    s->Table("Booking").seek(FormatNumber6(50), db::SeekMode::Exact);
    docs->Interims().Open(*s, true);
    expectApplied(booking::InterimPanelStatesFor(true, 1, true), "final");
}

TEST_F(Interim, RaisingWritesEveryTableAndCarriesThePerDayExtraOn)
{
    start();
    setBox(s, "CDWPerDay", "4.00"); // typed, though no waiver is charged on the customer's own insurance
    raise("1500");
    EXPECT_TRUE(child<QWidget>(s, "InterimPanel")->isHidden());
    EXPECT_TRUE(texts().contains("Do you really want to raise this interim invoice"));
    const QString key = FormatNumber6(50) + "  1";
    EXPECT_EQ(stored("INTERIM", "RES", key, "GOODS"), "275");
    EXPECT_EQ(stored("INTERIM", "RES", key, "VAT"), "45");
    EXPECT_EQ(stored("INTERIM", "RES", key, "INVDAYS"), "10");
    EXPECT_EQ(stored("INTERIM", "RES", key, "MILEAGE"), "1500");
    EXPECT_EQ(stored("INTERIM", "RES", key, "USER"), "ANNE");
    const QString res = FormatNumber6(50);
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "INTERIM"), "1");
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "INVDAYS"), "10");
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "INVOICETD"), "275");
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "VATTD"), "45");
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "IPTTD"), "6");
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "STATUS"), "1");
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(12), "MILEAGE"), "1500");
    // Both lines invoiced; the per-day extra goes on in a new line, the once-only one does not.
    EXPECT_EQ(extras(1), 2);
    EXPECT_EQ(extras(0), 1);
    // The printed interim invoice.
    ASSERT_EQ(out->printed.size(), 1);
    const QString text = out->printed[0].join(' ');
    EXPECT_TRUE(text.contains("INTERIM INVOICE")) << text.toStdString();
    EXPECT_TRUE(out->printed[0].contains("   123/001"));
    EXPECT_TRUE(text.contains("Estimated"));
    EXPECT_TRUE(text.contains("Pers. accident"));
    // Its totals are what the customer is charged, as the panel showed them: goods with the
    // levy 281.00 (275.00 + 6.00), VAT 45.00, in all 326.00.
    EXPECT_TRUE(printedText(out->printed[0], "281.00")) << text.toStdString();
    EXPECT_TRUE(printedText(out->printed[0], "326.00")) << text.toStdString();
    EXPECT_FALSE(printedText(out->printed[0], "320.00")) << text.toStdString();
    EXPECT_FALSE(text.contains("Collision Damage Waiver")) << text.toStdString();
    EXPECT_EQ(texts().last(), "Has the invoice printed correctly");
    // The next invoice's panel shows what was invoiced to date as the customer was charged.
    docs->Interims().Open(*s, false);
    EXPECT_EQ(label("IInvoiceTD"), "326.00");
    child<QPushButton>(s, "btnRejectInterim")->click();
}

TEST_F(Interim, ThreeInterimsAndTheFinalInvoiceAreNumberedInTurn)
{
    start();
    raise("1500");
    raise("1600");
    raise("1700");
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(out->printed[n - 1].contains(QString("   123/00%1").arg(n))) << n;
    // Closing: the final invoice through the panel.
    s->State().ClosingAgreement = true;
    setBox(s, "MileageIn", "1800");
    docs->ShowInterimPanel(*s);
    EXPECT_EQ(s->windowTitle(), "Produce final invoice    123/004");
    EXPECT_EQ(child<QLineEdit>(s, "InterimDays")->text(), "18"); // 30 charged, 12 invoiced
    EXPECT_TRUE(child<QLineEdit>(s, "InterimDays")->isReadOnly());
    EXPECT_EQ(child<QLineEdit>(s, "IMileage")->text(), "1800");
    EXPECT_EQ(label("ILastMileageCaption"), "Last mileage estimate");
    // Clicking the quantity of the per-day extra switches between the days and the days charged.
    ASSERT_EQ(grid()->rowCount(), 1);
    docs->Interims().InterimGridClickCell(*s, 0, 6);
    EXPECT_EQ(grid()->index(0, 6).data().toString(), "30");
    docs->Interims().InterimGridClickCell(*s, 0, 6);
    EXPECT_EQ(grid()->index(0, 6).data().toString(), "18");
    // The levy stays out of VAT after a click too: 18 days' rent of 360.00 carries 72.00 VAT,
    // the accident cover (zero-rated) 90.00 with a levy of 10.80 in the totals only.
    EXPECT_EQ(label("IExtraVAT"), "0.00");
    EXPECT_EQ(label("ITotalVAT"), "72.00");
    EXPECT_EQ(label("IExtraTotal"), "100.80");
    EXPECT_EQ(label("ITotalTotal"), "532.80");
    child<QPushButton>(s, "btnAddInterim")->click();
    EXPECT_TRUE(texts().contains("Do you really want to raise this final invoice"));
    const QString res = FormatNumber6(50);
    // Nothing was paid before: what the four invoices charged is asked for and taken at the
    // final invoice, as at a book-in.
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].depositCaption, "DEBT - The renter still owes you");
    const auto amount = [&](const char* field) { return Money(stored("BOOKING", "RESNO", res, field).toLatin1().constData()); };
    const Currency invoiced = amount("INVOICETD") + amount("VATTD") + amount("IPTTD");
    EXPECT_EQ(payments[0].recommended, invoiced);
    EXPECT_EQ(amount("TOTALPAID"), invoiced);
    EXPECT_EQ(amount("FINAL"), invoiced);
    EXPECT_EQ(total("CASH", "AMNT_PAID"), invoiced);
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "INTERIM"), "4");
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "STATUS"), "2");
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "LINVOICED"), "True");
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "INVDAYS"), "30");
    ASSERT_EQ(out->printed.size(), 4);
    EXPECT_TRUE(out->printed[3].contains("   123/004"));
    const QString text = out->printed[3].join(' ');
    EXPECT_FALSE(text.contains("INTERIM INVOICE"));
    EXPECT_TRUE(text.contains("INVOICE"));
    // No carried line after the final invoice.
    EXPECT_EQ(extras(0), 0);
    EXPECT_EQ(count("INTERIM"), 4);
    // The agreement is closed as its book-in closes it: the screen's return details on the
    // row, the book-in user, the audit row, and the vehicle back in the fleet.
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "MILESIN"), "1800");
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "INVOICED"), "ANNE");
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "INVDATE"), today.toString("dd/MM/yyyy"));
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "PAYDAYS"), "30");
    db::Table audit;
    open(audit, "AUDIT");
    ASSERT_EQ(audit.recordCount(), 1);
    audit.first();
    EXPECT_EQ(audit.field("RES_NO").asInteger(), 50);
    EXPECT_EQ(audit.field("NDAYS").asInteger(), 30);
    EXPECT_EQ(audit.field("USER").asString().trimmed(), "ANNE");
    const QString unit = FormatNumber6(12);
    EXPECT_EQ(stored("VEHICLE", "UNIT", unit, "STATUS"), "0");
    EXPECT_EQ(stored("VEHICLE", "UNIT", unit, "RA_NO"), "0");
    EXPECT_EQ(stored("VEHICLE", "UNIT", unit, "MILEAGE"), "1800");
    // Every invoice's posting went through the queue.
    EXPECT_EQ(count("ACCTQUEUE"), 4);
    // The four invoices posted balanced figures: the site's nominal totals add up to nothing,
    // the levies invoiced credited to their code, and the statistics hold the revenue stored.
    EXPECT_EQ(total("NOMINAL", "VALUE"), Currency());
    db::Table nominal;
    open(nominal, "NOMINAL", "CODE");
    ASSERT_TRUE(nominal.seek("2300", db::SeekMode::Exact));
    EXPECT_EQ(nominal.field("VALUE").asCurrency(), -Money(stored("BOOKING", "RESNO", res, "IPTTD").toLatin1().constData()));
    EXPECT_EQ(total("STATS", "RENTREV"), Money(stored("BOOKING", "RESNO", res, "RENTREV").toLatin1().constData()));
    EXPECT_TRUE(bookingFree());
}

TEST_F(Interim, RejectingLeavesEverythingUnchanged)
{
    start();
    docs->Interims().Open(*s, false);
    answer("Do you really want to raise this interim invoice", platform::Answer::No);
    child<QPushButton>(s, "btnAddInterim")->click();
    EXPECT_FALSE(child<QWidget>(s, "InterimPanel")->isHidden());
    child<QPushButton>(s, "btnRejectInterim")->click();
    EXPECT_EQ(texts().last(), "Do you really want to reject this interim invoice");
    EXPECT_TRUE(child<QWidget>(s, "InterimPanel")->isHidden());
    EXPECT_EQ(count("INTERIM"), 0);
    EXPECT_EQ(extras(0), 2);
    EXPECT_EQ(stored("BOOKING", "RESNO", FormatNumber6(50), "INTERIM"), "0");
    EXPECT_EQ(s->State().OperationType, TBookingOperation::boIdle);
}

TEST_F(Interim, TheOpenPanelHoldsTheBookingAndRejectLetsItGo)
{
    start();
    docs->Interims().Open(*s, false);
    EXPECT_FALSE(bookingFree());
    // Days beyond the most allowed are not checked on the way to the rejection: the button
    // takes no focus from the box.
    child<QLineEdit>(s, "InterimDays")->setText("99");
    EXPECT_EQ(child<QPushButton>(s, "btnRejectInterim")->focusPolicy(), Qt::NoFocus);
    answer("Do you really want to reject", platform::Answer::No);
    child<QPushButton>(s, "btnRejectInterim")->click();
    EXPECT_FALSE(child<QWidget>(s, "InterimPanel")->isHidden());
    EXPECT_FALSE(bookingFree());
    child<QPushButton>(s, "btnRejectInterim")->click();
    EXPECT_TRUE(child<QWidget>(s, "InterimPanel")->isHidden());
    EXPECT_FALSE(texts().join("|").contains("The maximum value"));
    EXPECT_TRUE(bookingFree());
    EXPECT_EQ(s->windowTitle(), "Agreement processing");
    // The final invoice's panel closes alike, leaving the agreement open.
    s->State().ClosingAgreement = true;
    setBox(s, "MileageIn", "1800");
    load();
    s->Table("Booking").seek(FormatNumber6(50), db::SeekMode::Exact);
    docs->Interims().Open(*s, true);
    EXPECT_FALSE(child<QWidget>(s, "InterimPanel")->isHidden());
    child<QPushButton>(s, "btnRejectInterim")->click();
    EXPECT_EQ(texts().last(), "Do you really want to reject this final invoice");
    EXPECT_TRUE(child<QWidget>(s, "InterimPanel")->isHidden());
    EXPECT_EQ(s->State().OperationType, TBookingOperation::boIdle);
    EXPECT_EQ(count("INTERIM"), 0);
    EXPECT_EQ(stored("BOOKING", "RESNO", FormatNumber6(50), "STATUS"), "1");
}

TEST_F(Interim, InvoicesArePostedToTheSalesLedgerThroughTheQueue)
{
    start();
    s->State().AccountsLink = true;
    MainState().SetLocation(13, "SUNDRY");
    bookingtest::addLedgerCustomer(accounts, "SUNDRY");
    raise("1500");
    raise("1600");
    // Both queued with their invoice and applied once.
    db::Table queue;
    open(queue, "ACCTQUEUE");
    ASSERT_EQ(queue.recordCount(), 2) << texts().join("|").toStdString();
    for (queue.first(); !queue.eof(); queue.next()) {
        EXPECT_EQ(queue.field("KIND").asString().trimmed(), "INVOICE");
        EXPECT_TRUE(queue.field("DONE").asBoolean()) << texts().join("|").toStdString();
    }
    db::Table trans;
    trans.setFolder(accounts);
    trans.setTableName("SALTRANS");
    trans.open();
    QStringList refs;
    for (trans.first(); !trans.eof(); trans.next())
        refs << trans.field("REF1").asString().trimmed();
    EXPECT_EQ(refs, (QStringList{"E   123/001", "E   123/002"}));
    trans.first();
    // Goods, VAT and the levy the customer owes: 275.00 + 45.00 + 6.00.
    EXPECT_EQ(trans.field("VALUE").asCurrency(), Money("326.00"));
}

TEST_F(Interim, WithoutTheLedgerTheInvoiceWaitsForTheAccountsLinkFile)
{
    start();
    raise("1500");
    db::Table queue;
    open(queue, "ACCTQUEUE");
    ASSERT_EQ(queue.recordCount(), 1);
    queue.first();
    EXPECT_EQ(queue.field("KIND").asString().trimmed(), "CSV");
    EXPECT_EQ(queue.field("RA_NO").asInteger(), 123);
    EXPECT_EQ(PostingOfQueueData(queue.field("DATA").asString()).figures.interim, 1);
}

TEST_F(Interim, LowerMileageIsQuestioned)
{
    start();
    docs->Interims().Open(*s, false);
    child<QLineEdit>(s, "IMileage")->setText("900");
    answer("The estimated mileage is lower", platform::Answer::No);
    child<QPushButton>(s, "btnAddInterim")->click();
    EXPECT_EQ(texts().last(), "The estimated mileage is lower than the current recorded mileage\n"
                              "Do you want to accept this lower mileage");
    EXPECT_EQ(count("INTERIM"), 0);
}

TEST_F(Interim, TwoInvoicesOfOneAgreementKeepTheirOwnPdf)
{
    start();
    raise("1500");
    raise("1600");
    for (int n = 1; n <= 2; ++n) {
        TInvoiceArgs args;
        args.asPdf = true;
        args.interim = n;
        args.days = 1;
        args.invoiceDate = today;
        s->State().ClosingAgreement = false;
        docs->PrintInvoice(*s, args);
    }
    const QString first = QDir(exportFolder()).filePath("InterimInvoice123-001.pdf");
    const QString second = QDir(exportFolder()).filePath("InterimInvoice123-002.pdf");
    ASSERT_TRUE(QFileInfo::exists(first));
    ASSERT_TRUE(QFileInfo::exists(second));
    EXPECT_TRUE(reporttest::pdfText(first).contains("123/001"));
    EXPECT_TRUE(reporttest::pdfText(second).contains("123/002"));
    EXPECT_EQ(out->opened, (QStringList{first, second}));
}

TEST_F(Interim, IssuedInvoicesAreListedAndReprinted)
{
    start();
    raise("1500");
    docs->Interims().ShowIssued(*s);
    auto* m = child<QTableView>(s, "DBGInterim")->model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 0).data().toString(), "   123/001");
    EXPECT_EQ(m->index(0, 4).data().toString(), "275.00");
    EXPECT_EQ(m->index(0, 6).data().toString(), "326.00"); // with the levy, as printed and posted
    docs->Interims().ReprintInterim(*s, 0, true);
    ASSERT_EQ(out->previewed.size(), 1);
    EXPECT_TRUE(out->previewed[0].join(' ').contains("INTERIM COPY INVOICE"));
    EXPECT_TRUE(printedText(out->previewed[0], "326.00")) << out->previewed[0].join('|').toStdString();
    // The Sundry page's buttons: view, and reprint (the agreement, or on No the invoice).
    child<QPushButton>(s, "btnPreviewInterim")->click();
    EXPECT_EQ(out->previewed.size(), 2);
    answer("Do you want to reprint the agreement", platform::Answer::No);
    child<QPushButton>(s, "btnReprintInterim")->click();
    ASSERT_EQ(out->printed.size(), 2);
    EXPECT_TRUE(out->printed[1].join(' ').contains("INTERIM COPY INVOICE"));
    child<QPushButton>(s, "btnReprintInterim")->click();
    ASSERT_EQ(out->printed.size(), 3);
    EXPECT_TRUE(out->printed[2].join(' ').contains("COPY RENTAL AGREEMENT"));
    // Loading the booking lists its invoices.
    m->removeRows(0, m->rowCount());
    docs->SetupButtons(*s);
    EXPECT_EQ(m->rowCount(), 1);
}

TEST_F(Interim, AFailedPostingLeavesNoPartOfTheInvoice)
{
    start();
    // A hire VAT code outside 1 to 5 is refused by the postings, after the invoice, its extras
    // and the booking were written: the whole invoice goes back.
    MainState().SetVATCodes(0, 7);
    docs->Interims().Open(*s, false);
    child<QLineEdit>(s, "IMileage")->setText("1500");
    child<QPushButton>(s, "btnAddInterim")->click();
    EXPECT_TRUE(texts().last().contains("VAT code")) << texts().last().toStdString();
    EXPECT_EQ(count("INTERIM"), 0);
    EXPECT_EQ(extras(0), 2);
    EXPECT_EQ(extras(1), 0);
    const QString res = FormatNumber6(50);
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "INTERIM"), "0");
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "INVDAYS"), "0");
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(12), "MILEAGE"), "1000");
    EXPECT_TRUE(out->printed.isEmpty());
    // The panel stays open; with the code put right the invoice is raised.
    EXPECT_FALSE(child<QWidget>(s, "InterimPanel")->isHidden());
    MainState().SetVATCodes(0, 1);
    child<QPushButton>(s, "btnAddInterim")->click();
    EXPECT_EQ(count("INTERIM"), 1);
    EXPECT_EQ(stored("BOOKING", "RESNO", res, "INTERIM"), "1");
}

TEST_F(Interim, AVanIsKnownByTheChargedGroupsVehicleType)
{
    // An Irish site charges vans their own VAT code (here the zero rate), decided by the
    // charged group's vehicle type being commercial: a minibus (004) is one.
    MainState().SetFlags(TMainState::FlagIrish, true);
    MainState().SetVATCodes(TMainState::VATCodeVan, 2);
    start();
    db::Table groups;
    open(groups, "GROUPS", "GROUP");
    ASSERT_TRUE(groups.seek("A", db::SeekMode::Exact));
    groups.edit();
    groups.field("VCLTYPE").setAsString("004");
    groups.post();
    docs->Interims().Open(*s, false);
    EXPECT_EQ(label("IRentGoods"), "200.00");
    EXPECT_EQ(label("IRentVAT"), "0.00");
    MainState().SetFlags(TMainState::FlagIrish, false);
}
