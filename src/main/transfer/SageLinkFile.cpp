#include "main/transfer/SageLinkFile.h"

#include "db/Clock.h"
#include "main/genfunc/CsvFiles.h"
#include "main/genfunc/DateFunctions.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"

#include <QFile>
#include <QHash>

#include <QDir>

namespace {
bool sageOpen = false;
QString sagePath;
}

QString SageFilePath(const QString& programFolder, const QDate& day)
{
    const QString folder = platform::entryIgnoringCase(programFolder, "SageLink");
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

bool AppendSageLinesOnce(const QStringList& lines)
{
    if (!sageOpen)
        return false;
    QByteArray content;
    {
        QFile file(sagePath);
        if (file.open(QIODevice::ReadOnly))
            content = file.readAll();
    }
    if (!content.isEmpty() && !content.endsWith('\n')) {
        const qsizetype whole = content.lastIndexOf('\n') + 1;
        QFile::resize(sagePath, whole);
        content.truncate(whole);
    }
    QHash<QByteArray, int> held;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            ++held[line];
    }
    for (const QString& line : lines) {
        int& count = held[platform::toCodePage1252(line)];
        if (count > 0)
            --count;
        else
            WriteCSVLine(line);
    }
    return true;
}
