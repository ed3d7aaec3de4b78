#pragma once
// The working data of the agreement screen (TBookMaint): the operation in progress, the
// booking on screen and the site values taken when the screen opens. It lives here, apart
// from the widgets, so that every part of the screen (pricing, extras, people, payments,
// quotations, saving, documents, postings) reads and writes one set of names.
//
// Glossary. Each value has one name in the code. Other names that the booking's documents and
// older notes use for the same value are listed on the right; use the left-hand name.
//
//   name in code              other names of the same value
//   ------------------------  ---------------------------------------------------------------
//   OperationType             (same everywhere; TBookingOperation, -1 idle ... 7 interim)
//   CurrentStatus             BookingStatus
//   AgreementMode             -
//   CurrentRentalType         RentalType (BOOKING RESTYPE)
//   CompanyRental             IsCompanyRental (the predicate's copy)
//   RenterDriving             IsRenterDriving
//   OwnInsuranceRental        IsOwnInsurance
//   AuthorisedOnlyRental      IsAuthorisedDriversOnly
//   CourtesyRental            IsCourtesyCar
//   ClosedNotInvoiced         -
//   MinibusVehicle            IsMinibus
//   UnitVehicleType           - (GROUPS VCLTYPE of the chosen vehicle's own group)
//   PersonNumbers[0..3]       RenterNumber, Driver1Number, Driver2Number, Driver3Number
//   NewPersonKind             -
//   ClearanceExcess           HighestClearanceExcess
//   CurrentRANumber           AgreementNo
//   CreditedRANumber          -
//   QuoteNumber               VEMKOQUOTE, "the quotation reference"
//   QuoteApproval             APPROVAL, "the quotation approval"
//   RentalRevenue             the screen's copy of RENTREV
//   InsuranceRevenue          InsurableRevenue, the screen's copy of INSUREREV
//   CashToDate                TotalPaidBefore
//   ExtensionDeposit          ExtraDeposit
//   KeyedDailyRate            DailyRateEntry (flag 5)
//   IrishSite                 - (flag 4)
//   IsIndependentSite         "scheme wording" (flag 0 on and flag 4 off)
//   DebuggingOn               - (the main window's Debugging box)
//   IPTFraction               IPTFactor
//   CardPayTypes              CardMethodList
//   AcceptedPaymentType       -
//   MinimumDamageExcess       "250.00"
//   MinimumTheftExcess        "1500.00"
//   MinimumDeposit1           MinibusDamageExcess (MDEPOSIT, period-number slot 7)
//   MinimumDeposit2           MDEPOSIT2 (period-number slot 9)
//   TodayText                 "today's date text"
//   ThisMonthIndex            "this month"
//   LastMonthIndex            "previous month"
//   Rejecting                 the reject button's Tag (non-zero while a reject is under way)
//
// The money totals of the booking on screen live in the one-record working-totals table
// (TempFile, fields METHOD, FLD1 to FLD39, DEPMETHOD); the extras lines in TempExtra. Their
// fields are named in WorkingTables.h; the meaning of each FLDn is in TotalField below.
#include "db/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class TMainState;

// The operation in progress on the agreement screen.
enum class TBookingOperation {
    boIdle = -1,
    boNewReservation = 0,
    boNewAgreement = 1,
    boAmend = 2,
    boBookOut = 3,
    boBookIn = 4,
    boReceiveCash = 5,
    boCreditNote = 6,
    boInterimInvoice = 7,
};

// A booking being made: a new reservation or a new agreement.
inline bool IsNewBooking(TBookingOperation op)
{
    return op == TBookingOperation::boNewReservation || op == TBookingOperation::boNewAgreement;
}

// The fields of the working-totals record (TempFile): FLDn is TotalField n.
namespace TotalField {
enum : int {
    DailyGoods = 1, DailyVAT = 2, DailyTotal = 3,               // daily rate
    HireGoods = 4, HireVAT = 5, HireTotal = 6,                  // hire charge (BOOKING TOTPRICE)
    MileageGoods = 7, MileageVAT = 8, MileageTotal = 9,         // excess mileage charge
    ExtrasGoods = 10, ExtrasVAT = 11, ExtrasLevy = 12, ExtrasTotal = 13, // extras (levy: IPTCHARGED)
    InvoiceGoods = 14, InvoiceVAT = 15, InvoiceTotal = 16,      // invoice
    InvoicedGoods = 17, InvoicedVAT = 18, InvoicedLevy = 19, InvoicedTotal = 20, // on interim invoices
    ToInvoiceGoods = 21, ToInvoiceVAT = 22, ToInvoiceTotal = 23, // still to invoice
    ReservationDeposit = 24,                                    // BOOKING DEPOSIT
    BookOutDepositLegacy = 25,                                  // BOOKING BODEPOSIT (read only)
    BookOutDeposit = 26,                                        // BOOKING ADVANCES: book-out deposit and advances
    DamageExcess = 27,                                          // BOOKING DAMAGE
    InterimCash = 28,                                           // BOOKING INTCASH
    TotalPaid = 29,                                             // BOOKING TOTALPAID
    FinalDue = 30,                                              // final amount due
    FinalTaken = 31,                                            // amount taken or refunded (size of FINAL)
    Owing = 32,                                                 // amount still owing ("Balance")
    QuoteCost = 33, QuoteLevy = 34, QuoteTheftExcess = 35, QuoteDeposit = 36, // quotation
    QuoteRentalValue = 37, QuoteVehicleValue = 38,
    TheftExcess = 39,                                           // BOOKING THEFT
    Count = 39,
};
// "FLD" + n.
QString Name(int n);
} // namespace TotalField

// The people of a booking: PersonNumbers index by role. The screen's person codes (0 company,
// 1 renter, 2 main driver, 3 and 4 additional drivers) map onto them with PersonSlot.
enum PersonRole { prPayer = 0, prMainDriver = 1, prAdditional1 = 2, prAdditional2 = 3 };
int PersonSlot(int personCode);

struct TBookingState {
    // The operation and the booking on screen.
    TBookingOperation OperationType = TBookingOperation::boIdle;
    int CurrentStatus = 0;        // 0 entered, 1 booked out, 2 closed (1 for a new agreement)
    bool AgreementMode = true;    // the number box works on agreement numbers
    int CurrentRentalType = 0;    // 0 to 11
    bool CompanyRental = false;
    bool RenterDriving = false;
    bool OwnInsuranceRental = false;
    bool AuthorisedOnlyRental = false;
    bool CourtesyRental = false;
    QList<int> RentalTypeChoices; // rental types in the order of the new-booking panel's list
    bool GDSBooking = false;
    bool InvoiceNow = true;
    bool ClosingAgreement = false;
    bool ClosedNotInvoiced = false;
    bool AddDefaultExtras = false;
    bool DatesExtended = false;
    bool InsuranceExtraChanged = false;
    bool BelowMinimumValue = false;
    bool TemporaryReinstated = false;
    bool CreditNoteBooking = false;
    bool CalcFieldsOn = false;
    bool Rejecting = false;

    // The vehicle on the booking.
    bool MinibusVehicle = false;
    QString UnitVehicleType;

    // People: 0 nobody, -1 a new person being entered, above 0 a RENTER or COMPANY number.
    std::array<std::int32_t, 4> PersonNumbers{0, 0, 0, 0};
    int NewPersonKind = 0;        // 1 renter, 2 main driver, 3 and 4 additional drivers
    Currency ClearanceExcess;

    // Numbers and quotation.
    std::int32_t CurrentRANumber = 0;
    std::int32_t CreditedRANumber = 0;
    QString QuoteNumber;
    QString QuoteApproval;

    // Money of the booking.
    Currency FinalAmount;
    bool RefundDue = false;
    Currency CashToDate;
    Currency RentalRevenue;
    Currency InsuranceRevenue;
    Currency ExtensionDeposit;

    // As loaded (compared on accept).
    int LoadedPayDays = 0;
    int LoadedHireDays = 0;
    Currency LoadedGrandTotal;
    Currency LoadedRentalRevenue;
    Currency LoadedInsuranceRevenue;
    QDate LoadedEndDate;
    QString LoadedEndTime;

    // Site values taken when the screen opens (SetupVariables).
    bool AccountsLink = false;    // flag 3
    bool IrishSite = false;       // flag 4
    bool KeyedDailyRate = false;  // flag 5: the daily rate is typed, the hire charge follows
    bool IsIndependentSite = false; // flag 0 on and flag 4 off: the scheme's longer wording
    bool GDSInUse = false;        // flag 9
    bool DebuggingOn = false;
    QString CurrencySign;         // the pound sign, or the euro sign on Irish sites
    QString LevyName;             // "IPT", or "Govt Levy" on Irish sites
    Currency IPTFraction;         // INSTAXRATE / (100 + INSTAXRATE), four decimals
    QStringList CardPayTypes;     // METHOD padded to 4 + PAYTYPE padded to 3, of card types
    QString AcceptedPaymentType;  // the payment type whose cash warning was accepted
    QString RentalRateField;      // "DAILY" with weekly/daily rates (flag 1), else "DBAND1"
    QString MinimumDamageExcess = "250.00";
    QString MinimumTheftExcess = "1500.00";
    QString MinimumExcess3 = "1000.00";
    QString MinimumExcess4 = "1000.00";
    QString MinimumDeposit1;      // period-number slot 7 (MDEPOSIT) + ".00": minibus damage excess
    QString MinimumDeposit2;      // period-number slot 9 (MDEPOSIT2) + ".00"
    int RentalVATCode = 0;        // VAT code slot 0
    int ExcessVATCode = 0;        // VAT code slot 1
    QDate Today;
    QString TodayText;            // dd/mm/yyyy
    int ThisMonthIndex = 0;       // year * 100 + month
    int LastMonthIndex = 0;

    static QDate EarliestDate() { return QDate(1910, 1, 1); }
    // The levy share of an amount that includes the levy: rate / (100 + rate), four decimals.
    static Currency IPTFractionOf(Currency insuranceTaxRate);

    // The predicates of the rental type, taken together whenever the type is set.
    void SetRentalType(int rentalType);
    void DecodeRentalType();

    // The site values of the screen from the shared state (and the given day).
    void SetupVariables(const TMainState& state, const QDate& today, bool debugging);

    // Today's values (date text, month indexes), refreshed when a new booking starts.
    void SetToday(const QDate& today);

    // The empty state of a new operation (InitBook's part that is not on the widgets):
    // agreement or reservation, every mark and number cleared.
    void InitBook(bool asAgreement);

    // Whether the booking is at agreement stage: not a new reservation nor an amendment of an
    // entered booking.
    bool AgreementStage() const;
    // Agreement stage and a rental type whose drivers are named (not 0, 5 or 11).
    bool DriverStage() const;
    bool NotACredit() const { return OperationType != TBookingOperation::boCreditNote; }
    int Operation() const { return static_cast<int>(OperationType); }

    std::int32_t& RenterNumber() { return PersonNumbers[prPayer]; }
    std::int32_t& DriverNumber(int driver) { return PersonNumbers[driver]; } // 1 to 3
};
