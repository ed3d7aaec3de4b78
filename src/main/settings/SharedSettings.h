#pragma once
// Settings of the installation that the three programs share, kept in the shared settings
// file (platform::settingsFile()). The table passwords are secrets: they are read from
// here only, never written to a log or shown. Their defaults live in SharedSettings.cpp and
// nowhere else.
#include <QString>
#include <QStringList>

// The data-table password: encrypted data tables, backup archives and transfer tables.
// Key "Tables/DataPassword".
QString DataTablePassword();
// The settings-table password: encrypted settings tables, the file-transfer login among
// them. Key "Tables/SettingsPassword".
QString SettingsTablePassword();

// Limits of the file transfers (group "Transfer").
struct TTransferSettings {
    int connectSeconds = 30;                  // ConnectTimeout: wait for the server to answer
    int stallSeconds = 60;                    // StallTimeout: a transfer without progress this long is broken
    qint64 maxDownloadBytes = qint64(1) << 30; // MaxDownloadBytes: larger downloads are refused
};
TTransferSettings TransferSettings();

// The web sites behind the main window's two logos (group "Links"; empty: none set up).
QString InsuranceServiceWebAddress(); // Links/InsuranceServiceSite
QString SchemeFirmWebAddress();       // Links/SchemeFirmSite

// The monthly summary of a location of the scheme firm (group "MonthlySummary"): the firm's
// heading lines ("FirmHeading", lines separated by "|"; none set: the layout uses the firm's
// name and address of the installation) and the footnote under the fees on the firm's output
// VAT and the location's input VAT ("VatFootnote").
QStringList MonthlySummaryFirmHeading();
QString MonthlySummaryVatFootnote();
