#pragma once
// Blocking frame exchange on a connected socket: waits, whole-buffer sends and receives,
// and the length-prefixed request/reply frame (4-byte little-endian signed length, then
// the payload).
#include "quote/VemkoException.h"

#include <QByteArray>

namespace quote {

class TProtection;

// A failure of the socket layer: connecting, waiting, sending or receiving.
class ESocketError : public Exception {
public:
    using Exception::Exception;
};

// Largest reply payload accepted in a frame (16 MiB); a longer stated length is refused
// before anything is allocated.
constexpr qint32 MaxFrameLength = 16 * 1024 * 1024;

// Waits until Socket can be read (written). TimeoutMs -1 waits without limit. Returns false
// when the time ran out.
bool WaitReadable(int socket, int timeoutMs);
bool WaitWritable(int socket, int timeoutMs);

// Send or receive exactly Length bytes; each readiness wait is limited by TimeoutMs.
// Return Length; raise ESocketError on failure. A receive that finds the connection
// closed by the peer fails at once.
qint64 SendAll(int socket, const char* buffer, qint64 length, int timeoutMs);
qint64 RecvAll(int socket, char* buffer, qint64 length, int timeoutMs);

// Sends Stream as one frame and replaces it with the reply frame's payload. Returns false,
// with Stream empty, when the reply states a length of 0 or less.
bool ExchangeStream(int socket, QByteArray& stream, int receiveTimeoutMs, int sendTimeoutMs);

// As ExchangeStream, with the request encoded and the reply decoded by Coder.
bool ExchangeProtected(int socket, QByteArray& stream, TProtection& coder, int receiveTimeoutMs,
                       int sendTimeoutMs);

} // namespace quote
