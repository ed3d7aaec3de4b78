/*
 * Holds the setters' bulk operations for a renter's own policy: copying from another object,
 * emptying, and writing out as attributes. Copying and emptying go through the setters, within one
 * update bracket each.
 */
#include "quote/InsuranceDetails.h"

#include "quote/QuoteDates.h"
#include "quote/XmlDom.h"
#include "quote/XmlValues.h"

namespace quote {

void TInsuranceDetails::Assign(const TCustomData* source)
{
    // A source of another class, or null, fails the cast and is handed to the base class before
    // anything here changes.
    const auto* s = dynamic_cast<const TInsuranceDetails*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    UpdateBracket bracket(*this);
    SetCompanyName(s->companyName_);
    SetPolicyNumber(s->policyNumber_);
    SetIssueDate(s->issueDate_);
    SetExpiryDate(s->expiryDate_);
}

void TInsuranceDetails::Clear()
{
    UpdateBracket bracket(*this);
    SetCompanyName({});
    SetPolicyNumber({});
    SetIssueDate({});
    SetExpiryDate({});
    SetHaveCopy(false);
}

void TInsuranceDetails::WriteXML(XmlElement* element)
{
    element->setAttribute(QStringLiteral("Company"), companyName_);
    element->setAttribute(QStringLiteral("PolicyNumber"), policyNumber_);
    // Both dates go out through FormatXMLDate, the flag through FlagText.
    element->setAttribute(QStringLiteral("Issued"), FormatXMLDate(issueDate_));
    element->setAttribute(QStringLiteral("Expires"), FormatXMLDate(expiryDate_));
    element->setAttribute(QStringLiteral("HaveCopy"), FlagText(haveCopy_));
}

} // namespace quote
