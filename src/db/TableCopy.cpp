/*
 * Moves whole tables between two databases, either of which may be a server or a database file.
 * For each table copyTables reads the source's record counter, creates the table, copies the
 * records and last sets the target's counter, all inside one transaction on each side. RecordsCopy
 * does the copying: run gathers records in rows_, and write turns them into one INSERT of many
 * rows. The column order set in its constructor (number, fields, keys) is the order in which write
 * binds, so the two must change together.
 */
#include "db/TableCopy.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/IndexKey.h"
#include "db/PgConnection.h"
#include "db/RecordBuffer.h"
#include "db/Statement.h"

#include <algorithm>

namespace db {

namespace {

// A batch holds this many rows at most, and no more parameters than a statement takes (on a
// server or in a database file).
constexpr int BatchRows = 500;
constexpr int MaxParameters = 32766;
// On a server, batches are sent together until about this many bytes wait to go.
constexpr qint64 SendBytes = qint64(4) << 20;

// An empty result and a NULL both read as 0, so 0 stands for no record number yet: MAX over an
// empty table gives one row holding NULL.
qint64 valueOf(Database& database, const QString& sql)
{
    auto st = database.newStatement(sql);
    return st->step() && !st->isNull(0) ? st->columnInt(0) : 0;
}

// The highest record number a table has handed out: the counter, which stays above records
// deleted since, or the highest record held.
qint64 lastRecordNumber(Database& database, const QString& table)
{
    const QString name = quoteIdent(table);
    qint64 counter = 0;
    if (database.isServer()) {
        counter = valueOf(database, QString("SELECT pg_sequence_last_value(pg_get_serial_sequence('%1', '_recno')::regclass)")
                                        .arg(name));
    } else {
        auto st = database.newStatement("SELECT seq FROM sqlite_sequence WHERE name = ?");
        st->bindText(1, table);
        counter = st->step() ? st->columnInt(0) : 0;
    }
    // With records 1 to 5 handed out and 4 and 5 deleted since, the counter's 5 wins over the
    // highest number held, 3.
    return std::max(counter, valueOf(database, "SELECT MAX(_recno) FROM " + name));
}

void continueRecordNumbers(Database& database, const QString& table, qint64 last)
{
    // No number was handed out, so the new counter stays at its start; setval would also refuse 0
    // under a sequence's usual minimum of 1.
    if (last <= 0)
        return;
    if (database.isServer()) {
        // Inserting explicit numbers does not move a sequence, so it is set here; with true as the
        // last argument, a last of 7 makes the next record 8.
        database.exec(QString("SELECT setval(pg_get_serial_sequence('%1', '_recno'), %2, true)").arg(quoteIdent(table)).arg(last));
        return;
    }
    // Records written with their numbers have moved the counter up to the highest of them.
    auto up = database.newStatement("UPDATE sqlite_sequence SET seq = ? WHERE name = ? AND seq < ?");
    up->bindInt(1, last);
    up->bindText(2, table);
    up->bindInt(3, last);
    up->exec();
    // SQLite adds a table's row here with its first insert, so a table copied without records has
    // no row to update and its counter is added by hand.
    if (valueOf(database, "SELECT COUNT(*) FROM sqlite_sequence WHERE name = '" + QString(table).replace('\'', "''") + "'") == 0) {
        auto add = database.newStatement("INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)");
        add->bindText(1, table);
        add->bindInt(2, last);
        add->exec();
    }
}

// The records of one table, written in batches of rows with their record numbers, field values
// and keys.
class RecordsCopy {
public:
    RecordsCopy(Database& source, Database& target, const TableDef& def)
        : source_(source), target_(target), def_(def)
    {
        for (const IndexDef& ix : def.indexes)
            keys_ << IndexKey(def.fields, ix);
        columns_ << "_recno";
        for (const FieldDef& f : def.fields)
            columns_ << quoteIdent(f.name);
        for (const IndexDef& ix : def.indexes)
            columns_ << quoteIdent("_k_" + ix.tag.toUpper());
        perRow_ = int(columns_.size());
        // With 24 columns, 32766 / 24 would allow 1365 rows and the cap of 500 decides; with 100
        // columns the limit is 327 rows, or 32700 parameters.
        batchRows_ = std::max(1, std::min(BatchRows, MaxParameters / perRow_));
    }

    qint64 run()
    {
        QString fields = "_recno";
        for (const FieldDef& f : def_.fields)
            fields += ", " + quoteIdent(f.name);
        auto select = source_.newStatement(QString("SELECT %1 FROM %2 ORDER BY _recno").arg(fields, quoteIdent(def_.name)));
        const int n = int(def_.fields.size());
        RecordValues values(n);
        qint64 copied = 0;
        while (select->step()) {
            Row row;
            row.recno = select->columnInt(0);
            // Column 0 is the record number, so field i sits in column i + 1. Each element is
            // replaced for the new record before its keys are computed from the values.
            for (int i = 0; i < n; ++i)
                values[i] = fromColumn(def_.fields[i], *select, i + 1);
            const BufferContext record(def_.fields, values);
            row.keys.reserve(keys_.size());
            for (const IndexKey& key : keys_)
                row.keys.push_back(key.keyFor(record));
            row.values = values;
            rows_.push_back(std::move(row));
            ++copied;
            if (int(rows_.size()) == batchRows_)
                write();
        }
        // The remainder goes out here: 1200 records in batches of 500 leave 200. After an exact
        // multiple rows_ is empty and write does nothing.
        write();
        // Batches that stayed below SendBytes may still be waiting; they go out before the caller
        // moves on to the record counter.
        if (PgConnection* pg = target_.server(); pg && pg->hasDeferred())
            pg->flushDeferred();
        return copied;
    }

private:
    struct Row {
        qint64 recno = 0;
        RecordValues values;
        std::vector<QVariant> keys;
    };

    // full_ is reused for every full batch. tail_ keeps the row count it was first made for, so
    // only one short batch, the last, may be written. Two rows of three columns give VALUES (?, ?,
    // ?), (?, ?, ?).
    Statement& statementFor(int rows)
    {
        std::unique_ptr<Statement>& st = rows == batchRows_ ? full_ : tail_;
        if (!st) {
            const QString one = '(' + QStringList(columns_.size(), QStringLiteral("?")).join(", ") + ')';
            st = target_.newStatement(QString("INSERT INTO %1 (%2) VALUES %3")
                                          .arg(quoteIdent(def_.name), columns_.join(", "),
                                               QStringList(rows, one).join(", ")));
        }
        return *st;
    }

    void write()
    {
        if (rows_.empty())
            return;
        Statement& st = statementFor(int(rows_.size()));
        // Parameters count from 1 and run on across the rows: with three columns the second row
        // starts at 4.
        int p = 0;
        qint64 bytes = 0;
        for (const Row& row : rows_) {
            st.bindInt(++p, row.recno);
            for (int i = 0; i < int(def_.fields.size()); ++i) {
                bindStored(st, ++p, def_.fields[i], row.values[i]);
                // The size is an estimate: a QString counts UTF-16 units, not encoded bytes, and
                // keys are covered only by the flat 16 per column added below.
                if (row.values[i].typeId() == QMetaType::QString)
                    bytes += static_cast<const QString*>(row.values[i].constData())->size();
                else if (row.values[i].typeId() == QMetaType::QByteArray)
                    bytes += static_cast<const QByteArray*>(row.values[i].constData())->size();
            }
            for (const QVariant& key : row.keys)
                st.bind(++p, key);
            bytes += 16 * qint64(columns_.size());
        }
        st.exec(); // on a server inside the transaction: sent with the next request
        rows_.clear();
        waiting_ += bytes;
        // At 24 columns a batch of 500 rows counts 192000 before any text or binary data, so about
        // 22 such batches gather before they are sent.
        if (PgConnection* pg = target_.server(); pg && waiting_ >= SendBytes) {
            pg->flushDeferred();
            waiting_ = 0;
        }
    }

    // Both databases and the definition are held by reference and must outlive this object.
    Database& source_;
    Database& target_;
    const TableDef& def_;
    QList<IndexKey> keys_;
    QStringList columns_;
    int perRow_ = 0;
    int batchRows_ = 0;
    std::vector<Row> rows_;
    std::unique_ptr<Statement> full_, tail_;
    qint64 waiting_ = 0;
};

} // namespace

qint64 copyRecords(Database& source, Database& target, const TableDef& def)
{
    return RecordsCopy(source, target, def).run();
}

CopiedCount copyTables(Database& source, Database& target, const QStringList& tables)
{
    const QStringList names = tables.isEmpty() ? source.tableNames() : tables;
    CopiedCount count;
    // The source holds still while it is read: no other connection writes to it meanwhile.
    Transaction reading(source);
    Transaction tx(target);
    for (const QString& name : names) {
        const TableDef def = source.tableDef(name);
        // Taken from the source because the copied rows cannot show the numbers of records deleted
        // after the highest one left.
        const qint64 last = lastRecordNumber(source, def.name);
        target.createTable(def);
        count.records += copyRecords(source, target, def);
        continueRecordNumbers(target, def.name, last);
        target.noteWrite(target.tableId(def.name));
        ++count.tables;
    }
    tx.commit();
    return count; // the source's transaction ends unwritten
}

} // namespace db
