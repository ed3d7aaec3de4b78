#pragma once
// The journal that makes a restore one step: the tables and the files of a data folder are
// either all the old ones or all the restored ones, however the program ends.
//
// A restore stages the files it brings in a work folder of the data folder (".restore-*"),
// writes this journal (the moves from the work folder into place and a mark of its own), and
// replaces the tables in one transaction that also records the mark in the database. The
// commit of that transaction is the commit of the whole restore: the moves are made after it.
// The next start finishes a journal whose mark the database holds (the tables are the
// restored ones: the remaining moves are made) and undoes one whose mark it lacks (nothing
// was moved yet: the work folder goes). A journal that is not one this system wrote, or whose
// mark is unknown, moves nothing.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

// One file of the work folder and the place it goes, both relative: from "data/", "quotes/"
// or "reports/" plus a file name, to a file name of the data folder or of its VemkoQuotes or
// MonthEnd folder.
struct TRestoreMove {
    QString from;
    QString to;
};

struct TRestorePlan {
    QString mark;  // unique to this restore
    QString stage; // the work folder's name in the data folder (".restore-...")
    QList<TRestoreMove> moves;
};

// The journal's file in a data folder.
QString RestoreJournalPath(const QString& dataFolder);

// A new plan with a fresh mark for the work folder `stageFolder` of `dataFolder`.
TRestorePlan NewRestorePlan(const QString& dataFolder, const QString& stageFolder);

// Writes the journal completely (to the disk) before the tables are touched; false with
// `error` set when it cannot be written.
bool WriteRestoreJournal(const QString& dataFolder, const TRestorePlan& plan, QString* error);

// Makes the table of marks; called before the restore's transaction.
void PrepareRestoreMarks(db::Database& database);
// Records the mark inside the transaction that replaces the tables.
void RecordRestoreMark(db::Database& database, const QString& mark);

// What became of a journal.
enum class RestoreJournalOutcome {
    None,     // there was none
    Finished, // the restore was committed: its files are all in place now
    Undone,   // it was not: its work folder may go, the old site stands
    Refused,  // the journal is not one this system writes: removed, nothing moved
    Pending,  // the database could not be asked, or a file could not be moved: all kept
};

// Finishes or undoes the journal of `dataFolder` as above and removes the journal and its
// mark when done. `moved`, when given, hears each file put in place (done, total).
RestoreJournalOutcome SettleRestoreJournal(const QString& dataFolder,
                                           const std::function<void(int, int)>& moved = {});
