#include "main/shell/InstallSettings.h"

#include <QDir>
#include <QSettings>

TInstallSettings TInstallSettings::Read(const QString& programFolder)
{
    TInstallSettings s;
    QSettings ini(QDir(programFolder).filePath("Installation.ini"), QSettings::IniFormat);
    s.siteNumber = ini.value("Site/Number", s.siteNumber).toString();
    s.schemeSite = ini.value("Site/SchemeSite", s.schemeSite).toBool();
    s.insuranceFirmName = ini.value("Firms/InsuranceServiceName", s.insuranceFirmName).toString();
    s.schemeFirmName = ini.value("Firms/SchemeFirmName", s.schemeFirmName).toString();
    s.schemeFirmAddress = ini.value("Firms/SchemeFirmAddress", s.schemeFirmAddress).toString();
    s.schemeFirmPhoneLine = ini.value("Firms/SchemeFirmPhoneLine", s.schemeFirmPhoneLine).toString();
    return s;
}
