#pragma once
// Errors of the table engine. `code` carries the engine's native error number where one
// applies (7008: the table is open elsewhere exclusively or not accessible).
#include <QString>
#include <stdexcept>

namespace db {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), message_(message), code_(code) {}
    const QString& message() const { return message_; }
    int code() const { return code_; }

private:
    QString message_;
    int code_;
};

// Error codes.
enum ErrorCode {
    ErrGeneral = 5000,
    ErrRecordLocked = 5035,   // the record is locked by another user
    ErrLockWait = 5036,       // a wait for a record lock was given up
    ErrRecordDeleted = 5022,  // the record was deleted meanwhile
    ErrNotFound = 7041,       // table, field or index does not exist
    ErrExclusive = 7008,      // open elsewhere / no access
    ErrExpression = 7200,     // bad key or filter expression
    ErrConnection = 6420,     // the database server cannot be reached or the connection was lost
    ErrCommitUnknown = 6421,  // the connection was lost at a commit and the server cannot say yet whether it was written
};

// Whether an error says that the server could not be reached or the connection broke.
inline bool isConnectionError(int code) { return code == ErrConnection || code == ErrCommitUnknown; }

} // namespace db
