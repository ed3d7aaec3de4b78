#include "toolbox/ToolboxRegistry.h"

#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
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

TRegistryDetails GetRegistryDetails()
{
    TRegistryDetails d;
    const QString file = RegistryFile();
    if (!QFileInfo(file).isFile())
        return d;
    d.keyExists = true;
    QSettings s(file, QSettings::IniFormat);
    d.remoteServerPresent = s.contains(RemoteServer);
    d.remoteServer = s.value(RemoteServer).toString();
    d.autoConnectPresent = s.contains(AutoConnect);
    if (d.autoConnectPresent)
        d.autoConnect = std::clamp(s.value(AutoConnect).toInt(), 0, 2);
    d.localServerPresent = s.contains(LocalServer);
    d.siteIdPresent = s.contains(SiteId);
    return d;
}

void UpdateRegistryDetails(const TRegistryDetails& shown, const QString& siteId)
{
    const QString file = RegistryFile();
    if (!QFileInfo(file).isFile())
        return;
    QSettings s(file, QSettings::IniFormat);
    if (!s.contains(AutoConnect))
        s.setValue(AutoConnect, shown.autoConnect);
    if (!s.contains(LocalServer))
        s.setValue(LocalServer, 1);
    if (s.contains(SiteId))
        s.setValue(SiteId, siteId);
    if (s.contains(RemoteServer))
        s.setValue(RemoteServer, shown.remoteServer);
    s.setValue(AutoConnect, shown.autoConnect);
    s.setValue(LocalServer, 1);
    s.sync();
}

QStringList ConnectionTypes()
{
    return {"Never try and connect to the internet",
            "Only connect to the internet if the scoring cache is invalid (recommended)",
            "Always attempt to connect to the internet"};
}

} // namespace toolbox
