#pragma once
// Writing a zip archive without freezing the windows: the part of ZipWriter that reads,
// deflates and writes the entries (commit) runs on a thread of its own through WaitForWork,
// so the windows stay painted, and its progress comes back to the calling thread by the
// bytes of the files done against their total.
#include "platform/ZipArchive.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace platform {

// Commits `zip` (begun, with `files` added in that order) as above. `progress`, called on the
// calling thread, hears "Processing " + file as each file's turn comes (per cent -1) and the
// per cent of the bytes done (empty line). The result and the errors are those of
// ZipWriter::commit.
bool CommitWithoutFreezing(ZipWriter& zip, const QStringList& files,
                           const std::function<void(const QString& line, int percent)>& progress);

// Where the archive stands when the writer reports `part` (0 to 1) of it done: the writer
// gives each entry an equal share of the whole, in order, and within an entry the part of
// it written. Gives the entry being written and the bytes of the entries done.
struct ZipPosition {
    int entry = 0;
    qint64 done = 0;
};
ZipPosition ZipPositionAt(const QList<qint64>& sizes, double part);

} // namespace platform
