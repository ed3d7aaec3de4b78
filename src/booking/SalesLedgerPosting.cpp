/*
 * Turns one booking document or payment into a matching set of ledger rows, working through tables
 * that stay positioned between steps. The references, sequence numbers and CashBookRef are shared
 * members: WriteSalesCash sets its own references, whereas WriteSalesInvoice and SLUpdateVAT use
 * those already in place. Both main routines find and lock the customer first, because SLAddSales
 * later reads the payment days from that same record. They then write the cash book before the
 * bank posting, which carries the CashBookRef that step leaves behind. Amounts are signed
 * throughout, so that a transaction's VALUE and CASH add up to what is still open on it.
 */
#include "booking/SalesLedgerPosting.h"

#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "master/renters/RenterRules.h"

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace {

// Slots of NominalCodes. Slots 0 to 4 belong to the VAT rates 1 to 5 (see SLUpdateVAT), so these
// two follow directly after them.
constexpr int ControlCode = 5;
constexpr int BankCode = 6;

// Absolute values are added so that opposite signs cannot cancel out: goods of 10.00 with VAT of
// -10.00 still count as something to post.
bool nonZero(Currency goods, Currency vatAmount) { return std::llabs(goods.raw) + std::llabs(vatAmount.raw) > 0; }

// Changes the field in the current record only. The caller has to lock or append the record
// beforehand and post it afterwards.
void addTo(db::Table& t, const QString& field, Currency amount)
{
    t.field(field).setAsCurrency(t.field(field).asCurrency() + amount);
}

} // namespace

// Years and periods are turned into one running count of periods, so the age carries across a year
// end: accounting period 3 of 2024 against period 11 of 2023 gives 24291 - 24287 = 4, hence
// "BAL4". Anything older stays in BAL4, and a transaction dated ahead of the accounting period
// falls into BAL0.
QString WhichBal(int accountingYear, int accountingPeriod, int transactionPeriod, int transactionYear)
{
    int age = (accountingYear * 12 + accountingPeriod) - (transactionYear * 12 + transactionPeriod);
    age = std::clamp(age, 0, 4);
    return QStringLiteral("BAL") + QString::number(age);
}

int TSalesLedger::counter(int n) { return int(NextSequenceNumber(t_.seqNo, n).wholeUnits()); }
// Postings take their year and period from the SYSTEM record and not from today's date, so a row's
// PERIOD can differ from the calendar month of its DTRAN.
int TSalesLedger::salesYear() { return int(t_.system.field("SALYEAR").asInteger()); }
int TSalesLedger::salesPeriod() { return int(t_.system.field("SALMONTH").asInteger()); }

// Besides returning the key, this leaves t_.customer on the record found. The callers add to its
// balances straight afterwards and post it themselves, so no other seek on that table may come in
// between.
QString TSalesLedger::CustomerKey(const QString& account)
{
    QString key = renters::CustomerKey(account);
    if (!t_.customer.seek(key, db::SeekMode::Exact)) {
        key = renters::CustomerKey(MainState().GetLocation(SundryAccountLocation));
        if (!t_.customer.seek(key, db::SeekMode::Exact))
            throw std::runtime_error(QString("Neither the account %1 nor the sundry account %2 is in the accounts "
                                             "sales ledger")
                                         .arg(account.trimmed(), MainState().GetLocation(SundryAccountLocation))
                                         .toStdString());
    }
    LockRecord(t_.customer, "Accounts Customer", true);
    return key;
}

void TSalesLedger::SLAddSales(const QString& key, const QString& ref1, int postRef, const QString& details, int rate1,
                              Currency goods1, Currency vat1, int rate2, Currency goods2, Currency vat2, int seqNo,
                              Currency cash, Currency value, int status, int type, const QString& ref3,
                              const QString& ref2)
{
    // Drawn once for each call, before the loop, and stored in the SALTRANS row only; the day-book
    // copy has neither this number nor SEQNO.
    const int salSeq = counter(12);
    const QDate today = db::today();
    // Comes from whichever customer record is current, so CustomerKey must have run for the same
    // account.
    const int payDays = int(t_.customer.field("PAYDAYS").asInteger());
    for (db::Table* table : {&t_.salTrans, &t_.salDayBk}) {
        db::Table& r = *table;
        r.append();
        r.field("ACCOUNT").setAsString(key.left(8));
        r.field("BRANCH").setAsString("0000");
        r.field("REF1").setAsString(ref1);
        r.field("REF2").setAsString(ref2);
        r.field("REF3").setAsString(ref3);
        r.field("ORDNO").setAsInteger(0);
        r.field("DTRAN").setAsDate(today);
        r.field("POSTDATE").setAsDate(today);
        // Only the ledger row gets the payment term: with PAYDAYS of 30, a row posted on 1 March
        // falls due on 31 March, while its day-book copy shows 1 March.
        r.field("DDUE").setAsDate(table == &t_.salTrans ? today.addDays(payDays) : today);
        r.field("TYPE").setAsInteger(type);
        r.field("STATUS").setAsInteger(status);
        r.field("VALUE").setAsCurrency(value);
        r.field("CASH").setAsCurrency(cash);
        r.field("DISC").setAsCurrency(Currency());
        r.field("YEAR").setAsInteger(salesYear());
        r.field("PERIOD").setAsInteger(salesPeriod());
        r.field("RATE1").setAsInteger(rate1);
        r.field("GOODS1").setAsCurrency(goods1);
        r.field("VAT1").setAsCurrency(vat1);
        r.field("RATE2").setAsInteger(rate2);
        r.field("GOODS2").setAsCurrency(goods2);
        r.field("VAT2").setAsCurrency(vat2);
        r.field("USERNAME").setAsString(MainState().GetUser());
        r.field("DETAILS").setAsString(details);
        r.field("SOURCE").setAsInteger(1);
        r.field("POSTREF").setAsInteger(postRef);
        if (table == &t_.salTrans) {
            r.field("SEQNO").setAsInteger(seqNo);
            r.field("SALSEQNO").setAsInteger(salSeq);
        }
        PostRecord(r);
    }
}

void TSalesLedger::SLAddNominal(const QString& code, const QString& ref1, const QString& pref, int cashRef, int seqNo,
                                Currency value, const QString& ref2)
{
    if (value == Currency())
        return;
    // Codes are cut or padded with blanks to exactly ten characters because the exact seek
    // compares the full key; the suspense code gets the same treatment.
    QString used = code.left(10).leftJustified(10, ' ');
    if (!t_.nomMast.seek(used, db::SeekMode::Exact)) {
        const QString suspense = t_.system.field("SUSPNOM").asString().left(10).leftJustified(10, ' ');
        if (!t_.nomMast.seek(suspense, db::SeekMode::Exact))
            throw std::runtime_error(QString("The nominal code %1 is not in the accounts nominal ledger, nor is the "
                                             "suspense code %2")
                                         .arg(code.trimmed(), suspense.trimmed())
                                         .toStdString());
        // The transaction row must carry the code whose master record was found, otherwise its
        // total and the suspense balance would disagree.
        used = suspense;
    }
    // The running balance changes only while the sales and nominal ledgers stand in the same year
    // and period. The NOMTRANS row below is written either way and carries the sales period. The
    // balance field has a two-digit period: period 3 adds to BALC03.
    if (salesYear() == t_.system.field("NOMYEAR").asInteger() && salesPeriod() == t_.system.field("NOMMONTH").asInteger()) {
        LockRecord(t_.nomMast, "nominal master", false);
        addTo(t_.nomMast, QString("BALC%1").arg(salesPeriod(), 2, 10, QChar('0')), value);
        PostRecord(t_.nomMast);
    }
    db::Table& n = t_.nomTrans;
    n.append();
    n.field("CODE").setAsString(used);
    n.field("DATE").setAsDate(db::today());
    n.field("TYPE").setAsInteger(13);
    n.field("REF1").setAsString(ref1);
    n.field("REF2").setAsString(ref2);
    n.field("VALUE").setAsCurrency(value);
    n.field("NARRATIVE").setAsString(QString());
    n.field("YEAR").setAsInteger(salesYear());
    n.field("PERIOD").setAsInteger(salesPeriod());
    n.field("SEQNO").setAsInteger(seqNo);
    n.field("CASHREF").setAsInteger(cashRef);
    n.field("SOURCE").setAsInteger(9);
    n.field("PREF").setAsString(pref);
    PostRecord(n);
}

// Adds to the record of this rate and period, creating it with zero totals on first use. Goods at
// a zero rate are still analysed, since goods alone pass the test; SLAddNominal then drops the
// zero VAT posting. SalesSequence and both references must already belong to the document.
void TSalesLedger::SLUpdateVAT(int rate, Currency vatAmount, Currency goods)
{
    if (!nonZero(goods, vatAmount))
        return;
    // The widths are fixed to fit the index, with blanks as padding: rate 1 in period 3 of 2024
    // gives "12024 3".
    const QString key = QString::asprintf("%1d%4d%2d", rate, salesYear(), salesPeriod());
    if (t_.vat.seek(key, db::SeekMode::Exact)) {
        LockRecord(t_.vat, "VAT control", true);
    } else {
        t_.vat.append();
        t_.vat.field("RATE").setAsInteger(rate);
        t_.vat.field("YEAR").setAsInteger(salesYear());
        t_.vat.field("PERIOD").setAsInteger(salesPeriod());
        for (const char* f : {"IN_GOODS", "IN_VAT", "OUT_GOODS", "OUT_VAT"})
            t_.vat.field(f).setAsCurrency(Currency());
    }
    addTo(t_.vat, "OUT_GOODS", goods);
    addTo(t_.vat, "OUT_VAT", vatAmount);
    PostRecord(t_.vat);
    // The sign is turned because VAT charged is a credit in the nominal ledger, where receipts
    // into the bank are posted as positive amounts.
    SLAddNominal(MainState().NominalCodes(rate - 1), LedgerReference, InvoiceReference, 0, SalesSequence, -vatAmount,
                 "RENTAL");
}

void TSalesLedger::SLWriteCashBook(Currency amount)
{
    if (!t_.system.field("LCASH").asBoolean()) {
        // No cash book: the bank posting carries no cash-book reference.
        CashBookRef = 0;
        return;
    }
    // A cash-out text that is not a number is treated as cash out 0, both in the key and in a new
    // entry, so the next receipt finds the same entry again.
    bool ok = false;
    const int cashOut = MainState().GetCashOut().trimmed().toInt(&ok);
    const QString key = FormatNumber6(std::int64_t(ok ? cashOut : 0));
    db::Table& c = t_.cashBook;
    if (c.seek(key, db::SeekMode::Exact)) {
        LockRecord(c, "Accounts cashbook", true);
    } else {
        const int ref = counter(8);
        c.append();
        c.field("CASHREF").setAsInteger(ref);
        c.field("CODE").setAsString(t_.system.field("BANKNOM").asString());
        c.field("CLOSED").setAsBoolean(false);
        c.field("PAYTYPE").setAsInteger(3);
        c.field("TYPE").setAsInteger(13);
        c.field("TRANDATE").setAsDate(db::today());
        c.field("STATEMENT").setAsInteger(0);
        c.field("CASHOUT").setAsInteger(ok ? cashOut : 0);
        c.field("CBAMOUNT").setAsCurrency(Currency());
        c.field("RECAMOUNT").setAsCurrency(Currency());
    }
    // One entry gathers all receipts of a cash out, so the reference is read back from the record,
    // whether found or new. The bank posting that follows depends on it.
    CashBookRef = int(c.field("CASHREF").asInteger());
    addTo(c, "CBAMOUNT", amount);
    PostRecord(c);
}

void TSalesLedger::WriteSalesInvoice(const Invoice& in, db::Table& extras, db::Table& extDefs)
{
    // Amounts arrive positive for either kind and are turned here for a credit note. The cash
    // received is not turned; it keeps the sign the caller gave it.
    const int sign = in.kind == 1 ? 1 : -1;
    const Currency goods = in.invoiceGoods * sign;
    const Currency vatAmount = in.invoiceVAT * sign;
    const Currency gross = goods + vatAmount + in.levy * sign;
    const TMainState& state = MainState();

    // Indexed directly by rate code, which leaves element 0 unused. The whole analysis is built
    // before a counter is drawn or a ledger record touched, so a bad code or a missing definition
    // stops the posting early.
    std::array<Currency, 6> rateGoods{}, rateVAT{};
    auto add = [&](int rate, Currency g, Currency v) {
        if (rate < 1 || rate > 5)
            throw std::runtime_error(QString("The VAT code %1 is not one of the codes 1 to 5").arg(rate).toStdString());
        rateGoods[rate] += g * sign;
        rateVAT[rate] += v * sign;
    };
    if (nonZero(in.hireGoods, in.hireVAT))
        add(state.VATCodes(0), in.hireGoods, in.hireVAT);
    if (nonZero(in.mileageGoods, in.mileageVAT))
        add(state.VATCodes(1), in.mileageGoods, in.mileageVAT);
    // The extras table belongs to the caller, so its filter and filtered state are put back on
    // both the normal and the failing path.
    const QString oldFilter = extras.filter();
    const bool wasFiltered = extras.filtered();
    extras.setFilter(QString::asprintf("Interim = %d", in.interim));
    extras.setFiltered(true);
    try {
        for (extras.first(); !extras.eof(); extras.next()) {
            const QString code = extras.field("ITEM").asString().left(3).leftJustified(3);
            if (!extDefs.seek(code, db::SeekMode::Exact))
                throw std::runtime_error(QString("The extra %1 has no definition").arg(code.trimmed()).toStdString());
            // The two VAT fields differ in meaning: the definition's is a rate code, the extra's
            // own is an amount of money.
            add(int(extDefs.field("VAT").asInteger()), extras.field("TOTALCOST").asCurrency(),
                extras.field("VAT").asCurrency());
        }
    } catch (...) {
        extras.setFilter(oldFilter);
        extras.setFiltered(wasFiltered);
        throw;
    }
    extras.setFilter(oldFilter);
    extras.setFiltered(wasFiltered);
    if (nonZero(in.cdwGoods, in.cdwVAT)) {
        if (!extDefs.seek("CDW", db::SeekMode::Exact))
            throw std::runtime_error("The extra CDW has no definition");
        add(int(extDefs.field("VAT").asInteger()), in.cdwGoods, in.cdwVAT);
    }

    int rate1 = 0, rate2 = 0;
    Currency goods1, vat1, goods2, vat2;
    // A transaction has room for two rates. The lowest rate in use takes the first place; all
    // others are added together under the second lowest. Goods of 100, 50 and 20 at rates 1, 3 and
    // 4 become 100 at rate 1 and 70 at rate 3.
    for (int rate = 1; rate <= 5; ++rate) {
        if (!nonZero(rateGoods[rate], rateVAT[rate]))
            continue;
        if (rate1 == 0) {
            rate1 = rate;
            goods1 = rateGoods[rate];
            vat1 = rateVAT[rate];
        } else {
            if (rate2 == 0)
                rate2 = rate;
            goods2 += rateGoods[rate];
            vat2 += rateVAT[rate];
        }
    }

    // A gross of 120.00 with 50.00 received leaves 70.00 and status 2; with 120.00 received the
    // last test overrides it with 3; with nothing received it stays 1. The levy counts here, as it
    // is part of the gross.
    const Currency outstanding = gross - in.cashReceived;
    int status = 1;
    if (in.cashReceived > Currency())
        status = 2;
    if (outstanding == Currency())
        status = 3;
    SalesSequence = counter(7);

    const QString key = CustomerKey(in.account);
    // Only the unpaid part goes onto the balance, as the cash is settled in the same step. It
    // enters BAL0 because the document is new, and turnover takes the goods without VAT or levy.
    addTo(t_.customer, "BALANCE", outstanding);
    addTo(t_.customer, "BAL0", outstanding);
    addTo(t_.customer, "TURNOVER", goods);
    t_.customer.field("DLASTINV").setAsDate(db::today());
    PostRecord(t_.customer);

    const int postRef = InvoiceReference.trimmed().toInt();
    // A document of nothing (a reservation deleted with its deposits refunded) makes no
    // invoice transaction; its cash still moves.
    const bool invoiced = gross != Currency();
    // Cash is stored negative against a positive value, so that CASH plus VALUE gives the open
    // amount WriteSalesCash later looks for.
    if (invoiced)
        SLAddSales(key, LedgerReference, postRef, in.registration, rate1, goods1, vat1, rate2, goods2, vat2,
                   SalesSequence, -in.cashReceived, gross, status, in.kind == 1 ? 1 : 2, QString(), "RENTAL");

    if (in.cashReceived != Currency()) {
        CashSequence = counter(7);
        SLWriteCashBook(in.cashReceived);
        // The receipt mirrors the invoice's signs: its value is negative and its cash positive.
        // They add up to zero, so it is written as fully allocated (status 3).
        SLAddSales(key, LedgerReference, postRef, in.registration, 0, Currency(), Currency(), 0, Currency(),
                   Currency(), CashSequence, in.cashReceived, -in.cashReceived, 3, 4, QString(), "RENTAL");
        // The control and bank postings are equal and opposite, which keeps the nominal ledger in
        // balance.
        SLAddNominal(state.NominalCodes(ControlCode), LedgerReference, InvoiceReference, 0, CashSequence,
                     -in.cashReceived, "RENTAL");
        SLAddNominal(state.NominalCodes(BankCode), LedgerReference, InvoiceReference, CashBookRef, CashSequence,
                     in.cashReceived, "RENTAL");
        // Links the receipt to the invoice it paid, by their two sequence numbers; without an
        // invoice row there is nothing to link.
        if (invoiced) {
            t_.salCash.append();
            t_.salCash.field("CASHSEQ").setAsInteger(CashSequence);
            t_.salCash.field("SALSEQ").setAsInteger(SalesSequence);
            t_.salCash.field("DATE").setAsDate(db::today());
            t_.salCash.field("VALUE").setAsCurrency(in.cashReceived);
            PostRecord(t_.salCash);
        }
    }
}

void TSalesLedger::WriteSalesCash(Currency received, bool creditNote, int agreementNo, const QString& account,
                                  const QString& registration)
{
    const TMainState& state = MainState();
    InvoiceReference = FormatNumber6(std::int64_t(agreementNo));
    LedgerReference = InvoiceReference;
    const Currency amount = creditNote ? -received : received;
    const QString key = CustomerKey(account);
    CashSequence = counter(7);

    Currency allocated;
    db::Table& trans = t_.salTrans;
    // Equal lower and upper bounds restrict the loop to the transactions of this one agreement.
    trans.setScope("1" + InvoiceReference, "1" + InvoiceReference);
    try {
        for (trans.first(); !trans.eof(); trans.next()) {
            Currency open = trans.field("CASH").asCurrency() + trans.field("VALUE").asCurrency() +
                            trans.field("DISC").asCurrency();
            // The last transaction reached takes only what is left. A payment of 100.00 against
            // open amounts of 60.00 and 70.00 settles the first, puts 40.00 on the second and
            // leaves 30.00 open; later open invoices then get 0 and are skipped.
            if (open != Currency() && allocated + open > amount)
                open = amount - allocated;
            allocated += open;
            if (open == Currency())
                continue;
            LockRecord(trans, "S/l transaction", true);
            addTo(trans, "CASH", -open);
            const Currency cash = trans.field("CASH").asCurrency();
            trans.field("STATUS").setAsInteger(cash + trans.field("VALUE").asCurrency() == Currency() ? 3
                                               : cash != Currency()                                   ? 2
                                                                                                      : 1);
            trans.field("DLASTPAY").setAsDate(db::today());
            const QString ageField =
                WhichBal(state.PeriodNumbers(TMainState::PeriodAccYear), state.PeriodNumbers(TMainState::PeriodAccPeriod),
                         int(trans.field("PERIOD").asInteger()), int(trans.field("YEAR").asInteger()));
            const int salesSeq = int(trans.field("SEQNO").asInteger());
            PostRecord(trans);
            // The payment lowers the ageing field in which the debt now stands, so an invoice from
            // last period reduces BAL1. The customer record stays unposted until the loop is over.
            addTo(t_.customer, ageField, -open);
            t_.salCash.append();
            t_.salCash.field("CASHSEQ").setAsInteger(CashSequence);
            t_.salCash.field("SALSEQ").setAsInteger(salesSeq);
            t_.salCash.field("DATE").setAsDate(db::today());
            t_.salCash.field("VALUE").setAsCurrency(open);
            PostRecord(t_.salCash);
        }
    } catch (...) {
        trans.cancelScope();
        throw;
    }
    trans.cancelScope();

    // Whatever found no invoice becomes a credit in BAL0. If 100.00 comes in and 60.00 settles a
    // debt in BAL2, BAL2 falls by 60.00, BAL0 by 40.00 and BALANCE by 100.00, so the ageing fields
    // move by the same total as the balance.
    addTo(t_.customer, "BAL0", allocated - amount);
    addTo(t_.customer, "BALANCE", -amount);
    t_.customer.field("LASTAMOUNT").setAsCurrency(amount);
    t_.customer.field("DLASTPAY").setAsDate(db::today());
    PostRecord(t_.customer);

    SLWriteCashBook(amount);
    const int status = allocated == amount ? 3 : allocated == Currency() ? 1 : 2;
    // The receipt's cash is the allocated part only: 100.00 received with 60.00 allocated gives
    // VALUE -100.00 and CASH 60.00, leaving 40.00 of credit open with status 2.
    SLAddSales(key, LedgerReference, agreementNo, registration, 0, Currency(), Currency(), 0, Currency(), Currency(),
               CashSequence, allocated, -amount, status, 4, QString(), "RENTAL");
    SLAddNominal(state.NominalCodes(ControlCode), LedgerReference, InvoiceReference, 0, CashSequence, -amount,
                 "RENTAL");
    SLAddNominal(state.NominalCodes(BankCode), LedgerReference, InvoiceReference, CashBookRef, CashSequence, amount,
                 "RENTAL");
}
