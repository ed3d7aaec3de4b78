#pragma once
// A loopback TCP port on which nobody listens, for as long as the object lives.
//
// A port found by opening and closing a server is free again at once: another test program
// running at the same time may be given it for its own listener, and a connection meant to
// fail would then reach that listener. This holds a socket bound to the port without
// listening on it, so the system gives the port to no one else while connections to it are
// refused.
#include <QtGlobal>

namespace testsupport {

class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    quint16 port() const { return port_; }

private:
    int socket_ = -1;
    quint16 port_ = 0;
};

} // namespace testsupport
