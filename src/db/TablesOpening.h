#pragma once
// Tables of a folder about to be opened for shared use, one after the other (a screen opening
// its tables): while one of these stands, on a database server the locks of their opens have
// been asked for together, in one request instead of one each. An open then finds its lock
// held; what an open would have been refused is refused as before, by the open itself. The
// locks that no open has used when it ends are given back.
//
// Given the index each table is opened with, it also reads what each open reads first (its
// first records, in that index's order, here with all their fields) for all of them in one
// more request: an open then takes its records from there instead of asking the server, as
// long as nothing was written on this connection, no change by another workstation was
// announced and no transaction began since. What no open took is dropped when the opening ends.
//
// A table closed while it stands (a look-up list read and closed before the next is opened)
// gives its open lock back with the locks no open used, together in one request when the
// opening ends.
//
// On a folder's database file it does nothing: a lock or a read there costs no trip anywhere.
// Nor does it when the connection to the server is broken: the opens connect again as ever,
// or say why they cannot.
#include "db/Database.h"

#include <QList>
#include <QString>
#include <map>
#include <memory>

namespace db {

class Statement;

class TablesOpening {
public:
    // A table as it is given (any ".ADT" is ignored), with the index it is opened with when
    // that is known (empty: record-number order): then what its open reads first is read
    // ahead too.
    struct Opened {
        Opened(const char* name) : table(QString::fromUtf8(name)) {}
        Opened(const QString& name) : table(name) {}
        Opened(const QString& name, const QString& indexTag) : table(name), index(indexTag), indexKnown(true) {}
        QString table;
        QString index;
        bool indexKnown = false;
    };
    // Names that are not tables of the folder's database are passed over. Never throws:
    // whatever goes wrong here the opens meet again and report themselves.
    TablesOpening(const QString& folder, const QList<Opened>& tables);
    ~TablesOpening();
    TablesOpening(const TablesOpening&) = delete;
    TablesOpening& operator=(const TablesOpening&) = delete;

    // The answer read ahead for the statement `sql` of `db` by an opening that stands, taken
    // (each answer serves once); null when there is none or it may be out of date.
    static std::unique_ptr<Statement> takeReadAhead(const Database& db, const QString& sql);

private:
    void readAhead(const QList<Opened>& tables);

    std::shared_ptr<Database> db_;
    QList<qint64> taken_;
    std::multimap<QString, std::unique_ptr<Statement>> answers_; // by the statement they answer
    Database::ReadStamp answersStamp_; // what they hold for (see Database::stillHolds)
};

} // namespace db
