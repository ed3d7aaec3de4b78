#pragma once
// The first values of a new site's record (SYSTEM) and counters (SEQNO) that the data
// installation writes over the starting data.
#include "db/Currency.h"
#include "setup/VersionId.h"

#include <QDate>
#include <QString>

namespace db {
class Table;
}

namespace setup {

// What the user entered for the site.
struct TSiteEntries {
    int yearEnd = 0;  // 1 to 12
    QString siteNumber; // the site's number at the scheme (one to ten digits)
    QString siteId;   // the quotation service's site identifier (may be empty)
    Currency insRate; // insurance premium rate (%)
    Currency coiRate; // customer-own-insurance premium rate (%)
};

// The dates and the accounting period of a site that starts today.
struct TSiteStartDates {
    int accYear = 0;      // ACC_YEAR: this year + 1 when the year end is before this month
    int accPeriod = 0;    // ACC_PERIOD: this month - YEAREND, plus 12 when below 1
    QDate today;          // D_LASTUP
    QDate monthStart;     // D_LASTRUN, D_LASTCASH, D_PREVCO, D_START, D_NOM
    QDate yesterday;      // DMID
    QDate yearOnEnd;      // D_HM: the day before the first of this month a year on
};
TSiteStartDates SiteStartDates(const QDate& today, int yearEnd);

// Writes the values into the site record the table stands on (and posts it): the period,
// the dates, COSTART 1, the site identifier, the quotation server, the policy code, the
// version, the two rates and the premium payee.
void WriteSiteRecord(db::Table& system, const TSiteEntries& entries, const TSiteStartDates& dates,
                     const TVersionId& id, const QString& quotationServer);

// Counter 5 (the cash-out number) of SEQNO starts at 1. Throws DbError when the table has
// no record 5.
void WriteCashOutCounter(db::Table& seqno);

} // namespace setup
