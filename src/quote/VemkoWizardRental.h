#pragma once
// One rental as the insurance-quotation service sees it: identifiers, status, dates and
// expected mileage, the contacts (the renter first, then drivers), the charges and quote, the
// renter's own insurance, the vehicle, the green card, the return details and a tree of
// additional items. It writes itself as a request of any kind and reads the service's
// replies back.
//
//   auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
//   rental->BeginLoad(rsActive);
//   rental->SetSiteID(siteID);
//   rental->GetFirstContact()->Name().SetFullName("Mr Peter \"Jones\"");
//   ...
//   rental->EndLoad();
//   QBuffer request; request.open(QIODevice::WriteOnly);
//   rental->SaveToStream(request, mkQuote);
//   ... exchange ...
//   rental->LoadFromStream(reply, mkQuote);
#include "quote/CustomData.h"
#include "quote/QuoteMessages.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;

namespace quote {

class TCustomDataItem;
class TGreenCard;
class TInsuranceDetails;
class TMileageDetails;
class TRentalCharges;
class TRentalReturnDetails;
class TVehicleDataSet;
class TVemkoWizardContact;

class TVemkoWizardRental : public TCustomData {
public:
    explicit TVemkoWizardRental(TCustomData* owner = nullptr);
    ~TVemkoWizardRental() override;

    const QString& SiteID() const { return siteID_; }
    const QString& RentalID() const { return rentalID_; }
    TVemkoRentalStatus Status() const { return status_; }
    const QDateTime& CommencementDate() const { return commencementDate_; }
    const QDateTime& FirstExpectedDate() const { return firstExpectedDate_; }
    const QDateTime& CurrentExpectedDate() const { return currentExpectedDate_; }
    const QDateTime& ActivatedDate() const { return activatedDate_; }
    const QDateTime& CancelledDate() const { return cancelledDate_; }
    // -1 when not given.
    int ExpectedMileage() const { return expectedMileage_; }

    void SetSiteID(const QString& v) { SetField(siteID_, v); }
    // A minor change.
    void SetRentalID(const QString& v) { SetField(rentalID_, v, true); }
    void SetStatus(TVemkoRentalStatus v) { SetField(status_, v); }
    // A date on or after the first expected date clears the first and current expected
    // dates. An invalid date-time is no date.
    void SetCommencementDate(const QDateTime& date);
    // Also sets the current expected date.
    void SetFirstExpectedDate(const QDateTime& date);
    void SetCurrentExpectedDate(const QDateTime& v) { SetField(currentExpectedDate_, v); }
    void SetActivatedDate(const QDateTime& v) { SetField(activatedDate_, v); }
    void SetCancelledDate(const QDateTime& v) { SetField(cancelledDate_, v); }
    void SetExpectedMileage(int v) { SetField(expectedMileage_, v); }

    // Contacts: the first pays and does not drive, every later one drives and does not pay.
    int ContactCount() const { return static_cast<int>(contacts_.size()); }
    // The contact at index; EListError outside 0 .. ContactCount() - 1.
    TVemkoWizardContact* Contact(int index) const;
    // -1 when there is no current contact.
    int CurrentContactIndex() const { return current_; }
    // Adds a contact and makes it current; never raises (none comes back on a failure).
    TVemkoWizardContact* AddContact();
    // Frees the current contact; EListError when there is none.
    void DeleteContact();
    // The first / the current contact, added first when there is none.
    TVemkoWizardContact* GetFirstContact();
    TVemkoWizardContact* GetCurrentContact();
    // Makes the last contact current (a minor change); false when there is none.
    bool SelectLastContact();

    // The renter's own insurance: switching on leaves only the first contact, not driving.
    bool HasInsuranceDetails() const { return insuranceDetails_ != nullptr; }
    void SetHasInsuranceDetails(bool on);
    TInsuranceDetails* InsuranceDetails() const { return insuranceDetails_.get(); }

    TRentalCharges& Charges() const { return *charges_; }
    TGreenCard& GreenCard() const { return *greenCard_; }
    TMileageDetails& Mileage() const { return *mileage_; }
    TRentalReturnDetails& ReturnDetails() const { return *returnDetails_; }
    TVehicleDataSet& Vehicle() const { return *vehicle_; }
    // The "Additional" item written into every request; "FileName" and "FileVersion" are
    // always there, callers add their own entries.
    TCustomDataItem& Items() const { return *items_; }

    // Notes of the user; not sent. Every edit counts as a change.
    const QStringList& Notes() const { return notes_; }
    void SetNotes(const QStringList& notes);
    void AddNote(const QString& note);

    // True between BeginLoad and EndLoad, and while a reply is read.
    bool Loading() const { return loading_; }
    // Notifications of real (not minor-only) changes since the last load.
    int ChangeCount() const { return changeCount_; }

    // Opens a bracket, clears the rental and sets the status; returns the status.
    TVemkoRentalStatus BeginLoad(TVemkoRentalStatus status);
    // Closes the bracket of BeginLoad; ChangeCount becomes 0.
    void EndLoad();

    // Writes the rental as a request of the kind at the stream's position.
    void SaveToStream(QIODevice& stream, TVemkoMessageKind kind);
    // Reads the reply to a request of the kind from the stream's position; true when the
    // service's local server answered. A reply that is refused changes nothing of the rental
    // (except that an error reply to an acceptance takes the accepted mark off the quote).
    bool LoadFromStream(QIODevice& stream, TVemkoMessageKind kind);

    // Counts a change when the sender's notification was not for minor changes alone.
    void NotifyChange(TCustomData* sender) override;
    // Empties contacts, items, dates, identifiers, green card, mileage bands, insurance
    // details and return details; the charges (with the quote) and the vehicle binding stay.
    void Clear() override;

protected:
    void CreateParts() override;
    void FreeParts() override;

private:
    void ContactChanged(TCustomData* sender);
    void ContactDestroyed(TCustomData* sender);
    void relay(TCustomData* part);
    void resetItems();
    void writeRequest(XmlElement* rental, TVemkoMessageKind kind);

    QString siteID_;
    QString rentalID_;
    TVemkoRentalStatus status_ = rsDraft;
    QDateTime commencementDate_;
    QDateTime firstExpectedDate_;
    QDateTime currentExpectedDate_;
    QDateTime activatedDate_;
    QDateTime cancelledDate_;
    int expectedMileage_ = -1;
    QList<TVemkoWizardContact*> contacts_; // owned; each frees itself through DeleteContact
    int current_ = -1;
    DataPtr<TRentalCharges> charges_;
    DataPtr<TGreenCard> greenCard_;
    DataPtr<TMileageDetails> mileage_;
    DataPtr<TInsuranceDetails> insuranceDetails_;
    DataPtr<TRentalReturnDetails> returnDetails_;
    DataPtr<TVehicleDataSet> vehicle_;
    std::unique_ptr<TCustomDataItem> items_;
    QStringList notes_;
    bool loading_ = false;
    int changeCount_ = 0;
};

} // namespace quote
