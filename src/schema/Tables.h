#pragma once
// Layout declarations by topic; Schema.cpp collects them.
#include "db/Table.h"
#include "schema/Schema.h"

namespace schema {

// Opens a table of the database being given its starting data (seeds write through the
// engine so that index keys are written).
void openSeedTable(db::Table& t, db::Database& database, const QString& name);

void addCounterTables(QList<TableSchema>& tables); // SEQNO
void addSystemTables(QList<TableSchema>& tables);  // SYSTEM, R1, R10, R12, R15, PAYTYPE
void addStatsTables(QList<TableSchema>& tables);   // STATS, S_DATA, MAIL
void addBackupTables(QList<TableSchema>& tables);  // BACKUP
void addSetupTables(QList<TableSchema>& tables);   // GROUPS, EXTDEF, SOURCE, BOOKING, EXTRA, CASH
void addMasterTables(QList<TableSchema>& tables);  // BREAK, LABSIZE, VTYPE, TARIFF, VEHICLE
void addRenterTables(QList<TableSchema>& tables);  // RENTER, COMPANY, CLEARLOG, ACCIDENT, R4, R6, R7, CUSTOMER
void addFleetTables(QList<TableSchema>& tables);   // SERVICE, OFFROAD, VCLCAT
void addReportTables(QList<TableSchema>& tables);  // INTERIM, AUDIT, NOMINAL, CASHOUT, CASHSUM, VEMKOERR, QUOTELOG, GCARD, S_DEF
// The indexes the reports walk on BOOKING and CASH, added to their layouts where these lack
// them (called after every table is declared).
void addReportIndexes(QList<TableSchema>& tables);
// The indexes of the cash out and the money reports on BOOKING and CASH (called likewise).
void addCashOutIndexes(QList<TableSchema>& tables);

} // namespace schema
