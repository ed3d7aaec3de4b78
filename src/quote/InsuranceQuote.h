#pragma once
// The service's answer to a quote request: an approval code, the insurance premium tax rate
// and named offers, one of which the user accepts.
#include "quote/CustomData.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace quote {

// One offer of a quote. Cost, Damage and Theft are the amounts as the service gave them
// (texts), or Null when it gave none; an accepted offer's excesses may be replaced by
// currency values.
struct TInsuranceOffer {
    QString Name;
    bool ThirdParty = false;
    QVariant Cost;
    QVariant Damage;
    QVariant Theft;
};

class TInsuranceQuote : public TCustomData {
public:
    using TCustomData::TCustomData;
    ~TInsuranceQuote() override;

    bool Accepted() const { return accepted_; }
    const QString& Approval() const { return approval_; }
    // The insurance premium tax rate from the service; set directly by the reply reader.
    double IPT = 0.0;

    // An empty approval also clears the offers.
    void SetApproval(const QString& text);
    // Adds an offer under its name; a name already held (ignoring case) is ignored.
    void AddOffer(const QString& name, const QVariant& cost, const QVariant& damage,
                  const QVariant& theft, bool thirdParty);
    int GetOfferCount() const { return static_cast<int>(offers_.size()); }
    // The offer at index in name order; EListError outside 0 .. count - 1.
    const TInsuranceOffer& GetOffer(int index) const;
    // Keeps only the offer of that name (ignoring case), gives it the damage and theft
    // amounts that are not Null, and marks the quote accepted (a minor change). A name that
    // matches no offer leaves none.
    void AcceptOffer(const QString& name, const QVariant& damage, const QVariant& theft);
    // Accepted, a 38-character approval (a GUID in braces) and exactly one offer.
    bool IsComplete() const;
    // Accepted := false, without a notification.
    void ClearAccepted() { accepted_ = false; }

    // Empty approval, no offers, not accepted.
    void Clear() override;

private:
    QString approval_;
    bool accepted_ = false;
    std::vector<std::unique_ptr<TInsuranceOffer>> offers_; // sorted by name, ignoring case
};

} // namespace quote
