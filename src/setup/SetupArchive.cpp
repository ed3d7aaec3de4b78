/*
 * Turns an archive into a folder tree, and a newly made site into an archive. Unpacking goes over
 * the entry list three times: names are checked, sizes are added up, and then files are written,
 * so a bad name stops the work before the disk is touched. Both directions stop at the first
 * failure and hand its reason back, through the events or the error text.
 */
#include "setup/SetupArchive.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "platform/ZipArchive.h"
#include "schema/Site.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>

namespace setup {
namespace {

// Files of an installation archive are far below this.
constexpr qint64 MaxEntryBytes = qint64(4) << 30;

// Matches a whole path part made of one letter and a colon, such as C:.
bool isDriveName(const QString& part) { return part.size() == 2 && part[1] == u':' && part[0].isLetter(); }

} // namespace

// Rounds down, so 100 appears only when done has reached total or total is not positive: 999 of
// 1000 bytes gives 99.
int UnzipPercent(qint64 done, qint64 total)
{
    if (total <= 0)
        return 100;
    if (done <= 0)
        return 0;
    if (done >= total)
        return 100;
    // done < total <= 2^63 / 100 for any real archive; divide first when it is larger.
    if (done > std::numeric_limits<qint64>::max() / 100)
        return static_cast<int>(done / (total / 100));
    // The test above keeps done * 100 within 64 bits; 1 of 3 gives 100 / 3 = 33.
    return static_cast<int>(done * 100 / total);
}

QString SafeEntryPath(const QString& entryName)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return QString();
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    for (const QString& part : parts)
        if (part == QLatin1String("..") || isDriveName(part) || part.startsWith(QLatin1Char(':')))
            return QString();
    // Dropping "." parts can leave nothing: "./" ends as an empty string, which callers treat as
    // refused. A name like "a\.\b//c" becomes "a/b/c".
    QStringList kept;
    for (const QString& part : parts)
        if (part != QLatin1String("."))
            kept << part;
    return kept.join(QLatin1Char('/'));
}

bool ExtractArchive(const QString& archive, const QString& folder, const QString& password,
                    const TUnzipEvents& events)
{
    // Returns false so that a caller can report the failure and leave in one statement.
    auto skipped = [&](const QString& name, const QString& reason) {
        if (events.fileSkipped)
            events.fileSkipped(name, reason);
        return false;
    };
    auto progress = [&](int percent) {
        if (events.progress)
            events.progress(percent);
    };

    platform::ZipReader reader;
    if (!reader.open(archive, password))
        return skipped(QFileInfo(archive).fileName(), reader.errorText());
    const QStringList entries = reader.entries();
    // Every name is checked before anything is written.
    for (const QString& entry : entries)
        if (SafeEntryPath(entry).isEmpty())
            return skipped(entry, QStringLiteral("The name points outside the folder"));

    qint64 total = 0;
    // A negative size counts as 0, so it cannot lower the total that the percentages are measured
    // against.
    for (const QString& entry : entries)
        total += std::max<qint64>(0, reader.entrySize(entry));
    qint64 done = 0;
    // No percentage equals -1, so the first block is reported whatever its value; later ones only
    // when the whole number changes.
    int shown = -1;
    progress(0);
    for (const QString& entry : entries) {
        const QString path = SafeEntryPath(entry);
        const bool isFolder = entry.endsWith(QLatin1Char('/')) || entry.endsWith(QLatin1Char('\\'));
        // For a file this is the parent folder, since extractTo takes a folder: "a/b.txt" gives
        // "a" below the target, and a name without a slash gives the target itself.
        const QString target = isFolder ? QDir(folder).filePath(path) : QDir(folder).filePath(path.section('/', 0, -2));
        if (!QDir().mkpath(target))
            return skipped(entry, QStringLiteral("The folder ") + target + QStringLiteral(" cannot be created"));
        if (isFolder)
            continue;
        if (events.fileStarted)
            events.fileStarted(path);
        const QString written = reader.extractTo(entry, target, MaxEntryBytes, [&](qint64 n) {
            done += n;
            const int percent = UnzipPercent(done, total);
            if (percent != shown) {
                shown = percent;
                progress(percent);
            }
        });
        // Files unpacked before the failure stay where they are; clearing them up is left to the
        // caller.
        if (written.isEmpty())
            return skipped(path, reader.errorText());
    }
    progress(100);
    return true;
}

bool MakeDataArchive(const QString& archive, const QString& password, QString* error)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        if (error)
            *error = QStringLiteral("No temporary folder can be made");
        return false;
    }
    const QString folder = QDir(work.path()).filePath(QStringLiteral("data"));
    // The copy lies beside the data folder under the database's own file name, the one file that
    // goes into the archive.
    const QString copy = QDir(work.path()).filePath(QString::fromLatin1(db::Database::FolderFileName));
    try {
        // The data folder of a new site; its accounts folder is made when the site is
        // installed, in the period of the year end chosen then.
        schema::makeSite(folder);
        // A snapshot holds every table in one file, whatever the journal still holds.
        db::Database::openFolder(folder)->snapshotTo(copy);
        // The databases are let go while the temporary folder still exists; QTemporaryDir deletes
        // it when work goes out of scope.
        db::Database::forget(db::Database::folderDatabasePath(folder));
        db::Database::forget(db::Database::folderDatabasePath(QDir(folder).filePath(QStringLiteral("Accounts"))));
    } catch (const db::DbError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    platform::ZipWriter zip(archive);
    zip.setPassword(password);
    if (!zip.begin() || !zip.addFile(copy) || !zip.commit()) {
        if (error)
            *error = zip.errorText();
        return false;
    }
    return true;
}

} // namespace setup
