#pragma once
// The people of a booking on the agreement screen: the payer (a renter, or a company for a
// company rental) and the main and two additional drivers. TPeople fills the people pages
// from RENTER and COMPANY (search lists, the renter's last agreement, a booking loaded),
// starts new people, keeps the drivers' age and licence texts, runs each driver through the
// insurance validation pre-check (TInsCheck) with its clearance codes, and writes the people
// back inside the save of a booking.
//
// Split by topic: People.cpp (pages, entry handling, drivers added and removed),
// PeopleSearch.cpp (the search lists and what a choice loads), PeopleLines.cpp (accident and
// conviction lines), PeoplePreCheck.cpp (the pre-check and clearance codes), PeopleSave.cpp
// (writing the people), PeopleLayout.cpp (the layout by rental type, remove buttons, name copies
// and the summaries kept current as boxes are left).
#include "booking/BookingPages.h"
#include "booking/BookingServices.h"
#include "booking/people/PersonSearch.h"

#include <QPointer>
#include <QString>
#include <memory>

class TInsCheck;
class QWidget;

class TPeople : public TPeopleService {
public:
    TPeople();
    ~TPeople() override;

    // ---- the area's contract ----
    bool Command(TBookMaint& screen, const QString& button) override;
    void EnterRenterAddress(TBookMaint& screen) override;
    void EnterCompany(TBookMaint& screen) override;
    void EnterDriver1Address(TBookMaint& screen) override;
    bool PreCheckDriver(TBookMaint& screen, int driver) override;
    void TidyClearance(TBookMaint& screen) override;
    bool ShowPeople(TBookMaint& screen) override;
    void SavePeople(TBookMaint& screen, bool countRental) override;
    void LogClearanceCodes(TBookMaint& screen) override;
    void AttachScreen(TBookMaint& screen) override;
    void ClearPeople(TBookMaint& screen) override;
    void ChargedGroupExit(TBookMaint& screen) override;
    void SetCompanyTabs(TBookMaint& screen) override;
    bool CheckForRenter(TBookMaint& screen, bool withVehicle) override;
    bool RenterAccountExit(TBookMaint& screen) override;
    bool StoredCardOffered(TBookMaint&) override { return storedCard_.offered; }
    QString StoredCardMethod(TBookMaint&) override { return storedCard_.method; }
    int StoredCardKind(TBookMaint&) override { return storedCard_.kind; }
    void ForgetStoredCard(TBookMaint&) override { storedCard_ = StoredCard(); }

    // ---- search lists (PeopleSearch.cpp) ----
    // Subjects of the renter search: 1 renter, 2 main driver, 3 and 4 additional drivers,
    // 5 the renter's employer; modes of the company search: 1 the booking's company, 2 the
    // renter's employer.
    void RenterBrowse(TBookMaint& screen, int subject);
    void CompanyBrowse(TBookMaint& screen, int mode);
    // A key typed into the open search list's text (Backspace when backspace is set); Enter
    // chooses. Returns the search text after the key.
    QString SearchKey(TBookMaint& screen, bool companies, const QString& key, bool backspace);
    // Choosing the current row of the open list, adding new, cancelling.
    void ChooseRenter(TBookMaint& screen);
    void ChooseCompany(TBookMaint& screen);
    // Keys in a search list itself: a letter or digit moves the list to the first row that
    // begins with it; choosing a row of the list shown (Enter, double-click).
    void SearchListKey(TBookMaint& screen, bool companies, const QString& key);
    void ChooseListRow(TBookMaint& screen, bool companies, int row);
    void NewRenter(TBookMaint& screen);
    void NewCompany(TBookMaint& screen);
    void CancelSearch(TBookMaint& screen, bool companies);
    void SetSearchOrder(TBookMaint& screen, TPersonSearch::Order order);
    int SearchSubject() const { return searchSubject_; }
    // The renter's last agreement: proofs of identity, card, own-insurance cover.
    void GetPreviousRenter(TBookMaint& screen);

    // ---- filling and clearing pages (People.cpp) ----
    // The renter record into the renter page (full) or only the header.
    void SetMainRenter(TBookMaint& screen, bool full);
    // The renter record into a driver page (1 to 3); false when the record is gone.
    void SetRenter(TBookMaint& screen, int driver);
    void SetCompany(TBookMaint& screen, bool clearCover);
    // The account of the account box looked up in the sales ledger (with the ledger): an empty
    // box takes the sundry account, the name and "On Stop" are shown, and the "Invoice to"
    // panel copies the account and its name; false when the ledger does not hold it.
    bool NameAccount(TBookMaint& screen);
    void ClearRenter(TBookMaint& screen, int kind, bool resetTag);
    void ClearCOI(TBookMaint& screen);
    void btnAddAdditionalClick(TBookMaint& screen);
    void SetDeliveredDetails(TBookMaint& screen, int driver);
    // Leaving a driver's date of birth or test date: default expiry and the age texts.
    void DriverDOBExit(TBookMaint& screen, int driver);
    void DriverTestPassedExit(TBookMaint& screen, int driver);
    void SetRenterStatus(TBookMaint& screen);
    void SetMainRenterCaption(TBookMaint& screen);

    // ---- layout, remove buttons, names and summaries kept in step (PeopleLayout.cpp) ----
    // The header's driver summary and the work-address captions by the renter's employment.
    void SetMainDriverCaption(TBookMaint& screen);
    // A message, the page opened and the box focused when the box is empty (or "0" with
    // zeroMeansEmpty); false then.
    bool CheckFields(TBookMaint& screen, const QString& box, booking::BookPage page, const QString& message,
                     bool zeroMeansEmpty);
    void cbEmploymentTypeExit(TBookMaint& screen);
    // The remove buttons: the renter, the main driver, the company, an additional driver (2, 3).
    void btnRemoveRenterClick(TBookMaint& screen);
    void btnRemoveMainDriverClick(TBookMaint& screen);
    void btnRemoveCompanyClick(TBookMaint& screen);
    void btnRemoveAddClick(TBookMaint& screen, int driver);
    // Leaving a box of the renter page, of a driver's name or address, of a driver's name copy.
    void RenterFieldExit(TBookMaint& screen, const QString& box);
    void DriverFieldExit(TBookMaint& screen, int driver, const QString& suffix);
    void ReviewExit(TBookMaint& screen, int driver);
    // The employer search: the company list for an employment with an employer, else renters.
    void RenterWNameDblClick(TBookMaint& screen);
    // The date of birth and sex read from a driver's licence number (GetDOB): the birth date,
    // a default expiry and the age texts when a date comes back; the sex label always.
    void GetDOB(TBookMaint& screen, int driver);

    // ---- accident and conviction lines (PeopleLines.cpp) ----
    // Add (mode 1) or edit the line at the list's cursor (mode 2) on the entry panel.
    void StartLineEdit(TBookMaint& screen, int driver, bool accident, int mode);
    // Leaving the entry panel stores the line; false (the panel stays) after a number message.
    bool LinePanelExit(TBookMaint& screen, int driver, bool accident);
    void DeleteLine(TBookMaint& screen, int driver, bool accident);
    void RejectLine(TBookMaint& screen, int driver, bool accident);

    // ---- pre-check and clearance codes (PeoplePreCheck.cpp) ----
    void ShowClearance(TBookMaint& screen, int driver, int person);
    void ShowClearanceLabels(TBookMaint& screen, int driver);
    void WriteClearanceLog(TBookMaint& screen, const QString& code, const QString& excess, int person);
    void AddConvictionClipboard(TBookMaint& screen, int driver);
    // The pre-check window: the main window's, or (without a main window) one of the area's own.
    TInsCheck* PreCheckWindow();

private:
    void Wire(TBookMaint& screen);
    void BuildLayoutWidgets(TBookMaint& screen);
    void ShowRemoveAdd1(TBookMaint& screen);
    struct StoredCard {
        bool offered = false;
        QString method;
        int kind = -1;
    };
    void BuildEntryPanels(TBookMaint& screen);
    void ShowSearchRows(TBookMaint& screen, bool companies);
    void RenterSearchExit(TBookMaint& screen);
    void CompanySearchExit(TBookMaint& screen);
    void SetPageTag(TBookMaint& screen, int personCode, int tag);
    int PageTag(TBookMaint& screen, int personCode) const;

    // Saving (PeopleSave.cpp).
    void AddPerson(TBookMaint& screen, int slot, bool company);
    void GetPerson(TBookMaint& screen, int slot, bool company);
    void WriteMainRenter(TBookMaint& screen, bool countRental);
    void WriteCompany(TBookMaint& screen);
    void WriteRenter(TBookMaint& screen, int driver, bool withContact, bool asRenter, bool countRental,
                     bool renterPage);

    QPointer<TBookMaint> wired_;
    int searchSubject_ = 1;
    int companySearchMode_ = 1;
    bool searchCancelled_ = false;
    int renterSearchTag_ = 0;
    int companySearchTag_ = 0;
    std::unique_ptr<TPersonSearch> renterSearch_;
    std::unique_ptr<TPersonSearch> companySearch_;
    std::unique_ptr<TInsCheck> ownCheck_;
    StoredCard storedCard_;
};
