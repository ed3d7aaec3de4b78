/*
 * Reads the installation description line by line and derives the title and the premium payee from
 * it. Both depend on the edition flag, which stays true when the file cannot be opened.
 */
#include "setup/VersionId.h"

#include "platform/FileNames.h"

#include <QFile>

namespace setup {

TVersionId ReadVersionId(const QString& startFolder)
{
    TVersionId id;
    QFile file(platform::entryIgnoringCase(startFolder, QString::fromLatin1(VersionIdFileName)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return id;
    auto line = [&file] {
        // A description is four short lines; a longer line is cut.
        QByteArray bytes = file.readLine(4096);
        return QString::fromUtf8(bytes).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    };
    // Each call takes the next line, so the order of calls is the file's layout. Past the end a
    // call gives an empty string, which replaces the default policy.
    const QString first = line();
    id.read = true;
    // A first line "TARQ 1.10.00" gives version "1.10.00" and sets the edition flag.
    id.version = first.right(7);
    id.schemeFirmEdition = first.left(4) == QLatin1String("TARQ");
    id.policy = line();
    id.programFolder = line();
    id.dataFolder = line();
    return id;
}

QString SetupTitle(const TVersionId& id)
{
    QString title = id.schemeFirmEdition ? QStringLiteral("Ferrowick ") : QString();
    title += QStringLiteral("Quintarell setup");
    if (id.read)
        title += QStringLiteral(" v") + id.version;
    return title;
}

QString InsurancePayee(const TVersionId& id)
{
    return id.schemeFirmEdition ? QStringLiteral("Ferrowick Warranty Limited") : QStringLiteral("Vemko Insurance Limited");
}

} // namespace setup
