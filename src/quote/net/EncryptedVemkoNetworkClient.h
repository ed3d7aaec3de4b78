#pragma once
// The quotation client whose exchange compresses and enciphers every request and reverses
// the same on every reply. Coder chain, outermost first: TCompress_ZLIB, then RC6, then
// Blowfish, both ciphers keyed with the RIPEMD-256 digest of the transport password.
#include "quote/net/Protection.h"
#include "quote/net/VemkoNetworkClient.h"

#include <memory>

namespace quote {

class TEncryptedVemkoNetworkClient : public TVemkoNetworkClient {
public:
    // Reads the transport password from the settings (ConfiguredTransportPassword).
    explicit TEncryptedVemkoNetworkClient(QObject* owner = nullptr);
    ~TEncryptedVemkoNetworkClient() override;

    // The head of the coder chain.
    TProtection* Protection() const { return protection_.get(); }

    // Re-keys the coder chain with another transport password.
    void SetTransportPassword(const QString& password);
    bool HasTransportPassword() const { return hasPassword_; }

    // Raises ESocketError when no transport password is configured.
    bool Exchange(QByteArray& stream) override;

    // The full coder chain for the given password bytes (code page 1252).
    static std::unique_ptr<TProtection> CreateProtection(const QByteArray& passwordBytes);

private:
    std::unique_ptr<TProtection> protection_;
    bool hasPassword_ = false;
};

} // namespace quote
