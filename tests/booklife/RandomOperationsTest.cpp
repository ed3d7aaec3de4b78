// One agreement screen driven through a random sequence of a clerk's operations (seeded, so a
// sequence that finds a fault can be run again): new reservations with and without a deposit,
// walk-in agreements, courtesy cars, book-outs, book-ins with their invoice, reservations
// cancelled by "Book in", interim and final invoices, credit notes, amendments, rejects and
// "&New", on sites with and without the typed-daily-rate setting. After every step the stored
// VAT is that of the stored goods at their codes, the nominal postings balance, and "&New"
// starts on a screen as freshly opened; while a booking is on the screen every label worked
// out from a value agrees with it; and a booking loaded and accepted unchanged writes nothing.
#include "CounterScreen.h"

#include "booking/BookingBinding.h"
#include "booking/pricing/PricingCore.h"
#include "main/genfunc/MoneyFunctions.h"

#include <QDir>
#include <QMap>
#include <optional>
#include <random>

using namespace booklifetest;

namespace {

// Where a booking made in the sequence stands.
enum class Stage { Reserved, Out, Invoiced, Cancelled, Credited, Gone };

struct Made {
    int resNo = 0;
    Stage stage = Stage::Reserved;
    bool longHire = false; // on the customer's own insurance for 30 days: invoiced in instalments
    bool courtesy = false;
    Currency deposit;      // taken with the reservation
    int unit = 0;
    int mileage = 0;       // at book-out, then at the last interim invoice
    int interims = 0;
    QDate lastInvoiced;    // the day of its last interim invoice

    static Made at(int resNo, Stage stage, int unit = 0, int mileage = 0)
    {
        Made m;
        m.resNo = resNo;
        m.stage = stage;
        m.unit = unit;
        m.mileage = mileage;
        return m;
    }
};

struct RandomOperations : EmptyScreen {
    bool typedDailyRate = false; // the site's typed-daily-rate setting
    bool withExtras = false;     // new bookings sell an extra chosen at random
    std::mt19937 rng;
    QStringList done;      // the steps so far, as told on a failure
    QList<Made> made;
    QMap<int, int> units;  // free vehicles and their mileage
    Snapshot idle, started;
    Currency reservationDeposit; // what the payment box banks on a reservation

    void SetUp() override
    {
        EmptyScreen::SetUp();
        setPostingCodes();
        for (const auto& [unit, miles] : {std::pair{18, 4000}, std::pair{20, 5000}})
            add("VEHICLE", {{"UNIT", unit}, {"REG_NO", QString("GH%1JKL").arg(unit)}, {"STATUS", 0}, {"GROUP", "A"},
                            {"MILEAGE", miles}});
        units = {{12, 1000}, {14, 2000}, {16, 3000}, {18, 4000}, {20, 5000}};
        // The payment box: a reservation banks the deposit chosen, anything else as recommended.
        TLifeCycle::SetPayer([this](TPaymentRequest& r) {
            if (r.bankedCaption == "How much are you banking now")
                r.banked2 = reservationDeposit;
            r.accepted = true;
            return true;
        });
        if (typedDailyRate) {
            MainState().SetFlags(TMainState::FlagAskDailyRate, true);
            s->close();
            s = open();
        }
        // On the clerk's screen: leaving a box works on what it shows.
        s->show();
        numberMode(s, true);
        idle = snapshot(s);
        start(true, true, 0);
        started = snapshot(s);
        s->CancelTheLot(false);
    }

    void TearDown() override
    {
        MainState().SetFlags(TMainState::FlagAskDailyRate, false);
        EmptyScreen::TearDown();
    }

    // 0 to n - 1, from the generator's own output (the same on every standard library).
    int pick(int n) { return int(rng() % unsigned(n)); }
    Made* any(const std::function<bool(const Made&)>& which)
    {
        QList<Made*> l;
        for (Made& m : made)
            if (which(m))
                l << &m;
        return l.isEmpty() ? nullptr : l[pick(int(l.size()))];
    }
    int freeUnit() { return units.isEmpty() ? 0 : units.keys()[pick(int(units.size()))]; }
    void load(const Made& m)
    {
        if (m.stage == Stage::Reserved)
            choose(false, m.resNo);
        else
            choose(true, raOf(m.resNo));
        ASSERT_EQ(s->Text("ReserveNo").trimmed(), QString::number(m.resNo)) << texts().join("|").toStdString();
        checkLabels("loaded");
    }

    // ---- what is checked ---------------------------------------------------------------------

    // Every label worked out from a value agrees with it: each box the binding shows a value in
    // shows it, the weekdays are those of the dates, the days on rent those of the dates and
    // times, the hire's VAT that of its charge, and the working totals add up as the pricing's
    // own totals make them.
    void checkLabels(const char* where)
    {
        SCOPED_TRACE(where);
        QMap<QString, QString> before;
        for (const QString& box : s->Binding().Boxes())
            if (s->FindIfAny<QWidget>(box))
                before.insert(box, s->Text(box));
        s->Binding().Show();
        for (auto i = before.cbegin(); i != before.cend(); ++i)
            EXPECT_EQ(s->Text(i.key()), i.value()) << i.key().toStdString() << " did not show its value";
        const QDate from = SafeStrToDate(s->Text("RentalFromDate"));
        const QDate to = SafeStrToDate(s->Text("RentalToDate"));
        if (from.isValid()) {
            EXPECT_EQ(s->Text("FromDay"), ShortDayName(from)) << FormatDateDMY(from).toStdString();
        }
        if (to.isValid()) {
            EXPECT_EQ(s->Text("ToDay"), ShortDayName(to)) << FormatDateDMY(to).toStdString();
        }
        const int daysOnRent = int(SafeStrToCurr(s->Text("DaysOnRent")).wholeUnits());
        // (A credit note's days are those it credits, not the agreement's.)
        const Op op = s->State().OperationType;
        if (from.isValid() && to.isValid() && op != Op::boIdle && op != Op::boCreditNote) {
            EXPECT_EQ(daysOnRent, std::max(1, pricing::DaysOnRent(from, SafeStrToCurr(s->Text("RentalFromTime")), to,
                                                                    SafeStrToCurr(s->Text("RentalToTime")))));
        }
        const int code = s->State().RentalVATCode;
        const bool van = s->Model().VanRates;
        EXPECT_EQ(SafeStrToCurr(s->Text("RDHireVat")),
                  pricing::HireFigures(SafeStrToCurr(s->Text("RDHireCharge")), code, daysOnRent, van).vat);
        EXPECT_EQ(SafeStrToCurr(s->Text("RDDailyVat")),
                  pricing::HireFigures(SafeStrToCurr(s->Text("RDDailyRate")), code, daysOnRent, van).vat);
        db::Table& temp = s->WorkingTables().TempFile();
        if (!temp.isOpen() || s->State().OperationType == Op::boIdle)
            return;
        pricing::TotalsArray f{};
        for (int n = 1; n <= TotalField::Count; ++n)
            f[n] = temp.field(TotalField::Name(n)).asCurrency();
        EXPECT_EQ(f[TotalField::HireGoods], SafeStrToCurr(s->Text("RDHireCharge")));
        EXPECT_EQ(f[TotalField::HireVAT], SafeStrToCurr(s->Text("RDHireVat")));
        pricing::TotalsArray worked = f;
        pricing::SetAllTotals(worked, {f[1], f[2], {}}, {f[4], f[5], {}});
        for (int n = 1; n <= TotalField::Count; ++n)
            EXPECT_EQ(f[n], worked[n]) << TotalField::Name(n).toStdString();
    }

    // The VAT of every booking is that of its goods at their codes: each extras line's at the
    // extra's code, the hire charge's and the rest of the goods' (excess mileage) at the hire's.
    void checkStoredVAT()
    {
        db::Table defs;
        MasterFixture::open(defs, "EXTDEF", "EXTDEF");
        db::Table extras;
        MasterFixture::open(extras, "EXTRA");
        QMap<qint64, QPair<Currency, Currency>> lines; // goods, VAT by reservation
        for (extras.first(); !extras.eof(); extras.next()) {
            const QString item = extras.field("ITEM").asString();
            ASSERT_TRUE(defs.seek(pricing::ExtraKey(item), db::SeekMode::Exact)) << item.toStdString();
            const Currency goods = extras.field("TOTALCOST").asCurrency();
            const Currency vat = extras.field("VAT").asCurrency();
            EXPECT_EQ(vat, VATOnAmount(goods, int(defs.field("VAT").asInteger()), false, 0, false, false))
                << "extra " << item.toStdString() << " of " << extras.field("RESERVE").asInteger();
            auto& l = lines[extras.field("RESERVE").asInteger()];
            l.first += goods;
            l.second += vat;
        }
        const int code = MainState().VATCodes(0);
        db::Table b;
        MasterFixture::open(b, "BOOKING");
        for (b.first(); !b.eof(); b.next()) {
            const auto l = lines.value(b.field("RESNO").asInteger());
            const Currency hire = b.field("TOTPRICE").asCurrency();
            const Currency rest = b.field("GRANDTOTAL").asCurrency() - hire - l.first;
            EXPECT_EQ(b.field("VAT").asCurrency(), VATOnAmount(hire, code, false, 0, false, false)
                                                       + VATOnAmount(rest, code, false, 0, false, false) + l.second)
                << "booking " << b.field("RESNO").asInteger() << ": hire " << hire.toString(2).toStdString()
                << ", other goods " << rest.toString(2).toStdString() << ", extras' VAT "
                << l.second.toString(2).toStdString();
        }
    }

    // The nominal codes' totals: every document posts as much to the debit as to the credit.
    Currency nominalTotal()
    {
        db::Table n;
        MasterFixture::open(n, "NOMINAL");
        Currency total;
        for (n.first(); !n.eof(); n.next())
            total += n.field("VALUE").asCurrency();
        return total;
    }

    // ---- the operations ------------------------------------------------------------------------

    // The hire from today at 09.00 for the days on the first group, each box left as the clerk
    // leaves it.
    void priceHire(int days)
    {
        setBox(s, "ChargedGroup", 0);
        setBox(s, "RentalFromTime", "09.00");
        setBox(s, "RentalToTime", "09.00");
        setBox(s, "RentalFromDate", FormatDateDMY(db::today()));
        pricing().RentalFromDateExit(*s);
        setBox(s, "RentalToDate", FormatDateDMY(db::today().addDays(days)));
        pricing().RentalToDateExit(*s);
        setBox(s, "RentalToTime", "09.00");
        pricing().RentalToTimeExit(*s);
    }
    void vehicle(int unit)
    {
        setBox(s, "UnitNumber", QString::number(unit));
        setBox(s, "MileageOut", QString::number(units[unit]));
    }

    // With extras: none, or one of each charging kind (a child seat at 1.50 a day, delivery
    // once, a discount of 5.00, a satellite navigator at its 7.50 a day), sold on the Extras
    // page.
    void sellAnExtra()
    {
        if (!withExtras)
            return;
        const struct {
            const char* code;
            const char* unitCost;
        } extras[] = {{nullptr, nullptr}, {"CSE", "1.50"}, {"DEL", nullptr}, {"DIS", "5.00"}, {"SNV", nullptr}};
        const auto& e = extras[pick(5)];
        if (!e.code)
            return;
        done.last() += QString(" with %1").arg(e.code);
        sell(e.code, e.unitCost);
    }
    void newReservation()
    {
        const bool ours = pick(2) != 0;
        reservationDeposit = pick(2) ? Currency::fromInt(50) : Currency();
        done.last() += QString(ours ? " (3 days" : " (own insurance, 30 days") +
                       (reservationDeposit != Currency() ? ", deposit 50.00)" : ", no deposit)");
        start(false, ours, 0);
        priceHire(ours ? 3 : 30);
        sellAnExtra();
        card();
        checkLabels("priced");
        save();
        made << Made::at(lastReservation(), Stage::Reserved);
        made.last().longHire = !ours;
        made.last().deposit = reservationDeposit;
        reservationDeposit = Currency();
    }
    void walkInAgreement()
    {
        const int unit = freeUnit();
        done.last() += QString(" (unit %1)").arg(unit);
        start(true, true, 0);
        priceHire(2);
        sellAnExtra();
        card();
        vehicle(unit);
        checkLabels("priced");
        save();
        made << Made::at(lastReservation(), Stage::Out, unit, units.take(unit));
    }
    void courtesyCar()
    {
        const int unit = freeUnit();
        done.last() += QString(" (unit %1)").arg(unit);
        start(true, true, 3);
        ASSERT_TRUE(s->State().CourtesyRental);
        priceHire(2);
        card();
        vehicle(unit);
        checkLabels("priced");
        save();
        made << Made::at(lastReservation(), Stage::Out, unit, units.take(unit));
        made.last().courtesy = true;
    }
    void bookOutReservation(Made& m)
    {
        const int unit = freeUnit();
        done.last() += QString(" (reservation %1, unit %2)").arg(m.resNo).arg(unit);
        load(m);
        responder->typed = {"JANE"};
        click("btnBookOut");
        ASSERT_EQ(s->State().OperationType, Op::boBookOut) << texts().join("|").toStdString();
        vehicle(unit);
        checkLabels("booking out");
        save();
        m.stage = Stage::Out;
        m.unit = unit;
        m.mileage = units.take(unit);
    }
    void bookInWithInvoice(Made& m)
    {
        const int miles = 50 + pick(400);
        done.last() += QString(" (booking %1, %2 miles)").arg(m.resNo).arg(miles);
        load(m);
        bookIn(m.resNo, db::today(), m.mileage + miles);
        m.stage = Stage::Invoiced;
        units[m.unit] = m.mileage + miles;
    }
    void cancelReservation(Made& m)
    {
        const bool deposit = m.deposit != Currency();
        done.last() += QString(" (reservation %1, %2)").arg(m.resNo).arg(deposit ? "deposit 50.00" : "no deposit");
        load(m);
        responder->typed = {"JANE"};
        responder->seen.clear();
        click("btnBookIn");
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
        if (deposit) {
            EXPECT_TRUE(texts().contains(
                "Do you really want to cancel this reservation and refund any outstanding deposits"))
                << texts().join("|").toStdString();
            EXPECT_EQ(stored(m.resNo, "STATUS"), "2");
            m.stage = Stage::Cancelled;
        } else {
            EXPECT_TRUE(texts().contains("Do you really want to delete this reservation"))
                << texts().join("|").toStdString();
            EXPECT_FALSE(exists("BOOKING", "RESNO", FormatNumber6(std::int64_t(m.resNo))));
            m.stage = Stage::Gone;
        }
    }
    void interimInvoice(Made& m)
    {
        const int miles = 100 + pick(300);
        done.last() += QString(" (booking %1, %2 miles)").arg(m.resNo).arg(miles);
        load(m);
        responder->typed = {"JANE"};
        click("btnInterim");
        ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
        s->findChild<QLineEdit*>("IMileage")->setText(QString::number(m.mileage + miles));
        s->findChild<QPushButton*>("btnAddInterim")->click();
        ASSERT_EQ(stored(m.resNo, "INTERIM"), QString::number(m.interims + 1)) << texts().join("|").toStdString();
        ASSERT_EQ(s->State().OperationType, Op::boIdle);
        m.interims += 1;
        m.mileage += miles;
        m.lastInvoiced = db::today();
    }
    void finalInvoice(Made& m)
    {
        const int miles = 100 + pick(300);
        done.last() += QString(" (booking %1, %2 miles)").arg(m.resNo).arg(miles);
        load(m);
        responder->typed = {"JANE"};
        responder->script = {Answer::Yes, Answer::No}; // the name; not damaged
        click("btnBookIn");
        ASSERT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
        setBox(s, "MileageIn", QString::number(m.mileage + miles));
        pricing().MileageInExit(*s);
        checkLabels("booking in");
        s->findChild<QPushButton*>("btnNext1")->click();
        ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
        s->findChild<QPushButton*>("btnAddInterim")->click();
        ASSERT_EQ(stored(m.resNo, "STATUS"), "2") << texts().join("|").toStdString();
        ASSERT_EQ(s->State().OperationType, Op::boIdle);
        m.stage = Stage::Invoiced;
        units[m.unit] = m.mileage + miles;
    }
    void creditNote(Made& m)
    {
        done.last() += QString(" (booking %1)").arg(m.resNo);
        load(m);
        responder->typed = {"JANE"};
        click("btnCredit");
        ASSERT_EQ(s->State().OperationType, Op::boCreditNote) << texts().join("|").toStdString();
        checkLabels("crediting");
        save();
        m.stage = Stage::Credited;
        made << Made::at(lastReservation(), Stage::Credited);
    }
    void amend(Made& m)
    {
        done.last() += QString(" (booking %1)").arg(m.resNo);
        load(m);
        responder->typed = {"JANE"};
        click("btnEdit");
        ASSERT_EQ(s->State().OperationType, Op::boAmend) << texts().join("|").toStdString();
        checkLabels("amending");
        setBox(s, "BookingNotes", QString("Note %1").arg(done.size()));
        responder->script = {Answer::Yes, Answer::No}; // confirmed; no extra deposit
        save();
    }
    void acceptUnchanged(Made& m)
    {
        done.last() += QString(" (booking %1)").arg(m.resNo);
        load(m);
        const Rows before = everyRow();
        responder->typed = {"JANE"};
        click("btnEdit");
        ASSERT_EQ(s->State().OperationType, Op::boAmend) << texts().join("|").toStdString();
        checkLabels("amending");
        responder->script = {Answer::Yes, Answer::No}; // confirmed; no extra deposit
        save();
        for (const QString& written : rowsWritten(before, everyRow()))
            ADD_FAILURE() << written.toStdString();
    }
    void reject(Made* m)
    {
        if (m) {
            done.last() += QString(" (amending booking %1)").arg(m->resNo);
            load(*m);
            responder->typed = {"JANE"};
            click("btnEdit");
            ASSERT_EQ(s->State().OperationType, Op::boAmend) << texts().join("|").toStdString();
            setBox(s, "DamageOut1", "Scratch on the boot");
        } else {
            done.last() += " (a new walk-in)";
            start(true, true, 0);
            priceHire(2);
            checkLabels("priced");
        }
        responder->script = {Answer::Yes};
        s->findChild<QPushButton*>("btnReject")->click();
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    }

    // One step: an operation the bookings made so far allow, chosen at random.
    void step()
    {
        // The clock moves on by up to two days.
        now(db::today().addDays(pick(3)));
        const auto reserved = [](const Made& m) { return m.stage == Stage::Reserved; };
        const auto outShort = [](const Made& m) { return m.stage == Stage::Out && !m.longHire; };
        const auto outLong = [](const Made& m) { return m.stage == Stage::Out && m.longHire; };
        const QDate today = db::today();
        const auto dueInterim = [&](const Made& m) {
            return outLong(m) && (!m.lastInvoiced.isValid() || m.lastInvoiced < today);
        };
        const auto dueFinal = [&](const Made& m) { return outLong(m) && m.interims > 0 && m.lastInvoiced < today; };
        const auto invoiced = [](const Made& m) { return m.stage == Stage::Invoiced && !m.longHire; };
        const auto shown = [](const Made& m) {
            return m.stage == Stage::Reserved || m.stage == Stage::Out || m.stage == Stage::Invoiced;
        };
        // The steps that carry a booking on through its life are offered twice, so that a
        // sequence reaches its later stages.
        QList<QPair<QString, std::function<void()>>> ops;
        ops.append({"new reservation", [this] { newReservation(); }});
        if (!units.isEmpty()) {
            ops.append({"walk-in", [this] { walkInAgreement(); }});
            ops.append({"courtesy car", [this] { courtesyCar(); }});
            if (Made* m = any(reserved))
                ops.append({"book out", [this, m] { bookOutReservation(*m); }});
            if (Made* m = any(reserved))
                ops.append({"book out", [this, m] { bookOutReservation(*m); }});
        }
        if (Made* m = any(reserved))
            ops.append({"cancel by Book in", [this, m] { cancelReservation(*m); }});
        if (Made* m = any(outShort))
            ops.append({"book in with invoice", [this, m] { bookInWithInvoice(*m); }});
        for (int twice = 0; twice < 2; ++twice) {
            if (Made* m = any(dueInterim))
                ops.append({"interim invoice", [this, m] { interimInvoice(*m); }});
            if (Made* m = any(dueFinal))
                ops.append({"final invoice", [this, m] { finalInvoice(*m); }});
        }
        if (Made* m = any(invoiced))
            ops.append({"credit note", [this, m] { creditNote(*m); }});
        if (Made* m = any(shown)) {
            ops.append({"amend", [this, m] { amend(*m); }});
            ops.append({"accept unchanged", [this, m] { acceptUnchanged(*m); }});
            ops.append({"reject", [this, m] { reject(pick(2) ? m : nullptr); }});
        } else {
            ops.append({"reject", [this] { reject(nullptr); }});
        }
        const auto& [name, op] = ops[pick(int(ops.size()))];
        done << FormatDateDMY(today) + " " + name;
        SCOPED_TRACE(done.last().toStdString());
        const Currency nominalBefore = nominalTotal();
        op();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(nominalTotal() - nominalBefore, Currency()) << "the step's postings do not balance";
        checkStoredVAT();
        const std::string after = "after " + done.last().toStdString();
        expectFresh(idle, started, after.c_str());
    }
};

// A sequence by its seed; the even seeds on a site with the typed-daily-rate setting, the seeds
// above 10 selling extras with the new bookings.
struct RandomSequences : RandomOperations, ::testing::WithParamInterface<unsigned> {
    void SetUp() override
    {
        typedDailyRate = GetParam() % 2 == 0;
        withExtras = GetParam() > 10;
        RandomOperations::SetUp();
    }
};

TEST_P(RandomSequences, EveryStepKeepsTheFiguresAndTheScreenSound)
{
    const unsigned seed = GetParam();
    rng.seed(seed);
    for (int n = 0; n < 20 && !HasFatalFailure(); ++n)
        step();
    RecordProperty("steps", done.join("; ").toStdString());
    if (HasFailure())
        ADD_FAILURE() << "seed " << seed << (typedDailyRate ? " (typed daily rate)" : "")
                      << (withExtras ? " (with extras)" : "") << ", steps:\n  "
                      << done.join("\n  ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSequences, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));
// Seeds above 10: the new bookings sell extras.
INSTANTIATE_TEST_SUITE_P(SeedsWithExtras, RandomSequences, ::testing::Values(11u, 12u, 13u, 14u, 15u, 16u));

} // namespace

namespace {

// Found by the sequences above (seed 2): a courtesy car, saved, left the empty screen with its
// rental type, so the hire charge stayed read-only between operations.
TEST_F(RandomOperations, AfterACourtesyCarTheEmptyScreenTypesTheHireChargeAgain)
{
    done << "courtesy car";
    courtesyCar();
    ASSERT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_FALSE(s->findChild<QLineEdit*>("RDHireCharge")->isReadOnly());
    EXPECT_TRUE(s->findChild<QLineEdit*>("RDDailyRate")->isReadOnly());
    EXPECT_FALSE(s->State().CourtesyRental);
    expectFresh(idle, started, "after a courtesy car");
}

// Found by the sequences above (seed 2): a credit note starts with nothing paid, nothing due
// and nothing owing, and its labels said what the credited agreement had paid.
TEST_F(RandomOperations, ACreditNoteShowsNothingPaidAndNothingOwing)
{
    done << "walk-in";
    walkInAgreement();
    Made& m = made.last();
    done << "book in";
    bookInWithInvoice(m);
    ASSERT_NE(stored(m.resNo, "TOTALPAID"), "0");
    load(m);
    responder->typed = {"JANE"};
    click("btnCredit");
    ASSERT_EQ(s->State().OperationType, Op::boCreditNote) << texts().join("|").toStdString();
    for (const char* label :
         {"ChargeFLD29", "ChargeFLD30", "ChargeFLD31", "ChargeFLD32", "AmountStillOwing", "TopOwing"})
        EXPECT_EQ(s->Text(label).trimmed(), "0.00") << label;
    checkLabels("crediting");
    s->CancelTheLot(false);
}

} // namespace
