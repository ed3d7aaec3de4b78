#pragma once
// The quotation-service client's own settings that the toolbox shows and updates: "Remote
// Server", "Auto Connect", "Local Server" and "Site ID". They belong to the client software
// and live in its settings file (an INI file; its path is the shared setting
// "Toolbox/QuotationClientSettings"). The toolbox never creates that file: when it is absent
// nothing is shown or written.
#include <QString>

namespace toolbox {

// The settings file of the quotation-service client.
QString RegistryFile();

struct TRegistryDetails {
    bool keyExists = false;          // the client's settings file exists
    bool autoConnectPresent = false; // "Auto Connect" is set
    bool localServerPresent = false; // "Local Server" is set
    bool remoteServerPresent = false;
    bool siteIdPresent = false;
    QString remoteServer;            // "Remote Server"
    int autoConnect = 1;             // "Auto Connect", 0 to 2; 1 when missing
};

TRegistryDetails GetRegistryDetails();
// Writes the values shown on the Parameters page: "Auto Connect" and "Local Server" = 1 are
// created when missing; "Site ID" := siteId and "Remote Server" only when they exist.
void UpdateRegistryDetails(const TRegistryDetails& shown, const QString& siteId);

// The captions of the connection-type list.
QStringList ConnectionTypes();

} // namespace toolbox
