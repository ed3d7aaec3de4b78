#include "platform/Settings.h"

#include "platform/IniValues.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace platform {
namespace {

QMutex mutex;
QMutex writeMutex; // one write of the file at a time
QString& overridePath()
{
    static QString path;
    return path;
}

} // namespace

QString settingsFile()
{
    QMutexLocker lock(&mutex);
    if (!overridePath().isEmpty())
        return overridePath();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath("Quintarell/Quintarell.ini");
}

void setSettingsFile(const QString& path)
{
    QMutexLocker lock(&mutex);
    overridePath() = path;
}

// Read and written as plain texts (IniValues), never through QSettings: a stored form such
// as "@Variant(...)" in a crafted file would be turned into an object by a recursion without
// end. A value reads back as the text it was written as ("true", "5").
QVariant setting(const QString& key, const QVariant& defaultValue)
{
    const IniValues values(settingsFile());
    return values.contains(key) ? QVariant(values.value(key)) : defaultValue;
}

void setSetting(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&writeMutex);
    IniValues::write(settingsFile(), {{key, value.toString()}});
}

} // namespace platform
