#pragma once
// The two logs of quotations: the agreement exceptions (QUOTELOG: declined insurance, closed
// under the minimum insurable value, a discounted rate, a credit note, a vehicle exchange)
// and the quotation errors (VEMKOERR), each one row appended and posted. Inside a save the
// rows belong to the caller's transaction; a failure raises the table's error.
#include "db/Currency.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace db {
class Table;
}

namespace quotation {

// Agreement exception kinds (LOGTYPE).
enum TQuoteLogType : int {
    qlDeclined = 0,
    qlBelowMinimumValue = 1,
    qlDiscountedRate = 2,
    qlCreditNote = 3,
    qlVehicleExchange = 4,
};

struct TQuoteLogRow {
    int logType = 0;
    Currency cashOut;        // the cash-out number open
    QDateTime at;            // LOGDATE and LOGTIME (hh:mm)
    std::int64_t agreement = 0;
    int hireDays = 0;
    int payDays = 0;
    Currency cdw;
    Currency revenue;
    QString postcode;        // or, for an exchange, the registration handed back
    QString renterName;
    QString groupCode;       // the charged group
    QString user;
    Currency insurable;
    QString registration;    // the vehicle on the agreement
};
void AppendQuoteLog(db::Table& quoteLog, const TQuoteLogRow& row);

struct TVemkoErrorRow {
    int year = 0;
    int period = 0;
    std::int64_t reservation = 0; // 0 for a decline
    QDateTime at;                 // ERRDATE and ERRTIME (hh:mm)
    QString user;
    int errorType = 0;            // the quote type of the step
    QString message;
};
void AppendVemkoError(db::Table& vemkoErr, const TVemkoErrorRow& row);

} // namespace quotation
