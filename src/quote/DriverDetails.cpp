/*
 * Holds a driver's details with the licence, disclaimers and employer as parts, and keeps
 * dependent values in step. Changes of the parts arrive at PartChanged, which can take the birth
 * date and gender from a licence number that matches the contact's name, and then passes the
 * change on to the driver's listeners. Setting a birth date can in turn set the licence expiry, so
 * control may re-enter PartChanged. The owner is expected to be a contact, and its owner a rental;
 * where they are not, the derivations are skipped, but Validate fails. WriteXML writes the whole
 * state under one element.
 */
#include "quote/DriverDetails.h"

#include "quote/ContactName.h"
#include "quote/LicenceUtils.h"
#include "quote/PostalAddress.h"
#include "quote/QuoteDates.h"
#include "quote/VemkoContact.h"
#include "quote/VemkoWizardRental.h"
#include "quote/XmlDom.h"
#include "quote/XmlValues.h"

#include <algorithm>

namespace quote {

namespace {

// The value to store for a month-and-year setter; a non-empty value must pass the check.
QString checkedMonthYear(const QString& value, const QString& caption)
{
    QString checked = value;
    // An empty value skips the check, so Clear can empty the dates through the ordinary setters.
    if (!value.isEmpty())
        CheckMonthYear(value, caption, checked);
    return checked;
}

QString monthYearOf(const QDate& date)
{
    // 5 March 1980 gives "03/1980"; an invalid date gives an empty string.
    return date.toString(QStringLiteral("MM/yyyy"));
}

} // namespace

// ---- TDrivingLicense ------------------------------------------------------------------

TDrivingLicense::TDrivingLicense(TCustomData* owner) : TCustomData(owner) {}

TDrivingLicense::~TDrivingLicense() = default;

void TDrivingLicense::CreateParts()
{
    address_ = Create<TPostalAddress>(this);
    // A relayed address change keeps the address as its sender. The driver's PartChanged therefore
    // does not take it for a change of the licence itself.
    RelayPart(address_.get());
}

void TDrivingLicense::FreeParts()
{
    address_.reset();
}

void TDrivingLicense::SetAddress(const TPostalAddress* address)
{
    // Handing the licence its own address does nothing. Otherwise a change is counted even if the
    // values turn out equal, and null empties the address instead of removing it.
    if (address == address_.get())
        return;
    UpdateBracket bracket(*this);
    if (address)
        address_->Assign(address);
    else
        address_->Clear();
    Changed();
}

void TDrivingLicense::SetExpiryDate(const QString& v)
{
    // A value equal to the stored one is not checked again. The check runs before SetField opens
    // its bracket, so a rejected date leaves the field and the counts as they were.
    if (v != expiryDate_)
        SetField(expiryDate_, checkedMonthYear(v, QStringLiteral("driving licence expiry date")));
}

void TDrivingLicense::SetIssueDate(const QString& v)
{
    if (v != issueDate_)
        SetField(issueDate_, checkedMonthYear(v, QStringLiteral("driving licence issue date")));
}

void TDrivingLicense::SetPassDate(const QString& v)
{
    if (v != passDate_)
        SetField(passDate_, checkedMonthYear(v, QStringLiteral("driving licence pass date")));
}

bool TDrivingLicense::IsForeign() const
{
    return typeName_.compare(QLatin1String("Foreign"), Qt::CaseInsensitive) == 0;
}

void TDrivingLicense::Assign(const TCustomData* source)
{
    const auto* s = dynamic_cast<const TDrivingLicense*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    // One bracket around all the setters, so the licence announces itself once, after the last
    // value is in place, and PartChanged sees the new number and type together.
    UpdateBracket bracket(*this);
    SetAddress(s->address_.get());
    SetNumber(s->number_);
    SetExpiryDate(s->expiryDate_);
    SetIssueDate(s->issueDate_);
    SetPassDate(s->passDate_);
    SetPenaltyPoints(s->penaltyPoints_);
    SetSeen(s->seen_);
    SetTypeName(s->typeName_);
}

void TDrivingLicense::Clear()
{
    UpdateBracket bracket(*this);
    // Null while the object has been constructed but not initialised.
    if (address_)
        address_->Clear();
    SetNumber({});
    SetExpiryDate({});
    SetIssueDate({});
    SetPassDate({});
    SetTypeName({});
    SetPenaltyPoints(0);
    SetSeen(false);
}

// ---- TDriverDisclaimers ---------------------------------------------------------------

void TDriverDisclaimers::Assign(const TCustomData* source)
{
    const auto* s = dynamic_cast<const TDriverDisclaimers*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    UpdateBracket bracket(*this);
    SetAccident(s->accident_);
    SetConviction(s->conviction_);
    SetLicense(s->license_);
    SetMedical(s->medical_);
    SetRefused(s->refused_);
}

void TDriverDisclaimers::Clear()
{
    UpdateBracket bracket(*this);
    SetAccident(tsUnknown);
    SetConviction(tsUnknown);
    SetLicense(tsUnknown);
    SetMedical(tsUnknown);
    SetRefused(tsUnknown);
}

// ---- TDriverConviction ----------------------------------------------------------------

TDriverConviction::TDriverConviction(const QString& code, const QString& text2, const QString& text3,
                                     const QString& date)
    : TConviction(code, text2, text3), date_(checkedMonthYear(date, QStringLiteral("conviction date")))
{
}

// ---- TDriverDetails -------------------------------------------------------------------

TDriverDetails::TDriverDetails(TCustomData* owner) : TCustomData(owner) {}

TDriverDetails::~TDriverDetails() = default;

void TDriverDetails::CreateParts()
{
    const auto relay = [this](TCustomData* part) {
        TCustomDataEventHandler* handler = RelayPart(part);
        // Replaces the plain relay that RelayPart installed, so that PartChanged runs before the
        // driver's listeners hear of the change. Numbered notifications keep the standard relay.
        handler->OnChange = [this](TCustomDataEventHandler*, TCustomData* sender) { PartChanged(sender); };
    };
    disclaimers_ = Create<TDriverDisclaimers>(this);
    relay(disclaimers_.get());
    drivingLicense_ = Create<TDrivingLicense>(this);
    relay(drivingLicense_.get());
    employer_ = Create<TPostalAddress>(this);
    relay(employer_.get());
}

void TDriverDetails::FreeParts()
{
    convictions_.clear();
    // Resetting a part runs its Free, which deletes the relay before the part clears itself, so no
    // late change comes back to PartChanged.
    employer_.reset();
    drivingLicense_.reset();
    disclaimers_.reset();
}

TVemkoWizardContact& TDriverDetails::GetContact() const
{
    // A missing owner fails the cast just as one of another class does.
    auto* contact = dynamic_cast<TVemkoWizardContact*>(Owner());
    if (!contact)
        throw EConvertError(QStringLiteral("Invalid class typecast"));
    return *contact;
}

void TDriverDetails::PartChanged(TCustomData* sender)
{
    if (sender == drivingLicense_.get()) {
        const TDrivingLicense& licence = *drivingLicense_;
        // Must be worked out before the next line overwrites the remembered number. Going from
        // "JONES/753142/PA9XY" to "" counts as emptied; a later change with the number still ""
        // does not.
        const bool emptied = licence.Number().isEmpty() && !lastLicenceNumber_.isEmpty();
        lastLicenceNumber_ = licence.Number();
        if (licence.Number().isEmpty()) {
            // The birth date follows the number when it is emptied (not a change of its own).
            // Other changes of a licence without a number leave the birth date alone: the
            // expiry that SetDateOfBirth defaults would otherwise wipe the date just set.
            if (emptied)
                dateOfBirth_ = QDate();
        } else if (const auto* contact = dynamic_cast<const TVemkoWizardContact*>(Owner());
                   contact && !licence.IsForeign()) {
            QDate birth;
            int sex = SexUnknown;
            // The birth date and sex are used only on a match; a number that does not fit the name
            // leaves the driver's values alone.
            if (LicenceMatchesName(licence.Number(), contact->Name(), &birth, &sex)) {
                UpdateBracket bracket(*this);
                // This may set the licence expiry, which brings control back here with the same
                // number. The second pass ends because the same birth date yields the same expiry
                // text, and setting an equal text does nothing.
                SetDateOfBirth(birth);
                SetGender(sex);
            }
        }
    }
    // Goes out for every part, whatever happened above, and does not wait for an open bracket of
    // the driver. The bracket above has closed by now, so unless an outer one is open, listeners
    // hear of the driver's change before the licence's.
    NotifyChange(sender);
}

void TDriverDetails::SetDisclaimers(const TDriverDisclaimers* v)
{
    if (v == disclaimers_.get())
        return;
    UpdateBracket bracket(*this);
    if (v)
        disclaimers_->Assign(v);
    else
        disclaimers_->Clear();
    Changed();
}

void TDriverDetails::SetDrivingLicense(const TDrivingLicense* v)
{
    if (v == drivingLicense_.get())
        return;
    UpdateBracket bracket(*this);
    // When this changes the licence, its notification runs PartChanged before Assign returns, so
    // the birth date and gender may already have followed the new number.
    if (v)
        drivingLicense_->Assign(v);
    else
        drivingLicense_->Clear();
    Changed();
}

void TDriverDetails::SetEmployer(const TPostalAddress* v)
{
    if (v == employer_.get())
        return;
    UpdateBracket bracket(*this);
    if (v)
        employer_->Assign(v);
    else
        employer_->Clear();
    Changed();
}

void TDriverDetails::SetDateOfBirth(const QDate& date)
{
    UpdateBracket bracket(*this);
    if (date != dateOfBirth_) {
        dateOfBirth_ = date;
        Changed();
    }
    // Runs even when the date is unchanged, so an expiry emptied since is filled again. An invalid
    // date is stored but leaves the expiry alone.
    if (date.isValid()) {
        const QString& expiry = drivingLicense_->ExpiryDate();
        // The test for an empty text comes first, so MonthsBetween is not called without an
        // expiry. 840 months are 70 years: a birth in 03/1980 gives an expiry of 03/2050.
        if (expiry.isEmpty() || MonthsBetween(expiry, date) >= 0)
            drivingLicense_->SetExpiryDate(AddMonthsText(monthYearOf(date), 840));
    }
}

void TDriverDetails::SetEmploymentType(const QString& text)
{
    if (text == employmentType_)
        return;
    UpdateBracket bracket(*this);
    employmentType_ = text;
    if (const auto* contact = dynamic_cast<const TVemkoWizardContact*>(Owner())) {
        if (const auto* rental = dynamic_cast<const TVemkoWizardRental*>(contact->Owner())) {
            // The rental's first contact stands in as the employer when it is a company. An
            // employer address that already holds something is not overwritten.
            const TVemkoWizardContact* first = rental->ContactCount() > 0 ? rental->Contact(0) : nullptr;
            if (first && first->IsCompany() && employer_->IsEmpty())
                employer_->Assign(&first->PostalAddress());
        }
    }
    Changed();
}

void TDriverDetails::checkIndex(int index, int count) const
{
    // With two entries, 0 and 1 pass and 2 raises the error. Deletions call this before opening
    // their bracket, so a bad index changes nothing.
    if (index < 0 || index >= count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TDriverDetails::AddAccident(const QString& date)
{
    // Checked before anything is touched: a rejected date leaves the list, the disclaimer and the
    // change count as they were.
    const QString checked = checkedMonthYear(date, QStringLiteral("accident date"));
    UpdateBracket bracket(*this);
    accidents_.append(checked);
    disclaimers_->SetAccident(tsFalse);
    Changed();
}

QString TDriverDetails::Accident(int index) const
{
    checkIndex(index, AccidentCount());
    return accidents_.at(index);
}

void TDriverDetails::DeleteAccident(int index)
{
    checkIndex(index, AccidentCount());
    UpdateBracket bracket(*this);
    accidents_.removeAt(index);
    Changed();
}

void TDriverDetails::AddConviction(const QString& code, const QString& text2, const QString& text3,
                                   const QString& date)
{
    UpdateBracket bracket(*this);
    // The constructor checks the date and throws before anything is stored. The bracket then
    // closes with nothing counted by this call.
    convictions_.push_back(std::make_unique<TDriverConviction>(code, text2, text3, date));
    disclaimers_->SetConviction(tsFalse);
    Changed();
}

const TDriverConviction& TDriverDetails::Conviction(int index) const
{
    checkIndex(index, ConvictionCount());
    // Each conviction is a separate allocation, so the reference survives additions to the list
    // and ends when that conviction is deleted.
    return *convictions_[static_cast<size_t>(index)];
}

void TDriverDetails::DeleteConviction(int index)
{
    checkIndex(index, ConvictionCount());
    UpdateBracket bracket(*this);
    convictions_.erase(convictions_.begin() + index);
    Changed();
}

void TDriverDetails::AddMedicalCondition(const QString& text)
{
    UpdateBracket bracket(*this);
    const auto less = [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    // Finds the first entry not less than text, ignoring case, which keeps the list sorted. With
    // "Asthma" and "Epilepsy" stored, "Diabetes" goes between them, while "asthma" meets its equal
    // and is not added; the disclaimer and the change count are updated either way.
    const auto at = std::lower_bound(medicalConditions_.begin(), medicalConditions_.end(), text, less);
    if (at == medicalConditions_.end() || at->compare(text, Qt::CaseInsensitive) != 0)
        medicalConditions_.insert(at, text);
    disclaimers_->SetMedical(tsFalse);
    Changed();
}

QString TDriverDetails::MedicalCondition(int index) const
{
    checkIndex(index, MedicalConditionCount());
    return medicalConditions_.at(index);
}

void TDriverDetails::DeleteMedicalCondition(int index)
{
    checkIndex(index, MedicalConditionCount());
    UpdateBracket bracket(*this);
    medicalConditions_.removeAt(index);
    Changed();
}

void TDriverDetails::Validate()
{
    // A foreign licence passes without its number being looked at, and without needing a contact
    // as owner.
    if (drivingLicense_->IsForeign())
        return;
    if (!LicenceMatchesName(drivingLicense_->Number(), GetContact().Name()))
        throw EVemkoException(
            QStringLiteral("Driving license number is invalid or does not match drivers details."));
}

void TDriverDetails::Assign(const TCustomData* source)
{
    const auto* s = dynamic_cast<const TDriverDetails*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    UpdateBracket bracket(*this);
    // Has to precede SetEmployer: setting the type may fill an empty employer from the rental's
    // first contact, and the source's employer must have the last word, even when it is empty.
    SetEmploymentType(s->employmentType_);
    SetEmployer(s->employer_.get());
    SetDrivingLicense(s->drivingLicense_.get());
    SetResidenceType(s->residenceType_);
    SetResidenceTime(s->residenceTime_);
}

void TDriverDetails::Clear()
{
    UpdateBracket bracket(*this);
    // Each deletion opens a nested bracket, so the whole Clear still ends in a single notification
    // of the driver's own.
    while (!accidents_.isEmpty())
        DeleteAccident(AccidentCount() - 1);
    while (!convictions_.empty())
        DeleteConviction(ConvictionCount() - 1);
    while (!medicalConditions_.isEmpty())
        DeleteMedicalCondition(MedicalConditionCount() - 1);
    if (employer_)
        employer_->Clear();
    SetField(employmentType_, QString());
    // Stored directly, so this alone counts no change. Clearing the licence below may run
    // PartChanged, which at most empties the date again.
    dateOfBirth_ = QDate();
    if (drivingLicense_)
        drivingLicense_->Clear();
    gender_ = 0;
    SetResidenceType({});
    // A negative time stands for "not given" and is written as an empty text.
    SetResidenceTime(-1);
}

void TDriverDetails::WriteXML(XmlElement* element)
{
    element->setAttribute(QStringLiteral("DoB"), FormatXMLDate(dateOfBirth_));
    if (gender_ == SexMale)
        element->setAttribute(QStringLiteral("Gender"), QStringLiteral("Male"));
    else if (gender_ == SexFemale)
        element->setAttribute(QStringLiteral("Gender"), QStringLiteral("Female"));

    // An existing Residence element is reused, whereas the elements further down are appended on
    // each call. For a contact who is not a payee, it gets no attributes here.
    XmlElement* residence = element->firstChildNamed(QStringLiteral("Residence"));
    if (!residence)
        residence = element->appendElement(QStringLiteral("Residence"));
    const auto* contact = dynamic_cast<const TVemkoWizardContact*>(Owner());
    if (contact && contact->IsPayee()) {
        residence->setAttribute(QStringLiteral("Type"), residenceType_);
        // 0 is a real value and is written as "0".
        residence->setAttribute(QStringLiteral("Time"),
                                residenceTime_ < 0 ? QString() : QString::number(residenceTime_));
        XmlElement* employer = element->appendElement(QStringLiteral("Employer"));
        employer->setAttribute(QStringLiteral("Type"), employmentType_);
        // The Employer element with its type is there for a payee even when no address is known.
        if (!employer_->IsEmpty())
            employer_->WriteXML(employer);
    }

    const TDriverDisclaimers& d = *disclaimers_;
    XmlElement* disclaimers = element->appendElement(QStringLiteral("Disclaimers"));
    disclaimers->setAttribute(QStringLiteral("Accident"), QString::number(int(d.Accident())));
    disclaimers->setAttribute(QStringLiteral("Conviction"), QString::number(int(d.Conviction())));
    disclaimers->setAttribute(QStringLiteral("License"), QString::number(int(d.License())));
    disclaimers->setAttribute(QStringLiteral("Medical"), QString::number(int(d.Medical())));

    const TDrivingLicense& l = *drivingLicense_;
    XmlElement* licence = element->appendElement(QStringLiteral("License"));
    licence->setAttribute(QStringLiteral("Seen"), FlagText(l.Seen()));
    licence->setAttribute(QStringLiteral("Type"), l.TypeName());
    licence->setAttribute(QStringLiteral("Number"), l.Number());
    licence->setAttribute(QStringLiteral("Points"), QString::number(l.PenaltyPoints()));
    licence->setAttribute(QStringLiteral("IssueNumber"), QString::number(l.IssueNumber()));
    licence->setAttribute(QStringLiteral("Passed"), l.PassDate());
    licence->setAttribute(QStringLiteral("Issued"), l.IssueDate());
    licence->setAttribute(QStringLiteral("Expires"), l.ExpiryDate());
    // The address writes itself into the License element, so it has to follow the creation of that
    // element.
    l.Address().WriteXML(licence);

    // This container and the two below are written even when their lists are empty.
    XmlElement* accidents = element->appendElement(QStringLiteral("Accidents"));
    for (const QString& date : accidents_)
        accidents->appendElement(QStringLiteral("Accident"))->setAttribute(QStringLiteral("Date"), date);

    XmlElement* convictions = element->appendElement(QStringLiteral("Convictions"));
    for (const auto& c : convictions_) {
        XmlElement* e = convictions->appendElement(QStringLiteral("Conviction"));
        e->setAttribute(QStringLiteral("Code"), c->Code());
        e->setAttribute(QStringLiteral("Date"), c->Date());
    }

    XmlElement* medical = element->appendElement(QStringLiteral("MedicalConditions"));
    // The conditions come out in the case-insensitive order that AddMedicalCondition maintains,
    // not in the order of entry.
    for (const QString& code : medicalConditions_)
        medical->appendElement(QStringLiteral("MedicalCondition"))->setAttribute(QStringLiteral("Code"), code);
}

} // namespace quote
