#pragma once
// One piece of work at a time on a database of a server, among every workstation and every
// run: whoever does it holds its turn, a lock the server keeps for a session (an advisory
// lock whose key is made from the work's name), on a connection of the turn's own, for the
// whole of the work. The server lets the turn go when it is given back, and by itself when the
// session that holds it ends (the program stopped, its connection broke), so a turn is never
// left held by nobody.
#include "db/ServerAddress.h"

#include <QString>
#include <memory>

namespace db {

class PgConnection;

class ServerTurn {
public:
    // Takes the turn named `name` on the database of `server` (its schema does not matter)
    // when no session holds it; null when one does. Throws DbError when the server cannot be
    // reached.
    static std::unique_ptr<ServerTurn> take(const ServerAddress& server, const QString& name);
    // Gives the turn back (a connection that broke has given it back already).
    ~ServerTurn();
    ServerTurn(const ServerTurn&) = delete;
    ServerTurn& operator=(const ServerTurn&) = delete;

    // Whether this turn's session still holds it, as the server tells `connection` (another
    // connection to the same database): asked before work done under the turn is committed.
    bool heldAsSeenBy(PgConnection& connection) const;

    // The lock's key for the turn named `name`: the same on every workstation.
    static qint64 key(const QString& name);

private:
    ServerTurn(std::unique_ptr<PgConnection> connection, qint64 key, int pid);
    std::unique_ptr<PgConnection> connection_;
    qint64 key_ = 0;
    int pid_ = 0; // the server's process of the session that holds the turn
};

} // namespace db
