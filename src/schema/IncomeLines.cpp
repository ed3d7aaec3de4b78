/*
 * Keeps the statement-of-income lines in one list and brings S_DEF into step with it. The starting
 * data of S_DEF is written by the same routine that tops up an existing table, so a line added to
 * the list reaches both.
 */
#include "schema/IncomeLines.h"

#include "db/Table.h"

namespace schema {

const QList<IncomeLine>& incomeLines()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const QList<IncomeLine> lines = {
        // Revenue: invoices, disposals and the month end's work in progress.
        {0, "0", "Work in progress brought forward"},
        {0, "0A", "Cross hire work in progress brought forward"},
        {0, "1", "Rental revenue"},
        {0, "2", "Lease revenue"},
        {0, "3", "Profit or loss on vehicle disposals"},
        {0, "6", "Damage charges"},
        {0, "7", "Sundry income"},
        {0, "8", "Work in progress carried forward"},
        {0, "8A", "Cross hire work in progress carried forward"},
        // Direct expenses: the service history, the insurance declaration and the monthly summary.
        {1, "2", "Bodywork"},
        {1, "3", "Insurance premium"},
        {1, "4", "Servicing and repairs"},
        {1, "6", "Road fund licences"},
        {1, "7", "System fees"},
        {1, "8", "Marketing fees"},
        {1, "9", "Vehicle lease cost"},
        {1, "A", "Temporary vehicle cost"},
    };
    return lines;
}

int addMissingIncomeLines(db::Database& database)
{
    if (!database.hasTable(QStringLiteral("S_DEF")))
        return 0;
    db::Transaction tx(database);
    db::Table t;
    t.setDatabase(database.shared_from_this());
    t.setTableName(QStringLiteral("S_DEF"));
    t.open();
    t.setIndexName(QStringLiteral("INCODE"));
    int added = 0;
    for (const IncomeLine& line : incomeLines()) {
        // The key must match index INCODE, STR(CAT,1)+INCODE: category 0 with code 0A is sought as
        // "00A". A category therefore has to stay a single digit.
        if (t.seek(QString::number(line.category) + line.code, db::SeekMode::Exact))
            continue;
        t.append();
        t.field("CAT").setAsInteger(line.category);
        t.field("INCODE").setAsString(line.code);
        t.field("DESC").setAsString(line.description);
        t.post();
        ++added;
    }
    t.close();
    tx.commit();
    // An empty S_DEF gives 17, a complete one 0.
    return added;
}

} // namespace schema
