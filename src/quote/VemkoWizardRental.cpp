/*
 * Holds a rental's contacts, parts, dates and notes, and counts the changes made to them. Parts
 * and contacts report to ContactChanged, which lets only the first contact stay payer and hands on
 * to NotifyChange, where the count is kept. The contact list holds plain pointers: DeleteContact
 * frees the contact at current_, and ContactDestroyed then takes it out of the list. A load runs
 * between BeginLoad and EndLoad and ends with a change count of zero.
 */
#include "quote/VemkoWizardRental.h"

#include "quote/CustomDataItem.h"
#include "quote/InsuranceDetails.h"
#include "quote/PaymentDetails.h"
#include "quote/QuoteVersion.h"
#include "quote/RentalCharges.h"
#include "quote/RentalParts.h"
#include "quote/VehicleDataSet.h"
#include "quote/VemkoContact.h"

#include <QCoreApplication>

namespace quote {

namespace {

// Dates compared with "no date" (an invalid value) before every real date.
bool isBefore(const QDateTime& a, const QDateTime& b)
{
    // Two missing dates are not before one another, so the order stays strict.
    if (!a.isValid())
        return b.isValid();
    if (!b.isValid())
        return false;
    return a < b;
}

} // namespace

TVemkoWizardRental::TVemkoWizardRental(TCustomData* owner) : TCustomData(owner) {}

TVemkoWizardRental::~TVemkoWizardRental() = default;

void TVemkoWizardRental::relay(TCustomData* part)
{
    TCustomDataEventHandler* handler = RelayPart(part);
    // Parts that are not contacts share this handler; ContactChanged passes them straight to
    // NotifyChange.
    handler->OnChange = [this](TCustomDataEventHandler*, TCustomData* sender) { ContactChanged(sender); };
}

void TVemkoWizardRental::CreateParts()
{
    items_ = std::make_unique<TCustomDataItem>(nullptr, QStringLiteral("Additional"));
    resetItems();
    charges_ = Create<TRentalCharges>(this);
    relay(charges_.get());
    greenCard_ = Create<TGreenCard>(this);
    relay(greenCard_.get());
    mileage_ = Create<TMileageDetails>(this);
    relay(mileage_.get());
    returnDetails_ = Create<TRentalReturnDetails>(this);
    relay(returnDetails_.get());
    vehicle_ = Create<TVehicleDataSet>(this);
    relay(vehicle_.get());
}

void TVemkoWizardRental::FreeParts()
{
    // The loop ends because each deletion shortens the list through ContactDestroyed. Moving
    // current_ to the last contact first keeps DeleteContact from throwing on a stale index.
    while (!contacts_.isEmpty()) {
        current_ = ContactCount() - 1;
        DeleteContact();
    }
    insuranceDetails_.reset();
    vehicle_.reset();
    returnDetails_.reset();
    mileage_.reset();
    greenCard_.reset();
    charges_.reset();
    items_.reset();
}

void TVemkoWizardRental::resetItems()
{
    items_->Clear();
    const QString program = QCoreApplication::applicationFilePath();
    items_->SetValue(QStringLiteral("FileName"), program);
    // A program file without a readable version leaves the item without "FileVersion" instead of
    // making CreateParts or Clear fail.
    try {
        items_->SetValue(QStringLiteral("FileVersion"), FileVersionOf(program));
    } catch (const Exception&) {
        items_->Delete(QStringLiteral("FileVersion"));
    }
}

void TVemkoWizardRental::NotifyChange(TCustomData* sender)
{
    // A null sender, or one with only minor changes, is still passed on but does not raise the
    // count.
    if (sender && !sender->MinorChangesOnly())
        ++changeCount_;
    TCustomData::NotifyChange(sender);
}

void TVemkoWizardRental::ContactChanged(TCustomData* sender)
{
    if (auto* contact = dynamic_cast<TVemkoWizardContact*>(sender)) {
        // The test for above 0 spares the first contact and also one not in the list, where
        // indexOf gives -1. A repeated call finds the role gone, so the correction cannot loop.
        if (contact->IsPayee() && contacts_.indexOf(contact) > 0)
            contact->SetIsPayee(false);
    }
    NotifyChange(sender);
}

void TVemkoWizardRental::ContactDestroyed(TCustomData* sender)
{
    UpdateBracket bracket(*this);
    // Only the pointer is compared, since the contact is being destroyed and its members must not
    // be read.
    const qsizetype at = contacts_.indexOf(static_cast<TVemkoWizardContact*>(sender));
    if (at >= 0) {
        contacts_.removeAt(at);
        // With three contacts and current_ at 2, removing the last moves current_ to 1; removing
        // the only contact leaves -1. Removing the middle one with current_ at 1 keeps 1, now the
        // former third.
        if (current_ > ContactCount() - 1)
            current_ = ContactCount() - 1;
    }
    Changed();
}

TVemkoWizardContact* TVemkoWizardRental::Contact(int index) const
{
    if (index < 0 || index >= ContactCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return contacts_.at(index);
}

TVemkoWizardContact* TVemkoWizardRental::AddContact()
{
    try {
        UpdateBracket bracket(*this);
        DataPtr<TVemkoWizardContact> contact = Create<TVemkoWizardContact>(this);
        // The first contact starts as payer, each later one as driver. The roles are set before
        // the handlers are attached.
        if (!contacts_.isEmpty())
            contact->SetIsDriver(true);
        if (!contact->IsDriver())
            contact->SetIsPayee(true);
        TCustomDataEventHandler* handler = RelayPart(contact.get());
        handler->OnChange = [this](TCustomDataEventHandler*, TCustomData* sender) { ContactChanged(sender); };
        handler->OnDestroy = [this](TCustomDataEventHandler*, TCustomData* sender) { ContactDestroyed(sender); };
        contacts_.append(contact.get());
        current_ = ContactCount() - 1;
        Changed();
        // The DataPtr gives up ownership only once the contact is in the list.
        return contact.release();
    } catch (const std::exception&) {
        return nullptr; // the new contact is freed; the list is as it was
    }
}

void TVemkoWizardRental::DeleteContact()
{
    if (current_ < 0 || current_ >= ContactCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(current_));
    UpdateBracket bracket(*this);
    contacts_.at(current_)->Free(); // ContactDestroyed takes it out of the list
    Changed();
}

TVemkoWizardContact* TVemkoWizardRental::GetFirstContact()
{
    if (contacts_.isEmpty()) {
        UpdateBracket bracket(*this);
        AddContact();
    }
    // AddContact can fail and return null, so the list may still be empty here and the caller may
    // get null.
    return contacts_.value(0, nullptr);
}

TVemkoWizardContact* TVemkoWizardRental::GetCurrentContact()
{
    // An index outside the list, such as the -1 left by Clear, adds a contact and makes it
    // current.
    if (current_ < 0 || current_ >= ContactCount()) {
        UpdateBracket bracket(*this);
        AddContact();
    }
    return current_ >= 0 && current_ < ContactCount() ? contacts_.at(current_) : nullptr;
}

bool TVemkoWizardRental::SelectLastContact()
{
    UpdateBracket bracket(*this);
    current_ = ContactCount() - 1;
    if (current_ < 0)
        return false;
    // Moving the selection is reported as a minor change, not as an edit of the rental.
    MinorChanged();
    return true;
}

void TVemkoWizardRental::SetHasInsuranceDetails(bool on)
{
    if (on == HasInsuranceDetails())
        return;
    UpdateBracket bracket(*this);
    if (on) {
        insuranceDetails_ = Create<TInsuranceDetails>(this);
        relay(insuranceDetails_.get());
        // Insurance details leave only the first contact, without the driver role. With three
        // contacts, current_ goes from 2 to 1 to 0 as ContactDestroyed pulls it back, so each pass
        // deletes the last one.
        if (!contacts_.isEmpty()) {
            SelectLastContact();
            while (ContactCount() > 1)
                DeleteContact();
            contacts_.first()->SetIsDriver(false);
        }
    } else {
        insuranceDetails_.reset();
    }
    Changed();
}

void TVemkoWizardRental::SetCommencementDate(const QDateTime& date)
{
    if (date == commencementDate_)
        return;
    UpdateBracket bracket(*this);
    // A start on or after the first expected date clears that date and, through its setter, the
    // current expected date. With 10 May expected, a start on 9 May keeps it and one on 10 May
    // clears it; removing the start keeps it too.
    if (!isBefore(date, firstExpectedDate_))
        SetFirstExpectedDate(QDateTime());
    commencementDate_ = date;
    Changed();
}

void TVemkoWizardRental::SetFirstExpectedDate(const QDateTime& date)
{
    if (date == firstExpectedDate_)
        return;
    UpdateBracket bracket(*this);
    // The current expected date follows each change of the first one; a different value has to be
    // set afterwards.
    SetCurrentExpectedDate(date);
    firstExpectedDate_ = date;
    Changed();
}

void TVemkoWizardRental::SetNotes(const QStringList& notes)
{
    if (notes == notes_)
        return;
    UpdateBracket bracket(*this);
    notes_ = notes;
    Changed();
}

void TVemkoWizardRental::AddNote(const QString& note)
{
    UpdateBracket bracket(*this);
    notes_.append(note);
    Changed();
}

TVemkoRentalStatus TVemkoWizardRental::BeginLoad(TVemkoRentalStatus status)
{
    // The update opened here stays open until EndLoad, so each BeginLoad needs its EndLoad.
    BeginUpdate();
    loading_ = true;
    Clear();
    // Set after Clear, which puts the status back to draft.
    SetStatus(status);
    return status;
}

void TVemkoWizardRental::EndLoad()
{
    // The update is closed first, so changes reported at that point are still covered by loading_
    // and dropped from the count.
    EndUpdate();
    changeCount_ = 0;
    loading_ = false;
}

void TVemkoWizardRental::Clear()
{
    {
        UpdateBracket bracket(*this);
        while (!contacts_.isEmpty()) {
            // DeleteContact throws on an index outside the list, so a stale current_ is moved to
            // the last contact first.
            if (current_ < 0 || current_ >= ContactCount())
                current_ = ContactCount() - 1;
            DeleteContact();
        }
        if (items_)
            resetItems();
        SetCommencementDate(QDateTime());
        SetFirstExpectedDate(QDateTime());
        // Needed on its own: SetFirstExpectedDate returns early when that date is already empty
        // and then leaves this one alone.
        SetCurrentExpectedDate(QDateTime());
        SetActivatedDate(QDateTime());
        SetCancelledDate(QDateTime());
        changeCount_ = 0;
        current_ = -1;
        SetExpectedMileage(-1);
        if (greenCard_)
            greenCard_->Clear();
        if (mileage_)
            mileage_->Clear();
        // The insurance details are emptied but kept, so HasInsuranceDetails does not change.
        if (insuranceDetails_)
            insuranceDetails_->Clear();
        if (returnDetails_)
            returnDetails_->Clear();
        SetRentalID({});
        SetSiteID({});
        SetStatus(rsDraft);
    }
    // Repeated after the inner block has closed its bracket, so that changes reported on closing
    // do not remain in the count.
    changeCount_ = 0;
}

} // namespace quote
