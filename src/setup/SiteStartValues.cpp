/*
 * Works out the first dates and accounting period of a new site and writes them, with the user's
 * entries and the installation's details, over the starting data. The dates are computed first and
 * passed in, so the record writer does not read the clock.
 */
#include "setup/SiteStartValues.h"

#include "db/DbError.h"
#include "db/Table.h"
#include "schema/Site.h"

namespace setup {

TSiteStartDates SiteStartDates(const QDate& today, int yearEnd)
{
    TSiteStartDates d;
    schema::periodOf(today, yearEnd, d.accYear, d.accPeriod);
    d.today = today;
    d.monthStart = QDate(today.year(), today.month(), 1);
    d.yesterday = today.addDays(-1);
    // For 15 May 2024 the month starts on 1 May 2024, a year on is 1 May 2025, and the day before
    // is 30 April 2025.
    d.yearOnEnd = d.monthStart.addYears(1).addDays(-1);
    return d;
}

void WriteSiteRecord(db::Table& system, const TSiteEntries& entries, const TSiteStartDates& dates,
                     const TVersionId& id, const QString& quotationServer)
{
    // Field values are set between edit() and post(); the caller must already have placed the
    // table on the site record.
    system.edit();
    system.field("YEAREND").setAsInteger(entries.yearEnd);
    system.field("ACC_YEAR").setAsInteger(dates.accYear);
    system.field("ACC_PERIOD").setAsInteger(dates.accPeriod);
    system.field("D_LASTUP").setAsDate(dates.today);
    for (const char* name : {"D_LASTRUN", "D_LASTCASH", "D_PREVCO", "D_START", "D_NOM"})
        system.field(name).setAsDate(dates.monthStart);
    system.field("DMID").setAsDate(dates.yesterday);
    system.field("D_HM").setAsDate(dates.yearOnEnd);
    system.field("COSTART").setAsInteger(1);
    system.field("RSITEID").setAsString(entries.siteId);
    system.field("RCONNECT").setAsString(quotationServer);
    system.field("POLICY").setAsString(id.policy);
    system.field("VERSION").setAsString(id.version);
    system.field("INSRATE").setAsCurrency(entries.insRate);
    system.field("COIRATE").setAsCurrency(entries.coiRate);
    system.field("INS_PAY").setAsString(InsurancePayee(id));
    system.post();
}

void WriteCashOutCounter(db::Table& seqno)
{
    // Tested before edit(), so a missing record throws with nothing changed.
    if (!seqno.gotoRecord(5))
        throw db::DbError(QStringLiteral("The sequence file holds no record 5"), db::ErrNotFound);
    seqno.edit();
    seqno.field("SEQNO").setAsInteger(1);
    seqno.post();
}

} // namespace setup
