#include "schema/Tables.h"

namespace schema {

using namespace db;

void addBackupTables(QList<TableSchema>& tables)
{
    // BACKUP: one entry per backup or restore of the data folder.
    TableSchema backup;
    backup.def.name = "BACKUP";
    backup.def.fields = {logicalField("BUTYPE"), dateField("BUDATE"),      charField("BUTIME", 5),
                         charField("BUUSER", 10), charField("RUTO", 40), logicalField("COMPLETE")};
    backup.def.indexes = {{"BACKUP", "DTOS(BUDATE)+BUTIME", "", false, false}};
    backup.folders = {FolderKind::Data};
    tables << backup;
}

} // namespace schema
