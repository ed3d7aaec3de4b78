/*
 * Runs a block cipher over data of any length, carrying a one-block register from block to block,
 * and returns as many bytes as it was given. The subclasses only supply a keyed encryptor and
 * decryptor; the base constructor takes the block size and the register's start value from the
 * encryptor. The register is local to a coding call, so calls do not depend on each other.
 */
#include "quote/net/Cipher.h"

#include <cryptopp/blowfish.h>
#include <cryptopp/rc6.h>

namespace quote {

namespace {

// Crypto++ throws from SetKey when the key length does not suit the cipher.
template <class Mode>
std::unique_ptr<CryptoPP::BlockCipher> keyed(const QByteArray& key)
{
    auto c = std::make_unique<Mode>();
    c->SetKey(reinterpret_cast<const CryptoPP::byte*>(key.constData()), size_t(key.size()));
    return c;
}

} // namespace

TCipher::TCipher(std::unique_ptr<CryptoPP::BlockCipher> encryption,
                 std::unique_ptr<CryptoPP::BlockCipher> decryption,
                 std::unique_ptr<TProtection> protection)
    : TProtection(std::move(protection)),
      encryption_(std::move(encryption)),
      decryption_(std::move(decryption)),
      blockSize_(int(encryption_->BlockSize()))
{
    QByteArray ones(blockSize_, char(0xFF));
    initVector_.resize(blockSize_);
    encryption_->ProcessBlock(reinterpret_cast<const CryptoPP::byte*>(ones.constData()),
                              reinterpret_cast<CryptoPP::byte*>(initVector_.data()));
}

TCipher::~TCipher() = default;

QByteArray TCipher::CodeOwn(const QByteArray& data, Action action)
{
    const int bs = blockSize_;
    const qsizetype n = data.size();
    QByteArray out(n, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const CryptoPP::byte*>(data.constData());
    auto* dst = reinterpret_cast<CryptoPP::byte*>(out.data());

    // Sixteen bytes hold the larger of the two block sizes, RC6's 16 against Blowfish's 8; a
    // cipher with bigger blocks would need larger buffers.
    CryptoPP::byte u[16];
    CryptoPP::byte t[16];
    memcpy(u, initVector_.constData(), size_t(bs));

    qsizetype pos = 0;
    for (; pos + bs <= n; pos += bs) {
        const CryptoPP::byte* p = in + pos;
        CryptoPP::byte* c = dst + pos;
        if (action == Action::Encode) {
            for (int i = 0; i < bs; ++i)
                t[i] = p[i] ^ u[i];
            encryption_->ProcessBlock(t, c);
            for (int i = 0; i < bs; ++i)
                u[i] ^= c[i];
        } else {
            decryption_->ProcessBlock(p, t);
            // The register takes in the ciphertext, here the input, just as encoding takes in its
            // output, so both sides stay in step. The plain byte must be computed before u[i]
            // changes.
            for (int i = 0; i < bs; ++i) {
                c[i] = t[i] ^ u[i];
                u[i] ^= p[i];
            }
        }
    }
    // With 8-byte blocks, 20 bytes make two full blocks and a rest of 4. Decoding also uses the
    // encryptor here, since xor with the same E(U) undoes itself; input shorter than one block is
    // handled entirely this way.
    if (pos < n) {
        // Final part block: the same in both directions.
        encryption_->ProcessBlock(u, t);
        for (qsizetype i = 0; pos + i < n; ++i)
            dst[pos + i] = in[pos + i] ^ t[i];
    }
    return out;
}

TCipher_RC6::TCipher_RC6(const QByteArray& key, std::unique_ptr<TProtection> protection)
    : TCipher(keyed<CryptoPP::RC6::Encryption>(key), keyed<CryptoPP::RC6::Decryption>(key),
              std::move(protection))
{
}

TCipher_Blowfish::TCipher_Blowfish(const QByteArray& key, std::unique_ptr<TProtection> protection)
    : TCipher(keyed<CryptoPP::Blowfish::Encryption>(key), keyed<CryptoPP::Blowfish::Decryption>(key),
              std::move(protection))
{
}

} // namespace quote
