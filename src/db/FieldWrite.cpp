#include "db/FieldWrite.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Expression.h"
#include "db/LockFile.h"
#include "db/RecordBuffer.h"
#include "db/Statement.h"

namespace db {

void writeFieldTogether(Database& db, const QString& table, const QString& field,
                        const QList<std::pair<qint64, QVariant>>& values)
{
    if (values.isEmpty())
        return;
    if (!db.inTransaction())
        throw DbError(QString("Table %1: many records are written in a transaction").arg(table), ErrGeneral);
    const TableDef def = db.tableDef(table);
    int i = -1;
    for (int f = 0; f < def.fields.size() && i < 0; ++f)
        if (def.fields[f].name.compare(field, Qt::CaseInsensitive) == 0)
            i = f;
    if (i < 0)
        throw DbError(QString("Table %1 has no field %2").arg(table, field), ErrGeneral);
    // The records' index keys are not written here: a field an index reads is refused.
    for (const IndexDef& ix : def.indexes)
        for (const QString& text : {ix.expression, ix.condition})
            if (!text.trimmed().isEmpty() && Expression::parse(text, def.fields)->fieldsUsed().contains(i))
                throw DbError(QString("The field %1 of table %2 is part of an index").arg(field, table), ErrGeneral);

    const int tableId = db.tableId(table);
    QList<qint64> recnos;
    recnos.reserve(values.size());
    for (const auto& v : values)
        recnos << v.first;
    const int owner = 0; // the locks are this call's own
    const QList<qint64> refused = db.locks().lockRecordsTogether(tableId, recnos, &owner);
    const auto release = [&] {
        for (qint64 recno : recnos)
            if (!refused.contains(recno))
                db.locks().unlockRecord(tableId, recno, &owner);
    };
    if (!refused.isEmpty()) {
        release();
        throw DbError(QString("The record %1 of table %2 is locked by another user").arg(refused.first()).arg(def.name),
                      ErrRecordLocked);
    }
    const FieldDef& f = def.fields[i];
    Statement& st = db.statement(QString("UPDATE %1 SET %2 = ? WHERE _recno = ?").arg(quoteIdent(def.name), quoteIdent(f.name)));
    try {
        db.writeAlone();
        for (const auto& [recno, value] : values) {
            bindStored(st, 1, f, toStored(f, value));
            st.bindInt(2, recno);
            st.exec();
        }
    } catch (...) {
        db.noteWrite(tableId);
        release();
        throw;
    }
    db.noteWrite(tableId);
    // Given back: on a server each stays held until the transaction ends.
    release();
}

} // namespace db
