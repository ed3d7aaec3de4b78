#pragma once
// The postings of an invoice, an interim invoice or a credit note to the data folder: the
// nominal-code totals (NOMINAL), the VAT analysis (VAT), the period statistics (STATS) and
// the statement-of-income lines (S_DATA), with the split of the invoice into rental and
// insurance revenue. Plain functions over open tables; the saving of a booking calls them
// inside its transaction, so a refusal (an exception) leaves no partial posting.
//
// Every amount of a credit note is posted with the sign reversed (sign +1 for an invoice,
// -1 for a credit note).
#include "db/Currency.h"
#include "db/Table.h"

#include <QString>
#include <array>

class TSalesLedger;

// The insurance products with statistics of their own, in the order of their STATS fields.
enum TInsuranceProduct { ipPAI = 0, ipGIT = 1, ipPA8 = 2, ipPE = 3, InsuranceProductCount = 4 };

// The open tables the postings use.
struct TInvoicePostingTables {
    db::Table& nominal; // NOMINAL, index CODE
    db::Table& vat;     // VAT, index RATE
    db::Table& extras;  // EXTRA, scoped on the booking's reservation number
    db::Table& extDefs; // EXTDEF, index EXTDEF
    db::Table& stats;   // STATS, index PERIOD
    db::Table& sdata;   // S_DATA, index SDATA
};

// The figures of one invoice as the working totals hold them.
struct TInvoiceFigures {
    bool close = true;        // an invoice (sign +1); false for a credit note (sign -1)
    int interim = 0;          // the interim invoice's number; 0 for the final invoice or credit note
    Currency hireGoods;       // FLD4
    Currency mileageGoods;    // FLD7
    Currency invoiceTotal;    // FLD16: goods, VAT and the levy of the extras
    Currency hireVAT;         // FLD5
    Currency mileageVAT;      // FLD8
    Currency invoiceGoods;    // FLD14
    Currency extrasGoods;     // FLD10
    int daysToInvoice = 0;
    int daysOnRent = 0;
    Currency cdwPerDay;       // the booking's collision damage waiver per day
    bool ownInsurance = false; // customer's own insurance: no waiver is charged, so none is posted
    // Nominal code credited with the insurance levy of the extras (the site record's IPTNOM),
    // so that the control account's debit (which includes the levy) is matched; empty: the
    // levy is not posted.
    QString levyNominal;
};

// The base split of the net hire and mileage charge (the revenue rules' GetBaseRevenue).
struct TBaseRevenue {
    Currency rental;
    Currency insurance;
    bool belowMinimum = false;
};

// The collision damage waiver an invoice charges, worked out from the "CDW" extra definition:
// the per-day charge for the days to invoice, its VAT (car rule, the days on rent) and its
// insurance levy at the definition's rate. All 0 when no waiver is charged (none per day, or
// the customer's own insurance). The nominal, VAT and levy postings, the accounts-link lines
// and the sales ledger's VAT analysis all take the waiver from here, so they agree.
struct TCdwCharge {
    Currency goods, vat, levy;
    int rate = 0;
    QString nominal;
    bool rentalRevenue = false;
    bool insurance = false;
    bool charged() const { return goods != Currency() || vat != Currency() || levy != Currency(); }
};
// Refused (std::runtime_error) when a waiver is charged and the definition is missing or its
// VAT code is not one of 1 to 5.
TCdwCharge CdwOfInvoice(db::Table& extDefs, const TInvoiceFigures& f);

// What one invoice's postings worked out, read by SortStats.
struct TInvoicePostings {
    int sign = 1;
    std::array<Currency, 5> rateGoods{}; // VAT rates 1 to 5
    std::array<Currency, 5> rateVAT{};
    Currency ExtraRevenue;     // goods of extras that are not rental revenue
    std::array<Currency, InsuranceProductCount> ProductCharge{};
    std::array<int, InsuranceProductCount> ProductDays{};
    std::array<Currency, InsuranceProductCount> ProductIPT{};
    Currency DamageCharges;    // extra "DAM"
    Currency LeaseRevenue;     // extra "XXX"
    Currency RentalOnlyExtras; // rental revenue but not insurance
    Currency RentalRevenue;
    Currency InsuranceRevenue;
    bool BelowMinimumValue = false;
};

// Adds the amount to the code's running total (a record is made for a new code); nothing for
// an empty code or a zero amount.
void WriteNominal(db::Table& nominal, const QString& code, Currency amount);

// Adds goods and VAT to the current accounting period's analysis of the VAT rate (1-5) and
// posts minus the VAT to the rate's VAT nominal code; nothing when both are 0. Another rate
// is refused (std::runtime_error naming it).
void WriteVAT(db::Table& vat, db::Table& nominal, int rate, Currency goods, Currency vatAmount);

// Posts one extra: its income code to the site's totals (none when `nominal` is null) and to
// the sales ledger when given, the two revenues and the accumulators.
void ProcessExtra(TInvoicePostings& p, db::Table* nominal, int days, Currency goods, Currency levy,
                  const QString& code, const QString& nominalCode, bool rentalRevenue, bool insurance,
                  TSalesLedger* ledger = nullptr);

// Posts the invoice to NOMINAL and VAT, marks its extras lines invoiced today, and works out
// the revenue split and the accumulators. An extra without a definition, or with a VAT code
// outside 1-5, is refused (std::runtime_error naming it). With the sales ledger (the accounts
// link) the same nominal and VAT amounts go to the ledger too, under its references and the
// invoice's transaction number (set by WriteSalesInvoice before).
TInvoicePostings WriteVATNominal(const TInvoicePostingTables& t, const TInvoiceFigures& f, const TBaseRevenue& base,
                                 TSalesLedger* ledger = nullptr);

// The sales ledger's share of an invoice's postings, the same nominal and VAT amounts as
// WriteVATNominal gives the ledger, without writing the data folder (whose share was written
// already): the extras are only read.
void WriteLedgerShare(db::Table& extras, db::Table& extDefs, const TInvoiceFigures& f, const TBaseRevenue& base,
                      TSalesLedger& ledger);

// The statistics of one invoice.
struct TStatsFigures {
    int days = 0;         // days invoiced
    int closed = 0;       // agreements closed (not signed)
    int belowMinimum = 0; // counted only when the revenue was below the minimum (not signed)
    int miles = 0;        // recorded units driven
    bool tachograph = false; // the vehicle records kilometres: each counts as 0.6215 miles
    Currency invoiceGoods;
    bool courtesy = false;
    bool ownInsurance = false;
};

// Posts the statistics and the statement-of-income lines of the invoice and returns the
// revenue to add to the vehicle (sign x rental revenue).
Currency SortStats(const TInvoicePostingTables& t, const TInvoicePostings& p, const TStatsFigures& s);
