#pragma once
// Opening tables of the data and accounts folders, record locks, posting, scopes, filters,
// the status-bar message and the counters of the sequence-number table.
#include "db/Currency.h"
#include "db/Table.h"

#include <QString>

// Folder kinds of OpenTable.
enum TableFolder { DataFolder = 1, AccountsFolder = 2 };

// The file name a table goes by: its name with ".ADT" unless it already ends in it.
QString TableFileName(const QString& tableName);

// Where a message says the table `tableName` (with or without ".ADT") of `folder` is kept: the
// path of its file there, or, for a folder whose tables are kept on a database server, that
// table there ("table SYSTEM", named `serverName` when given, else in capitals) with the server
// and its schema in `server` (left empty for a file).
struct TablePlace {
    QString name;
    QString server;
};
TablePlace PlaceOfTable(const QString& folder, const QString& tableName, const QString& serverName = QString());

// The first line of a message that the table `tableName` of `folder`, called `caption`, cannot
// be opened or used: "The file <caption> (<its path>) cannot be opened", or for a folder kept on
// a database server "The file <caption> (table <NAME>) cannot be opened from the <server and
// schema>" (see PlaceOfTable); with its line break.
QString TableRefusedHead(const QString& folder, const QString& tableName, const QString& caption,
                         const QString& serverName = QString());

// Opens the table in the data folder (kind 1) or the accounts folder (kind 2), making
// `indexName` the active index when given. On failure shows one message naming the table
// by `caption` and its path (on a folder kept on a database server: its table there and that
// server with the schema), and returns false.
bool OpenTable(db::Table& table, const QString& indexName, int folderKind, const QString& caption);

// Re-reads the current record and puts it into edit state under a record lock. While
// another workstation holds the record it keeps trying, showing "Waiting for data on " +
// what on the status bar (statusBarMode) or in an OK box before each new try. It returns
// once the lock is held; a record deleted meanwhile or any other failure leaves by exception.
// The wait is bounded (LockWaitLimit): inside a transaction it then gives up (DbError
// ErrLockWait), since the transaction holds the other workstations' saves up too; outside
// one the clerk is asked whether to keep waiting, and No gives up the same way. A record that
// another cursor of this process holds is not waited for on the status bar: nothing could
// give it back meanwhile.
bool LockRecord(db::Table& table, const QString& what, bool statusBarMode);
// Goes to the record `recno` and locks it as LockRecord does (on a database server the move
// and the lock in one round trip); false, with nothing locked, when there is no such record.
bool LockRecordAt(db::Table& table, qint64 recno, const QString& what, bool statusBarMode);
// How long LockRecord waits before it gives up or asks (10 s; tests make it shorter).
void SetLockWaitLimit(int milliseconds);
int LockWaitLimit();

void PostRecord(db::Table& table);

// Draws the next number from counter n of an open sequence-number table (record n holds
// counter n; missing records are added with 0). After 999999 the counter starts again at 1.
Currency NextSequenceNumber(db::Table& seqno, int n);

void SetScope(db::Table& table, const QString& low, const QString& indexName, const QString& high);
void SetFilter(db::Table& table, const QString& expression, bool goFirst);

// Text of the fifth panel of the main window's status bar (empty clears it).
void ShowStatusMessage(const QString& text);
