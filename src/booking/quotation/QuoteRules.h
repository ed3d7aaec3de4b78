#pragma once
// The rules of the agreement screen's insurance quotations that need no screen: the card and
// driver dates sent, the conviction lines decoded, the expected mileage, the offer taken from
// a quote with its excesses and tax, the decline text, and the vehicle-exchange window.
#include "db/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace quote {
class TInsuranceQuote;
}

namespace quotation {

// An mm/yy card date as typed (mask without literals: "0507") in the form the quotation
// wants: "05/2007"; empty for "0000" or nothing typed.
QString CardMonthYear(const QString& typed);

// The date sent for a driver: the one entered when the page asks for the date of birth and
// the driver has no insurer clearance, otherwise the default.
QString ReturnDriverDate(const QString& entered, const QString& fallback, bool birthDateRequired, bool cleared);

struct TConvictionSent {
    QString code;
    QString date; // mm/yyyy
};
// One line of a driver's conviction list ("mm/yyyy CODE"), with the insurer's code renames.
// For a cleared driver a conviction still within its term (years from `yearsOf`) is dated
// last month less its term.
TConvictionSent DecodeConviction(const QString& line, bool cleared, int thisMonthIndex, int lastMonthIndex,
                                 const std::function<int(const QString&)>& yearsOf);

// The years a conviction code stays relevant: the code list's YEARS (tableYears), or 5 for
// the families the insurer holds for five years (not at Irish sites).
int ConvictionYears(const QString& code, int tableYears, bool irishSite);

// Miles a day of the expected-mileage entry 0 to 3 (25, 100, 300, 500); 0 for no entry.
int ExpectedMilesPerDay(int entry);

// The excess used after a quote: an independent site keeps its own amount; any other takes
// the larger of the quoted and its own.
Currency ExcessAfterQuote(bool independentSite, Currency quoted, Currency screenAmount);

// What a quote's reply comes to on the screen.
struct TOfferOutcome {
    bool declined = false;   // the quote carried no offers
    bool matched = false;    // an offer was taken
    bool cdwRemoved = false; // a "CDW" offer was wanted and missing
    QString offer;           // the offer taken
    Currency cost;           // FLD33
    Currency levy;           // FLD34: cost x levy fraction, four decimals
    Currency damageExcess;   // FLD27
    Currency theftExcess;    // FLD35 and FLD39
};
struct TOfferInput {
    bool ownInsurance = false;
    bool independentSite = false;
    Currency cdwCharge;
    Currency screenDamage; // the damage excess on the screen
    Currency screenTheft;  // the theft excess on the screen
    Currency levyFraction; // IPTFraction
};
// Walks the quote's offers for "COI" (own insurance), "CDW" (a CDW charge) or "Standard",
// falling back to "Standard" when the wanted one is missing.
TOfferOutcome ChooseOffer(const quote::TInsuranceQuote& quote, const TOfferInput& in);

// The decline text logged against the booking.
struct TDeclinePeople {
    QString renterName;
    QString driverName;
    QStringList additionalDrivers; // "title forename surname" of drivers 2 and 3 with a surname
};
QString DeclineText(std::int64_t agreementNumber, const TDeclinePeople& people);

// Whether a booked-out agreement may still have its vehicle exchanged: the hire starts today
// and now lies 0 to 15 minutes after its start time (h.mm as typed, e.g. "10.30" or "10:30").
bool ExchangeWindowOpen(const QDate& startDate, const QString& startTime, const QDate& today, const QString& nowHHMM);

// One key of the exchange browse's search edit on an index: the text to seek, the edit's text
// after the key, and whether the key is kept. unitIndex: the index keyed on the unit number.
struct TSearchStep {
    QString candidate;  // the key to seek; empty after an unreadable unit number
    QString editText;   // the edit's text should the seek succeed
    bool clearEdit = false;
};
TSearchStep SearchCandidate(const QString& editText, QChar key, bool backspace, bool unitIndex);

} // namespace quotation
