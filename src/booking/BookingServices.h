#pragma once
// The work of the agreement screen that lives outside its frame. The frame calls it through
// TBookingServices, which carries the start-up steps itself (the accounts link: the
// sales-ledger tables or the day's accounts-link file, the accounting-period check, the
// agreement query's tables) and hands everything else to five areas, each an object of its
// own that a library installs on the screen:
//   TPricingService   the figures of a hire, its extras and revenue, and the vehicle choice;
//   TPeopleService    the payer and drivers of a booking and the insurance pre-check;
//   TLifeCycleService selecting, loading, accepting and saving bookings, payments and cards;
//   TQuoteService     the insurer's quotation steps and logs, and the vehicle exchange;
//   TDocumentService  the command bar's state, the printed documents, interim invoices,
//                     claims and green cards from a booking.
// The standard area objects tell the user plainly that a command is not available yet; the
// entry handling of pages succeeds without a word. A command of the command bar or of a page
// is offered to each area in turn; the first that takes it carries it out.
//
// Steps that write inside a save run within the caller's transaction of the data folder and
// throw std::runtime_error (or db::DbError) with a message for the user, so that the caller
// rolls the whole save back.
#include "db/Currency.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TBookMaint;
namespace db {
class Table;
}

// The figures of a hire: rental pricing, mileage, liabilities, extras, revenue, and the
// vehicle choice with its temporary vehicles.
class TPricingService {
public:
    virtual ~TPricingService() = default;
    // A command of the screen ("btnSellExtra", "btnEditExtra", "btnDeleteExtra", ...); false
    // when the command is not this area's.
    virtual bool Command(TBookMaint& screen, const QString& button);
    // The extra definitions in the order the extras page lists them (start-up).
    virtual void SortExtraDefs(TBookMaint& screen);
    // Works out every total of the booking on screen into FLD1 to FLD39 (SetAllTotals).
    virtual void SetAllTotals(TBookMaint& screen, bool flag);
    // The rental and insurance revenue of the booking into State().RentalRevenue and
    // State().InsuranceRevenue (GetRentalRevenue); notCredit false works them out as a credit.
    virtual void GetRentalRevenue(TBookMaint& screen, bool notCredit);
    // The dates and times of the hire (ValidateDates); false after its message.
    virtual bool ValidateDates(TBookMaint& screen);
    // Raises the damage and theft excesses to their minimums (SetMinimumExcess).
    virtual void SetMinimumExcess(TBookMaint& screen);
    // Re-prices the CDW per day after it was set (CDWPerDayExit).
    virtual void CDWPerDayExit(TBookMaint& screen);
    // The rental end date set (RentalToDateExit): the end time, the days on rent and, when
    // they changed, the hire charge worked out again (at book-in the end time is now).
    virtual void RentalToDateExit(TBookMaint& screen);
    // On closing: logs a discount as an agreement exception (CheckForDiscounts). Inside the save.
    virtual void CheckForDiscounts(TBookMaint& screen);
    // Removes the temporary vehicle of a closed booking (RemoveTemporaryVehicle). Inside the save.
    virtual void RemoveTemporaryVehicle(TBookMaint& screen);
    // Reads the booking's vehicle onto the screen after a booking was loaded (GetVehicle).
    virtual void ShowVehicle(TBookMaint& screen);

    // For the other areas (loading a booking, interim invoices, the exchange, abandoning):
    // the rental-to date and time with the day names from the hire days and times.
    virtual void SetRentalToDate(TBookMaint& screen, int days, Currency outTime, Currency inTime, const QDate& start);
    // The days on rent shown, and kept for insurance (less one within the hour).
    virtual void SetDaysOnRent(TBookMaint& screen, int days, Currency startTime, Currency endTime);
    // An amount for the rate boxes: 0.00 for a courtesy car outside a credit note.
    virtual QString SetCourtesy(TBookMaint& screen, Currency amount);
    // VAT and total of a rate box into its labels.
    virtual void SetRentalRates(TBookMaint& screen, const QString& amountEdit, const QString& vatLabel,
                                const QString& totalLabel);
    // The load: the VAT and totals of the hire charge and the daily rate of the model.
    virtual void PriceHireRates(TBookMaint& screen);
    // The special-rate list of the charged group with the code chosen.
    virtual void SortSpecialRate(TBookMaint& screen, const QString& code);
    // Reprices the open extras lines and totals the extras with the CDW (FLD10-13).
    virtual void RecalcExtras(TBookMaint& screen);
    // The CDW charge into the extras totals FLD10-13, which it opens (CalculateCDW).
    virtual void CalculateCDW(TBookMaint& screen);
    // The extras lines of TempExtra and the extras totals shown on the Extras page, as they
    // stand (a booking just loaded: nothing is priced again).
    virtual void ShowExtrasList(TBookMaint& screen);
    // Shows or hides the invoiced-to-date figures of an agreement with interim invoices, and
    // works out the days to invoice: the days charged less the days invoiced (SetInterimData).
    virtual void SetInterimData(TBookMaint& screen, bool show);
    virtual bool AllowExtra(const QString& code);
    virtual bool CanAccessExtra(TBookMaint& screen, const QString& code);
    virtual void CheckExtra(TBookMaint& screen, const QString& code);
    virtual void InsertTempExtra(TBookMaint& screen);
    // The rental and insurable revenue of hire goods over the days (GetBaseRevenue).
    virtual void GetBaseRevenue(TBookMaint& screen, Currency hireGoods, int daysToInvoice, Currency cdwPerDay,
                                Currency& rental, Currency& insurance);
    // The most days a credit note of the loaded agreement may charge (its hire days).
    virtual void SetCreditDayLimit(TBookMaint& screen, int days);
    // A credit note loaded from the agreement it credits starts from nothing credited: no
    // days, no rental, no CDW and no excess mileage, and its figures are worked out from that.
    virtual void StartCreditFigures(TBookMaint& screen);
    // A vehicle given out leaves the first category (ValidateVehicle).
    virtual bool ValidateVehicle(TBookMaint& screen);
    // Takes the vehicle of an abandoned reinstatement off the fleet again.
    virtual void RemoveReinstatedVehicle(TBookMaint& screen);
    // The charged group read (GetGroupInfo): the overheight excess shown for a van group, the
    // excesses replaced by the group's (the theft excess too with doTheft), the group colour.
    virtual void GetGroupInfo(TBookMaint& screen, bool doTheft);
};

// The payer (renter or company) and the drivers of a booking, and the insurance pre-check.
class TPeopleService {
public:
    virtual ~TPeopleService() = default;
    virtual bool Command(TBookMaint& screen, const QString& button); // "btnAddAdditional", ...
    // Entry handling of the people pages.
    virtual void EnterRenterAddress(TBookMaint& screen);
    virtual void EnterCompany(TBookMaint& screen);
    virtual void EnterDriver1Address(TBookMaint& screen);
    // The insurance pre-check of the payer (0) or a driver (1 to 3); true when passed.
    virtual bool PreCheckDriver(TBookMaint& screen, int driver);
    // Empties the clearance labels the validations filled (TidyClearance on a cancelled accept).
    virtual void TidyClearance(TBookMaint& screen);
    // Shows the payer and drivers of the booking just loaded (State().PersonNumbers); false
    // when a person is missing (the caller releases the booking and resets the screen).
    virtual bool ShowPeople(TBookMaint& screen);
    // Writes the payer and drivers of the booking (new person numbers, rental counts and
    // turnover when countRental). Inside the save.
    virtual void SavePeople(TBookMaint& screen, bool countRental);
    // Records the clearance codes used by the booking's people (LogClearanceCode). Inside the save.
    virtual void LogClearanceCodes(TBookMaint& screen);
    // Once the screen has started up: connects the people pages' own boxes (date exits,
    // search lists, remove buttons).
    virtual void AttachScreen(TBookMaint& screen);
    // A booking started afresh (InitBook): no person marked new or chosen, no search open.
    virtual void ClearPeople(TBookMaint& screen);
    // The charged group was left (ChargedGroupExit): a stand-alone pre-check opened with F7
    // starts with that group and the renter's employment type.
    virtual void ChargedGroupExit(TBookMaint& screen);
    // The people pages laid out for the rental type (SetCompanyTabs), once a booking has been
    // started or loaded.
    virtual void SetCompanyTabs(TBookMaint& screen);
    // Whether the payer and main driver (and with withVehicle the vehicle) are entered
    // (CheckForRenter); false after its message, with the page at fault open.
    virtual bool CheckForRenter(TBookMaint& screen, bool withVehicle);
    // The account check of the account box (RenterAccountExit): with the sales ledger an empty
    // account becomes the sundry account and the account is named, or marked on stop; false
    // after "This account is not on file", the focus back on the box.
    virtual bool RenterAccountExit(TBookMaint& screen);
    // The card of the renter's last booking put on the payment page (StoredCardOffered): whether
    // it is still on offer, its method and its payer-kind position (-1 none); forgetting it.
    virtual bool StoredCardOffered(TBookMaint& screen);
    virtual QString StoredCardMethod(TBookMaint& screen);
    virtual int StoredCardKind(TBookMaint& screen);
    virtual void ForgetStoredCard(TBookMaint& screen);
};

// Selecting, loading, accepting and saving bookings; payments, deposits and card details.
class TLifeCycleService {
public:
    virtual ~TLifeCycleService() = default;
    // "btnBrowse", "btnInsert", "btnEdit", "btnBookOut", "btnBookIn", "btnCash", "btnCredit", ...
    virtual bool Command(TBookMaint& screen, const QString& button);
    // Saving the booking once every page check of the accept has passed.
    virtual void SaveBooking(TBookMaint& screen);
    // Ending the operation in hand without saving: unlock, reprint, temporary vehicle.
    virtual void AbandonOperation(TBookMaint& screen, bool print);
    // The save command's own date checks and its refusal of cash for a minibus.
    virtual bool SaveDateChecks(TBookMaint& screen);
    // Entry handling of the payment page.
    virtual void PaymentDetailsEnter(TBookMaint& screen);
    // Once the screen has started up: finishes the accounts postings of earlier saves that
    // are still waiting.
    virtual void ScreenStarted(TBookMaint& screen);
};

// What a quotation step came to (SendToVemko).
enum class TQuoteResult {
    Answered = 0,      // the service answered; the reply is on the screen
    Abandon = 1,       // a driver's details failed to go into the request
    ServiceFailed = 2, // no connection or no usable reply; the error text is kept
    Declined = 3,      // the insurer declined; the decline was shown and logged
};

// The insurer's quotation service from a booking, its logs, and the vehicle exchange.
class TQuoteService {
public:
    virtual ~TQuoteService() = default;
    virtual bool Command(TBookMaint& screen, const QString& button); // "btnPanic", "btnExchange"
    // One quotation step (0 quick quote, 1 get quote, 2 accept, 3 activate, 4 complete) with
    // its log type (0-8) and step text.
    virtual TQuoteResult SendToVemko(TBookMaint& screen, int step, int logType, const QString& stepText);
    // Keeps the booking's figures for the quotation and the exception log (GetVemkoDetails).
    virtual void GetVemkoDetails(TBookMaint& screen);
    // The error of the last failed quotation step against the reservation (AddVemkoException).
    virtual void AddVemkoException(TBookMaint& screen, std::int32_t reservation);
    // A QUOTELOG row (AddQuoteLog): quotation logs 0-8, agreement exceptions by their type.
    virtual void AddQuoteLog(TBookMaint& screen, int logType, const QString& postcode, Currency amount);
    // Whether the booked-out agreement on screen may still have its vehicle exchanged.
    virtual bool ExchangeAllowed(TBookMaint& screen);
    // Lists the quotation errors of the reservation on the "Vemko exceptions" page (on load).
    virtual void ShowVemkoExceptions(TBookMaint& screen, std::int32_t reservation);
    // Shows the quotation of the booking on screen: its number, approval and figures (on load).
    virtual void ShowQuoteDetails(TBookMaint& screen);
};

// The command bar's state, printed documents, interim and final invoices, claims and green
// cards from a booking.
class TDocumentService {
public:
    virtual ~TDocumentService() = default;
    // "btnPrint", "btnAcrobat", "btnInterim", "btnGreenCard", "btnAccident", ...
    virtual bool Command(TBookMaint& screen, const QString& button);
    // Shows or enables the commands for the booking on screen (SetupButtons).
    virtual void SetupButtons(TBookMaint& screen);
    // The interim-invoice panel of a closing agreement with interim invoices.
    virtual void ShowInterimPanel(TBookMaint& screen);
    // Prints the booking's document after an accept or on request (RePrintForm).
    virtual void RePrintForm(TBookMaint& screen, bool print, bool reprint, bool askQuote);
    // Prints the agreement in its exchange form after a vehicle exchange, naming the
    // registration of the vehicle given back.
    virtual void PrintExchangeAgreement(TBookMaint& screen, const QString& returnedRegistration,
                                        const QString& takenRegistration);
    // The screen's start-up: the document layouts with their fixed texts (SetQRStatics).
    virtual void SetQRStatics(TBookMaint& screen);
};

class TBookingServices {
public:
    TBookingServices();
    virtual ~TBookingServices();

    // Start-up and close-down.
    virtual bool OpenAccountsFiles(TBookMaint& screen);  // sales ledger or the day's accounts-link file
    virtual void CloseAccountsFiles(TBookMaint& screen);
    virtual bool CanProceed(TBookMaint& screen);         // the accounting period check
    virtual bool SetUpAgreementQuery(TBookMaint& screen); // the agreement query's tables
    virtual void CloseAgreementQuery(TBookMaint& screen);

    // The five areas, and installing a library's own.
    TPricingService& Pricing() { return *pricing_; }
    TPeopleService& People() { return *people_; }
    TLifeCycleService& LifeCycle() { return *lifeCycle_; }
    TQuoteService& Quotes() { return *quotes_; }
    TDocumentService& Documents() { return *documents_; }
    void SetPricing(std::unique_ptr<TPricingService> area);
    void SetPeople(std::unique_ptr<TPeopleService> area);
    void SetLifeCycle(std::unique_ptr<TLifeCycleService> area);
    void SetQuotes(std::unique_ptr<TQuoteService> area);
    void SetDocuments(std::unique_ptr<TDocumentService> area);

    // A command of the command bar or of a page that the frame does not carry out itself:
    // offered to each area in turn, and when none takes it the user is told it is not there yet.
    void Command(TBookMaint& screen, const QString& button, const QString& caption);

    // The frame's calls, handed to their areas.
    void SortExtraDefs(TBookMaint& screen) { pricing_->SortExtraDefs(screen); }
    void SetAllTotals(TBookMaint& screen, bool flag) { pricing_->SetAllTotals(screen, flag); }
    void SaveBooking(TBookMaint& screen) { lifeCycle_->SaveBooking(screen); }
    void AbandonOperation(TBookMaint& screen, bool print) { lifeCycle_->AbandonOperation(screen, print); }
    bool SaveDateChecks(TBookMaint& screen) { return lifeCycle_->SaveDateChecks(screen); }
    void PaymentDetailsEnter(TBookMaint& screen) { lifeCycle_->PaymentDetailsEnter(screen); }
    void ShowInterimPanel(TBookMaint& screen) { documents_->ShowInterimPanel(screen); }
    void EnterRenterAddress(TBookMaint& screen) { people_->EnterRenterAddress(screen); }
    void EnterCompany(TBookMaint& screen) { people_->EnterCompany(screen); }
    void EnterDriver1Address(TBookMaint& screen) { people_->EnterDriver1Address(screen); }
    bool PreCheckDriver(TBookMaint& screen, int driver) { return people_->PreCheckDriver(screen, driver); }

    // The text shown by the standard objects for a command that is not available yet.
    static QString NotBuiltText(const QString& caption);

    // A sales-ledger table opened by OpenAccountsFiles, by its file name ("SALTRANS.ADT"...);
    // null when the accounts link is off or the table is not open.
    db::Table* LedgerTable(const QString& fileName) const;

private:
    std::unique_ptr<TPricingService> pricing_;
    std::unique_ptr<TPeopleService> people_;
    std::unique_ptr<TLifeCycleService> lifeCycle_;
    std::unique_ptr<TQuoteService> quotes_;
    std::unique_ptr<TDocumentService> documents_;
    std::vector<std::unique_ptr<db::Table>> ledger_;
    bool sageFileOpen_ = false;
};
