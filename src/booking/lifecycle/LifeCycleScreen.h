#pragma once
// Small helpers of the life-cycle area over the agreement screen: its working totals, boxes
// by name, times as hh.mm numbers, the tables of a save, and the steps around a save.
#include "booking/lifecycle/BookingSaver.h"
#include "db/Currency.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class TBookMaint;

namespace lifecycle {

// FLD n of the working totals (0 when the record is not there) and setting it.
Currency TotalFigure(TBookMaint& screen, int n);
void SetTotalFigure(TBookMaint& screen, int n, Currency value);
// An amount typed in a box (0 when none).
Currency MoneyOf(const QString& text);
// A time of day hh.mm or hh:mm as the number hh.mm.
double TimeNumber(const QString& text);
// The number hh.mm as the text "hh.mm" ("%2.2f").
QString TimeText(double time);
// The nominal code credited with an invoice's insurance levy (the site record's IPTNOM).
QString LevyNominalCode(TBookMaint& screen);
// The account an invoice is made out to: the account as entered on the renter or company,
// whatever the rental type; empty (the sundry account) when none was entered.
QString InvoiceAccount(TBookMaint& screen);
// The base revenue of an invoice: the rental and insurable revenue of its hire and excess
// mileage alone (the invoice goods less the extras goods, which hold the waiver), for its days
// to invoice.
TBaseRevenue BaseRevenueOf(TBookMaint& screen, const TInvoiceFigures& invoice);
// The payment method of a save: "A/C" for the account payer, else the method chosen.
QString PaymentMethodOf(TBookMaint& screen);
// The reservation number shown in the header (0 when none).
std::int32_t ResNoOnScreen(TBookMaint& screen);
// Shows the reservation and agreement numbers.
void SetAgreementNumbersOf(TBookMaint& screen, std::int32_t resNo, std::int32_t raNo);
// The rental end from the start, the hire days and the in time.
void SetRentalToDateFromDays(TBookMaint& screen, int hireDays);
// The end date of a hire: start + hire days, one day less when the in time is after the out time.
QDate RentalEndDate(const QDate& start, int hireDays, double timeOut, double timeIn);
// Empties the extras lines of the screen.
void ClearExtrasOnScreen(TBookMaint& screen);
// The person numbers of the save as SavePeople left them.
void RefreshPeopleFields(TBookMaint& screen, TBookingSave& save);
// After a failed save: the booking table back on the booking, locked again when it was.
void RestoreAfterFailedSave(TBookMaint& screen, const TBookingSave& save, bool wasLocked);
// The vehicle of the booking on screen is let go: no unit, registration, make, group, fuel
// or mileage out, as after a vehicle refused on choosing it.
void ForgetVehicle(TBookMaint& screen);
// The screen's working figures as they stand before an accept: every working total, the cash
// received so far and the other money of the operation, and the boxes the accept fills. A
// save that fails puts them back, so that the clerk's next accept asks for and records the
// same money once.
struct TAcceptFigures {
    QList<QVariant> totals; // every field of the working-totals record (empty: none)
    Currency cashToDate, extensionDeposit, finalAmount;
    bool refundDue = false;
    QString quoteNumber, quoteApproval;
    Currency damage, theft, totalExtensions, cdwPerDay; // the figures the accept fills
};
TAcceptFigures TakeAcceptFigures(TBookMaint& screen);
void PutBackAcceptFigures(TBookMaint& screen, const TAcceptFigures& figures);
// Amending an invoiced agreement: only the order number and the notes, in one transaction.
bool WriteOrderAndNotes(TBookMaint& screen);
// Logs the failed quotation step against the reservation, in its own transaction.
void RecordQuoteFailure(TBookMaint& screen, std::int32_t resNo);
// Applies the accounts postings waiting in the queue (those of the save just made, or of
// earlier saves at start-up); a failure is told and the postings wait.
void ApplyPostingsNow(TBookMaint& screen, bool afterSave);

// The tables of a save from the screen's own components (plus the posting queue).
class SaveTables {
public:
    explicit SaveTables(TBookMaint& screen);
    ~SaveTables();
    TSaveTables& tables() { return t_; }

private:
    TSaveTables t_;
};

} // namespace lifecycle
