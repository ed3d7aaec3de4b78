#pragma once
// The money a clerk takes when a booking is saved: the reservation fee, the book-out deposit,
// the extra deposit of an amended agreement and the final amount (or refund) at invoice. Each
// step fills the payment dialog's request, shows it through the payer (TMain::GetPayment on
// the screen; a scripted payer in tests), repeats until the clerk confirms, and leaves the
// amounts in the figures. GUI-free apart from the payer and the question boxes.
#include "db/Currency.h"
#include "main/dialogs/PaymentBox.h"

#include <QString>
#include <functional>

// Shows the payment dialog; true when the clerk accepted it.
using TPayer = std::function<bool(TPaymentRequest&)>;

// The figures the payment steps read and write (the working totals and the screen's state).
struct TPaymentFigures {
    Currency invoiceTotal;       // FLD16
    Currency reservationFees;    // FLD24
    Currency bookOutDeposit;     // FLD26
    Currency damageExcess;       // FLD27
    Currency totalPaid;          // FLD29
    Currency finalTaken;         // FLD31
    Currency depositRequired;    // FLD36
    Currency theftExcess;        // FLD39
    QString method;              // METHOD
    QString methodDescription;   // its DESCR
    QString depMethod;           // DEPMETHOD
    bool accountKind = false;    // cbPayType on its account entry
    Currency cashToDate;         // paid before this operation (TOTALPAID as loaded)
    bool minibus = false;
    bool invoiceNow = true;
    bool hireExtended = false;   // the amendment moves the return later
    bool interimIssued = false;  // interim invoices were issued
    // Out: the payment lines of the last dialog.
    Currency amount1, amount2;
    QString method2;
    // Out: the final amount's results.
    bool refundDue = false;
    Currency refundHeld, depositsAllocated, extensionDeposit;
};

// True when the amount is not above the recommendation, else the clerk's answer to
// "Do you really want to take more money than the suggested amount" (OverSuggested).
bool OverSuggested(Currency recommended, Currency taken);

// Returns the fee taken (ProcessReservationFee).
Currency ProcessReservationFee(TPaymentFigures& f, const TPayer& pay);
// The deposit at book-out from the damage and theft excesses now and before the quotation
// (ProcessBookOutDeposit).
void ProcessBookOutDeposit(TPaymentFigures& f, Currency damageBefore, Currency theftBefore, const TPayer& pay);
// The extra deposit of an amended agreement (ProcessAmendmentFee); returns it.
Currency ProcessAmendmentFee(TPaymentFigures& f, const TPayer& pay);
// The final amount owing (negative: a refund) at closing (ProcessFinalAmount, SetFinalAmount).
void ProcessFinalAmount(TPaymentFigures& f, Currency owing, const TPayer& pay);
// RefundHeld and DepositsAllocated of the final amount (SetFinalAmount): enteredAmount is the
// amount taken or refunded now (its size), finalAmount the amount that was owing (negative for
// a refund). The deposits held are allocated to the invoice (its total) when the amount owing
// is not above 0; a refund of more than 0 is held money refunded (FLD31).
void SetFinalAmount(TPaymentFigures& f, Currency enteredAmount, Currency finalAmount);
