/*
 * Collects caption and value pairs about the program, the computer and its memory, ready to be
 * listed. Most values come straight from Qt, while the processor name and the memory figures are
 * parsed from the Linux files under /proc. Each call reads the system again and nothing is cached.
 * Details that cannot be found are replaced by a fallback, shown as zero or left out, so a caller
 * must not count on a fixed number of additional lines.
 */
#include "main/startofday/SystemInformation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QScreen>
#include <QStorageInfo>
#include <QSysInfo>
#include <QThread>
#include <QTimeZone>

namespace {

QString processorType()
{
    // Uses the first "model name" line, since the file repeats it for each logical processor.
    // Where the file or that line is absent, as on many ARM systems, the architecture name is
    // returned instead.
    QFile cpu(QStringLiteral("/proc/cpuinfo"));
    if (cpu.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = cpu.readAll().split('\n');
        for (const QByteArray& line : lines)
            if (line.startsWith("model name")) {
                const int colon = line.indexOf(':');
                if (colon >= 0)
                    return QString::fromLocal8Bit(line.mid(colon + 1)).trimmed();
            }
    }
    return QSysInfo::currentCpuArchitecture();
}

QString currentUser()
{
    // Taken from the environment, so the result is empty when neither variable is set.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return user;
}

} // namespace

TInfoLines SystemInformationLines(const QString& dataFolder)
{
    TInfoLines lines;
    lines << qMakePair(QStringLiteral("Program"), QCoreApplication::applicationFilePath());
    lines << qMakePair(QStringLiteral("Data folder"), QDir::toNativeSeparators(dataFolder));
    lines << qMakePair(QStringLiteral("Operating system"), QSysInfo::prettyProductName());
    lines << qMakePair(QStringLiteral("- Version"), QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion());
    lines << qMakePair(QStringLiteral("Computer name"), QSysInfo::machineHostName());
    lines << qMakePair(QStringLiteral("Current user"), currentUser());
    lines << qMakePair(QStringLiteral("Default language"), QLocale::system().name());
    // This is the number of threads Qt considers ideal, normally the logical processors and not
    // the physical chips.
    lines << qMakePair(QStringLiteral("Processors"), QString::number(QThread::idealThreadCount()));
    lines << qMakePair(QStringLiteral("Processor type"), processorType());
    return lines;
}

TInfoLines AdditionalInformationLines(const QString& dataFolder)
{
    TInfoLines lines;
    // Without a primary screen the three screen lines are left out.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        lines << qMakePair(QStringLiteral("Colour depth"), QString::number(screen->depth()) + QStringLiteral(" bit"));
        lines << qMakePair(QStringLiteral("Screenheight"), QString::number(screen->size().height()) + QStringLiteral(" Pixel"));
        lines << qMakePair(QStringLiteral("Screenwidth"), QString::number(screen->size().width()) + QStringLiteral(" Pixel"));
    }
    lines << qMakePair(QStringLiteral("Temporary directory"), QDir::toNativeSeparators(QDir::tempPath()));
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::currentDateTime();
    lines << qMakePair(QStringLiteral("Timezone"), QString::fromLatin1(zone.id()));
    // The offset comes in seconds and includes daylight saving time at this moment: 3600 becomes
    // 60 min, and zones west of Greenwich give negative values.
    lines << qMakePair(QStringLiteral("Time difference to UTC"),
                       QString::number(zone.offsetFromUtc(now) / 60) + QStringLiteral(" min"));
    const QStorageInfo disk(dataFolder);
    // The line is dropped when no mounted volume can be determined for the data folder. The free
    // figure is what the current user may still use, which can be less than all free blocks.
    if (disk.isValid())
        lines << qMakePair(QStringLiteral("Free disk space"), QString::number(disk.bytesAvailable() / 1024)
                                                                  + QStringLiteral("/ ")
                                                                  + QString::number(disk.bytesTotal() / 1024)
                                                                  + QStringLiteral(" kBytes"));
    return lines;
}

QString TMemoryLine::text() const
{
    return QString::number(freeKb) + QStringLiteral("/ ") + QString::number(totalKb) + QStringLiteral(" kBytes");
}

int TMemoryLine::percentFree() const
{
    // A total of 0 is normal for swap on a computer without any, and must not reach the division.
    if (totalKb <= 0)
        return 0;
    // Integer division rounds down, so 1000 of 3000 gives 33; the clamp keeps odd figures within
    // the range a bar can show.
    return static_cast<int>(std::clamp<qint64>(freeKb * 100 / totalKb, 0, 100));
}

QList<TMemoryLine> MemoryLinesFrom(const QByteArray& meminfo)
{
    QHash<QByteArray, qint64> kb;
    for (const QByteArray& line : meminfo.split('\n')) {
        const int colon = line.indexOf(':');
        // Skips lines without a colon and lines with nothing before it, such as the empty one
        // after the last line break.
        if (colon <= 0)
            continue;
        // simplified() reduces the padding to single blanks, so "MemTotal:   16384 kB" yields the
        // parts "16384" and "kB" and is stored as 16384 under MemTotal. Text that is not a number
        // is stored as 0.
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        kb.insert(line.left(colon).trimmed(), parts.value(0).toLongLong());
    }
    // MemAvailable also counts cache that the kernel can give back, so it is preferred; older
    // kernels do not report it, and MemFree stands in.
    const qint64 physicalFree = kb.contains("MemAvailable") ? kb.value("MemAvailable") : kb.value("MemFree");
    // Linux may promise more memory than this limit, so Committed_AS can exceed it; the free
    // figure below is then held at 0.
    const qint64 commitLimit = kb.value("CommitLimit");
    return {
        {QStringLiteral("Free physical memory"), physicalFree, kb.value("MemTotal")},
        {QStringLiteral("Free virtual memory"), std::max<qint64>(0, commitLimit - kb.value("Committed_AS")), commitLimit},
        {QStringLiteral("Free page memory"), kb.value("SwapFree"), kb.value("SwapTotal")},
    };
}

QList<TMemoryLine> MemoryLines()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    // If the file cannot be opened, the empty text still gives the three lines, with zero figures.
    return MemoryLinesFrom(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}
