/*
 * Decides whether Setup may remove a folder, and does the removing or the setting aside.
 * WriteInstallMarker leaves a file in an installed folder, which RemovalRefusal later accepts as
 * proof that the folder is Setup's. The functions that delete or move make no such check
 * themselves, so RemovalRefusal has to be asked first. Deletion does not descend:
 * EraseFilesAndFolder leaves real subfolders alone, and one that remains keeps the folder from
 * going, so subfolders must be dealt with beforehand.
 */
#include "setup/FolderRemoval.h"

#include "db/Database.h"
#include "main/shell/ProgramPaths.h"
#include "platform/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace setup {
namespace {

QString canonicalOrClean(const QString& path)
{
    // canonicalFilePath resolves links but is empty for a path that does not exist; the cleaned
    // absolute path then stands in.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

// Whether `folder` is `other` or lies above it.
bool isSameOrAbove(const QString& folder, const QString& other)
{
    if (other.isEmpty())
        return false;
    if (folder == other)
        return true;
    // The closing slash makes the match stop at a whole name: "/srv/data" is above "/srv/data/x"
    // but not above "/srv/database". A root already ends with one.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return other.startsWith(prefix);
}

// Whether every entry of the folder is one the counter program makes in its own program
// folder: its folders as real folders, its files as plain files, none of them a link. Such a
// folder is the program folder of a counter program that ran before Setup installed it. What
// those folders hold is never at risk: the removal does not descend into them.
bool holdsOnlyWhatTheProgramMakes(const QString& folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Tested first because isDir() and isFile() follow a link and would answer for its target.
        if (entry.isSymLink())
            return false;
        const QStringList& made = entry.isDir() ? ProgramMadeFolders() : ProgramMadeFiles();
        if (!(entry.isDir() || entry.isFile()) || !made.contains(entry.fileName(), Qt::CaseInsensitive))
            return false;
    }
    // Reached for an empty folder as well; RemovalRefusal deals with that case before it asks.
    return true;
}

bool holdsInstallationFiles(const QString& folder, TInstalledFolder kind)
{
    if (QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(InstallMarkerName))))
        return true;
    // Without a marker, a data folder is known by its database file, a program folder by any one
    // of the signs below.
    if (kind == TInstalledFolder::Data)
        return platform::existsIgnoringCase(folder, QString::fromLatin1(db::Database::FolderFileName));
    return platform::existsIgnoringCase(folder, QStringLiteral("QnRun.ini"))
        || QFileInfo::exists(QDir(folder).filePath(QStringLiteral("qnrun")))
        || QFileInfo::exists(QDir(folder).filePath(QStringLiteral("qntbackup")))
        || holdsOnlyWhatTheProgramMakes(folder);
}

} // namespace

bool WriteInstallMarker(const QString& folder, TInstalledFolder kind, const QString& version)
{
    QSaveFile file(QDir(folder).filePath(QString::fromLatin1(InstallMarkerName)));
    const QByteArray text = QStringLiteral("Quintarell %1 folder installed by the setup program v%2 on %3\n")
                                .arg(kind == TInstalledFolder::Data ? QStringLiteral("data") : QStringLiteral("program"),
                                     version, QDateTime::currentDateTime().toString(Qt::ISODate))
                                .toUtf8();
    // QSaveFile puts the file in place only at commit(), so a failed write leaves no half-written
    // marker and keeps an earlier one.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

QString RemovalRefusal(const QString& folder, TInstalledFolder kind, const QString& startFolder)
{
    // An empty result means the folder may be removed; otherwise it is the message to show. Links
    // are resolved first, so a link to the home folder is refused like the folder itself. The root
    // and home tests come before the marker is looked for, so a marker cannot override them.
    const QString path = canonicalOrClean(folder);
    const QString home = canonicalOrClean(QDir::homePath());
    if (QDir(path).isRoot() || isSameOrAbove(path, home))
        return QStringLiteral("The folder ") + folder + QStringLiteral(" cannot be removed");
    if (!startFolder.isEmpty() && isSameOrAbove(path, canonicalOrClean(startFolder)))
        return QStringLiteral("The folder ") + folder
            + QStringLiteral(" holds the setup program and cannot be removed");
    // Hidden and system entries count too. An empty folder needs no proof of who made it.
    const bool empty = QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!empty && !holdsInstallationFiles(path, kind))
        return QStringLiteral("The folder ") + folder
            + QStringLiteral(" was not installed by the setup program and cannot be removed");
    return QString();
}

void EraseFilesAndFolder(const QString& folder, const QString& startFolder, const TLog& log, QStringList& errors)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString path = dir.filePath(entry.fileName());
        // A link is deleted itself, never what it points to; a real subfolder stays.
        const bool deleted = (!entry.isDir() || entry.isSymLink()) && QFile::remove(path);
        if (deleted) {
            log(QStringLiteral("Deleting ") + path);
        } else {
            const QString line = QStringLiteral("Cannot delete ") + path;
            log(line);
            errors << line;
        }
    }
    // Windows does not remove a folder that is a process's current one, so the program steps out
    // of it first.
    if (!startFolder.isEmpty())
        QDir::setCurrent(startFolder);
    QDir parent(folder);
    // The name must be read before cdUp() turns parent into the folder above. rmdir() removes only
    // an empty folder, so anything left behind makes it fail.
    const QString name = parent.dirName();
    const bool removed = parent.cdUp() && parent.rmdir(name);
    if (removed) {
        log(QStringLiteral("Removing ") + folder);
    } else {
        const QString line = QStringLiteral("Cannot remove ") + folder;
        log(line);
        errors << line;
    }
}

void RemoveEmptySubfolders(const QString& folder, const QStringList& names, const TLog& log)
{
    for (const QString& name : names) {
        const QString path = platform::entryIgnoringCase(folder, name);
        const QFileInfo info(path);
        if (!info.isDir() || info.isSymLink()
            || !QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            continue;
        // A failure here is neither logged nor reported: the folder simply stays.
        if (QDir(folder).rmdir(info.fileName()))
            log(QStringLiteral("Removing ") + path);
    }
}

QString MoveAside(const QString& dataFolder, const QStringList& subfolders, const QDateTime& when, const TLog& log,
                  QStringList& errors)
{
    // cleanPath also drops a trailing slash; with it, the suffix added below would name a folder
    // inside the data folder instead of beside it.
    const QString data = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    // Dots separate the time because Windows allows no colon in a name: "/srv/site" gives
    // "/srv/site saved 2024-05-01 09.30.00".
    const QString saved =
        data + QStringLiteral(" saved ") + when.toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    bool made = false;
    for (const QString& sub : subfolders) {
        const QString path = platform::entryIgnoringCase(data, sub);
        const QFileInfo info(path);
        if (!info.isDir() || info.isSymLink()
            || QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            continue;
        const QString target = QDir(saved).filePath(info.fileName());
        // Made only when the first subfolder worth moving turns up, so no empty folder is left
        // when there is none. If it cannot be made, the next subfolder tries again.
        if (!made && !QDir().mkpath(saved)) {
            const QString line = QStringLiteral("Cannot move ") + path + QStringLiteral(" to ") + target;
            log(line);
            errors << line;
            continue;
        }
        made = true;
        if (QDir().rename(path, target)) {
            log(QStringLiteral("Moving ") + path + QStringLiteral(" to ") + target);
        } else {
            const QString line = QStringLiteral("Cannot move ") + path + QStringLiteral(" to ") + target;
            log(line);
            errors << line;
        }
    }
    // A path here means that the folder was made, not that every move worked; errors tells which
    // failed.
    return made ? saved : QString();
}

} // namespace setup
