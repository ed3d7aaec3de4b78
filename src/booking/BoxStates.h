#pragma once
// The shown, usable and read-only state of the agreement screen's boxes, pages and commands
// that follow the operation, the booking's status (as stored and as worked on), the site's
// settings and the booking's figures. The rules are worked out here without a widget, as a
// table of box names and states; TBookMaint::ApplyBoxStates puts a table on the screen.
#include "booking/BookingPages.h"
#include "booking/BookingState.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>
#include <optional>

namespace booking {

// What the states depend on.
struct TBoxStateInput {
    TBookingOperation operation = TBookingOperation::boIdle;
    // A new booking, or the screen emptied: every box of the booking is open to entry.
    bool emptyBooking = false;
    // The booking as it stands in the file (a booking row is on the screen): its status and
    // whether it is invoiced. Without one the working status stands for the stored one.
    bool loaded = false;
    int storedStatus = 0;
    bool invoiced = false;
    // The status the booking is worked on with (a booking being booked in is closed).
    int workingStatus = 0;
    // A vehicle is on the booking (its unit number).
    bool unitChosen = false;
    // The site has special rates.
    bool specialRates = false;
    // The additional drivers 2 and 3 are on file.
    bool driverOnFile[4] = {false, false, false, false};
};

// The state of one box: what is decided of it (what is not decided is left as it is).
struct TBoxState {
    std::optional<bool> shown, enabled, readOnly;
    std::optional<QString> text;
    // The life cycle: a command's tip.
    std::optional<QString> toolTip;
};

struct TBoxStates {
    QList<QPair<QString, TBoxState>> boxes; // by object name, in the order they are applied
    QList<QPair<BookPage, bool>> pagesEnabled, pagesShown;

    // The state decided of a box (empty when nothing is).
    TBoxState Of(const QString& box) const;
    void Show(const QString& box, bool shown);
    void Enable(const QString& box, bool enabled);
    void ReadOnly(const QString& box, bool readOnly);
    void Text(const QString& box, const QString& text);
    void ToolTip(const QString& box, const QString& toolTip);

    // A table that decides only that the boxes named are shown (or hidden), or only that they
    // are usable (or not).
    static TBoxStates Showing(std::initializer_list<const char*> boxes, bool shown);
    static TBoxStates Enabling(std::initializer_list<const char*> boxes, bool enabled);

private:
    TBoxState& At(const QString& box);
};

// The boxes that follow the operation and the booking's status.
TBoxStates BoxStatesFor(const TBoxStateInput& in);

// The hire charge and the daily rate: the figure typed is the hire charge, or the daily rate
// with the typed-daily-rate setting; the other follows from it. A courtesy car is charged
// nothing: neither is typed.
TBoxStates RateBoxStatesFor(bool courtesy, bool keyedDailyRate);

// The CDW per day of a booking read from the file: typed on a reservation and as it is booked
// out; an agreement keeps the figure it was given out with.
TBoxStates CdwStatesFor(int status, TBookingOperation operation);

// ---- pricing: the figures shown as the hire is priced ----
// The overheight excess and its caption: for a van group only.
TBoxStates OverheightStatesFor(bool vanGroup);
// The days invoiced and still to invoice, the date invoiced to and the totals of what is
// invoiced to date: shown for an open agreement invoiced by interim invoices.
TBoxStates InterimFigureStatesFor(bool shown);
// A credit note's excess miles and their pence a mile: only for an agreement that charged
// excess mileage.
TBoxStates CreditExcessStatesFor(bool excessCharged);
// The quotation's panel: put away once no quotation stands.
TBoxStates QuotePanelStatesFor(bool shown);
// The deposit the quotation asks for ("Deposit required") and its caption: for entered and
// open bookings, during the operations up to the book-out (a look-up among them).
TBoxStates QuoteDepositStatesFor(int status, TBookingOperation operation);

} // namespace booking
