#pragma once
// A data folder made as a new folder is (every table with its starting data), the shared
// state that names it, and the agreement screen opened on it.
#include "../master/MasterFixture.h"

#include "booking/BookMaint.h"
#include "booking/BookingPages.h"
#include "booking/documents/Documents.h"
#include "support/PgTestServer.h"

#include <QDate>

namespace bookingtest {

using namespace mastertest;

struct BookingFixture : MasterFixture {
    QString accounts; // the accounts folder within the data folder
    testsupport::ServerFolder server; // both folders' tables on the test server in its server run

    void TearDown() override;
    // Makes every table of a new data folder and of its accounts folder.
    void makeFolder();
    // Adds a booking with the fields given.
    void addBooking(int resNo, int raNo, int status, const QDate& start, int invDays, bool invoiced = false);
    // Opens the screen on the folder and keeps it for freeing after the test.
    TBookMaint* openScreen();
    // The screen opened afresh, without the quotation service (a step counts as failed) and
    // without printing.
    TBookMaint* openQuietScreen();
    // The site of the counter tests: today 14/12/2026 09:00, user JANE at cash-out 42, period 9
    // of 2027, every VAT code 1 at 20%, the payment dialog accepting and banking `bank` (0: as
    // recommended), and Yes to every question not scripted.
    void openCounterSite(const Currency& bank);
    // Starts an operation on an empty booking with the 28-day panel out of the way.
    TBookMaint* startOperation(TBookingOperation op, int rentalType);
    // The number of the last booking stored.
    int lastReservation();
    // An extra sold on the Extras page as the clerk sells it, at its own unit cost unless one
    // is typed, and accepted.
    void sellExtra(TBookMaint* s, const char* code, const char* unitCost = nullptr);

    template <class T> static T* child(TBookMaint* s, const char* name) { return s->findChild<T*>(name); }
};

// Sets a box's text (line edits and labels) or list position (lists).
void setBox(TBookMaint* s, const QString& name, const QVariant& value);
// Paid by J SMITH's Visa card (4929 1234 5678 1234, valid to 12/28), chosen on the screen.
void payByCard(TBookMaint* s);
// Puts the number box into agreement or reservation mode, as a clerk does by clicking its label.
void numberMode(TBookMaint* s, bool agreement);
// Chooses a booking by its number in the number box, as a clerk does.
void chooseBooking(TBookMaint* s, bool agreement, qint64 number);
// A sales-ledger customer (branch "0000", balances and turnover 0.00) in the accounts folder,
// with its name and whether it is on stop.
void addLedgerCustomer(const QString& accountsFolder, const QString& account, const QString& name = QString(),
                       bool onStop = false);
// "&Next screen" pressed page after page as a clerk does, up to the page given or the first
// page whose check holds the clerk on it.
void walkPages(TBookMaint* s, booking::BookPage to);

// Documents the clerk declines to print (the printer dialog cancelled): nothing is printed.
struct NoPrinter : TDocumentOutput {
    bool ChoosePrinter(QWidget*) override { return false; }
    bool Print(const report::PreparedReport&, QString*) override { return true; }
    void Preview(const report::PreparedReport&, QWidget*) override {}
    void OpenDocument(const QString&) override {}
};

// The documents printed, as the texts of their pages.
struct PrintedDocuments : TDocumentOutput {
    QList<QStringList>* printed;
    explicit PrintedDocuments(QList<QStringList>* into) : printed(into) {}
    bool ChoosePrinter(QWidget*) override { return true; }
    bool Print(const report::PreparedReport& report, QString*) override;
    void Preview(const report::PreparedReport&, QWidget*) override {}
    void OpenDocument(const QString&) override {}
};

} // namespace bookingtest
