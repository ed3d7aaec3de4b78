// Card details (the stored form of a card number, its mask, the card-method list) and the
// payment steps of a save through a scripted payment dialog.
#include "booking/lifecycle/CardDetails.h"
#include "booking/lifecycle/PaymentSteps.h"
#include "main/settings/SharedSettings.h"
#include "main/transfer/WebLogin.h"
#include "platform/Settings.h"
#include "support/Amounts.h"
#include "support/ScriptedResponder.h"

#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace {

using testsupport::money;

// A payment dialog that records each request and answers from a script of banked amounts.
struct ScriptedPayer {
    // Tests fill this by position in braces, so the order of the fields matters: first amount,
    // second amount, second method, accepted.
    struct Answer {
        Currency banked1, banked2;
        QString method2;
        bool accept = true;
    };
    std::deque<Answer> answers;
    QList<TPaymentRequest> seen;
    // The returned function holds a pointer to this object, so the ScriptedPayer must stay alive
    // and in place for as long as the payment step can call it.
    TPayer payer()
    {
        return [this](TPaymentRequest& r) {
            // The copy is taken before the answer is written in, so a test reads what the payment
            // step asked and not what the dialog replied.
            seen << r;
            // With the script empty the request's own amounts and method are sent back and
            // accepted, like a clerk pressing OK on the dialog as it opened. This also applies
            // once every scripted answer has been used up.
            Answer a = answers.empty() ? Answer{r.banked1, r.banked2, r.chosenMethod2, true} : answers.front();
            if (!answers.empty())
                answers.pop_front();
            r.banked1 = a.banked1;
            r.banked2 = a.banked2;
            r.chosenMethod2 = a.method2;
            // The outcome is given twice, in the request and as the return value, and the two must
            // agree.
            r.accepted = a.accept;
            return a.accept;
        };
    }
};

struct CardDetails : ::testing::Test {
    QTemporaryDir dir;
    // The table password is a setting, so each test gets a settings file in its own temporary
    // folder and does not depend on the machine's settings.
    void SetUp() override { platform::setSettingsFile(dir.filePath("Quintarell.ini")); }
    // This runs before the temporary folder is removed, so no later test is left pointing at a
    // file inside it.
    void TearDown() override { platform::setSettingsFile(QString()); }
};

TEST_F(CardDetails, TheNumberIsStoredEncipheredAndReadBack)
{
    const QString stored = EncipherCardNumber("4929123456781234");
    // Neither the first nor the last four digits may show in the stored text.
    EXPECT_FALSE(stored.contains("4929"));
    EXPECT_FALSE(stored.contains("1234"));
    EXPECT_LE(stored.size(), 100); // fits BOOKING CARDNUMBER
    EXPECT_EQ(CardNumberOf(stored), "4929123456781234");
    // Each save enciphers afresh.
    EXPECT_NE(EncipherCardNumber("4929123456781234"), stored);
    // A number of blanks alone is stored as empty text, not as an enciphered blank.
    EXPECT_EQ(EncipherCardNumber("  "), "");
    // A number kept in clear by an older version reads as it is; an altered form reads empty.
    EXPECT_EQ(CardNumberOf("4929000011112222"), "4929000011112222");
    QString altered = stored;
    // The replacement letter depends on the one already there, so the text really changes even
    // when that character is an A.
    altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(CardNumberOf(altered), "");
}

TEST_F(CardDetails, ASearchMatchesTheDecipheredNumberFromItsStart)
{
    const QString stored = EncipherCardNumber("4929123456781234");
    // The match runs from the first digit: 1234 fails although the number ends with it, and the
    // last case fails because it is the whole number with one digit too many.
    struct Case {
        const char* typed;
        bool found;
    } cases[] = {{"4929", true}, {"4929123456781234", true}, {"1234", false}, {"QE1$", false},
                 {"49291234567812345", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CardNumberBeginsWith(stored, c.typed), c.found) << c.typed;
    EXPECT_FALSE(CardNumberBeginsWith("", "4"));
    EXPECT_TRUE(CardNumberBeginsWith("4929000011112222", "4929")); // kept in clear by an older version
    // A number enciphered under a salt of its own, as earlier saves did, still reads.
    const QString older = EncipherWebPassword("4929000011112222", DataTablePassword());
    // Reading must accept this form as well as the one EncipherCardNumber writes, or numbers
    // already saved would come back empty.
    EXPECT_EQ(CardNumberOf(older), "4929000011112222");
    EXPECT_TRUE(CardNumberBeginsWith(older, "49290000"));
}

TEST_F(CardDetails, ADifferentTablePasswordCannotReadTheNumber)
{
    const QString stored = EncipherCardNumber("4929123456781234");
    // The number was enciphered under the first settings file. Moving to another file with its own
    // password changes the key, and the read must then give empty text rather than wrong digits.
    platform::setSettingsFile(dir.filePath("Other.ini"));
    platform::setSetting("Tables/DataPassword", "another password");
    EXPECT_EQ(CardNumberOf(stored), "");
}

TEST(CardTexts, MaskSpacingAndCardMethods)
{
    // Sixteen digits become twelve stars and the last four digits, so the length is kept.
    EXPECT_EQ(CreditCardMask("4929123456781234"), "************1234");
    EXPECT_EQ(CreditCardMask(""), "");
    // Each side of the slash loses its blanks and is filled to two digits: "1 /9" gives 01 and 09.
    // Four digits without a slash pass through unchanged.
    EXPECT_EQ(CardDateDigits("1 /9"), "0109");
    EXPECT_EQ(CardDateDigits("5 /7"), "0507");
    EXPECT_EQ(CardDateDigits("12/27"), "1227");
    EXPECT_EQ(CardDateDigits("1227"), "1227");
    EXPECT_EQ(CardDateDigits(""), "");
    // The trailing blanks are part of the expected result, so a caller comparing or measuring the
    // text must allow for them.
    EXPECT_EQ(CreditSpace("4929123456781234"), "4929 1234 5678 1234     ");
    // Each entry is a method code followed by three digits. The kind is one less than those
    // digits: AMEX003 gives 2 although it stands second in the list, so it does not come from the
    // position.
    const QStringList cards = {"VISA001", "AMEX003"};
    int kind = -1;
    EXPECT_TRUE(IsACreditCard("AMEX", cards, &kind));
    EXPECT_EQ(kind, 2);
    EXPECT_TRUE(IsACreditCard("VISA", cards, &kind));
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(IsACreditCard("CASH", cards, &kind));
}

struct Payments : ::testing::Test {
    testsupport::ResponderScope boxes;
    ScriptedPayer dialog;
    TPaymentFigures f;
    void SetUp() override
    {
        // A message box with no scripted answer gets Yes, so a test that scripts none goes
        // straight through the confirmations.
        boxes->fallback = platform::Answer::Yes;
        f.method = "VISA";
        f.methodDescription = "Visa card";
    }
};

TEST_F(Payments, AReservationFeeIsBankedAndConfirmed)
{
    f.totalPaid = money("20.00");
    f.reservationFees = money("20.00");
    // The fee is banked through the second amount and second method. That is why CASH ends up as
    // the deposit method although the booking's own method is VISA.
    dialog.answers = {{Currency(), money("30.00"), "CASH", true}};
    EXPECT_EQ(ProcessReservationFee(f, dialog.payer()), money("30.00"));
    ASSERT_EQ(dialog.seen.size(), 1);
    EXPECT_EQ(dialog.seen[0].depositCaption, "You have already taken a deposit of");
    EXPECT_EQ(dialog.seen[0].depositTaken, money("20.00"));
    EXPECT_EQ(dialog.seen[0].bankedCaption, "How much are you banking now");
    EXPECT_EQ(boxes->texts(), QStringList{"Confirm you are banking 30.00"});
    // The new money is added to what was held, 20.00 + 30.00 = 50.00, in both the fees and the
    // total paid, while the function returns just the 30.00 banked now.
    EXPECT_EQ(f.reservationFees, money("50.00"));
    EXPECT_EQ(f.totalPaid, money("50.00"));
    EXPECT_EQ(f.depMethod, "CASH");
}

TEST_F(Payments, AnAccountPayerIsAskedForNoFee)
{
    f.accountKind = true;
    // The step returns zero without opening the dialog at all.
    EXPECT_EQ(ProcessReservationFee(f, dialog.payer()), Currency());
    EXPECT_TRUE(dialog.seen.isEmpty());
}

TEST_F(Payments, BookOutDepositMinimumAndRaisedExcesses)
{
    struct Case {
        // The minimum is the invoice plus half the damage excess, 100.00 + 250.00 = 350.00, and
        // the recommended sum takes the whole excess, 100.00 + 500.00 = 600.00. Money already paid
        // comes off both, and neither goes below zero: 600.00 less 700.00 shows as 0.00.
        bool minibus;
        const char* paid;
        const char* minimum;
        const char* recommended;
    } cases[] = {
        {false, "0.00", "350.00", "600.00"}, // the invoice and half the damage excess
        {true, "0.00", "0.00", "600.00"},    // no minimum for a minibus
        {false, "700.00", "0.00", "0.00"},   // already covered: 0.00 recommended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minibus);
        // The step writes its results into the figures, so each case works on a copy and starts
        // from the same state.
        TPaymentFigures g = f;
        g.invoiceTotal = money("100.00");
        g.damageExcess = money("500.00");
        g.theftExcess = money("1500.00");
        g.totalPaid = money(c.paid);
        g.cashToDate = money(c.paid);
        g.minibus = c.minibus;
        dialog.seen.clear();
        // The two amounts are the earlier damage and theft excesses. Damage goes from 250.00 to
        // 500.00 and gets the "increased" caption; theft stays at 1500.00 and is simply stated.
        ProcessBookOutDeposit(g, money("250.00"), money("1500.00"), dialog.payer());
        ASSERT_EQ(dialog.seen.size(), 1);
        const TPaymentRequest& r = dialog.seen[0];
        EXPECT_EQ(r.damageCaption, "The damage excess has been increased from");
        EXPECT_EQ(r.oldDamage, "250.00");
        EXPECT_EQ(r.newDamage, "500.00");
        EXPECT_EQ(r.theftCaption, "The theft excess is");
        EXPECT_EQ(r.minimum, money(c.minimum));
        EXPECT_EQ(r.recommended, money(c.recommended));
        // The deposit required is the full 600.00 in every case, before anything paid is taken
        // off. The theft excess is no part of it.
        EXPECT_EQ(g.depositRequired, money("600.00"));
    }
}

TEST_F(Payments, TakingMoreThanRecommendedIsQuestioned)
{
    f.invoiceTotal = money("100.00");
    f.damageExcess = money("100.00");
    f.theftExcess = money("1500.00");
    // The recommended sum is 100.00 + 100.00 = 200.00, so 300.00 is over it and 200.00 is not.
    // Here the money is in the first amount, not the second as for a reservation fee.
    dialog.answers = {{money("300.00"), Currency(), QString(), true}, {money("200.00"), Currency(), QString(), true}};
    // No turns down the 300.00 and brings the dialog back; Yes then confirms the 200.00, which
    // raises no question about the suggested amount.
    boxes->script = {platform::Answer::No, platform::Answer::Yes};
    ProcessBookOutDeposit(f, money("100.00"), money("1500.00"), dialog.payer());
    EXPECT_EQ(dialog.seen.size(), 2);
    EXPECT_EQ(boxes->texts(), (QStringList{"Do you really want to take more money than the suggested amount",
                                           "Confirm the amount taken is 200.00"}));
    EXPECT_EQ(f.bookOutDeposit, money("200.00"));
    EXPECT_EQ(f.totalPaid, money("200.00"));
}

TEST_F(Payments, ARefundAtInvoiceIsHeldAndStaysPositive)
{
    f.cashToDate = money("140.00");
    f.totalPaid = money("140.00");
    f.invoiceTotal = money("100.00");
    // A negative amount owing means a refund: 100.00 invoiced less 140.00 paid is -40.00.
    ProcessFinalAmount(f, money("-40.00"), dialog.payer());
    ASSERT_EQ(dialog.seen.size(), 1);
    const TPaymentRequest& r = dialog.seen[0];
    EXPECT_EQ(r.depositCaption, "REFUND - You must now refund the renter");
    EXPECT_EQ(r.bankWarning, "All refunds are assumed to be by the primary method of payment");
    EXPECT_FALSE(r.showWarning); // no under-banking warning at the final amount
    EXPECT_FALSE(r.showBanked1);
    EXPECT_FALSE(r.showBanked2);
    EXPECT_TRUE(r.okOnly);
    // The refund is kept as a positive 40.00 and refundDue carries its direction. Code reading
    // finalTaken must look at that flag before adding or subtracting; here the total paid falls
    // from 140.00 to 100.00.
    EXPECT_EQ(f.finalTaken, money("40.00"));
    EXPECT_EQ(f.totalPaid, money("100.00"));
    EXPECT_TRUE(f.refundDue);
    EXPECT_EQ(f.refundHeld, money("40.00"));
    // Unlike a debt, a refund asks for no confirmation.
    EXPECT_TRUE(boxes->texts().isEmpty());
}

TEST_F(Payments, ADebtAtInvoiceIsTakenAndConfirmed)
{
    f.cashToDate = money("50.00");
    f.totalPaid = money("50.00");
    f.invoiceTotal = money("100.00");
    dialog.answers = {{money("50.00"), Currency(), QString(), true}};
    ProcessFinalAmount(f, money("50.00"), dialog.payer());
    EXPECT_EQ(dialog.seen[0].depositCaption, "DEBT - The renter still owes you");
    EXPECT_EQ(dialog.seen[0].bankedCaption, "How much are you taking now");
    EXPECT_EQ(dialog.seen[0].bankWarning, "If this is not taken now then this amount will be posted to the Aged Debt list");
    EXPECT_FALSE(dialog.seen[0].showWarning);
    EXPECT_EQ(boxes->texts(), QStringList{"Confirm the final amount taken is 50.00"});
    EXPECT_EQ(f.finalTaken, money("50.00"));
    EXPECT_EQ(f.totalPaid, money("100.00"));
    EXPECT_EQ(f.refundHeld, Currency());
}

TEST_F(Payments, NothingOwingIsShownWithOk)
{
    // The money held is given in cashToDate alone, and the allocation checked at the end follows
    // from it.
    f.cashToDate = money("100.00");
    f.invoiceTotal = money("100.00");
    ProcessFinalAmount(f, Currency(), dialog.payer());
    EXPECT_EQ(dialog.seen[0].depositCaption, "There are no further monies outstanding");
    EXPECT_TRUE(dialog.seen[0].okOnly);
    // The deposits held cover the whole invoice.
    EXPECT_EQ(f.depositsAllocated, money("100.00"));
}

TEST_F(Payments, DepositsAreSetAgainstTheInvoiceOnlyWhenTheyCoverIt)
{
    // Invoice 100.00; what was paid before, what the clerk takes now, and what the cash rows at
    // invoice are told: deposits allocated to the invoice and held money refunded.
    struct Case {
        const char* paid;
        const char* owing;
        const char* takenNow; // nullptr: the dialog as it was given
        const char* allocated;
        const char* refundHeld;
    } cases[] = {
        {"140.00", "-40.00", nullptr, "100.00", "40.00"}, // a refund: the deposits cover the invoice
        {"100.00", "0.00", nullptr, "100.00", "0.00"},    // exactly covered
        {"30.00", "70.00", "70.00", "0.00", "0.00"},      // the rest taken now
        {"30.00", "70.00", "0.00", "0.00", "0.00"},       // nothing taken: a debt, nothing allocated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owing);
        TPaymentFigures g = f;
        g.invoiceTotal = money("100.00");
        // Both figures start at the same sum, as when all the money paid so far is still held.
        g.cashToDate = g.totalPaid = money(c.paid);
        dialog.answers.clear();
        // A null leaves the script empty, so the dialog accepts the amounts it was opened with;
        // "0.00" is different, a clerk who takes nothing.
        if (c.takenNow)
            dialog.answers = {{money(c.takenNow), Currency(), QString(), true}};
        ProcessFinalAmount(g, money(c.owing), dialog.payer());
        // Allocation is all or nothing, judged on the money held beforehand: 30.00 against 100.00
        // allocates nothing, even when the other 70.00 is taken now.
        EXPECT_EQ(g.depositsAllocated, money(c.allocated));
        EXPECT_EQ(g.refundHeld, money(c.refundHeld));
    }
}

TEST_F(Payments, AnExtraDepositIsOfferedOnAnAmendment)
{
    f.invoiceTotal = money("100.00");
    f.damageExcess = money("250.00");
    f.totalPaid = money("300.00");
    f.cashToDate = money("300.00");
    // The first Yes accepts the offer of an extra deposit, which comes before the dialog; the
    // second confirms the amount after it.
    boxes->script = {platform::Answer::Yes, platform::Answer::Yes};
    dialog.answers = {{Currency(), money("50.00"), "VISA", true}};
    EXPECT_EQ(ProcessAmendmentFee(f, dialog.payer()), money("50.00"));
    EXPECT_EQ(boxes->texts(), (QStringList{"Do you want to take any extra deposits", "Confirm you are banking 50.00"}));
    // The invoice and damage excess come to 350.00, and 300.00 is already paid, which leaves 50.00
    // to suggest.
    EXPECT_EQ(dialog.seen[0].recommended, money("50.00"));
    EXPECT_EQ(f.totalPaid, money("350.00"));
    EXPECT_EQ(f.extensionDeposit, money("50.00"));
}

} // namespace
