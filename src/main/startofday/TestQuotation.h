#pragma once
// The test quotation of the remote-server connection check: a quotation request with fixed
// test data for a test agreement number, sent to the site's quotation server. The reply is
// kept as "Vemko Server.xml" in the program folder and copied into the data folder's
// VemkoQuotes folder; the answer moves DLOCAL as every quotation does.
#include "main/genfunc/RemoteServerCheck.h"

#include <QString>

namespace db {
class Table;
}

// Makes the quote vehicle table: a work table with one record of test values (a "Mini" car
// "X999XXX", registered this month), left in edit state. Returns the path of its file for
// DeleteTempTable; raises on failure.
QString CreateVehicleTemp(db::Table& vehicleTemp);

// What the test quotation is sent with.
struct TTestQuoteSetup {
    QString host;        // the quotation server (location 24)
    QString siteId;      // the site identifier at the service (location 23)
    QString versionText; // the program's version
    QString siteNumber;  // the installation's site number
    QString postcode;    // the test postcode of the contacts
    TRemoteCheckOptions options;
};

// Result codes of SendToVemko.
enum TTestQuoteResult : int { TestQuoteSucceeded = 0, TestQuoteFailed = 2 };

// The test agreement number: FormatNumber6 of 999999 less the next number of counter 9.
QString NextTestAgreementNumber(db::Table& seqno);

// Sends the test quotation (request kind requestType, rental status rentalStatus) and reads
// the reply. raNumber receives the test agreement number. A failure is reported as "Remote
// server " + actionText + a line break + what went wrong, and counts as an answer of the
// local server (DLOCAL set when empty). Afterwards the main window re-applies its rules.
// The open tables: the site record, the counters and the quote vehicle table.
int SendToVemko(int requestType, int rentalStatus, const QString& actionText, QString& raNumber, db::Table& system,
                db::Table& seqno, db::Table& vehicleTemp, const TTestQuoteSetup& setup);

// "The remote server connection check for test RA " + number + " " + "was successful
// (remote server)" or "failed".
QString RemoteConnectionCheckText(const QString& raNumber, int result);

// A name for a copy of a reply from an identifier the reply brought: characters that have no
// place in a file name are left out, so the copy stays inside its folder.
QString QuoteCopyName(const QString& text);
