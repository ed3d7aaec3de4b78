#pragma once
// Postal and electronic addresses of the contacts of a quotation.
#include "quote/CustomData.h"

#include <QString>

namespace quote {

// A postal address. Clearing keeps FAO (for the attention of); IsEmpty looks at all eight.
class TPostalAddress : public TCustomData {
public:
    using TCustomData::TCustomData;

    const QString& FAO() const { return fao_; }
    const QString& NumberName() const { return numberName_; }
    const QString& Street() const { return street_; }
    const QString& Locality() const { return locality_; }
    const QString& Town() const { return town_; }
    const QString& County() const { return county_; }
    const QString& Country() const { return country_; }
    const QString& Postcode() const { return postcode_; }

    void SetFAO(const QString& v) { SetField(fao_, v); }
    void SetNumberName(const QString& v) { SetField(numberName_, v); }
    void SetStreet(const QString& v) { SetField(street_, v); }
    void SetLocality(const QString& v) { SetField(locality_, v); }
    void SetTown(const QString& v) { SetField(town_, v); }
    void SetCounty(const QString& v) { SetField(county_, v); }
    void SetCountry(const QString& v) { SetField(country_, v); }
    void SetPostcode(const QString& v) { SetField(postcode_, v); }

    // True when all eight texts, FAO included, are empty.
    bool IsEmpty() const;

    // Copies all eight texts of another postal address, inside one bracket.
    void Assign(const TCustomData* source) override;
    // Empties everything but FAO.
    void Clear() override;
    // Appends "PostalAddress" to parent with FAO, Number, Street, Locality, Town, County,
    // Country and Postcode.
    void WriteXML(XmlElement* parent) override;

private:
    QString fao_;
    QString numberName_;
    QString street_;
    QString locality_;
    QString town_;
    QString county_;
    QString country_;
    QString postcode_;
};

// Telephone numbers and e-mail address.
class TElectronicAddress : public TCustomData {
public:
    using TCustomData::TCustomData;

    const QString& EMail() const { return email_; }
    const QString& HomePhone() const { return homePhone_; }
    const QString& MobilePhone() const { return mobilePhone_; }
    const QString& WorkPhone() const { return workPhone_; }

    void SetEMail(const QString& v) { SetField(email_, v); }
    void SetHomePhone(const QString& v) { SetField(homePhone_, v); }
    void SetMobilePhone(const QString& v) { SetField(mobilePhone_, v); }
    void SetWorkPhone(const QString& v) { SetField(workPhone_, v); }

    void Assign(const TCustomData* source) override;
    void Clear() override;
    // Appends "Telephone" (Home, Work, Mobile) and "E-Mail" (Address) to parent.
    void WriteXML(XmlElement* parent) override;

private:
    QString email_;
    QString homePhone_;
    QString mobilePhone_;
    QString workPhone_;
};

} // namespace quote
