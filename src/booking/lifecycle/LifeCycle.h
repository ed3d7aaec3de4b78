#pragma once
// TLifeCycle: the life of a booking on the agreement screen. Selecting a booking by number or
// from the agreement query; starting a reservation or an agreement; amending, booking out,
// booking in (invoicing now or later), deleting or cancelling a reservation, crediting an
// agreement and receiving cash; loading a booking onto the screen (ReadBook); and the accept
// sequence after the page checks: the confirmation, the quotation steps, the money taken
// through the payment dialog and the save, which writes the booking and everything around it
// in one transaction of the data folder (BookingSaver.h) and then applies the accounts
// postings it queued (AccountsQueue.h).
#include "booking/BookingServices.h"
#include "booking/lifecycle/BookingSaver.h"
#include "booking/lifecycle/PaymentSteps.h"

#include <QString>
#include <memory>

class TBookMaint;

class TLifeCycle : public TLifeCycleService {
public:
    TLifeCycle();
    ~TLifeCycle() override;

    bool Command(TBookMaint& screen, const QString& button) override;
    void SaveBooking(TBookMaint& screen) override;
    void AbandonOperation(TBookMaint& screen, bool print) override;
    bool SaveDateChecks(TBookMaint& screen) override;
    void PaymentDetailsEnter(TBookMaint& screen) override;
    // A central-reservations booking (rental type 7) fixed to payment on account.
    void FixAccountPayment(TBookMaint& screen);
    void ScreenStarted(TBookMaint& screen) override;

    // The payment dialog used by the payment steps (TMain::GetPayment unless replaced).
    static void SetPayer(TPayer payer);
    static TPayer Payer();

    // ---- selecting and starting ----
    void ResNoKeyPress(TBookMaint& screen);
    void btnBrowseClick(TBookMaint& screen);
    void IsAgreementClick(TBookMaint& screen);
    void btnInsertClick(TBookMaint& screen);
    void ProceedClick(TBookMaint& screen);
    void btnEditClick(TBookMaint& screen);
    void btnBookOutClick(TBookMaint& screen);
    void btnBookInClick(TBookMaint& screen);
    void BookInAgreement(TBookMaint& screen);
    void DeleteReservation(TBookMaint& screen);
    void btnCreditClick(TBookMaint& screen);
    void btnCashClick(TBookMaint& screen);
    // Leaving the cash-receipt amount: the total received becomes the receipt plus the cash
    // received before (CashReceiptAmountExit); false after the message for an amount that is
    // not a number of at least 0.
    bool CashReceiptAmountExit(TBookMaint& screen);

    // ---- loading ----
    // Loads the booking the screen's Booking table stands on; false when its payer or a
    // driver is not on file (the screen is then emptied and the booking released).
    bool ReadBook(TBookMaint& screen, bool lock, bool resetVAT);
    void SetAgreementNumbers(TBookMaint& screen);
    void UnlockBooking(TBookMaint& screen);
    void ReadCashVariables(TBookMaint& screen, bool starting);

    // The values of the screen that a save writes (UpdateBookingFields1 and the rest).
    TBookingSave GatherSave(TBookMaint& screen);
    // Writes the booking on screen in one transaction with the people, the clearance codes
    // and the steps of the other areas, then applies the queued accounts postings. False after
    // the message when the save failed (nothing was written).
    bool WriteBooking(TBookMaint& screen, TBookingSave& save);

    // The payment lines of the last payment taken.
    const TPaymentFigures& LastPayment() const { return pay_; }
    // The money of a final invoice raised through the invoice panel, taken as at a book-in that
    // invoices: the amount still owing on all the agreement's invoices (their total given) is
    // asked for, or the cash held beyond them offered as a refund; the figures are left for
    // the save (GatherSave) and the printed invoice.
    void SettleFinalInvoice(TBookMaint& screen, Currency invoicesTotal);

private:
    void bookingFound(TBookMaint& screen);
    // Ends the operation; when the server goes out of reach on the way, the screen is let go
    // of it all the same (nothing of it can be saved again).
    void leaveOperation(TBookMaint& screen);
    TPaymentFigures paymentFigures(TBookMaint& screen);
    void storePaymentFigures(TBookMaint& screen, const TPaymentFigures& f);
    // The settlement of a closing, for the invoice printed straight after it.
    static void settleForPrint(TBookingState& st, const TPaymentFigures& f);
    // The book-in date, user and cash-out number of an agreement being closed or credited now.
    void ShowBookedIn(TBookMaint& screen);
    // Locks the booking's vehicle ("vehicle") for the operation starting; false (after
    // telling the clerk) when the wait for it was given up.
    bool LockBookingVehicle(TBookMaint& screen);
    void endOperation(TBookMaint& screen);
    bool datesExtended(TBookMaint& screen) const;

    TPaymentFigures pay_;
    Currency damageBefore_, theftBefore_;
    bool locked_ = false;
    bool outcomeUnknown_ = false; // the last WriteBooking could not learn whether it was written
    QString loadedEndTime_;
};
