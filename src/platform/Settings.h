#pragma once
// The settings file the three programs share: an INI file in the user's configuration
// folder ("Quintarell/Quintarell.ini" under the XDG config home). Values that are secrets
// (table and archive passwords) are read from here and never written to a log or shown.
#include <QString>
#include <QVariant>

namespace platform {

// The settings file now in use.
QString settingsFile();
// Points the settings at another file (tests); an empty path restores the default.
void setSettingsFile(const QString& path);

// A value of the settings file ("Group/Key"); `defaultValue` when the key is absent.
QVariant setting(const QString& key, const QVariant& defaultValue = QVariant());
void setSetting(const QString& key, const QVariant& value);

} // namespace platform
