#include "main/transfer/SageLinkFile.h"

#include "db/Clock.h"
#include "main/genfunc/CsvFiles.h"
#include "main/genfunc/DateFunctions.h"
#include "platform/FileNames.h"

#include <QDir>

namespace {
bool sageOpen = false;
}

QString SageFilePath(const QString& programFolder, const QDate& day)
{
    const QString folder = platform::entryIgnoringCase(programFolder, "SageLink");
    return QDir(folder).filePath(FormatDateYMD(day) + ".csv");
}

bool OpenSageFile(const QString& programFolder)
{
    CloseSageFile();
    sageOpen = AppendCSVFile(SageFilePath(programFolder, db::today()), "Sage link");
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
