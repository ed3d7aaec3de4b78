/*
 * Finds a folder entry by name, letting an exact match win over one that differs in case. With
 * several such entries and no exact one, the first in the directory listing's order is taken.
 */
#include "platform/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString entryIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return dir.filePath(name);
}

bool existsIgnoringCase(const QString& folder, const QString& name)
{
    return QFileInfo::exists(entryIgnoringCase(folder, name));
}

} // namespace platform
