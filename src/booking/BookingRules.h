#pragma once
// The agreement screen's rules that need no widgets: licence entitlement, employer types,
// proofs of identity, drivers' dates, the cash-receipt limit, the high excess-mileage
// question, card dates and the licence-type descriptions. The screen fills the inputs from
// its boxes, calls the rule and shows the fault's message on the box the fault names.
#include "db/Currency.h"

#include <QDate>
#include <QString>
#include <optional>

namespace booking {

// Whether a driver may drive a vehicle of the quotation group (VEHICLE VEMKOGRP: 1, 4, 8 or
// 12) with the licence type at `licenceType` of the licence-type list and the three
// entitlement boxes ticked as given. Entry 0 and entry 2 need box 1 (box 3 for a minibus in
// group 8, box 2 for group 12); entry 1 ("Old style UK") needs box 1 for every group; any
// later entry is entitled to every group. A group outside 1, 4, 8 and 12 refuses entries
// 0 to 2.
bool EntitledToDrive(int licenceType, int quoteGroup, bool minibus, bool box1, bool box2, bool box3);

// Whether the employment type at the position (R6) has an employer: 0-2, 4-8, 10 and 12.
bool CheckForEmployer(int employmentIndex);

// The renter's proofs of identity (positions in the proof-of-identity list, -1 none chosen).
// Duplicates are refused everywhere; outside Irish sites at least two must be chosen, and
// two pass only when neither is the entry at position 14.
enum class IdFault { None, Duplicated, TooFew };
IdFault CheckProofsOfIdentity(int id1, int id2, int id3, bool irishSite);
QString IdFaultMessage(IdFault fault);

// The dates of a driver's licence for an agreement (all null or valid dates; null counts as
// 0). `name` is "main driver", "additional driver 1" or "additional driver 2".
enum class DriverDateField { DateOfBirth, TestPassed, Expiry };
struct DriverDateFault {
    DriverDateField field;
    QString message;
};
std::optional<DriverDateFault> CheckDriverDates(const QDate& dateOfBirth, const QDate& testPassed,
                                                const QDate& expiry, const QString& name, const QDate& today);

// A cash receipt may not take the total received (FLD29, this receipt included) above the
// invoice total (FLD16); the message names the largest amount still receivable.
std::optional<QString> CashReceiptFault(Currency invoiceTotal, Currency totalReceived, Currency amount);

// The excess-mileage charge and its VAT together above 1000.00 are questioned at book-in.
bool HighExcessMileage(Currency mileageGoods, Currency mileageVAT);

// The description of the licence type at the position: 0 "Pink and Green OR 2-Part",
// 1 "All green OR all pink", anything else empty.
QString LicenceTypeDescription(int position);

// Card dates, typed as mm/yy. The text with blanks and slashes removed; "mmyy".
QString CardDigits(const QString& text);
// The normal "mmyy" form of a card date typed as mm/yy: month and year each cleaned of
// blanks and written as two digits, 0 when not a number ("5 /7" gives "0507", nothing "0000").
QString SortValidMMYY(const QString& text);
// The first day of the card's start month; null when the text makes no date.
QDate CardFromDate(const QString& text);
// The last day of the card's expiry month; null when the text makes no date.
QDate CardToDate(const QString& text);
// Whether the card is valid up to the rental end: the end not after the expiry month's last
// day (a card date that makes no date counts as expired).
bool CardValidUntil(const QString& validTo, const QDate& rentalEnd);

// The date of a dd/mm/yyyy text of a masked date box; null for the empty mask or no date.
QDate QntDate(const QString& text);

} // namespace booking
