#include "db/Statement.h"

#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/PgConnection.h"

#include <QDate>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace db {
namespace {

// Texts up to this many characters are bound from a buffer the statement keeps.
constexpr qsizetype LongText = 1024;

// Server type numbers of the columns the engine reads.
constexpr Oid BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, OidOid = 26,
              Float4Oid = 700, Float8Oid = 701, NumericOid = 1700;

// "?" marks outside quotes become "$1", "$2", ...
QString numberMarks(const QString& sql, int& count)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    count = 0;
    for (QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + QString::number(++count);
        } else {
            out += c;
        }
    }
    return out;
}

int columnKind(Oid type)
{
    switch (type) {
    case Int8Oid:
    case Int2Oid:
    case Int4Oid:
    case OidOid:
    case BoolOid: return SQLITE_INTEGER;
    case Float4Oid:
    case Float8Oid:
    case NumericOid: return SQLITE_FLOAT;
    case ByteaOid: return SQLITE_BLOB;
    default: return SQLITE_TEXT;
    }
}

// Numbers as a server writes them in text. Plain ones, as nearly every stored number is, are
// read here; the rest (exponents, many digits, NaN, Infinity) by the C library.
qint64 wholeFromText(const char* v)
{
    const char* p = v + (*v == '-');
    qint64 n = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9' && digits < 18; ++p, ++digits)
        n = n * 10 + (*p - '0');
    if (*p == 0 && digits > 0)
        return *v == '-' ? -n : n;
    return std::strtoll(v, nullptr, 10);
}

// A whole-number column's text; a logical result comes as "t" or "f".
qint64 wholeOrLogicalFromText(const char* v) { return *v == 't' ? 1 : wholeFromText(v); }

double numberFromText(const char* v)
{
    // Up to 15 digits make a whole number a double holds exactly, and so is a power of ten
    // up to 1e22: one division then gives the nearest double, the same as strtod.
    static constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                      1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = v + (*v == '-');
    qint64 m = 0;
    int digits = 0;
    int decimals = -1;
    for (;; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (++digits > 15)
                break;
            m = m * 10 + (*p - '0');
            if (decimals >= 0)
                ++decimals;
        } else if (*p == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    if (*p != 0 || digits == 0 || digits > 15)
        return std::strtod(v, nullptr);
    double d = static_cast<double>(m);
    if (decimals > 0)
        d /= tens[decimals];
    return *v == '-' ? -d : d;
}

} // namespace

Statement::Statement(PgConnection* server, const QString& sql)
    : sql_(sql), pg_(server)
{
    // The statement goes to the server with its first run (see stepServer): made and not
    // run, or run once, it costs no round trip of its own.
    pg_->ensureUsable();
    text_ = numberMarks(sql_, paramCount_).toUtf8();
    params_.assign(paramCount_, QByteArray());
    paramNull_.assign(paramCount_, 1);
    paramBinary_.assign(paramCount_, 0);
    // A write that gives nothing back may be sent ahead of the next request (see exec).
    const QString head = sql_.trimmed().left(7).toUpper();
    deferrable_ = (head.startsWith("UPDATE ") || head.startsWith("DELETE ") || head.startsWith("INSERT ")) &&
                  !sql_.contains("RETURNING", Qt::CaseInsensitive);
}

void Statement::setParam(int i, QByteArray value, bool binary)
{
    if (i < 1 || i > paramCount_)
        throw DbError(QString("SQL error: parameter %1 out of range (%2)").arg(i).arg(sql_), ErrGeneral);
    params_[i - 1] = std::move(value);
    paramNull_[i - 1] = 0;
    paramBinary_[i - 1] = binary ? 1 : 0;
}

QByteArray Statement::prepareOnServer()
{
    // Prepared ahead of its run, in the same round trip; named once the server has it: only
    // such a statement is let go on the server.
    const QByteArray name = pg_->nextStatementName();
    PgConnection::Deferred d;
    d.text = text_;
    d.prepareAs = name;
    d.params.resize(paramCount_);
    d.onAnswer = [this, name, generation = pg_->generation()](pg_result* res) {
        if (res && PQresultStatus(res) == PGRES_COMMAND_OK) {
            name_ = name;
            generation_ = generation;
        }
    };
    pg_->defer(std::move(d));
    return name;
}

bool Statement::stepServer()
{
    if (!res_) {
        pg_->ensureUsable();
        // Its first runs send the statement unnamed with its values; one that runs a third time
        // is prepared by name then, ahead of that run in the same round trip, and the server
        // keeps its plan for the runs after (many statements run only once or twice). A
        // connection made again after a break does not know the statements of the old one.
        QByteArray name = generation_ == pg_->generation() ? name_ : QByteArray();
        if (runs_ > 1 && name.isEmpty())
            name = prepareOnServer();
        std::vector<const char*> values(paramCount_);
        std::vector<int> lengths(paramCount_);
        for (int i = 0; i < paramCount_; ++i) {
            values[i] = paramNull_[i] ? nullptr : params_[i].constData();
            lengths[i] = static_cast<int>(params_[i].size());
        }
        PGresult* res = nullptr;
        if (name.isEmpty()) {
            res = pg_->request("execute unnamed", text_, [&](pg_conn* c) {
                return PQsendQueryParams(c, text_.constData(), paramCount_, nullptr, values.data(), lengths.data(),
                                         paramBinary_.data(), 0);
            });
        } else {
            res = pg_->request("execute", text_, [&](pg_conn* c) {
                return PQsendQueryPrepared(c, name.constData(), paramCount_, values.data(), lengths.data(),
                                           paramBinary_.data(), 0);
            });
        }
        ++runs_;
        pg_->check(res, sql_);
        takeAnswer(res);
    }
    if (row_ < rows_)
        ++row_;
    return row_ < rows_;
}

void Statement::takeAnswer(pg_result* res)
{
    PQclear(res_);
    used_ = true;
    res_ = res;
    rows_ = PQresultStatus(res_) == PGRES_TUPLES_OK ? PQntuples(res_) : 0;
    const int n = PQnfields(res_);
    colType_.resize(n);
    for (int c = 0; c < n; ++c)
        colType_[c] = columnKind(PQftype(res_, c));
    row_ = -1;
}

void Statement::releaseAnswer()
{
    res_ = nullptr;
    rows_ = 0;
    row_ = -1;
}

const char* Statement::serverValue(int c) const { return PQgetvalue(res_, row_, c); }

std::string_view Statement::serverBytes(int c) const
{
    return std::string_view(serverValue(c), static_cast<size_t>(PQgetlength(res_, row_, c)));
}

Statement::Statement(sqlite3* db, const QString& sql)
    : db_(db), sql_(sql)
{
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v3(db, s.constData(), s.size(), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
        // The statement's text goes to the log only, never into a message a clerk sees.
        qWarning("SQL error: %s (in: %s)", sqlite3_errmsg(db), qPrintable(sql));
        throw DbError(QString("SQL error: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))), ErrGeneral);
    }
    params_.resize(static_cast<size_t>(sqlite3_bind_parameter_count(stmt_)));
}

Statement::~Statement()
{
    if (pg_) {
        PQclear(res_);
        // Errors do not matter here: a statement left behind goes with the connection. One
        // of a connection that broke is gone already (and asking would spoil a transaction).
        if (!name_.isEmpty() && generation_ == pg_->generation() && pg_->handle())
            pg_->releaseStatement(name_);
        return;
    }
    sqlite3_finalize(stmt_);
}

void Statement::reset()
{
    // A statement fetched again from a cache is reset there and once more after its run: the
    // second time there is nothing to undo.
    if (!used_)
        return;
    used_ = false;
    stepped_ = false;
    if (pg_) {
        PQclear(res_);
        res_ = nullptr;
        row_ = -1;
        rows_ = 0;
        std::fill(paramNull_.begin(), paramNull_.end(), 1);
        return;
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    // Small text buffers stay for the next run; a long text is not kept.
    for (QByteArray& b : params_)
        if (b.capacity() > LongText)
            b = QByteArray();
}

void Statement::bind(int i, const QVariant& v)
{
    used_ = true;
    if (pg_) {
        if (!v.isValid() || v.isNull()) {
            bindNull(i);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Bool: setParam(i, v.toBool() ? "1" : "0"); break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: setParam(i, QByteArray::number(v.toLongLong())); break;
        case QMetaType::Double:
        case QMetaType::Float: bindDouble(i, v.toDouble()); break;
        case QMetaType::QByteArray: setParam(i, v.toByteArray(), true); break;
        case QMetaType::QDate: bindText(i, v.toDate().toString("yyyyMMdd")); break;
        case QMetaType::QDateTime: bindText(i, v.toDateTime().toString("yyyyMMddHHmmsszzz")); break;
        default: bindText(i, v.toString()); break;
        }
        return;
    }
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

void Statement::bindInt(int i, qint64 v)
{
    used_ = true;
    if (pg_)
        return setParam(i, QByteArray::number(v));
    sqlite3_bind_int64(stmt_, i, v);
}

void Statement::bindDouble(int i, double v)
{
    used_ = true;
    if (pg_)
        return setParam(i, QByteArray::number(v, 'g', 17));
    sqlite3_bind_double(stmt_, i, v);
}

void Statement::bindNull(int i)
{
    used_ = true;
    if (pg_) {
        if (i < 1 || i > paramCount_)
            throw DbError(QString("SQL error: parameter %1 out of range (%2)").arg(i).arg(sql_), ErrGeneral);
        paramNull_[i - 1] = 1;
        return;
    }
    sqlite3_bind_null(stmt_, i);
}

// The length of a text as both databases keep it: up to a NUL character, where a server's
// text ends, so that a text holding one is stored, found and filtered alike on either.
static sqlite3_uint64 textLength(const char* bytes, qsizetype size)
{
    const void* nul = size > 0 ? std::memchr(bytes, 0, size_t(size)) : nullptr;
    return static_cast<sqlite3_uint64>(nul ? static_cast<const char*>(nul) - bytes : size);
}

void Statement::bindText(int i, const QString& v)
{
    if (pg_ || i < 1 || static_cast<size_t>(i) > params_.size())
        return bindUtf8(i, v.toUtf8());
    used_ = true;
    bindTextBytes(i, v);
    const QByteArray& b = params_[i - 1];
    sqlite3_bind_text64(stmt_, i, b.constData(), textLength(b.constData(), b.size()), SQLITE_STATIC, SQLITE_UTF8);
}

// The UTF-8 form of a text into the parameter's own buffer, which SQLite reads in place until
// the next reset: a plain ASCII text is copied into the buffer of the previous value without
// allocating, which is what most records' fields are.
void Statement::bindTextBytes(int i, const QString& v)
{
    QByteArray& b = params_[i - 1];
    const qsizetype n = v.size();
    if (n <= LongText) {
        b.resize(n);
        char* out = b.data();
        const QChar* in = v.constData();
        char16_t any = 0;
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t c = in[k].unicode();
            any |= c;
            out[k] = static_cast<char>(c);
        }
        if (any < 0x80)
            return;
    }
    b = v.toUtf8();
}

void Statement::bindUtf8Text(int i, std::string_view bytes)
{
    const auto n = static_cast<qsizetype>(bytes.size());
    if (pg_ || i < 1 || static_cast<size_t>(i) > params_.size() || n > LongText)
        return bindUtf8(i, QByteArray(bytes.data(), n));
    used_ = true;
    QByteArray& b = params_[i - 1];
    b.resize(n);
    if (n > 0)
        std::memcpy(b.data(), bytes.data(), bytes.size());
    sqlite3_bind_text64(stmt_, i, b.constData(), textLength(b.constData(), n), SQLITE_STATIC, SQLITE_UTF8);
}

void Statement::bindUtf8(int i, const QByteArray& bytes)
{
    used_ = true;
    if (pg_)
        return setParam(i, bytes);
    sqlite3_bind_text64(stmt_, i, bytes.constData(), textLength(bytes.constData(), bytes.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

bool Statement::step()
{
    used_ = true;
    if (pg_)
        return stepServer();
    if (!stepped_) {
        stepped_ = true;
        noteStart();
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    stepped_ = false; // a step after the end starts the statement again
    if (rc == SQLITE_DONE)
        return false;
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    const int ext = sqlite3_extended_errcode(db_);
    sqlite3_reset(stmt_);
    const int code = (ext & 0xff) == SQLITE_BUSY || (ext & 0xff) == SQLITE_LOCKED ? ErrRecordLocked : ErrGeneral;
    if (code != ErrRecordLocked)
        qWarning("Database error: %s", qPrintable(msg));
    throw DbError(fileErrorText(ext, msg), code);
}

void Statement::exec()
{
    // On a server inside a transaction a write is not waited for: it goes with the next
    // request that is, in the same round trip (an error is told there, and the transaction
    // fails as it would have here).
    if (pg_ && !res_ && deferrable_ && pg_->inTransaction()) {
        execAhead({});
        return;
    }
    while (step()) {
    }
    reset();
}

quint64 Statement::execAhead(std::function<void(pg_result*)> onAnswer)
{
    pg_->ensureUsable();
    PgConnection::Deferred d;
    d.text = text_;
    d.params = params_;
    d.null.assign(paramNull_.begin(), paramNull_.end());
    d.binary = paramBinary_;
    d.onAnswer = std::move(onAnswer);
    const quint64 id = pg_->defer(std::move(d));
    used_ = true;
    reset();
    return id;
}

int Statement::columnCount() const
{
    if (pg_)
        return res_ ? PQnfields(res_) : 0;
    return sqlite3_column_count(stmt_);
}

bool Statement::isNull(int c) const
{
    if (pg_)
        return PQgetisnull(res_, row_, c) != 0;
    return sqlite3_column_type(stmt_, c) == SQLITE_NULL;
}

qint64 Statement::serverInt(int c) const
{
    if (isNull(c))
        return 0;
    const char* v = serverValue(c);
    if (colType_[c] == SQLITE_FLOAT)
        return static_cast<qint64>(numberFromText(v));
    return wholeOrLogicalFromText(v);
}

double Statement::columnDouble(int c) const
{
    if (pg_)
        return isNull(c) ? 0.0 : numberFromText(serverValue(c));
    return sqlite3_column_double(stmt_, c);
}

int Statement::columnType(int c) const
{
    if (pg_)
        return isNull(c) ? SQLITE_NULL : colType_[c];
    return sqlite3_column_type(stmt_, c);
}

QString Statement::columnText(int c) const
{
    if (pg_)
        return isNull(c) ? QString() : QString::fromUtf8(serverBytes(c));
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, c)) : QString();
}

QByteArray Statement::columnBlob(int c) const
{
    if (pg_) {
        if (isNull(c))
            return QByteArray();
        if (colType_[c] != SQLITE_BLOB)
            return QByteArrayView(serverBytes(c)).toByteArray();
        size_t n = 0;
        unsigned char* p = PQunescapeBytea(reinterpret_cast<const unsigned char*>(serverValue(c)), &n);
        if (!p)
            throw DbError("Database error: out of memory", ErrGeneral);
        QByteArray b(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n));
        PQfreemem(p);
        return b;
    }
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, c));
    return p ? QByteArray(p, sqlite3_column_bytes(stmt_, c)) : QByteArray();
}

Statement::Cell Statement::serverColumn(int c) const
{
    Cell cell;
    if (isNull(c)) {
        cell.type = SQLITE_NULL;
        return cell;
    }
    const char* v = serverValue(c);
    switch (cell.type = colType_[c]) {
    case SQLITE_INTEGER: cell.i = wholeOrLogicalFromText(v); break;
    case SQLITE_FLOAT: cell.d = numberFromText(v); break;
    case SQLITE_TEXT: cell.bytes = serverBytes(c); break;
    case SQLITE_BLOB: {
        // A server's blob is decoded from its text form: kept for the caller until the next step.
        decoded_ = columnBlob(c);
        cell.bytes = std::string_view(decoded_.constData(), static_cast<size_t>(decoded_.size()));
        break;
    }
    default: break;
    }
    return cell;
}

std::string_view Statement::columnBytes(int c) const
{
    if (pg_)
        return isNull(c) ? std::string_view() : serverBytes(c);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, c))) : std::string_view();
}

QVariant Statement::columnValue(int c) const
{
    switch (columnType(c)) {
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
