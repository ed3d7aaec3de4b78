/*
 * Copies, empties and writes out the postal and the electronic address of a contact. Both classes
 * work alike: Assign and Clear go through the setters, so each text passes through SetField of the
 * base class, within one UpdateBracket that spans the whole change. WriteXML reads the fields
 * directly and leaves the address as it is.
 */
#include "quote/PostalAddress.h"

#include "quote/XmlDom.h"

namespace quote {

bool TPostalAddress::IsEmpty() const
{
    return fao_.isEmpty() && numberName_.isEmpty() && street_.isEmpty() && locality_.isEmpty()
           && town_.isEmpty() && county_.isEmpty() && country_.isEmpty() && postcode_.isEmpty();
}

// A null source, or one of another type, fails the cast and is handed to the base class before a
// bracket is opened or a text changed here.
void TPostalAddress::Assign(const TCustomData* source)
{
    const auto* s = dynamic_cast<const TPostalAddress*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    UpdateBracket bracket(*this);
    SetFAO(s->fao_);
    SetNumberName(s->numberName_);
    SetStreet(s->street_);
    SetLocality(s->locality_);
    SetTown(s->town_);
    SetCounty(s->county_);
    SetCountry(s->country_);
    SetPostcode(s->postcode_);
}

// An address with an FAO still answers false to IsEmpty afterwards, because that test includes the
// text kept here.
void TPostalAddress::Clear()
{
    UpdateBracket bracket(*this);
    SetNumberName({});
    SetStreet({});
    SetLocality({});
    SetTown({});
    SetCounty({});
    SetCountry({});
    SetPostcode({});
}

// The attributes are set without a test for empty texts. The parent is used unchecked, so it must
// not be null.
void TPostalAddress::WriteXML(XmlElement* parent)
{
    XmlElement* e = parent->appendElement(QStringLiteral("PostalAddress"));
    e->setAttribute(QStringLiteral("FAO"), fao_);
    e->setAttribute(QStringLiteral("Number"), numberName_);
    e->setAttribute(QStringLiteral("Street"), street_);
    e->setAttribute(QStringLiteral("Locality"), locality_);
    e->setAttribute(QStringLiteral("Town"), town_);
    e->setAttribute(QStringLiteral("County"), county_);
    e->setAttribute(QStringLiteral("Country"), country_);
    e->setAttribute(QStringLiteral("Postcode"), postcode_);
}

void TElectronicAddress::Assign(const TCustomData* source)
{
    const auto* s = dynamic_cast<const TElectronicAddress*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    UpdateBracket bracket(*this);
    SetEMail(s->email_);
    SetHomePhone(s->homePhone_);
    SetMobilePhone(s->mobilePhone_);
    SetWorkPhone(s->workPhone_);
}

void TElectronicAddress::Clear()
{
    UpdateBracket bracket(*this);
    SetEMail({});
    SetHomePhone({});
    SetMobilePhone({});
    SetWorkPhone({});
}

// Adds two sibling elements straight to parent, with no element around them that belongs to this
// address.
void TElectronicAddress::WriteXML(XmlElement* parent)
{
    XmlElement* phone = parent->appendElement(QStringLiteral("Telephone"));
    phone->setAttribute(QStringLiteral("Home"), homePhone_);
    phone->setAttribute(QStringLiteral("Work"), workPhone_);
    phone->setAttribute(QStringLiteral("Mobile"), mobilePhone_);
    XmlElement* mail = parent->appendElement(QStringLiteral("E-Mail"));
    mail->setAttribute(QStringLiteral("Address"), email_);
}

} // namespace quote
