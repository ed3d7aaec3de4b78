/*
 * Opens a listener on the loopback address, connects one socket to it and keeps the accepted
 * socket as the other end, so tests run over real TCP. One thread is enough, because the kernel
 * completes the connection from the listen backlog before accept() is called. The object owns both
 * descriptors; the peer can be closed early, the client stays open until the destructor.
 */
#include "LoopbackPair.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackPair::LoopbackPair()
{
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at);
    ::listen(listener, 1);
    // The port was left at 0, so the kernel chose a free one; getsockname() writes it into the
    // address used by connect().
    socklen_t len = sizeof at;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len);
    client = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    peer = ::accept(listener, nullptr, nullptr);
    ::close(listener);
}

LoopbackPair::~LoopbackPair()
{
    ::close(client);
    closePeer();
}

void LoopbackPair::write(const QByteArray& bytes) const
{
    // MSG_NOSIGNAL turns a broken connection into a failed assertion instead of a SIGPIPE that
    // would end the test program.
    ASSERT_EQ(::send(peer, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
}

QByteArray LoopbackPair::readAvailable(int fromSocket) const
{
    QByteArray out;
    char buf[65536];
    pollfd p{fromSocket, POLLIN, 0};
    // Reading ends after 100 ms of silence, at end of stream or on an error, so an empty result is
    // a normal outcome.
    while (::poll(&p, 1, 100) > 0) {
        ssize_t n = ::recv(fromSocket, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

void LoopbackPair::closePeer()
{
    if (peer >= 0)
        ::close(peer);
    // The destructor calls this again; -1 keeps it from closing a descriptor number that may have
    // been reused.
    peer = -1;
}

void LoopbackPair::shutdownPeer() const
{
    ::shutdown(peer, SHUT_WR);
}

QByteArray frameLength(qint32 n)
{
    char b[4];
    qToLittleEndian<qint32>(n, b);
    return QByteArray(b, 4);
}
