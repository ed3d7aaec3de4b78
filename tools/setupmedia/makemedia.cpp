// qnsetupmedia <folder> <support address>
//
// Writes the files of the installation medium that the setup program reads beside the
// programs: "Data.zip" with the starting tables of a new data folder (encrypted with the
// settings-table password of an installation that names none of its own), "VER.ID" with
// this build's version, and the support link "Quintarell support.desktop".
#include "main/genfunc/Version.h"
#include "main/settings/SharedSettings.h"
#include "platform/DesktopEntry.h"
#include "platform/Settings.h"
#include "setup/SetupArchive.h"
#include "setup/SetupCore.h"
#include "setup/VersionId.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int fail(const QString& text)
{
    std::fprintf(stderr, "qnsetupmedia: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail("usage: qnsetupmedia <folder> <support address>");
    const QDir folder(args[1]);
    if (!QDir().mkpath(folder.path()))
        return fail("The folder " + folder.path() + " cannot be created");

    // The defaults, whatever the settings file of the user who builds says.
    QTemporaryDir noSettings;
    platform::setSettingsFile(QDir(noSettings.path()).filePath("none.ini"));

    QString error;
    if (!setup::MakeDataArchive(folder.filePath(setup::DataArchiveName), SettingsTablePassword(), &error))
        return fail(error);

    QSaveFile versionId(folder.filePath(setup::VersionIdFileName));
    const QByteArray lines = ("TARQ " + VersionNumber() + "\nXXXX\nTarqProg\nTarqData\n").toUtf8();
    if (!versionId.open(QIODevice::WriteOnly) || versionId.write(lines) != lines.size() || !versionId.commit())
        return fail("VER.ID cannot be written: " + versionId.errorString());

    platform::DesktopEntry link;
    link.kind = platform::DesktopEntry::Link;
    link.name = "Quintarell support";
    link.url = args[2];
    if (!platform::writeDesktopEntry(folder.filePath(setup::SupportLinkFileName), link, &error))
        return fail("The support link cannot be written: " + error);
    return 0;
}
