#pragma once
// Posting to the integrated sales ledger of the accounts folder (the accounts link): an
// invoice, interim invoice or credit note with the cash received with it, and a payment
// received against an agreement. Each routine writes the customer's transaction and its
// day-book copy, the cash allocations, the cash book, the nominal ledger and the VAT analysis.
// The saving of a booking calls them inside its transaction; a refusal (an exception) leaves
// no partial posting.
#include "db/Currency.h"
#include "db/Table.h"

#include <QString>

// The location slot of the site's sundry account, which takes the documents of renters
// without an account of their own.
constexpr int SundryAccountLocation = 13;

// The ledger's tables, open in the accounts folder.
struct TSalesLedgerTables {
    db::Table& customer; // CUSTOMER, index CUSTBR
    db::Table& salTrans; // SALTRANS, index POSTREF
    db::Table& salDayBk; // SALDAYBK
    db::Table& salCash;  // SALCASH
    db::Table& nomMast;  // NOMMAST, index CODE
    db::Table& nomTrans; // NOMTRANS
    db::Table& vat;      // VAT, index VATRAT
    db::Table& cashBook; // CASHBOOK, index CASHOUT
    db::Table& seqNo;    // SEQNO (counters 7, 8 and 12)
    db::Table& system;   // SYSTEM, on its one record
};

// The name of the customer's ageing field for a transaction: "BAL" and the age in periods
// from the transaction's year and period to the accounting year and period, 0 to 4.
QString WhichBal(int accountingYear, int accountingPeriod, int transactionPeriod, int transactionYear);

class TSalesLedger {
public:
    explicit TSalesLedger(const TSalesLedgerTables& tables) : t_(tables) {}

    // References of the posting in hand: the agreement number as six characters,
    // right-aligned, and the ledger's reference ("E" and the agreement number, with "/" and
    // the interim number for an interim invoice).
    QString InvoiceReference;
    QString LedgerReference;
    int SalesSequence = 0; // counter-7 number of the invoice transaction being posted
    int CashSequence = 0;  // counter-7 number of a receipt
    int CashBookRef = 0;   // CASHREF of the cash-book entry last updated (0: none, or no cash book)

    // The customer of a renter's account (its first 8 characters and branch "0000"), or the
    // sundry account (location 13) when the ledger has no such account; the record is locked.
    // Refused when neither is in the ledger.
    QString CustomerKey(const QString& account);

    // One SALTRANS row and its SALDAYBK copy.
    void SLAddSales(const QString& key, const QString& ref1, int postRef, const QString& details, int rate1,
                    Currency goods1, Currency vat1, int rate2, Currency goods2, Currency vat2, int seqNo,
                    Currency cash, Currency value, int status, int type, const QString& ref3, const QString& ref2);
    // One nominal posting; nothing for 0. A code not in the ledger goes to the suspense code;
    // when that is missing too the posting is refused (std::runtime_error naming both).
    void SLAddNominal(const QString& code, const QString& ref1, const QString& pref, int cashRef, int seqNo,
                      Currency value, const QString& ref2);
    // Output VAT of a rate code 1-5 in the ledger's period, and its VAT nominal posting.
    void SLUpdateVAT(int rate, Currency vatAmount, Currency goods);
    // Adds the amount to the current cash out's cash-book entry when the cash book is kept.
    void SLWriteCashBook(Currency amount);

    // An invoice (kind 1) or credit note (any other kind) with the cash received with it.
    // The VAT-rate analysis holds the hire and excess mileage at their codes, each extra of
    // the invoice (EXTRA scoped on the booking, INTERIM equal to `interim`) at its
    // definition's code, and the collision damage waiver charged at the "CDW" definition's code.
    struct Invoice {
        int kind = 1;
        int interim = 0;
        Currency invoiceGoods, invoiceVAT, cashReceived;
        // The insurance levy of the extras: part of the customer's debt, so the transaction's
        // value (goods + VAT + levy) equals the control account's debit.
        Currency levy;
        Currency hireGoods, mileageGoods, hireVAT, mileageVAT;
        Currency cdwGoods, cdwVAT;
        QString account;      // the renter's account text
        QString registration; // the vehicle's REG_NO
    };
    void WriteSalesInvoice(const Invoice& invoice, db::Table& extras, db::Table& extDefs);
    // A payment against the agreement `agreementNo`, allocated to its open invoices.
    void WriteSalesCash(Currency amount, bool creditNote, int agreementNo, const QString& account,
                        const QString& registration);

private:
    int counter(int n);
    int salesYear();
    int salesPeriod();
    TSalesLedgerTables t_;
};
