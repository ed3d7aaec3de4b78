#pragma once
// What a driving contact of a rental declares: date of birth and sex, residence and
// employment, the driving licence, the declarations and the lists of accidents, motoring
// convictions and medical conditions.
#include "quote/CustomData.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace quote {

class TPostalAddress;
class TVemkoWizardContact;

// A driving licence. ExpiryDate, IssueDate and PassDate are "mm/yyyy" texts.
class TDrivingLicense : public TCustomData {
public:
    explicit TDrivingLicense(TCustomData* owner = nullptr);
    ~TDrivingLicense() override;

    TPostalAddress& Address() const { return *address_; }
    const QString& ExpiryDate() const { return expiryDate_; }
    const QString& IssueDate() const { return issueDate_; }
    int IssueNumber() const { return issueNumber_; }
    const QString& Number() const { return number_; }
    const QString& PassDate() const { return passDate_; }
    int PenaltyPoints() const { return penaltyPoints_; }
    bool Seen() const { return seen_; }
    const QString& TypeName() const { return typeName_; }

    // Copies the given address into the owned one; none clears it.
    void SetAddress(const TPostalAddress* address);
    // Non-empty dates must be "mm/yyyy" ("driving licence expiry date", "... issue date",
    // "... pass date"); a refused value raises and is not stored.
    void SetExpiryDate(const QString& v);
    void SetIssueDate(const QString& v);
    void SetPassDate(const QString& v);
    void SetIssueNumber(int v) { SetField(issueNumber_, v); }
    void SetNumber(const QString& v) { SetField(number_, v); }
    void SetPenaltyPoints(int v) { SetField(penaltyPoints_, v); }
    void SetSeen(bool v) { SetField(seen_, v); }
    // "Foreign" (any case) exempts the number from the name check.
    void SetTypeName(const QString& v) { SetField(typeName_, v); }

    // True for a licence of type "Foreign", in any case.
    bool IsForeign() const;

    // Copies everything but IssueNumber.
    void Assign(const TCustomData* source) override;
    // Empties everything but IssueNumber.
    void Clear() override;

protected:
    void CreateParts() override;
    void FreeParts() override;

private:
    DataPtr<TPostalAddress> address_;
    QString expiryDate_;
    QString issueDate_;
    int issueNumber_ = 0;
    QString number_;
    QString passDate_;
    int penaltyPoints_ = 0;
    bool seen_ = false;
    QString typeName_;
};

enum TTriState : int { tsUnknown = 0, tsFalse = 1, tsTrue = 2 };

// The driver's declarations (no accidents, no convictions, ...).
class TDriverDisclaimers : public TCustomData {
public:
    using TCustomData::TCustomData;

    TTriState Accident() const { return accident_; }
    TTriState Conviction() const { return conviction_; }
    TTriState License() const { return license_; }
    TTriState Medical() const { return medical_; }
    TTriState Refused() const { return refused_; }

    void SetAccident(TTriState v) { SetField(accident_, v); }
    void SetConviction(TTriState v) { SetField(conviction_, v); }
    void SetLicense(TTriState v) { SetField(license_, v); }
    void SetMedical(TTriState v) { SetField(medical_, v); }
    void SetRefused(TTriState v) { SetField(refused_, v); }

    void Assign(const TCustomData* source) override;
    void Clear() override;

private:
    TTriState accident_ = tsUnknown;
    TTriState conviction_ = tsUnknown;
    TTriState license_ = tsUnknown;
    TTriState medical_ = tsUnknown;
    TTriState refused_ = tsUnknown;
};

// A motoring conviction: its code and two further texts, which are kept but not sent.
class TConviction {
public:
    TConviction(const QString& code, const QString& text2, const QString& text3)
        : code_(code), text2_(text2), text3_(text3) {}
    virtual ~TConviction() = default;

    const QString& Code() const { return code_; }
    const QString& Text2() const { return text2_; }
    const QString& Text3() const { return text3_; }

private:
    QString code_;
    QString text2_;
    QString text3_;
};

// A conviction of a driver, with its "mm/yyyy" date (checked, "conviction date").
class TDriverConviction : public TConviction {
public:
    TDriverConviction(const QString& code, const QString& text2, const QString& text3, const QString& date);
    const QString& Date() const { return date_; }

private:
    QString date_;
};

class TDriverDetails : public TCustomData {
public:
    explicit TDriverDetails(TCustomData* owner = nullptr);
    ~TDriverDetails() override;

    TDriverDisclaimers& Disclaimers() const { return *disclaimers_; }
    TDrivingLicense& DrivingLicense() const { return *drivingLicense_; }
    TPostalAddress& Employer() const { return *employer_; }
    const QString& EmploymentType() const { return employmentType_; }
    const QString& ResidenceType() const { return residenceType_; }
    // -1 when not given.
    int ResidenceTime() const { return residenceTime_; }
    // A null date when unknown.
    const QDate& DateOfBirth() const { return dateOfBirth_; }
    // 0 unknown, 1 male, 2 female.
    int Gender() const { return gender_; }

    // The owning contact; EConvertError ("Invalid class typecast") for another owner.
    TVemkoWizardContact& GetContact() const;

    // Copy the given object into the owned part (none clears it).
    void SetDisclaimers(const TDriverDisclaimers* v);
    void SetDrivingLicense(const TDrivingLicense* v);
    void SetEmployer(const TPostalAddress* v);

    // Also defaults an empty licence expiry, or one not after the birth month, to the birth
    // month seventy years on.
    void SetDateOfBirth(const QDate& date);
    void SetGender(int v) { SetField(gender_, v); }
    // When the rental's first contact is a firm and the employer address is empty, the
    // employer address becomes that firm's postal address.
    void SetEmploymentType(const QString& text);
    void SetResidenceType(const QString& v) { SetField(residenceType_, v); }
    void SetResidenceTime(int v) { SetField(residenceTime_, v); }

    // Accidents ("mm/yyyy", checked as "accident date"), in order of adding, repeats kept.
    void AddAccident(const QString& date);
    int AccidentCount() const { return static_cast<int>(accidents_.size()); }
    QString Accident(int index) const;
    void DeleteAccident(int index);

    // Convictions in order of adding, repeats kept.
    void AddConviction(const QString& code, const QString& text2, const QString& text3, const QString& date);
    int ConvictionCount() const { return static_cast<int>(convictions_.size()); }
    const TDriverConviction& Conviction(int index) const;
    void DeleteConviction(int index);

    // Medical conditions, kept sorted; an equal text (ignoring case) is not added twice.
    void AddMedicalCondition(const QString& text);
    int MedicalConditionCount() const { return static_cast<int>(medicalConditions_.size()); }
    QString MedicalCondition(int index) const;
    void DeleteMedicalCondition(int index);

    // EVemkoException "Driving license number is invalid or does not match drivers
    // details." unless the licence is foreign or its number fits the contact's name.
    virtual void Validate();

    // Copies EmploymentType, Employer, DrivingLicense, ResidenceType and ResidenceTime.
    void Assign(const TCustomData* source) override;
    void Clear() override;
    // Writes the driver onto the "Contact" element.
    void WriteXML(XmlElement* element) override;

protected:
    void CreateParts() override;
    void FreeParts() override;

private:
    void PartChanged(TCustomData* sender);
    void checkIndex(int index, int count) const;

    DataPtr<TDriverDisclaimers> disclaimers_;
    DataPtr<TDrivingLicense> drivingLicense_;
    DataPtr<TPostalAddress> employer_;
    QString employmentType_;
    QString residenceType_;
    int residenceTime_ = -1;
    QDate dateOfBirth_;
    int gender_ = 0;
    QStringList accidents_;
    std::vector<std::unique_ptr<TDriverConviction>> convictions_;
    QStringList medicalConditions_;
    QString lastLicenceNumber_; // the licence number at its last notification
};

} // namespace quote
