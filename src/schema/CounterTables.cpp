#include "db/Table.h"
#include "schema/Tables.h"

namespace schema {

void addCounterTables(QList<TableSchema>& tables)
{
    // SEQNO: record n holds the last number issued by counter n (0 when none yet).
    TableSchema seqno;
    seqno.def.name = "SEQNO";
    seqno.def.fields = {db::numField("SEQNO", 6, 0)};
    seqno.folders = {FolderKind::Data, FolderKind::Accounts};
    seqno.seed = [](db::Database& database, FolderKind kind) {
        // The data folder's counters 1 to 10 and the accounts folder's 1 to 14; the
        // cash-out number starts at 1.
        const int count = kind == FolderKind::Data ? 10 : 14;
        db::Table t;
        openSeedTable(t, database, "SEQNO");
        for (int n = 1; n <= count; ++n) {
            t.append();
            t.field("SEQNO").setAsInteger(kind == FolderKind::Data && n == 5 ? 1 : 0);
            t.post();
        }
    };
    tables << seqno;
}

} // namespace schema
