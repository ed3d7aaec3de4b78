#pragma once
// The rules behind the agreement screen's command bar and printed documents that need no
// widgets: which commands a booking offers, the card-number and address packing of the
// documents, the document file names, the texts the documents compose and the figures of
// an interim or final invoice.
#include "db/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace documents {

// ---- the command bar -----------------------------------------------------------------------

struct TCommandBarInput {
    int status = 0;          // BOOKING STATUS: 0 entered, 1 booked out, 2 closed
    int rentalType = 0;      // BOOKING RESTYPE
    bool creditNote = false; // BOOKING CREDNOTE
    bool invoiced = false;   // BOOKING LINVOICED
    int interims = 0;        // BOOKING INTERIM
    int invoicedDays = 0;    // BOOKING INVDAYS
    int payDays = 0;         // BOOKING PAYDAYS
    Currency owing;          // FLD30: still owing (above 0) or to refund (below 0)
    bool canExchange = false;
};

struct TCommandBar {
    bool creditVisible = false;
    bool interimVisible = false;
    bool bookOutEnabled = false;
    QString bookInCaption;
    QString bookInHint;
    bool bookInEnabled = false;
    bool cashEnabled = false;
    bool exchangeVisible = false;
    bool editEnabled = true;
    bool closedNotInvoiced = false;
    bool printVisible = false;  // a booked-out or closed agreement has a document to reprint
    bool claimEnabled = false;  // claims belong to agreements (they carry its number)
};

// The command rule, applied in the order of its rows and then the closed-not-invoiced override.
TCommandBar CommandBarFor(const TCommandBarInput& in);

// ---- card numbers, addresses, conviction lines ---------------------------------------------

// The masked card number and its groups of four are the card details' own
// (CreditCardMask, CreditSpace).
// The card's mm/yy date without blanks and slashes, cut or padded to four characters; empty
// for a date not entered (no digit but 0).
QString CardDateDigits(const QString& date);
// The same as "mm/yy" (empty for a date not entered).
QString CardDateSlashed(const QString& date);
// The non-empty lines in order, then empty ones, five in all.
std::array<QString, 5> ScrunchAddress(const QStringList& lines);
// One conviction line ("mm/yyyy CODE"): the month and year (first 7 characters) and the code
// (characters 9 to 12), both empty when the list has fewer entries than the entry number.
struct TConvictionLine {
    QString year;
    QString code;
};
TConvictionLine ConvictionLine(const QStringList& convictions, int entry);

// ---- file names ----------------------------------------------------------------------------

enum class TDocumentKind { Confirmation, Agreement, Invoice, InterimInvoice, CreditNote, DepositRefund };

// The PDF of a document in the data folder's Export folder: its kind word and the booking's
// number, and for an invoice raised through the invoice panel its sequence ("Invoice1234-003").
QString DocumentPdfPath(const QString& dataFolder, TDocumentKind kind, const QString& number, int sequence);

// ---- texts ---------------------------------------------------------------------------------

// "Your mileage allowance is " and the allowance (the free distance per day above 0), or
// "unlimited".
QString MileageAllowanceText(Currency freePerDay, const QString& excessPence, bool kilometres);
// The excess-distance line of the agreement (empty for a free distance of 0).
QString ExcessDistanceLine(Currency freePerDay, const QString& excessPence, bool kilometres);
// The hire line's text of an invoice: ": 3 days at £20.00 per day".
QString HireLineText(int days, const QString& currencySign, Currency dailyRate);
// The refund declaration of an invoice.
QString RefundDeclaration(const QString& currencySign, Currency finalAmount, bool depositRefund);
// The cash summary: reservation, book-out (legacy), book-out and extension deposits.
QString CashSummary(Currency fld24, Currency fld25, Currency fld26, const QString& extensions);

// The four insurance-proposal questions in the scheme's wording (defects, accidents, refused
// insurance, convictions).
QStringList SchemeProposalQuestions();

// The conditions of a confirmation.
QString QuoteEnquiryText(const QString& enquiryText);
QString ReservationConditionsText(const QString& paymentDescription, const QString& bookingText);

// ---- interim and final invoices ------------------------------------------------------------

// A not-invoiced extra on the invoice panel.
struct TInterimExtra {
    QString code;
    QString description;
    Currency unitCost;  // the line's COST
    bool perDay = false; // definition MULTI
    int vatCode = 1;
    Currency levyRate;  // definition IPTRATE (percent)
    bool insurance = false; // definition INSURE
    bool credit = false;    // definition ALLOW off: the extra is taken off the invoice
    // Worked out by InterimExtraFigures.
    int quantity = 1;
    Currency goods, vat, levy;
};

// Quantity, goods (four decimals), VAT and levy of an extra invoiced for `days`; a credit's
// are negative, as on the Extras page.
void InterimExtraFigures(TInterimExtra& extra, int days);
// The quantity text of the grid: the whole number, or "N/a" for a once-only extra.
QString QuantityText(const TInterimExtra& extra);

struct TInterimFigures {
    Currency rentGoods, rentVAT;
    Currency extrasGoods, extrasVAT, extrasLevy;
    Currency excessGoods, excessVAT;
    Currency insurableRevenue;
    Currency TotalGoods() const { return rentGoods + extrasGoods + excessGoods; }
    // The VAT alone: the levy is no VAT and stays out of the stored VAT figures.
    Currency TotalVAT() const { return rentVAT + extrasVAT + excessVAT; }
    Currency TotalInvoice() const { return TotalGoods() + TotalVAT() + extrasLevy; }
    Currency ExtrasTotal() const { return extrasGoods + extrasVAT + extrasLevy; }
    Currency RentTotal() const { return rentGoods + rentVAT; }
    Currency ExcessTotal() const { return excessGoods + excessVAT; }
};

struct TInterimInput {
    Currency dailyRate;
    int days = 0;             // days on this invoice
    int daysOnRent = 0;       // hire days of the agreement (VAT car rule, insurance rate)
    int rentalVATCode = 1;
    bool van = false;
    Currency insuranceRatePerDay; // the daily insurance minimum (InsuranceRate of the group)
    Currency excessGoods, excessVAT; // final invoice only
};

// The panel's totals (BuildInterimGrid): the extras must already carry their figures.
TInterimFigures InterimTotals(const TInterimInput& in, const std::vector<TInterimExtra>& extras);

// Days proposed for an interim invoice: today - start - invoiced days, at least 1.
int ProposedInterimDays(const QDate& today, const QDate& start, int invoicedDays);
// The most days an interim invoice may charge (one day always stays for the final invoice).
int MaximumInterimDays(int payDays, int invoicedDays);

} // namespace documents
