#pragma once
// Checks of a database file that came from elsewhere (a backup archive's copy, a received
// table file) before tables are taken from it. Such a file is read only as this engine
// writes its own files: ordinary tables with a column for every catalogued field, holding
// only the kinds of values the engine stores, each within its field (a text no longer than
// its width, NULs counted; a whole number within 32 or 16 bits; a finite number). Anything else (views, triggers, virtual or
// computed tables, a field missing, a text in a number field, an absurd record number) is
// refused with a message that names the table and field, before anything is copied.
#include "db/TableDef.h"

#include <QList>
#include <QString>
#include <memory>

struct sqlite3;

namespace db {

class Database;

// The highest record number a table takes from elsewhere: far above any real table, far
// below where the record-number counter would run out.
inline constexpr qint64 MaxForeignRecordNumber = 2147483647;

// Checks that `file` is a database file of this engine without views, triggers or virtual
// tables and, for each of `layouts` that its catalogue lists, that the table is an ordinary
// one with every field of that layout, no computed columns, values of each field's stored
// kind and record numbers from 1 to MaxForeignRecordNumber. Throws DbError with the reason;
// `what` names the file in it ("the archive", "the file rates.adt").
void CheckForeignDatabase(const QString& file, const QList<TableDef>& layouts, const QString& what);

// Bounds the work of the statements a connection runs while it lives: past `steps` virtual
// machine steps they stop with an error. A copy from a checked file needs a few steps per
// byte of it; a bound some hundred times that stops one that runs away. Nothing on a server.
class StepBound {
public:
    StepBound(Database& database, qint64 steps);
    StepBound(sqlite3* handle, qint64 steps);
    ~StepBound();
    StepBound(const StepBound&) = delete;
    StepBound& operator=(const StepBound&) = delete;
    // Whether the statements were stopped.
    bool tripped() const { return tripped_; }
    // The bound for a copy from a file of `bytes` bytes.
    static qint64 forCopyOf(qint64 bytes);

private:
    static constexpr int Interval = 1000; // steps between two looks
    static int onProgress(void* self);
    sqlite3* handle_ = nullptr;
    qint64 left_ = 0;
    bool tripped_ = false;
};

} // namespace db
