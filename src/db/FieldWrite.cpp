#include "db/FieldWrite.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Expression.h"
#include "db/LockFile.h"
#include "db/RecordBuffer.h"
#include "db/Statement.h"

#include <QHash>
#include <algorithm>

namespace db {

namespace {

// So many records are written by one statement (three parameters each): well within what either
// database binds.
constexpr qsizetype kRecordsPerStatement = 200;

} // namespace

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
    // The values go in a few statements of many records each rather than one per record, so
    // that a write of thousands of records sends the server a few statements. The field's own
    // value in the ELSE (never taken) gives the CASE the column's type, which the values then
    // take on a server, where a parameter's own type is not known.
    const auto statementFor = [&](qsizetype records) -> Statement& {
        QString cases, keys;
        for (qsizetype r = 0; r < records; ++r) {
            cases += QStringLiteral(" WHEN ? THEN ?");
            keys += r == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        }
        const QString column = quoteIdent(f.name);
        return db.statement(QString("UPDATE %1 SET %2 = CASE _recno%3 ELSE %2 END WHERE _recno IN (%4)")
                                .arg(quoteIdent(def.name), column, cases, keys));
    };
    try {
        // Each record once, with the last value given for it (a value the field cannot take
        // throws here, its locks given back below).
        QList<qint64> order;
        QHash<qint64, QVariant> last;
        for (const auto& [recno, value] : values) {
            if (!last.contains(recno))
                order << recno;
            last.insert(recno, toStored(f, value));
        }
        db.writeAlone();
        for (qsizetype at = 0; at < order.size(); at += kRecordsPerStatement) {
            const qsizetype records = std::min<qsizetype>(kRecordsPerStatement, order.size() - at);
            Statement& st = statementFor(records);
            int param = 1;
            for (qsizetype r = 0; r < records; ++r) {
                const qint64 recno = order[at + r];
                st.bindInt(param++, recno);
                bindStored(st, param++, f, last.value(recno));
            }
            for (qsizetype r = 0; r < records; ++r)
                st.bindInt(param++, order[at + r]);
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
