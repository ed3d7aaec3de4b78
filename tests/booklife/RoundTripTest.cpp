// Bookings read back as they were saved: each kind of booking is made through the agreement
// screen's own save, chosen by its number as a clerk does, and checked against its stored
// row (figures, days, extras and cash lists); amended and accepted unchanged it writes
// nothing different. On a data folder's database file and on a schema of a database server.
#include "../booking/BookingFixture.h"

#include "booking/documents/Documents.h"
#include "booking/documents/InterimInvoice.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/pricing/Pricing.h"
#include "booking/quotation/Quotes.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "support/Amounts.h"
#include "support/PgTestServer.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace bookingtest;
using Op = TBookingOperation;
using platform::Answer;

namespace {

using testsupport::money;

using testsupport::Backend;

struct RoundTrip : BookingFixture, ::testing::WithParamInterface<Backend> {
    testsupport::ServerFolder server;
    TBookMaint* s = nullptr;
    Currency bank; // what the scripted payment dialog banks (0: as recommended)

    void SetUp() override
    {
        BookingFixture::SetUp();
        if (GetParam() == Backend::Server) {
            QString whyNot;
            if (!server.route(folder, &whyNot) || !server.route(QDir(folder).filePath("Accounts"), &whyNot))
                GTEST_SKIP() << whyNot.toStdString();
        }
        makeFolder();
        db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        MainState().SetMonthEndStatus(true);
        MainState().SetLocation(TMainState::LocCashOut, "    42");
        MainState().SetUser("JANE");
        MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2027);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 9);
        for (int n = 0; n <= 12; ++n)
            MainState().SetVATCodes(n, 1);
        MainState().SetVATRates(0, Currency::fromInt(20)); // the site's rate of code 1
        MainState().SetVATRates(1, Currency());            // and of code 2
        TLifeCycle::SetPayer([this](TPaymentRequest& r) {
            if (bank != Currency())
                r.banked1 = bank;
            r.accepted = true;
            return true;
        });
        responder->fallback = Answer::Yes;
        add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 0}, {"GROUP", "A"}, {"MILEAGE", 1000}});
        add("VEHICLE", {{"UNIT", 14}, {"REG_NO", "CD34EFG"}, {"STATUS", 0}, {"GROUP", "A"}, {"MILEAGE", 2000}});
        s = openScreen();
        ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
        // Without the quotation service (a step counts as failed) and without printing.
        s->Services().SetQuotes(std::make_unique<TQuoteService>());
        docs().SetOutput(std::make_unique<NoPrinter>());
    }
    void TearDown() override
    {
        TLifeCycle::SetPayer({});
        db::setFixedNow(QDateTime());
        BookingFixture::TearDown();
    }

    TLifeCycle& life() { return static_cast<TLifeCycle&>(s->Services().LifeCycle()); }
    TDocuments& docs() { return dynamic_cast<TDocuments&>(s->Services().Documents()); }
    TPricing& pricing() { return dynamic_cast<TPricing&>(s->Services().Pricing()); }
    void click(const char* button) { s->Services().Command(*s, button, ""); }
    void now(int day, int hour) { db::setFixedNow(QDateTime(QDate(2026, 12, day), QTime(hour, 0))); }
    void mode(bool agreement) { numberMode(s, agreement); }
    void choose(bool agreement, int number)
    {
        mode(agreement);
        responder->seen.clear();
        chooseBooking(s, agreement, number);
    }
    int raOf(int resNo) { return stored(resNo, "RA_NO").toInt(); }
    QString stored(int resNo, const char* field)
    {
        return MasterFixture::stored("BOOKING", "RESNO", FormatNumber6(std::int64_t(resNo)), field).trimmed();
    }

    // ---- making bookings through the screen ----
    // A new booking: on the site's insurance or not, with the rental type at its list position.
    void start(bool agreement, bool ours, int typePosition, bool delivered = false)
    {
        mode(agreement);
        responder->script = {ours ? Answer::Yes : Answer::No};
        click("btnInsert");
        child<QLineEdit>(s, "InsertUserName")->setText("jane");
        child<QComboBox>(s, "cbRentalType")->setCurrentIndex(typePosition);
        if (delivered) {
            child<QCheckBox>(s, "IsDelivered")->setChecked(true);
            child<QCheckBox>(s, "cbAgreeDelivered")->setChecked(true);
        }
        child<QPushButton>(s, "Proceed")->click();
        ASSERT_EQ(s->State().OperationType, agreement ? Op::boNewAgreement : Op::boNewReservation);
    }
    // The hire from today at 09.00 for the days, priced by the first group's rates.
    void hire(int days)
    {
        setBox(s, "ChargedGroup", 0);
        setBox(s, "RentalFromDate", FormatDateDMY(db::today()));
        setBox(s, "RentalToDate", FormatDateDMY(db::today().addDays(days)));
        setBox(s, "RentalFromTime", "09.00");
        setBox(s, "RentalToTime", "09.00");
        pricing().RentalToTimeExit(*s);
    }
    void cdw(const char* perDay)
    {
        setBox(s, "CDWPerDay", perDay);
        pricing().CDWPerDayExit(*s);
    }
    void sell(const char* code, const char* unitCost = nullptr) { sellExtra(s, code, unitCost); }
    void card() { payByCard(s); }
    void vehicle(int unit, int mileage)
    {
        setBox(s, "UnitNumber", QString::number(unit));
        setBox(s, "MileageOut", QString::number(mileage));
    }
    void save()
    {
        responder->seen.clear();
        life().SaveBooking(*s);
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    }
    // A reservation of three days with CDW, a per-day and a once-only extra and a fee of 20.00.
    int reservation(bool ours = true, int typePosition = 0)
    {
        start(false, ours, typePosition);
        hire(3);
        cdw("4.00");
        sell("CSE");
        sell("DEL");
        card();
        bank = Currency::fromInt(20);
        save();
        bank = Currency();
        return lastReservation();
    }
    void bookOut(int resNo, int unit)
    {
        choose(false, resNo);
        responder->typed = {"JANE"};
        click("btnBookOut");
        ASSERT_EQ(s->State().OperationType, Op::boBookOut);
        vehicle(unit, unit == 12 ? 1000 : 2000);
        save();
    }
    // Booked in on the day given at 09.00, invoiced now or later.
    void bookIn(int resNo, int day, bool invoiceNow)
    {
        now(day, 9);
        choose(true, raOf(resNo));
        responder->typed = {"JANE"};
        responder->script = {Answer::Yes, invoiceNow ? Answer::Yes : Answer::No, Answer::No};
        click("btnBookIn");
        ASSERT_EQ(s->State().OperationType, Op::boBookIn);
        setBox(s, "MileageIn", "1300");
        save();
    }

    // ---- reading back ----
    // Every stored row of the tables a save writes, field by field, apart from the fields
    // the save stamps with the time of day.
    QStringList rows()
    {
        QStringList all;
        for (const char* name : {"BOOKING", "EXTRA", "CASH", "INTERIM", "VEHICLE", "RENTER", "STATS", "NOMINAL",
                                 "EXTEND", "S_DATA"}) {
            db::Table t;
            open(t, name);
            QStringList lines;
            for (t.first(); !t.eof(); t.next()) {
                QStringList values;
                for (int i = 0; i < t.fieldCount(); ++i) {
                    const QString field = t.field(i).name().toUpper();
                    if (field == "TLAST" || field == "DLAST")
                        continue;
                    values << field + "=" + t.field(i).asString().trimmed();
                }
                lines << QString(name) + " " + values.join("|");
            }
            lines.sort();
            all << lines;
        }
        return all;
    }
    // The fields that differ between rows gone and rows added, pairwise; whole rows beyond.
    static QString changes(const QStringList& gone, const QStringList& added)
    {
        QStringList out;
        for (int i = 0; i < std::max(gone.size(), added.size()); ++i) {
            if (i >= gone.size() || i >= added.size()) {
                out << (i < gone.size() ? "gone: " + gone[i] : "added: " + added[i]);
                continue;
            }
            const QStringList a = gone[i].split('|'), b = added[i].split('|');
            QStringList fields{gone[i].section(' ', 0, 0)};
            for (int f = 0; f < std::min(a.size(), b.size()); ++f)
                if (a[f] != b[f])
                    fields << a[f] + " -> " + b[f];
            out << fields.join(" ");
        }
        return out.join("\n");
    }
    int rowsOf(const char* table, const char* index, int resNo)
    {
        db::Table t;
        open(t, table, index);
        const QString key = FormatNumber6(std::int64_t(resNo));
        t.setScope(key, key);
        return int(t.recordCount());
    }
    int listRows(const char* grid) { return child<QTableView>(s, grid)->model()->rowCount(); }
    Currency fld(int n) { return s->WorkingTables().TempFile().field(TotalField::Name(n)).asCurrency(); }
    Currency storedMoney(int resNo, const char* field)
    {
        Currency c;
        Currency::parse(stored(resNo, field).isEmpty() ? "0" : stored(resNo, field), &c);
        return c;
    }

    // What a booking loaded shows is what it was saved with.
    void expectShownAsStored(int resNo, const char* what)
    {
        SCOPED_TRACE(what);
        const int payDays = stored(resNo, "PAYDAYS").toInt();
        const int invDays = stored(resNo, "INVDAYS").toInt();
        EXPECT_EQ(s->Text("DaysCharged").trimmed().toInt(), payDays);
        EXPECT_EQ(s->Text("DaysOnRent").trimmed().toInt(), stored(resNo, "HIREDAYS").toInt());
        EXPECT_EQ(s->Text("InvDays").trimmed().toInt(), invDays);
        EXPECT_EQ(s->Text("DaysToInv").trimmed().toInt(), payDays - invDays);
        // What interim invoices have invoiced is shown for an open agreement that has any.
        const bool interim = stored(resNo, "INTERIM").toInt() > 0 && stored(resNo, "STATUS").toInt() == 1;
        for (const char* box : {"InvDays", "InvDaysCaption", "DaysToInv", "IVDate", "ChargeFLD17", "ChargeFLD28",
                                "Charge17Caption", "Charge28Caption"})
            EXPECT_EQ(child<QWidget>(s, box)->isHidden(), !interim) << box;
        EXPECT_EQ(fld(TotalField::InvoiceGoods), storedMoney(resNo, "GRANDTOTAL"));
        EXPECT_EQ(fld(TotalField::InvoiceVAT), storedMoney(resNo, "VAT"));
        EXPECT_EQ(fld(TotalField::ExtrasLevy), storedMoney(resNo, "IPTCHARGED"));
        EXPECT_EQ(fld(TotalField::TotalPaid), storedMoney(resNo, "TOTALPAID"));
        EXPECT_EQ(s->State().FinalAmount, storedMoney(resNo, "FINAL"));
        EXPECT_EQ(s->State().RentalRevenue, storedMoney(resNo, "RENTREV"));
        EXPECT_EQ(s->State().InsuranceRevenue, storedMoney(resNo, "INSUREREV"));
        EXPECT_EQ(listRows("DBGExtras"), rowsOf("EXTRA", "RESERVE", resNo));
        EXPECT_EQ(listRows("DBGCash"), rowsOf("CASH", "RA", resNo));
    }
    // Amended and accepted without a change: the stored rows gone and the rows added. What the
    // amendment shows is checked against the stored row first (unless `what` is null).
    void amendUnchanged(int resNo, const char* what, QStringList& gone, QStringList& added)
    {
        const QStringList before = rows();
        choose(raOf(resNo) > 0, raOf(resNo) > 0 ? raOf(resNo) : resNo);
        responder->typed = {"JANE"};
        click("btnEdit");
        ASSERT_EQ(s->State().OperationType, Op::boAmend);
        if (what)
            expectShownAsStored(resNo, what);
        save();
        const QStringList after = rows();
        for (const QString& r : before)
            if (!after.contains(r))
                gone << r;
        for (const QString& r : after)
            if (!before.contains(r))
                added << r;
    }
    // Amended and accepted without a change: every stored row as it was.
    void expectUnchangedByAmend(int resNo, const char* what)
    {
        SCOPED_TRACE(what);
        QStringList gone, added;
        amendUnchanged(resNo, what, gone, added);
        EXPECT_TRUE(gone.isEmpty() && added.isEmpty()) << changes(gone, added).toStdString();
    }
    // The booking's extras line not yet invoiced, as stored: unit cost, goods, VAT, levy, days.
    QString openLine(int resNo)
    {
        db::Table t;
        open(t, "EXTRA", "RESERVE");
        const QString key = FormatNumber6(std::int64_t(resNo));
        t.setScope(key, key);
        QStringList notInvoiced;
        for (t.first(); !t.eof(); t.next())
            if (t.field("INTERIM").asInteger() == 0)
                notInvoiced << QString("%1 %2 %3 %4 %5")
                            .arg(t.field("COST").asCurrency().toString(2), t.field("TOTALCOST").asCurrency().toString(2),
                                 t.field("VAT").asCurrency().toString(2), t.field("IPT").asCurrency().toString(2))
                            .arg(t.field("RENTDAYS").asInteger());
        return notInvoiced.join(" | ");
    }
    // A per-day extra goes on after an interim invoice in an open line that starts from nothing;
    // the agreement loaded shows it priced for the days still to invoice, and an amendment
    // accepted unchanged leaves it as stored (the invoice that charges it prices it from its
    // unit cost and days).
    void expectOpenLineKeptByAmend(int resNo, int daysLeft)
    {
        SCOPED_TRACE(daysLeft);
        EXPECT_EQ(openLine(resNo), "5.00 0.00 0.00 0.00 1");
        QStringList gone, added;
        amendUnchanged(resNo, nullptr, gone, added);
        EXPECT_TRUE(gone.isEmpty() && added.isEmpty()) << changes(gone, added).toStdString();
        EXPECT_EQ(openLine(resNo), "5.00 0.00 0.00 0.00 1");
        choose(true, raOf(resNo));
        const QAbstractItemModel* grid = child<QTableView>(s, "DBGExtras")->model();
        QStringList shown;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->index(r, 6).data().toString().trimmed().isEmpty())
                shown << QString("%1 %2 %3").arg(grid->index(r, 2).data().toString(), grid->index(r, 3).data().toString(),
                                                 grid->index(r, 4).data().toString());
        const Currency goods = Currency::fromInt(5 * daysLeft);
        EXPECT_EQ(shown, QStringList{QString("5.00 %1 %2").arg(goods.toString(2),
                                                                (goods * Currency::fromDouble(0.2)).toString(2))});
    }
    void roundTrip(int resNo, const char* what)
    {
        choose(raOf(resNo) > 0, raOf(resNo) > 0 ? raOf(resNo) : resNo);
        EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
        expectShownAsStored(resNo, what);
        expectUnchangedByAmend(resNo, what);
    }
};

TEST_P(RoundTrip, AReservationWithItsFee)
{
    const int res = reservation();
    ASSERT_EQ(rowsOf("EXTRA", "RESERVE", res), 2);
    // Three days at 35.00, CDW 3 x 4.00, a child seat 3 x 5.00 and the delivery 25.00.
    EXPECT_EQ(storedMoney(res, "GRANDTOTAL"), money("157"));
    roundTrip(res, "reservation");
}

TEST_P(RoundTrip, AnOpenAgreement)
{
    const int res = reservation();
    bookOut(res, 12);
    ASSERT_EQ(stored(res, "STATUS"), "1");
    roundTrip(res, "open agreement");
}

// Other kinds of rental, each reserved and booked out through the screen and read back at
// each stage: a courtesy car, the customer's own insurance and a company rental.
TEST_P(RoundTrip, OtherKindsOfRental)
{
    const struct {
        const char* what;
        bool ours;
        int position; // in the rental types offered
        int type;
    } kinds[] = {{"courtesy car", true, 3, 8}, {"own insurance", false, 0, 0}, {"company", true, 1, 3}};
    // Each goes out on a vehicle of its own: one out on an agreement is not booked out again.
    add("VEHICLE", {{"UNIT", 15}, {"REG_NO", "EF56GHI"}, {"STATUS", 0}, {"GROUP", "A"}, {"MILEAGE", 3000}});
    const int units[] = {12, 14, 15};
    int n = 0;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        const int res = reservation(k.ours, k.position);
        ASSERT_EQ(stored(res, "RESTYPE").toInt(), k.type);
        roundTrip(res, k.what);
        bookOut(res, units[n++]);
        ASSERT_EQ(stored(res, "STATUS"), "1");
        roundTrip(res, k.what);
    }
}

// A reservation taken as a GDS order reads back with its order and notes, and an amendment
// makes no second order.
TEST_P(RoundTrip, AGdsReservation)
{
    {
        db::Table src;
        src.setFolder(accounts);
        src.setTableName("GDSSRC");
        src.open();
        src.append();
        src.field("CODE").setAsString("SD1");
        src.field("DESCR").setAsString("South desk");
        src.post();
    }
    MainState().SetFlags(9, true);
    delete s;
    s = openScreen();
    ASSERT_TRUE(s->Ready());
    s->Services().SetQuotes(std::make_unique<TQuoteService>());
    docs().SetOutput(std::make_unique<NoPrinter>());
    mode(false);
    responder->script = {Answer::Yes};
    click("btnInsert");
    child<QLineEdit>(s, "InsertUserName")->setText("jane");
    child<QComboBox>(s, "cbRentalType")->setCurrentIndex(0);
    child<QCheckBox>(s, "IsGDS")->setChecked(true);
    child<QPushButton>(s, "Proceed")->click();
    ASSERT_TRUE(s->State().GDSBooking);
    hire(3);
    card();
    setBox(s, "GDSRenterEMail", "mary@example.org");
    setBox(s, "GDSResNo", "ABC123");
    setBox(s, "GDSIata", "91234567");
    child<QComboBox>(s, "GDSSrcCombo")->setCurrentIndex(0);
    save();
    const int res = lastReservation();
    EXPECT_TRUE(stored(res, "BOOKNOTES").contains("ABC123"));
    roundTrip(res, "GDS order");
    db::Table orders;
    orders.setFolder(accounts);
    orders.setTableName("GDSORD");
    orders.open();
    EXPECT_EQ(orders.recordCount(), 1);
}

// Per-day extras are charged for the days to invoice: five days on rent with four charged
// charge a child seat for four days, as the hire.
TEST_P(RoundTrip, PerDayExtrasFollowTheDaysCharged)
{
    start(false, true, 0);
    hire(5);
    setBox(s, "DaysCharged", "4");
    pricing().DaysChargedExit(*s);
    EXPECT_EQ(s->Text("DaysToInv").trimmed(), "4");
    sell("CSE");
    db::Table& lines = s->WorkingTables().TempExtra();
    lines.first();
    EXPECT_EQ(lines.field("TOTALCOST").asCurrency(), money("20"));
    card();
    save();
    const int res = lastReservation();
    roundTrip(res, "four days charged");
}

// A credit extra never counts as revenue or insurance, even when its definition says so.
TEST_P(RoundTrip, ACreditExtraIsNeverRevenueNorInsurance)
{
    {
        db::Table d;
        open(d, "EXTDEF", "EXTDEF");
        ASSERT_TRUE(d.seek("DIS", db::SeekMode::Exact));
        d.edit();
        d.field("RENTREV").setAsBoolean(true);
        d.field("INSURE").setAsBoolean(true);
        d.post();
    }
    start(false, true, 0);
    hire(3);
    pricing().GetRentalRevenue(*s, true);
    const Currency rental = s->State().RentalRevenue, insurance = s->State().InsuranceRevenue;
    sell("DIS", "10.00");
    EXPECT_EQ(fld(TotalField::ExtrasGoods), money("-10"));
    pricing().GetRentalRevenue(*s, true);
    EXPECT_EQ(s->State().RentalRevenue, rental);
    EXPECT_EQ(s->State().InsuranceRevenue, insurance);
    // The definition, once the screen stood on it, says so itself.
    EXPECT_EQ(MasterFixture::stored("EXTDEF", "EXTDEF", "DIS", "RENTREV"), "False");
    EXPECT_EQ(MasterFixture::stored("EXTDEF", "EXTDEF", "DIS", "INSURE"), "False");
    // Nor is it credited insurance: a hire at the group's own charge logs no discount.
    struct Logs : TQuoteService {
        QList<QPair<int, Currency>> logged;
        void AddQuoteLog(TBookMaint&, int type, const QString&, Currency amount) override { logged << qMakePair(type, amount); }
    };
    auto logs = std::make_unique<Logs>();
    Logs* log = logs.get();
    s->Services().SetQuotes(std::move(logs));
    ASSERT_EQ(pricing().ReturnGroupDailyRate(*s), fld(TotalField::HireGoods));
    pricing().CheckForDiscounts(*s);
    EXPECT_TRUE(log->logged.isEmpty()) << (log->logged.isEmpty() ? 0.0 : log->logged[0].second.toDouble());
    s->CancelTheLot(false);
}

TEST_P(RoundTrip, AnAgreementAmendedIsMarkedAsAnAgreement)
{
    const int res = reservation();
    choose(false, res);
    responder->typed = {"JANE"};
    click("btnEdit");
    // A reservation asks for no address yet.
    EXPECT_FALSE(s->IsRedCaption("RenterLAdd1Caption"));
    s->CancelTheLot(false);
    bookOut(res, 12);
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    EXPECT_TRUE(s->IsRedCaption("RenterLAdd1Caption"));
    EXPECT_TRUE(s->IsRedCaption("RenterOccupationCaption"));
    s->CancelTheLot(false);
}

TEST_P(RoundTrip, TheCashReceiptsAreListed)
{
    const int res = reservation();
    bookOut(res, 12);
    choose(true, raOf(res));
    ASSERT_EQ(listRows("DBGCash"), 2);
    auto* list = child<QTableView>(s, "DBGCash")->model();
    const auto row = [list](int r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->index(r, c).data().toString();
        return cells;
    };
    EXPECT_EQ(row(0), (QStringList{"14/12/2026", "20.00", "Visa", "Advance deposit", "Yes"}));
    EXPECT_EQ(row(1).value(2), "Visa");
    EXPECT_EQ(row(1).value(3), "Rental agreement");
}

TEST_P(RoundTrip, ADeliveredBookingSaysSo)
{
    start(false, true, 0, true);
    EXPECT_FALSE(child<QLabel>(s, "VehicleDelivered")->isHidden());
    hire(3);
    card();
    save();
    const int res = lastReservation();
    EXPECT_EQ(stored(res, "DELIVERED"), "True");
    choose(false, res);
    EXPECT_FALSE(child<QLabel>(s, "VehicleDelivered")->isHidden());
    roundTrip(res, "delivered");
}

TEST_P(RoundTrip, NoCashIsTakenWhileARefundIsDue)
{
    const struct {
        int number;
        double paid;
        const char* caption;
        bool cash;
        const char* paidCaption; // what was settled at invoice: the booking's final amount
        const char* colour;      // the balance: blue for a refund, red while owed
    } cases[] = {{80, 300.0, "Refund amount", false, "Refund at invoice", "color: blue"},
                 {81, 60.0, "Amount still owing", true, "Paid at invoice", "color: red"}};
    for (const auto& c : cases) {
        add("BOOKING", {{"RESNO", c.number + 10}, {"RA_NO", c.number}, {"STATUS", 2}, {"LINVOICED", true},
                        {"STARTDATE", QDate(2026, 12, 1)}, {"HIREDAYS", 3}, {"PAYDAYS", 3}, {"TOTPRICE", 100.0},
                        {"GRANDTOTAL", 100.0}, {"TOTALPAID", c.paid}, {"FINAL", 100.0 - c.paid}});
        choose(true, c.number);
        EXPECT_EQ(s->Text("AmountStillOwingCaption"), c.caption);
        EXPECT_EQ(s->Text("PaidAtInvoiceCaption"), c.paidCaption) << c.number;
        for (const char* balance : {"AmountStillOwingCaption", "AmountStillOwing"})
            EXPECT_EQ(child<QLabel>(s, balance)->styleSheet(), c.colour) << c.number << " " << balance;
        EXPECT_EQ(child<QPushButton>(s, "btnCash")->isEnabled(), c.cash) << c.number;
    }
}

TEST_P(RoundTrip, ACentralReservationsBookingIsPaidOnAccount)
{
    start(false, false, 4);
    ASSERT_EQ(s->State().CurrentRentalType, 7);
    auto* kind = child<QComboBox>(s, "cbPayType");
    EXPECT_EQ(kind->currentIndex(), 1);
    EXPECT_FALSE(kind->isEnabled());
    // The Charges page keeps it so.
    kind->setEnabled(true);
    kind->setCurrentIndex(0);
    life().PaymentDetailsEnter(*s);
    EXPECT_EQ(kind->currentIndex(), 1);
    EXPECT_FALSE(kind->isEnabled());
    hire(3);
    setBox(s, "BookingReference", "CR 1234");
    save();
    const int res = lastReservation();
    EXPECT_EQ(stored(res, "METHOD"), "A/C");
    EXPECT_EQ(stored(res, "PAYTYPE"), "002");
    roundTrip(res, "central reservations");
}

TEST_P(RoundTrip, ClosingNowAndInvoicingLaterIsCaptionedOnTheChargesPage)
{
    const int res = reservation();
    bookOut(res, 12);
    now(17, 9);
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::No, Answer::No}; // name; invoice now: No; damaged: No
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    EXPECT_EQ(child<QPushButton>(s, "btnGoForIt")->text(), "Accept and produce invoice");
    life().PaymentDetailsEnter(*s);
    EXPECT_EQ(child<QPushButton>(s, "btnGoForIt")->text(), "Accept and close agreement");
    s->CancelTheLot(false);
}

TEST_P(RoundTrip, BookingOutKeepsTheTimeItStarted)
{
    const int res = reservation();
    choose(false, res);
    responder->typed = {"JANE"};
    click("btnBookOut");
    vehicle(12, 1000);
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 40)));
    save();
    EXPECT_EQ(stored(res, "RATIME"), "09:00");
}

TEST_P(RoundTrip, PreviousRenterIsRefusedAsTheSourceOfAnAgreementOnly)
{
    const int res = reservation();
    const int previous = child<QComboBox>(s, "RenterSource")->findText("Previous renter");
    ASSERT_GE(previous, 0);
    for (const char* command : {"btnEdit", "btnBookOut"}) {
        SCOPED_TRACE(command);
        const bool agreement = QString(command) == "btnBookOut";
        choose(false, res);
        responder->typed = {"JANE"};
        click(command);
        s->ShowPage(booking::BookPage::RenterDetails);
        s->findChild<QWidget*>("NewRenterPanel")->show();
        setBox(s, "RenterOccupation", "Clerk");
        setBox(s, "cbEmploymentType", 0);
        setBox(s, "cbID1", 0);
        setBox(s, "cbID2", 1);
        setBox(s, "cbID3", 2);
        setBox(s, "RenterSource", previous);
        responder->seen.clear();
        EXPECT_EQ(s->ValidateTab(25), !agreement);
        EXPECT_EQ(texts().contains("You cannot select previous renter as there are no previous rentals for this person"),
                  agreement)
            << texts().join("|").toStdString();
        s->CancelTheLot(false);
    }
}

// A save that fills a driver's clearance code as the driver checks do, and is then cancelled
// at the confirmation.
struct CancelledAfterCheck : TLifeCycleService {
    void SaveBooking(TBookMaint& screen) override
    {
        for (int d = 1; d <= 3; ++d)
            screen.SetText(QStringLiteral("Driver%1Clearance").arg(d), QStringLiteral("CLR%1").arg(d));
    }
};

TEST_P(RoundTrip, ClearanceCodesFilledByAnAcceptThatDoesNotGoOnAreTakenBack)
{
    start(false, true, 0);
    hire(3);
    card();
    setBox(s, "Driver2Clearance", "KEPT");
    s->Services().SetLifeCycle(std::make_unique<CancelledAfterCheck>());
    responder->seen.clear();
    s->btnAcceptClick();
    EXPECT_EQ(s->Text("Driver1Clearance"), "") << texts().join("|").toStdString();
    EXPECT_EQ(s->Text("Driver2Clearance"), "CLR2"); // not empty before: left as the check put it
    EXPECT_EQ(s->Text("Driver3Clearance"), "");
}

TEST_P(RoundTrip, AClosedAgreementInvoicedAndItsCreditNote)
{
    const int res = reservation();
    bookOut(res, 12);
    bookIn(res, 17, true);
    ASSERT_EQ(stored(res, "LINVOICED"), "True");
    roundTrip(res, "closed and invoiced");
    // Credited: the credit note is a booking of its own, read back as it was saved.
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    click("btnCredit");
    ASSERT_EQ(s->State().OperationType, Op::boCreditNote);
    save();
    const int credit = lastReservation();
    ASSERT_EQ(stored(credit, "CREDNOTE"), "True");
    roundTrip(credit, "credit note");
}

TEST_P(RoundTrip, AClosedAgreementNotYetInvoiced)
{
    const int res = reservation();
    bookOut(res, 12);
    bookIn(res, 17, false);
    ASSERT_EQ(stored(res, "STATUS"), "2");
    ASSERT_EQ(stored(res, "LINVOICED"), "False");
    roundTrip(res, "closed, not invoiced");
}

TEST_P(RoundTrip, AnOpenAgreementWithInterimInvoices)
{
    // On the customer's own insurance for 30 days from the 14th, with a child seat a day.
    start(false, false, 0);
    hire(30);
    sell("CSE");
    card();
    save();
    const int res = lastReservation();
    bookOut(res, 12);
    ASSERT_EQ(stored(res, "PAYDAYS"), "30");
    // Interim invoices after 10 and after 17 days.
    for (int day : {24, 31}) {
        db::setFixedNow(QDateTime(QDate(2026, 12, 14).addDays(day - 14), QTime(9, 0)));
        choose(true, raOf(res));
        responder->typed = {"JANE"};
        click("btnInterim");
        ASSERT_TRUE(docs().Interims().IsOpen()) << texts().join("|").toStdString();
        child<QLineEdit>(s, "IMileage")->setText(QString::number(1000 + 10 * day));
        child<QPushButton>(s, "btnAddInterim")->click();
        ASSERT_EQ(stored(res, "INTERIM").toInt(), day == 24 ? 1 : 2) << texts().join("|").toStdString();
        expectOpenLineKeptByAmend(res, day == 24 ? 20 : 13);
        if (day == 24)
            roundTrip(res, "one interim invoice");
    }
    ASSERT_EQ(stored(res, "INVDAYS"), "17");
    roundTrip(res, "two interim invoices");
    // Loaded, the agreement knows what is invoiced: 17 days, up to the 31st, 13 still to invoice.
    choose(true, raOf(res));
    EXPECT_EQ(s->Text("InvDays").trimmed(), "17");
    EXPECT_EQ(s->Text("DaysToInv").trimmed(), "13");
    EXPECT_EQ(s->Text("IVDate"), "31/12/2026");
    // Booked in on the 44th day: the open child seat is charged for the days still to
    // invoice (13 x 5.00), not again for the days invoiced.
    db::setFixedNow(QDateTime(QDate(2026, 12, 14).addDays(30), QTime(9, 0)));
    responder->typed = {"JANE"};
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    db::Table& lines = s->WorkingTables().TempExtra();
    Currency open;
    for (lines.first(); !lines.eof(); lines.next())
        if (lines.field("STATUS").asString().trimmed().isEmpty())
            open += lines.field("TOTALCOST").asCurrency();
    EXPECT_EQ(open, money("65"));
    // An end date not after the date invoiced up to is refused.
    setBox(s, "RentalToDate", "30/12/2026");
    responder->seen.clear();
    EXPECT_FALSE(pricing().ValidateDates(*s));
    EXPECT_TRUE(texts().contains("The end date may not be before 01/01/2027")) << texts().join("|").toStdString();
    s->CancelTheLot(false);
}

// Every page of the screen opened in every state a booking can be in, under each command the
// clerk can give it: every box the areas look up by name exists (a look-up by a missing name
// fails the test).
TEST_P(RoundTrip, EveryPageOpensInEveryState)
{
    const int invoiced = reservation();
    bookOut(invoiced, 12);
    bookIn(invoiced, 17, true);
    choose(true, raOf(invoiced));
    responder->typed = {"JANE"};
    click("btnCredit");
    save();
    const int credit = lastReservation();
    const int closed = reservation();
    bookOut(closed, 12);
    bookIn(closed, 20, false);
    const int open = reservation();
    bookOut(open, 14);
    const int reserved = reservation(false, 1);
    s->Services().SetQuotes(std::make_unique<TQuotes>());
    const struct {
        int resNo;
        QStringList commands;
    } states[] = {{reserved, {"", "btnEdit", "btnBookOut", "btnCash"}},
                  {open, {"", "btnEdit", "btnBookIn", "btnCash"}},
                  {closed, {"", "btnEdit", "btnBookIn"}},
                  {invoiced, {"", "btnEdit", "btnCash", "btnCredit"}},
                  {credit, {"", "btnEdit"}}};
    for (const auto& state : states)
        for (const QString& command : state.commands) {
            SCOPED_TRACE(QString("%1 %2").arg(state.resNo).arg(command).toStdString());
            choose(raOf(state.resNo) > 0, raOf(state.resNo) > 0 ? raOf(state.resNo) : state.resNo);
            if (!command.isEmpty()) {
                responder->typed = {"JANE"};
                click(command.toLatin1().constData());
                EXPECT_NE(s->State().OperationType, Op::boIdle);
            }
            // Each page as the clerk opens it, by its tab (the page checks and entry handling
            // run), then each shown directly.
            auto* tabs = child<platform::PageControl>(s, "MaintTab");
            for (int m = 0; m < tabs->count(); ++m) {
                tabs->setCurrentIndex(m);
                if (platform::PageControl* inner = s->InnerTabs(static_cast<booking::MainPage>(m)))
                    for (int i = 0; i < inner->count(); ++i)
                        inner->setCurrentIndex(i);
            }
            for (int p = 0; p < booking::PageCount; ++p)
                s->ShowPage(static_cast<booking::BookPage>(p));
            s->CancelTheLot(false);
        }
}

INSTANTIATE_TEST_SUITE_P(Backends, RoundTrip, ::testing::Values(Backend::File, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend>& i) {
                             return std::string(i.param == Backend::File ? "File" : "Server");
                         });

} // namespace
