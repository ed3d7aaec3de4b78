#pragma once
// Block ciphers of the transport coder chain with their own chaining mode.
//
// The feedback register U starts at the initial vector E(FF..FF) on every coding call.
// A full block P becomes C = E(P xor U), after which U = C xor U; decoding gives
// P = D(C) xor U with the same register update. A final part block of r bytes is
// C = P xor the first r bytes of E(U), in both directions.
#include "quote/net/Protection.h"

namespace CryptoPP {
class BlockCipher;
}

namespace quote {

class TCipher : public TProtection {
public:
    ~TCipher() override;

    int BlockSize() const { return blockSize_; }
    // The block of all 0xFF bytes enciphered once with this cipher's key.
    const QByteArray& InitVector() const { return initVector_; }

protected:
    TCipher(std::unique_ptr<CryptoPP::BlockCipher> encryption,
            std::unique_ptr<CryptoPP::BlockCipher> decryption,
            std::unique_ptr<TProtection> protection);
    QByteArray CodeOwn(const QByteArray& data, Action action) override;

private:
    std::unique_ptr<CryptoPP::BlockCipher> encryption_;
    std::unique_ptr<CryptoPP::BlockCipher> decryption_;
    int blockSize_;
    QByteArray initVector_;
};

// RC6: 128-bit blocks, 20 rounds, key of 16 to 32 bytes.
class TCipher_RC6 : public TCipher {
public:
    explicit TCipher_RC6(const QByteArray& key, std::unique_ptr<TProtection> protection = nullptr);
};

// Blowfish: 64-bit blocks, key of 4 to 56 bytes.
class TCipher_Blowfish : public TCipher {
public:
    explicit TCipher_Blowfish(const QByteArray& key, std::unique_ptr<TProtection> protection = nullptr);
};

} // namespace quote
