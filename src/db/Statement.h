#pragma once
// A prepared SQLite statement with checked binding and stepping.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <sqlite3.h>
#include <string_view>
#include <vector>

struct pg_result;

namespace db {

class PgConnection;

// On a server connection the same statement texts run as prepared statements of the
// server ("?" marks become "$n"); rows report the same column types as SQLite's.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    Statement(PgConnection* server, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void reset();                        // resets and clears the bindings (nothing to do when unused since)
    void bind(int i, const QVariant& v); // 1-based; null -> NULL, bool -> 0/1, QDate -> yyyymmdd
    void bindInt(int i, qint64 v);
    void bindDouble(int i, double v);
    void bindText(int i, const QString& v);
    void bindUtf8(int i, const QByteArray& bytes); // text given as its bytes, bound unchanged
    void bindUtf8Text(int i, std::string_view bytes); // the same, copied into the statement's own buffer
    void bindNull(int i);
    bool step();                         // true when a row is ready; throws DbError on failure
    void exec();                         // steps to the end and resets
    // On a server inside a transaction: sent with the next request that waits for an answer,
    // as exec sends a write; `onAnswer` is handed its answer then (null when none came).
    // Gives the number by which the connection knows it while it waits (see PgConnection::defer).
    quint64 execAhead(std::function<void(pg_result*)> onAnswer);

    int columnCount() const;
    bool isNull(int c) const;
    qint64 columnInt(int c) const { return pg_ ? serverInt(c) : sqlite3_column_int64(stmt_, c); }
    double columnDouble(int c) const;
    QString columnText(int c) const;
    QByteArray columnBlob(int c) const;
    std::string_view columnBytes(int c) const; // text of a column without copying; valid until the next step
    QVariant columnValue(int c) const;   // as stored: qint64, double, QString, QByteArray or null
    int columnType(int c) const;         // SQLITE_INTEGER, ...
    // A column read at once: its type and its number, or its bytes (text or blob, valid until
    // the next step), as a walk reads many.
    struct Cell {
        int type = 0; // SQLITE_INTEGER, ...
        qint64 i = 0;
        double d = 0;
        std::string_view bytes;
    };
    Cell column(int c) const { return pg_ ? serverColumn(c) : fileColumn(c); }

    sqlite3_stmt* handle() const { return stmt_; }
    // On a server: the server's good answer to this statement's text, asked for with others
    // in one request (PgConnection::queryTogether), kept as if the statement had run; its rows
    // are stepped next. The statement owns the answer from now on.
    void takeAnswer(pg_result* res);
    // Lets go of such an answer without clearing it: it stays with whoever gave it.
    void releaseAnswer();

    // How many times database file statements have started, in this process: a connection
    // reads a file's changes by others only when a statement starts. Running SQL on a file
    // by other means counts itself with noteStart().
    static quint64 starts() { return starts_.load(std::memory_order_relaxed); }
    static void noteStart() { starts_.fetch_add(1, std::memory_order_relaxed); }
    const QString& sql() const { return sql_; }

private:
    Cell serverColumn(int c) const;
    qint64 serverInt(int c) const;
    // A walk reads many columns: one call for the column, and its parts from the value (each
    // column call enters the connection once more), written where the caller can keep them.
    Cell fileColumn(int c) const
    {
        Cell cell;
        sqlite3_value* v = sqlite3_column_value(stmt_, c);
        switch (cell.type = sqlite3_value_type(v)) {
        case SQLITE_INTEGER: cell.i = sqlite3_value_int64(v); break;
        case SQLITE_FLOAT: cell.d = sqlite3_value_double(v); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* p = cell.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
            if (p)
                cell.bytes = std::string_view(static_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v)));
            break;
        }
        default: break;
        }
        return cell;
    }
    void setParam(int i, QByteArray value, bool binary = false);
    void bindTextBytes(int i, const QString& v);
    QByteArray prepareOnServer(); // the name it is prepared under, ahead of the next request
    bool stepServer();
    const char* serverValue(int c) const;
    std::string_view serverBytes(int c) const; // a column not null: its text as the server sent it

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;

    bool used_ = false;    // bound or stepped since the last reset
    bool stepped_ = false; // stepped since it last started

    PgConnection* pg_ = nullptr;
    QByteArray text_;        // the server's text of the statement ("$n" marks)
    QByteArray name_;        // once prepared on the server (a statement run before runs again)
    int runs_ = 0;           // times sent to the server
    bool deferrable_ = false; // a write without rows to give back
    quint64 generation_ = 0; // of the connection the statement was prepared on
    int paramCount_ = 0;
    // The bound texts: a server's parameters, and on a file the texts SQLite reads in place
    // (bound without a copy of its own), each buffer used again for the next value.
    std::vector<QByteArray> params_;
    std::vector<char> paramNull_;
    std::vector<int> paramBinary_;
    pg_result* res_ = nullptr;
    int row_ = -1;
    int rows_ = 0;
    std::vector<int> colType_;
    mutable QByteArray decoded_; // a server's blob column as column() last gave it
    static inline std::atomic<quint64> starts_{0};
};

// Quotes an identifier for SQL after checking that it is a plain name (letters, digits, underscore).
QString quoteIdent(const QString& name);
bool isPlainName(const QString& name);

} // namespace db
