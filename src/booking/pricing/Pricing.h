#pragma once
// TPricing: the agreement screen's figures of a hire and its vehicle choice. It prices the
// hire while the rental details are typed (dates, times, days, group, special rate, weekend
// box, typed amounts), works out excess mileage, the excesses and CDW, keeps the extras lines
// of TempExtra with their dialogue, adds everything into the working totals FLD1-39, works
// out the rental and insurable revenue and the discount of a closing hire, and lets the
// counter choose the vehicle from a searchable list (with temporary vehicles and their
// reinstatement). The figures themselves come from PricingCore; this class works on the
// booking's model (TBookingModel) and the tables of the screen, the binding shows the results,
// and the state tables decide what is shown and open.
#include "booking/BookingServices.h"
#include "booking/Boxes.h"
#include "booking/pricing/PricingCore.h"

#include <QObject>
#include <QHash>
#include <QPointer>

class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class QStandardItemModel;

class TPricing : public QObject, public TPricingService {
    Q_OBJECT
public:
    TPricing();
    ~TPricing() override;

    // ---- the area's contract ----
    bool Command(TBookMaint& screen, const QString& button) override;
    void SortExtraDefs(TBookMaint& screen) override;
    void SetAllTotals(TBookMaint& screen, bool showPaidCaption) override;
    void GetRentalRevenue(TBookMaint& screen, bool notCredit) override;
    bool ValidateDates(TBookMaint& screen) override;
    // ValidateDates on leaving a date box: a date refused there is put back.
    bool ValidateDatesLeaving(TBookMaint& screen, booking::Box box);
    void SetMinimumExcess(TBookMaint& screen) override;
    void CDWPerDayExit(TBookMaint& screen) override;
    void CheckForDiscounts(TBookMaint& screen) override;
    void RemoveTemporaryVehicle(TBookMaint& screen) override;
    void ShowVehicle(TBookMaint& screen) override;

    // ---- rental pricing ----
    void SetRentalToDate(TBookMaint& screen, int days, Currency outTime, Currency inTime, const QDate& start) override;
    void SetDaysOnRent(TBookMaint& screen, int days, Currency startTime, Currency endTime) override;
    QString SetCourtesy(TBookMaint& screen, Currency amount) override;
    // Nothing on a courtesy car (other than on its credit note), else the amount.
    Currency Courtesy(TBookMaint& screen, Currency amount);
    // The VAT of the daily rate and the hire charge, priced from their goods (with the charged
    // group's vehicle type read again, or as last read).
    void PriceRates(TBookMaint& screen, bool readGroup);
    void GetBaseRevenue(TBookMaint& screen, Currency hireGoods, int daysToInvoice, Currency cdwPerDay, Currency& rental,
                        Currency& insurance) override;
    void CalculateRental(TBookMaint& screen, bool setDays, bool readAllowances);
    void SetRentalRates(TBookMaint& screen, const QString& amountEdit, const QString& vatLabel,
                        const QString& totalLabel) override;
    // A typed amount checked as its box is left (the message over what was typed, the focus
    // kept there when refused).
    bool ValidateFive(TBookMaint& screen, booking::Box edit, Currency minimum);

    void SetPricingDue(bool due) { pricingDue_ = due; }
    bool PricingDue() const { return pricingDue_; }
    // The code of the charged group chosen ("" when none), and its GROUPS record found.
    QString ChargedGroupCode(TBookMaint& screen);
    bool SeekChargedGroup(TBookMaint& screen);
    // The group standard charge of the hire (ReturnGroupDailyRate).
    Currency ReturnGroupDailyRate(TBookMaint& screen);
    // Credit notes: the most days they may charge (the agreement's hire days, set on loading).
    void SetCreditDayLimit(TBookMaint&, int days) override { creditDayLimit_ = days; }
    Currency CreditedInsurance() const { return creditedInsurance_; }
    // The most days a credit note may charge: the loaded agreement's hire days.
    int CreditDayLimit(TBookMaint& screen);
    // Empty credit-note boxes become zeros.
    void FillCreditBoxes(TBookMaint& screen);
    void StartCreditFigures(TBookMaint& screen) override;
    // The excess mileage of a credit note: its credit miles at its credit pence.
    void CalculateCreditExcess(TBookMaint& screen);

    // Exit handlers of the rental-details boxes.
    void RentalFromDateExit(TBookMaint& screen);
    void RentalToDateExit(TBookMaint& screen) override;
    void RentalFromTimeExit(TBookMaint& screen);
    void RentalToTimeExit(TBookMaint& screen);
    void CreateDaysTextExit(TBookMaint& screen);
    void DaysChargedExit(TBookMaint& screen);
    void WeekendRateClick(TBookMaint& screen);
    void ChargedGroupChange(TBookMaint& screen);
    void SpecialRateChange(TBookMaint& screen);
    void SortSpecialRate(TBookMaint& screen, const QString& code) override;
    void RDHireChargeExit(TBookMaint& screen);
    void RDDailyRateExit(TBookMaint& screen);

    // ---- mileage and liabilities ----
    void CalculateExcess(TBookMaint& screen);
    void SetLiabilities(TBookMaint& screen, bool doTheft, bool force);
    void CalculateCDW(TBookMaint& screen) override;
    void SetMileageCaptions(TBookMaint& screen, bool tachograph);
    bool ValidateMileage(TBookMaint& screen, booking::Box edit, Currency minimum);
    void MileageInExit(TBookMaint& screen);
    void MileageOutExit(TBookMaint& screen);
    void CreditStartExit(TBookMaint& screen);
    void FreeMilesExit(TBookMaint& screen);
    void ExcessPenceExit(TBookMaint& screen);
    void DamageLiabilityExit(TBookMaint& screen);
    void TheftExit(TBookMaint& screen);
    // Leaving the overheight excess: checked, then on to the vehicle's details (ExitRentalDetails).
    void OverHeightLiabilityExit(TBookMaint& screen);
    // The focus leaves the rental details for the vehicle's details, or the order number.
    void ExitRentalDetails(TBookMaint& screen);
    // The focus has left the credit-note boxes: the credit may be accepted.
    void CreditPanelExit(TBookMaint& screen);
    // The charged group read: the overheight excess shown for a van group, the excesses
    // replaced by the group's, the vehicle's group marked when it differs.
    void GetGroupInfo(TBookMaint& screen, bool doTheft) override;
    void CreditRentalExit(TBookMaint& screen);
    void CreditDaysExit(TBookMaint& screen);
    void CreditMilesExit(TBookMaint& screen);
    void CreditXSExit(TBookMaint& screen);
    void CreditCDWExit(TBookMaint& screen);

    // ---- extras ----
    void RecalcExtras(TBookMaint& screen) override;
    void ShowExtrasList(TBookMaint& screen) override;
    void SetInterimData(TBookMaint& screen, bool show) override;
    // The days a per-day extra is priced for: the days charged less the days invoiced.
    int DaysToInvoice(TBookMaint& screen);
    void AddExtras(TBookMaint& screen);
    bool AllowExtra(const QString& code) override { return pricing::AllowExtra(code.trimmed()); }
    bool CanAccessExtra(TBookMaint& screen, const QString& code) override;
    void CheckExtra(TBookMaint& screen, const QString& code) override;
    void InsertTempExtra(TBookMaint& screen) override;
    void SellExtra(TBookMaint& screen);
    void EditExtra(TBookMaint& screen);
    void DeleteExtra(TBookMaint& screen);
    void ChargeCodeExit(TBookMaint& screen);
    void ChargeUnitCostExit(TBookMaint& screen);
    void AcceptCharge(TBookMaint& screen);
    // The list of extras to pick from (double click on the code), and the pick of one row.
    void ShowExtDefList(TBookMaint& screen);
    bool PickExtDef(TBookMaint& screen, int row);
    void RejectCharge(TBookMaint& screen);
    const pricing::CdwDefinition& Cdw() const { return cdw_; }

    // ---- vehicle ----
    bool GetVehicle(TBookMaint& screen, std::int64_t unit);
    bool FindVehicle(TBookMaint& screen);
    void UnitNumberEnter(TBookMaint& screen);
    // Adds a key to the list's search text (Backspace drops one); the grid follows.
    void VclSearchKey(TBookMaint& screen, const QString& key, bool backspace);
    void VclTitleClick(TBookMaint& screen, int column);
    // Takes the vehicle the list stands on; false when it is refused (the list stays open).
    bool TakeListVehicle(TBookMaint& screen);
    void ReinstateClick(TBookMaint& screen);
    bool CheckReinstateTemp(TBookMaint& screen);
    void RejectReinstate(TBookMaint& screen);
    bool ValidateVehicle(TBookMaint& screen) override;
    void RemoveReinstatedVehicle(TBookMaint& screen) override { RemoveVehicle(screen, false); }
    void RemoveVehicle(TBookMaint& screen, bool whenInvoiced);
    // The rows of the vehicle list from the first visible one (refreshes the model).
    void FillVehicleList(TBookMaint& screen);
    // Moves the list's current row by the rows given; beyond the rows shown the list scrolls.
    void VclListMove(TBookMaint& screen, int step);
    // The vehicle table on the list's current row (it stands on the first row shown).
    void PositionOnListRow(TBookMaint& screen);
    QString VclSearchText() const { return search_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The amount typed in a box: up to 99,999.99 and at least the minimum, rewritten "%5.2f".
    static bool ValidateTyped(QLineEdit* e, Currency minimum);
    void Build(TBookMaint& screen);
    void HandleExit(TBookMaint& screen, const QString& name);
    bool PriceVisible(TBookMaint& screen);
    pricing::PriceInput PriceInputOf(TBookMaint& screen, int days);
    pricing::TotalsArray ReadTotals(TBookMaint& screen);
    void WriteTotals(TBookMaint& screen, const pricing::TotalsArray& totals);
    int DaysOnRentShown(TBookMaint& screen);
    int InsuranceDaysShown(TBookMaint& screen);
    Currency MinimumPerDay(TBookMaint& screen);
    void StampLastUseIfFree(TBookMaint& screen);
    void ShowExtraLine(TBookMaint& screen, const pricing::Figures& figures);
    void CalculateExtraCost(TBookMaint& screen);
    bool SeekExtDef(TBookMaint& screen, const QString& code);
    // The definition the extras table stands on: a credit extra marked as rental revenue or
    // insurance is rewritten as neither.
    void ExtDefCodeChange(TBookMaint& screen);
    void SetExtraPanel(TBookMaint& screen, bool show);
    void FillExtrasGrid(TBookMaint& screen);
    void SetGroupColour(TBookMaint& screen);
    // Shows the overheight excess only for a van group; true for a van group.
    bool ShowVanBoxes(TBookMaint& screen);
    // The lowest excess the clerk may type: the value worked out for this booking's group,
    // nothing where the operation keeps the excesses it was loaded with.
    Currency LiabilityFloor(TBookMaint& screen, Currency value);
    void DaysChargedChange(TBookMaint& screen);
    void TimeEnter(TBookMaint& screen, const QString& box);

    TBookMaint* screen_ = nullptr;
    // The last use this screen stamped (date and hh:mm): the same minute is not written again.
    QString stampedUse_;
    bool built_ = false;
    bool pricingDue_ = false;
    bool inHandler_ = false;
    int creditDayLimit_ = 0;
    int extraEditTag_ = 0; // 1 selling, 0 editing
    qint64 editedLine_ = 0; // the extras line being edited (its record), whatever runs meanwhile
    Currency damageValue_, theftValue_, creditedInsurance_;
    pricing::CdwDefinition cdw_;
    pricing::RateColumns vehicleGroupRates_;
    bool haveVehicleGroupRates_ = false;
    QString search_;
    bool reinstating_ = false;
    // The unit made by the last reinstatement: the vehicle an abandoned reinstatement takes
    // off the fleet again, whatever the unit box or the booking table stand on by then.
    std::int64_t reinstatedUnit_ = 0;
    // Why the box being left loses the focus (Tab, Shift+Tab, a click...).
    Qt::FocusReason exitReason_ = Qt::OtherFocusReason;
    QStandardItemModel* extrasModel_ = nullptr;
    QStandardItemModel* vehicleModel_ = nullptr;
    QStandardItemModel* extDefModel_ = nullptr;
};
