/*
 * Answers version queries with the version compiled into this program: the named file has to
 * exist, but its content is not read.
 */
#include "quote/QuoteVersion.h"

#include "quote/VemkoException.h"

#include <QFileInfo>

#ifndef QN_VERSION
#error "QN_VERSION must be defined by the build"
#endif

namespace quote {

QString GetVersionString(const QString& fileName, const QString& key)
{
    // Tested before the key, so a missing file is reported even when the key is unknown too; a
    // directory also fails isFile().
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        throw EOSError(QStringLiteral("The file \"%1\" cannot be found").arg(fileName));
    if (key == QLatin1String("FileVersion") || key == QLatin1String("ProductVersion"))
        return QStringLiteral(QN_VERSION);
    throw EOSError(QStringLiteral("The file \"%1\" has no version text \"%2\"").arg(fileName, key));
}

QString FileVersionOf(const QString& fileName)
{
    return GetVersionString(fileName, QStringLiteral("FileVersion"));
}

} // namespace quote
