/*
 * Works out, without touching a widget, which commands and panels of the agreement screen are
 * shown, usable, read-only or captioned as work on a booking moves on. Each function builds a
 * fresh table and keeps no state, and a box it does not name is left undecided. Entering or
 * leaving an edit shuts the booking commands, and CommandBarStatesFor or LoadedCommandStatesFor
 * decides them for the booking on the screen. The order in which tables are applied therefore
 * matters: a later one overrides an earlier one on the boxes both name.
 */
#include "booking/CommandStates.h"

namespace booking {

// acceptOn is separate from editing, so an edit can start with both accept buttons off and
// AcceptOpenStatesFor can turn them on later.
TBoxStates EditStatesFor(bool editing, bool setPages, bool showRemove, bool acceptOn)
{
    TBoxStates s;
    for (const char* name : {"btnBrowse", "btnInsert", "btnEdit", "ResNo", "IsAgreement"})
        s.Enable(QLatin1String(name), !editing);
    s.Enable(QStringLiteral("btnReject"), editing);
    s.Show(QStringLiteral("btnBack"), editing);
    s.Enable(QStringLiteral("btnClose"), !editing);
    s.Enable(QStringLiteral("btnAccept"), acceptOn);
    s.Enable(QStringLiteral("btnGoForIt"), acceptOn);
    // Off whether the edit starts or ends: leaving it does not bring these back, which takes a
    // table worked out from the booking.
    for (const char* name : {"btnBookOut", "btnBookIn", "btnCash"})
        s.Enable(QLatin1String(name), false);
    for (const char* name : {"btnCredit", "btnInterim", "btnExchange"})
        s.Show(QLatin1String(name), false);
    for (const char* name : {"btnRemoveRenter", "btnRemoveMainDriver", "btnRemoveCompany"})
        s.Show(QLatin1String(name), showRemove);
    // Without setPages neither the pages nor the renter search is decided, so both stay as they
    // stand.
    if (setPages) {
        s.Show(QStringLiteral("MaintTab"), editing);
        s.Show(QStringLiteral("RenterSearch"), false);
    }
    return s;
}

TBoxStates CommandBarStatesFor(const documents::TCommandBar& bar, bool siteRecordsClaims, int storedStatus)
{
    TBoxStates s;
    s.Show(QStringLiteral("btnCredit"), bar.creditVisible);
    s.Show(QStringLiteral("btnInterim"), bar.interimVisible);
    s.Enable(QStringLiteral("btnBookOut"), bar.bookOutEnabled);
    s.Text(QStringLiteral("btnBookIn"), bar.bookInCaption);
    s.Enable(QStringLiteral("btnBookIn"), bar.bookInEnabled);
    s.Enable(QStringLiteral("btnCash"), bar.cashEnabled);
    s.Show(QStringLiteral("btnExchange"), bar.exchangeVisible);
    s.Enable(QStringLiteral("btnEdit"), bar.editEnabled);
    s.Show(QStringLiteral("btnPrint"), bar.printVisible);
    s.Show(QStringLiteral("btnAcrobat"), true);
    // The bar's leave is not enough: a site that records no claims keeps the button off.
    s.Enable(QStringLiteral("btnAccident"), bar.claimEnabled && siteRecordsClaims);
    s.Enable(QStringLiteral("btnGreenCard"), storedStatus < 2);
    // The documents: the hint of "Book in" goes with its caption.
    s.ToolTip(QStringLiteral("btnBookIn"), bar.bookInHint);
    return s;
}

// For a booking at status 2 and not yet invoiced, btnBookIn is usable under the caption Invoice,
// and cash is off even with an amount due. Once it is invoiced, btnBookIn goes off, cash follows
// amountDue, and credit appears unless the booking is itself a credit note.
TBoxStates LoadedCommandStatesFor(int status, bool invoiced, bool creditNote, bool amountDue)
{
    TBoxStates s;
    const bool closedInvoiced = status == 2 && invoiced;
    s.Enable(QStringLiteral("btnEdit"), true);
    s.Enable(QStringLiteral("btnBookOut"), status == 0);
    s.Enable(QStringLiteral("btnBookIn"), !closedInvoiced);
    // One button carries three captions: Delete at status 0, Invoice at 2, Book in at any other.
    // The ampersand marks the shortcut letter.
    s.Text(QStringLiteral("btnBookIn"), status == 0 ? QStringLiteral("&Delete")
                                                    : (status == 2 ? QStringLiteral("&Invoice") : QStringLiteral("Book &in")));
    s.Enable(QStringLiteral("btnCash"), !(status == 2 && !invoiced) && amountDue);
    s.Show(QStringLiteral("btnCredit"), closedInvoiced && !creditNote);
    return s;
}

TBoxStates AmendStartStates()
{
    TBoxStates s;
    s.Enable(QStringLiteral("btnBookIn"), false);
    s.Show(QStringLiteral("btnInterim"), false);
    s.Enable(QStringLiteral("btnAddAdditional"), true);
    s.Show(QStringLiteral("btnExchange"), false);
    return s;
}

TBoxStates OperationStartStatesFor(TBookingOperation operation)
{
    TBoxStates s;
    s.Show(QStringLiteral("btnPrint"), false);
    s.Show(QStringLiteral("btnAcrobat"), false);
    if (operation == TBookingOperation::boBookOut)
        s.Enable(QStringLiteral("btnPanic"), true);
    if (operation == TBookingOperation::boBookIn)
        s.Enable(QStringLiteral("MileageOut"), false);
    if (operation == TBookingOperation::boCreditNote)
        s.Show(QStringLiteral("CreditPanel"), true);
    return s;
}

TBoxStates AbandonStatesFor(bool expiryShown)
{
    TBoxStates s;
    s.Show(QStringLiteral("VclPanel"), false);
    // The pages and the command bar are turned on again just when the expiry panel was up;
    // otherwise they are left undecided, so abandoning does not open what something else has shut.
    if (expiryShown) {
        s.Show(QStringLiteral("ExpiryPanel"), false);
        s.Enable(QStringLiteral("MaintTab"), true);
        s.Enable(QStringLiteral("ButtonPanel"), true);
    }
    return s;
}

namespace {

// A panel that takes the command bar's place while it is shown.
TBoxStates PanelInPlaceOfCommands(const QString& panel, bool shown)
{
    // Both states come from one flag, so this table never shows the panel and the command bar
    // together, and putting the panel away brings the bar back.
    TBoxStates s;
    s.Show(panel, shown);
    s.Show(QStringLiteral("ButtonPanel"), !shown);
    return s;
}

} // namespace

TBoxStates InsertPanelStatesFor(bool shown) { return PanelInPlaceOfCommands(QStringLiteral("InsertPanel"), shown); }

// Builds on the insert panel's table, so the command bar is hidden as well. The delivery terms
// start hidden, and DeliveryTermsStatesFor can show them afterwards.
TBoxStates NewBookingQuestionStatesFor(bool ownInsurance, bool gdsInUse)
{
    TBoxStates s = InsertPanelStatesFor(true);
    s.Show(QStringLiteral("AddCOIPanel"), ownInsurance);
    s.Show(QStringLiteral("IsGDS"), gdsInUse);
    s.Show(QStringLiteral("DeliveryPanel"), false);
    return s;
}

TBoxStates ReinstatePanelStatesFor(bool shown)
{
    TBoxStates s = PanelInPlaceOfCommands(QStringLiteral("ReinstatePanel"), shown);
    // The panel opens with its details hidden until ReinstateDetailsStatesFor shows them; closing
    // it leaves them undecided.
    if (shown)
        s.Show(QStringLiteral("ReinstateDetails"), false);
    s.Enable(QStringLiteral("MaintTab"), !shown);
    return s;
}

// Pricing, the vehicle and the extras.

TBoxStates VehicleListStatesFor(bool shown) { return TBoxStates::Showing({"VclPanel"}, shown); }

TBoxStates ReinstateDetailsStatesFor(bool shown) { return TBoxStates::Showing({"ReinstateDetails"}, shown); }

TBoxStates VehicleTakenStates() { return TBoxStates::Enabling({"MileageOut"}, true); }

TBoxStates VehicleCdwStatesFor(bool cdwSold) { return TBoxStates::Showing({"CDWCaption", "CDWPerDay"}, cdwSold); }

TBoxStates ExtraEditStatesFor(bool shown, bool codeTyped)
{
    TBoxStates s;
    for (const char* name : {"btnSellExtra", "btnEditExtra", "btnDeleteExtra", "ButtonPanel"})
        s.Enable(QLatin1String(name), !shown);
    s.Show(QStringLiteral("EditCharge"), shown);
    // codeTyped counts only while the charge is being edited; on closing, ChargeCode keeps its
    // last state.
    if (shown)
        s.Enable(QStringLiteral("ChargeCode"), codeTyped);
    return s;
}

TBoxStates ExtraListStatesFor(bool shown) { return TBoxStates::Showing({"DBGExtDefPanel"}, shown); }

TBoxStates IdleCommandStates()
{
    TBoxStates s = InsertPanelStatesFor(false);
    s.Enable(QStringLiteral("btnPanic"), false);
    return s;
}

// ---- pricing ----

TBoxStates CreditEnteredStates()
{
    TBoxStates s;
    s.Enable(QStringLiteral("btnGoForIt"), true);
    return s;
}

// ---- the life cycle's commands and panels ----

TBoxStates BookingKindStatesFor(bool agreementMode)
{
    TBoxStates s;
    // The leading space is needed because the word is joined straight on to the text before it, as
    // in "Insert a new agreement".
    const QString word = agreementMode ? QStringLiteral(" agreement") : QStringLiteral(" reservation");
    s.Text(QStringLiteral("IsAgreement"), agreementMode ? QStringLiteral("Agreement number") : QStringLiteral("Reservation number"));
    // The caption names the kind in view and the tip the other kind: "Agreement number" goes with
    // "Click here to view reservations".
    s.ToolTip(QStringLiteral("IsAgreement"), QStringLiteral("Click here to view ")
                                                 + (agreementMode ? QStringLiteral("reservations") : QStringLiteral("agreements")));
    s.ToolTip(QStringLiteral("btnEdit"), "Edit the currently selected" + word);
    s.ToolTip(QStringLiteral("btnInsert"), "Insert a new" + word);
    s.ToolTip(QStringLiteral("btnBrowse"), "Select" + word + " from a browse list");
    s.ToolTip(QStringLiteral("btnAccept"), "Accept amendments made to this" + word);
    s.ToolTip(QStringLiteral("btnReject"), "Reject amendments made to this" + word);
    return s;
}

TBoxStates AcceptCaptionStatesFor(TBookingOperation operation, bool invoiceLater)
{
    TBoxStates s;
    // Tested first because BoxStatesFor is told nothing of invoicing later and would give the
    // book-in caption that promises an invoice.
    if (operation == TBookingOperation::boBookIn && invoiceLater) {
        s.Text(QStringLiteral("btnGoForIt"), QStringLiteral("Accept and close agreement"));
        return s;
    }
    // BoxStatesFor picks this caption from the operation alone, so the rest of the input can keep
    // its defaults. Just the text is taken over, since the other states follow from those defaults
    // and not from the booking on the screen. An operation without a caption gives an empty table.
    TBoxStateInput in;
    in.operation = operation;
    if (const std::optional<QString> caption = BoxStatesFor(in).Of(QStringLiteral("btnGoForIt")).text)
        s.Text(QStringLiteral("btnGoForIt"), *caption);
    return s;
}

TBoxStates PanicStatesFor(bool usable) { return TBoxStates::Enabling({"btnPanic"}, usable); }

TBoxStates AcceptOpenStatesFor(bool chargesAccept)
{
    TBoxStates s;
    s.Enable(QStringLiteral("btnAccept"), true);
    if (chargesAccept)
        s.Enable(QStringLiteral("btnGoForIt"), true);
    return s;
}

TBoxStates DeliveredStatesFor(bool delivered) { return TBoxStates::Showing({"VehicleDelivered"}, delivered); }

TBoxStates CashReceiptStates()
{
    TBoxStates s;
    s.Show(QStringLiteral("CashReceiptPanel"), true);
    s.Enable(QStringLiteral("btnAccept"), true);
    return s;
}

TBoxStates PaymentPageStatesFor(bool operating)
{
    TBoxStates s;
    s.Show(QStringLiteral("btnNext8"), true);
    // Outside an operation the pay type is not shut here but left as it is; PayerKindStatesFor can
    // shut it.
    if (operating)
        s.Enable(QStringLiteral("cbPayType"), true);
    return s;
}

TBoxStates PayerKindStatesFor(bool changeable) { return TBoxStates::Enabling({"cbPayType"}, changeable); }


// The interim invoice panel.
TBoxStates InterimPanelStatesFor(bool final, int interims, bool anyExtras)
{
    TBoxStates s;
    // An interim invoice shuts the miles out, both accept buttons and the print commands; for a
    // final one these are left undecided.
    if (!final) {
        s.Enable(QStringLiteral("MileageOut"), false);
        for (const char* name : {"btnAccept", "btnGoForIt"})
            s.Enable(QLatin1String(name), false);
        for (const char* name : {"btnPrint", "btnAcrobat"})
            s.Show(QLatin1String(name), false);
    }
    s.ReadOnly(QStringLiteral("InterimDays"), final);
    s.ReadOnly(QStringLiteral("IMileage"), final);
    s.Text(QStringLiteral("btnAddInterim"), final ? QStringLiteral("Produce final invoice") : QStringLiteral("Produce interim invoice"));
    s.Text(QStringLiteral("btnRejectInterim"), final ? QStringLiteral("Reject final invoice") : QStringLiteral("Reject interim invoice"));
    for (const char* name : {"IExcessCaption", "IExcessGoods", "IExcessVAT", "IExcessTotal"})
        s.Show(QLatin1String(name), final);
    s.Show(QStringLiteral("InterimDetails"), interims > 0);
    s.Show(QStringLiteral("InterimExtras"), anyExtras);
    s.Text(QStringLiteral("InterimExtras"), final ? QStringLiteral("Extras to be invoiced on this final invoice")
                                                  : QStringLiteral("Extras to be invoiced on this interim invoice"));
    // The panel up over the pages.
    const TBoxStates up = InterimPanelShownStates(true);
    // Appended directly, past the search in At that keeps one entry a box. This works because
    // InterimPanel and MaintTab are not set above: with a name in both lists, Of would return the
    // first entry and miss the later one.
    s.boxes += up.boxes;
    return s;
}

// The interim panel up over the pages, which are out of use meanwhile, or put away.
TBoxStates InterimPanelShownStates(bool shown)
{
    TBoxStates s;
    s.Show(QStringLiteral("InterimPanel"), shown);
    s.Enable(QStringLiteral("MaintTab"), !shown);
    return s;
}

// ---- the documents: the delivery questions and the drivers' declarations ----

TBoxStates DeliveredTickStatesFor(int rentalType)
{
    return TBoxStates::Showing({"IsDelivered"}, DeliveryAsked(rentalType));
}

TBoxStates DeliveryTermsStatesFor(bool delivered) { return TBoxStates::Showing({"DeliveryPanel"}, delivered); }

TBoxStates DriverQuestionStatesFor(bool independent)
{
    TBoxStates s;
    const char* const boxes[] = {"AnyMedical", "AnyAccidents", "Refused", "AnyConvictions"};
    const QStringList questions =
        independent ? documents::SchemeProposalQuestions()
                    : QStringList{"Any physical defects", "Any accidents", "Ever refused insurance", "Any convictions"};
    // Boxes and questions are matched by place: d = 2 and q = 1 give Driver2AnyAccidents the
    // second question. Indexes 0 to 3 are read unchecked, so the scheme's list must hold at least
    // four questions, in the order of boxes.
    for (int d = 1; d <= 3; ++d)
        for (int q = 0; q < 4; ++q)
            s.Text(QStringLiteral("Driver%1").arg(d) + QLatin1String(boxes[q]), questions[q]);
    return s;
}

// ---- the life cycle: the new booking's panel ----

TBoxStates NewBookingCaptionStatesFor(bool agreementMode, bool ownInsurance)
{
    TBoxStates s;
    s.Text(QStringLiteral("InsertCaption"), QStringLiteral("Adding a new")
                                               + (agreementMode ? QStringLiteral(" agreement") : QStringLiteral(" reservation"))
                                               + (ownInsurance ? QStringLiteral(" with customer own insurance")
                                                               : QStringLiteral(" using your insurance")));
    return s;
}

} // namespace booking
