#pragma once
// The renter's own motor insurance, when the renter insures the rented vehicle.
#include "quote/CustomData.h"

#include <QDateTime>
#include <QString>

namespace quote {

class TInsuranceDetails : public TCustomData {
public:
    using TCustomData::TCustomData;

    const QString& CompanyName() const { return companyName_; }
    const QDateTime& ExpiryDate() const { return expiryDate_; }
    bool HaveCopy() const { return haveCopy_; }
    const QDateTime& IssueDate() const { return issueDate_; }
    const QString& PolicyNumber() const { return policyNumber_; }

    void SetCompanyName(const QString& v) { SetField(companyName_, v); }
    // An invalid date-time is no date.
    void SetExpiryDate(const QDateTime& v) { SetField(expiryDate_, v); }
    void SetHaveCopy(bool v) { SetField(haveCopy_, v); }
    void SetIssueDate(const QDateTime& v) { SetField(issueDate_, v); }
    void SetPolicyNumber(const QString& v) { SetField(policyNumber_, v); }

    // Copies CompanyName, PolicyNumber, IssueDate and ExpiryDate (not HaveCopy).
    void Assign(const TCustomData* source) override;
    void Clear() override;
    // Sets Company, PolicyNumber, Issued, Expires and HaveCopy on element.
    void WriteXML(XmlElement* element) override;

private:
    QString companyName_;
    QDateTime expiryDate_;
    bool haveCopy_ = false;
    QDateTime issueDate_;
    QString policyNumber_;
};

} // namespace quote
