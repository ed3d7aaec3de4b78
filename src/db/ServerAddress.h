#pragma once
// Where a folder's tables live when they are kept on a PostgreSQL server instead of in the
// folder's own database file: the server's connection details and the schema that stands
// for the folder. The password is a secret: it is passed to the server only, never written
// to a message or a log. Without one, the server's standard password file is used.
#include <QString>

namespace db {

struct ServerAddress {
    QString host;     // a host name, an address, or a folder that holds the server's socket
    int port = 0;     // 0: the server's default
    QString database; // the database on the server
    QString user;
    QString password; // empty: the standard password file (or no password)
    QString schema;   // the schema that holds the folder's tables

    // The server and schema in words for messages (never the password).
    QString describe() const;
    bool operator==(const ServerAddress&) const = default;
};

} // namespace db
