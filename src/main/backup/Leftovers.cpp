#include "main/backup/Leftovers.h"

#include "main/backup/DailyBackup.h"
#include "main/backup/RestoreJournal.h"

#include <QDir>
#include <QFileInfo>

namespace {

void removeMatching(const QString& folder, const QStringList& patterns, QStringList& removed)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    const QFileInfoList entries =
        dir.entryInfoList(patterns, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        // A link is removed itself, never what it points to.
        const bool gone = e.isDir() && !e.isSymLink() ? QDir(e.filePath()).removeRecursively()
                                                      : QFile::remove(e.filePath());
        if (gone)
            removed << e.filePath();
    }
}

} // namespace

QStringList RemoveLeftovers(const QString& dataFolder)
{
    QStringList removed;
    // A restore that was committed is finished first, one that was not is undone; while
    // that cannot be decided its work folder stays.
    const RestoreJournalOutcome restore = SettleRestoreJournal(dataFolder);
    if (restore != RestoreJournalOutcome::None && restore != RestoreJournalOutcome::Pending)
        removed << RestoreJournalPath(dataFolder);
    if (restore == RestoreJournalOutcome::Pending)
        removeMatching(dataFolder, {".rates-*"}, removed);
    else
        removeMatching(dataFolder, {".restore-*", ".rates-*"}, removed);
    removeMatching(BackupFolder(dataFolder), {".snapshot-*", ".receive-*", ".*.part"}, removed);
    return removed;
}
