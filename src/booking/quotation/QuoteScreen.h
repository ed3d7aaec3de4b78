#pragma once
// What the quotations read from and write to the agreement screen: the working values of a
// quotation (kept by the quotation area for the screen it serves), the booking's values
// taken into a request, the totals of the working-totals record, and the "Remote server
// details" group of the Charges page.
#include "booking/quotation/QuoteRequest.h"
#include "db/Currency.h"

#include <QString>
#include <QStringList>

class TBookMaint;
class QGroupBox;

namespace quotation {

// The screen values of a quotation that the booking's own state does not hold.
struct TQuoteWorking {
    QString QuoteFromDate, QuoteFromTime, QuoteToDate, QuoteToTime; // dd/mm/yyyy, hh:nn:ss
    int DaysOnRentCount = 0;
    Currency DaysChargedValue;
    Currency CDWCharge;
    Currency QuickQuoteRevenue;
    QString QuotePostcode;
    Currency QuoteCost;
    QString AcceptedOffer;
    int QuoteType = 0;
    QString QuoteError;
    bool QuoteOffered = false;
};

// The booking on screen as a request of the step.
TQuoteRequestInput ReadQuoteRequest(TBookMaint& screen, const TQuoteWorking& working, int step, int quoteType);

// A figure of the working-totals record (FLDn), and setting it.
Currency TotalOf(TBookMaint& screen, int field);
void SetTotal(TBookMaint& screen, int field, Currency value);

// The lines of a list or memo box; the ticks of a group of tick boxes inside a box.
QStringList BoxLines(const TBookMaint& screen, const QString& box);
QList<bool> BoxTicks(const TBookMaint& screen, const QString& box);
// Whether a label is shown (not hidden by the screen) and says something.
bool LabelShown(const TBookMaint& screen, const QString& label);
// The file of the quote step's saved reply: the data folder's "VemkoQuotes" folder, the name
// made safe for a file name.
QString SavedQuotePath(const QString& name);
// "VemkoQuotes" under the data folder.
QString QuotesFolder();

// The "Remote server details" group of the Charges page (made on first use): the quotation
// number caption "VemkoQuoteCaption" and the approval caption "VemkoApprovalCaption".
QGroupBox* QuotePanel(TBookMaint& screen);

} // namespace quotation
