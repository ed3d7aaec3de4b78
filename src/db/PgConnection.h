#pragma once
// One connection to a PostgreSQL server (libpq), with its search path set to the schema
// that stands for a folder. Statements run on it through db::Statement; errors become
// DbError with the engine's codes. Changes committed by other connections arrive as
// notifications on the schema's channel and move the data version.
#include "db/ServerAddress.h"

#include <QByteArray>
#include <QString>

struct pg_conn;
struct pg_result;

namespace db {

class PgConnection {
public:
    explicit PgConnection(const ServerAddress& address); // throws DbError when it cannot connect
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    pg_conn* handle() const { return conn_; }
    const ServerAddress& address() const { return address_; }

    // Runs SQL without parameters and without rows to read; throws DbError.
    void exec(const QString& sql);
    // Runs SQL without parameters and gives its one value of the first row (null: empty).
    QString queryValue(const QString& sql);
    // Throws the DbError of a failed result (and clears it); does nothing for a good one.
    void check(pg_result* res, const QString& what);

    // A new name for a prepared statement of this connection.
    QByteArray nextStatementName() { return "qn" + QByteArray::number(++statements_); }

    bool inTransaction() const;
    // Counts the notifications of the schema's channel that have arrived so far.
    qint64 dataVersion();
    // The name of the channel that tables of the schema notify on a change.
    QString channel() const;
    // A 32-bit number for a table of this schema, the first half of its advisory-lock keys.
    qint32 lockSpace(int tableId) const;

private:
    ServerAddress address_;
    pg_conn* conn_ = nullptr;
    qint64 statements_ = 0;
    qint64 version_ = 0;
};

// The engine's error for a server error text and SQLSTATE.
int pgErrorCode(const char* sqlState);

} // namespace db
