#pragma once
// The accounts postings of saved bookings, from the data folder to the accounts folder (the
// integrated sales ledger) or the day's accounts-link file. A save queues its posting as a row
// of the data folder's ACCTQUEUE inside its own transaction; ApplyQueuedPostings then posts each
// waiting row to the accounts folder in one transaction of that folder, together with a row of
// ACCTDONE naming the queue row, and marks the queue row done afterwards. A row that the
// accounts folder already names in ACCTDONE is only marked done, so a process that ends between
// the two commits loses nothing and posts nothing twice: the next apply finishes the work.
// A GDS order is applied the same way; its number is kept with the ACCTDONE row and goes into
// the booking's notes in the data folder's transaction that marks the queue row done.
#include "booking/AccountsLinkCsv.h"
#include "booking/InvoicePostings.h"
#include "db/Currency.h"
#include "db/Table.h"

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

struct TQueuedPosting {
    QString kind;             // "INVOICE", "CREDIT", "CASH", "CSV" or "GDS"
    std::int32_t resNo = 0;
    std::int32_t raNo = 0;
    TInvoiceFigures figures;  // the invoice's figures (not for CASH)
    TBaseRevenue base;
    Currency invoiceGoods, invoiceVAT, levy, cashReceived, cdwGoods, cdwVAT;
    bool creditNote = false;  // CASH against a credit note
    QString account, registration, renterName;
    QDate acceptDate;
    TGDSOrder gds;            // GDS: the order
};

// Appends the posting to the open ACCTQUEUE (inside the caller's transaction).
void QueuePosting(db::Table& queue, const TQueuedPosting& posting);
// The posting of a queue row's DATA.
TQueuedPosting PostingOfQueueData(const QString& data);

// Applies every waiting row of the data folder's queue; returns how many were posted now.
// Two workstations applying at once post each row once: the row is read again inside the
// transaction that marks it done. `between` (tests) runs after the accounts folder's commit (for
// accounts-link lines: after they are written to the file) and before the queue row is marked
// done; `picked` (tests) runs when a row was found waiting, before it is worked on. A failure
// leaves the row waiting and throws.
int ApplyQueuedPostings(const QString& dataFolder, const QString& accountsFolder,
                        const std::function<void(qint64 queueId)>& between = {},
                        const std::function<void(qint64 queueId)>& picked = {});
// Thrown by ApplyQueuedPostings when a row's postings (or GDS order) were written to the
// accounts folder but its queue row could not be marked done (its message: why not). The row
// stays waiting, and the next apply only marks it.
class TPostingsNotMarked : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How many queue rows are waiting.
int WaitingPostings(const QString& dataFolder);
