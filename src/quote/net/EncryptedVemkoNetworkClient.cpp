/*
 * Adds password-keyed protection to the plain client by building a coder chain and passing it to
 * ExchangeProtected with the socket. The constructor keys the chain from the settings, and
 * SetTransportPassword replaces it as a whole.
 */
#include "quote/net/EncryptedVemkoNetworkClient.h"

#include "quote/net/Cipher.h"
#include "quote/net/CompressZlib.h"
#include "quote/net/TransportPassword.h"

namespace quote {

TEncryptedVemkoNetworkClient::TEncryptedVemkoNetworkClient(QObject* owner)
    : TVemkoNetworkClient(owner)
{
    SetTransportPassword(ConfiguredTransportPassword());
}

TEncryptedVemkoNetworkClient::~TEncryptedVemkoNetworkClient() = default;

void TEncryptedVemkoNetworkClient::SetTransportPassword(const QString& password)
{
    // The chain is built even for an empty password; hasPassword_ is what stops Exchange from
    // using it.
    protection_ = CreateProtection(Windows1252Bytes(password));
    hasPassword_ = !password.isEmpty();
}

// Builds from the innermost coder outwards, because each one takes ownership of the coder behind
// it.
std::unique_ptr<TProtection> TEncryptedVemkoNetworkClient::CreateProtection(const QByteArray& passwordBytes)
{
    const QByteArray key = TransportKey(passwordBytes);
    auto blowfish = std::make_unique<TCipher_Blowfish>(key);
    auto rc6 = std::make_unique<TCipher_RC6>(key, std::move(blowfish));
    return std::make_unique<TCompress_ZLIB>(std::move(rc6));
}

bool TEncryptedVemkoNetworkClient::Exchange(QByteArray& stream)
{
    if (!hasPassword_)
        throw ESocketError("The quotation transport password is not configured");
    return ExchangeProtected(Socket(), stream, *protection_, ExchangeTimeout(), ExchangeTimeout());
}

} // namespace quote
