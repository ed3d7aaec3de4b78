#pragma once
// Site-record rules of the set-up screen that need no widgets: the rate shown beside a VAT
// code, the copy of the rate settings into the period statistics, and the texts of the
// monthly summaries, backup log and transfer log.
#include <QString>
#include <QStringList>

namespace db {
class Table;
}
namespace dataui {
class DataLink;
}

// The site's rate of a VAT code as shown beside the code: the site record's field "VAT"
// followed by the code, whole rates without decimals ("20"), others with theirs ("17.5");
// empty for a code outside 1 to 5.
QString VATRateText(db::Table& system, int vatCode);

// The site settings copied into the current period's statistics record, in their order.
const QStringList& SyncedRateFields();
// Copies each of them from the site record into the current period's statistics record
// (created when the period has none), replacing what it held.
void SyncStats(db::Table& system, db::Table& stats);

// The premium basis line of the "Insurance" page.
QString PremiumBasisText(bool perCar, bool perCarRevenue);
// "Backup" or "Restore"; "OK" or "Not complete".
QString BackupOperationText(bool backup);
QString BackupStatusText(bool complete);
// "Month end data sent", or the application name followed by " data sent" / " data received".
QString MailOperationText(int mailType, const QString& appName);

// Calculated fields of the screen's links.
// SYSTEM: CurrentMonth, YearEndMonth.
void AddSystemCalcFields(dataui::DataLink& link);
void SystemCalcFields(dataui::DataLink& link);
// STATS: RunPeriod, RTotal1, RTotal2, CTotal1, CTotal2, MTotal1, MTotal2, LTotal1, LTotal2,
// TotalNet, TotalVAT, TotalTotal.
void AddStatsCalcFields(dataui::DataLink& link);
void StatsCalcFields(dataui::DataLink& link);
// BACKUP: Operation, Status.
void AddBackupCalcFields(dataui::DataLink& link);
void BackupCalcFields(dataui::DataLink& link);
// MAIL: Operation.
void AddMailCalcFields(dataui::DataLink& link);
void MailCalcFields(dataui::DataLink& link, const QString& appName);
