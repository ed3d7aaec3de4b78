#include "db/TablesOpening.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/LockFile.h"
#include "db/PgConnection.h"
#include "db/Statement.h"
#include "db/Table.h"

#include <libpq-fe.h>

namespace db {

namespace {

// The openings that stand now (they are made and ended on one thread, nested at most).
QList<TablesOpening*>& standing()
{
    static QList<TablesOpening*> all;
    return all;
}

} // namespace

TablesOpening::TablesOpening(const QString& folder, const QList<Opened>& tables)
{
    if (!Database::folderRoute(folder))
        return;
    try {
        std::shared_ptr<Database> db = Database::openFolder(folder);
        QList<int> ids;
        QList<Opened> known;
        for (const Opened& t : tables) {
            const QString name = baseTableName(t.table);
            if (db->hasTable(name)) {
                ids << db->tableId(name);
                if (t.indexKnown)
                    known.append(Opened{name, t.index});
            }
        }
        db->locks().beginGathering();
        db_ = std::move(db);
        taken_ = db_->locks().beginOpening(ids);
        standing().append(this);
        readAhead(known);
    } catch (const DbError&) {
    }
}

void TablesOpening::readAhead(const QList<Opened>& tables)
{
    PgConnection* server = db_->server();
    // Inside a transaction a statement that failed would spoil it: the opens read for themselves.
    if (!server || db_->inTransaction() || !server->standing())
        return;
    QStringList answered;
    QList<QByteArray> texts;
    for (const Opened& t : tables) {
        Table::OpeningRead read;
        try {
            read = Table::openingRead(db_, t.table, t.index);
        } catch (const DbError&) {
            continue; // an index that is not there: the open says so
        }
        if (read.answered.isEmpty())
            continue;
        answered << read.answered;
        texts << read.sent.toUtf8();
    }
    // A table opened by several cursors in one order is read once; each open gets a copy.
    QList<QByteArray> distinct;
    QList<int> sentAs;
    for (const QByteArray& text : std::as_const(texts)) {
        qsizetype at = distinct.indexOf(text);
        if (at < 0) {
            at = distinct.size();
            distinct << text;
        }
        sentAs << int(at);
    }
    // Taken before the request: a change announced while it runs makes the answers out of date.
    answersStamp_ = db_->readStamp(-1);
    std::vector<pg_result*> once = server->queryTogether(distinct);
    std::vector<pg_result*> results(size_t(texts.size()), nullptr);
    std::vector<bool> given(once.size(), false);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        pg_result* r = once[size_t(sentAs[i])];
        if (!r)
            continue;
        results[size_t(i)] = given[size_t(sentAs[i])] ? PQcopyResult(r, PG_COPYRES_ATTRS | PG_COPYRES_TUPLES) : r;
        given[size_t(sentAs[i])] = true;
    }
    // On a connection that broke meanwhile the opens connect again (or say why not) as ever.
    const bool keep = server->standing();
    for (qsizetype i = 0; i < answered.size(); ++i) {
        if (!results[i])
            continue;
        if (!keep) {
            PQclear(results[i]);
            continue;
        }
        std::unique_ptr<Statement> st = db_->newStatement(QString::fromUtf8(texts[i]));
        st->takeAnswer(results[i]);
        answers_.emplace(answered[i], std::move(st));
    }
}

std::unique_ptr<Statement> TablesOpening::takeReadAhead(const Database& db, const QString& sql)
{
    for (TablesOpening* opening : std::as_const(standing())) {
        if (opening->db_.get() != &db || opening->answers_.empty())
            continue;
        // Written here, changed elsewhere or a transaction begun since they were read: the
        // opens read afresh.
        if (!opening->db_->stillHolds(opening->answersStamp_, -1)) {
            opening->answers_.clear();
            continue;
        }
        auto it = opening->answers_.find(sql);
        if (it == opening->answers_.end())
            continue;
        std::unique_ptr<Statement> st = std::move(it->second);
        opening->answers_.erase(it);
        return st;
    }
    return nullptr;
}

TablesOpening::~TablesOpening()
{
    standing().removeOne(this);
    if (!db_)
        return;
    answers_.clear();
    try {
        db_->locks().endOpening(taken_);
    } catch (...) {
    }
    db_->locks().endGathering();
}

} // namespace db
