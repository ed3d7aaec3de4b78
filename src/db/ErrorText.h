#pragma once
// What a clerk is told when the database engine or the database server refuses a request:
// what happened and what to do, in the program's own words. The engine's or the server's
// own text goes to the log, and is shown in brackets only where no words of our own fit.
#include <QString>

namespace db {

// The message for an error of a folder's database file (an SQLite extended result code).
QString fileErrorText(int extendedCode, const QString& engineMessage);
// The message for an error of the database server (its SQLSTATE and primary message).
QString serverErrorText(const char* sqlState, const QString& serverMessage);

// Said when another workstation holds what a request waited for until its time ran out.
QString busyElsewhereText();
// Shown while a save waits for another workstation's save on the server to end.
QString savesWaitText();
// Said when the connection to the server broke inside a transaction, which was undone; names
// the server of this process's connections (see PgConnection::serverInUse).
QString transactionLostText();
// Said when a request of a transaction failed on the way to the server (`why`: the lost
// connection, or a server that did not answer in time), so the transaction was undone; empty
// for any other error.
QString transactionLostText(int code, const QString& why);
// Said when the connection to the server broke: "The connection to the database server (...) was
// lost", naming the server of this process's connections where there is one.
QString connectionLostText();

} // namespace db
