#include "toolbox/ToolboxServerCopy.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "db/TableCopy.h"

#include <QHash>

namespace toolbox {

namespace {

// The indexes of a table as "expression|condition|unique|descending" by upper-case tag.
QHash<QString, QString> indexesOf(const db::TableDef& def)
{
    QHash<QString, QString> out;
    for (const db::IndexDef& ix : def.indexes)
        out.insert(ix.tag.toUpper(), ix.expression + '|' + ix.condition + '|' + QString::number(ix.unique ? 1 : 0) + '|' +
                                         QString::number(ix.descending ? 1 : 0));
    return out;
}

qint64 valueOf(db::Database& database, const QString& sql)
{
    auto st = database.newStatement(sql);
    return st->step() ? st->columnInt(0) : 0;
}

// Copies the records of one table in place of the target's; both sides have the same layout
// and indexes. The field values are taken; the index keys are worked out afresh from them.
void replaceRecords(db::Database& source, db::Database& target, const db::TableDef& def)
{
    const QString table = db::quoteIdent(def.name);
    target.exec("DELETE FROM " + table);
    db::copyRecords(source, target, def);
    // A record number is never given twice: the next one lies above the restored records
    // and above every number the server's table has handed out.
    const QString sequence = QString("pg_get_serial_sequence('%1', '_recno')").arg(table);
    const qint64 top = std::max(valueOf(target, "SELECT COALESCE(MAX(_recno), 0) FROM " + table),
                                valueOf(target, QString("SELECT COALESCE(pg_sequence_last_value(%1::regclass), 0)").arg(sequence)));
    target.exec(QString("SELECT setval(%1, %2, %3)").arg(sequence).arg(std::max<qint64>(top, 1)).arg(top > 0 ? "true" : "false"));
}

} // namespace

bool CopyTablesToServer(db::Database& target, const QString& sourceFile, const QStringList& tables,
                        const TArchiveLog& log, QString* error, const std::function<void()>& inTransaction)
{
    std::shared_ptr<db::Database> source;
    bool ok = true;
    try {
        source = db::Database::openFile(sourceFile);
        db::Transaction tx(target);
        int done = 0;
        for (const QString& name : tables) {
            ++done;
            if (!target.hasTable(name)) {
                log.write("Table " + name + " is not used by this system and was skipped");
                continue;
            }
            if (!source->hasTable(name)) {
                log.write("Table " + name + " is not in the archive and was kept as it is");
                continue;
            }
            const db::TableDef def = target.tableDef(name);
            const db::TableDef archived = source->tableDef(name);
            if (archived.definitionText() != def.definitionText())
                throw db::DbError("The table " + name + " of the archive does not have the layout of this system",
                                  db::ErrGeneral);
            if (indexesOf(archived) != indexesOf(def))
                throw db::DbError("The table " + name + " of the archive does not have the indexes of this system",
                                  db::ErrGeneral);
            replaceRecords(*source, target, def);
            log.step(done, tables.size());
        }
        // What must be written with the tables (the restore's log row) goes in the same transaction.
        if (inTransaction)
            inTransaction();
        tx.commit();
    } catch (const db::DbError& e) {
        if (error)
            *error = e.message();
        ok = false;
    }
    source.reset();
    db::Database::forget(sourceFile);
    target.noteWrite();
    return ok;
}

} // namespace toolbox
