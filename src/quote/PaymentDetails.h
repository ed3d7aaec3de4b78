#pragma once
// How the paying contact of a rental pays: by card, on account (with an invoice address) or
// otherwise.
#include "quote/CustomData.h"

#include <QString>

namespace quote {

class TPostalAddress;
class TVemkoWizardContact;

// A payment card. IssueDate and ExpiryDate are "mm/yyyy" texts. The validation digits are
// sent with a request and kept nowhere else: nothing writes them to a file or a log.
class TCreditCardDetails : public TCustomData {
public:
    using TCustomData::TCustomData;

    const QString& CardType() const { return cardType_; }
    const QString& NameOnCard() const { return nameOnCard_; }
    const QString& Number() const { return number_; }
    const QString& IssueDate() const { return issueDate_; }
    int IssueNumber() const { return issueNumber_; }
    const QString& ExpiryDate() const { return expiryDate_; }
    bool SignatureMatch() const { return signatureMatch_; }
    const QString& ValidationDigits() const { return validationDigits_; }

    void SetCardType(const QString& v) { SetField(cardType_, v); }
    void SetNameOnCard(const QString& v) { SetField(nameOnCard_, v); }
    void SetNumber(const QString& v) { SetField(number_, v); }
    // A non-empty value must be "mm/yyyy" ("card issue date"); a refused value raises and
    // is not stored.
    void SetIssueDate(const QString& v);
    void SetIssueNumber(int v) { SetField(issueNumber_, v); }
    // As SetIssueDate, with "card expiry date".
    void SetExpiryDate(const QString& v);
    void SetSignatureMatch(bool v) { SetField(signatureMatch_, v); }
    void SetValidationDigits(const QString& v) { SetField(validationDigits_, v); }

    // Nothing to check.
    virtual void Validate() {}

    // Copies all eight properties.
    void Assign(const TCustomData* source) override;
    void Clear() override;
    // Sets Type = CardType on parent (the "Payment" element) and appends "CreditCard" with
    // Number, Validation, NameOnCard, Issued, Expires, IssueNumber and SignatureMatch.
    void WriteXML(XmlElement* parent) override;

private:
    QString cardType_;
    QString nameOnCard_;
    QString number_;
    QString issueDate_;
    int issueNumber_ = 0;
    QString expiryDate_;
    bool signatureMatch_ = false;
    QString validationDigits_;
};

enum TVemkoPaymentType : int { ptNone = 0, ptCard = 1, ptAccount = 2, ptOther = 3 };

// Payment details of a paying contact; their owner is the contact.
class TPaymentDetails : public TCustomData {
public:
    explicit TPaymentDetails(TCustomData* owner = nullptr);
    ~TPaymentDetails() override;

    TCreditCardDetails& CreditCard() const { return *creditCard_; }
    TPostalAddress& InvoiceAddress() const { return *invoiceAddress_; }
    const QString& TypeText() const { return typeText_; }
    TVemkoPaymentType PaymentType() const { return paymentType_; }
    // The owning contact; EConvertError ("Invalid class typecast") when the owner is not a
    // rental's contact.
    TVemkoWizardContact& Contact() const;

    void SetTypeText(const QString& v) { SetField(typeText_, v); }
    // Type 2 (account) fills an empty invoice address from the contact's postal address,
    // with FAO = the contact's plain name, and sets TypeText to "Approved Account Holder".
    void SetPaymentType(TVemkoPaymentType type);

    void Clear() override;
    // Appends "Payment" to parent (the contact element) and writes the payment into it.
    void WriteXML(XmlElement* parent) override;

protected:
    void CreateParts() override;
    void FreeParts() override;

private:
    DataPtr<TCreditCardDetails> creditCard_;
    DataPtr<TPostalAddress> invoiceAddress_;
    QString typeText_;
    TVemkoPaymentType paymentType_ = ptNone;
};

} // namespace quote
