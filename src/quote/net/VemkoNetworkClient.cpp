/*
 * Opens and closes one IPv4 TCP connection and hands it to the frame exchange. Open resolves the
 * target, connects within a time limit and stores the descriptor; socket_ is -1 whenever no
 * connection is held. Exchange needs a successful Open before it.
 */
#include "quote/net/VemkoNetworkClient.h"

#include <QHostAddress>
#include <QHostInfo>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quote {

namespace {

timeval toTimeval(int ms)
{
    // 1500 ms becomes 1 s and 500000 µs. Negative values become 0, which these socket options take
    // as no time-out.
    ms = qMax(0, ms);
    return timeval{ms / 1000, (ms % 1000) * 1000};
}

int fromTimeval(const timeval& tv)
{
    return int(tv.tv_sec * 1000 + tv.tv_usec / 1000);
}

// Sets a socket time-out option and returns what the socket reports back.
int applyTimeout(int socket, int option, int ms)
{
    timeval tv = toTimeval(ms);
    ::setsockopt(socket, SOL_SOCKET, option, &tv, sizeof tv);
    // The system may round the value to its own clock steps, so the stored setting is what
    // getsockopt reports; if that fails, the requested value stands.
    socklen_t len = sizeof tv;
    if (::getsockopt(socket, SOL_SOCKET, option, &tv, &len) != 0)
        return ms;
    return fromTimeval(tv);
}

// Returns the address in network byte order. A given address wins over the host name; inet_addr
// already yields network order, while toIPv4Address yields host order and needs htonl. A host
// without an IPv4 address counts as not found.
in_addr_t resolve(const QString& address, const QString& host)
{
    if (!address.isEmpty()) {
        if (!TVemkoNetworkClient::IsIPAddress(address))
            throw ESocketError(QString("Invalid address %1").arg(address));
        return ::inet_addr(address.toLatin1().constData());
    }
    if (host.isEmpty())
        throw ESocketError("No host or address given");
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return htonl(a.toIPv4Address());
    throw ESocketError(QString("Host %1 not found").arg(host));
}

} // namespace

TVemkoNetworkClient::TVemkoNetworkClient(QObject* owner)
    : QObject(owner)
{
}

TVemkoNetworkClient::~TVemkoNetworkClient()
{
    Close();
}

bool TVemkoNetworkClient::IsIPAddress(const QString& host)
{
    // An embedded null would end the C string early, and the text before it could pass as an
    // address on its own.
    if (host.isEmpty() || host.contains(QChar(0)))
        return false;
    for (QChar c : host)
        if (c.unicode() > 0x7F)
            return false;
    return ::inet_addr(host.toLatin1().constData()) != INADDR_NONE;
}

void TVemkoNetworkClient::Open()
{
    // An open connection is kept, so a changed address, port or time-out takes effect only after
    // Close and another Open.
    if (Active())
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(port_));
    to.sin_addr.s_addr = resolve(address_, host_);

    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0)
        throw ESocketError(QString("socket() failed with error code %1").arg(errno));

    // A connect bounded in time, after which the socket is blocking again.
    int rc = ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
    int error = rc == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
        pollfd p{s, POLLOUT, 0};
        do
            rc = ::poll(&p, 1, ConnectTimeout);
        while (rc < 0 && errno == EINTR);
        if (rc == 0) {
            ::close(s);
            throw ESocketError("connect() failed with a timeout");
        }
        // Writability just says that the connect has finished; SO_ERROR tells whether it
        // succeeded, with 0 for success.
        socklen_t len = sizeof error;
        if (rc < 0)
            error = errno;
        else if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
            error = errno;
    }
    if (error != 0) {
        ::close(s);
        throw ESocketError(QString("connect() failed with error code %1").arg(error));
    }
    ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) & ~O_NONBLOCK);

    receiveTimeout_ = applyTimeout(s, SO_RCVTIMEO, receiveTimeout_);
    sendTimeout_ = applyTimeout(s, SO_SNDTIMEO, sendTimeout_);
    // Stored last, so an Open that throws leaves Active() false and the descriptor already closed.
    socket_ = s;
}

void TVemkoNetworkClient::Close()
{
    if (socket_ >= 0) {
        ::close(socket_);
        // Resetting to -1 makes a repeated Close harmless, including the one from the destructor,
        // and permits a new Open.
        socket_ = -1;
    }
}

int TVemkoNetworkClient::Socket() const
{
    if (socket_ < 0)
        throw ESocketError("The connection is not open");
    return socket_;
}

bool TVemkoNetworkClient::Exchange(QByteArray& stream)
{
    // Both directions use exchangeTimeout_. The socket's own receive and send time-outs do not
    // limit these transfers, which poll first and never block in send or recv.
    return ExchangeStream(Socket(), stream, exchangeTimeout_, exchangeTimeout_);
}

} // namespace quote
