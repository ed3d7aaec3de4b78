/*
 * Runs ZipWriter::commit through WaitForWork and turns the fraction it reports into file lines and
 * percentages for the caller's callback. ZipPositionAt converts a fraction into an entry and a
 * byte count, which go to `report` directly on the calling thread or otherwise as a queued call on
 * the application object. Queued calls borrow locals of CommitWithoutFreezing, so they are
 * delivered or switched off before it returns.
 */
#include "platform/ZipWithoutFreezing.h"

#include "platform/WaitForWork.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <memory>
#include <numeric>

namespace platform {

ZipPosition ZipPositionAt(const QList<qint64>& sizes, double part)
{
    ZipPosition at;
    const int n = int(sizes.size());
    if (n == 0)
        return at;
    part = std::clamp(part, 0.0, 1.0);
    // With sizes 100 and 300, a part of 0.75 gives x = 1.5: entry 1, half written, so done is 100
    // + 150 = 250.
    const double x = part * n;
    // A part of 1.0 gives x = n, one past the last index, hence the cap.
    at.entry = std::min(n - 1, int(x));
    const qint64 before = std::accumulate(sizes.begin(), sizes.begin() + at.entry, qint64(0));
    const double within = part >= 1.0 ? 1.0 : std::clamp(x - at.entry, 0.0, 1.0);
    at.done = before + qint64(within * double(sizes[at.entry]));
    return at;
}

bool CommitWithoutFreezing(ZipWriter& zip, const QStringList& files,
                           const std::function<void(const QString& line, int percent)>& progress)
{
    // Sizes are matched to archive entries by index, so `files` must list exactly the entries
    // added, in the same order.
    QList<qint64> sizes;
    for (const QString& file : files)
        sizes << QFileInfo(file).size();
    const qint64 total = std::accumulate(sizes.begin(), sizes.end(), qint64(0));
    int announced = -1;
    // On the calling thread: the files whose turn has come, then the bar.
    auto report = [&](const ZipPosition& at) {
        if (!progress)
            return;
        // Reports can skip over small entries; the loop still announces each file once and in
        // order.
        while (announced < at.entry && announced + 1 < files.size())
            progress(QStringLiteral("Processing ") + files[++announced], -1);
        progress(QString(), total > 0 ? int(at.done * 100 / total) : 100);
    };
    QThread* caller = QThread::currentThread();
    // Reports that arrive after the wait (none should) find the caller gone and do nothing.
    auto waiting = std::make_shared<bool>(true);
    zip.setProgress([&sizes, &report, caller, waiting](double part) {
        const ZipPosition at = ZipPositionAt(sizes, part);
        if (QThread::currentThread() == caller) {
            report(at);
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&report, at, waiting] {
                if (*waiting)
                    report(at);
            },
            Qt::QueuedConnection);
    });
    bool written = false;
    WaitForWork([&] { written = zip.commit(); });
    // What the thread reported before it ended is handed on before the wait ends.
    if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == caller)
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
    *waiting = false;
    // The callback refers to `sizes` and `report`, which end with this function, so the writer
    // must not keep it.
    zip.setProgress({});
    return written;
}

} // namespace platform
