#include "quote/net/TransportPassword.h"

#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <cryptopp/ripemd.h>

namespace quote {

namespace {

QMutex settingsMutex;
QString settingsFileOverride;

// Code points of the bytes 0x80 to 0x9F in code page 1252; the five undefined bytes map
// to the control characters of the same value, as the Windows conversion does.
constexpr char16_t HighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char toWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (HighTable[i] == c)
            return char(0x80 + i);
    return '?';
}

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
    const QString fromEnvironment = qEnvironmentVariable(TransportPasswordVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QSettings settings(TransportSettingsFile(), QSettings::IniFormat);
    return settings.value(TransportPasswordKey).toString();
}

QByteArray Windows1252Bytes(const QString& text)
{
    QByteArray out;
    const QList<uint> codes = text.toUcs4();
    out.reserve(codes.size());
    for (uint c : codes)
        out.append(toWindows1252(char32_t(c)));
    return out;
}

QByteArray TransportKey(const QByteArray& passwordBytes)
{
    CryptoPP::RIPEMD256 hash;
    QByteArray digest(int(CryptoPP::RIPEMD256::DIGESTSIZE), Qt::Uninitialized);
    hash.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                         reinterpret_cast<const CryptoPP::byte*>(passwordBytes.constData()),
                         size_t(passwordBytes.size()));
    return digest;
}

} // namespace quote
