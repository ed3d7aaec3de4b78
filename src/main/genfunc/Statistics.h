#pragma once
// Writers shared by several screens: the period statistics, the statement of income, the
// data-transfer log, and the last-use and local-server stamps of the site record.
#include "db/Currency.h"
#include "db/Table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <utility>

// Adds `amount` to (or with add off, sets to it) a field of the current period's statistics
// record (STATS, index PERIOD), creating the record with zeros when the period has none yet.
void UpdateStats(db::Table& stats, const QString& fieldName, bool add, Currency amount);
// Sets several fields of the current period's statistics record at once, each as UpdateStats
// with add off would: the record is locked, read and written once for all of them.
void SetStats(db::Table& stats, const QList<std::pair<QString, Currency>>& figures);

// The same for the current period's column of one line of the statement of income
// (S_DATA, index SDATA): category text + line code.
void UpdateIncomeStatement(db::Table& sdata, const QString& category, bool add, Currency amount, const QString& code);

// Appends one entry to the data-transfer log (MAIL): 0 month-end data sent, 1 data sent, 2 data received.
void AddMailTran(db::Table& mail, int type);

struct LastUse {
    QDate date;
    QString time; // hh:mm
};
// Today's date and time; with `stamp`, written with the version into the site record.
LastUse StampLastUse(db::Table& system, bool stamp);
// StampLastUse with the stamp; the time as hh.mm.
QString TimeNowStamped(db::Table& system);
// DLOCAL: set to today when quotations come from the local server (kept when already set),
// cleared when they come from the remote server.
void UpdateDLocal(db::Table& system, bool local);
