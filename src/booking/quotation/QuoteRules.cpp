/*
 * Turns booking values into the dates, codes, amounts and texts an insurance quotation uses, and
 * works out what a quote's reply means for the booking. The functions keep no state between calls
 * and touch no screen or table: whatever they need, such as month numbers, today's date or a
 * lookup for conviction years, is passed in. DecodeConviction gets its terms through that lookup,
 * which ReadQuoteRequest builds on ConvictionYears. ChooseOffer reduces a parsed quote to one
 * outcome, which SendToVemko then writes to the screen and the totals.
 */
#include "booking/quotation/QuoteRules.h"

#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "quote/InsuranceQuote.h"

#include <QRegularExpression>

namespace quotation {

QString CardMonthYear(const QString& typed)
{
    // Separators are dropped first, so "05/07" and "0507" both give "05/2007"; the century is
    // fixed at 20.
    QString digits;
    for (QChar c : typed)
        if (c.isDigit())
            digits += c;
    if (digits.isEmpty() || digits == QLatin1String("0000"))
        return QString();
    return digits.left(2) + QStringLiteral("/20") + digits.right(2);
}

QString ReturnDriverDate(const QString& entered, const QString& fallback, bool birthDateRequired, bool cleared)
{
    return birthDateRequired && !cleared ? entered : fallback;
}

TConvictionSent DecodeConviction(const QString& line, bool cleared, int thisMonthIndex, int lastMonthIndex,
                                 const std::function<int(const QString&)>& yearsOf)
{
    // The line is read by position: seven characters of date, a space, then four of code, twelve
    // in all. A line shifted by a leading space would be cut in the wrong places.
    const QString padded = LeftStr(line, 12);
    QString code = padded.right(4);
    QString date = padded.left(7);
    static const QList<QPair<QString, QString>> renames = {
        {"CD71", "CD70"}, {"DR31", "DR30"}, {"DR61", "DR60"}, {"LC30", "LC40"},
        {"LC32", "LC42"}, {"LC34", "LC44"}, {"LC36", "LC46"},
    };
    for (const auto& [from, to] : renames)
        if (code == from) {
            code = to;
            break;
        }
    // The last digits survive the change of family: PL10 becomes SP10 and CU80 becomes SP30.
    if (code.startsWith(QLatin1String("PL")))
        code = QStringLiteral("SP") + code.right(2);
    else if (code.startsWith(QLatin1String("CU8")))
        code = QStringLiteral("SP3") + code.right(1);
    if (cleared) {
        bool monthOk = false;
        bool yearOk = false;
        const int month = date.left(2).toInt(&monthOk);
        const int year = date.mid(3, 4).toInt(&yearOk);
        // Months are compared as yyyymm numbers, so 03/2021 is 202103 and a year is worth 100. An
        // unreadable date counts as this month, which keeps the conviction within its term.
        const int index = (monthOk && yearOk && month >= 1 && month <= 12) ? year * 100 + month : thisMonthIndex;
        const int years = yearsOf ? yearsOf(code) : 0;
        // With a term of 5, 202103 + 500 = 202603 is not before 202506, so the conviction is still
        // in term. It is then dated 202505 - 500 = 202005, sent as "05/2020". Last month comes in
        // as its own number because taking 1 from a January index would give month 00.
        if (years > 0 && index + years * 100 >= thisMonthIndex) {
            const int moved = lastMonthIndex - years * 100;
            date = QStringLiteral("%1/%2").arg(moved % 100, 2, 10, QLatin1Char('0')).arg(moved / 100, 4, 10,
                                                                                         QLatin1Char('0'));
        }
    }
    return {code, date};
}

int ConvictionYears(const QString& code, int tableYears, bool irishSite)
{
    if (irishSite)
        return tableYears;
    const QString c = code.trimmed().toUpper();
    const QString family = c.left(2);
    bool ok = false;
    int n = c.mid(2, 2).toInt(&ok);
    // Zero lies below the low end of each range, so a code without a readable number falls through
    // to the later tests.
    if (!ok)
        n = 0;
    struct Range {
        const char* family;
        int low, high;
    };
    // Both ends are included: CD40 and CD79 get five years, while CD30 keeps the term of the code
    // list.
    static const Range ranges[] = {{"CD", 40, 79}, {"AC", 10, 39}, {"DR", 10, 99}, {"BA", 10, 39}, {"IN", 10, 19},
                                   {"MS", 40, 99}, {"UT", 10, 59}, {"DD", 10, 89}, {"LC", 30, 59}};
    for (const Range& r : ranges)
        if (family == QLatin1String(r.family) && n >= r.low && n <= r.high)
            return 5;
    if (c == QLatin1String("TT99") || c == QLatin1String("NE99"))
        return 5;
    return tableYears;
}

int ExpectedMilesPerDay(int entry)
{
    static const int miles[] = {25, 100, 300, 500};
    return entry >= 0 && entry < 4 ? miles[entry] : 0;
}

Currency ExcessAfterQuote(bool independentSite, Currency quoted, Currency screenAmount)
{
    if (independentSite)
        return screenAmount;
    return quoted > screenAmount ? quoted : screenAmount;
}

namespace {

Currency moneyOf(const QVariant& v)
{
    if (v.isNull())
        return Currency();
    // A value already held as Currency is taken as it is, without a round trip through text.
    if (v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    return SafeStrToCurr(v.toString());
}

// Four decimals, as a currency product is held.
Currency levyOf(Currency cost, Currency fraction)
{
    return cost * fraction;
}

} // namespace

TOfferOutcome ChooseOffer(const quote::TInsuranceQuote& quote, const TOfferInput& in)
{
    TOfferOutcome out;
    out.damageExcess = in.screenDamage;
    out.theftExcess = in.screenTheft;
    if (quote.GetOfferCount() == 0) {
        out.declined = true;
        return out;
    }
    QString wanted = QStringLiteral("Standard");
    if (in.ownInsurance)
        wanted = QStringLiteral("COI");
    // Tested last, so a CDW charge outranks own insurance as the offer looked for.
    if (in.cdwCharge > Currency())
        wanted = QStringLiteral("CDW");
    auto take = [&](const QString& name, bool keepScreenExcesses) {
        // The walk goes on after a match, so of several offers with the same name the last one
        // sets the outcome.
        for (int i = 0; i < quote.GetOfferCount(); ++i) {
            const quote::TInsuranceOffer& offer = quote.GetOffer(i);
            if (offer.Name != name)
                continue;
            if (keepScreenExcesses) {
                out.damageExcess = in.screenDamage;
                out.theftExcess = in.screenTheft;
            } else {
                out.damageExcess = ExcessAfterQuote(in.independentSite, moneyOf(offer.Damage), in.screenDamage);
                out.theftExcess = ExcessAfterQuote(in.independentSite, moneyOf(offer.Theft), in.screenTheft);
            }
            out.cost = moneyOf(offer.Cost);
            out.levy = levyOf(out.cost, in.levyFraction);
            out.offer = offer.Name;
            out.matched = true;
        }
    };
    take(wanted, in.ownInsurance);
    // The fallback applies the quoted excesses even for own insurance. If "Standard" is missing
    // too, the outcome stays unmatched, with zero cost and levy and the screen's excesses set at
    // the top.
    if (!out.matched) {
        out.cdwRemoved = wanted == QLatin1String("CDW");
        take(QStringLiteral("Standard"), false);
    }
    return out;
}

QString DeclineText(std::int64_t agreementNumber, const TDeclinePeople& people)
{
    QString text = QStringLiteral("Declined insurance on RA ") + FormatNumber6(agreementNumber) + QLatin1Char('\n')
                   + QStringLiteral("Renter name : ") + people.renterName + QLatin1Char('\n')
                   + QStringLiteral("Driver name : ") + people.driverName;
    for (const QString& d : people.additionalDrivers)
        text += QLatin1Char('\n') + QStringLiteral("Additional driver : ") + d;
    return text;
}

bool ExchangeWindowOpen(const QDate& startDate, const QString& startTime, const QDate& today, const QString& nowHHMM)
{
    if (!startDate.isValid() || startDate != today)
        return false;
    // h.mm read as money: whole hours and the hundredths as minutes.
    QString t = startTime.trimmed();
    t.replace(QLatin1Char(':'), QLatin1Char('.'));
    const Currency start = SafeStrToCurr(t);
    // "10:30" has become 10.30, which gives 1030 hundredths and so 10 * 60 + 30 = 630 minutes.
    const std::int64_t hundredths = (start * 100).raw / Currency::Scale;
    const int startMinutes = int(hundredths / 100) * 60 + int(hundredths % 100);
    bool okH = false;
    bool okM = false;
    const int nowMinutes = nowHHMM.left(2).toInt(&okH) * 60 + nowHHMM.right(2).toInt(&okM);
    if (!okH || !okM)
        return false;
    // Both times belong to the same day because of the date test above, so the gap need not wrap
    // round midnight.
    const int gap = nowMinutes - startMinutes;
    return gap >= 0 && gap <= 15;
}

TSearchStep SearchCandidate(const QString& editText, QChar key, bool backspace, bool unitIndex)
{
    TSearchStep s;
    s.candidate = backspace ? editText.left(qMax(0, int(editText.size()) - 1)) : editText + key.toUpper();
    s.editText = s.candidate;
    if (unitIndex) {
        bool ok = false;
        const qint64 unit = s.editText.trimmed().toLongLong(&ok);
        // An edit emptied by backspace is not a number either, so it also ends here with clearEdit
        // set.
        if (!ok || unit < 0) {
            s.candidate.clear();
            s.editText.clear();
            s.clearEdit = true;
        } else {
            // Only the key to seek takes the index's number format; the edit goes on showing what
            // was typed.
            s.candidate = FormatNumber6(std::int64_t(unit));
        }
    }
    return s;
}

} // namespace quotation
