#pragma once
// The commands of the agreement screen as tables of box states (booking::TBoxStates), worked
// out without a widget: those an operation opens and closes as it starts and ends, and the
// command bar of the booking on screen.
#include "booking/BoxStates.h"
#include "booking/documents/DocumentRules.h"

namespace booking {

// While an operation is entered: the browse, new, edit and close commands and the number box
// are closed, reject and back open; the accept commands as the pages allow; the booking's own
// commands closed until the operation ends; the people's remove commands as asked; with the
// pages, the page control shown while editing and the renter search put away.
TBoxStates EditStatesFor(bool editing, bool setPages, bool showRemove, bool acceptOn);

// The command bar of the booking on screen. Claims are entered where the site records them;
// travel documents are asked for before the hire ends (the status as stored).
TBoxStates CommandBarStatesFor(const documents::TCommandBar& bar, bool siteRecordsClaims, int storedStatus);

// The commands of a booking just read for display, before the documents area sets its bar:
// it may be amended; a reservation booked out; a booking not both closed and invoiced booked
// in (deleted, invoiced), captioned by its status; cash taken while something is due, unless
// it is closed and not yet invoiced; an invoiced closed booking credited unless it is a credit
// note itself.
TBoxStates LoadedCommandStatesFor(int status, bool invoiced, bool creditNote, bool amountDue);

// The commands an amendment closes and opens as it starts: no book-in, interim or exchange
// while amending; additional drivers may be added.
TBoxStates AmendStartStates();

// As a booking is booked out, booked in or credited: the printing commands are put away and
// the panic command opened (at book-out); the miles out are no longer entered at book-in; the
// credit boxes are shown for a credit note.
TBoxStates OperationStartStatesFor(TBookingOperation operation);

// As an operation is abandoned: the vehicle list is put away and, when the expiry panel is
// up, it goes and the pages and command bar it had closed off are opened again.
TBoxStates AbandonStatesFor(bool expiryShown);

// The panel of a new booking's first questions: while it is up the command bar is put away.
TBoxStates InsertPanelStatesFor(bool shown);

// The panel put up by "New": the note on the customer's own insurance shown when the rental is
// not on the site's insurance, the GDS tick where the site takes GDS bookings, the delivery
// terms put away until a delivered vehicle is asked for.
TBoxStates NewBookingQuestionStatesFor(bool ownInsurance, bool gdsInUse);

// The panel that reinstates a removed temporary vehicle: while it is up the command bar is put
// away and the pages closed off; it opens without the details of a vehicle.
TBoxStates ReinstatePanelStatesFor(bool shown);

// Pricing, the vehicle and the extras:
// The list of the fleet to choose the vehicle from, shown or put away.
TBoxStates VehicleListStatesFor(bool shown);
// The details of the removed temporary vehicle found for the registration typed, shown once it
// is found and put away when the registration is refused.
TBoxStates ReinstateDetailsStatesFor(bool shown);
// A vehicle taken for the booking: its miles out are entered.
TBoxStates VehicleTakenStates();
// A scheme site sells no CDW on a minibus: the CDW per day is put away; any other vehicle has it.
TBoxStates VehicleCdwStatesFor(bool cdwSold);
// The edit box of one extra: while it is up the extras' and the command bar's commands are
// closed; its code is typed when the extra is sold or changed, not when a credit note credits it.
TBoxStates ExtraEditStatesFor(bool shown, bool codeTyped);
// The list of extras to pick the code from.
TBoxStates ExtraListStatesFor(bool shown);

// When no operation is entered: the insert panel put away, the command bar shown, the panic
// command closed.
TBoxStates IdleCommandStates();

// ---- pricing ----
// The credit-note boxes left: the credit may be accepted.
TBoxStates CreditEnteredStates();
// ---- the life cycle's commands and panels ----

// The number box is captioned by the kind of booking browsed, agreements or reservations, and
// the commands' tips name it; the caption's tip offers the other kind.
TBoxStates BookingKindStatesFor(bool agreementMode);

// The accept command of the Charges page as the operation names it (as the operation's box
// states give it); an agreement closed now and invoiced later is "Accept and close agreement".
TBoxStates AcceptCaptionStatesFor(TBookingOperation operation, bool invoiceLater = false);

// The panic command: usable while a booking is being added or booked out, closed once the
// operation ends.
TBoxStates PanicStatesFor(bool usable);

// The accept commands opened: the command bar's, and with it the Charges page's when asked.
TBoxStates AcceptOpenStatesFor(bool chargesAccept);

// A new booking's delivered vehicle is pointed out beside its number.
TBoxStates DeliveredStatesFor(bool delivered);

// Cash received against a booking: the receipt panel shown, the accept command usable.
TBoxStates CashReceiptStates();

// The payment page entered: its next command shown; during an operation the payer kind may be
// chosen.
TBoxStates PaymentPageStatesFor(bool operating);

// The payer kind: a central-reservations booking's is the account's and may not be changed.
TBoxStates PayerKindStatesFor(bool changeable);

// The interim (or final) invoice panel as it is put up: for an interim invoice the book-out
// mileage, the accept and printing commands put away, the days and estimated mileage typed;
// for a final invoice both as the book-in has them, with the excess mileage line. The invoices
// issued before are shown when there are any, the extras to invoice when there are any, titled
// for the invoice they go on. The panel is up over the pages.
TBoxStates InterimPanelStatesFor(bool final, int interims, bool anyExtras);
// The interim panel up over the pages (the pages out of use meanwhile), or put away.
TBoxStates InterimPanelShownStates(bool shown);

// ---- the documents: the delivery questions and the drivers' declarations ----

// Whether a new booking of a rental type is asked whether its vehicle is delivered: not for
// authorised drivers of a company (type 2) nor a delivered-car scheme (type 7).
inline bool DeliveryAsked(int rentalType) { return rentalType != 2 && rentalType != 7; }
// The delivered tick, shown where the rental type asks it.
TBoxStates DeliveredTickStatesFor(int rentalType);
// The terms of a delivered vehicle, shown while the vehicle is to be delivered.
TBoxStates DeliveryTermsStatesFor(bool delivered);
// The drivers' declaration boxes ask what the printed agreement asks: the scheme's longer
// questions on an independent site, else the short ones.
TBoxStates DriverQuestionStatesFor(bool independent);

// ---- the life cycle: the new booking's panel ----
// The panel of a new booking's first questions is captioned by the kind of booking added and
// whether it is on the site's insurance or the customer's own.
TBoxStates NewBookingCaptionStatesFor(bool agreementMode, bool ownInsurance);

} // namespace booking
