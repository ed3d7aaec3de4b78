#pragma once
// Tables of a folder about to be opened for shared use, one after the other (a screen opening
// its tables): while one of these stands, on a database server the locks of their opens have
// been asked for together, in one request instead of one each. An open then finds its lock
// held; what an open would have been refused is refused as before, by the open itself. The
// locks that no open has used when it ends are given back.
//
// On a folder's database file it does nothing: a lock there costs no trip anywhere. Nor does
// it when the connection to the server is broken: the opens connect again as ever, or say why
// they cannot.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {

class Database;

class TablesOpening {
public:
    // `tableNames` as the tables are given them (any ".ADT" is ignored); names that are not
    // tables of the folder's database are passed over. Never throws: whatever goes wrong here
    // the opens meet again and report themselves.
    TablesOpening(const QString& folder, const QStringList& tableNames);
    ~TablesOpening();
    TablesOpening(const TablesOpening&) = delete;
    TablesOpening& operator=(const TablesOpening&) = delete;

private:
    std::shared_ptr<Database> db_;
    QList<qint64> taken_;
};

} // namespace db
