#pragma once
// Settings of the installation that no table holds: the site number, whether the site runs
// the system as a licensee of the insurance scheme, and the names and address of the scheme
// firm and the insurance service firm. They are kept in "Installation.ini" in the program
// folder; a key that file lacks is taken from the "Installation.ini" of the data folder, which
// every workstation of the site shares; a key neither holds gives the default.
#include <QString>

struct TInstallSettings {
    QString siteNumber;                              // [Site] Number
    bool schemeSite = false;                         // [Site] SchemeSite
    QString insuranceFirmName = "Vemko";             // [Firms] InsuranceServiceName
    QString schemeFirmName = "Ferrowick";            // [Firms] SchemeFirmName
    QString schemeFirmAddress;                       // [Firms] SchemeFirmAddress
    QString schemeFirmPhoneLine;                     // [Firms] SchemeFirmPhoneLine

    static TInstallSettings Read(const QString& programFolder, const QString& dataFolder = QString());
    // Writes the site's own keys (site number and scheme site) into the data folder's file.
    static bool WriteSite(const QString& dataFolder, const QString& siteNumber, bool schemeSite);
    // Writes the site number alone into the data folder's file (the data installation).
    static bool WriteSiteNumber(const QString& dataFolder, const QString& siteNumber);
};

// A site number is what stands in front of every file sent to the scheme's service: one to
// ten digits.
bool ValidSiteNumber(const QString& siteNumber);

// The file name of the installation settings.
inline constexpr const char* InstallSettingsFileName = "Installation.ini";
