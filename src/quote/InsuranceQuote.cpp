/*
 * Keeps the offers of a quote in a vector sorted by name and narrows it to one when the user
 * accepts. Adding, looking up and accepting share one name comparison, so the sort order and the
 * test for duplicates cannot disagree. Approval, offers and the accepted flag together decide
 * whether the quote is complete, and emptying the approval resets all three.
 */
#include "quote/InsuranceQuote.h"

#include <algorithm>

namespace quote {

namespace {

// Names compared with the letters A-Z folded, nothing else.
int compareNames(const QString& a, const QString& b)
{
    // The shared length is compared first: "basic" and "BASIC" give 0, while "Basic" against
    // "Basic Plus" ties on five characters and the shorter sorts first. Letters outside a-z are
    // not folded, so "é" and "É" differ.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

TInsuranceQuote::~TInsuranceQuote() = default;

void TInsuranceQuote::SetApproval(const QString& text)
{
    if (text == approval_)
        return;
    UpdateBracket bracket(*this);
    approval_ = text;
    if (text.isEmpty())
        Clear();
    Changed();
}

void TInsuranceQuote::AddOffer(const QString& name, const QVariant& cost, const QVariant& damage,
                               const QVariant& theft, bool thirdParty)
{
    UpdateBracket bracket(*this);
    // Finds the first offer not below the name, which is both where a duplicate would sit and
    // where a new offer must go to keep the order.
    const auto at = std::lower_bound(offers_.begin(), offers_.end(), name,
                                     [](const std::unique_ptr<TInsuranceOffer>& o, const QString& n) {
                                         return compareNames(o->Name, n) < 0;
                                     });
    if (at == offers_.end() || compareNames((*at)->Name, name) != 0) {
        auto offer = std::make_unique<TInsuranceOffer>();
        offer->Name = name;
        offer->Cost = cost;
        offer->Damage = damage;
        offer->Theft = theft;
        offer->ThirdParty = thirdParty;
        offers_.insert(at, std::move(offer));
    }
    Changed();
}

const TInsuranceOffer& TInsuranceQuote::GetOffer(int index) const
{
    if (index < 0 || index >= GetOfferCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *offers_[static_cast<size_t>(index)];
}

void TInsuranceQuote::AcceptOffer(const QString& name, const QVariant& damage, const QVariant& theft)
{
    UpdateBracket bracket(*this);
    // Runs from the end because erasing shifts the later elements down; the indexes still to be
    // visited stay valid.
    for (int i = GetOfferCount() - 1; i >= 0; --i) {
        TInsuranceOffer& offer = *offers_[static_cast<size_t>(i)];
        if (compareNames(offer.Name, name) != 0) {
            offers_.erase(offers_.begin() + i);
            continue;
        }
        // A null or invalid amount leaves the service's own excess in place.
        if (!damage.isNull() && damage.isValid())
            offer.Damage = damage;
        if (!theft.isNull() && theft.isValid())
            offer.Theft = theft;
    }
    accepted_ = true;
    MinorChanged();
}

bool TInsuranceQuote::IsComplete() const
{
    // Tests the length of the approval, not its form.
    return accepted_ && approval_.size() == 38 && offers_.size() == 1;
}

void TInsuranceQuote::Clear()
{
    UpdateBracket bracket(*this);
    approval_.clear();
    if (!offers_.empty()) {
        while (!offers_.empty())
            offers_.pop_back();
        Changed();
    }
    accepted_ = false;
}

} // namespace quote
