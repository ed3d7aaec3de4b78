/*
 * Keeps a contact's name, addresses and optional roles together, passes their changes on as
 * changes of the contact, and writes them as XML. The name and addresses come from CreateParts,
 * not the constructor, so the accessors returning references are valid only between CreateParts
 * and FreeParts. A role has no flag of its own: the contact drives or pays exactly while the
 * matching details object exists. The rental contact writes its own XML layout instead of
 * extending the inherited one.
 */
#include "quote/VemkoContact.h"

#include "quote/ContactName.h"
#include "quote/DriverDetails.h"
#include "quote/PaymentDetails.h"
#include "quote/PostalAddress.h"
#include "quote/QuoteGuid.h"
#include "quote/XmlDom.h"
#include "quote/XmlValues.h"

namespace quote {

TVemkoContact::TVemkoContact(TCustomData* owner) : TCustomData(owner) {}

TVemkoContact::~TVemkoContact() = default;

void TVemkoContact::CreateParts()
{
    postalAddress_ = Create<TPostalAddress>(this);
    RelayPart(postalAddress_.get());
    electronicAddress_ = Create<TElectronicAddress>(this);
    RelayPart(electronicAddress_.get());
    name_ = std::make_unique<TContactName>();
    // The name has its own callback type instead of RelayPart, so its edits are reported here as
    // changes of the contact itself.
    name_->OnChange = [this](TContactName*) {
        UpdateBracket bracket(*this);
        Changed();
    };
}

void TVemkoContact::FreeParts()
{
    // The callback captures this contact, so it is cut before the parts are freed.
    if (name_)
        name_->OnChange = nullptr;
    electronicAddress_.reset();
    postalAddress_.reset();
    name_.reset();
}

void TVemkoContact::SetPostalAddress(const TPostalAddress* address)
{
    // Passing the contact's own address back in ends here, so it is never assigned from itself.
    if (address == postalAddress_.get())
        return;
    UpdateBracket bracket(*this);
    if (address)
        postalAddress_->Assign(address);
    else
        postalAddress_->Clear();
}

void TVemkoContact::SetElectronicAddress(const TElectronicAddress* address)
{
    if (address == electronicAddress_.get())
        return;
    UpdateBracket bracket(*this);
    if (address)
        electronicAddress_->Assign(address);
    else
        electronicAddress_->Clear();
}

void TVemkoContact::Assign(const TCustomData* source)
{
    // The cast also fails for null, which then goes to the inherited Assign.
    const auto* s = dynamic_cast<const TVemkoContact*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    // The rental contact inherits this method unchanged, so its roles, firm flag and proofs are
    // not copied either.
    UpdateBracket bracket(*this);
    name_->SetFullName(s->name_->FullName());
    SetPostalAddress(s->postalAddress_.get());
    SetElectronicAddress(s->electronicAddress_.get());
}

void TVemkoContact::Clear()
{
    UpdateBracket bracket(*this);
    // The tests let Clear run while the parts do not exist; Assign and WriteXML have no such tests
    // and need them.
    if (name_)
        name_->SetFullName(QString());
    if (postalAddress_)
        postalAddress_->Clear();
    if (electronicAddress_)
        electronicAddress_->Clear();
}

void TVemkoContact::WriteXML(XmlElement* element)
{
    element->setAttribute(QStringLiteral("UniqueID"), uniqueID_);
    element->setAttribute(QStringLiteral("TypeID"), typeID_);
    element->setAttribute(QStringLiteral("Name"), name_->FullName());
    postalAddress_->WriteXML(element);
    electronicAddress_->WriteXML(element);
}

TVemkoWizardContact::TVemkoWizardContact(TCustomData* owner) : TVemkoContact(owner) {}

TVemkoWizardContact::~TVemkoWizardContact() = default;

void TVemkoWizardContact::FreeParts()
{
    // Both setters report a change, so they run while the name and addresses still exist for
    // whoever reacts to it.
    SetIsPayee(false);
    SetIsDriver(false);
    proofs_.clear();
    TVemkoContact::FreeParts();
}

void TVemkoWizardContact::SetIsCompany(bool on)
{
    if (on == isCompany_)
        return;
    UpdateBracket bracket(*this);
    // SetIsCompany and SetIsDriver call each other, but only switching on calls the other, and
    // only to switch it off, so the calls end after one step.
    if (on)
        SetIsDriver(false);
    isCompany_ = on;
    Changed();
}

void TVemkoWizardContact::SetIsDriver(bool on)
{
    if (on == IsDriver())
        return;
    UpdateBracket bracket(*this);
    if (on) {
        SetIsCompany(false);
        driverDetails_ = Create<TDriverDetails>(this);
        RelayPart(driverDetails_.get());
    } else {
        driverDetails_.reset();
    }
    Changed();
}

void TVemkoWizardContact::SetIsPayee(bool on)
{
    if (on == IsPayee())
        return;
    UpdateBracket bracket(*this);
    if (on) {
        // Paying excludes neither of the other roles, so a firm or a driver can also be the payer.
        paymentDetails_ = Create<TPaymentDetails>(this);
        RelayPart(paymentDetails_.get());
    } else {
        paymentDetails_.reset();
    }
    Changed();
}

void TVemkoWizardContact::SetProofs(const QStringList& proofs)
{
    SetField(proofs_, proofs);
}

void TVemkoWizardContact::AddProof(const QString& proof)
{
    UpdateBracket bracket(*this);
    proofs_.append(proof);
    Changed();
}

void TVemkoWizardContact::ClearProofs()
{
    SetField(proofs_, QStringList());
}

void TVemkoWizardContact::WriteXML(XmlElement* element)
{
    // Writing can change the contact: the identifiers are settled first and stored, so a second
    // writing repeats the same UniqueID.
    if (UniqueID().isEmpty())
        SetUniqueID(NewGUIDText());
    if (TypeID().isEmpty())
        SetTypeID(QString::fromLatin1(isCompany_ ? CompanyContactType : PersonContactType));
    else if (isCompany_ && TypeID() == QLatin1String(PersonContactType))
        SetTypeID(QString::fromLatin1(CompanyContactType));

    // The payment type is read only when payment details exist. A payer by account gets IsPayee
    // and IsAccount set and IsBilled clear; a payer of a type other than card or account gets only
    // IsPayee.
    const bool pays = IsPayee();
    const int payType = pays ? paymentDetails_->PaymentType() : ptNone;
    element->setAttribute(QStringLiteral("IsPayee"), FlagText(pays));
    element->setAttribute(QStringLiteral("IsDriver"), FlagText(IsDriver()));
    element->setAttribute(QStringLiteral("IsCompany"), FlagText(isCompany_));
    element->setAttribute(QStringLiteral("IsBilled"), FlagText(pays && payType == ptCard));
    element->setAttribute(QStringLiteral("IsAccount"), FlagText(pays && payType == ptAccount));
    element->setAttribute(QStringLiteral("UniqueID"), UniqueID());
    element->setAttribute(QStringLiteral("TypeID"), TypeID());
    element->setAttribute(QStringLiteral("Name"), Name().FullName());

    // The postal address goes into a "Residence" child here, while the inherited WriteXML puts it
    // directly on the contact's element.
    PostalAddress().WriteXML(element->appendElement(QStringLiteral("Residence")));
    ElectronicAddress().WriteXML(element);
    if (driverDetails_)
        driverDetails_->WriteXML(element);
    if (paymentDetails_)
        paymentDetails_->WriteXML(element);
    // The element is appended even when there are no proofs.
    XmlElement* identification = element->appendElement(QStringLiteral("Identification"));
    for (const QString& proof : proofs_)
        identification->appendElement(QStringLiteral("Proof"))->setAttribute(QStringLiteral("Type"), proof);
}

} // namespace quote
