#include "booking/lifecycle/BookingSaver.h"

#include "booking/lifecycle/AccountsQueue.h"
#include "db/Clock.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"

#include <QDir>
#include <QTime>
#include <stdexcept>

namespace {

// Cash kinds of CASH DEPOSIT.
enum CashKind { ckAdvance = 0, ckAgreementExtra = 1, ckAgreement = 2, ckInvoice = 4, ckClearDebt = 5,
                ckRefunded = 8, ckAllocated = 9 };

QString nowText() { return db::now().time().toString(QStringLiteral("hh:mm")); }

bool isOp(const TBookingSave& s, TBookingOperation op) { return s.operation == op; }

// Puts the table into edit state on its current row unless it already is.
void editRow(db::Table& t, const QString& what)
{
    if (t.state() != db::TableState::Edit && t.state() != db::TableState::Insert)
        LockRecord(t, what, true);
}

// Whether a line charges the extra of its row at the row's unit cost.
bool sameCharge(db::Table& extra, const TExtraLine& l)
{
    return extra.field("ITEM").asString().trimmed() == l.item.trimmed() && extra.field("COST").asCurrency() == l.cost;
}

// Whether an extras row already holds what its line would write.
bool sameFigures(db::Table& extra, const TExtraLine& l, int rentDays)
{
    return sameCharge(extra, l) && extra.field("VAT").asCurrency() == l.vat
        && extra.field("TOTALCOST").asCurrency() == l.totalCost && extra.field("IPT").asCurrency() == l.ipt
        && extra.field("RENTDAYS").asInteger() == rentDays;
}

} // namespace

void SetFieldValue(db::Field field, const TFieldValue& value)
{
    if (std::holds_alternative<std::monostate>(value))
        field.clear();
    else if (auto* s = std::get_if<QString>(&value))
        field.setAsString(*s);
    else if (auto* i = std::get_if<qint64>(&value))
        field.setAsInteger(*i);
    else if (auto* c = std::get_if<Currency>(&value))
        field.setAsCurrency(*c);
    else if (auto* b = std::get_if<bool>(&value))
        field.setAsBoolean(*b);
    else if (auto* d = std::get_if<QDate>(&value)) {
        if (d->isValid())
            field.setAsDate(*d);
        else
            field.clear();
    }
}

// ---- tables of their own ----------------------------------------------------------------

TOwnSaveTables::TOwnSaveTables(const QString& dataFolder)
{
    const auto open = [&](const char* name, const char* index) {
        own_.push_back(std::make_unique<db::Table>());
        db::Table& t = *own_.back();
        t.setFolder(dataFolder);
        t.setTableName(QString::fromLatin1(name));
        t.open();
        if (*index)
            t.setIndexName(QString::fromLatin1(index));
        return &t;
    };
    t_.booking = open("BOOKING", "RESNO");
    t_.extra = open("EXTRA", "RESERVE");
    t_.cash = open("CASH", "RA");
    t_.audit = open("AUDIT", "BAUD");
    t_.extend = open("EXTEND", "EXTEND");
    t_.vehicle = open("VEHICLE", "UNIT");
    t_.stats = open("STATS", "PERIOD");
    t_.seqNo = open("SEQNO", "");
    t_.nominal = open("NOMINAL", "CODE");
    t_.vat = open("VAT", "RATE");
    t_.extDef = open("EXTDEF", "EXTDEF");
    t_.sdata = open("S_DATA", "SDATA");
    t_.queue = open("ACCTQUEUE", "");
}

TOwnSaveTables::~TOwnSaveTables() = default;

// ---- numbers ----------------------------------------------------------------------------

std::int32_t TBookingSaver::NextNumber(int counter)
{
    return std::int32_t(NextSequenceNumber(*t_.seqNo, counter).wholeUnits());
}

// ---- the save ---------------------------------------------------------------------------

void TBookingSaver::Save(TBookingSave& s)
{
    db::Table& booking = *t_.booking;
    statusBefore_ = s.newRecord ? -1 : int(booking.field("STATUS").asInteger());
    if (isOp(s, TBookingOperation::boReceiveCash)) {
        ReceiveCash(s);
        return;
    }
    const bool reservation = isOp(s, TBookingOperation::boNewReservation)
        || (isOp(s, TBookingOperation::boAmend) && s.currentStatus == 0);
    if (reservation) {
        // UpdateReservation: the people were written by the caller.
        UpdateBooking(s, s.fee);
        PostRecord(booking);
        return;
    }
    // UpdateAgreement.
    const bool release = statusBefore_ == 1 && s.invoiceNow;
    UpdateBooking(s, Currency());
    WriteAuditTrail(s);
    WriteExtension(s);
    if (isOp(s, TBookingOperation::boNewAgreement) || isOp(s, TBookingOperation::boBookOut))
        UpdateVehicle(s, s.mileageOut, 1, s.raNo, Currency(), true);
    const bool bookIn = isOp(s, TBookingOperation::boBookIn);
    if ((bookIn && !s.cancelled) || isOp(s, TBookingOperation::boCreditNote)) {
        if (s.invoiceNow) {
            // The vehicle comes back at the invoice of a booked-out agreement; an agreement
            // closed earlier had its vehicle freed then.
            if (bookIn && release)
                UpdateVehicle(s, s.mileageIn, 0, 0, s.rentalRevenue, true);
            else if (s.unit > 0)
                UpdateVehicle(s, s.mileageIn, 0, 0, bookIn ? s.rentalRevenue : -s.rentalRevenue, false);
        } else {
            UpdateVehicle(s, s.mileageIn, 0, 0, Currency(), true);
        }
    }
    PostRecord(booking);
}

void TBookingSaver::UpdateBooking(TBookingSave& s, Currency fee)
{
    db::Table& b = *t_.booking;
    Currency moneyTaken;
    int cashKind = ckAdvance;
    if (s.newRecord) {
        s.resNo = NextNumber(2);
        b.append();
        b.field("RESNO").setAsInteger(s.resNo);
        b.field("RA_NO").setAsInteger(0);
        b.field("CREDNOTE").setAsBoolean(s.creditNote);
        b.field("STATUS").setAsInteger(s.currentStatus);
        b.field("ENTERED").setAsString(s.enteredUser);
        b.field("BOOKDATE").setAsDate(s.bookDate);
        b.field("DEPOSIT").setAsCurrency(s.reservationFees);
        for (const char* zero : {"CREDITRA", "TOTEXTEND", "FINAL", "DEPCASHOUT", "RACASHOUT", "INTERIM", "INVDAYS",
                                 "INVOICETD", "VATTD", "IPTTD", "INTCASH", "CDWPERDAY", "VEMKOCOST", "VEMKOIPT",
                                 "VEMKOTHEFT", "VEMKODEP", "VEMKORENT", "VEMKOVALUE"})
            b.field(QString::fromLatin1(zero)).setAsInteger(0);
        b.field("LINVOICED").setAsBoolean(false);
        b.field("CARDSIG").setAsBoolean(false);
        if (isOp(s, TBookingOperation::boNewReservation)) {
            moneyTaken = s.reservationFees;
            b.field("DEPCASHOUT").setAsInteger(s.reservationFees > Currency() ? s.cashOut : 0);
        }
        if (isOp(s, TBookingOperation::boNewAgreement)) {
            b.field("RACASHOUT").setAsInteger(s.cashOut);
            cashKind = ckAgreement;
        }
    } else {
        editRow(b, QStringLiteral("booking"));
        // The reservation fees are written on every save, so that a further fee shows
        // wherever the deposit is read.
        if (s.currentStatus == 0)
            b.field("DEPOSIT").setAsCurrency(s.reservationFees);
    }
    if (fee > Currency()) {
        if (b.field("DEPCASHOUT").asInteger() == 0)
            b.field("DEPCASHOUT").setAsInteger(s.cashOut);
        moneyTaken = fee;
    }
    if (isOp(s, TBookingOperation::boNewAgreement) || isOp(s, TBookingOperation::boBookOut)
        || isOp(s, TBookingOperation::boCreditNote)) {
        if (s.raNo == 0)
            s.raNo = NextNumber(3);
        b.field("RA_NO").setAsInteger(s.raNo);
        b.field("UNIT").setAsInteger(s.unit);
        b.field("STATUS").setAsInteger(1);
        b.field("BOOKEDOUT").setAsString(s.bookOutUser);
        SetFieldValue(b.field("RADATE"), s.bookOutDate);
        b.field("RATIME").setAsString(s.bookOutTime);
        b.field("ADVANCES").setAsCurrency(s.bookOutDeposit);
        UpdateStats(*t_.stats, QStringLiteral("LASTRA"), false, Currency::fromInt(s.raNo));
        cashKind = ckAgreement;
        moneyTaken = s.bookOutDeposit;
    } else if (s.cancelled) {
        // A reservation cancelled with its deposits refunded is closed as an agreement.
        if (s.raNo == 0)
            s.raNo = NextNumber(3);
        b.field("RA_NO").setAsInteger(s.raNo);
        SetFieldValue(b.field("RADATE"), db::today());
    }
    Currency finalAmount;
    if (isOp(s, TBookingOperation::boBookIn) || isOp(s, TBookingOperation::boCreditNote)) {
        b.field("STATUS").setAsInteger(2);
        if (s.invoiceNow) {
            b.field("INVOICED").setAsString(s.bookInUser);
            SetFieldValue(b.field("INVDATE"), s.bookInDate);
            finalAmount = s.refundDue ? -s.finalTaken : s.finalTaken;
            b.field("FINAL").setAsCurrency(finalAmount);
            b.field("CASHOUT").setAsInteger(s.bookInCashOut);
            cashKind = ckAgreement;
            moneyTaken = finalAmount;
        }
    }
    if (isOp(s, TBookingOperation::boCreditNote)) {
        b.field("CREDITRA").setAsInteger(s.creditedRA);
        b.field("FINAL").setAsInteger(0);
        b.field("LINVOICED").setAsBoolean(true);
        finalAmount = Currency();
    }
    // UpdateBookingFields1.
    for (const auto& [name, value] : s.fields)
        SetFieldValue(b.field(name), value);
    b.field("METHOD").setAsString(b.field("METHOD").asString()); // kept as given in the fields
    b.field("DEPMETHOD").setAsString(s.depMethod);
    b.field("CARDVALID").setAsString(QString());
    b.field("AUTHCODE").setAsString(QString());
    if (s.invoiceNow)
        b.field("TOTALPAID").setAsCurrency(s.totalPaid);
    if (s.gdsOrder && s.newRecord)
        queueGDSOrder(s);
    UpdateExtras(s);
    const bool invoice = (isOp(s, TBookingOperation::boBookIn) && s.invoiceNow) || isOp(s, TBookingOperation::boCreditNote);
    if (invoice) {
        b.field("INVDAYS").setAsInteger(b.field("PAYDAYS").asInteger());
        b.field("INVOICETD").setAsCurrency(b.field("GRANDTOTAL").asCurrency());
        b.field("VATTD").setAsCurrency(b.field("VAT").asCurrency());
        b.field("IPTTD").setAsCurrency(b.field("IPTCHARGED").asCurrency());
        postInvoice(s);
    }
    // UpdateBookingFields2.
    b.field("RENTREV").setAsCurrency(s.rentalRevenue);
    b.field("INSUREREV").setAsCurrency(s.insuranceRevenue);
    b.field("BOOKREF").setAsString(s.bookingRef);
    b.field("LASTRA").setAsInteger(s.lastRa);
    if (isOp(s, TBookingOperation::boBookIn)) {
        b.field("LINVOICED").setAsBoolean(s.invoiceNow);
        if (s.invoiceNow)
            WriteCashAtInvoice(s, moneyTaken);
    }
    if (moneyTaken != Currency() && !isOp(s, TBookingOperation::boBookIn) && !isOp(s, TBookingOperation::boCreditNote)) {
        WriteCashReceived(s, s.paymentMethod, cashKind, s.amount1, db::today());
        WriteCashReceived(s, s.method2, cashKind, s.amount2, db::today());
    }
}

void TBookingSaver::WriteCashAtInvoice(TBookingSave& s, Currency moneyTaken)
{
    const QDate today = db::today();
    QString method = s.paymentMethod;
    if (s.refundHeld > Currency())
        WriteCashReceived(s, method, ckRefunded, -s.refundHeld, today);
    const QString invoiceMethod = method;
    if (!s.depMethod.trimmed().isEmpty() && s.depMethod != method)
        method = s.depMethod;
    Currency taken = moneyTaken < Currency() ? Currency() : moneyTaken;
    if (s.depositsAllocated > Currency()) {
        WriteCashReceived(s, method, ckAllocated, -s.depositsAllocated, today);
        taken += s.depositsAllocated;
    }
    if (taken > Currency()) {
        Currency line1 = taken, line2;
        QString method2 = s.method2;
        if (s.refundHeld > Currency()) {
            line1 = Currency();
            line2 = taken;
            method2 = method;
        } else if (!s.method2.trimmed().isEmpty() && taken > s.amount1) {
            line1 = s.amount1;
            line2 = taken - s.amount1;
        }
        WriteCashReceived(s, invoiceMethod, ckInvoice, line1, today);
        WriteCashReceived(s, method2, ckInvoice, line2, today);
    }
}

void TBookingSaver::UpdateExtras(TBookingSave& s)
{
    db::Table& extra = *t_.extra;
    const QString key = FormatNumber6(std::int64_t(s.resNo));
    const QString oldFilter = extra.filter();
    extra.setIndexName(QStringLiteral("RESERVE"));
    extra.setFilter(QStringLiteral("Interim = 0"));
    extra.setFiltered(true);
    extra.setScope(key, key);
    // Rows no longer on the booking go.
    for (extra.first(); !extra.eof();) {
        const qint64 rec = extra.recNo();
        bool kept = false;
        for (const TExtraLine& l : s.extras)
            kept = kept || l.recNo == rec;
        if (kept) {
            extra.next();
            continue;
        }
        LockRecord(extra, QStringLiteral("chargeable extras"), false);
        extra.deleteRecord();
        extra.first();
    }
    // An amendment whose booking is charged for the days it was loaded with.
    const bool daysAsLoaded = isOp(s, TBookingOperation::boAmend) && !s.newRecord
        && t_.booking->field("PAYDAYS").asInteger() == s.loadedPayDays;
    for (TExtraLine& l : s.extras) {
        if (!l.status.trimmed().isEmpty())
            continue;
        // A line updates its own row only: one of this booking not yet invoiced. A new booking
        // (a credit note too) has none, so each of its lines is a row of its own.
        const bool own = !s.newRecord && l.recNo >= 1 && extra.gotoRecord(l.recNo)
            && extra.field("RESERVE").asInteger() == s.resNo && extra.field("INTERIM").asInteger() == 0;
        const int rentDays = l.multi ? (l.rentDays > 0 ? l.rentDays : s.daysToInvoice) : 1;
        if (own && (sameFigures(extra, l, rentDays) || (daysAsLoaded && sameCharge(extra, l)))) {
            // A line an amendment leaves as it was loaded leaves its row as stored, even where
            // the screen shows it priced again: the open line of a per-day extra that an
            // interim invoice started from nothing is shown priced for the days still to
            // invoice, and the invoice that charges it prices it from its unit cost and days in
            // the same way.
            continue;
        }
        if (!own) {
            extra.append();
            extra.field("RESERVE").setAsInteger(s.resNo);
            extra.field("INTERIM").setAsInteger(0);
        } else {
            LockRecord(extra, QStringLiteral("chargeable extras"), false);
        }
        // A line changed to another extra on the Extras page is a line of that extra.
        extra.field("ITEM").setAsString(l.item);
        extra.field("COST").setAsCurrency(l.cost);
        extra.field("VAT").setAsCurrency(l.vat);
        extra.field("TOTALCOST").setAsCurrency(l.totalCost);
        extra.field("IPT").setAsCurrency(l.ipt);
        extra.field("RENTDAYS").setAsInteger(rentDays);
        PostRecord(extra);
        l.recNo = extra.recNo();
    }
    extra.setFiltered(false);
    extra.setFilter(oldFilter);
}

void TBookingSaver::WriteCashReceived(TBookingSave& s, const QString& method, int kind, Currency amount, const QDate& date)
{
    if (amount == Currency())
        return;
    db::Table& cash = *t_.cash;
    const TMainState& state = MainState();
    cash.append();
    cash.field("RA_NO").setAsInteger(s.resNo);
    cash.field("D_RCV").setAsDate(date);
    cash.field("AMNT_PAID").setAsCurrency(amount);
    cash.field("METHOD").setAsString(method);
    cash.field("CASHOUT").setAsInteger(s.cashOut);
    cash.field("YEAR").setAsInteger(state.PeriodNumbers(TMainState::PeriodAccYear));
    cash.field("PERIOD").setAsInteger(state.PeriodNumbers(TMainState::PeriodAccPeriod));
    cash.field("DEPOSIT").setAsInteger(kind);
    cash.field("L_BANK").setAsBoolean(true);
    PostRecord(cash);
    ++s.cashRows;
    db::Table& b = *t_.booking;
    // Money received against a credit note is money paid back to the customer: it leaves the
    // bank and clears the customer's credit on the control account, as the sales ledger and the
    // cash out take a credit note's receipts. The row keeps the amount as the clerk entered it.
    const Currency banked = b.field("CREDNOTE").asBoolean() ? -amount : amount;
    WriteNominal(*t_.nominal, state.NominalCodes(6), banked);
    WriteNominal(*t_.nominal, state.NominalCodes(5), -banked);
    editRow(b, QStringLiteral("booking"));
    b.field("CASHDATE").setAsDate(date);
}

void TBookingSaver::WriteAuditTrail(TBookingSave& s)
{
    db::Table& b = *t_.booking;
    const int payDays = int(b.field("PAYDAYS").asInteger());
    const int hireDays = int(b.field("HIREDAYS").asInteger());
    const Currency total = b.field("GRANDTOTAL").asCurrency();
    if (payDays == s.loadedPayDays && hireDays == s.loadedHireDays && total == s.loadedGrandTotal)
        return;
    db::Table& a = *t_.audit;
    a.append();
    a.field("RES_NO").setAsInteger(s.resNo);
    a.field("ADATE").setAsDate(db::today());
    a.field("ATIME").setAsString(nowText());
    a.field("USER").setAsString(s.user);
    a.field("ODAYS").setAsInteger(s.loadedPayDays);
    a.field("NDAYS").setAsInteger(payDays);
    a.field("OINV").setAsCurrency(s.loadedGrandTotal);
    a.field("NINV").setAsCurrency(total);
    a.field("ORINV").setAsInteger(s.loadedHireDays);
    a.field("NRINV").setAsInteger(hireDays);
    SetFieldValue(a.field("BDATE"), s.endDate);
    a.field("BTIME").setAsString(s.endTime);
    PostRecord(a);
    s.auditWritten = true;
}

void TBookingSaver::WriteExtension(TBookingSave& s)
{
    if (!(s.extensionDeposit > Currency()))
        return;
    db::Table& e = *t_.extend;
    e.append();
    e.field("RA_NO").setAsInteger(t_.booking->field("RA_NO").asInteger());
    e.field("EXTDATE").setAsDate(db::today());
    e.field("EXTTIME").setAsString(nowText());
    e.field("DEPOSIT").setAsCurrency(s.extensionDeposit);
    e.field("TAKENBY").setAsString(s.user);
    e.field("VEMKOQUOTE").setAsString(QString());
    e.field("VEMKOCOST").setAsInteger(0);
    PostRecord(e);
    db::Table& b = *t_.booking;
    editRow(b, QStringLiteral("booking"));
    b.field("TOTEXTEND").setAsCurrency(s.totalExtensions);
    WriteCashReceived(s, s.paymentMethod, ckAgreementExtra, s.amount1, db::today());
    WriteCashReceived(s, s.method2, ckAgreementExtra, s.amount2, db::today());
}

void TBookingSaver::UpdateVehicle(TBookingSave& s, int mileage, int status, std::int32_t raNo, Currency revenue,
                                  bool setStatus)
{
    db::Table& v = *t_.vehicle;
    if (s.unit <= 0)
        return;
    const bool held = v.state() == db::TableState::Edit && v.field("UNIT").asInteger() == s.unit;
    if (!held) {
        if (!toVehicle(s.unit))
            throw std::runtime_error(QStringLiteral("Vehicle unit %1 is not on file").arg(s.unit).toStdString());
        editRow(v, QStringLiteral("vehicle"));
    }
    // A book-out decides on the vehicle as stored now, read under its lock: one booked out
    // on another agreement meanwhile (or taken off the road) is refused, not overwritten.
    if (setStatus && status == 1 && v.field("STATUS").asInteger() != 0) {
        const QString now = QStringLiteral("This vehicle is ")
                            + VehicleStatusText(int(v.field("STATUS").asInteger()), v.field("LEASE").asBoolean(),
                                                v.field("RA_NO").asInteger(), v.field("TEMPORARY").asBoolean());
        v.cancel();
        throw TVehicleNotAvailable(now);
    }
    if (setStatus) {
        v.field("MILEAGE").setAsInteger(mileage);
        v.field("STATUS").setAsInteger(status);
        v.field("RA_NO").setAsInteger(raNo);
        if (status == 1 && s.rentalFrom.isValid() && s.rentalFrom > v.field("LASTRENT").asDate()
            && !s.keepLastRentForOwnInsurance)
            v.field("LASTRENT").setAsDate(s.rentalFrom);
    }
    v.field("RENTREV").setAsCurrency(v.field("RENTREV").asCurrency() + revenue);
    PostRecord(v);
}

bool TBookingSaver::toVehicle(int unit)
{
    db::Table& v = *t_.vehicle;
    // The vehicle may already be held for this save (locked before its transaction began).
    if (v.state() == db::TableState::Edit) {
        if (v.field("UNIT").asInteger() == unit)
            return true;
        v.cancel();
    }
    v.setIndexName(QStringLiteral("UNIT"));
    return v.seek(FormatNumber6(std::int64_t(unit)), db::SeekMode::Exact);
}

bool TBookingSaver::VehicleRecordsKilometres(int unit)
{
    return unit > 0 && t_.vehicle->isOpen() && toVehicle(unit) && t_.vehicle->field("TACHOGRAPH").asBoolean();
}

TInvoicePostingTables TBookingSaver::postingTables()
{
    return TInvoicePostingTables{*t_.nominal, *t_.vat, *t_.extra, *t_.extDef, *t_.stats, *t_.sdata};
}

void TBookingSaver::postInvoice(TBookingSave& s)
{
    db::Table& b = *t_.booking;
    const int kind = isOp(s, TBookingOperation::boCreditNote) ? 2 : 1;
    // The accounts folder's share goes into the queue of this transaction.
    TInvoiceFigures f = s.invoice;
    f.close = kind == 1;
    TQueuedPosting q;
    q.kind = s.accountsLink ? (kind == 1 ? QStringLiteral("INVOICE") : QStringLiteral("CREDIT")) : QStringLiteral("CSV");
    q.resNo = s.resNo;
    q.raNo = std::int32_t(b.field("RA_NO").asInteger());
    q.figures = s.invoice;
    q.base = s.base;
    q.invoiceGoods = s.invoiceGoods;
    q.invoiceVAT = s.invoiceVAT;
    q.levy = s.levy;
    // All the cash received against the booking, net of any refund, but for the receipts the
    // ledger took as they were received: each pound reaches it once.
    q.cashReceived = s.totalPaid - LedgerReceipts(s.resNo);
    // The waiver's lines and VAT analysis in the accounts as the postings below credit it.
    const TCdwCharge cdw = CdwOfInvoice(*t_.extDef, f);
    q.cdwGoods = cdw.goods;
    q.cdwVAT = cdw.vat;
    q.account = s.account;
    q.registration = s.registration;
    q.renterName = s.renterName;
    q.acceptDate = s.acceptDate.isValid() ? s.acceptDate : db::today();
    QueuePosting(*t_.queue, q);
    // The data folder's own postings.
    db::Table& extra = *t_.extra;
    const QString key = FormatNumber6(std::int64_t(s.resNo));
    extra.setIndexName(QStringLiteral("RESERVE"));
    extra.setScope(key, key);
    const TInvoicePostings p = WriteVATNominal(postingTables(), f, s.base);
    extra.cancelScope();
    if (isOp(s, TBookingOperation::boBookIn) && s.cancelled)
        return; // a cancelled reservation counts in no statistics
    TStatsFigures st = s.stats;
    st.days = s.daysToInvoice;
    st.invoiceGoods = s.invoiceGoods;
    // The distance is counted in miles: the vehicle's record says whether it was recorded in
    // kilometres, whatever the screen showed.
    st.tachograph = VehicleRecordsKilometres(s.unit);
    SortStats(postingTables(), p, st);
}

void TBookingSaver::queueGDSOrder(TBookingSave& s)
{
    db::Table& b = *t_.booking;
    b.field("BOOKNOTES").setAsString(AppendNoteLine(b.field("BOOKNOTES").asString(), GDSNoteLines(s.gds)));
    TQueuedPosting q;
    q.kind = QStringLiteral("GDS");
    q.resNo = s.resNo;
    q.gds = s.gds;
    if (q.gds.user.isEmpty())
        q.gds.user = s.user;
    // Entered on the day of the save, however late the accounts folder makes it.
    if (!q.gds.entered.isValid())
        q.gds.entered = db::today();
    QueuePosting(*t_.queue, q);
}

void TBookingSaver::ReceiveCash(TBookingSave& s)
{
    db::Table& b = *t_.booking;
    editRow(b, QStringLiteral("booking"));
    b.field("TOTALPAID").setAsCurrency(s.totalPaid);
    if (s.interimCash)
        b.field("INTCASH").setAsCurrency(b.field("INTCASH").asCurrency() + s.receiptAmount);
    WriteCashReceived(s, s.receiptMethod, ckClearDebt, s.receiptAmount, s.receiptDate);
    if (s.accountsLink && s.receiptAmount != Currency()) {
        TQueuedPosting q;
        q.kind = QStringLiteral("CASH");
        q.resNo = s.resNo;
        q.raNo = std::int32_t(b.field("RA_NO").asInteger());
        q.cashReceived = s.receiptAmount;
        q.creditNote = b.field("CREDNOTE").asBoolean();
        q.account = s.account;
        q.registration = s.registration;
        QueuePosting(*t_.queue, q);
    }
    PostRecord(b);
}

Currency TBookingSaver::LedgerReceipts(std::int32_t resNo)
{
    db::Table& cash = *t_.cash;
    if (cash.indexName().compare(QLatin1String("RA"), Qt::CaseInsensitive) != 0)
        cash.setIndexName(QStringLiteral("RA"));
    const QString key = FormatNumber6(std::int64_t(resNo));
    cash.setScope(key, key);
    Currency held;
    for (cash.first(); !cash.eof(); cash.next())
        if (cash.field("DEPOSIT").asInteger() == ckClearDebt)
            held += cash.field("AMNT_PAID").asCurrency();
    cash.cancelScope();
    return held;
}

void TBookingSaver::DeleteReservation(std::int32_t resNo)
{
    db::Table& extra = *t_.extra;
    const QString key = FormatNumber6(std::int64_t(resNo));
    extra.setIndexName(QStringLiteral("RESERVE"));
    extra.setScope(key, key);
    for (extra.first(); !extra.eof(); extra.first()) {
        LockRecord(extra, QStringLiteral("chargeable extras"), false);
        extra.deleteRecord();
    }
    extra.cancelScope();
    db::Table& b = *t_.booking;
    editRow(b, QStringLiteral("booking"));
    b.deleteRecord();
}
