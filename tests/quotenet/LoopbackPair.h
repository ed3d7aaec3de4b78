#pragma once
// A connected pair of TCP sockets on the loopback address, closed at the end of the scope.
#include <QByteArray>

struct LoopbackPair {
    int client = -1; // the connecting end
    int peer = -1;   // the accepted end

    LoopbackPair();
    ~LoopbackPair();
    LoopbackPair(const LoopbackPair&) = delete;
    LoopbackPair& operator=(const LoopbackPair&) = delete;

    void write(const QByteArray& bytes) const; // on the peer end
    QByteArray readAvailable(int fromSocket) const;
    void closePeer();
    void shutdownPeer() const; // the peer stops sending but can still receive
};

QByteArray frameLength(qint32 n);
