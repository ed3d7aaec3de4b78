/*
 * Finds the transport password and turns it into a cipher key. The environment is consulted first,
 * then the INI file, whose path can be overridden at run time. The override is shared state behind
 * a mutex.
 */
#include "quote/net/TransportPassword.h"

#include "platform/CodePage1252.h"
#include "platform/IniValues.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

#include <cryptopp/ripemd.h>

namespace quote {

namespace {

// Guards settingsFileOverride; the path is returned by value, so the lock is not held while the
// INI file is read.
QMutex settingsMutex;
QString settingsFileOverride;

} // namespace

QString TransportSettingsFile()
{
    QMutexLocker lock(&settingsMutex);
    if (!settingsFileOverride.isEmpty())
        return settingsFileOverride;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath("Quintarell/quotation.ini");
}

void SetTransportSettingsFile(const QString& path)
{
    QMutexLocker lock(&settingsMutex);
    settingsFileOverride = path;
}

QString ConfiguredTransportPassword()
{
    // A variable that is set but empty counts as unset and falls through to the INI file.
    const QString fromEnvironment = qEnvironmentVariable(TransportPasswordVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // A plain text, never a stored object (see platform/IniValues.h).
    return platform::IniValues(TransportSettingsFile()).value(TransportPasswordKey);
}

QByteArray Windows1252Bytes(const QString& text) { return platform::toCodePage1252(text); }

QByteArray TransportKey(const QByteArray& passwordBytes)
{
    // The digest depends on bytes, not characters, so the same text encoded differently gives a
    // different key.
    CryptoPP::RIPEMD256 hash;
    QByteArray digest(int(CryptoPP::RIPEMD256::DIGESTSIZE), Qt::Uninitialized);
    hash.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                         reinterpret_cast<const CryptoPP::byte*>(passwordBytes.constData()),
                         size_t(passwordBytes.size()));
    return digest;
}

} // namespace quote
