// Known answers of the transport coder chain. The expected bytes were worked out from the
// chain's rules with independent implementations of RIPEMD-256, RC6 and Blowfish (each
// checked against its published test vectors) and the zlib library.
#include "quote/net/Cipher.h"
#include "quote/net/CompressZlib.h"
#include "quote/net/EncryptedVemkoNetworkClient.h"
#include "quote/net/TransportPassword.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace quote;

namespace {

const QString CoderPassword = QString::fromUtf8("Quintarell€test");
const QByteArray Key = QByteArray::fromHex("36250178c646db9e0e2ee3b75966b31da41119f61c5eb3263a4e6e69b0763c1a");

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

QByteArray zlHeader(qint32 length)
{
    QByteArray h("ZL");
    char n[4];
    qToLittleEndian<qint32>(length, n);
    return h + QByteArray(n, 4);
}

// The two ciphers alone (what lies behind the compressing coder).
QByteArray encipher(const QByteArray& data)
{
    return TEncryptedVemkoNetworkClient::CreateProtection(Windows1252Bytes(CoderPassword))->Protection()->Encode(data);
}

} // namespace

TEST(TransportKey, IsTheRipemd256DigestOfThePasswordBytes)
{
    EXPECT_EQ(TransportKey("").toHex(), "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d");
    EXPECT_EQ(TransportKey("abc").toHex(), "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65");
    // The euro sign is the single byte 0x80 in code page 1252.
    EXPECT_EQ(Windows1252Bytes(CoderPassword), QByteArray("Quintarell\x80test"));
    EXPECT_EQ(TransportKey(Windows1252Bytes(CoderPassword)), Key);
}

TEST(TransportKey, Windows1252Conversion)
{
    struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"plain ASCII 09", "plain ASCII 09"},
        {QString::fromUtf8("£é") + QChar(0xA0) + QString::fromUtf8("ÿ"), "\xA3\xE9\xA0\xFF"},
        {QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ"), "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"},
        {QString::fromUtf8("‘’“”•–—˜™š›œžŸ"), "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
        {QString(QChar(0x81)) + QChar(0x8D) + QChar(0x9D), "\x81\x8D\x9D"},
        {QString::fromUtf8("Ā€😀"), "?\x80?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Windows1252Bytes(c.text), c.bytes) << c.text.toStdString();
}

TEST(Cipher, InitialVectorIsAllOnesEncipheredOnce)
{
    EXPECT_EQ(TCipher_RC6(Key).InitVector().toHex(), "331755e0df7c81c6297fe936c9cd6ab4");
    EXPECT_EQ(TCipher_Blowfish(Key).InitVector().toHex(), "cf72c04e64f8f093");
    EXPECT_EQ(TCipher_RC6(Key).BlockSize(), 16);
    EXPECT_EQ(TCipher_Blowfish(Key).BlockSize(), 8);
}

TEST(Cipher, FirstBlockIsThePublishedCipherOfPlainXorInitialVector)
{
    // C1 = E(P1 xor IV): feeding P xor IV gives E(P), checked against published vectors.
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
        bool rc6;
    } cases[] = {
        {"0123456789abcdef0112233445566778899aabbccddeeff01032547698badcfe", "02132435465768798a9bacbdcedfe0f1",
         "c8241816f0d7e48920ad16a1674e5d48", true},
        {"00000000000000000000000000000000", "00000000000000000000000000000000", "8fc3a53656b1f778c129df4e9848a41e",
         true},
        {"0000000000000000", "0000000000000000", "4ef997456198dd78", false},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866fd5b85ecb8a", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TCipher> cipher;
        if (c.rc6)
            cipher = std::make_unique<TCipher_RC6>(hex(c.key));
        else
            cipher = std::make_unique<TCipher_Blowfish>(hex(c.key));
        QByteArray p = hex(c.plain);
        for (int i = 0; i < p.size(); ++i)
            p[i] = char(p[i] ^ cipher->InitVector()[i]);
        EXPECT_EQ(cipher->Encode(p).toHex(), QByteArray(c.cipher)) << c.key;
    }
}

TEST(Cipher, ChainingWithPartBlockAtTheEnd)
{
    // 37 bytes: two RC6 blocks and a part block of 5; four Blowfish blocks and a part of 5.
    QByteArray raw;
    for (int i = 0; i < 37; ++i)
        raw.append(char(i));
    TCipher_RC6 rc6(Key);
    TCipher_Blowfish blowfish(Key);
    const QByteArray rc6Coded = rc6.Encode(raw);
    const QByteArray blowfishCoded = blowfish.Encode(raw);
    EXPECT_EQ(rc6Coded.toHex(), "b12cd7d96529ed95ea2e2b719e4c39f3963c8587774b68c825a952c05a2fbedb6b84e27ab9");
    EXPECT_EQ(blowfishCoded.toHex(), "08ebf6cd4c143a4924429bea2b4273dc71d2cd2cfc01ce14efb389b5612a9eda6bb813c14b");
    EXPECT_EQ(rc6.Decode(rc6Coded), raw);
    EXPECT_EQ(blowfish.Decode(blowfishCoded), raw);
    // The register restarts with every call: the same input codes the same way again.
    EXPECT_EQ(rc6.Encode(raw), rc6Coded);
    // A message shorter than a block is one part block: P xor E(IV), where E(IV) is the
    // coding of a zero block (E(0 xor IV)).
    for (TCipher* cipher : {static_cast<TCipher*>(&rc6), static_cast<TCipher*>(&blowfish)}) {
        const QByteArray eIv = cipher->Encode(QByteArray(cipher->BlockSize(), '\0'));
        QByteArray expected = raw.left(5);
        for (int i = 0; i < 5; ++i)
            expected[i] = char(expected[i] ^ eIv[i]);
        EXPECT_EQ(cipher->Encode(raw.left(5)), expected);
    }
}

TEST(CoderChain, KnownAnswersOfWholeRequests)
{
    struct Case {
        QByteArray document;
        const char* compressed; // "ZL", length, zlib stream (before enciphering)
        const char* coded;      // after RC6 then Blowfish
    } cases[] = {
        // An empty request still has the header and an empty zlib stream; 14 bytes: RC6 sees
        // only a part block, Blowfish one block and a part block.
        {QByteArray(), "5a4c0000000078da030000000001", "4842fae467e7dab10ead29cab536"},
        // 24 bytes: RC6 ends with a part block, Blowfish sees whole blocks only.
        {"Rental 100", nullptr, "fe6aff82663591c0b0e7853097c65d4ffa94678b4ae20879"},
        // 96 bytes: whole blocks for both.
        {"<?xml version=\"1.0\"?>\n<root><BrqXMLMessage>Quotation transport known answer</BrqXMLMessage></root>\n",
         "5a4c6300000078dab3b1afc8cd51284b2d2acecccfb35532d43350b2b7e3b229cacf2fb1b3712a2a8cf0f5f14d2d2e4e4c4fb50b2ccd2f"
         "492c012a5328294acc2b2ec82f2a51c8cecb2fcf5300f2ca538b6cf451d5dbe8834de10200b37422e6",
         "51adf7e031ccb0fea2bccdd3bcc1ec2a6181686a6f15f3acee615e7e3e06e8d249d499bc8bb53999d7d3f4e1c6613a79d1736fc2e7fbd5"
         "bb1a132dfdf07f3adc23023e098acd62125710b72b7ed0a843d5840b01ea4808b74cd257a9af6d59f6"},
    };
    auto chain = TEncryptedVemkoNetworkClient::CreateProtection(Windows1252Bytes(CoderPassword));
    for (const Case& c : cases) {
        const QByteArray coded = chain->Encode(c.document);
        EXPECT_EQ(coded.toHex(), QByteArray(c.coded)) << c.document.constData();
        if (c.compressed) {
            EXPECT_EQ(chain->Protection()->Decode(coded).toHex(), QByteArray(c.compressed));
        }
        // A length of 0 in the header is handed on unchanged, so an empty document comes
        // back as its own header and empty zlib stream.
        EXPECT_EQ(chain->Decode(coded), c.document.isEmpty() ? hex(c.compressed) : c.document);
    }
}

TEST(CoderChain, RoundTripsOfManyLengths)
{
    auto chain = TEncryptedVemkoNetworkClient::CreateProtection(Windows1252Bytes(CoderPassword));
    for (int n : {1, 7, 8, 9, 15, 16, 17, 31, 33, 4095, 4096, 4097, 8193, 100000}) {
        QByteArray doc(n, Qt::Uninitialized);
        for (int i = 0; i < n; ++i)
            doc[i] = char((i * 7919) >> 3);
        EXPECT_EQ(chain->Decode(chain->Encode(doc)), doc) << n;
    }
}

TEST(CoderChain, ReplyWithoutUsableHeaderIsHandedOnUnchanged)
{
    auto chain = TEncryptedVemkoNetworkClient::CreateProtection(Windows1252Bytes(CoderPassword));
    const QByteArray cases[] = {
        "<root/>",                                  // no "ZL"
        zlHeader(0) + QByteArray::fromHex("78da030000000001"), // "ZL" with length 0, header included
        zlHeader(-5) + "anything",                  // negative length
        "ZL\x05",                                   // shorter than the header
        "Z",
        QByteArray(),
    };
    for (const QByteArray& plain : cases)
        EXPECT_EQ(chain->Decode(encipher(plain)), plain) << plain.toHex().constData();
}

TEST(CoderChain, ExpandsExactlyTheStatedLength)
{
    auto chain = TEncryptedVemkoNetworkClient::CreateProtection(Windows1252Bytes(CoderPassword));
    const QByteArray stream = qCompress(QByteArray("abcdefgh"), 9).mid(4); // zlib stream without Qt's prefix
    EXPECT_EQ(chain->Decode(encipher(zlHeader(3) + stream)), QByteArray("abc"));
}

TEST(CoderChain, DamagedOrOversizedCompressedReplyRaisesProtectionError)
{
    auto chain = TEncryptedVemkoNetworkClient::CreateProtection(Windows1252Bytes(CoderPassword));
    const QByteArray stream = qCompress(QByteArray("abcdefgh"), 9).mid(4);
    struct Case {
        QByteArray plain;
        QString message;
    } cases[] = {
        {zlHeader(10) + "not a zlib stream", "Compressed data is damaged (zlib error -3)"},
        {zlHeader(20) + stream, "Compressed data ends after 8 of 20 bytes"},
        {zlHeader(16 * 1024 * 1024 + 1) + stream,
         "Compressed data states a length of 16777217 bytes, more than the limit of 16777216 bytes"},
        {zlHeader(0x7FFFFFFF) + stream,
         "Compressed data states a length of 2147483647 bytes, more than the limit of 16777216 bytes"},
    };
    for (const Case& c : cases) {
        try {
            chain->Decode(encipher(c.plain));
            ADD_FAILURE() << "no error for " << c.message.toStdString();
        } catch (const EProtection& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.code(), 1);
        }
    }
}
