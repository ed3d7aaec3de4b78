#include "main/transfer/SageLinkFile.h"

#include "db/Clock.h"
#include "main/genfunc/CsvFiles.h"
#include "main/genfunc/DateFunctions.h"
#include "main/shell/ProgramPaths.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <QDir>

namespace {
bool sageOpen = false;
QString sagePath;
}

QString SageFilePath(const QString& programFolder, const QDate& day)
{
    const QString folder = platform::entryIgnoringCase(programFolder, SageLinkFolderName);
    return QDir(folder).filePath(FormatDateYMD(day) + ".csv");
}

bool OpenSageFile(const QString& programFolder)
{
    CloseSageFile();
    sagePath = SageFilePath(programFolder, db::today());
    sageOpen = AppendCSVFile(sagePath, "Sage link");
    return sageOpen;
}

void CloseSageFile()
{
    if (sageOpen)
        CloseCSVFile();
    sageOpen = false;
}

bool SageFileOpen()
{
    return sageOpen;
}

QString SageJournalPath(const QString& sageFile)
{
    const QFileInfo info(sageFile);
    return info.dir().filePath("." + info.fileName() + ".posted");
}

namespace {

// Where each posting's lines begin and end in the day's file (-1: the write never ended).
struct JournalEntry {
    qint64 start = -1;
    qint64 end = -1;
};

QHash<QString, JournalEntry> readJournal(const QString& path)
{
    QHash<QString, JournalEntry> entries;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    // Lines "begin <start> <posting>" and "end <end> <posting>", read one by one. Only whole
    // lines count: a last line without its line end was cut short and is ignored.
    while (!f.atEnd()) {
        QByteArray raw = f.readLine();
        if (!raw.endsWith('\n'))
            break;
        raw.chop(1);
        const QList<QByteArray> parts = raw.split(' ');
        if (parts.size() < 3)
            continue;
        bool ok = false;
        const qint64 offset = parts[1].toLongLong(&ok);
        if (!ok || offset < 0)
            continue;
        const QString posting = QString::fromUtf8(raw.mid(parts[0].size() + parts[1].size() + 2));
        if (parts[0] == "begin")
            entries[posting] = JournalEntry{offset, -1};
        else if (parts[0] == "end" && entries.contains(posting))
            entries[posting].end = offset;
    }
    return entries;
}

// Appends a line to the journal as one write. A last line that lost its line end (the
// program ended while writing it) is ended first, so that it cannot swallow this one.
bool note(const QString& path, const QByteArray& line)
{
    QByteArray text = line + '\n';
    {
        QFile last(path);
        if (last.open(QIODevice::ReadOnly) && last.size() > 0 && last.seek(last.size() - 1) && last.read(1) != "\n")
            text.prepend('\n');
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return f.write(text) == text.size() && f.flush();
}

} // namespace

bool AppendSageLinesOnce(const QString& posting, const QStringList& lines)
{
    if (!sageOpen)
        return false;
    const QString journal = SageJournalPath(sagePath);
    const QHash<QString, JournalEntry> entries = readJournal(journal);
    qint64 size = QFileInfo(sagePath).size();
    const auto it = entries.constFind(posting);
    if (it != entries.constEnd()) {
        if (it->end >= 0 && it->end <= size)
            return true; // written whole by an earlier attempt
        // An attempt cut short: what it wrote goes, when nothing was written after it.
        bool last = it->start <= size;
        for (const JournalEntry& e : entries)
            last = last && (e.start <= it->start);
        if (last && it->start < size) {
            CloseSageFile();
            QFile::resize(sagePath, it->start);
            sageOpen = AppendCSVFile(sagePath, "Sage link");
            if (!sageOpen)
                return false;
            size = it->start;
        }
    }
    const QByteArray postingBytes = posting.toUtf8();
    if (!note(journal, "begin " + QByteArray::number(size) + ' ' + postingBytes))
        return false;
    // A last line without a line end is someone's whole line: it is ended, not removed.
    qint64 expected = size;
    if (size > 0) {
        QFile f(sagePath);
        if (f.open(QIODevice::ReadOnly) && f.seek(size - 1)) {
            const QByteArray tail = f.read(1);
            const char last = tail.isEmpty() ? '\n' : tail[0];
            if (last != '\n' && last != '\r') {
                WriteCSVLine(QString()); // CR LF
                expected += 2;
            }
        }
    }
    for (const QString& line : lines) {
        WriteCSVLine(line);
        expected += platform::toCodePage1252(line).size() + 2;
    }
    // Lines that did not all reach the file are not noted as written: the posting stays to
    // be written again.
    if (QFileInfo(sagePath).size() != expected)
        return false;
    return note(journal, "end " + QByteArray::number(QFileInfo(sagePath).size()) + ' ' + postingBytes);
}
