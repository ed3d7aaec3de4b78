// Report 009, the cash out: the figures of the receipts and invoices stamped with a range of
// cash-out numbers, the banking check against what was paid in, the stored cash-out record
// with the next cash-out number, reprints of stored cash outs, the banking summary and the
// list of deposits held and banked on open bookings. The revenue analysis and the cash
// receipts of the same range are in Rpt09Revenue.cpp.
#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/PeriodExtras.h"
#include "reports/layouts/QRCashout3.h"
#include "reports/layouts/QRDepositList.h"

namespace {

// Classes of payment method.
enum class MethodClass { Cash, Cheque, Card };

// Everything other than CASH and CHQ falls to the cards, an empty method included. Spaces around
// the code are ignored, but case matters: "cash" would count as a card.
MethodClass methodClass(const QString& method)
{
    const QString m = method.trimmed();
    if (m == QLatin1String("CASH"))
        return MethodClass::Cash;
    if (m == QLatin1String("CHQ"))
        return MethodClass::Cheque;
    return MethodClass::Card;
}

// An amount as the screen shows it ("%7.2f") and reads it back.
Currency asShown(Currency c) { return SafeStrToCurr(FormatAmount7(c)); }

// Differences strictly below this count as agreement: 0.004 passes, 0.005 does not.
constexpr Currency HalfPenny = Currency::fromRaw(50); // 0.005

Currency absolute(Currency c) { return c.raw < 0 ? -c : c; }

} // namespace

// Rounds each figure by itself, so that sums made from the result agree with the printed figures:
// 1.004 and 1.004 are shown as 1.00 each and then add up to 2.00, not 2.01.
TDMTarq::CashOutFigures TDMTarq::CashOutFigures::Shown() const
{
    CashOutFigures s;
    // An amount added to the struct must be listed here or copied below, or it is lost from the
    // shown copy.
    Currency CashOutFigures::*const fields[] = {
        &CashOutFigures::HELDBF,    &CashOutFigures::DEPBF,    &CashOutFigures::SALESBF,  &CashOutFigures::SALESCO,
        &CashOutFigures::HELDREC,   &CashOutFigures::DEPCC,    &CashOutFigures::SALESCC,  &CashOutFigures::DEPCASH,
        &CashOutFigures::SALESCASH, &CashOutFigures::DEPCHQ,   &CashOutFigures::SALESCHQ, &CashOutFigures::HELDRCUS,
        &CashOutFigures::DEPRCUS,   &CashOutFigures::HELDRINV, &CashOutFigures::DEPRINV,  &CashOutFigures::HELDCF,
        &CashOutFigures::DEPCF,     &CashOutFigures::SALESCF,  &CashOutFigures::BANKCASH, &CashOutFigures::BANKCC};
    for (auto f : fields)
        s.*f = asShown(this->*f);
    s.RefundCards = asShown(RefundCards);
    s.RefundCash = asShown(RefundCash);
    s.RefundCheques = asShown(RefundCheques);
    return s;
}

// Works out the figures without storing them. BANKCASH and BANKCC are not filled here, as they are
// what was paid in and not what the receipts say.
TDMTarq::CashOutFigures TDMTarq::Rpt09SetCashout()
{
    CashOutFigures f;
    // Brought forward from the last cash out stored (the highest number; after the counter
    // wrapped to 1 the record written last, so the record number decides).
    CashOut.setIndexName(QString());
    // A scope left from a reprint would hide later cash outs, so it goes before the move to the
    // last record.
    CashOut.cancelScope();
    CashOut.last();
    if (!CashOut.eof() && !CashOut.bof()) {
        f.HELDBF = CashOut.field("HELDCF").asCurrency();
        f.DEPBF = CashOut.field("DEPCF").asCurrency();
        f.SALESBF = CashOut.field("SALESCF").asCurrency();
    }
    CashOut.setIndexName(QStringLiteral("CASHOUT"));

    // The invoices of the range.
    Rpt09Setup1();
    // Rpt09Setup1 has to come first, as it prepares the range that this loop and the receipt loops
    // run over.
    for (CashSum.first(); !CashSum.eof(); CashSum.next())
        f.SALESCO += CashSum.field("TOTAL").asCurrency();

    // The receipts of the range.
    // Whether each receipt's booking is a credit note: the bookings of all of them read together.
    QSet<qint64> creditNotes;
    // With Booking closed the set stays empty and every receipt keeps its stored sign.
    if (Booking.isOpen()) {
        std::vector<qint64> numbers;
        for (Cash.first(); !Cash.eof(); Cash.next())
            numbers.push_back(Cash.field("RA_NO").asInteger());
        // The RA_NO of a receipt is matched to the RESNO of a booking.
        const QHash<qint64, QVariantList> found = periodextras::FirstOfEach(
            Booking.database(), QStringLiteral("BOOKING"), QStringLiteral("RESNO"), {QStringLiteral("CREDNOTE")}, numbers);
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            if (!it->value(0).isNull() && it->value(0).toBool())
                creditNotes.insert(it.key());
    }
    for (Cash.first(); !Cash.eof(); Cash.next()) {
        Currency a = Cash.field("AMNT_PAID").asCurrency();
        // A receipt on a credit note counts the other way round whatever its deposit code: 50 is
        // taken as -50 in all the cases below.
        if (creditNotes.contains(Cash.field("RA_NO").asInteger()))
            a = -a;
        const MethodClass m = methodClass(Cash.field("METHOD").asString());
        // These references choose the column for the payment method once, so the cases below need
        // not test it again.
        Currency& deposits = m == MethodClass::Cash ? f.DEPCASH : m == MethodClass::Cheque ? f.DEPCHQ : f.DEPCC;
        Currency& sales = m == MethodClass::Cash ? f.SALESCASH : m == MethodClass::Cheque ? f.SALESCHQ : f.SALESCC;
        // The deposit code decides which figures a receipt moves; a code outside 0 to 9 moves
        // none.
        switch (Cash.field("DEPOSIT").asInteger()) {
        case 0:
        case 1:
        case 2:
        case 3:
            // A deposit that is not banked goes into the one held figure, whatever its method; a
            // banked one goes to the deposits of its method.
            if (Cash.field("L_BANK").asBoolean())
                deposits += a;
            else
                f.HELDREC += a;
            break;
        case 4:
        case 5:
            sales += a;
            break;
        case 6:
            // Subtracted, so that a negative receipt gives a positive figure: -50 raises HELDRCUS
            // by 50, which lowers HELDCF by 50 further down.
            f.HELDRCUS -= a;
            break;
        case 7:
            f.HELDRINV -= a;
            break;
        case 8:
            // A deposit paid back is no sales receipt: the sales ledger does not move.
            f.DEPRCUS -= a;
            (m == MethodClass::Cash ? f.RefundCash : m == MethodClass::Cheque ? f.RefundCheques : f.RefundCards) -= a;
            break;
        case 9:
            // One receipt moves two figures in opposite directions: -100 adds 100 to DEPRINV and
            // takes 100 from the sales of its method.
            f.DEPRINV -= a;
            sales += a;
            break;
        default:
            break;
        }
    }

    // Held 200 brought forward, 150 received, 50 returned and 30 put to invoices carry 270
    // forward. Once stored, the three carried-forward figures are the brought-forward figures of
    // the next cash out.
    f.HELDCF = f.HELDBF + f.HELDREC - f.HELDRCUS - f.HELDRINV;
    f.DEPCF = f.DEPBF + f.DepositsTotal() - f.DEPRCUS - f.DEPRINV;
    f.SALESCF = f.SALESBF + f.SALESCO - f.SalesTotal() - f.DEPRINV;
    return f;
}

// Changes nothing and only compares. The bankCash argument covers cash and cheques together, since
// it is set against both.
TDMTarq::BankingCheck TDMTarq::Rpt09CashoutTotals(const CashOutFigures& shown, Currency bankCash, Currency bankCC)
{
    BankingCheck c;
    c.banked = bankCash + bankCC;
    c.totalReceipts = shown.ReceiptsLessRefunds();
    // Positive when more was banked than received.
    c.discrepancy = c.banked - c.totalReceipts;
    // Each pair must agree to the penny: the total, cash and cheques, and the cards.
    c.balanced = absolute(c.discrepancy) < HalfPenny
                 && absolute(shown.BankableCashAndCheques() - bankCash) < HalfPenny
                 && absolute(shown.BankableCards() - bankCC) < HalfPenny;
    return c;
}

// The stored record, the new sequence number and the date on the site record belong to one
// transaction. The figures are stored as passed in, so any rounding has to be done before the
// call.
Currency TDMTarq::Rpt09AddCashout(const QString& prepared, const QString& checked, const CashOutFigures& f,
                                  const QString& reason)
{
    TMainState& st = MainState();
    db::Transaction tx(*CashOut.database());
    CashOut.last();
    CashOut.append();
    // The record carries the top number of the range: a cash out over 12 to 14 is stored as 14.
    CashOut.field("CASHOUT").setAsInteger(Str2Int(rpt09To_));
    CashOut.field("D_CASHOUT").setAsDate(db::today());
    CashOut.field("YEAR").setAsInteger(st.PeriodNumbers(TMainState::PeriodAccYear));
    CashOut.field("PERIOD").setAsInteger(st.PeriodNumbers(TMainState::PeriodAccPeriod));
    // The names must match the fields of the table, and Rpt09GetReprint reads the same ones back.
    // The refunds by method are not among them.
    const std::pair<const char*, Currency> amounts[] = {
        {"HELDBF", f.HELDBF},     {"DEPBF", f.DEPBF},       {"SALESBF", f.SALESBF},   {"SALESCO", f.SALESCO},
        {"HELDREC", f.HELDREC},   {"DEPCC", f.DEPCC},       {"SALESCC", f.SALESCC},   {"DEPCASH", f.DEPCASH},
        {"SALESCASH", f.SALESCASH}, {"DEPCHQ", f.DEPCHQ},   {"SALESCHQ", f.SALESCHQ}, {"HELDRCUS", f.HELDRCUS},
        {"DEPRCUS", f.DEPRCUS},   {"HELDRINV", f.HELDRINV}, {"DEPRINV", f.DEPRINV},   {"HELDCF", f.HELDCF},
        {"DEPCF", f.DEPCF},       {"SALESCF", f.SALESCF},   {"BANKCASH", f.BANKCASH}, {"BANKCC", f.BANKCC}};
    for (const auto& [name, value] : amounts)
        CashOut.field(QString::fromLatin1(name)).setAsCurrency(value);
    // Derived here from the two banked amounts, so the three stored fields always agree.
    CashOut.field("BANKTOT").setAsCurrency(f.BANKCASH + f.BANKCC);
    CashOut.field("PREPARED").setAsString(prepared);
    CashOut.field("CHECKED").setAsString(checked);
    CashOut.field("F_REASON").setAsString(reason);
    CashOut.post();

    // The next cash out opens, and the site records when this one was made.
    const Currency next = NextSequenceNumber(SeqNo, 5);
    System.first();
    // The throw leaves before the commit is reached, so a missing site record does not end in a
    // finished cash out.
    if (System.eof())
        throw db::DbError(QStringLiteral("The site record of SYSTEM is missing"), db::ErrNotFound);
    // The lock comes before the field is changed, and PostRecord then writes the change.
    LockRecord(System, QStringLiteral("System file"), true);
    System.field("D_LASTCASH").setAsDate(db::today());
    PostRecord(System);
    tx.commit();
    return next;
}

// Merges all stored cash outs of the range into one set of figures. The outputs are cleared first,
// so a false result leaves them empty and not with values of an earlier call.
bool TDMTarq::Rpt09GetReprint(CashOutFigures& f, QString& prepared, QString& checked, QString& reason)
{
    f = CashOutFigures();
    prepared.clear();
    checked.clear();
    reason.clear();
    Rpt09Setup1();
    SetScope(CashOut, rpt09From_, QStringLiteral("CASHOUT"), rpt09To_);
    if (CashOut.eof()) {
        // The scope is lifted on this path as well as at the end, so that later users of CashOut
        // see the whole table.
        CashOut.cancelScope();
        return false;
    }
    // The brought-forward figures and the two names come from the first record of the range only,
    // so they are read before the loop moves on.
    f.HELDBF = CashOut.field("HELDBF").asCurrency();
    f.DEPBF = CashOut.field("DEPBF").asCurrency();
    f.SALESBF = CashOut.field("SALESBF").asCurrency();
    prepared = CashOut.field("PREPARED").asString();
    checked = CashOut.field("CHECKED").asString();
    QStringList reasons;
    // Movements are summed while balances are not: two records with HELDBF 100 and 150, HELDREC 50
    // and 20 and HELDCF 150 and 170 give 100 brought forward, 70 received and 170 carried forward.
    for (; !CashOut.eof(); CashOut.next()) {
        auto add = [&](Currency& sum, const char* field) { sum += CashOut.field(field).asCurrency(); };
        add(f.SALESCO, "SALESCO");
        add(f.HELDREC, "HELDREC");
        add(f.DEPCC, "DEPCC");
        add(f.SALESCC, "SALESCC");
        add(f.DEPCASH, "DEPCASH");
        add(f.SALESCASH, "SALESCASH");
        add(f.DEPCHQ, "DEPCHQ");
        add(f.SALESCHQ, "SALESCHQ");
        add(f.HELDRCUS, "HELDRCUS");
        add(f.DEPRCUS, "DEPRCUS");
        add(f.HELDRINV, "HELDRINV");
        add(f.DEPRINV, "DEPRINV");
        add(f.BANKCASH, "BANKCASH");
        add(f.BANKCC, "BANKCC");
        const QString r = CashOut.field("F_REASON").asString();
        if (!r.isEmpty())
            reasons << r;
        // Overwritten on each pass, so the last record of the range decides the carried-forward
        // figures.
        f.HELDCF = CashOut.field("HELDCF").asCurrency();
        f.DEPCF = CashOut.field("DEPCF").asCurrency();
        f.SALESCF = CashOut.field("SALESCF").asCurrency();
    }
    reason = reasons.join(QStringLiteral("\r\n"));
    CashOut.cancelScope();
    return true;
}

// Serves a new cash out and a reprint alike, since it uses only its arguments. The column totals
// are worked out from the figures here and are not read from the stored record.
void TDMTarq::Rpt09SetSummary(const QString& prepared, const QString& checked, const CashOutFigures& f,
                              const QString& reason)
{
    TQRCashout3* l = QRCashout3;
    if (!l)
        return;
    auto set = [l](const char* name, Currency value) { l->label(QString::fromLatin1(name))->setCaption(FormatAmount7(value)); };
    set("HeldBF", f.HELDBF);
    set("DepBF", f.DEPBF);
    set("SalesBF", f.SALESBF);
    set("SalesCO", f.SALESCO);
    set("HeldRec", f.HELDREC);
    set("DepCC", f.DEPCC);
    set("SalesCC", f.SALESCC);
    set("TotCC", f.TotalCards());
    set("DepCash", f.DEPCASH);
    set("SalesCash", f.SALESCASH);
    set("TotCash", f.TotalCash());
    set("DepChq", f.DEPCHQ);
    set("SalesChq", f.SALESCHQ);
    set("TotChq", f.TotalCheques());
    set("DepTot", f.DepositsTotal());
    set("SalesTot", f.SalesTotal());
    set("TotTot", f.TotalReceipts());
    set("HeldRCus", f.HELDRCUS);
    set("DepRCus", f.DEPRCUS);
    set("HeldRInv", f.HELDRINV);
    set("DepRInv", f.DEPRINV);
    set("HeldCF", f.HELDCF);
    set("DepCF", f.DEPCF);
    set("SalesCF", f.SALESCF);
    set("BankCash", f.BANKCASH);
    set("BankCC", f.BANKCC);
    set("BankTot", f.TotalBanked());
    set("Receipts", f.ReceiptsLessRefunds());
    set("Discrepancy", f.TotalBanked() - f.ReceiptsLessRefunds());
    l->label("Prepared")->setCaption(prepared);
    l->label("Checked")->setCaption(checked);
    // The replace changes the string in place, so it works on a copy. It turns the line ends that
    // Rpt09GetReprint puts between reasons into single newlines for the memo.
    l->memo("Reason")->setText(QString(reason).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Must run before the first Rpt09GetDeposits: it limits Booking to STATUS 0 to 1, resets the
// totals and builds the sums per booking.
void TDMTarq::Rpt09SetDeposits()
{
    SetScope(Booking, QStringLiteral("0"), QStringLiteral("STATUS"), QStringLiteral("1"));
    // The receipts must be free of the cash-out range, as a deposit on an open booking may have
    // been taken in an earlier one.
    Cash.cancelScope();
    // The pass below uses the current key as the booking number, so it depends on this index being
    // set.
    Cash.setIndexName(QStringLiteral("RA"));
    if (QRDepositList) {
        QRDepositList->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRDepositList->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    depositsHeld_ = depositsBanked_ = Currency();
    namesSeen_.clear();
    // One pass over the receipts sums what is held and what is banked on each booking, so
    // that each booking's line needs no look-up of its own.
    depositsByBooking_.clear();
    if (!Booking.eof() && Cash.isOpen()) {
        // Drops an unposted edit or insert on Cash before the pass moves the cursor; changes not
        // yet posted are lost.
        if (Cash.state() == db::TableState::Edit || Cash.state() == db::TableState::Insert)
            Cash.cancel();
        // The field positions are looked up once, outside the loop, since the pass covers every
        // receipt.
        const int bank = Cash.fieldIndex(QStringLiteral("L_BANK"));
        const int paid = Cash.fieldIndex(QStringLiteral("AMNT_PAID"));
        for (Cash.first(); !Cash.eof(); Cash.next()) {
            // The first receipt of a booking creates its pair with both sums at zero; later ones
            // add to it through the references.
            auto& [held, banked] = depositsByBooking_[Cash.currentKey().toString()];
            (Cash.field(bank).asBoolean() ? banked : held) += Cash.field(paid).asCurrency();
        }
    }
}

// Handles the current Booking record without moving on. False means there is no line to print for
// it.
bool TDMTarq::Rpt09GetDeposits()
{
    // Receipt keys are six characters, as the booking's number is written here.
    const QString resno = FormatNumber6(Booking.field("RESNO").asInteger());
    // A booking without receipts is not in the hash and gives two zero sums.
    const auto [held, banked] = depositsByBooking_.value(resno);
    // The test is on the sums, not on whether receipts exist: 50 taken and 50 given back leave
    // zero, and the booking is left out.
    if (held == Currency() && banked == Currency())
        return false;
    depositsHeld_ += held;
    depositsBanked_ += banked;
    if (TQRDepositList* l = QRDepositList) {
        const int status = static_cast<int>(Booking.field("STATUS").asInteger());
        // A booking with STATUS 0 is shown by its reservation number after "Res", any other by its
        // RA_NO.
        l->label("RANumber")->setCaption(status != 0 ? FormatNumber6(Booking.field("RA_NO").asInteger())
                                                     : QStringLiteral("Res ") + resno.trimmed());
        l->label("Renter")->setCaption(rentalName(IsCompanyRental(static_cast<int>(Booking.field("RESTYPE").asInteger())),
                                                  Booking.field("RENTER").asInteger()));
        l->label("RentalFrom")->setCaption(Booking.field("STARTDATE").asDate().toString(QStringLiteral("dd/MM/yyyy")));
        l->label("Held")->setCaption(FormatAmount7(held));
        l->label("Banked")->setCaption(FormatAmount7(banked));
    }
    return true;
}

// Call after the last booking. The totals cover just the bookings that gave a line, and they stay
// until Rpt09SetDeposits resets them.
void TDMTarq::Rpt09GetDepositTotals()
{
    if (TQRDepositList* l = QRDepositList) {
        l->label("TotalHeld")->setCaption(FormatAmount7(depositsHeld_));
        l->label("TotalBanked")->setCaption(FormatAmount7(depositsBanked_));
        l->label("TotalDeposits")->setCaption(FormatAmount7(depositsHeld_ + depositsBanked_));
    }
}
