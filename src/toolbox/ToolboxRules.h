#pragma once
// The toolbox's rules without widgets or tables: the month names of accounting periods and
// of month-end archives, the names of the archives it writes and looks for, what a folder
// offers for a restore, a resend or a rebuild, and the warning before a backup outside the
// normal backup folder.
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/MonthEndNames.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace toolbox {

inline constexpr char ProductName[] = "Quintarell";
inline constexpr char BackupArchiveName[] = "MarquentaBackup.Zip";
inline constexpr char ErrorLogArchiveName[] = "ExceptionReport.Zip";
inline constexpr char TransferArchiveName[] = "transfer.zip";
// The names the scheme's service knows these archives by (after the site number).
inline constexpr char BackupRemoteName[] = "MarquentaBackup.ZIP";
inline constexpr char ErrorLogRemoteName[] = "ExceptionReport.ZIP";
inline constexpr char TransferRemoteName[] = "transfer.ZIP";
// The copy of the data a restore keeps before it changes anything: "BeforeRestore" +
// yyyymmddhhmmss + ".Zip" in the data folder's Backup folder.
QString SafetyCopyName(const QDateTime& when);

// The month of an accounting period and its calendar year: "October 2007" for period 1 of
// accounting year 2008 with a September year end. A month below 1 counts as January.
QString AccountingPeriodText(int period, int year, int yearEnd);
// The label of a month-end archive month, counted from October: month 01 of 2008 is
// "October 2007", month 04 of 2008 "January 2008".
QString AccountMY(int month, int year);
// The period before a period: period 1 goes back to period 12 of the year before.
void PreviousPeriod(int& year, int& period);
// The name patterns of the saved month-end reports of the 13 periods before the current one
// ("???" + period key + ".QRP" and ".PDF"), newest first.
QStringList MonthEndReportPatterns(int accYear, int accPeriod);

// The date of a yyyymmdd text; a null date when it is none.
QDate STOD(const QString& text);

// One archive that a folder offers for a restore.
struct TRestoreEntry {
    QString path;  // the archive
    QString label; // shown in the list
    QString user;  // written to the backup log
    bool operator==(const TRestoreEntry&) const = default;
};
// The archives of a folder, in list order: the manual backup, the backup the month end took
// before the period before (accYear, accPeriod), the daily backups and the pre-update
// backups, the pre-update backups and the copies kept before restores (newest first). Files
// without a readable date or version are left out.
QList<TRestoreEntry> GetBackupFiles(const QString& folder, int accYear, int accPeriod);

// One month offered for a resend or a rebuild.
struct TMonthOffer {
    QString file;          // the archive (name only)
    QString label;         // the month
    QString reportPattern; // rebuild only: year + period as in the report names + ".*"
    bool operator==(const TMonthOffer&) const = default;
};
// The month-end archives of the data folder's Backup folder (site code + "*.zip"), newest
// name first. Names without digits where the year and month are read are left out.
QList<TMonthOffer> MonthEndArchives(const QString& dataFolder, const QString& siteNumber);
// The months whose saved insurance declaration ("003*.*" in the MonthEnd folder) has no
// archive yet, newest report name first; one offer per report file.
QList<TMonthOffer> RegenerateOffers(const QString& dataFolder, const QString& siteNumber, int yearEnd);
// The MID spreadsheets of the Export folder (MidSheetPattern), newest first, labelled
// dd/mm/yyyy.
QList<TMonthOffer> MidFiles(const QString& dataFolder);

// The files of a folder whose names match a pattern, without regard to case, sorted by name
// (full paths).
QStringList FilesMatching(const QString& folder, const QString& pattern);

// The warning before a backup into `folder`: empty for the data folder's Backup folder;
// another folder on the data folder's file system and another file system have their texts.
QString BackupWarning(const QString& folder, const QString& dataFolder);

// The toolbox's folders for the file browser: caption, folder and column count.
struct TBrowseFolder {
    QString caption;
    QString folder;
    int columns = 6;
};
QList<TBrowseFolder> BrowseFolders(const QString& programFolder, const QString& dataFolder);

} // namespace toolbox
