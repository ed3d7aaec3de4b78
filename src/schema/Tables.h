#pragma once
// Layout declarations by topic; Schema.cpp collects them.
#include "db/Table.h"
#include "schema/Schema.h"

#include <QDate>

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
void addRenterTables(QList<TableSchema>& tables);  // RENTER, COMPANY, CLEARLOG, R4, R6, R7
void addClaimTables(QList<TableSchema>& tables);   // ACCIDENT, R13, R14
void addFleetTables(QList<TableSchema>& tables);   // SERVICE, OFFROAD, VCLCAT
void addReportTables(QList<TableSchema>& tables);  // INTERIM, AUDIT, NOMINAL, CASHOUT, CASHSUM, VEMKOERR, QUOTELOG, GCARD, S_DEF
void addBookingTables(QList<TableSchema>& tables);  // EXTEND, VAT, R2, R3, R5, R8, R11
// The accounts folder's sales and nominal ledger (CUSTOMER, SALTRANS, SALDAYBK, SALCASH,
// NOMMAST, NOMTRANS, VAT, CASHBOOK, SYSTEM) and the GDS orders (GDSORD, GDSSRC).
void addAccountsTables(QList<TableSchema>& tables);
// The accounts postings of saved bookings waiting for the accounts folder (ACCTQUEUE) and
// those applied there (ACCTDONE).
void addLifeCycleTables(QList<TableSchema>& tables);
// A code list: its codes (TYPE) and their descriptions (DESCR), indexed on TYPE.
db::TableDef codeListDef(const QString& name, int typeWidth, int descrWidth);
// Gives a code list its entries in list order, coded by position ("001", "002", ...).
void seedCodeList(db::Database& database, const QString& name, const QStringList& descriptions);
// A code list's TYPE of a list position (0 gives "001").
QString codeOfPosition(int position);

// The indexes the reports walk on BOOKING and CASH, added to their layouts where these lack
// them (called after every table is declared).
void addReportIndexes(QList<TableSchema>& tables);
// The indexes of the reservations calendar and the travel-document window on BOOKING and
// VEHICLE (called after every table is declared).
void addWindowIndexes(QList<TableSchema>& tables);
// The indexes of the cash out and the money reports on BOOKING and CASH (called likewise).
void addCashOutIndexes(QList<TableSchema>& tables);
// The vehicle lists' indexes of the agreement screen on VEHICLE (called likewise).

} // namespace schema
