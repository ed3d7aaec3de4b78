#include "main/shell/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
QString quintarellHome()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("Quintarell");
}
} // namespace

QString DefaultProgramFolder() { return QDir(quintarellHome()).filePath("QnRun"); }

QStringList ProgramMadeFolders()
{
    return {QString::fromLatin1(SageLinkFolderName), QString::fromLatin1(WorkTablesFolderName)};
}

QStringList ProgramMadeFiles()
{
    return {QString::fromLatin1(QuotationReplyFileName), QString::fromLatin1(QuotationRequestFileName)};
}

QString DefaultDataFolder() { return QDir(quintarellHome()).filePath("TarqData"); }

QString RunProgramFolder(const QString& executableFolder)
{
    if (!executableFolder.isEmpty() && QFile::exists(QDir(executableFolder).filePath("QnRun.ini")))
        return executableFolder;
    return DefaultProgramFolder();
}

QnRunIniDetails GetMarquentaInidetails(const QString& programFolder)
{
    QnRunIniDetails d;
    QFile file(QDir(programFolder).filePath("QnRun.ini"));
    if (!file.exists())
        return d;
    d.present = true;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        d.readable = false;
        return d;
    }
    // Only the first two lines count; a long file is not read further.
    QByteArray line = file.readLine(64 * 1024);
    if (!line.isNull()) {
        d.hasFirstLine = true;
        d.dataFolder = QString::fromUtf8(line).remove('\n').remove('\r');
        line = file.readLine(64 * 1024);
        if (!line.isNull())
            d.remote = QString::fromUtf8(line).remove('\n').remove('\r') == QLatin1String("Remote=Yes");
    }
    return d;
}

QString ResolveDataFolder(const QString& commandLineFolder, const QnRunIniDetails& ini)
{
    // A settings file replaces the command line's folder with its line 1; a file without a
    // line 1 (an empty file) gives an empty folder, which means the default, as an empty line does.
    QString folder = commandLineFolder;
    if (ini.present && ini.readable)
        folder = ini.hasFirstLine ? ini.dataFolder : QString();
    if (folder.isEmpty())
        folder = DefaultDataFolder();
    return folder;
}
