/*
 * Encrypts data under a password with AES in GCM mode and decrypts it again, holding the whole
 * content in memory. Sealed data is a readable header (mark, version, iteration count, salt,
 * nonce) followed by the encrypted bytes and an authentication tag. SealData writes this layout
 * and UnsealData cuts it at the same offsets, so the two must change together. The file functions
 * wrap them in reading and writing, and OpenTableFile opens a sealed table through a temporary
 * decrypted copy.
 */
#include "db/SealedFile.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Table.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

namespace db {

namespace {

// With the version byte and the four-byte count these sizes make a header of 8 + 1 + 4 + 16 + 12 =
// 41 bytes, which SealHeaderBytes has to equal. Changing one makes files already sealed
// unreadable.
constexpr int SaltBytes = 16;
constexpr int NonceBytes = 12;
constexpr int KeyBytes = 32;
constexpr int MarkBytes = 8;
// A file claiming more rounds than this is not one of ours (and would stall the reader).
constexpr quint32 MaxIterations = 10000000;

const CryptoPP::byte* bytes(const QByteArray& data)
{
    return reinterpret_cast<const CryptoPP::byte*>(data.constData());
}

// The same password, salt and iteration count give the same key, which is why salt and count
// travel in the header. UTF-8 keeps the key independent of the machine's text encoding.
QByteArray deriveKey(const QString& password, const QByteArray& salt, quint32 iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(KeyBytes, Qt::Uninitialized);
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    kdf.DeriveKey(reinterpret_cast<CryptoPP::byte*>(key.data()), size_t(key.size()), 0, bytes(secret),
                  size_t(secret.size()), bytes(salt), size_t(salt.size()), iterations);
    return key;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QString("The file %1 cannot be read: %2").arg(path, file.errorString()), ErrNotFound);
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& data)
{
    // QSaveFile puts the new content in place at commit, so a failed write leaves the old file
    // whole. SealFile depends on this, as it overwrites its own input.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        throw DbError(QString("The file %1 cannot be written: %2").arg(path, out.errorString()), ErrGeneral);
}

} // namespace

bool IsSealedData(const QByteArray& data)
{
    return data.startsWith(QByteArray(SealMark, MarkBytes));
}

// A file that cannot be opened counts as not sealed, so OpenTableFile then takes the plain way.
bool IsSealedFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && IsSealedData(file.read(MarkBytes));
}

QByteArray SealData(const QByteArray& clear, const QString& password)
{
    if (password.isEmpty())
        throw DbError("A file cannot be sealed without a password", ErrGeneral);
    // Salt and nonce are drawn afresh for each call: GCM loses its protection when a nonce is used
    // twice with one key. Sealing the same data twice therefore gives different bytes.
    CryptoPP::AutoSeededRandomPool random;
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QByteArray nonce(NonceBytes, Qt::Uninitialized);
    random.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(salt.data()), size_t(salt.size()));
    random.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(nonce.data()), size_t(nonce.size()));

    QByteArray header(SealMark, MarkBytes);
    header.append(char(SealVersion));
    char count[4];
    // A fixed byte order lets the count be read on a machine of either endianness.
    qToBigEndian(SealIterations, count);
    header.append(count, 4);
    header.append(salt);
    header.append(nonce);

    const QByteArray key = deriveKey(password, salt, SealIterations);
    CryptoPP::GCM<CryptoPP::AES>::Encryption gcm;
    gcm.SetKeyWithIV(bytes(key), size_t(key.size()), bytes(nonce), size_t(nonce.size()));
    std::string sealed;
    try {
        CryptoPP::AuthenticatedEncryptionFilter filter(gcm, new CryptoPP::StringSink(sealed), false, SealTagBytes);
        // The header stays readable but is covered by the tag, so a changed salt or count makes
        // unsealing fail. The filter needs this channel finished before the data begins.
        filter.ChannelPut(CryptoPP::AAD_CHANNEL, bytes(header), size_t(header.size()));
        filter.ChannelMessageEnd(CryptoPP::AAD_CHANNEL);
        filter.ChannelPut(CryptoPP::DEFAULT_CHANNEL, bytes(clear), size_t(clear.size()));
        filter.ChannelMessageEnd(CryptoPP::DEFAULT_CHANNEL);
    } catch (const CryptoPP::Exception& e) {
        throw DbError(QString("The data cannot be sealed: %1").arg(QString::fromStdString(e.what())), ErrGeneral);
    }
    // The filter has put the tag after the encrypted bytes, so the result is longer than the input
    // by the header and the tag.
    return header + QByteArray(sealed.data(), qsizetype(sealed.size()));
}

QByteArray UnsealData(const QByteArray& sealed, const QString& password, const QString& what)
{
    if (!IsSealedData(sealed))
        throw DbError(QString("%1 is not a sealed file").arg(what), ErrGeneral);
    // Must come before the reads at fixed offsets below. Sealed empty data has exactly this size
    // and passes.
    if (sealed.size() < SealHeaderBytes + SealTagBytes)
        throw DbError(QString("%1 is cut short").arg(what), ErrGeneral);
    if (quint8(sealed[MarkBytes]) != SealVersion)
        throw DbError(QString("%1 is sealed in a format this program does not know").arg(what), ErrGeneral);
    const quint32 iterations = qFromBigEndian<quint32>(sealed.constData() + MarkBytes + 1);
    // The count is not yet authenticated here, since checking the tag needs the key derived from
    // it; its range is therefore tested first.
    if (iterations == 0 || iterations > MaxIterations)
        throw DbError(QString("%1 cannot be unsealed: the password is wrong or the file was changed").arg(what),
                      ErrGeneral);
    const QByteArray header = sealed.left(SealHeaderBytes);
    // The salt starts at 8 + 5 = 13 and the nonce at 29, ending at 41 where the body begins.
    const QByteArray salt = sealed.mid(MarkBytes + 5, SaltBytes);
    const QByteArray nonce = sealed.mid(MarkBytes + 5 + SaltBytes, NonceBytes);
    const QByteArray body = sealed.mid(SealHeaderBytes);

    const QByteArray key = deriveKey(password, salt, iterations);
    CryptoPP::GCM<CryptoPP::AES>::Decryption gcm;
    gcm.SetKeyWithIV(bytes(key), size_t(key.size()), bytes(nonce), size_t(nonce.size()));
    std::string clear;
    bool authentic = false;
    try {
        // MAC_AT_END matches where SealData leaves the tag. A tag that does not match throws at
        // the last ChannelMessageEnd, inside this try.
        CryptoPP::AuthenticatedDecryptionFilter filter(
            gcm, new CryptoPP::StringSink(clear),
            CryptoPP::AuthenticatedDecryptionFilter::MAC_AT_END | CryptoPP::AuthenticatedDecryptionFilter::THROW_EXCEPTION,
            SealTagBytes);
        filter.ChannelPut(CryptoPP::AAD_CHANNEL, bytes(header), size_t(header.size()));
        filter.ChannelMessageEnd(CryptoPP::AAD_CHANNEL);
        filter.ChannelPut(CryptoPP::DEFAULT_CHANNEL, bytes(body), size_t(body.size()));
        filter.ChannelMessageEnd(CryptoPP::DEFAULT_CHANNEL);
        authentic = filter.GetLastResult();
    } catch (const CryptoPP::Exception&) {
        authentic = false;
    }
    // Decrypted bytes may already stand in clear before the tag is checked, so they must not be
    // returned without this test. A wrong password and altered data look the same here.
    if (!authentic)
        throw DbError(QString("%1 cannot be unsealed: the password is wrong or the file was changed").arg(what),
                      ErrGeneral);
    return QByteArray(clear.data(), qsizetype(clear.size()));
}

void SealFile(const QString& path, const QString& password)
{
    // Reading and sealing finish before writeAll starts, so an error in either leaves the file
    // untouched.
    writeAll(path, SealData(readAll(path), password));
}

void UnsealFile(const QString& sealedPath, const QString& clearPath, const QString& password)
{
    // Nothing is written to clearPath unless the data proved authentic.
    writeAll(clearPath, UnsealData(readAll(sealedPath), password, "The file " + sealedPath));
}

void OpenTableFile(Table& table, const QString& path, const QString& password)
{
    if (!IsSealedFile(path)) {
        table.setFile(path);
        table.open();
        return;
    }
    // Tested before the work folder is made and the key derived, so a missing password gets its
    // own message.
    if (password.isEmpty())
        throw DbError(QString("The table file %1 is sealed: it opens only with its password").arg(path), ErrGeneral);
    QTemporaryDir work; // removed with the copy when this returns; the open table keeps it
    if (!work.isValid())
        throw DbError(QString("The table file %1 cannot be unsealed: no work folder").arg(path), ErrGeneral);
    // The copy keeps the original file name, in a folder of its own, so copies of equally named
    // files do not collide.
    const QString copy = work.filePath(QFileInfo(path).fileName());
    UnsealFile(path, copy, password);
    table.setFile(copy);
    table.open();
    // The copy's path ends with the work folder, so it is handed to forget, after open has used
    // it.
    Database::forget(copy);
}

} // namespace db
