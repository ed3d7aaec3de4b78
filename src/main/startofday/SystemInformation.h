#pragma once
// What the operating system tells about the program, the data and the computer, for the
// about box's information tabs.
#include <QList>
#include <QPair>
#include <QString>

using TInfoLines = QList<QPair<QString, QString>>;

// "System" tab: the program, the data folder, the operating system and the computer.
TInfoLines SystemInformationLines(const QString& dataFolder);
// "Additional" tab: screen, temporary folder, time zone and the data folder's disk.
TInfoLines AdditionalInformationLines(const QString& dataFolder);

// "Memory" tab: free and total in kBytes.
struct TMemoryLine {
    QString caption;
    qint64 freeKb = 0;
    qint64 totalKb = 0;
    // free + "/ " + total + " kBytes"
    QString text() const;
    // The share that is free, 0 to 100 (the bar under a "Free ..." caption).
    int percentFree() const;
};
// "Free physical memory", "Free virtual memory" (the commit limit), "Free page memory" (swap).
QList<TMemoryLine> MemoryLines();
// Reads /proc/meminfo-style text: kBytes by key.
QList<TMemoryLine> MemoryLinesFrom(const QByteArray& meminfo);
