// The accounts postings of saved bookings on their way to the accounts folder. A save writes
// its postings as rows of ACCTQUEUE in the data folder, in the same transaction as the booking;
// they are then applied to the accounts folder, which records each applied row in ACCTDONE in
// the same transaction as the postings themselves. A posting is therefore never lost (it is
// kept until applied) and never applied twice (ACCTDONE is looked at first).
#include "schema/Tables.h"

namespace schema {
namespace {

using namespace db;

TableDef postingQueueDef()
{
    TableDef d;
    d.name = "ACCTQUEUE";
    // KIND: "INVOICE", "CREDIT", "CASH" (a ledger posting), "CSV" (accounts-link lines) or
    // "GDS" (a GDS order);
    // DATA: the posting's figures; DONE: applied to the accounts folder.
    d.fields = {intField("RESNO"),  intField("RA_NO"),       charField("KIND", 8), memoField("DATA"),
                dateField("QDATE"), logicalField("DONE")};
    d.indexes = {{"PENDING", "STR(RESNO,6)", "!DONE", false, false}};
    return d;
}

TableDef appliedPostingsDef()
{
    TableDef d;
    d.name = "ACCTDONE";
    // One applied queue row: the data folder's queue record number, the day applied and, for a
    // GDS order, the order's number (so that a rerun can finish the booking's notes with it).
    d.fields = {intField("QUEUEID"), dateField("ADATE"), intField("GDSORDER")};
    d.indexes = {{"QUEUEID", "STR(QUEUEID,10)", QString(), false, false}};
    return d;
}

} // namespace

void addLifeCycleTables(QList<TableSchema>& tables)
{
    tables << TableSchema{postingQueueDef(), {FolderKind::Data}, {}};
    tables << TableSchema{appliedPostingsDef(), {FolderKind::Accounts}, {}};
}

} // namespace schema
