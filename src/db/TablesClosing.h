#pragma once
// Tables of a folder about to be closed one after the other (a screen closing its tables):
// while one of these stands, on a database server the open locks the closes give back are let
// go together, in one request when it ends, instead of one request each. On a folder's
// database file, or when the folder's database cannot be had, it does nothing.
#include <QString>
#include <memory>

namespace db {

class Database;

class TablesClosing {
public:
    explicit TablesClosing(const QString& folder); // never throws
    ~TablesClosing();
    TablesClosing(const TablesClosing&) = delete;
    TablesClosing& operator=(const TablesClosing&) = delete;

private:
    std::shared_ptr<Database> db_;
};

} // namespace db
