#pragma once
// Settings of the installation that no table holds: the site number, whether the site runs
// the system as a licensee of the insurance scheme, and the names and address of the scheme
// firm and the insurance service firm. They are kept in "Installation.ini" in the program
// folder; a missing file or key gives the default.
#include <QString>

struct TInstallSettings {
    QString siteNumber;                              // [Site] Number
    bool schemeSite = false;                         // [Site] SchemeSite
    QString insuranceFirmName = "Vemko";             // [Firms] InsuranceServiceName
    QString schemeFirmName = "Ferrowick";            // [Firms] SchemeFirmName
    QString schemeFirmAddress;                       // [Firms] SchemeFirmAddress
    QString schemeFirmPhoneLine;                     // [Firms] SchemeFirmPhoneLine

    static TInstallSettings Read(const QString& programFolder);
};
