/*
 * Reads the installation settings from two ini files, with the program folder's file taking
 * precedence over the data folder's, and writes the site keys to the data folder's file only. A
 * value written here therefore stays hidden on a workstation whose own file holds the same key.
 */
#include "main/shell/InstallSettings.h"

#include "platform/IniValues.h"

#include <QDir>

TInstallSettings TInstallSettings::Read(const QString& programFolder, const QString& dataFolder)
{
    TInstallSettings s;
    // Read as plain texts: the data folder's file is shared by every workstation of the site.
    const platform::IniValues ini(QDir(programFolder).filePath(InstallSettingsFileName));
    const platform::IniValues shared(dataFolder.isEmpty() ? QString()
                                                          : QDir(dataFolder).filePath(InstallSettingsFileName));
    // The workstation's own value, else the site's, else the default.
    const auto value = [&](const char* key, const QString& fallback) {
        // Presence of the key decides, not its content: a key in the workstation's file wins
        // whatever its value.
        if (ini.contains(key))
            return ini.value(key);
        return shared.value(key, fallback);
    };
    // The members still hold their initial values here, so each serves as its own fallback.
    s.siteNumber = value("Site/Number", s.siteNumber);
    s.schemeSite = ini.contains("Site/SchemeSite") ? ini.boolValue("Site/SchemeSite", s.schemeSite)
                                                   : shared.boolValue("Site/SchemeSite", s.schemeSite);
    s.insuranceFirmName = value("Firms/InsuranceServiceName", s.insuranceFirmName);
    s.schemeFirmName = value("Firms/SchemeFirmName", s.schemeFirmName);
    s.schemeFirmAddress = value("Firms/SchemeFirmAddress", s.schemeFirmAddress);
    s.schemeFirmPhoneLine = value("Firms/SchemeFirmPhoneLine", s.schemeFirmPhoneLine);
    return s;
}

bool TInstallSettings::WriteSite(const QString& dataFolder, const QString& siteNumber, bool schemeSite)
{
    return platform::IniValues::write(QDir(dataFolder).filePath(InstallSettingsFileName),
                                      {{"Site/Number", siteNumber}, {"Site/SchemeSite", schemeSite ? "true" : "false"}});
}

bool TInstallSettings::WriteSiteNumber(const QString& dataFolder, const QString& siteNumber)
{
    return platform::IniValues::write(QDir(dataFolder).filePath(InstallSettingsFileName),
                                      {{"Site/Number", siteNumber}});
}

bool ValidSiteNumber(const QString& siteNumber)
{
    if (siteNumber.isEmpty() || siteNumber.size() > 10)
        return false;
    // Compared with the plain digits because QChar::isDigit would also accept digits of other
    // scripts. "0012345678" passes with its leading zeros; "12 34" fails on the space.
    for (const QChar c : siteNumber)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
