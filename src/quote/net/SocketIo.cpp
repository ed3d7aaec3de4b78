/*
 * Moves length-prefixed frames over a connected socket. Each transfer polls for readiness and then
 * makes a non-blocking send or recv, repeating until the requested count is complete. The frame
 * exchange builds on those transfers, and the protected variant wraps it with a coder chain. No
 * state is kept between calls, and failures leave as ESocketError.
 */
#include "quote/net/SocketIo.h"

#include "quote/net/Protection.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <cerrno>
#include <limits>
#include <poll.h>
#include <sys/socket.h>

namespace quote {

namespace {

constexpr qint64 PieceSize = 4096;

// One socket in poll's set; -1 waits without limit. A signal does not cut the wait short.
int waitFor(int socket, short events, int timeoutMs)
{
    // The clock spans all retries, so a wait resumed after a signal gets just the time that
    // remains: with 1000 ms and a signal at 400 ms, the next poll gets 600. The clamp to 0 matters
    // because poll takes a negative value as no limit.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int left = timeoutMs;
        if (timeoutMs >= 0)
            left = int(qMax<qint64>(0, timeoutMs - clock.elapsed()));
        pollfd p{socket, events, 0};
        int rc = ::poll(&p, 1, left);
        if (rc < 0 && errno == EINTR)
            continue;
        return rc;
    }
}

} // namespace

bool WaitReadable(int socket, int timeoutMs)
{
    int rc = waitFor(socket, POLLIN, timeoutMs);
    if (rc < 0)
        throw ESocketError(QString("select(FD_READ) failed with error code %1").arg(errno));
    // Nonzero also covers an error or hang-up reported by poll; the recv that follows then finds
    // out which.
    return rc != 0;
}

bool WaitWritable(int socket, int timeoutMs)
{
    int rc = waitFor(socket, POLLOUT, timeoutMs);
    if (rc < 0)
        throw ESocketError(QString("select(FD_WRITE) failed with error code %1").arg(errno));
    return rc != 0;
}

qint64 SendAll(int socket, const char* buffer, qint64 length, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 done = 0;
    while (done < length) {
        if (!WaitWritable(socket, timeoutMs))
            throw ESocketError("send() failed with a timeout");
        // MSG_DONTWAIT keeps a blocking socket from stalling here beyond the poll limit.
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end
        // the process.
        ssize_t n = ::send(socket, buffer + done, size_t(length - done), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            throw ESocketError(QString("send() failed with error code %1").arg(errno));
        if (n > 0) {
            done += n;
            continue;
        }
        // Nothing moved: counts against the time-out.
        if (timeoutMs >= 0 && clock.elapsed() >= timeoutMs)
            throw ESocketError("send() failed with time-out");
    }
    return length;
}

qint64 RecvAll(int socket, char* buffer, qint64 length, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 done = 0;
    // The total time may exceed timeoutMs while bytes keep arriving, since the clock is checked
    // just when a pass moves nothing.
    while (done < length) {
        if (!WaitReadable(socket, timeoutMs))
            throw ESocketError("recv() failed with a timeout");
        ssize_t n = ::recv(socket, buffer + done, size_t(length - done), MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            throw ESocketError(QString("recv() failed with error code %1").arg(errno));
        if (n > 0) {
            done += n;
            continue;
        }
        // The peer has closed: nothing more will come, so fail now rather than spin
        // until the time-out.
        if (n == 0)
            throw ESocketError("recv() failed with time-out");
        if (timeoutMs >= 0 && clock.elapsed() >= timeoutMs)
            throw ESocketError("recv() failed with time-out");
    }
    return length;
}

bool ExchangeStream(int socket, QByteArray& stream, int receiveTimeoutMs, int sendTimeoutMs)
{
    if (stream.size() > std::numeric_limits<qint32>::max())
        throw ESocketError(QString("Request of %1 bytes is too large to send").arg(stream.size()));

    char header[4];
    qToLittleEndian<qint32>(qint32(stream.size()), header);
    SendAll(socket, header, 4, sendTimeoutMs);
    // A payload of 10000 bytes goes out as 4096, 4096 and 1808, each piece with its own time
    // limit. An empty request sends the header alone.
    for (qsizetype pos = 0; pos < stream.size(); pos += PieceSize)
        SendAll(socket, stream.constData() + pos, qMin<qint64>(PieceSize, stream.size() - pos), sendTimeoutMs);
    // Cleared before the reply is awaited, so a refused or failed reply leaves the caller with an
    // empty stream and not its own request.
    stream.clear();

    RecvAll(socket, header, 4, receiveTimeoutMs);
    const qint32 length = qFromLittleEndian<qint32>(header);
    if (length <= 0)
        return false;
    if (length > MaxFrameLength)
        throw ESocketError(QString("Reply length %1 exceeds the limit of %2 bytes").arg(length).arg(MaxFrameLength));

    // Filled as a local and moved out only when complete, so a receive that throws midway never
    // exposes a partial reply.
    QByteArray reply(length, Qt::Uninitialized);
    for (qint64 pos = 0; pos < length; pos += PieceSize)
        RecvAll(socket, reply.data() + pos, qMin<qint64>(PieceSize, length - pos), receiveTimeoutMs);
    stream = std::move(reply);
    return true;
}

bool ExchangeProtected(int socket, QByteArray& stream, TProtection& coder, int receiveTimeoutMs,
                       int sendTimeoutMs)
{
    QByteArray temp = coder.Encode(stream);
    stream.clear();
    if (!ExchangeStream(socket, temp, receiveTimeoutMs, sendTimeoutMs))
        return false;
    stream = coder.Decode(temp);
    return true;
}

} // namespace quote
