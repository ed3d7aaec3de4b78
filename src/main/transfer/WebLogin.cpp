/*
 * Reads and writes the FTP login in the first record of the R15 table, with the password sealed by
 * AES-GCM. The sealing key is derived from the settings table password and a salt. A sealed text
 * is kTag followed by the base64 form of salt, nonce and ciphertext with its check tag, so
 * everything but the key travels with it. ReadWebLogin also accepts a password in clear and tries
 * to write it back sealed; StoreWebLogin always seals.
 */
#include "main/transfer/WebLogin.h"

#include "db/DbError.h"
#include "main/settings/SharedSettings.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

namespace {

const QString kTag = QStringLiteral("QE1$");
// These sizes and the iteration count are not written into the sealed text, so changing one makes
// the texts already stored unreadable.
constexpr int kSaltBytes = 16;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr int kKeyBytes = 32;
constexpr unsigned kIterations = 20000;

using Bytes = QByteArray;
const CryptoPP::byte* in(const Bytes& b) { return reinterpret_cast<const CryptoPP::byte*>(b.constData()); }

// Gives the 32-byte key for a secret and salt by PBKDF2, which is slow on purpose; the result is
// looked up in derived first.
Bytes deriveKey(const QString& key, const Bytes& salt)
{
    // Keys derived lately are kept, so that many texts sealed under one salt (card numbers)
    // are read without deriving the key each time.
    static QMutex mutex;
    static QHash<Bytes, Bytes> derived;
    const Bytes secret = key.toUtf8();
    const Bytes id = secret + '\0' + salt;
    {
        // The lock is not held during the slow derivation. Two threads may then derive the same
        // key at once, which only inserts the same value twice.
        QMutexLocker lock(&mutex);
        if (const auto it = derived.constFind(id); it != derived.constEnd())
            return it.value();
    }
    Bytes out(kKeyBytes, '\0');
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    kdf.DeriveKey(reinterpret_cast<CryptoPP::byte*>(out.data()), out.size(), 0, in(secret), secret.size(), in(salt),
                  salt.size(), kIterations);
    QMutexLocker lock(&mutex);
    // Keeps the store bounded: when it holds 64 keys it is emptied as a whole before the next one
    // goes in.
    if (derived.size() >= 64)
        derived.clear();
    derived.insert(id, out);
    return out;
}

} // namespace

bool IsEncipheredWebPassword(const QString& stored)
{
    return stored.startsWith(kTag);
}

QString EncipherWebPassword(const QString& password, const QString& key)
{
    CryptoPP::AutoSeededRandomPool rng;
    Bytes salt(kSaltBytes, '\0');
    rng.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(salt.data()), salt.size());
    // A random salt for each call means a new key each time, so deriveKey's store helps only when
    // that same text is read again.
    return EncipherWebPassword(password, key, salt);
}

// The salt text may have any length, since its SHA-256 digest is cut to 16 bytes. The same salt
// text gives the same key, so the nonce must be new for each text: GCM must not use a nonce twice
// under one key.
QString EncipherWebPassword(const QString& password, const QString& key, const QByteArray& saltText)
{
    CryptoPP::AutoSeededRandomPool rng;
    // The salt in its stored size; the nonce is fresh for every text.
    const Bytes salt = QCryptographicHash::hash(saltText, QCryptographicHash::Sha256).left(kSaltBytes);
    Bytes nonce(kNonceBytes, '\0');
    rng.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(nonce.data()), nonce.size());
    const Bytes k = deriveKey(key, salt);
    const Bytes plain = password.toUtf8();

    CryptoPP::GCM<CryptoPP::AES>::Encryption e;
    e.SetKeyWithIV(in(k), k.size(), in(nonce), nonce.size());
    std::string sealed;
    // The source pumps everything through within its constructor and deletes the filter and sink
    // itself, so sealed is complete on the next line.
    CryptoPP::StringSource(reinterpret_cast<const CryptoPP::byte*>(plain.constData()), plain.size(), true,
                           new CryptoPP::AuthenticatedEncryptionFilter(e, new CryptoPP::StringSink(sealed), false,
                                                                       kTagBytes));
    // DecipherWebPassword cuts the parts in this order. An 8-byte password gives 16 + 12 + 8 + 16
    // = 52 bytes, which is 72 base64 characters, or 76 with kTag.
    const Bytes all = salt + nonce + Bytes(sealed.data(), qsizetype(sealed.size()));
    return kTag + QString::fromLatin1(all.toBase64());
}

std::optional<QString> DecipherWebPassword(const QString& stored, const QString& key)
{
    if (!IsEncipheredWebPassword(stored))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kTag.size()).trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // 44 bytes is the length for an empty password; anything shorter lacks a part.
    if (!decoded || decoded.decoded.size() < kSaltBytes + kNonceBytes + kTagBytes)
        return std::nullopt;
    const Bytes& all = decoded.decoded;
    const Bytes salt = all.left(kSaltBytes);
    const Bytes nonce = all.mid(kSaltBytes, kNonceBytes);
    const Bytes sealed = all.mid(kSaltBytes + kNonceBytes);
    const Bytes k = deriveKey(key, salt);
    try {
        CryptoPP::GCM<CryptoPP::AES>::Decryption d;
        d.SetKeyWithIV(in(k), k.size(), in(nonce), nonce.size());
        std::string plain;
        CryptoPP::StringSource(in(sealed), sealed.size(), true,
                               new CryptoPP::AuthenticatedDecryptionFilter(
                                   d, new CryptoPP::StringSink(plain),
                                   CryptoPP::AuthenticatedDecryptionFilter::DEFAULT_FLAGS, kTagBytes));
        return QString::fromUtf8(plain.data(), qsizetype(plain.size()));
    } catch (const CryptoPP::Exception&) {
        // The filter throws when the check tag does not match, so a wrong key or an altered text
        // ends here and no partly read password gets out.
        return std::nullopt;
    }
}

namespace {

bool writeLogin(db::Table& r15, const TWebLogin& login, const QString& stored, bool add)
{
    // Checked before the record is touched, because a text cut to the field's width could not be
    // deciphered again.
    if (stored.size() > r15.field("PASSWORD").def().width)
        return false;
    if (add)
        r15.append();
    else
        r15.edit();
    try {
        r15.field("USERID").setAsString(login.user);
        r15.field("PASSWORD").setAsString(stored);
        r15.field("HOST").setAsString(login.host);
        r15.post();
    } catch (...) {
        // Takes the record out of its edit state before the error goes on to the caller.
        r15.cancel();
        throw;
    }
    return true;
}

} // namespace

TWebLogin ReadWebLogin(db::Table& r15)
{
    TWebLogin login;
    r15.first();
    // With no record the login comes back with all its fields empty.
    if (r15.eof())
        return login;
    login.user = r15.field("USERID").asString().trimmed();
    login.host = r15.field("HOST").asString().trimmed();
    const QString stored = r15.field("PASSWORD").asString().trimmed();
    const QString key = SettingsTablePassword();
    if (IsEncipheredWebPassword(stored)) {
        // A password that cannot be deciphered becomes empty, while user and host are still
        // returned.
        login.password = DecipherWebPassword(stored, key).value_or(QString());
    } else {
        login.password = stored;
        if (!stored.isEmpty()) {
            // Stored in clear by an older version: kept enciphered from now on. Another
            // workstation holding the record leaves it for the next reading.
            try {
                // The result is not looked at: the login already read is returned whether or not
                // the record was rewritten.
                writeLogin(r15, login, EncipherWebPassword(stored, key), false);
            } catch (const db::DbError&) {
            }
        }
    }
    return login;
}

bool StoreWebLogin(db::Table& r15, const TWebLogin& login)
{
    r15.first();
    // first() must come before eof(), which then tells whether the table is empty: an empty one
    // gets a new record, otherwise the first is overwritten. False means the sealed password is
    // too wide for its field; table errors are raised.
    return writeLogin(r15, login, EncipherWebPassword(login.password, SettingsTablePassword()), r15.eof());
}
