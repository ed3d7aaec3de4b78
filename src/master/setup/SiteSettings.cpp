/*
 * Turns values of the site, statistics, backup and mail records into display texts, and copies the
 * rate settings into the statistics. The calculated fields work in pairs: an Add function
 * registers the names on a link, and its partner later reads the link's current record and sets
 * values under those same names. Registration therefore has to come first, and a name changed in
 * one function must be changed in the other. The small text functions hold the wording and need no
 * table.
 */
#include "master/setup/SiteSettings.h"

#include "dataui/DataLink.h"
#include "db/Currency.h"
#include "db/Table.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/Statistics.h"

QString VATRateText(db::Table& system, int vatCode)
{
    // The code becomes part of a field name, so the range is checked before the field is looked
    // up: 3 reads "VAT3", while 0 or 6 reads nothing.
    if (vatCode < 1 || vatCode > 5)
        return QString();
    const Currency rate = Currency::fromDouble(system.field(QString("VAT%1").arg(vatCode)).asFloat());
    return rate.toPlainString();
}

const QStringList& SyncedRateFields()
{
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // reference. SyncStats reads each name from the site record, so an added name must be a field
    // there.
    static const QStringList fields = {
        "R_RATE",     "L_RATE",  "M_RATE",    "R_RATE1",  "L_RATE1",    "M_RATE1",    "INSVAT",
        "INSTAXRATE", "INSRATE", "SYSTHRESH", "COIVAT",   "COITAXRATE", "COIRATE",    "MIN_INS",
        "PAIVAT",     "PAITAXRATE", "PAIRATE", "GITVAT",  "GITTAXRATE", "GITRATE",    "PA8VAT",
        "PA8TAXRATE", "PA8RATE", "PEVAT",     "PETAXRATE", "PERATE"};
    return fields;
}

void SyncStats(db::Table& system, db::Table& stats)
{
    // All the figures are read before the statistics are touched, then handed over in one call
    // under their site field names.
    QList<std::pair<QString, Currency>> figures;
    for (const QString& name : SyncedRateFields())
        figures.append({name, Currency::fromDouble(system.field(name).asFloat())});
    SetStats(stats, figures);
}

QString PremiumBasisText(bool perCar, bool perCarRevenue)
{
    // perCar decides first; without it perCarRevenue has no effect.
    if (!perCar)
        return QStringLiteral("%age of insurable revenue");
    return perCarRevenue ? QStringLiteral("Rate per vehicle per revenue day")
                         : QStringLiteral("Flat rate per vehicle per day");
}

QString BackupOperationText(bool backup) { return backup ? QStringLiteral("Backup") : QStringLiteral("Restore"); }

QString BackupStatusText(bool complete) { return complete ? QStringLiteral("OK") : QStringLiteral("Not complete"); }

QString MailOperationText(int mailType, const QString& appName)
{
    switch (mailType) {
    case 0: return QStringLiteral("Month end data sent");
    case 1: return appName + QStringLiteral(" data sent");
    case 2: return appName + QStringLiteral(" data received");
    // An unknown type gives an empty text, so the row shows no operation.
    default: return QString();
    }
}

void AddSystemCalcFields(dataui::DataLink& link)
{
    link.addCalculatedField("CurrentMonth");
    link.addCalculatedField("YearEndMonth");
}

void SystemCalcFields(dataui::DataLink& link)
{
    db::Table& t = link.table();
    const int yearEnd = static_cast<int>(t.field("YEAREND").asInteger());
    // A year-end month outside 1 to 12 would stand for the main window's setting; show nothing.
    if (yearEnd < 1 || yearEnd > 12)
        return;
    // The month name depends on both values, because the accounting period is counted relative to
    // the year-end month.
    link.setCalculated("CurrentMonth", PeriodMonthName(static_cast<int>(t.field("ACC_PERIOD").asInteger()), yearEnd));
    // Period 0 stands for the year-end month itself.
    link.setCalculated("YearEndMonth", PeriodMonthName(0, yearEnd));
}

namespace {
// These letters begin the field names: "R" with rate 1 reads RNET1 and RVAT1 and fills RTotal1.
// Registration and calculation both loop over this array, which keeps their names in step.
const char* const kFeeKinds[] = {"R", "C", "M", "L"};
}

void AddStatsCalcFields(dataui::DataLink& link)
{
    link.addCalculatedField("RunPeriod");
    for (const char* kind : kFeeKinds)
        for (int rate = 1; rate <= 2; ++rate)
            link.addCalculatedField(QString("%1Total%2").arg(kind).arg(rate));
    for (const char* f : {"TotalNet", "TotalVAT", "TotalTotal"})
        link.addCalculatedField(f);
}

void StatsCalcFields(dataui::DataLink& link)
{
    db::Table& t = link.table();
    link.setCalculated("RunPeriod", PeriodMonthYearText(static_cast<int>(t.field("PERIOD").asInteger()),
                                                        static_cast<int>(t.field("YEAR").asInteger())));
    Currency net, vat;
    for (const char* kind : kFeeKinds) {
        for (int rate = 1; rate <= 2; ++rate) {
            // Net 100 and VAT 20 give a total of 120 for this kind and rate; the same two amounts
            // then go into the overall sums.
            const Currency n = Currency::fromDouble(t.field(QString("%1NET%2").arg(kind).arg(rate)).asFloat());
            const Currency v = Currency::fromDouble(t.field(QString("%1VAT%2").arg(kind).arg(rate)).asFloat());
            link.setCalculated(QString("%1Total%2").arg(kind).arg(rate), (n + v).toString(2));
            net += n;
            vat += v;
        }
    }
    // The overall figures add up the amounts themselves, not the formatted texts, so formatting to
    // two decimals does not affect them.
    link.setCalculated("TotalNet", net.toString(2));
    link.setCalculated("TotalVAT", vat.toString(2));
    link.setCalculated("TotalTotal", (net + vat).toString(2));
}

void AddBackupCalcFields(dataui::DataLink& link)
{
    link.addCalculatedField("Operation");
    link.addCalculatedField("Status");
}

void BackupCalcFields(dataui::DataLink& link)
{
    db::Table& t = link.table();
    // BUTYPE is a logical field: true reads as a backup, false as a restore.
    link.setCalculated("Operation", BackupOperationText(t.field("BUTYPE").asBoolean()));
    link.setCalculated("Status", BackupStatusText(t.field("COMPLETE").asBoolean()));
}

void AddMailCalcFields(dataui::DataLink& link) { link.addCalculatedField("Operation"); }

void MailCalcFields(dataui::DataLink& link, const QString& appName)
{
    // The application name appears only in the texts of types 1 and 2.
    link.setCalculated("Operation",
                       MailOperationText(static_cast<int>(link.table().field("MAILTYPE").asInteger()), appName));
}
