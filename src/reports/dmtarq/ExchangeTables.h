#pragma once
// The one-record tables the month end sends to the insurance scheme (Mthsum, Insdec,
// SilentRisk): where they live, how they are made, and how a value goes in.
#include <QString>
#include <QVariant>

namespace db {
class Table;
}

namespace exchange {

// The file of an exchange table in the data folder's MonthEnd folder, found whatever the case
// of its name (the name as given when there is none yet).
QString MonthEndFile(const QString& name);
// Makes the table afresh (an older file of the name is removed first).
void CreateTable(const QString& path, const QString& tableName, const QString& fields);
// Removes the table's file, if there is one.
void RemoveTable(const QString& path);
// A value into a field, refused with a message naming the field when it is wider than the
// field: the scheme must never receive a figure cut short.
void Set(db::Table& table, const QString& field, const QVariant& value);

} // namespace exchange
