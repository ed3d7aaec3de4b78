#pragma once
// What an interrupted restore, backup or download leaves in a data folder: the work folders of
// a restore (".restore-*") and of a rate download (".rates-*") in the data folder, and in its
// Backup folder the work folders of a backup (".snapshot-*") and of a received archive
// (".receive-*") and archives that were still being written ("." + name + ".part").
//
// A restore's journal is settled first (main/backup/RestoreJournal.h): a committed restore's
// files are put in place before its work folder goes.
//
// Only a program that is alone on the data folder may remove them: another copy could be
// writing them at that moment.
#include <QString>
#include <QStringList>

// Removes the leftovers of interrupted operations from a data folder; the paths removed.
QStringList RemoveLeftovers(const QString& dataFolder);
