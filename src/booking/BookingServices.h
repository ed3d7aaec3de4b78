#pragma once
// The work of the agreement screen that lives outside its frame: the accounts link and the
// period check, the agreement query, the booking commands and saving, pricing, the people on
// a booking, the insurance pre-check, documents, claims and green cards. The frame calls
// them through this one interface; the libraries that build them install their own object
// with TBookMaint::SetServices. The standard object below tells the user plainly that a
// command is not available yet; the entry handling of pages succeeds without a word. The
// start-up steps are the real ones: the accounts link (the sales-ledger tables or the day's
// accounts-link file), the accounting-period check and the agreement query's tables.
#include <QString>

#include <memory>
#include <vector>

class TBookMaint;
namespace db {
class Table;
}

class TBookingServices {
public:
    virtual ~TBookingServices() = default;

    // Start-up and close-down.
    virtual bool OpenAccountsFiles(TBookMaint& screen);  // sales ledger or the day's accounts-link file
    virtual void CloseAccountsFiles(TBookMaint& screen);
    virtual bool CanProceed(TBookMaint& screen);         // the accounting period check
    virtual bool SetUpAgreementQuery(TBookMaint& screen); // the agreement query's tables
    virtual void CloseAgreementQuery(TBookMaint& screen);
    virtual void SortExtraDefs(TBookMaint& screen);

    // A command of the command bar or of a page that the frame does not carry out itself
    // ("btnBrowse", "btnInsert", "btnEdit", "btnBookOut", "btnBookIn", "btnCash", "btnCredit",
    // "btnInterim", "btnPrint", "btnAcrobat", "btnGreenCard", "btnAddAdditional", "btnPanic",
    // "btnAccident", "btnExchange", "btnSellExtra", "btnEditExtra", "btnDeleteExtra").
    virtual void Command(TBookMaint& screen, const QString& button, const QString& caption);

    // Saving the booking once every page check has passed (the save command's own steps).
    virtual void SaveBooking(TBookMaint& screen);
    // Ending the operation in hand without saving: unlock, reprint, temporary vehicle.
    virtual void AbandonOperation(TBookMaint& screen, bool print);

    // Totals of the booking on screen (SetAllTotals).
    virtual void SetAllTotals(TBookMaint& screen, bool flag);
    // The interim-invoice panel of a closing agreement with interim invoices.
    virtual void ShowInterimPanel(TBookMaint& screen);
    // Entry handling of the people pages (EnterRenterAddress, EnterCompany,
    // EnterDriver1Address) and of the payment page (PaymentDetailsEnter).
    virtual void EnterRenterAddress(TBookMaint& screen);
    virtual void EnterCompany(TBookMaint& screen);
    virtual void EnterDriver1Address(TBookMaint& screen);
    virtual void PaymentDetailsEnter(TBookMaint& screen);
    // The insurance pre-check of the renter (0) or a driver (1 to 3); true when passed.
    virtual bool PreCheckDriver(TBookMaint& screen, int driver);
    // The save command's own date checks and its refusal of cash for a minibus.
    virtual bool SaveDateChecks(TBookMaint& screen);

    // The text shown by the standard object for a command that is not available yet.
    static QString NotBuiltText(const QString& caption);

    // A sales-ledger table opened by OpenAccountsFiles, by its file name ("SALTRANS.ADT"...);
    // null when the accounts link is off or the table is not open.
    db::Table* LedgerTable(const QString& fileName) const;

private:
    std::vector<std::unique_ptr<db::Table>> ledger_;
    bool sageFileOpen_ = false;
};
