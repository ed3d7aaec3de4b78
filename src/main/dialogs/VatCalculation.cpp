/*
 * Stateless arithmetic in which the gross calculation finds a net amount and hands it to the net
 * one.
 */
#include "main/dialogs/VatCalculation.h"

#include "main/genfunc/MoneyFunctions.h"

VatFigures VatFromNet(Currency net, Currency rate)
{
    VatFigures f;
    f.net = net;
    f.vat = RoundMoney(Currency::mulDiv(net, rate, Currency::fromInt(100)));
    f.gross = net + f.vat;
    return f;
}

VatFigures VatFromGross(Currency gross, Currency rate)
{
    const Currency hundred = Currency::fromInt(100);
    // At 20 % a gross of 120.00 gives 120 - 120 * 100 / 120 = 20.00 VAT.
    const Currency vat = RoundMoney(gross - Currency::mulDiv(gross, hundred, hundred + rate));
    return VatFromNet(gross - vat, rate);
}
