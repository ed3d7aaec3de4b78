#include "db/SchemasCopy.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "db/Statement.h"

#include <libpq-fe.h>
#include <vector>

namespace db {

namespace {

// The longest name the server keeps whole.
constexpr int MaxNameBytes = 63;

ServerAddress withoutSchema(ServerAddress address)
{
    address.schema.clear();
    return address;
}

} // namespace

void SchemasCopy::add(std::shared_ptr<Database> source, const ServerAddress& target)
{
    pairs_ << Pair{std::move(source), target};
}

QString SchemasCopy::stagingSchema(const QString& target) { return "qn_moving_" + target.toLower(); }

SchemasCopy::Held SchemasCopy::held(PgConnection& connection, const QString& schema)
{
    const QString name = schema.toLower();
    const QString tables = QString("FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = '%1' "
                                   "AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                                   "AND c.relname NOT IN ('_qn_tables', '_qn_indexes', '_qn_commits')")
                               .arg(name);
    Held h;
    h.tables = connection.queryValue("SELECT count(*) " + tables).toInt();
    if (h.tables == 0)
        return h;
    // The tables that a copy (or a workstation) made are listed in the schema's catalogue.
    QString others = "SELECT coalesce(string_agg(c.relname, ',' ORDER BY c.relname), '') " + tables;
    if (connection.queryValue(QString("SELECT to_regclass('%1._qn_tables') IS NOT NULL").arg(quoteIdent(name))) == "t")
        others += QString(" AND c.relname NOT IN (SELECT t.name FROM %1._qn_tables t)").arg(quoteIdent(name));
    const QString listed = connection.queryValue(others);
    if (!listed.isEmpty())
        h.others = listed.split(',');
    return h;
}

void SchemasCopy::refuseOthers(PgConnection& connection) const
{
    for (const Pair& p : pairs_) {
        const Held h = held(connection, p.target.schema);
        if (!h.others.isEmpty())
            throw DbError(QString("The schema %1 of the %2 holds tables that this system did not make (%3), so nothing "
                                  "was copied. Take them out of that schema, then copy again.")
                              .arg(p.target.schema.toLower(), withoutSchema(p.target).describe(), h.others.join(", ")),
                          ErrGeneral);
    }
}

bool SchemasCopy::copy(CopiedCount* count)
{
    if (pairs_.isEmpty())
        return true;
    const ServerAddress server = pairs_.first().target;
    QStringList names;
    for (const Pair& p : pairs_) {
        if (withoutSchema(p.target) != withoutSchema(server))
            throw DbError(QString("The schemas %1 and %2 are not in one database of one server, so they cannot be "
                                  "written together")
                              .arg(server.schema, p.target.schema),
                          ErrGeneral);
        const QString name = p.target.schema.toLower();
        if (!isPlainName(name) || stagingSchema(name).toUtf8().size() > MaxNameBytes)
            throw DbError(QString("Invalid schema name \"%1\"").arg(p.target.schema), ErrGeneral);
        if (names.contains(name))
            throw DbError(QString("The schema %1 is named twice").arg(name), ErrGeneral);
        names << name;
    }

    // One connection looks at the targets and, at the end, replaces them in one transaction.
    PgConnection connection(server);
    refuseOthers(connection);
    if (replace && !replace(connection))
        return false;
    const auto dropStaging = [&] {
        for (const Pair& p : pairs_)
            if (p.source)
                connection.exec("DROP SCHEMA IF EXISTS " + quoteIdent(stagingSchema(p.target.schema)) + " CASCADE");
    };
    // What a copy that stopped left in its staging schemas goes first.
    dropStaging();

    CopiedCount total;
    {
        // The sources hold still from here to the end: nothing is written to them meanwhile.
        std::vector<std::unique_ptr<Transaction>> reading;
        for (const Pair& p : pairs_)
            if (p.source)
                reading.push_back(std::make_unique<Transaction>(*p.source));
        int staged = 0;
        try {
            for (const Pair& p : pairs_) {
                if (!p.source)
                    continue;
                ServerAddress staging = p.target;
                staging.schema = stagingSchema(p.target.schema);
                // The staging schema's own connection goes when its copy is done.
                const std::shared_ptr<Database> target = Database::openServer(staging, true);
                const CopiedCount c = copyTables(*p.source, *target);
                total.tables += c.tables;
                total.records += c.records;
                if (atPoint)
                    atPoint(QString("staged %1").arg(++staged));
            }
        } catch (const DbError&) {
            try {
                dropStaging();
            } catch (const DbError&) {
                // Dropped by the next copy.
            }
            throw;
        }
    }

    // A connection that broke while the copies were made is made again now; from here one
    // that breaks is not made again by itself: the rest of the transaction would run outside
    // it, piece by piece.
    connection.ensureUsable();
    connection.setLossHandler([] { throw DbError(PgConnection::lostMessage(), ErrConnection); });
    connection.exec("BEGIN");
    try {
        refuseOthers(connection);
        if (replace && !replace(connection)) {
            connection.exec("ROLLBACK");
            dropStaging();
            return false;
        }
        for (const Pair& p : pairs_) {
            const QString name = p.target.schema.toLower();
            connection.exec("DROP SCHEMA IF EXISTS " + quoteIdent(name) + " CASCADE");
            if (!p.source)
                continue;
            connection.exec("ALTER SCHEMA " + quoteIdent(stagingSchema(name)) + " RENAME TO " + quoteIdent(name));
            // Its tables announce their changes on the channel of the name they now have.
            connection.exec(Database::changeNoticeSql(name));
        }
        if (atPoint)
            atPoint(QStringLiteral("replaced"));
    } catch (...) {
        PQclear(connection.run("ROLLBACK"));
        throw;
    }
    try {
        connection.exec("COMMIT");
    } catch (const DbError& e) {
        if (!isConnectionError(e.code()))
            throw;
        // The answer was lost: whether the server carried the commit out shows in where the
        // copies are, once the session that sent it is over (a commit held up on the way can
        // then no longer arrive).
        const QString unknown = PgConnection::lostMessage() +
                                QString(" while the copies were being put in place, and the server (%1) cannot be "
                                        "reached now, so it is not known whether they were.")
                                    .arg(withoutSchema(server).describe());
        try {
            connection.reconnect(Database::commitCheckLimitMs());
        } catch (const DbError&) {
            throw DbError(unknown, ErrCommitUnknown);
        }
        if (!connection.previousSessionGone())
            throw DbError(unknown, ErrCommitUnknown);
        QString staging;
        for (const Pair& p : pairs_)
            if (p.source && staging.isEmpty())
                staging = stagingSchema(p.target.schema);
        if (staging.isEmpty())
            throw DbError(unknown, ErrCommitUnknown);
        const bool written =
            connection.queryValue(QString("SELECT count(*) FROM pg_namespace WHERE nspname = '%1'").arg(staging)) == "0";
        if (!written)
            throw DbError(e.message() + QStringLiteral(": the copies were not put in place"), e.code());
    }
    if (count)
        *count = total;
    return true;
}

} // namespace db
