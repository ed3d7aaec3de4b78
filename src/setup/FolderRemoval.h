#pragma once
// Removing an installed folder: its files one by one with a log line each, the guard that
// keeps a removal to folders that Setup installed, and the saving of the backups and
// month-end files of a data folder before it goes.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace setup {

using TLog = std::function<void(const QString&)>;

// What a folder holds when Setup installed it.
enum class TInstalledFolder { Data, Program };

// The marker file Setup leaves in each folder it installs.
inline constexpr char InstallMarkerName[] = ".quintarell-setup";
// Writes the marker (what the folder is, the version, when); false when it cannot.
bool WriteInstallMarker(const QString& folder, TInstalledFolder kind, const QString& version);

// Why the folder must not be removed, or empty when it may: a root, the home folder or a
// folder above it, the folder Setup runs from, and any folder that holds neither the marker
// nor the files of an installation (the database of a data folder; QnRun.ini or one of the
// programs of a program folder) and is not empty. A program folder that holds only what the
// counter program makes in its own folder (ProgramMadeFolders, ProgramMadeFiles) may go.
QString RemovalRefusal(const QString& folder, TInstalledFolder kind, const QString& startFolder);

// Deletes every entry of the folder ("Deleting " + path, or "Cannot delete " + path, which
// is also added to errors; subfolders are not deleted), makes the start folder the current
// folder and removes the folder ("Removing " + folder, or "Cannot remove " + folder when it
// is not empty). A folder that does not exist is left alone.
void EraseFilesAndFolder(const QString& folder, const QString& startFolder, const TLog& log, QStringList& errors);

// Removes each named subfolder of the folder (found whatever the case of its name) that is
// empty, logging "Removing " + path; one that holds anything, or is a link, is left for the
// folder's own removal to report.
void RemoveEmptySubfolders(const QString& folder, const QStringList& names, const TLog& log);

// Moves the named subfolders of the data folder that hold anything into one dated folder
// beside it (data folder name + " saved " + yyyy-mm-dd hh.mm.ss), logging "Moving " + path
// + " to " + target; a failure is logged and added to errors. Returns the dated folder, or
// empty when nothing was moved.
QString MoveAside(const QString& dataFolder, const QStringList& subfolders, const QDateTime& when, const TLog& log,
                  QStringList& errors);

} // namespace setup
