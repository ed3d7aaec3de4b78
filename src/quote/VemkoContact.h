#pragma once
// The people and firms of a rental: a contact with a name, a postal and an electronic address,
// and the contact of a rental, which may drive (driver details), pay (payment details) and be
// a firm.
#include "quote/CustomData.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace quote {

class TContactName;
class TDriverDetails;
class TElectronicAddress;
class TPaymentDetails;
class TPostalAddress;

// Contact kinds (TypeID).
inline constexpr char PersonContactType[] = "{4DD1FF70-E1D0-477D-9FB9-5FAD6B8B2657}";
inline constexpr char CompanyContactType[] = "{A5F7A54F-A568-4FC1-8D70-9F6CAC9A1717}";

class TVemkoContact : public TCustomData {
public:
    explicit TVemkoContact(TCustomData* owner = nullptr);
    ~TVemkoContact() override;

    TContactName& Name() const { return *name_; }
    TPostalAddress& PostalAddress() const { return *postalAddress_; }
    TElectronicAddress& ElectronicAddress() const { return *electronicAddress_; }
    const QString& TypeID() const { return typeID_; }
    const QString& UniqueID() const { return uniqueID_; }

    // Copy the given address into the owned one; none clears it.
    void SetPostalAddress(const TPostalAddress* address);
    void SetElectronicAddress(const TElectronicAddress* address);
    void SetTypeID(const QString& v) { SetField(typeID_, v); }
    void SetUniqueID(const QString& v) { SetField(uniqueID_, v); }

    // Copies the full name and both addresses (not TypeID, not UniqueID).
    void Assign(const TCustomData* source) override;
    // Empties the name and both addresses; TypeID and UniqueID stay.
    void Clear() override;
    // Sets UniqueID, TypeID and Name on element and appends the postal and the electronic
    // address to it.
    void WriteXML(XmlElement* element) override;

protected:
    void CreateParts() override;
    void FreeParts() override;

private:
    std::unique_ptr<TContactName> name_;
    DataPtr<TPostalAddress> postalAddress_;
    DataPtr<TElectronicAddress> electronicAddress_;
    QString typeID_;
    QString uniqueID_;
};

// A contact of a rental.
class TVemkoWizardContact : public TVemkoContact {
public:
    explicit TVemkoWizardContact(TCustomData* owner = nullptr);
    ~TVemkoWizardContact() override;

    // Present exactly while the contact drives / pays.
    TDriverDetails* DriverDetails() const { return driverDetails_.get(); }
    TPaymentDetails* PaymentDetails() const { return paymentDetails_.get(); }
    bool IsDriver() const { return driverDetails_ != nullptr; }
    bool IsPayee() const { return paymentDetails_ != nullptr; }
    bool IsCompany() const { return isCompany_; }

    // A firm does not drive: switching on removes the driver role.
    void SetIsCompany(bool on);
    // A driver is not a firm: switching on clears IsCompany and creates the driver details;
    // switching off frees them.
    void SetIsDriver(bool on);
    // Creates or frees the payment details.
    void SetIsPayee(bool on);

    // Kinds of identity proof seen; every edit counts as a change of the contact.
    const QStringList& Proofs() const { return proofs_; }
    void SetProofs(const QStringList& proofs);
    void AddProof(const QString& proof);
    void ClearProofs();

    // Writes the contact onto the "Contact" element: a missing UniqueID becomes a new GUID
    // and a missing or person TypeID of a firm the right kind, then the flags, the names,
    // "Residence" with the postal address, the telephone and e-mail, the driver details, the
    // payment and last "Identification" with one "Proof" per proof.
    void WriteXML(XmlElement* element) override;

protected:
    // Removes the payer and the driver role before the inherited parts go.
    void FreeParts() override;

private:
    DataPtr<TDriverDetails> driverDetails_;
    DataPtr<TPaymentDetails> paymentDetails_;
    bool isCompany_ = false;
    QStringList proofs_;
};

} // namespace quote
