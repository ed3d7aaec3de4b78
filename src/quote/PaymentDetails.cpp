/*
 * Stores how a contact pays and writes it as a "Payment" element whose content depends on the
 * payment type. The payment object owns a card and an invoice address, created and released
 * through CreateParts and FreeParts, and relays their notifications. Choosing payment on account
 * reaches back to the owning contact to fill the invoice address. Card dates are checked before
 * they are stored.
 */
#include "quote/PaymentDetails.h"

#include "quote/ContactName.h"
#include "quote/PostalAddress.h"
#include "quote/QuoteDates.h"
#include "quote/VemkoContact.h"
#include "quote/XmlDom.h"
#include "quote/XmlValues.h"

namespace quote {

namespace {

// A month-and-year setter: the value is checked before anything is stored.
void setMonthYear(const QString& value, const QString& caption, QString& checked)
{
    // Filled in beforehand so that an empty value passes unchecked and clears the date.
    checked = value;
    if (!value.isEmpty())
        CheckMonthYear(value, caption, checked);
}

} // namespace

void TCreditCardDetails::SetIssueDate(const QString& v)
{
    // An unchanged value returns early, without a new check.
    if (v == issueDate_)
        return;
    QString checked;
    setMonthYear(v, QStringLiteral("card issue date"), checked);
    // Reached once the check has passed; if it raises, the old date is still in place.
    SetField(issueDate_, checked);
}

void TCreditCardDetails::SetExpiryDate(const QString& v)
{
    if (v == expiryDate_)
        return;
    QString checked;
    setMonthYear(v, QStringLiteral("card expiry date"), checked);
    SetField(expiryDate_, checked);
}

void TCreditCardDetails::Assign(const TCustomData* source)
{
    const auto* s = dynamic_cast<const TCreditCardDetails*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    UpdateBracket bracket(*this);
    SetCardType(s->cardType_);
    SetNameOnCard(s->nameOnCard_);
    SetNumber(s->number_);
    SetIssueDate(s->issueDate_);
    SetIssueNumber(s->issueNumber_);
    SetExpiryDate(s->expiryDate_);
    SetSignatureMatch(s->signatureMatch_);
    SetValidationDigits(s->validationDigits_);
}

void TCreditCardDetails::Clear()
{
    UpdateBracket bracket(*this);
    SetCardType({});
    SetNameOnCard({});
    SetNumber({});
    SetIssueDate({});
    SetIssueNumber(0);
    SetExpiryDate({});
    SetSignatureMatch(false);
    SetValidationDigits({});
}

void TCreditCardDetails::WriteXML(XmlElement* parent)
{
    // The card type belongs to the payment element handed in, while the remaining values go on the
    // new child.
    parent->setAttribute(QStringLiteral("Type"), cardType_);
    XmlElement* card = parent->appendElement(QStringLiteral("CreditCard"));
    card->setAttribute(QStringLiteral("Number"), number_);
    card->setAttribute(QStringLiteral("Validation"), validationDigits_);
    card->setAttribute(QStringLiteral("NameOnCard"), nameOnCard_);
    card->setAttribute(QStringLiteral("Issued"), issueDate_);
    card->setAttribute(QStringLiteral("Expires"), expiryDate_);
    card->setAttribute(QStringLiteral("IssueNumber"), QString::number(issueNumber_));
    card->setAttribute(QStringLiteral("SignatureMatch"), FlagText(signatureMatch_));
}

TPaymentDetails::TPaymentDetails(TCustomData* owner) : TCustomData(owner) {}

TPaymentDetails::~TPaymentDetails() = default;

void TPaymentDetails::CreateParts()
{
    // Each part gets this object as its owner and is relayed as soon as it exists.
    creditCard_ = Create<TCreditCardDetails>(this);
    RelayPart(creditCard_.get());
    invoiceAddress_ = Create<TPostalAddress>(this);
    RelayPart(invoiceAddress_.get());
}

void TPaymentDetails::FreeParts()
{
    // Assigned directly instead of through SetField, and before the parts go, so the type no
    // longer points to a card or an address.
    paymentType_ = ptNone;
    invoiceAddress_.reset();
    creditCard_.reset();
}

TVemkoWizardContact& TPaymentDetails::Contact() const
{
    // A missing owner also yields null here and raises the same error as one of another class.
    auto* contact = dynamic_cast<TVemkoWizardContact*>(Owner());
    if (!contact)
        throw EConvertError(QStringLiteral("Invalid class typecast"));
    return *contact;
}

void TPaymentDetails::SetPaymentType(TVemkoPaymentType type)
{
    if (type == paymentType_)
        return;
    // The contact is looked up first, so that an owner of another class changes nothing.
    TVemkoWizardContact* contact =
        type == ptAccount && invoiceAddress_->IsEmpty() ? &Contact() : nullptr;
    UpdateBracket bracket(*this);
    paymentType_ = type;
    if (type == ptAccount) {
        if (contact) {
            invoiceAddress_->Assign(&contact->PostalAddress());
            // Follows the copy so that the contact's name stands, whatever addressee the copy may
            // have brought along.
            invoiceAddress_->SetFAO(contact->Name().PlainName());
        }
        // Set even when the invoice address was already filled in. The other types leave the text
        // as it was.
        SetTypeText(QStringLiteral("Approved Account Holder"));
    }
    Changed();
}

void TPaymentDetails::Clear()
{
    UpdateBracket bracket(*this);
    // The parts are tested because they may not exist, as after FreeParts; SetPaymentType and
    // WriteXML have no such test and need them present.
    if (creditCard_)
        creditCard_->Clear();
    if (invoiceAddress_)
        invoiceAddress_->Clear();
    SetTypeText({});
    // SetPaymentType is not needed here, since its extra work applies to accounts alone.
    SetField(paymentType_, ptNone);
}

void TPaymentDetails::WriteXML(XmlElement* parent)
{
    XmlElement* payment = parent->appendElement(QStringLiteral("Payment"));
    switch (paymentType_) {
    case ptNone:
        payment->setAttribute(QStringLiteral("Type"), QStringLiteral("None"));
        break;
    case ptCard:
        // The card sets "Type" itself, from its card type; typeText_ is not written in this case.
        creditCard_->WriteXML(payment);
        break;
    case ptAccount:
        invoiceAddress_->WriteXML(payment->appendElement(QStringLiteral("Invoice")));
        payment->setAttribute(QStringLiteral("Type"), typeText_);
        break;
    case ptOther:
        payment->setAttribute(QStringLiteral("Type"), typeText_);
        break;
    }
}

} // namespace quote
