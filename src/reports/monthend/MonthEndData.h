#pragma once
// The month end's work on the tables: the refusal while closed agreements are not invoiced,
// the scheme's downloaded rate, silent-risk and underwriter tables, the closing of the period
// (the cash out, the next period, the statement-of-income year) and the submission flags.
// Everything that closes the period is written by CloseThePeriod in one transaction, so a
// failure leaves the period open and a rerun stores nothing twice.
#include "db/Currency.h"
#include "reports/monthend/MonthEndRules.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Table;
}

namespace monthend {

// "There are agreements closed not invoiced." + line break + "These must be invoiced before
// the month end can run".
QString UninvoicedMessage();
// Whether BOOKING (any index; its "TOINV" index is used and left set) holds a closed
// agreement not yet invoiced.
bool HasUninvoicedAgreements(db::Table& booking);

// The files the rate download fetches from "/data/rates/", in order (Rates first; the others
// only when Rates was found).
QStringList RateFiles();
// Fetches the rate files in order through `get` (0 failed, 1 not on the server, 2 received):
// a failed Rates file ends the download; otherwise every other file is tried whatever the
// one before gave. `received` gets the files that came whole. The result is that of the
// last file tried, which decides whether the month-end data are sent.
int FetchRateFiles(const std::function<int(const QString& file)>& get, QStringList& received);
// Copies the rates of "rates.adt" of the data folder into SYSTEM when they apply to the
// calendar month, and then the silent-risk rate of "srates.adt"; true when the rates were
// copied. A field missing from an older rates table ends the copy of its group silently.
bool UpdateRatesFromDownload(db::Table& system, const QString& dataFolder, int year, int month);
// Copies the underwriter's details of "under.adt" into SYSTEM when they apply to the month.
bool UpdateUnderwriterFromDownload(db::Table& system, const QString& dataFolder, int year, int month);
// Replaces every record of the open table with those of a downloaded standalone table file,
// in one transaction (fields matched by name). Throws when the file cannot be read.
void ImportDownloadedTable(db::Table& live, const QString& file);

// Puts a downloaded standalone table file in the place of `target` (same file system) by one
// atomic rename, so a reader sees the older file or the new one, never a part. Throws when
// it cannot.
void PutDownloadInPlace(const QString& downloaded, const QString& target);

// The closing of the period. `next` is the open cash-out number after the closing cash out
// was stored (the same transaction stores it), `yearEnd` whether the period closed is the
// last of its year.
TNextPeriod AdvancePeriod(db::Table& system, Currency nextCashOut, bool yearEnd, const QDate& today);
// Moves this year's statement-of-income months (M1-M12) into last year's (L1-L12) and zeroes them.
void RollStatementOfIncomeYear(db::Table& sdata);
// After a good submission: a MAIL row of kind 0, and SYSTEM's AUTOEMAIL and NEG_BOOK off.
void ClearSubmissionFlags(db::Table& system, db::Table& mail);

} // namespace monthend
