#pragma once
// The constants and the key helpers that the files of the table cursor share: how many records
// a walk's first window and a small table read whole hold on a server, and keys as stored,
// read from and bound to statements. Internal to the table engine.
#include "db/RecordBuffer.h"
#include "db/Statement.h"
#include "db/Table.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <sqlite3.h>
#include <string>

namespace db::tableinternal {

// Whether two keys of an index are the same key (text keys compared without trailing blanks,
// as a seek compares them).
inline bool sameKey(const QVariant& a, const QVariant& b)
{
    const auto text = [](const QVariant& v) {
        return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    };
    const auto isText = [](const QVariant& v) {
        return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
    };
    if (isText(a) || isText(b)) {
        QString x = text(a), y = text(b);
        while (x.endsWith(' '))
            x.chop(1);
        while (y.endsWith(' '))
            y.chop(1);
        return x == y;
    }
    return a == b || (!a.isNull() && !b.isNull() && a.toDouble() == b.toDouble());
}

// A walk on a server starts with this many records, and its windows grow faster: there each
// statement costs a trip to the server.
inline constexpr int ServerFirstWindow = 8;
// A table sought on again whose records are no more than this many is read whole, in the
// order of the index sought on, for the seeks that follow.
inline constexpr int ServerWholeTable = 64;

// A scan's text with its "LIMIT ?" given as a number.
inline QString withLimit(const QString& sql, int limit)
{
    return sql.left(sql.size() - 1) + QString::number(limit);
}

// A key column holding a blob: never written by the engine, only found in a damaged file.
struct BlobKey {
    QByteArray bytes;
};

// A key exactly as stored, from a scan's unconverted column, so that a scan continues from
// exactly where it stopped whatever the stored bytes are: text keeps its stored bytes (text
// that is not valid UTF-8 would change when read as a string and, bound again as the place to
// go on from, would find the same record again and again), and a blob stays a blob.
inline QVariant keyValue(const RawRow::Cell& c, const char* bytes)
{
    switch (c.type) {
    case SQLITE_INTEGER: return QVariant(c.i);
    case SQLITE_FLOAT: return QVariant(c.d);
    case SQLITE_TEXT: return QVariant(QByteArray(bytes + c.off, c.len));
    case SQLITE_BLOB: return QVariant::fromValue(BlobKey{QByteArray(bytes + c.off, c.len)});
    default: return {};
    }
}

// The same for the key in a statement's column.
inline QVariant storedKey(const Statement& st, int c)
{
    RawRow::Cell cell;
    std::string bytes;
    RawRow::readCell(st, c, cell, bytes);
    return keyValue(cell, bytes.data());
}

// Binds a key as storedKey read it (or as a caller or the key expression gave it).
inline void bindKey(Statement& st, int i, const QVariant& key)
{
    if (key.typeId() == QMetaType::QByteArray)
        st.bindUtf8(i, key.toByteArray());
    else if (key.typeId() == QMetaType::QString && !key.isNull())
        st.bindText(i, *static_cast<const QString*>(key.constData()));
    else if (key.metaType() == QMetaType::fromType<BlobKey>())
        st.bind(i, QVariant(key.value<BlobKey>().bytes));
    else
        st.bind(i, key);
}

} // namespace db::tableinternal
