#pragma once
// Tables made at run time: work tables in the program's Temp folder and tables with a
// given name and folder (month-end tables, transfer tables). Each is a standalone table file.
#include "db/Table.h"

#include <QList>
#include <QString>
#include <QStringList>

// Creates a new empty work table in the Temp folder of the program folder, opens it in the
// component and returns the full path of its file. Throws "Cannot create Temporary folder".
QString CreateTempTable(db::Table& table, int fieldCount, const QStringList& names, const QStringList& types,
                        const QList<int>& lengths, const QList<int>& decimals, const QString& tagName,
                        const QString& indexExpression, const QString& indexCondition);

// Creates the table file `fileName` in `folder` and opens it exclusively in the component;
// with a tag name, an index of that name is made the active index.
void CreateNamedTable(db::Table& table, int fieldCount, const QStringList& names, const QStringList& types,
                      const QList<int>& lengths, const QList<int>& decimals, const QString& tagName,
                      const QString& indexExpression, const QString& indexCondition, const QString& folder,
                      const QString& fileName);

// Closes the component and deletes the table's files (path of its .ADT file).
void DeleteTempTable(db::Table& table, const QString& path);
