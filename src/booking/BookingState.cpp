/*
 * Fills and resets the working values that the agreement screen's parts share, and answers
 * questions about the booking's stage from them. SetupVariables takes the site settings and the
 * day, and leaves the operation idle; InitBook then clears what belongs to one booking but keeps
 * the site values, the operation and the rental type. The stage tests read the operation, status
 * and rental type live, so those must be set before they are asked.
 */
#include "booking/BookingState.h"

#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"

namespace TotalField {
QString Name(int n)
{
    return QStringLiteral("FLD%1").arg(n);
}
} // namespace TotalField

// Codes 2 to 4 land one slot lower, so code 3 gives slot 2. An unknown code gives -1, which must
// be tested before it is used to index PersonNumbers.
int PersonSlot(int personCode)
{
    // The company and the renter are both the payer of the booking.
    switch (personCode) {
    case 0:
    case 1:
        return prPayer;
    case 2:
        return prMainDriver;
    case 3:
        return prAdditional1;
    case 4:
        return prAdditional2;
    default:
        return -1;
    }
}

void TBookingState::SetRentalType(int rentalType)
{
    CurrentRentalType = rentalType;
    DecodeRentalType();
}

// The five marks are copies, so writing CurrentRentalType directly leaves them stale until this
// runs.
void TBookingState::DecodeRentalType()
{
    CompanyRental = IsCompanyRental(CurrentRentalType);
    RenterDriving = IsRenterDriving(CurrentRentalType);
    OwnInsuranceRental = IsOwnInsurance(CurrentRentalType);
    AuthorisedOnlyRental = IsAuthorisedDriversOnly(CurrentRentalType);
    CourtesyRental = IsCourtesyCar(CurrentRentalType);
}

void TBookingState::SetToday(const QDate& today)
{
    Today = today;
    TodayText = today.toString(QStringLiteral("dd/MM/yyyy"));
    ThisMonthIndex = today.year() * 100 + today.month();
    // January cannot simply subtract one: 202401 would become 202400, so it steps back to 202312.
    LastMonthIndex = today.month() == 1 ? (today.year() - 1) * 100 + 12 : ThisMonthIndex - 1;
}

void TBookingState::SetupVariables(const TMainState& state, const QDate& today, bool debugging)
{
    OperationType = TBookingOperation::boIdle;
    CalcFieldsOn = false;
    AccountsLink = state.GetFlags(TMainState::FlagAccountsLink);
    IrishSite = state.GetFlags(TMainState::FlagIrish);
    KeyedDailyRate = state.GetFlags(TMainState::FlagAskDailyRate);
    // Reads IrishSite, so it must stay after the line that sets it.
    IsIndependentSite = state.GetFlags(TMainState::FlagScheme) && !IrishSite;
    GDSInUse = state.GetFlags(9);
    DebuggingOn = debugging;
    RentalRateField = state.GetFlags(TMainState::FlagOldPriceList) ? QStringLiteral("DAILY") : QStringLiteral("DBAND1");
    // The euro sign is code 128 of the Windows-1252 code page, the pound sign code 163.
    CurrencySign = IrishSite ? QString(QChar(0x20AC)) : QString(QChar(0x00A3));
    LevyName = IrishSite ? QStringLiteral("Govt Levy") : QStringLiteral("IPT");
    RentalVATCode = state.VATCodes(0);
    ExcessVATCode = state.VATCodes(1);
    MinimumDeposit1 = QString::number(state.PeriodNumbers(7)) + QStringLiteral(".00");
    MinimumDeposit2 = QString::number(state.PeriodNumbers(9)) + QStringLiteral(".00");
    CardPayTypes.clear();
    AcceptedPaymentType.clear();
    SetToday(today);
}

void TBookingState::InitBook(bool asAgreement)
{
    AddDefaultExtras = false;
    InsuranceExtraChanged = false;
    GDSBooking = false;
    BelowMinimumValue = false;
    TemporaryReinstated = false;
    CreditNoteBooking = false;
    ClosingAgreement = false;
    ClosedNotInvoiced = false;
    DatesExtended = false;
    // Unlike the other marks, this one starts on.
    InvoiceNow = true;
    Rejecting = false;
    PersonNumbers = {0, 0, 0, 0};
    NewPersonKind = 0;
    ClearanceExcess = Currency();
    CurrentRANumber = 0;
    CreditedRANumber = 0;
    QuoteNumber.clear();
    QuoteApproval.clear();
    FinalAmount = Currency();
    RefundDue = false;
    CashToDate = Currency();
    RentalRevenue = Currency();
    InsuranceRevenue = Currency();
    ExtensionDeposit = Currency();
    LoadedPayDays = 0;
    LoadedHireDays = 0;
    LoadedGrandTotal = Currency();
    LoadedRentalRevenue = Currency();
    LoadedInsuranceRevenue = Currency();
    LoadedEndDate = QDate();
    LoadedEndTime.clear();
    MinibusVehicle = false;
    UnitVehicleType.clear();
    AcceptedPaymentType.clear();
    // An agreement starts as booked out, a reservation as entered.
    CurrentStatus = asAgreement ? 1 : 0;
}

// A rate of 12 gives 12 / 112 = 0.1071, and a zero rate gives zero.
Currency TBookingState::IPTFractionOf(Currency insuranceTaxRate)
{
    return Currency::mulDiv(insuranceTaxRate, Currency::fromInt(1), insuranceTaxRate + Currency::fromInt(100));
}

// Status counts only when amending; every other operation except a new reservation passes, even
// idle.
bool TBookingState::AgreementStage() const
{
    if (OperationType == TBookingOperation::boNewReservation)
        return false;
    if (OperationType == TBookingOperation::boAmend && CurrentStatus == 0)
        return false;
    return true;
}

bool TBookingState::DriverStage() const
{
    return AgreementStage() && CurrentRentalType != 0 && CurrentRentalType != 5 && CurrentRentalType != 11;
}
