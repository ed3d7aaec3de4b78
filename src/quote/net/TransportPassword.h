#pragma once
// The transport password shared with the quotation service, and the key made from it.
//
// The password is a deployment setting, looked up in this order:
//   1. the environment variable QN_QUOTE_TRANSPORT_PASSWORD;
//   2. the key "TransportPassword" of the group "Quotation" in the INI file
//      TransportSettingsFile() (by default "Quintarell/quotation.ini" in the user's
//      configuration folder, shared by the three programs).
// It is never written to a log or shown.
#include <QByteArray>
#include <QString>

namespace quote {

inline constexpr char TransportPasswordVariable[] = "QN_QUOTE_TRANSPORT_PASSWORD";
inline constexpr char TransportPasswordKey[] = "Quotation/TransportPassword";

// The INI file that holds the transport password.
QString TransportSettingsFile();
// Points the lookup at another INI file (empty restores the default).
void SetTransportSettingsFile(const QString& path);

// The configured transport password; empty when none is configured.
QString ConfiguredTransportPassword();

// The text in the Windows Latin-1 (1252) code page; characters the code page lacks
// become '?'.
QByteArray Windows1252Bytes(const QString& text);

// The ciphers' key: the RIPEMD-256 digest (32 bytes) of the password's bytes.
QByteArray TransportKey(const QByteArray& passwordBytes);

} // namespace quote
