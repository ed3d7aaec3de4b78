/*
 * Reads and rewrites four values in another program's INI file, found by a path that can be
 * overridden in the shared settings. Reading and writing each look the path up again and stop
 * quietly when no file is there. What is read carries a presence flag per value, so a caller can
 * tell a missing value from an empty one.
 */
#include "toolbox/ToolboxRegistry.h"

#include "platform/IniValues.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace toolbox {

namespace {
const char RemoteServer[] = "Remote Server";
const char AutoConnect[] = "Auto Connect";
const char LocalServer[] = "Local Server";
const char SiteId[] = "Site ID";
} // namespace

QString RegistryFile()
{
    const QString fallback =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("Brastu/Vemko.ini");
    return platform::setting("Toolbox/QuotationClientSettings", fallback).toString();
}

// The quotation client's file is read and written as plain texts (platform::IniValues), never
// through QSettings, which turns a crafted "@Variant(...)" value into an object by a recursion
// without end.
TRegistryDetails GetRegistryDetails()
{
    TRegistryDetails d;
    const QString file = RegistryFile();
    // Without the file the defaults go back: keyExists false and connection type 1.
    if (!QFileInfo(file).isFile())
        return d;
    d.keyExists = true;
    const platform::IniValues s(file);
    d.remoteServerPresent = s.contains(RemoteServer);
    d.remoteServer = s.value(RemoteServer);
    d.autoConnectPresent = s.contains(AutoConnect);
    // Text that is no number reads as 0 and larger numbers are cut to 2, so "7" gives 2; a missing
    // value keeps the default of 1.
    if (d.autoConnectPresent)
        d.autoConnect = std::clamp(s.value(AutoConnect).trimmed().toInt(), 0, 2);
    d.localServerPresent = s.contains(LocalServer);
    d.siteIdPresent = s.contains(SiteId);
    return d;
}

void UpdateRegistryDetails(const TRegistryDetails& shown, const QString& siteId)
{
    const QString file = RegistryFile();
    if (!QFileInfo(file).isFile())
        return;
    const platform::IniValues s(file);
    // The file's present content decides what is written, not the presence flags in `shown`.
    QList<QPair<QString, QString>> values;
    if (s.contains(SiteId))
        values << qMakePair(QString(SiteId), siteId);
    if (s.contains(RemoteServer))
        values << qMakePair(QString(RemoteServer), shown.remoteServer);
    values << qMakePair(QString(AutoConnect), QString::number(shown.autoConnect));
    values << qMakePair(QString(LocalServer), QString("1"));
    platform::IniValues::write(file, values);
}

QStringList ConnectionTypes()
{
    // Three captions, in the order of the values 0 to 2 that GetRegistryDetails lets through.
    return {"Never try and connect to the internet",
            "Only connect to the internet if the scoring cache is invalid (recommended)",
            "Always attempt to connect to the internet"};
}

} // namespace toolbox
