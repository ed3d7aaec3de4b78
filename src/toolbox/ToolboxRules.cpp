/*
 * Derives what the toolbox offers and warns about from file names, dates and accounting periods.
 * The list functions share one path: FilesMatching gives the names sorted, fixed character
 * positions yield a date, period or version, and names that don't parse are skipped. Walking a
 * sorted list backwards puts the newest first, because the dates in the names run from year down
 * to day. Nothing is kept between calls, so each call shows the folders as they are at that
 * moment.
 */
#include "toolbox/ToolboxRules.h"

#include "main/backup/DailyBackup.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

namespace toolbox {

namespace {

bool allDigits(const QString& text)
{
    // Plain ASCII digits only; toInt alone would also take a sign or leading blanks. An empty text
    // fails.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString cleanUpper(const QString& folder)
{
    // Makes two spellings of a folder comparable: relative parts, doubled or trailing separators
    // and letter case no longer count.
    return QDir::cleanPath(QDir(folder).absolutePath()).toUpper();
}

// The device of the file system that holds a path (its nearest existing parent).
qint64 deviceOf(const QString& path)
{
    // A backup folder may not exist yet, so the path is climbed until stat succeeds. The root is
    // its own parent, which ends the loop with -1.
    QString p = QDir(path).absolutePath();
    struct stat st {};
    while (::stat(QFile::encodeName(p).constData(), &st) != 0) {
        const QString up = QFileInfo(p).path();
        if (up == p)
            return -1;
        p = up;
    }
    return qint64(st.st_dev);
}

} // namespace

QString AccountingPeriodText(int period, int year, int yearEnd)
{
    // With a September year end (9), period 3 gives 12, December of the year before; period 4
    // gives 13, which wraps to January of the accounting year itself.
    const int n = period + yearEnd;
    int month = n < 13 ? n : n - 12;
    if (month < 1)
        month = 1;
    return MonthName(month) + " " + QString::number(n < 13 ? year - 1 : year);
}

QString AccountMY(int month, int year)
{
    // Months 1 to 3 fall in the year before: 03 of 2008 gives 12, December 2007. From 4 on, three
    // are taken off and the year stays.
    if (month + 9 < 13)
        return MonthName(month + 9) + " " + QString::number(year - 1);
    return MonthName(month - 3) + " " + QString::number(year);
}

void PreviousPeriod(int& year, int& period)
{
    if (--period < 1) {
        period = 12;
        --year;
    }
}

QStringList MonthEndReportPatterns(int accYear, int accPeriod)
{
    QStringList patterns;
    int year = accYear;
    int period = accPeriod;
    for (int i = 0; i < 13; ++i) {
        // Stepping back before use leaves the current period out. From period 1 of 2008 the 13
        // steps run from period 12 of 2007 to period 12 of 2006.
        PreviousPeriod(year, period);
        patterns << "???" + PeriodKey(year, period) + ".QRP" << "???" + PeriodKey(year, period) + ".PDF";
    }
    return patterns;
}

QDate STOD(const QString& text)
{
    // The length and digit test comes first so that the three slices are whole numbers; a day that
    // doesn't exist, such as 20230230, still gives an invalid date from QDate.
    if (text.size() != 8 || !allDigits(text))
        return QDate();
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

QStringList FilesMatching(const QString& folder, const QString& pattern)
{
    const QDir dir(folder);
    QStringList paths;
    // Name filters ignore case unless QDir::CaseSensitive is asked for. Hidden and system entries
    // are included, and a folder that doesn't exist gives an empty list.
    for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

QList<TRestoreEntry> GetBackupFiles(const QString& folder, int accYear, int accPeriod)
{
    QList<TRestoreEntry> list;
    if (platform::existsIgnoringCase(folder, BackupArchiveName))
        list << TRestoreEntry{platform::entryIgnoringCase(folder, BackupArchiveName), "Last manual backup", "Manual"};
    int year = accYear;
    int period = accPeriod;
    // Works on copies, so the month-end archive looked for is that of the period before the
    // current one; for period 1 that is period 12 of the previous year.
    PreviousPeriod(year, period);
    const QString key = PeriodKey(year, period);
    if (platform::existsIgnoringCase(folder, key + ".Zip"))
        list << TRestoreEntry{platform::entryIgnoringCase(folder, key + ".Zip"), "Last month end backup", key};
    for (const QString& path : FilesMatching(folder, "Daily*.*")) {
        const QString name = QFileInfo(path).fileName();
        // The date is read from the end of the name: eight digits, a dot and a three-letter
        // extension make 12 characters. "Daily20240131.Zip" has 17, so the date starts at 5.
        // Shorter names would give a negative start.
        if (name.size() < 12)
            continue;
        const QDate day = STOD(name.mid(name.size() - 12, 8));
        if (!day.isValid() || name[name.size() - 4] != u'.')
            continue;
        const QString text = FormatDateDMY(day);
        list << TRestoreEntry{path, "Daily backup taken on " + text, text};
    }
    for (const QString& path : FilesMatching(folder, "Pre*.*")) {
        const QString name = QFileInfo(path).fileName();
        if (name.size() < 9)
            continue;
        // Five version digits stand before a four-character extension: "Pre30512.Zip" yields
        // "30512", shown as 3.05.12.
        const QString v = name.mid(name.size() - 9, 5);
        if (!allDigits(v))
            continue;
        const QString version = v.left(1) + "." + v.mid(1, 2) + "." + v.mid(3, 2);
        list << TRestoreEntry{path, "Pre " + version + " update backup", version};
    }
    const QStringList copies = FilesMatching(folder, "BeforeRestore*.Zip");
    for (auto it = copies.crbegin(); it != copies.crend(); ++it) {
        const QString name = QFileInfo(*it).fileName();
        // "BeforeRestore" is 13 characters, the time stamp 14 and ".Zip" 4, hence the exact length
        // of 31. This must stay in step with SafetyCopyName, or the copies vanish from the list.
        const QDateTime made = QDateTime::fromString(name.mid(13, 14), "yyyyMMddHHmmss");
        if (name.size() != 31 || !made.isValid())
            continue;
        list << TRestoreEntry{*it,
                              "Data as they were before the restore of " + FormatDateDMY(made.date()) + " at " +
                                  made.toString("HH:mm"),
                              "Undo"};
    }
    return list;
}

QString SafetyCopyName(const QDateTime& when)
{
    // The fixed-width stamp makes name order the same as time order, which GetBackupFiles relies
    // on.
    return "BeforeRestore" + when.toString("yyyyMMddHHmmss") + ".Zip";
}

QList<TMonthOffer> MonthEndArchives(const QString& dataFolder, const QString& siteNumber)
{
    QList<TMonthOffer> offers;
    const QStringList files = FilesMatching(BackupFolder(dataFolder), SiteCode(siteNumber) + "*.zip");
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        const QString name = QFileInfo(*it).fileName();
        // The positions count on a site code of five characters, followed by four of year and two
        // of month: "00123200804.zip" is labelled January 2008. A name that is too short gives
        // shorter slices, which the size tests reject.
        const QString year = name.mid(5, 4);
        const QString month = name.mid(9, 2);
        if (!allDigits(year) || year.size() != 4 || !allDigits(month) || month.size() != 2)
            continue;
        offers << TMonthOffer{name, AccountMY(month.toInt(), year.toInt()), QString()};
    }
    return offers;
}

QList<TMonthOffer> RegenerateOffers(const QString& dataFolder, const QString& siteNumber, int yearEnd)
{
    QList<TMonthOffer> offers;
    const QString backup = BackupFolder(dataFolder);
    const QStringList files = FilesMatching(platform::entryIgnoringCase(dataFolder, "MonthEnd"), "003*.*");
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        const QString name = QFileInfo(*it).fileName();
        const QString year = name.mid(3, 4);
        QString period = name.mid(7, 2);
        // A one-digit period may be padded with a blank; it becomes a zero here so that the digit
        // test accepts it.
        if (period.startsWith(u' '))
            period[0] = u'0';
        if (year.size() != 4 || !allDigits(year) || period.size() != 2 || !allDigits(period))
            continue;
        const int p = period.toInt();
        if (p < 1 || p > 12)
            continue;
        // The archive's name, not the report's period, supplies the label, since the year end goes
        // into that name. A month whose archive is already in the Backup folder is left to
        // MonthEndArchives.
        const QString archive = MonthEndArchiveName(siteNumber, year.toInt(), p, yearEnd);
        if (platform::existsIgnoringCase(backup, archive))
            continue;
        // The pattern is cut from the untouched file name, so a blank in the period stays and the
        // pattern still matches the reports on disk.
        offers << TMonthOffer{archive, AccountMY(archive.mid(9, 2).toInt(), archive.mid(5, 4).toInt()),
                              name.mid(3, 6) + ".*"};
    }
    return offers;
}

QList<TMonthOffer> MidFiles(const QString& dataFolder)
{
    QList<TMonthOffer> offers;
    const QStringList files = FilesMatching(platform::entryIgnoringCase(dataFolder, "Export"), MidSheetPattern);
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        const QString name = QFileInfo(*it).fileName();
        // The first eight characters must be a yyyymmdd date, whatever follows them.
        const QDate day = STOD(name.left(8));
        if (!day.isValid())
            continue;
        offers << TMonthOffer{name, FormatDateDMY(day), QString()};
    }
    return offers;
}

QString BackupWarning(const QString& folder, const QString& dataFolder)
{
    const QString product = ProductName;
    QString warning;
    if (cleanUpper(folder) != cleanUpper(QDir(dataFolder).filePath("Backup")))
        warning = "Are you sure you do not want to backup to the normal backup folder\n"
                  "You may need to note the folder where you are saving this data in case you need to restore from it later";
    // Checked second so that its text replaces the first: a folder on another file system also
    // differs from the Backup folder, and the drive warning is the fuller one.
    if (deviceOf(folder) != deviceOf(dataFolder))
        warning = "You have selected to backup your data to a different drive from where the " + product +
                  " data is stored\n"
                  "Are you sure you do not want to backup to the normal backup folder\n"
                  "You may need to note the folder where you are saving this data in case you need to restore from it later";
    return warning;
}

QList<TBrowseFolder> BrowseFolders(const QString& programFolder, const QString& dataFolder)
{
    // Looks the subfolders up without regard to case, as data folders may spell them differently
    // on a case-sensitive file system.
    auto sub = [&](const QString& name) { return platform::entryIgnoringCase(dataFolder, name); };
    return {{"Program folder", programFolder, 3},     {"Data folder", dataFolder, 6},
            {"Backup folder", sub("Backup"), 6},      {"Month end folder", sub("MonthEnd"), 6},
            {"Exports folder", sub("Export"), 6},     {"Quotations folder", sub("VemkoQuotes"), 2}};
}

} // namespace toolbox
