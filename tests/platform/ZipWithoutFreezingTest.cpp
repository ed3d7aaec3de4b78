// An archive written off the calling thread: the caller keeps handling events, hears each
// file as its turn comes and a bar that follows the bytes, and the archive is whole.
#include "platform/ZipWithoutFreezing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using platform::ZipPositionAt;

TEST(ZipWithoutFreezing, ThePartDoneBecomesTheEntryAndItsBytes)
{
    // Three entries of 100, 900 and 0 bytes: each has a third of the whole.
    const QList<qint64> sizes = {100, 900, 0};
    struct Case {
        double part;
        int entry;
        qint64 done;
    } cases[] = {
        {0.0, 0, 0},        {1.0 / 6, 0, 50},  {1.0 / 3, 1, 100}, {0.5, 1, 550},
        {2.0 / 3, 2, 1000}, {0.9, 2, 1000},    {1.0, 2, 1000},    {-0.5, 0, 0},
    };
    for (const Case& c : cases) {
        const platform::ZipPosition at = ZipPositionAt(sizes, c.part);
        EXPECT_EQ(at.entry, c.entry) << c.part;
        EXPECT_EQ(at.done, c.done) << c.part;
    }
    EXPECT_EQ(ZipPositionAt({}, 0.5).done, 0);
}

TEST(ZipWithoutFreezing, TheCallerKeepsHandlingEventsAndHearsTheFilesAndTheBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A small file, then one large enough to take a while to deflate.
    const QString small = dir.filePath("small.bin");
    const QString large = dir.filePath("large.bin");
    {
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray b(200 * 1024, '\0');
        QRandomGenerator gen(7);
        for (char& c : b)
            c = char(gen.bounded(256));
        f.write(b);
    }
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray b(1024 * 1024, '\0');
        QRandomGenerator gen(9);
        for (int i = 0; i < 24; ++i) {
            for (char& c : b)
                c = char(gen.bounded(64));
            f.write(b);
        }
    }
    const QString archive = dir.filePath("out.zip");
    platform::ZipWriter zip(archive);
    zip.setCompressionLevel(9);
    ASSERT_TRUE(zip.begin());
    ASSERT_TRUE(zip.addFile(small));
    ASSERT_TRUE(zip.addFile(large));

    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    QStringList lines;
    QList<int> percents;
    QThread* heardOn = nullptr;
    const bool written = platform::CommitWithoutFreezing(zip, {small, large}, [&](const QString& line, int percent) {
        heardOn = QThread::currentThread();
        if (!line.isEmpty())
            lines << line;
        if (percent >= 0)
            percents << percent;
    });
    timer.stop();
    ASSERT_TRUE(written) << zip.errorText().toStdString();
    // The timer ran while the archive was written: the caller was not frozen.
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(heardOn, QThread::currentThread());
    EXPECT_EQ(lines, QStringList({"Processing " + small, "Processing " + large}));
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.last(), 100);
    // The bar moves while the large file is deflated, not only at its end.
    int during = 0;
    for (int p : percents)
        during += p > 1 && p < 99 ? 1 : 0;
    EXPECT_GT(during, 3);
    EXPECT_EQ(QProcess::execute("unzip", {"-tqq", archive}), 0);
}
