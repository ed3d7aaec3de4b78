#include "main/shell/InstallSettings.h"

#include <QDir>
#include <QSettings>
#include <memory>

TInstallSettings TInstallSettings::Read(const QString& programFolder, const QString& dataFolder)
{
    TInstallSettings s;
    QSettings ini(QDir(programFolder).filePath(InstallSettingsFileName), QSettings::IniFormat);
    std::unique_ptr<QSettings> shared;
    if (!dataFolder.isEmpty() && QDir(dataFolder).exists(InstallSettingsFileName))
        shared = std::make_unique<QSettings>(QDir(dataFolder).filePath(InstallSettingsFileName), QSettings::IniFormat);
    // The workstation's own value, else the site's, else the default.
    const auto value = [&](const char* key, const QVariant& fallback) {
        if (ini.contains(key))
            return ini.value(key);
        return shared ? shared->value(key, fallback) : fallback;
    };
    s.siteNumber = value("Site/Number", s.siteNumber).toString();
    s.schemeSite = value("Site/SchemeSite", s.schemeSite).toBool();
    s.insuranceFirmName = value("Firms/InsuranceServiceName", s.insuranceFirmName).toString();
    s.schemeFirmName = value("Firms/SchemeFirmName", s.schemeFirmName).toString();
    s.schemeFirmAddress = value("Firms/SchemeFirmAddress", s.schemeFirmAddress).toString();
    s.schemeFirmPhoneLine = value("Firms/SchemeFirmPhoneLine", s.schemeFirmPhoneLine).toString();
    return s;
}

bool TInstallSettings::WriteSite(const QString& dataFolder, const QString& siteNumber, bool schemeSite)
{
    QSettings ini(QDir(dataFolder).filePath(InstallSettingsFileName), QSettings::IniFormat);
    ini.setValue("Site/Number", siteNumber);
    ini.setValue("Site/SchemeSite", schemeSite);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool TInstallSettings::WriteSiteNumber(const QString& dataFolder, const QString& siteNumber)
{
    QSettings ini(QDir(dataFolder).filePath(InstallSettingsFileName), QSettings::IniFormat);
    ini.setValue("Site/Number", siteNumber);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool ValidSiteNumber(const QString& siteNumber)
{
    if (siteNumber.isEmpty() || siteNumber.size() > 10)
        return false;
    for (const QChar c : siteNumber)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
