#pragma once
// Quick looks at the tables of a data folder, each through a cursor of its own: for tests
// that check what a screen or a writer left in the tables.
#include "db/Table.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

// Opens `name` of `folder` on `index` (record-number order without one), on its first record.
void openFolderTable(db::Table& t, const QString& folder, const QString& name, const QString& index = QString());
int recordCount(const QString& folder, const QString& table);
// A field of the record with a key (an exact seek on the index); "<missing>" when none.
QString storedField(const QString& folder, const QString& table, const QString& index, const QString& key,
                    const QString& field);
bool recordExists(const QString& folder, const QString& table, const QString& index, const QString& key);
// Every record of a table of `database`, in record-number order: its number and each field's
// stored value as text ("<null>" for an empty field, numbers to the last digit, bytes in hex).
QStringList tableRows(const std::shared_ptr<db::Database>& database, const QString& table);

} // namespace testsupport
