/*
 * Carries accounts postings from a booking to the accounts folder through a queue table in the
 * data folder. Each queued row keeps the posting's figures as JSON text, and a later run turns
 * that text back into figures and posts them as an accounts-link file entry, a GDS order, sales
 * cash or a sales invoice. The two folders have separate transactions, so a posting to the
 * accounts tables is committed there first, together with an ACCTDONE row bearing the queue row's
 * number, and only then is the queue row marked done. A run that stops between the two commits is
 * made good by the next one, which finds the ACCTDONE row, skips the posting and only marks the
 * queue row. Link-file entries have no ACCTDONE row and rest on the data folder's transaction and
 * a once-only write.
 */
#include "booking/lifecycle/AccountsQueue.h"

#include "booking/AccountsLinkCsv.h"
#include "booking/SalesLedgerPosting.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/TablesOpening.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/transfer/SageLinkFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <vector>

namespace {

// The raw integer goes into the JSON as text, because a JSON number may be held as a double, which
// is exact only up to 2^53. A raw value of 12345 is stored as "12345".
QString cur(Currency c) { return QString::number(c.raw); }
// A missing key gives an empty string and so a zero amount. A value stored as a JSON number would
// also read as zero, since toString() answers only for strings.
Currency cur(const QJsonValue& v) { return Currency::fromRaw(v.toString().toLongLong()); }

struct Opened {
    // Held by pointer so that the references handed out by open() stay valid when the vector
    // grows. The tables live as long as this object.
    std::vector<std::unique_ptr<db::Table>> all;
    db::Table& open(const QString& folder, const QString& name, const QString& index)
    {
        all.push_back(std::make_unique<db::Table>());
        db::Table& t = *all.back();
        t.setFolder(folder);
        t.setTableName(name);
        // Given before the open: the open reads its first records in that order alone.
        if (!index.isEmpty())
            t.setIndexName(index);
        t.open();
        return t;
    }
};

} // namespace

// Adds one undone row to the caller's open queue table; it starts no transaction of its own. The
// reservation number, agreement number and kind go into columns and are not in the JSON. A key
// written here must be read under the same name in PostingOfQueueData, where a mismatch would pass
// silently as zero, false or empty.
void QueuePosting(db::Table& queue, const TQueuedPosting& q)
{
    QJsonObject o;
    const TInvoiceFigures& f = q.figures;
    o["close"] = f.close;
    o["interim"] = f.interim;
    o["hireGoods"] = cur(f.hireGoods);
    o["mileageGoods"] = cur(f.mileageGoods);
    o["invoiceTotal"] = cur(f.invoiceTotal);
    o["hireVAT"] = cur(f.hireVAT);
    o["mileageVAT"] = cur(f.mileageVAT);
    // Stored under its own key because the posting's own invoiceGoods is written below as
    // "invoiceGoods"; with one shared key the later value would replace this one.
    o["figInvoiceGoods"] = cur(f.invoiceGoods);
    o["extrasGoods"] = cur(f.extrasGoods);
    o["daysToInvoice"] = f.daysToInvoice;
    o["daysOnRent"] = f.daysOnRent;
    o["cdwPerDay"] = cur(f.cdwPerDay);
    o["ownInsurance"] = f.ownInsurance;
    o["levyNominal"] = f.levyNominal;
    o["baseRental"] = cur(q.base.rental);
    o["baseInsurance"] = cur(q.base.insurance);
    o["belowMinimum"] = q.base.belowMinimum;
    o["invoiceGoods"] = cur(q.invoiceGoods);
    o["invoiceVAT"] = cur(q.invoiceVAT);
    o["levy"] = cur(q.levy);
    o["cashReceived"] = cur(q.cashReceived);
    o["cdwGoods"] = cur(q.cdwGoods);
    o["cdwVAT"] = cur(q.cdwVAT);
    o["creditNote"] = q.creditNote;
    o["account"] = q.account;
    o["registration"] = q.registration;
    o["renterName"] = q.renterName;
    // An invalid date becomes an empty string and comes back as an invalid QDate.
    o["acceptDate"] = q.acceptDate.toString(Qt::ISODate);
    // Other kinds carry no "gds" object, and their order fields read back empty or zero.
    if (q.kind == QLatin1String("GDS")) {
        const TGDSOrder& g = q.gds;
        QJsonObject j;
        j["source"] = g.source;
        j["renterName"] = g.renterName;
        j["email"] = g.email;
        j["required"] = g.required.toString(Qt::ISODate);
        j["value"] = cur(g.value);
        j["iata"] = g.iata;
        j["gdsResNo"] = g.gdsResNo;
        j["vehicleType"] = g.vehicleType;
        j["user"] = g.user;
        j["entered"] = g.entered.toString(Qt::ISODate);
        o["gds"] = j;
    }
    queue.append();
    queue.field("RESNO").setAsInteger(q.resNo);
    queue.field("RA_NO").setAsInteger(q.raNo);
    queue.field("KIND").setAsString(q.kind);
    queue.field("DATA").setAsString(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    queue.field("QDATE").setAsDate(db::today());
    queue.field("DONE").setAsBoolean(false);
    queue.post();
}

// Rebuilds a posting from the DATA text alone, so resNo, raNo and kind keep their defaults and the
// caller must take them from the row's columns. Text that does not parse yields an empty object,
// which means zero amounts, false flags and invalid dates rather than an error.
TQueuedPosting PostingOfQueueData(const QString& data)
{
    const QJsonObject o = QJsonDocument::fromJson(data.toUtf8()).object();
    TQueuedPosting q;
    TInvoiceFigures& f = q.figures;
    f.close = o["close"].toBool();
    f.interim = o["interim"].toInt();
    f.hireGoods = cur(o["hireGoods"]);
    f.mileageGoods = cur(o["mileageGoods"]);
    f.invoiceTotal = cur(o["invoiceTotal"]);
    f.hireVAT = cur(o["hireVAT"]);
    f.mileageVAT = cur(o["mileageVAT"]);
    f.invoiceGoods = cur(o["figInvoiceGoods"]);
    f.extrasGoods = cur(o["extrasGoods"]);
    f.daysToInvoice = o["daysToInvoice"].toInt();
    f.daysOnRent = o["daysOnRent"].toInt();
    f.cdwPerDay = cur(o["cdwPerDay"]);
    f.ownInsurance = o["ownInsurance"].toBool();
    f.levyNominal = o["levyNominal"].toString();
    q.base.rental = cur(o["baseRental"]);
    q.base.insurance = cur(o["baseInsurance"]);
    q.base.belowMinimum = o["belowMinimum"].toBool();
    q.invoiceGoods = cur(o["invoiceGoods"]);
    q.invoiceVAT = cur(o["invoiceVAT"]);
    q.levy = cur(o["levy"]);
    q.cashReceived = cur(o["cashReceived"]);
    q.cdwGoods = cur(o["cdwGoods"]);
    q.cdwVAT = cur(o["cdwVAT"]);
    q.creditNote = o["creditNote"].toBool();
    q.account = o["account"].toString();
    q.registration = o["registration"].toString();
    q.renterName = o["renterName"].toString();
    q.acceptDate = QDate::fromString(o["acceptDate"].toString(), Qt::ISODate);
    const QJsonObject j = o["gds"].toObject();
    TGDSOrder& g = q.gds;
    g.source = j["source"].toString();
    g.renterName = j["renterName"].toString();
    g.email = j["email"].toString();
    g.required = QDate::fromString(j["required"].toString(), Qt::ISODate);
    g.value = cur(j["value"]);
    g.iata = j["iata"].toString();
    g.gdsResNo = j["gdsResNo"].toString();
    g.vehicleType = j["vehicleType"].toString();
    g.user = j["user"].toString();
    g.entered = QDate::fromString(j["entered"].toString(), Qt::ISODate);
    return q;
}

// Opens the queue afresh on each call and gives its record count under the PENDING index; no row's
// DONE flag is looked at here.
int WaitingPostings(const QString& dataFolder)
{
    db::Table queue;
    queue.setFolder(dataFolder);
    queue.setTableName(QStringLiteral("ACCTQUEUE"));
    queue.open();
    queue.setIndexName(QStringLiteral("PENDING"));
    return int(queue.recordCount());
}

// Returns how many postings this run made. A row whose posting was already in ACCTDONE is marked
// done but not counted. `picked` is called with the row's number before its work starts, even for
// a link-file row that then has to wait; `between` is called once the posting is written and
// before the queue row's marking is committed. An exception ends the run, and rows committed
// before it stay done.
int ApplyQueuedPostings(const QString& dataFolder, const QString& accountsFolder,
                        const std::function<void(qint64)>& between, const std::function<void(qint64)>& picked)
{
    // Declared before the ledger so that it is destroyed after it: the ledger is built on tables
    // owned here.
    Opened o;
    db::Table& queue = o.open(dataFolder, QStringLiteral("ACCTQUEUE"), QStringLiteral("PENDING"));
    queue.first();
    // With nothing waiting, no other table is opened.
    if (queue.eof())
        return 0;
    using Opening = db::TablesOpening::Opened;
    // On a database server the first records of the tables' opens are read together.
    auto dataOpening = std::make_unique<db::TablesOpening>(
        dataFolder, QList<Opening>{Opening{QStringLiteral("EXTRA"), QStringLiteral("RESERVE")},
                     Opening{QStringLiteral("EXTDEF"), QStringLiteral("EXTDEF")}});
    db::Table& extras = o.open(dataFolder, QStringLiteral("EXTRA"), QStringLiteral("RESERVE"));
    db::Table& extDefs = o.open(dataFolder, QStringLiteral("EXTDEF"), QStringLiteral("EXTDEF"));
    dataOpening.reset();
    // The rows waiting, each to come back to (without asking while the queue is unchanged).
    std::vector<db::Table::Bookmark> waiting;
    // The whole list is gathered before a row is changed, so marking rows done cannot disturb the
    // walk through the index.
    for (; !queue.eof(); queue.next())
        waiting.push_back(queue.bookmark());
    std::unique_ptr<TSalesLedger> ledger;
    db::Table* done = nullptr;
    std::shared_ptr<db::Database> accountsDb;
    // The accounts folder is opened only when a row needs it; a queue of link-file rows alone
    // never touches it. The database is kept for the transactions that cover ACCTDONE and the
    // postings together.
    const auto openDone = [&] {
        if (done)
            return;
        done = &o.open(accountsFolder, "ACCTDONE", "QUEUEID");
        accountsDb = done->database();
    };
    db::Table* gdsSeqNo = nullptr;
    db::Table* gdsOrder = nullptr;
    db::Table* booking = nullptr;
    // Opens the order tables at the first GDS row and returns at once for later ones. BOOKING
    // comes from the data folder, as the order number is noted on the booking there.
    const auto openGDS = [&] {
        openDone();
        if (gdsOrder)
            return;
        gdsSeqNo = &o.open(accountsFolder, "SEQNO", "");
        gdsOrder = &o.open(accountsFolder, "GDSORD", "");
        booking = &o.open(dataFolder, "BOOKING", "RESNO");
    };
    const auto openLedger = [&] {
        if (ledger)
            return;
        // Must stand before the opens it covers and last until they are finished. Its table and
        // index pairs match those opens, so a table added below belongs in this list too.
        const db::TablesOpening ledgerOpening(
            accountsFolder,
            QList<Opening>{Opening{QStringLiteral("ACCTDONE"), QStringLiteral("QUEUEID")},
             Opening{QStringLiteral("CUSTOMER"), QStringLiteral("CUSTBR")},
             Opening{QStringLiteral("SALTRANS"), QStringLiteral("POSTREF")},
             Opening{QStringLiteral("SALDAYBK"), QString()}, Opening{QStringLiteral("SALCASH"), QString()},
             Opening{QStringLiteral("NOMMAST"), QStringLiteral("CODE")}, Opening{QStringLiteral("NOMTRANS"), QString()},
             Opening{QStringLiteral("VAT"), QStringLiteral("VATRAT")},
             Opening{QStringLiteral("CASHBOOK"), QStringLiteral("CASHOUT")}, Opening{QStringLiteral("SEQNO"), QString()},
             Opening{QStringLiteral("SYSTEM"), QString()}});
        openDone();
        db::Table& customer = o.open(accountsFolder, "CUSTOMER", "CUSTBR");
        db::Table& salTrans = o.open(accountsFolder, "SALTRANS", "POSTREF");
        db::Table& salDayBk = o.open(accountsFolder, "SALDAYBK", "");
        db::Table& salCash = o.open(accountsFolder, "SALCASH", "");
        db::Table& nomMast = o.open(accountsFolder, "NOMMAST", "CODE");
        db::Table& nomTrans = o.open(accountsFolder, "NOMTRANS", "");
        db::Table& vat = o.open(accountsFolder, "VAT", "VATRAT");
        db::Table& cashBook = o.open(accountsFolder, "CASHBOOK", "CASHOUT");
        db::Table& seqNo = o.open(accountsFolder, "SEQNO", "");
        db::Table& system = o.open(accountsFolder, "SYSTEM", "");
        system.first();
        ledger = std::make_unique<TSalesLedger>(
            TSalesLedgerTables{customer, salTrans, salDayBk, salCash, nomMast, nomTrans, vat, cashBook, seqNo, system});
    };
    // The accounts folder's note that a queue row is applied (with a GDS order's number).
    const auto recordDone = [&](qint64 id, qint64 gdsOrderNumber) {
        // Call this inside the accounts transaction that holds the postings, so that the note and
        // the postings are committed together. Without that, an interrupted run could post twice
        // or skip a posting never made.
        done->append();
        done->field("QUEUEID").setAsInteger(id);
        done->field("ADATE").setAsDate(db::today());
        // Zero stands for a row without a GDS order, and the column is then left unset.
        if (gdsOrderNumber)
            done->field("GDSORDER").setAsInteger(gdsOrderNumber);
        done->post();
    };
    // Marks the queue row done in one transaction of the data folder, with what belongs to it.
    // The row is read again inside that transaction (which no other workstation's can overlap):
    // when another workstation marked it done meanwhile, nothing is written and false returned.
    const auto markDone = [&](qint64 id, const std::function<void()>& alsoWrite) {
        db::Transaction tx(*queue.database());
        // A row that can no longer be edited is treated like one already done: the edit is
        // cancelled and the transaction closes with nothing written.
        if (!queue.editRecord(id) || queue.field("DONE").asBoolean()) {
            queue.cancel();
            tx.commit();
            return false;
        }
        queue.field("DONE").setAsBoolean(true);
        queue.post();
        // Runs before the commit, so if it throws, the DONE flag is not committed either.
        if (alsoWrite)
            alsoWrite();
        tx.commit();
        return true;
    };
    // The same once the row's postings are in the accounts folder: a failure then leaves them
    // made, and is told so.
    const auto markMade = [&](qint64 id, const std::function<void()>& alsoWrite) {
        try {
            return markDone(id, alsoWrite);
        } catch (const std::exception& e) {
            // The ACCTDONE row is already committed at this point, so a later run will not post
            // again but only retry the marking. The exception leaves the loop and ends this run.
            throw TPostingsNotMarked(e.what());
        }
    };
    int posted = 0;
    for (const db::Table::Bookmark& mark : waiting) {
        // The record number identifies the posting from here on, as QUEUEID in ACCTDONE and in the
        // link file's once-only label.
        const qint64 id = mark.recno;
        // The row may have gone or been done by another workstation since the list was gathered.
        // This is only an early skip; the test that decides is the one inside markDone's
        // transaction.
        if (!queue.returnTo(mark) || queue.field("DONE").asBoolean())
            continue;
        if (picked)
            picked(id);
        const QString kind = queue.field("KIND").asString().trimmed();
        const TQueuedPosting q = PostingOfQueueData(queue.field("DATA").asString());
        const std::int32_t resNo = std::int32_t(queue.field("RESNO").asInteger());
        const std::int32_t raNo = std::int32_t(queue.field("RA_NO").asInteger());
        const QString key = FormatNumber6(std::int64_t(resNo));
        // Both ends of the scope are this reservation's key, so the link-file lines and the
        // invoice postings below see only this booking's extras.
        extras.setScope(key, key);
        if (kind == QLatin1String("CSV")) {
            // The accounts-link file: its lines are written inside the data folder's transaction
            // that marks the queue row done, once for the queue row, so that a write whose
            // transaction never committed (the program ended in between) is not repeated.
            // While the day's file is not open the row waits.
            if (!SageFileOpen())
                continue;
            TSageDocument doc;
            // A closing invoice is kind 1 and any other is 2.
            doc.kind = q.figures.close ? 1 : 2;
            doc.account = q.account;
            doc.acceptDate = q.acceptDate;
            doc.agreementNo = QString::number(raNo);
            doc.interim = q.figures.interim;
            doc.registration = q.registration;
            doc.renterName = q.renterName;
            const QStringList lines = SageLines(doc, q.figures.hireGoods, q.figures.hireVAT, q.figures.mileageGoods,
                                                q.figures.mileageVAT, extras, extDefs, q.cdwGoods, q.cdwVAT, q.levy,
                                                q.figures.levyNominal);
            // Lines that could not be written (the file or its journal) leave the row queued:
            // the transaction that would mark it done is given up.
            struct NotWritten {};
            // Here `between` runs inside the data folder's transaction, unlike for the other
            // kinds, where it runs between two commits. The label joins queue row and reservation:
            // row 57 of reservation 1234 gives "57 1234". The row counts as posted only if
            // markDone really marked it.
            try {
                if (markDone(id, [&] {
                        if (!AppendSageLinesOnce(QString("%1 %2").arg(id).arg(resNo), lines))
                            throw NotWritten{};
                        if (between)
                            between(id);
                    }))
                    ++posted;
            } catch (const NotWritten&) {
            }
            continue;
        }
        // The seek key is the row number padded on the left to ten characters: 57 becomes eight
        // spaces and "57".
        const QString doneKey = QString::number(id).rightJustified(10, QLatin1Char(' '));
        if (kind == QLatin1String("GDS")) {
            // The order is made once in the accounts folder, its number kept with the ACCTDONE
            // row; the booking's notes gain the number with the queue row marked done.
            openGDS();
            qint64 number = 0;
            {
                db::Transaction tx(*accountsDb);
                // When the order was made by an earlier run, its number is taken from the ACCTDONE
                // row, so the booking's note can still be written without making a second order.
                if (done->seek(doneKey, db::SeekMode::Exact)) {
                    number = done->field("GDSORDER").asInteger();
                } else {
                    number = AddGDSOrder(*gdsSeqNo, *gdsOrder, q.gds).trimmed().toLongLong();
                    recordDone(id, number);
                    ++posted;
                }
                tx.commit();
            }
            if (between)
                between(id);
            // The note is added in the same transaction as the DONE flag, so a row that another
            // workstation has marked meanwhile does not get the line twice. If the booking is not
            // found, the row is still marked done, without a note.
            markMade(id, [&] {
                if (booking->seek(key, db::SeekMode::Exact)) {
                    booking->edit();
                    booking->field("BOOKNOTES").setAsString(
                        AppendNoteLine(booking->field("BOOKNOTES").asString(), GDSReferenceLine(number)));
                    booking->post();
                }
            });
            continue;
        }
        openLedger();
        {
            db::Transaction tx(*accountsDb);
            // Looked up inside the transaction that also writes the postings. If the program ended
            // after an earlier commit here but before the queue row was marked, the key is found,
            // the posting is skipped and only markMade below is left to do.
            if (!done->seek(doneKey, db::SeekMode::Exact)) {
                if (kind == QLatin1String("CASH")) {
                    ledger->WriteSalesCash(q.cashReceived, q.creditNote, raNo, q.account, q.registration);
                } else {
                    TSalesLedger::Invoice in;
                    // INVOICE gives 1; whatever kind is left after CSV, GDS and CASH gives 2.
                    in.kind = kind == QLatin1String("INVOICE") ? 1 : 2;
                    in.interim = q.figures.interim;
                    in.invoiceGoods = q.invoiceGoods;
                    in.invoiceVAT = q.invoiceVAT;
                    in.cashReceived = q.cashReceived;
                    in.levy = q.levy;
                    in.hireGoods = q.figures.hireGoods;
                    in.mileageGoods = q.figures.mileageGoods;
                    in.hireVAT = q.figures.hireVAT;
                    in.mileageVAT = q.figures.mileageVAT;
                    in.cdwGoods = q.cdwGoods;
                    in.cdwVAT = q.cdwVAT;
                    in.account = q.account;
                    in.registration = q.registration;
                    // One ledger object serves the whole run, so both references are set anew
                    // before each invoice is written; otherwise those of the previous invoice
                    // would still stand.
                    ledger->InvoiceReference = FormatNumber6(std::int64_t(raNo));
                    // An invoice of the invoice panel carries its sequence: "E   123/002".
                    ledger->LedgerReference = QStringLiteral("E") + FormatRANumber(std::int64_t(raNo), q.figures.interim);
                    ledger->WriteSalesInvoice(in, extras, extDefs);
                    // The ledger's share of the nominal and VAT postings (the data folder's own
                    // share was written with the booking).
                    TInvoiceFigures f = q.figures;
                    // In this copy the close flag follows the row's kind, not the queued flag, so
                    // that the ledger share agrees with the invoice just written.
                    f.close = in.kind == 1;
                    WriteLedgerShare(extras, extDefs, f, q.base, *ledger);
                }
                // Comes after the postings and before the commit, for cash and invoices alike.
                recordDone(id, 0);
                ++posted;
            }
            tx.commit();
        }
        if (between)
            between(id);
        // Nothing else goes with the DONE flag here. A false result is ignored, as it means the
        // row needs no more marking.
        markMade(id, {});
    }
    return posted;
}
