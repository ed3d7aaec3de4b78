/*
 * Claims a loopback port by binding a TCP socket to it without listening, and keeps the descriptor
 * until destruction.
 */
#include "ClosedPort.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

ClosedPort::ClosedPort()
{
    // No SO_REUSEADDR: no other socket may bind the port while this one holds it.
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        throw std::runtime_error("cannot create a socket");
    // The port stays 0 here, so bind picks a free one and getsockname writes its number back into
    // `at`.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    // No destructor runs after a throwing constructor, so a failure closes the socket here.
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0
        || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
        ::close(socket_);
        throw std::runtime_error("cannot bind a loopback port");
    }
    port_ = ntohs(at.sin_port);
}

ClosedPort::~ClosedPort()
{
    if (socket_ >= 0)
        ::close(socket_);
}

} // namespace testsupport
