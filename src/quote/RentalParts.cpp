/*
 * Holds three small parts of a rental: mileage thresholds, the details of the vehicle's return,
 * and the green card with its countries. Each copies itself from an object of its own type and
 * leaves other sources to the base class. Clear() puts back the starting values. The return
 * details and the green card also write themselves as XML, and the card's country list stays
 * sorted without regard to case.
 */
#include "quote/RentalParts.h"

#include "quote/QuoteDates.h"
#include "quote/XmlDom.h"

#include <algorithm>

namespace quote {

// ---- TMileageDetails ------------------------------------------------------------------

void TMileageDetails::SetHighMileage(quint16 v)
{
    UpdateBracket bracket(*this);
    high_ = v;
}

void TMileageDetails::SetModerateMileage(quint16 v)
{
    UpdateBracket bracket(*this);
    moderate_ = v;
}

void TMileageDetails::SetLowMileage(quint16 v)
{
    UpdateBracket bracket(*this);
    low_ = v;
}

void TMileageDetails::AssignTo(QStringList& captions, QList<int>& values) const
{
    // Both lists are refilled in step, so one index serves caption and value. Each value is the
    // lower bound of its band, from the highest band down: thresholds 400, 200 and 50 give
    // "Extreme (400+ mpd)" with 400, "High (200 - 400 mpd)" with 200, "Moderate (50 - 200 mpd)"
    // with 50 and "Low (0 - 50 mpd)" with 0.
    captions.clear();
    values.clear();
    captions << QStringLiteral("Extreme (%1+ mpd)").arg(high_);
    values << high_;
    captions << QStringLiteral("High (%1 - %2 mpd)").arg(moderate_).arg(high_);
    values << moderate_;
    captions << QStringLiteral("Moderate (%1 - %2 mpd)").arg(low_).arg(moderate_);
    values << low_;
    captions << QStringLiteral("Low (0 - %1 mpd)").arg(low_);
    values << 0;
}

void TMileageDetails::Assign(const TCustomData* source)
{
    const auto* s = dynamic_cast<const TMileageDetails*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    SetHighMileage(s->high_);
    SetModerateMileage(s->moderate_);
    SetLowMileage(s->low_);
}

void TMileageDetails::Clear()
{
    // Clearing restores default thresholds rather than zeros, which would make the bands from
    // AssignTo() collapse.
    SetHighMileage(400);
    SetModerateMileage(200);
    SetLowMileage(50);
}

// ---- TRentalReturnDetails -------------------------------------------------------------

void TRentalReturnDetails::Assign(const TCustomData* source)
{
    const auto* s = dynamic_cast<const TRentalReturnDetails*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    // The outer bracket holds the three setters together as one update.
    UpdateBracket bracket(*this);
    SetCondition(s->condition_);
    SetDate(s->date_);
    SetMileage(s->mileage_);
}

void TRentalReturnDetails::Clear()
{
    UpdateBracket bracket(*this);
    SetCondition({});
    SetDate({});
    SetMileage(0);
}

void TRentalReturnDetails::WriteXML(XmlElement* completion)
{
    completion->setAttribute(QStringLiteral("Condition"), condition_);
    completion->setAttribute(QStringLiteral("Date"), FormatXMLDate(date_));
    completion->setAttribute(QStringLiteral("Mileage"), QString::number(mileage_));
}

// ---- TGreenCard -----------------------------------------------------------------------

void TGreenCard::AddCountry(const QString& name)
{
    const auto less = [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    // The binary search needs countries_ sorted by this same comparison; inserting at the position
    // found keeps it so.
    const auto at = std::lower_bound(countries_.begin(), countries_.end(), name, less);
    // The position found is the first entry not below name, so a duplicate could only be there.
    // After "France", adding "FRANCE" changes nothing and the first spelling stays.
    if (at == countries_.end() || at->compare(name, Qt::CaseInsensitive) != 0)
        countries_.insert(at, name);
}

void TGreenCard::DeleteCountry(int index)
{
    // The index counts in sorted order, so adding or deleting a country can shift the index of the
    // others.
    if (index < 0 || index >= countries_.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    countries_.removeAt(index);
}

void TGreenCard::Assign(const TCustomData* source)
{
    const auto* s = dynamic_cast<const TGreenCard*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    UpdateBracket bracket(*this);
    // The source list is already sorted and free of duplicates, so it is copied whole instead of
    // country by country, with one change reported for both fields.
    countries_ = s->countries_;
    number_ = s->number_;
    Changed();
}

void TGreenCard::Clear()
{
    UpdateBracket bracket(*this);
    // A change is reported for the countries just when there were some to remove.
    if (!countries_.isEmpty()) {
        countries_.clear();
        Changed();
    }
    SetNumber({});
}

void TGreenCard::WriteXML(XmlElement* parent)
{
    // Without countries there is no card to send, and a number that is set is not written either.
    if (countries_.isEmpty())
        return;
    XmlElement* card = parent->appendElement(QStringLiteral("GreenCard"));
    card->setAttribute(QStringLiteral("Number"), number_);
    // The countries come out in the sorted order of the list, not in the order they were added.
    for (const QString& country : countries_)
        card->appendElement(QStringLiteral("Country"))->setAttribute(QStringLiteral("Name"), country);
}

} // namespace quote
