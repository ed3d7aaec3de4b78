#pragma once
// The charges of a rental that insurance is priced on: the base revenue, the additional
// charges (insurance premium, revenue or other) and the total cost, with the quote of the
// service.
#include "db/Currency.h"
#include "quote/CustomData.h"

#include <QList>
#include <QString>

namespace quote {

class TInsuranceQuote;

// Kind flags of an additional charge; neither flag means Other.
enum TChargeKind : int { ckPremium = 1, ckRevenue = 2 };

class TAdditionalCharge : public TCustomData {
public:
    TAdditionalCharge(TCustomData* owner, const QString& code, const QString& description,
                      Currency cost, int kind);

    const QString& Code() const { return code_; }
    const QString& Description() const { return description_; }
    Currency Cost() const { return cost_; }
    int Kind() const { return kind_; }
    bool IsPremium() const { return (kind_ & ckPremium) != 0; }
    bool IsRevenue() const { return (kind_ & ckRevenue) != 0; }
    bool IsOther() const { return !IsPremium() && !IsRevenue(); }

    void SetCost(Currency v) { SetField(cost_, v); }

    // Copies Cost.
    void Assign(const TCustomData* source) override;
    // Cost, description and kind stay: they make the charge.
    void Clear() override {}
    // Appends "Charge" to parent with Code, Cost and Type, the description as its text.
    void WriteXML(XmlElement* parent) override;

private:
    QString code_;
    QString description_;
    Currency cost_;
    int kind_;
};

// Additional charges kept sorted by code (ignoring case); a code is held once.
class TAdditionalChargesList : public TCustomData {
public:
    using TCustomData::TCustomData;
    ~TAdditionalChargesList() override;

    // Adds a charge; EStringListError for a code already held, and nothing is added.
    TAdditionalCharge* AddCharge(const QString& code, const QString& description, Currency cost, int kind);
    int Count() const { return static_cast<int>(entries_.size()); }
    // The charge at index in code order; EListError outside 0 .. Count() - 1.
    TAdditionalCharge* Charge(int index) const;
    TAdditionalCharge* Find(const QString& code) const;

    // Sum of the charges with the Revenue flag / with neither flag / with only the Premium
    // flag.
    Currency RevenueTotal() const;
    Currency OtherTotal() const;
    Currency PremiumTotal() const;

    // Empties the list and adds a copy of every charge of the source.
    void Assign(const TCustomData* source) override;
    void Clear() override;
    // One "Charge" per charge in code order, then Premium, Revenue and Other on parent.
    void WriteXML(XmlElement* parent) override;

private:
    struct Entry {
        QString code;
        TAdditionalCharge* charge;
    };
    int indexOf(const QString& code, bool& found) const;
    void removeCharge(TCustomData* charge);

    QList<Entry> entries_;
};

class TRentalCharges : public TCustomData {
public:
    explicit TRentalCharges(TCustomData* owner = nullptr);
    ~TRentalCharges() override;

    TAdditionalChargesList& Additional() const { return *additional_; }
    TInsuranceQuote& Quote() const { return *quote_; }
    Currency BaseRevenue() const { return baseRevenue_; }
    Currency TotalCost() const { return totalCost_; }

    // Also sets TotalCost to the revenue charges + the base revenue + the other charges
    // (premium charges are not part of it). The total is recomputed only here.
    void SetBaseRevenue(Currency amount);
    void SetTotalCost(Currency amount) { SetField(totalCost_, amount); }

    // Empties the list and the quote; both amounts 0.
    void Clear() override;
    // Appends "Charges" (BaseRevenue, TotalCost) with its "Additional" to parent.
    void WriteXML(XmlElement* parent) override;

protected:
    void CreateParts() override;
    void FreeParts() override;

private:
    DataPtr<TAdditionalChargesList> additional_;
    DataPtr<TInsuranceQuote> quote_;
    Currency baseRevenue_;
    Currency totalCost_;
};

} // namespace quote
