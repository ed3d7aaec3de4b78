#include "platform/Settings.h"

#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

namespace platform {
namespace {

QMutex mutex;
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

QVariant setting(const QString& key, const QVariant& defaultValue)
{
    QSettings s(settingsFile(), QSettings::IniFormat);
    return s.value(key, defaultValue);
}

void setSetting(const QString& key, const QVariant& value)
{
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.setValue(key, value);
    s.sync();
}

} // namespace platform
