/*
 * Turns booking values into what the booking screen and its printed documents show: button states,
 * wording, file paths and interim invoice figures. The functions share no state and do no input or
 * output, so each result depends on the arguments and the formatting, money and code helpers they
 * call. Most stand alone, but the interim figures have an order: InterimExtraFigures must have
 * filled in each extra before QuantityText prints its quantity or InterimTotals adds it up. It
 * writes into the extra it is given, while the other functions return new values.
 */
#include "booking/documents/DocumentRules.h"

#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"

#include <QDir>
#include <algorithm>

namespace documents {

// Works from status, where 0 is a reservation, 1 an agreement out on hire and 2 a closed one.
// General rules are set first and the closed-but-not-invoiced case then overrides some of them, so
// the order of assignments matters.
TCommandBar CommandBarFor(const TCommandBarInput& in)
{
    TCommandBar bar;
    // A credit note credits an invoice: only an invoiced agreement that is no credit itself.
    bar.creditVisible = in.status >= 2 && !in.creditNote && in.invoiced;
    // The day test agrees with MaximumInterimDays: the button shows only if at least one day can
    // be billed. With 7 pay days and 3 invoiced, 4 < 7 holds and the maximum is 3; with 4 pay
    // days, 4 < 4 fails and the maximum is 0.
    bar.interimVisible = in.status == 1 && !IsCourtesyCar(in.rentalType) && IsOwnInsurance(in.rentalType) &&
                         in.invoicedDays + 1 < in.payDays;
    bar.bookOutEnabled = in.status == 0;
    if (in.status == 0) {
        bar.bookInCaption = QStringLiteral("&Delete");
        bar.bookInHint = QStringLiteral("Delete this reservation");
    } else {
        bar.bookInCaption = QStringLiteral("Book &in");
        bar.bookInHint = QStringLiteral("Book in a rental agreement");
    }
    bar.bookInEnabled = in.status != 2;
    // Cash is received only while money is owed (a refund due is paid out by the book-in).
    bar.cashEnabled = in.owing > Currency() && (in.status == 2 || in.interims >= 1);
    bar.exchangeVisible = in.status == 1 && in.canExchange;
    bar.editEnabled = true;
    bar.closedNotInvoiced = in.status == 2 && !in.invoiced;
    // Must stay below the general rules, because it reverses two of them: status 2 had disabled
    // the book-in button, and an amount owing may have enabled cash. The same button now raises
    // the invoice, and cash stays off until that is done.
    if (bar.closedNotInvoiced) {
        bar.bookInEnabled = true;
        bar.bookInCaption = QStringLiteral("&Invoice");
        bar.bookInHint = QStringLiteral("Invoice this closed agreement");
        bar.cashEnabled = false;
    }
    bar.printVisible = in.status >= 1;
    bar.claimEnabled = in.status >= 1;
    return bar;
}

QString CardDateDigits(const QString& date)
{
    // A date not entered (empty, or the "00/00" an empty box is stored as) prints nothing.
    const QString digits = RemoveSpacesAndSlashes(date);
    bool entered = false;
    for (const QChar c : digits)
        entered = entered || c != QLatin1Char('0');
    return entered ? LeftStr(digits, 4) : QString();
}

// Relies on CardDateDigits for the blank test, so "00/00" gives an empty string and not a lone
// slash, while "0327" and "03/27" both give "03/27".
QString CardDateSlashed(const QString& date)
{
    const QString d = CardDateDigits(date);
    return d.isEmpty() ? QString() : d.left(2) + QLatin1Char('/') + d.mid(2, 2);
}

// Closes the gaps left by blank lines: "1 High St", "", "Town" fills slots 0 and 1 and leaves the
// other three empty. Kept lines are copied untrimmed, and filled lines after the fifth are
// dropped.
std::array<QString, 5> ScrunchAddress(const QStringList& lines)
{
    std::array<QString, 5> out;
    int n = 0;
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty() && n < 5)
            out[n++] = line;
    return out;
}

// Entries count from 1, and one outside the list gives two empty parts. The line is read by fixed
// columns: "ABCDEFG 1234" yields "ABCDEFG" and "1234", and the character between them is skipped.
TConvictionLine ConvictionLine(const QStringList& convictions, int entry)
{
    if (entry < 1 || convictions.size() < entry)
        return {};
    const QString line = LeftStr(convictions.at(entry - 1), 12);
    return {line.left(7), line.mid(8, 4)};
}

QString DocumentPdfPath(const QString& dataFolder, TDocumentKind kind, const QString& number, int sequence)
{
    QString word;
    switch (kind) {
    case TDocumentKind::Confirmation: word = QStringLiteral("Reservation"); break;
    case TDocumentKind::Agreement: word = QStringLiteral("RA"); break;
    case TDocumentKind::Invoice: word = QStringLiteral("Invoice"); break;
    case TDocumentKind::InterimInvoice: word = QStringLiteral("InterimInvoice"); break;
    case TDocumentKind::CreditNote: word = QStringLiteral("CreditNote"); break;
    case TDocumentKind::DepositRefund: word = QStringLiteral("DepositRefund"); break;
    }
    QString name = word + RemoveSpaces(number);
    // A sequence of 0 or less adds no suffix. Agreement "12 345" with sequence 2 becomes
    // Export/RA12345-002.pdf under the data folder. Only the path is built here; the folder is not
    // created.
    if (sequence > 0)
        name += QStringLiteral("-%1").arg(sequence, 3, 10, QLatin1Char('0'));
    return QDir(dataFolder).filePath(QStringLiteral("Export/") + name + QStringLiteral(".pdf"));
}

QString MileageAllowanceText(Currency freePerDay, const QString& excessPence, bool kilometres)
{
    QString allowance = QStringLiteral("unlimited");
    // Zero or less means no limit, the same test by which ExcessDistanceLine returns nothing, so
    // the two texts agree for a given allowance.
    if (freePerDay > Currency())
        allowance = freePerDay.toPlainString() + QLatin1Char(' ') +
                    (kilometres ? QStringLiteral("kms") : QStringLiteral("miles")) + QStringLiteral(" per day. ") +
                    (kilometres ? QStringLiteral("Kms") : QStringLiteral("Miles")) + QStringLiteral(" over will cost ") +
                    excessPence.trimmed() + QStringLiteral(" pence (exc VAT) each.");
    return QStringLiteral("Your mileage allowance is ") + allowance;
}

QString ExcessDistanceLine(Currency freePerDay, const QString& excessPence, bool kilometres)
{
    if (freePerDay <= Currency())
        return QString();
    return (kilometres ? QStringLiteral("Kms") : QStringLiteral("Miles")) + QStringLiteral(" over ") +
           FormatCurr(QStringLiteral("%5.0f"), freePerDay) + QStringLiteral(" per day costs ") + excessPence.trimmed() +
           QStringLiteral("p/") + (kilometres ? QStringLiteral("km") : QStringLiteral("mile"));
}

QString HireLineText(int days, const QString& currencySign, Currency dailyRate)
{
    return QStringLiteral(": ") + QString::number(days) + QStringLiteral(" day") +
           (days > 1 ? QStringLiteral("s") : QString()) + QStringLiteral(" at ") + currencySign +
           FormatCurr(QStringLiteral("%5.2f"), dailyRate).trimmed() + QStringLiteral(" per day");
}

QString RefundDeclaration(const QString& currencySign, Currency finalAmount, bool depositRefund)
{
    // The sign is dropped because the wording already says the money was received: -25 prints as
    // 25.00.
    const Currency size = finalAmount < Currency() ? -finalAmount : finalAmount;
    return QStringLiteral("I acknowledge receipt of the sum of ") + currencySign +
           FormatCurr(QStringLiteral("%4.2f"), size) +
           (depositRefund ? QStringLiteral(" in respect of the advance deposit refund") : QString());
}

// Each letter closes the value before it, so the extensions text comes between B and E.
QString CashSummary(Currency fld24, Currency fld25, Currency fld26, const QString& extensions)
{
    return FormatAmount5(fld24) + QLatin1Char('R') + FormatAmount5(fld25) + QLatin1Char('H') + FormatAmount5(fld26) +
           QLatin1Char('B') + extensions + QLatin1Char('E');
}

QStringList SchemeProposalQuestions()
{
    return {QStringLiteral("Any disease or physical infirmity which impairs the ability to drive"),
            QStringLiteral("Any accident or loss, regardless of blame, during the last 3 years"),
            QStringLiteral("Increased premiums, special terms/conditions applied, proposed declinature, policy "
                           "cancelled or refused to renew by an insurer"),
            QStringLiteral("Any convictions or prosecutions pending for any criminal offence (include codes for any "
                           "RTA offences)")};
}

QString QuoteEnquiryText(const QString& enquiryText)
{
    return QStringLiteral("This quote has not been stored on our system. You will need to recontact us at the "
                          "address, or by phone or fax as above to reserve a vehicle for your chosen dates. Once this "
                          "has been done a numbered Reservation Confirmation will be processed and a copy sent to "
                          "you.\n") +
           enquiryText;
}

QString ReservationConditionsText(const QString& paymentDescription, const QString& bookingText)
{
    return QStringLiteral("The expected payment method is currently logged as ") + paymentDescription.trimmed() +
           QStringLiteral(".\n") +
           QStringLiteral("We will endeavour to supply the vehicle of your choice; where this is not possible an "
                          "equivalent or better alternative will be provided.\n") +
           QStringLiteral("On collection please bring your driving licence (both parts where it has two) and two forms "
                          "of identification: one confirming your identity and one confirming your address.\n") +
           QStringLiteral("Documents of motor ownership are not acceptable as identification.\n") +
           QStringLiteral("Please give us notice of any cancellation; an administration fee may be charged at our "
                          "discretion for a cancellation within 7 days of the pick-up date.\n") +
           bookingText;
}

// Fills in quantity, goods, VAT and levy from the unit cost. An extra not charged per day counts
// once, whatever the number of days.
void InterimExtraFigures(TInterimExtra& extra, int days)
{
    extra.quantity = extra.perDay ? days : 1;
    extra.goods = extra.unitCost * static_cast<std::int64_t>(extra.quantity);
    // The sign is turned before VAT and levy are worked out, so both are taken from the negative
    // goods. A per-day credit of 4.00 over 3 days has goods of -12.00.
    if (extra.credit)
        extra.goods = -extra.goods;
    extra.vat = VATOnAmount(extra.goods, extra.vatCode, false, 0, false, false);
    extra.levy = PercentOf(extra.goods, extra.levyRate);
}

QString QuantityText(const TInterimExtra& extra)
{
    return extra.perDay ? QString::number(extra.quantity) : QStringLiteral("N/a");
}

// Credits arrive with negative goods and so reduce the sums. An insurance extra counts twice on
// purpose: in the extras goods and in the insurable revenue.
TInterimFigures InterimTotals(const TInterimInput& in, const std::vector<TInterimExtra>& extras)
{
    TInterimFigures f;
    for (const TInterimExtra& e : extras) {
        f.extrasGoods += e.goods;
        f.extrasVAT += e.vat;
        f.extrasLevy += e.levy;
        if (e.insurance)
            f.insurableRevenue += e.goods;
    }
    f.rentGoods = in.dailyRate * static_cast<std::int64_t>(in.days);
    const Currency minimum = in.insuranceRatePerDay * static_cast<std::int64_t>(in.days);
    // The minimum raises only the insurable revenue, never the rent charged. At 20.00 a day for 3
    // days with an insurance rate of 25.00, rent goods stay 60.00 and 75.00 is added here; rent
    // VAT is still worked on the 60.00.
    f.insurableRevenue += std::max(f.rentGoods, minimum);
    f.rentVAT = VATOnAmount(f.rentGoods, in.rentalVATCode, true, in.daysOnRent, in.van, false);
    f.excessGoods = in.excessGoods;
    f.excessVAT = in.excessVAT;
    return f;
}

// Proposes the days since the start not yet invoiced: 5 days elapsed with 3 invoiced gives 2. The
// floor of 1 covers a start today or later and days already billed ahead. MaximumInterimDays is
// not applied here.
int ProposedInterimDays(const QDate& today, const QDate& start, int invoicedDays)
{
    const int days = static_cast<int>(start.daysTo(today)) - invoicedDays;
    return std::max(days, 1);
}

// Holds back one day, so an interim invoice within this limit leaves something for the final one.
// The result can be zero or negative when no interim is possible.
int MaximumInterimDays(int payDays, int invoicedDays) { return payDays - invoicedDays - 1; }

} // namespace documents
