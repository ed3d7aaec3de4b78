#include "db/Statement.h"

#include "db/DbError.h"

#include <QDate>
#include <sqlite3.h>

namespace db {

Statement::Statement(sqlite3* db, const QString& sql)
    : db_(db), sql_(sql)
{
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v3(db, s.constData(), s.size(), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
        throw DbError(QString("SQL error: %1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(db)), sql), ErrGeneral);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Statement::bind(int i, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt_, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(stmt_, i, v.toBool() ? 1 : 0); break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: sqlite3_bind_int64(stmt_, i, v.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(stmt_, i, v.toDouble()); break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob64(stmt_, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDate: bindText(i, v.toDate().toString("yyyyMMdd")); break;
    case QMetaType::QDateTime: bindText(i, v.toDateTime().toString("yyyyMMddHHmmsszzz")); break;
    default: bindText(i, v.toString()); break;
    }
}

void Statement::bindInt(int i, qint64 v) { sqlite3_bind_int64(stmt_, i, v); }
void Statement::bindDouble(int i, double v) { sqlite3_bind_double(stmt_, i, v); }
void Statement::bindNull(int i) { sqlite3_bind_null(stmt_, i); }

void Statement::bindText(int i, const QString& v)
{
    const QByteArray b = v.toUtf8();
    sqlite3_bind_text64(stmt_, i, b.constData(), b.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    const int ext = sqlite3_extended_errcode(db_);
    sqlite3_reset(stmt_);
    const int code = (ext & 0xff) == SQLITE_BUSY || (ext & 0xff) == SQLITE_LOCKED ? ErrRecordLocked : ErrGeneral;
    throw DbError(QString("Database error: %1").arg(msg), code);
}

void Statement::exec()
{
    while (step()) {
    }
    reset();
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }
bool Statement::isNull(int c) const { return sqlite3_column_type(stmt_, c) == SQLITE_NULL; }
qint64 Statement::columnInt(int c) const { return sqlite3_column_int64(stmt_, c); }
double Statement::columnDouble(int c) const { return sqlite3_column_double(stmt_, c); }
int Statement::columnType(int c) const { return sqlite3_column_type(stmt_, c); }

QString Statement::columnText(int c) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, c)) : QString();
}

QByteArray Statement::columnBlob(int c) const
{
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, c));
    return p ? QByteArray(p, sqlite3_column_bytes(stmt_, c)) : QByteArray();
}

std::string_view Statement::columnBytes(int c) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, c))) : std::string_view();
}

QVariant Statement::columnValue(int c) const
{
    switch (sqlite3_column_type(stmt_, c)) {
    case SQLITE_INTEGER: return QVariant(columnInt(c));
    case SQLITE_FLOAT: return QVariant(columnDouble(c));
    case SQLITE_TEXT: return QVariant(columnText(c));
    case SQLITE_BLOB: return QVariant(columnBlob(c));
    default: return QVariant();
    }
}

bool isPlainName(const QString& name)
{
    if (name.isEmpty() || name.size() > 128)
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (i > 0 && c >= '0' && c <= '9');
        if (!ok)
            return false;
    }
    return true;
}

QString quoteIdent(const QString& name)
{
    if (!isPlainName(name))
        throw DbError(QString("Invalid name \"%1\"").arg(name), ErrGeneral);
    return '"' + name + '"';
}

} // namespace db
