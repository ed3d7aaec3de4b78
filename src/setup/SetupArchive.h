#pragma once
// Unpacking an installation archive into a folder, with the progress the setup window shows,
// and making the data archive of the installation medium.
#include <QString>
#include <functional>

namespace setup {

// What the unpacking reports while it runs.
struct TUnzipEvents {
    std::function<void(const QString& name)> fileStarted;                        // each new file
    std::function<void(int percent)> progress;                                    // 0 to 100
    std::function<void(const QString& name, const QString& reason)> fileSkipped;  // a file that failed
};

// The percentage of `done` bytes of `total`, in 64 bits (right for archives of any size).
int UnzipPercent(qint64 done, qint64 total);

// The folder path an entry name stands for inside the target folder ('\' counts as '/'):
// empty (refused) for an absolute name, a drive name, or a name with a ".." part.
QString SafeEntryPath(const QString& entryName);

// Unpacks every entry of the archive into the folder (subfolders of entries included),
// overwriting files of the same name. Stops at the first file that fails, after reporting
// it; false then, and when the archive itself cannot be read (reported as a skipped file
// named after the archive).
bool ExtractArchive(const QString& archive, const QString& folder, const QString& password,
                    const TUnzipEvents& events);

// The data archive: the starting tables of a new data folder (its database file), made in
// a temporary folder and packed, encrypted with the password. False with the reason in
// `error` when it cannot be made.
bool MakeDataArchive(const QString& archive, const QString& password, QString* error);

} // namespace setup
