#include "booking/BoxStates.h"

namespace booking {

TBoxState TBoxStates::Of(const QString& box) const
{
    for (const auto& [name, state] : boxes)
        if (name == box)
            return state;
    return {};
}

TBoxState& TBoxStates::At(const QString& box)
{
    for (auto& [name, state] : boxes)
        if (name == box)
            return state;
    boxes.append({box, TBoxState{}});
    return boxes.last().second;
}

void TBoxStates::Show(const QString& box, bool shown) { At(box).shown = shown; }
void TBoxStates::Enable(const QString& box, bool enabled) { At(box).enabled = enabled; }

TBoxStates TBoxStates::Showing(std::initializer_list<const char*> boxes, bool shown)
{
    TBoxStates s;
    for (const char* box : boxes)
        s.Show(QLatin1String(box), shown);
    return s;
}

TBoxStates TBoxStates::Enabling(std::initializer_list<const char*> boxes, bool enabled)
{
    TBoxStates s;
    for (const char* box : boxes)
        s.Enable(QLatin1String(box), enabled);
    return s;
}
void TBoxStates::ReadOnly(const QString& box, bool readOnly) { At(box).readOnly = readOnly; }
void TBoxStates::Text(const QString& box, const QString& text) { At(box).text = text; }
void TBoxStates::ToolTip(const QString& box, const QString& toolTip) { At(box).toolTip = toolTip; }

TBoxStates BoxStatesFor(const TBoxStateInput& in)
{
    TBoxStates s;
    const TBookingOperation operation = in.operation;
    const int op = static_cast<int>(operation);
    const bool bookOut = operation == TBookingOperation::boBookOut;
    const bool bookIn = operation == TBookingOperation::boBookIn;
    const bool credit = operation == TBookingOperation::boCreditNote;
    const bool emptyBooking = in.emptyBooking;
    // The booking as it stands in the file: what it may still have changed depends on that, not
    // on the working status (a booking being booked in is worked on as closed before it is).
    const int storedStatus = in.loaded ? in.storedStatus : in.workingStatus;
    const bool invoiced = in.loaded && in.invoiced;
    // The status the booking is shown with: a reservation being booked out is an agreement.
    const int status = emptyBooking ? in.workingStatus : (bookOut ? 1 : storedStatus);
    const bool E = (status == 0 || bookOut) && !bookIn;
    const bool C = status == 2 || bookIn;
    const auto show = [&s](std::initializer_list<const char*> names, bool shown) {
        for (const char* name : names)
            s.Show(QLatin1String(name), shown);
    };
    const auto enable = [&s](std::initializer_list<const char*> names, bool enabled) {
        for (const char* name : names)
            s.Enable(QLatin1String(name), enabled);
    };
    if (emptyBooking) {
        show({"btnCredit", "btnInterim"}, false);
        enable({"btnBookOut", "btnBookIn", "btnEdit", "btnCash", "btnAccident", "btnGreenCard"}, false);
        show({"btnPrint", "btnAcrobat", "btnExchange"}, false);
        show({"VemkoQuotePanel"}, false);
        s.pagesShown << qMakePair(BookPage::AccidentTab, false) << qMakePair(BookPage::GCTab, false);
    }
    // Extras are sold, changed and taken off until the booking is invoiced; a credit note
    // credits the extras of the invoice it is raised against.
    enable({"btnSellExtra", "btnEditExtra", "btnDeleteExtra"}, !invoiced || credit);
    // Vehicle details: for agreements and book-outs that have (or are choosing) a vehicle;
    // usable while the vehicle is given out, and at the book-in of an open agreement.
    s.Show(QStringLiteral("VehicleDetails"), op > 0 && (status > 0 || bookOut)
                                                 && (in.unitChosen || operation == TBookingOperation::boNewAgreement
                                                     || bookOut));
    s.Enable(QStringLiteral("VehicleDetails"), emptyBooking || E || (bookIn && storedStatus < 2));
    // The return of the vehicle, the book-in and the excess mileage: for closed bookings and
    // while booking in.
    show({"MileageIn", "MileageInCaption", "TotalMiles", "TotalMilesCaption", "DamageIn1", "DamageIn2",
          "DamageInCaption", "cbReturn", "Tab1_17", "CashReceivedOn", "CashReceivedOnCaption", "BookedInOn",
          "BookedInOnCaption", "BookedInBy", "BookedInByCaption", "BookedInCashOut", "BookedInCashOutCaption",
          "Charge7Caption", "ChargeFLD7", "ChargeFLD8", "ChargeFLD9"},
         C);
    // The miles in are entered once, when an open agreement is booked in.
    s.Enable(QStringLiteral("MileageIn"), bookIn && storedStatus == 1);
    // The credit boxes are for credit notes only.
    s.Show(QStringLiteral("CreditPanel"), credit);
    // The settlement at invoice: for invoiced bookings and while booking in.
    show({"Charge30Caption", "ChargeFLD30", "PaidAtInvoiceCaption", "ChargeFLD31", "AmountStillOwingCaption",
          "AmountStillOwing"},
         invoiced || bookIn);
    const bool newBooking = IsNewBooking(operation);
    show({"CreateDaysText", "CreateDaysCaption"}, newBooking);
    const bool unitEnabled = in.workingStatus == 1 && (operation == TBookingOperation::boNewAgreement || bookOut);
    enable({"UnitNumber", "MileageOut"}, unitEnabled);
    enable({"DamageOut1", "DamageOut2"}, in.workingStatus == 1);
    // The rental details (period, days, rates, charges and excesses) are the revenue of the
    // hire: changed on a new booking, and up to its book-in on a booking not yet closed. A
    // closed agreement is invoiced, amended, paid and credited with the figures it closed with.
    s.Enable(QStringLiteral("RentalDetails"),
             emptyBooking || (op <= int(TBookingOperation::boBookIn) && storedStatus < 2));
    // The start of the hire is set while the booking is a reservation or is being booked out:
    // an agreement's start has passed and is no longer checked against today.
    enable({"RentalFromDate", "RentalFromTime"}, emptyBooking || E);
    // Its end, and the weekend rate, until the booking is closed.
    enable({"RentalToDate", "RentalToTime", "WeekendRate"}, emptyBooking || status < 2);
    enable({"SpecialEquipment"}, status < 2);
    // A credit note credits the hire in the group and at the rate it was charged.
    enable({"ChargedGroup", "SpecialRate"}, !credit);
    // Special rates are offered where the site has any.
    show({"SpecialRate", "SpecialRateCaption"}, in.specialRates);
    // Booked-out date, time and user: for agreements.
    show({"BookedOutOn", "BookedOutOnCaption", "BookedOutAt", "BookedOutAtCaption", "BookedOutBy",
          "BookedOutByCaption"},
         status > 0);
    // The accept button of the Charges page, as the operation names it.
    const char* acceptCaption = nullptr;
    switch (operation) {
    case TBookingOperation::boNewReservation: acceptCaption = "Accept and produce confirmation"; break;
    case TBookingOperation::boNewAgreement:
    case TBookingOperation::boBookOut: acceptCaption = "Accept and produce agreement"; break;
    case TBookingOperation::boAmend: acceptCaption = "Accept changes"; break;
    case TBookingOperation::boBookIn: acceptCaption = "Accept and produce invoice"; break;
    case TBookingOperation::boCreditNote: acceptCaption = "Accept and produce credit note"; break;
    default: break;
    }
    if (acceptCaption)
        s.Text(QStringLiteral("btnGoForIt"), QString::fromLatin1(acceptCaption));
    s.Show(QStringLiteral("btnGoForIt"), acceptCaption != nullptr);
    // The people and payment pages: all usable on a new booking; on a booking from the file
    // while it is entered or being booked out, and not for a credit note.
    const bool people = emptyBooking || (E && !credit);
    for (BookPage p : {BookPage::RenterLicenceAddress, BookPage::CompanyTab, BookPage::RenterDetails,
                       BookPage::RenterWorkAddress, BookPage::RenterContactAddress, BookPage::PaymentDetails})
        s.pagesEnabled << qMakePair(p, people);
    for (BookPage p : InnerPages(MainPage::Driver1))
        s.pagesEnabled << qMakePair(p, people);
    s.pagesEnabled << qMakePair(BookPage::COIPanel, people && in.workingStatus < 2);
    for (int d = 2; d <= 3; ++d) {
        const bool onFile = in.driverOnFile[d];
        for (BookPage p : InnerPages(d == 2 ? MainPage::Driver2 : MainPage::Driver3))
            s.pagesEnabled << qMakePair(p, emptyBooking || E || (in.workingStatus < 2 && !onFile));
        s.pagesShown << qMakePair(d == 2 ? BookPage::Driver2LicenceDetails : BookPage::Driver3LicenceDetails,
                                  emptyBooking || onFile || E);
    }
    return s;
}

TBoxStates RateBoxStatesFor(bool courtesy, bool keyedDailyRate)
{
    TBoxStates s;
    s.ReadOnly(QStringLiteral("RDHireCharge"), courtesy || keyedDailyRate);
    s.ReadOnly(QStringLiteral("RDDailyRate"), courtesy || !keyedDailyRate);
    return s;
}

TBoxStates CdwStatesFor(int status, TBookingOperation operation)
{
    TBoxStates s;
    s.ReadOnly(QStringLiteral("CDWPerDay"), status >= 1 && operation != TBookingOperation::boBookOut);
    return s;
}

// ---- pricing: the figures shown as the hire is priced ----

TBoxStates OverheightStatesFor(bool vanGroup)
{
    return TBoxStates::Showing({"OverHeightLiability", "OverHeightLiabilityCaption"}, vanGroup);
}

TBoxStates InterimFigureStatesFor(bool shown)
{
    TBoxStates s;
    for (const char* name : {"InvDays", "InvDaysCaption", "DaysToInv", "DaysToInvCaption", "IVDate", "IVDateCaption"})
        s.Show(QLatin1String(name), shown);
    for (int field : {17, 18, 19, 20, 21, 22, 23, 28})
        s.Show(QStringLiteral("ChargeFLD%1").arg(field), shown);
    for (int row : {17, 21, 28})
        s.Show(QStringLiteral("Charge%1Caption").arg(row), shown);
    return s;
}

TBoxStates CreditExcessStatesFor(bool excessCharged)
{
    return TBoxStates::Showing({"CreditMiles", "CreditMilesCaption", "CreditXS", "CreditXSCaption"}, excessCharged);
}

TBoxStates QuotePanelStatesFor(bool shown) { return TBoxStates::Showing({"VemkoQuotePanel"}, shown); }

TBoxStates QuoteDepositStatesFor(int status, TBookingOperation operation)
{
    const bool shown = status <= 1 && static_cast<int>(operation) <= static_cast<int>(TBookingOperation::boBookOut);
    return TBoxStates::Showing({"VemkoFLD36", "VemkoFLD36Title"}, shown);
}

} // namespace booking
