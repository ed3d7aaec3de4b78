/*
 * Seals and unseals table files in place and opens them in either form, using one shared password
 * throughout.
 */
#include "main/genfunc/SealedTables.h"

#include "db/Database.h"
#include "db/SealedFile.h"
#include "main/settings/SharedSettings.h"

#include <QFileInfo>

void SealNamedTable(const QString& path)
{
    db::Database::forget(path);
    // Sealing a second time would wrap the sealed file again, and a single unseal would no longer
    // restore the table.
    if (!QFileInfo::exists(path) || db::IsSealedFile(path))
        return;
    db::SealFile(path, DataTablePassword());
}

void UnsealNamedTable(const QString& path)
{
    db::Database::forget(path);
    if (db::IsSealedFile(path))
        db::UnsealFile(path, path, DataTablePassword());
}

void OpenNamedTable(db::Table& table, const QString& path)
{
    db::OpenTableFile(table, path, DataTablePassword());
}
