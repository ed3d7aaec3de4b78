#pragma once
// The VAT calculator's arithmetic: VAT and gross from a net amount, or VAT and net from a
// gross amount (then worked forward again from that net amount, so that the gross shown is
// the one the net amount gives). Amounts are rounded to whole pence.
#include "db/Currency.h"

struct VatFigures {
    Currency net;
    Currency vat;
    Currency gross;
};

VatFigures VatFromNet(Currency net, Currency rate);
VatFigures VatFromGross(Currency gross, Currency rate);
