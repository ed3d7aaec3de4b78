#pragma once
// Parts that only a rental owns: the expected-mileage bands, the return details and the green
// card.
#include "quote/CustomData.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace quote {

// Thresholds of the expected-mileage bands in miles per day.
class TMileageDetails : public TCustomData {
public:
    using TCustomData::TCustomData;

    quint16 HighMileage() const { return high_; }
    quint16 ModerateMileage() const { return moderate_; }
    quint16 LowMileage() const { return low_; }

    // Store without counting a change: nothing is notified.
    void SetHighMileage(quint16 v);
    void SetModerateMileage(quint16 v);
    void SetLowMileage(quint16 v);

    // The four band captions, highest first, with the number of each band: "Extreme (400+
    // mpd)" (HighMileage), "High (200 - 400 mpd)" (ModerateMileage), "Moderate (50 - 200
    // mpd)" (LowMileage), "Low (0 - 50 mpd)" (0). The lists are emptied first.
    void AssignTo(QStringList& captions, QList<int>& values) const;
    using TCustomData::AssignTo;

    // Copies the three thresholds.
    void Assign(const TCustomData* source) override;
    // 400, 200 and 50.
    void Clear() override;

private:
    quint16 high_ = 400;
    quint16 moderate_ = 200;
    quint16 low_ = 50;
};

// What the return of the vehicle recorded.
class TRentalReturnDetails : public TCustomData {
public:
    using TCustomData::TCustomData;

    const QString& Condition() const { return condition_; }
    const QDateTime& Date() const { return date_; }
    int Mileage() const { return mileage_; }

    void SetCondition(const QString& v) { SetField(condition_, v, true); }
    void SetDate(const QDateTime& v) { SetField(date_, v); }
    void SetMileage(int v) { SetField(mileage_, v, true); }

    void Assign(const TCustomData* source) override;
    void Clear() override;
    // Sets Condition, Date and Mileage on the "Completion" element.
    void WriteXML(XmlElement* completion) override;

private:
    QString condition_;
    QDateTime date_;
    int mileage_ = 0;
};

// The green card: its number and the countries it covers (sorted, each once; edits of the
// countries are not notified).
class TGreenCard : public TCustomData {
public:
    using TCustomData::TCustomData;

    const QString& Number() const { return number_; }
    void SetNumber(const QString& v) { SetField(number_, v); }

    const QStringList& Countries() const { return countries_; }
    void AddCountry(const QString& name);
    void DeleteCountry(int index);

    // Copies the countries and the number and counts a change.
    void Assign(const TCustomData* source) override;
    void Clear() override;
    // With at least one country: appends "GreenCard" (Number) with one "Country" (Name) per
    // country to parent.
    void WriteXML(XmlElement* parent) override;

private:
    QString number_;
    QStringList countries_;
};

} // namespace quote
