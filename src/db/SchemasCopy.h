#pragma once
// Several databases copied whole onto schemas of one database of a server, standing or falling
// together (a site's two folders onto its two schemas). Each source is copied first into a
// schema of its own beside its target (its staging schema), where no workstation looks; then
// one transaction of one connection drops the targets and gives the staging schemas their
// names. Whenever the copy stops, or the answer to that last commit is lost, the server holds
// every target as it was or every one replaced, never some of each: a staging schema left
// behind is dropped by the next copy.
#include "db/ServerAddress.h"
#include "db/TableCopy.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {

class Database;
class PgConnection;

class SchemasCopy {
public:
    // `target` is to hold a copy of `source`; without a source it is only dropped. Every
    // target must be a schema of the same database, reached with the same login.
    void add(std::shared_ptr<Database> source, const ServerAddress& target);

    // Decides whether the targets are replaced as they stand (false: the copy is not made and
    // the targets stay). Asked once before anything is copied, and again inside the
    // transaction that replaces them, with that transaction's connection.
    std::function<bool(PgConnection&)> replace;
    // Runs at each point of the copy, named (for tests): "staged <n>" once the n-th source
    // (from 1) stands in its staging schema, "replaced" when the targets are replaced and the
    // transaction that does so is about to be committed.
    std::function<void(const QString&)> atPoint;

    // Copies every source and replaces the targets with the copies; false when `replace` said
    // no (nothing changed on the targets). Throws DbError when a copy fails or a target holds
    // tables that no such copy made (then nothing changes on the targets either), and with
    // ErrCommitUnknown when the server cannot be asked whether the last commit went through.
    bool copy(CopiedCount* count = nullptr);

    // The schema a copy into `target` is made in first.
    static QString stagingSchema(const QString& target);
    // The tables of the schema `schema` (none when it does not exist), as the connection
    // `connection` finds them: their number, and those not made by such a copy (tables that
    // its catalogue does not list).
    struct Held {
        int tables = 0;
        QStringList others;
    };
    static Held held(PgConnection& connection, const QString& schema);

private:
    struct Pair {
        std::shared_ptr<Database> source;
        ServerAddress target;
    };
    void refuseOthers(PgConnection& connection) const;
    QList<Pair> pairs_;
};

} // namespace db
