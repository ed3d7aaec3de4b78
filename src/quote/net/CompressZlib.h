#pragma once
// The compressing coder at the head of the transport chain.
//
// Encoding puts "ZL", the 4-byte little-endian length of the document and the document's
// zlib stream (level 9) in front of the chain behind it. Decoding undoes the chain and then
// expands the data when it starts with "ZL" and a length of at least 1; anything else is
// handed on unchanged.
#include "quote/net/Protection.h"

namespace quote {

class TCompress : public TProtection {
public:
    using TProtection::TProtection;
};

class TCompress_ZLIB : public TCompress {
public:
    // Largest document length accepted in a "ZL" header (16 MiB).
    static constexpr qint64 MaxDocumentLength = 16 * 1024 * 1024;

    explicit TCompress_ZLIB(std::unique_ptr<TProtection> protection = nullptr);

protected:
    QByteArray CodeOwn(const QByteArray& data, Action action) override;

private:
    static QByteArray compress(const QByteArray& document);
    static QByteArray expand(const QByteArray& coded);
};

} // namespace quote
