/*
 * Packs a document behind a six-byte header and uses that header on the way back to recognise
 * packed data and learn its expanded size. CodeOwn selects the direction. The same length limit
 * applies both ways, and failures in either direction are raised as EProtection.
 */
#include "quote/net/CompressZlib.h"

#include <QtEndian>
#include <zlib.h>

namespace quote {

namespace {

// Two mark bytes and the four-byte length.
constexpr int HeaderSize = 6;
constexpr int PieceSize = 4096;

} // namespace

TCompress_ZLIB::TCompress_ZLIB(std::unique_ptr<TProtection> protection)
    : TCompress(std::move(protection))
{
}

QByteArray TCompress_ZLIB::CodeOwn(const QByteArray& data, Action action)
{
    return action == Action::Encode ? compress(data) : expand(data);
}

QByteArray TCompress_ZLIB::compress(const QByteArray& document)
{
    // Checking first keeps the length within the signed 32-bit header field and within what expand
    // accepts.
    if (document.size() > MaxDocumentLength)
        throw EProtection(QString("Document of %1 bytes is too large to send").arg(document.size()));

    // compressBound gives the worst-case size, so the output buffer is large enough. compress2
    // takes the capacity in written and returns the actual size there, to which the buffer is then
    // cut.
    uLongf bound = compressBound(uLong(document.size()));
    QByteArray out(HeaderSize + qsizetype(bound), Qt::Uninitialized);
    out[0] = 'Z';
    out[1] = 'L';
    // A document of 300 bytes stores 2C 01 00 00.
    qToLittleEndian<qint32>(qint32(document.size()), out.data() + 2);
    uLongf written = bound;
    int rc = compress2(reinterpret_cast<Bytef*>(out.data() + HeaderSize), &written,
                       reinterpret_cast<const Bytef*>(document.constData()), uLong(document.size()),
                       Z_BEST_COMPRESSION);
    if (rc != Z_OK)
        throw EProtection(QString("Compression failed (zlib error %1)").arg(rc));
    out.resize(HeaderSize + qsizetype(written));
    return out;
}

QByteArray TCompress_ZLIB::expand(const QByteArray& coded)
{
    if (coded.size() < HeaderSize || coded[0] != 'Z' || coded[1] != 'L')
        return coded;
    const qint32 length = qFromLittleEndian<qint32>(coded.constData() + 2);
    if (length < 1)
        return coded;
    // Must precede the reserve below, so that a stated length cannot ask for more memory than the
    // limit.
    if (length > MaxDocumentLength)
        throw EProtection(QString("Compressed data states a length of %1 bytes, more than the limit of %2 bytes")
                              .arg(length)
                              .arg(MaxDocumentLength));

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw EProtection("Expansion could not start");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(coded.constData() + HeaderSize));
    zs.avail_in = uInt(coded.size() - HeaderSize);

    // Expand exactly the stated length, a piece at a time.
    QByteArray out;
    out.reserve(length);
    char piece[PieceSize];
    int rc = Z_OK;
    while (out.size() < length) {
        // The last piece is cut to what remains: a length of 5000 asks for 4096 bytes and then
        // 904, so output never exceeds the stated length.
        const uInt want = uInt(qMin<qint64>(PieceSize, length - out.size()));
        zs.next_out = reinterpret_cast<Bytef*>(piece);
        zs.avail_out = want;
        rc = inflate(&zs, Z_NO_FLUSH);
        const qsizetype got = qsizetype(want - zs.avail_out);
        out.append(piece, got);
        // Z_BUF_ERROR without new bytes means inflate cannot go on, as when the input has run out;
        // without this exit the loop would not end.
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) || (rc == Z_BUF_ERROR && got == 0))
            break;
    }
    // Released before the checks below, since they may throw.
    inflateEnd(&zs);
    if (out.size() < length) {
        // These two codes mean the data stopped early; other codes that leave the output short are
        // reported as damage.
        if (rc == Z_STREAM_END || rc == Z_BUF_ERROR)
            throw EProtection(QString("Compressed data ends after %1 of %2 bytes").arg(out.size()).arg(length));
        throw EProtection(QString("Compressed data is damaged (zlib error %1)").arg(rc));
    }
    return out;
}

} // namespace quote
