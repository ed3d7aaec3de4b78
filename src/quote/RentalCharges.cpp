/*
 * Keeps the charges of a rental and writes them as XML. TRentalCharges owns the list of additional
 * charges and the quote as parts, and computes the total cost from the list when a new base
 * revenue is set. The list holds plain pointers to its charges, sorted by code, and relies on a
 * destroy handler on each charge to drop the entry when that charge goes away. Update brackets
 * group the changes a method makes.
 */
#include "quote/RentalCharges.h"
#include "quote/SortedSearch.h"

#include "quote/InsuranceQuote.h"
#include "quote/XmlDom.h"
#include "quote/XmlValues.h"

namespace quote {

// ---- TAdditionalCharge ----------------------------------------------------------------

TAdditionalCharge::TAdditionalCharge(TCustomData* owner, const QString& code, const QString& description,
                                     Currency cost, int kind)
    : TCustomData(owner), code_(code), description_(description), cost_(cost), kind_(kind)
{
}

void TAdditionalCharge::Assign(const TCustomData* source)
{
    const auto* s = dynamic_cast<const TAdditionalCharge*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    // Code, description and kind are fixed at construction, so the cost is the one value taken
    // over from the source.
    SetCost(s->cost_);
}

void TAdditionalCharge::WriteXML(XmlElement* parent)
{
    XmlElement* e = parent->appendElement(QStringLiteral("Charge"));
    e->setAttribute(QStringLiteral("Code"), code_);
    e->setAttribute(QStringLiteral("Cost"), AmountText(cost_));
    // Revenue is tested first: a charge with both flags (kind 3) is written as "Revenue", which
    // matches the total it is counted in.
    e->setAttribute(QStringLiteral("Type"), IsRevenue()   ? QStringLiteral("Revenue")
                                            : IsPremium() ? QStringLiteral("Premium")
                                                          : QStringLiteral("Other"));
    e->setText(description_);
}

// ---- TAdditionalChargesList -----------------------------------------------------------

TAdditionalChargesList::~TAdditionalChargesList() = default;

int TAdditionalChargesList::indexOf(const QString& code, bool& found) const
{
    // The binary search depends on entries_ staying sorted by code. When the code is absent, the
    // result is the place where it has to be inserted.
    return sortedIndexOf(entries_, code, [](const auto& e) -> const QString& { return e.code; }, found);
}

TAdditionalCharge* TAdditionalChargesList::AddCharge(const QString& code, const QString& description,
                                                     Currency cost, int kind)
{
    UpdateBracket bracket(*this);
    bool found = false;
    const int at = indexOf(code, found);
    // Thrown before the charge is created, so a duplicate code leaves the list as it was.
    if (found)
        throw EStringListError(QStringLiteral("The list already holds an entry named \"%1\"").arg(code));
    DataPtr<TAdditionalCharge> charge = Create<TAdditionalCharge>(this, code, description, cost, kind);
    TCustomDataEventHandler* handler = RelayPart(charge.get());
    // Covers a charge that is freed from outside as well as one freed by Clear(). Without this
    // handler the entry would keep a dangling pointer.
    handler->OnDestroy = [this](TCustomDataEventHandler*, TCustomData* sender) {
        removeCharge(sender);
    };
    // Inserting at the index the search returned keeps the order that later searches need;
    // entries_ must not change between the two steps.
    entries_.insert(at, Entry{code, charge.get()});
    Changed();
    // Up to here the local pointer owns the charge, so an exception thrown earlier does not leak
    // it. The list keeps just a plain pointer.
    return charge.release();
}

void TAdditionalChargesList::removeCharge(TCustomData* charge)
{
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        // Matched by address, since the charge is being destroyed at this moment and its code
        // should not be read. A sender that is not in the list is ignored.
        if (entries_.at(i).charge == charge) {
            UpdateBracket bracket(*this);
            entries_.removeAt(i);
            Changed();
            return;
        }
    }
}

TAdditionalCharge* TAdditionalChargesList::Charge(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return entries_.at(index).charge;
}

TAdditionalCharge* TAdditionalChargesList::Find(const QString& code) const
{
    bool found = false;
    const int at = indexOf(code, found);
    return found ? entries_.at(at).charge : nullptr;
}

Currency TAdditionalChargesList::RevenueTotal() const
{
    Currency total;
    for (const Entry& e : entries_)
        if (e.charge->IsRevenue())
            total += e.charge->Cost();
    return total;
}

Currency TAdditionalChargesList::OtherTotal() const
{
    Currency total;
    for (const Entry& e : entries_)
        if (e.charge->IsOther())
            total += e.charge->Cost();
    return total;
}

Currency TAdditionalChargesList::PremiumTotal() const
{
    Currency total;
    for (const Entry& e : entries_)
        if (e.charge->IsPremium() && !e.charge->IsRevenue())
            total += e.charge->Cost();
    return total;
}

void TAdditionalChargesList::Assign(const TCustomData* source)
{
    const auto* s = dynamic_cast<const TAdditionalChargesList*>(source);
    if (!s) {
        TCustomData::Assign(source);
        return;
    }
    // Without this test, assigning a list to itself would clear the source before anything was
    // copied.
    if (s == this)
        return;
    UpdateBracket bracket(*this);
    Clear();
    // New charges are created rather than shared, so each list has its own objects and registers
    // its own destroy handlers.
    for (const Entry& e : s->entries_)
        AddCharge(e.charge->Code(), e.charge->Description(), e.charge->Cost(), e.charge->Kind());
}

void TAdditionalChargesList::Clear()
{
    if (entries_.isEmpty())
        return;
    UpdateBracket bracket(*this);
    while (!entries_.isEmpty()) {
        // The pointer is copied out first because Free() removes the entry it came from. That
        // removal is also what ends the loop. Working from the back means no other entries have to
        // move.
        TAdditionalCharge* charge = entries_.last().charge;
        charge->Free(); // its destroy handler takes it out of the list
        Changed();
    }
}

void TAdditionalChargesList::WriteXML(XmlElement* parent)
{
    for (const Entry& e : entries_)
        e.charge->WriteXML(parent);
    parent->setAttribute(QStringLiteral("Premium"), AmountText(PremiumTotal()));
    parent->setAttribute(QStringLiteral("Revenue"), AmountText(RevenueTotal()));
    parent->setAttribute(QStringLiteral("Other"), AmountText(OtherTotal()));
}

// ---- TRentalCharges -------------------------------------------------------------------

TRentalCharges::TRentalCharges(TCustomData* owner) : TCustomData(owner) {}

// Defined here because the header merely forward-declares TInsuranceQuote, while destroying the
// quote_ member needs the complete type.
TRentalCharges::~TRentalCharges() = default;

void TRentalCharges::CreateParts()
{
    additional_ = Create<TAdditionalChargesList>(this);
    RelayPart(additional_.get());
    quote_ = Create<TInsuranceQuote>(this);
    RelayPart(quote_.get());
}

void TRentalCharges::FreeParts()
{
    // Released in the reverse order of CreateParts().
    quote_.reset();
    additional_.reset();
}

void TRentalCharges::SetBaseRevenue(Currency amount)
{
    if (amount == baseRevenue_)
        return;
    UpdateBracket bracket(*this);
    baseRevenue_ = amount;
    // Base revenue 100 with a revenue charge of 20, another charge of 5 and a premium charge of 30
    // gives 125. The list must exist by now, so CreateParts() has to have run.
    totalCost_ = additional_->RevenueTotal() + baseRevenue_ + additional_->OtherTotal();
    Changed();
}

void TRentalCharges::Clear()
{
    UpdateBracket bracket(*this);
    // Both parts are tested so that Clear() also works while they do not exist, before
    // CreateParts() or after FreeParts().
    if (additional_)
        additional_->Clear();
    if (quote_)
        quote_->Clear();
    baseRevenue_ = Currency();
    totalCost_ = Currency();
}

void TRentalCharges::WriteXML(XmlElement* parent)
{
    XmlElement* charges = parent->appendElement(QStringLiteral("Charges"));
    charges->setAttribute(QStringLiteral("BaseRevenue"), AmountText(baseRevenue_));
    charges->setAttribute(QStringLiteral("TotalCost"), AmountText(totalCost_));
    additional_->WriteXML(charges->appendElement(QStringLiteral("Additional")));
}

} // namespace quote
