/*
 * Decides which second payment methods are offered and whether a pair of banked amounts may be
 * accepted, without touching widgets. PaymentMethodList reads the methods from the table before
 * the dialog opens; CheckPaymentEntry later judges the entered figures and returns a verdict with
 * its message.
 */
#include "main/dialogs/PaymentBox.h"

#include "db/Table.h"
#include "main/genfunc/FormatFunctions.h"

bool IsExcludedSecondMethod(const QString& method)
{
    static const QStringList excluded = {"A/C ", "C/N ", "CON ", "POR ", "XXX ", "ZZZZ"};
    // Cutting and padding to four makes "CON" match "CON ", while "XXXA" stays allowed.
    return excluded.contains(method.left(4).leftJustified(4, ' '));
}

namespace {

TPayMethod methodOf(db::Table& paytype)
{
    return {paytype.field("METHOD").asString().left(4), paytype.field("DESCR").asString().trimmed()};
}

} // namespace

QList<TPayMethod> PaymentMethodList(db::Table& paytype, const QString& method1, const QString& method2)
{
    QList<TPayMethod> list;
    if (method2.trimmed().isEmpty()) {
        for (paytype.first(); !paytype.eof(); paytype.next())
            if (!IsExcludedSecondMethod(paytype.field("METHOD").asString()))
                list << methodOf(paytype);
        return list;
    }
    // The order matters: row 1 has to be method2, because the dialog preselects that row.
    for (const QString& code : {method1, method2}) {
        const QString key = code.left(4);
        if (paytype.seek(key, db::SeekMode::Exact))
            list << methodOf(paytype);
        else
            list << TPayMethod{key, key.trimmed()};
    }
    return list;
}

TPaymentCheck CheckPaymentEntry(const TPaymentEntry& e)
{
    const Currency zero;
    const Currency sum = e.banked1 + e.banked2;
    if (e.methodListVisible && e.banked2 > zero && !e.methodChosen)
        return {TPaymentVerdict::Refuse, QStringLiteral("Please select the second payment method")};
    if (e.minimumShown) {
        if (sum < e.minimum)
            return {TPaymentVerdict::Refuse, QStringLiteral("The mimimum amount you must bank is ") + e.minimumText};
        // The minimum counts both amounts, but the first may not be 0: with a minimum of 50.00,
        // 30.00 + 20.00 passes and 0.00 + 50.00 is refused.
        if (!(e.banked1 > zero))
            return {TPaymentVerdict::Refuse,
                    QStringLiteral("You must bank some of the deposit by the primary payment method")};
        if (e.banked2 > zero && e.methodChosen
            && e.methodDescription.trimmed().compare(QStringLiteral("Cash"), Qt::CaseInsensitive) == 0)
            return {TPaymentVerdict::Refuse, QStringLiteral("Cash is not a valid payment method for this transaction")};
    }
    // The maximum itself is allowed: with 100.00, a sum of 100.00 passes and 100.01 is asked about
    // or refused.
    if (e.maximum != zero && sum > e.maximum) {
        if (e.maximumIsRecommendation)
            return {TPaymentVerdict::AskAboveRecommended,
                    QStringLiteral("This is more than the recommended amount of ") + FormatAmount5(e.maximum)
                        + QStringLiteral("\nAre you sure you want to accept this")};
        return {TPaymentVerdict::Refuse, QStringLiteral("The maximum total value is ") + FormatAmount5(e.maximum)};
    }
    return {};
}
