/*
 * Works out how much the clerk should ask for at each stage of a booking and records what was
 * taken. Each step zeroes the payment lines, builds a fresh request from the figures, hands it to
 * the payer, copies the answer back and loops until the clerk confirms. Account customers skip the
 * dialog at reservation, book-out and amendment, but are shown the final amount. The running sum
 * totalPaid is shared: the reservation step adds to it, while the later steps rebuild it from
 * cashToDate, which must therefore hold what was paid before this operation.
 */
#include "booking/lifecycle/PaymentSteps.h"

#include "main/shell/AskBoxes.h"

namespace {

QString money(Currency c) { return c.format(5, 2); }

// Turns a negative difference into zero, so that a deposit larger than what is due asks for
// nothing: 200 due less 250 paid gives 0, not -50.
Currency atLeastZero(Currency c) { return c < Currency() ? Currency() : c; }

// The plain "Banked" caption stays wherever a step puts no question of its own there, as in
// ProcessFinalAmount for a refund or a settled account.
void baseRequest(TPaymentRequest& r, const TPaymentFigures& f)
{
    r.method1Description = f.methodDescription.isEmpty() ? f.method : f.methodDescription;
    r.method1Code = f.method;
    r.bankedCaption = QStringLiteral("Banked");
}

} // namespace

bool OverSuggested(Currency recommended, Currency taken)
{
    // Taking exactly the recommended sum passes without a question: 150 against 150 is accepted,
    // 150.01 asks.
    if (!(taken > recommended))
        return true;
    return AskYesNo(QStringLiteral("Do you really want to take more money than the suggested amount"), false);
}

// A payer that answers false does not abandon the step: the loop builds a new request and shows it
// again. The only way out is an accepted dialog followed by a yes to the confirmation.
Currency ProcessReservationFee(TPaymentFigures& f, const TPayer& pay)
{
    f.amount1 = Currency();
    f.amount2 = Currency();
    // Starting the second method equal to the first means that a skipped dialog leaves depMethod
    // as it was at the test below.
    f.method2 = f.method;
    if (!f.accountKind && !f.method.trimmed().isEmpty()) {
        for (;;) {
            TPaymentRequest r;
            baseRequest(r, f);
            if (f.totalPaid != Currency()) {
                r.depositCaption = QStringLiteral("You have already taken a deposit of");
                r.depositTaken = f.totalPaid;
            }
            r.bankedCaption = QStringLiteral("How much are you banking now");
            r.showMethod2 = true;
            r.showBanked2 = true;
            r.maximumIsRecommendation = false;
            r.chosenMethod2 = f.method;
            if (!pay(r))
                continue;
            f.amount1 = r.banked1;
            f.amount2 = r.banked2;
            f.method2 = r.chosenMethod2;
            if (AskYesNo(QStringLiteral("Confirm you are banking ") + money(f.amount1 + f.amount2), true))
                break;
        }
    }
    if (!f.method2.trimmed().isEmpty() && f.method2 != f.method)
        f.depMethod = f.method2;
    const Currency taken = f.amount1 + f.amount2;
    // The fee is added, not set, so earlier fees stay counted: 50 paid before and 30 banked now
    // gives 80. Running the step twice for one payment would count it twice.
    f.reservationFees += taken;
    f.totalPaid += taken;
    return taken;
}

// The deposit asked for is the invoice total plus the whole damage excess, less what has been
// paid. The theft excess is only shown to the clerk and does not enter the sum.
void ProcessBookOutDeposit(TPaymentFigures& f, Currency damageBefore, Currency theftBefore, const TPayer& pay)
{
    const Currency damage = f.damageExcess;
    const Currency theft = f.theftExcess;
    // The minimum counts only half the damage excess. With an invoice of 300, an excess of 500 and
    // 100 paid it is 300 + 250 - 100 = 450, while the recommendation is 700. A minibus has no
    // minimum.
    const Currency minimum = f.minibus ? Currency() : f.invoiceTotal + Currency::mulDiv(damage, Currency::fromInt(1), Currency::fromInt(2)) - f.totalPaid;
    f.depositRequired = f.invoiceTotal + damage;
    const Currency due = atLeastZero(f.depositRequired - f.totalPaid);
    f.amount1 = Currency();
    f.amount2 = Currency();
    f.method2.clear();
    if (!f.accountKind) {
        for (;;) {
            TPaymentRequest r;
            baseRequest(r, f);
            if (damage > damageBefore) {
                r.damageCaption = QStringLiteral("The damage excess has been increased from");
                r.oldDamage = money(damageBefore);
                r.damageTo = QStringLiteral("to");
                r.newDamage = money(damage);
            } else {
                r.damageCaption = QStringLiteral("The damage excess is");
                r.oldDamage = money(damage);
            }
            if (theft > theftBefore) {
                r.theftCaption = QStringLiteral("The theft excess has been increased from");
                r.oldTheft = money(theftBefore);
                r.theftTo = QStringLiteral("to");
                r.newTheft = money(theft);
            } else {
                r.theftCaption = QStringLiteral("The theft excess is");
                r.oldTheft = money(theft);
            }
            if (f.totalPaid != Currency()) {
                r.depositCaption = QStringLiteral("You have taken a deposit of");
                r.depositTaken = f.totalPaid;
            }
            r.recommendCaption = QStringLiteral("We recommend you bank");
            r.bankedCaption = QStringLiteral("Please enter the amount you are banking now");
            r.recommended = due;
            r.maximum = due;
            r.maximumIsRecommendation = true;
            r.minimum = minimum > Currency() ? minimum : Currency();
            r.showWarning = true;
            r.showMethod1 = r.showBanked1 = true;
            r.showMethod2 = r.showBanked2 = true;
            r.method2Code = f.depMethod;
            r.banked1 = due;
            if (!pay(r))
                continue;
            f.amount1 = r.banked1;
            f.amount2 = r.banked2;
            f.method2 = r.chosenMethod2;
            // Declining to go above the suggestion reopens the dialog; the amount is not cut down
            // to fit.
            if (!OverSuggested(due, f.amount1 + f.amount2))
                continue;
            if (AskYesNo(QStringLiteral("Confirm the amount taken is ") + money(f.amount1 + f.amount2), true))
                break;
        }
    }
    if (f.amount2 > Currency())
        f.depMethod = f.method2;
    f.bookOutDeposit = f.amount1 + f.amount2;
    // Rebuilt from cashToDate, so repeating the step does not count the deposit twice: 100 paid
    // before and 700 taken now gives 800.
    f.totalPaid = f.amount1 + f.amount2 + f.cashToDate;
}

// Only the second payment line is used, so the fee is in amount2 and amount1 stays zero. An
// extended hire goes straight to the dialog; otherwise the clerk is asked first, and the order of
// the tests keeps that question from account customers and from agreements with interim invoices
// or no method.
Currency ProcessAmendmentFee(TPaymentFigures& f, const TPayer& pay)
{
    f.amount1 = Currency();
    f.amount2 = Currency();
    f.method2.clear();
    if (!f.accountKind && !f.interimIssued && !f.method.trimmed().isEmpty()
        && (f.hireExtended || AskYesNo(QStringLiteral("Do you want to take any extra deposits"), false))) {
        const Currency due = atLeastZero(f.invoiceTotal + f.damageExcess - f.totalPaid);
        f.method2 = f.method;
        for (;;) {
            TPaymentRequest r;
            baseRequest(r, f);
            if (f.totalPaid != Currency()) {
                r.depositCaption = QStringLiteral("You have already taken a deposit of");
                r.depositTaken = f.totalPaid;
            }
            r.recommendCaption = QStringLiteral("We recommend you bank");
            r.bankedCaption = QStringLiteral("Please enter the amount you are banking now");
            r.recommended = due;
            r.maximum = due;
            r.showMethod2 = r.showBanked2 = true;
            r.chosenMethod2 = f.method;
            if (!pay(r))
                continue;
            f.amount2 = r.banked2;
            f.method2 = r.chosenMethod2;
            if (AskYesNo(QStringLiteral("Confirm you are banking ") + money(f.amount2), true))
                break;
        }
    }
    if (f.amount2 > Currency()) {
        if (f.method2 == f.method)
            f.method2 = f.method; // the second line is by the booking's own method
        else
            f.depMethod = f.method2;
        f.totalPaid = f.amount2 + f.cashToDate;
    }
    f.extensionDeposit = f.amount2;
    return f.amount2;
}

void ProcessFinalAmount(TPaymentFigures& f, Currency owingIn, const TPayer& pay)
{
    f.amount1 = Currency();
    f.amount2 = Currency();
    f.method2.clear();
    f.refundDue = owingIn < Currency();
    const QString word = f.refundDue ? QStringLiteral("refunded") : QStringLiteral("taken");
    const Currency size = owingIn < Currency() ? -owingIn : owingIn;
    Currency amount;
    for (;;) {
        TPaymentRequest r;
        baseRequest(r, f);
        // Copied afresh in each round because it may be zeroed below, while owingIn must keep the
        // real debt for the captions of a repeat and for SetFinalAmount.
        Currency owing = owingIn;
        if (owing > Currency()) {
            r.bankWarning = f.invoiceNow
                ? QStringLiteral("If this is not taken now then this amount will be posted to the Aged Debt list")
                : QStringLiteral("If this is not taken at the time of invoice then this amount will be posted to the Aged Debt list");
            r.depositCaption = QStringLiteral("DEBT - The renter still owes you");
            if (f.invoiceNow)
                r.bankedCaption = QStringLiteral("How much are you taking now");
        } else if (owing < Currency()) {
            r.bankWarning = f.invoiceNow ? QStringLiteral("All refunds are assumed to be by the primary method of payment")
                                         : QStringLiteral("This must be refunded when this agreement is invoiced");
            r.depositCaption = QStringLiteral("REFUND - You must now refund the renter");
        } else {
            r.depositCaption = QStringLiteral("There are no further monies outstanding");
        }
        r.depositTaken = size;
        r.recommended = size;
        r.maximum = size;
        // The note shows on its own line; the insurance warning on under-banking is the
        // deposit's, not the final amount's.
        r.showWarning = false;
        r.banked1 = f.accountKind ? Currency() : size;
        // When the invoice comes later nothing is collected now: the debt or refund becomes 0,
        // which leaves a notice with only OK and an amount of 0.
        if (!f.invoiceNow)
            owing = Currency();
        const bool nothingToTake = !(owing > Currency());
        r.okOnly = nothingToTake;
        r.showMethod1 = r.showBanked1 = !f.refundDue;
        r.showMethod2 = r.showBanked2 = !f.refundDue;
        const bool accepted = pay(r);
        // Stands as it is for a refund or a notice, so -80 owing refunds 80. For a debt it is
        // replaced by the sum of the two lines typed in.
        amount = owing < Currency() ? -owing : owing;
        bool confirmed = true;
        if (!nothingToTake && accepted) {
            f.amount1 = r.banked1;
            f.amount2 = r.banked2;
            f.method2 = r.chosenMethod2;
            amount = f.amount1 + f.amount2;
            confirmed = AskYesNo(QStringLiteral("Confirm the final amount ") + word + QStringLiteral(" is ") + money(amount), true);
        }
        if (accepted && confirmed)
            break;
    }
    f.finalTaken = amount;
    f.totalPaid = f.cashToDate + (f.refundDue ? -amount : amount);
    // The amount taken or refunded, and the amount that was owing: a refund is money held that
    // goes back to the renter, and the deposits held are set against the invoice only when
    // they cover it (nothing, or a refund, owing), never when the renter still owes and paid
    // nothing more now.
    SetFinalAmount(f, amount, owingIn);
}

// Needs refundDue and finalTaken to be set already, since refundHeld is copied from finalTaken and
// not from enteredAmount.
void SetFinalAmount(TPaymentFigures& f, Currency enteredAmount, Currency finalAmount)
{
    f.refundHeld = Currency();
    f.depositsAllocated = Currency();
    if (!(finalAmount > Currency()))
        f.depositsAllocated = f.invoiceTotal;
    if (f.refundDue && enteredAmount > Currency())
        f.refundHeld = f.finalTaken;
}
