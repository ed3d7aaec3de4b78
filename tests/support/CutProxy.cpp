#include "support/CutProxy.h"

#include <QFile>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace testsupport {
namespace {

bool sendAll(int fd, const char* data, ssize_t n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, data, size_t(n), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        data += w;
        n -= w;
    }
    return true;
}

// A query whose text is exactly COMMIT: a simple query ('Q', its length, the text and its
// end), or one sent with others ahead of it (an unnamed Parse: 'P', its length, the empty name,
// the text, no parameter types).
bool holdsCommit(const char* data, ssize_t n)
{
    static const char simple[] = {'Q', 0, 0, 0, 11, 'C', 'O', 'M', 'M', 'I', 'T', 0};
    static const char parsed[] = {'P', 0, 0, 0, 14, 0, 'C', 'O', 'M', 'M', 'I', 'T', 0, 0, 0};
    return (n >= ssize_t(sizeof simple) && memmem(data, size_t(n), simple, sizeof simple) != nullptr) ||
           (n >= ssize_t(sizeof parsed) && memmem(data, size_t(n), parsed, sizeof parsed) != nullptr);
}

// Closes a socket with a reset (no orderly end), as a box on the way that drops a connection.
void reset(int fd)
{
    const linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
}

// Sends `data` on to the server's end `fd` and waits (up to 30 s) for its answer, which is
// read and dropped; true when one came.
bool sendAndAwaitAnswer(int fd, const QByteArray& data)
{
    if (!sendAll(fd, data.constData(), data.size()))
        return false;
    pollfd w{fd, POLLIN, 0};
    char answer[4096];
    return ::poll(&w, 1, 30000) > 0 && ::recv(fd, answer, sizeof answer, 0) > 0;
}

// Passes on to `client` whatever the server's end `server` has sent by now, without waiting;
// when the server has closed its end, the workstation's end is closed for sending too, so that
// the workstation sees the close at once (the pair itself is dropped by the relay's loop).
void passOnUntilQuiet(int server, int client, char* buf, size_t size)
{
    for (;;) {
        const ssize_t n = ::recv(server, buf, size, MSG_DONTWAIT);
        if (n > 0 && sendAll(client, buf, n))
            continue;
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            ::shutdown(client, SHUT_WR);
        if (n < 0 && errno == EINTR)
            continue;
        return;
    }
}

} // namespace

bool CutProxy::deliverHeldCommit()
{
    delivered_ = -1;
    deliverNow_ = true;
    char c = 0;
    (void)!::write(wake_[1], &c, 1);
    while (delivered_ < 0)
        std::this_thread::yield();
    return delivered_ == 1;
}

CutProxy::CutProxy(const QString& serverSocket)
    : serverSocket_(QFile::encodeName(serverSocket))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0; // the system gives a free port
    socklen_t len = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 64) != 0
        || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0)
        throw std::runtime_error("the relay to the test server cannot listen");
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
}

void CutProxy::cutSilently()
{
    cutSilently_ = true;
    char c = 0;
    (void)!::write(wake_[1], &c, 1);
    while (cutSilently_)
        std::this_thread::yield();
}

CutProxy::~CutProxy()
{
    stopping_ = true;
    char c = 0;
    (void)!::write(wake_[1], &c, 1);
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

db::ServerAddress CutProxy::through(db::ServerAddress address) const
{
    address.host = QStringLiteral("127.0.0.1");
    address.port = port_;
    return address;
}

void CutProxy::run()
{
    using Clock = std::chrono::steady_clock;
    // A chunk on its way under a delay: handed on at `due`; an empty one with `end` set is
    // the close of the side it came from.
    struct Chunk {
        Clock::time_point due;
        QByteArray data;
        bool end = false;
    };
    struct Pair {
        int client, server;
        std::deque<Chunk> toServer, toClient;
        bool clientEnded = false, serverEnded = false; // its end is on the way: no more reading
    };
    std::vector<Pair> pairs;
    std::vector<int> silent; // servers' ends of connections cut silently, workstations' never answered
    int heldServer = -1;     // the server's end of the connection whose COMMIT is held
    QByteArray heldData;     // what was held (the COMMIT and what came with it)
    Hold heldUntil = Hold::None;
    const auto deliver = [&] {
        const bool answered = heldServer >= 0 && sendAndAwaitAnswer(heldServer, heldData);
        heldUntil = Hold::None;
        return answered;
    };
    auto drop = [&](size_t i) {
        ::close(pairs[i].client);
        ::close(pairs[i].server);
        pairs.erase(pairs.begin() + long(i));
    };
    // Hands a chunk read from one side on to the other: at once without a delay (and with
    // nothing of that way still on its way), else queued. False when the other side is gone.
    auto pass = [&](Pair& p, bool fromClient, const char* data, ssize_t n) {
        std::deque<Chunk>& queue = fromClient ? p.toServer : p.toClient;
        const int delay = delayMs_;
        if (delay <= 0 && queue.empty())
            return sendAll(fromClient ? p.server : p.client, data, n);
        queue.push_back({Clock::now() + std::chrono::milliseconds(std::max(delay, 0)), QByteArray(data, int(n)), false});
        return true;
    };
    // A side that ended: the pair goes at once, or, with chunks on the way, once they are
    // handed on.
    auto ended = [&](Pair& p, bool clientSide) {
        std::deque<Chunk>& queue = clientSide ? p.toServer : p.toClient;
        const int delay = delayMs_;
        if (delay <= 0 && queue.empty())
            return true;
        queue.push_back({Clock::now() + std::chrono::milliseconds(std::max(delay, 0)), QByteArray(), true});
        (clientSide ? p.clientEnded : p.serverEnded) = true;
        return false;
    };
    char buf[65536];
    for (;;) {
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        // Until the next chunk on the way is due, or for ever when none is.
        int timeout = -1;
        const Clock::time_point now = Clock::now();
        for (const Pair& p : pairs) {
            fds.push_back({p.clientEnded ? -1 : p.client, POLLIN, 0});
            fds.push_back({p.serverEnded ? -1 : p.server, POLLIN, 0});
            for (const std::deque<Chunk>* q : {&p.toServer, &p.toClient})
                if (!q->empty()) {
                    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(q->front().due - now).count();
                    const int ms = int(std::max<long long>(wait, 0));
                    timeout = timeout < 0 ? ms : std::min(timeout, ms);
                }
        }
        if (::poll(fds.data(), fds.size(), timeout) < 0)
            continue;
        if (fds[0].revents) {
            char c;
            (void)!::read(wake_[0], &c, 1);
            if (stopping_)
                break;
            if (cutSilently_) {
                for (const Pair& p : pairs) {
                    reset(p.client);
                    silent.push_back(p.server);
                }
                pairs.clear();
                cutSilently_ = false;
            }
            if (deliverNow_) {
                deliverNow_ = false;
                delivered_ = deliver() ? 1 : 0;
            }
            continue;
        }
        if (fds[1].revents & POLLIN) {
            // A COMMIT held until the workstation connects again reaches its old session first.
            if (heldUntil == Hold::UntilReconnect)
                deliver();
            const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un u{};
            u.sun_family = AF_UNIX;
            std::strncpy(u.sun_path, serverSocket_.constData(), sizeof u.sun_path - 1);
            if (c >= 0 && dropNew_) {
                silent.push_back(c); // taken, never answered
                if (s >= 0)
                    ::close(s);
            } else if (c >= 0 && s >= 0 && !down_ && ::connect(s, reinterpret_cast<sockaddr*>(&u), sizeof u) == 0) {
                // Small chunks go out as they are handed on, not gathered while an earlier
                // one awaits its acknowledgement.
                const int on = 1;
                ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                pairs.push_back({c, s, {}, {}, false, false});
            } else {
                if (c >= 0)
                    ::close(c);
                if (s >= 0)
                    ::close(s);
            }
        }
        // Walk the pairs from the end, so that dropping one keeps the others' places. Pairs
        // accepted just now have no place in `fds` yet.
        const size_t polled = (fds.size() - 2) / 2;
        for (size_t i = std::min(pairs.size(), polled); i-- > 0;) {
            const pollfd& fc = fds[2 + 2 * i];
            const pollfd& fs = fds[3 + 2 * i];
            bool gone = false;
            if (fc.fd >= 0 && fc.revents) {
                const ssize_t n = ::recv(pairs[i].client, buf, sizeof buf, 0);
                const Cut how = cut_;
                if (n > 0 && hold_ != Hold::None && holdsCommit(buf, n) && holdPassing_-- <= 0) {
                    heldUntil = hold_.exchange(Hold::None);
                    heldServer = pairs[i].server;
                    heldData = QByteArray(buf, int(n));
                    held_ = true;
                    reset(pairs[i].client);
                    pairs.erase(pairs.begin() + long(i));
                    continue;
                } else if (n > 0 && how != Cut::None && holdsCommit(buf, n)) {
                    if (how != Cut::BeforeCommit && sendAll(pairs[i].server, buf, n)) {
                        // The server carries the commit out and answers; the answer is lost.
                        pollfd w{pairs[i].server, POLLIN, 0};
                        if (::poll(&w, 1, 30000) > 0)
                            (void)!::recv(pairs[i].server, buf, sizeof buf, 0);
                    }
                    down_ = how == Cut::AfterCommitAndStayDown;
                    cut_ = Cut::None;
                    gone = true;
                } else if (n > 0) {
                    gone = !pass(pairs[i], true, buf, n);
                } else {
                    gone = ended(pairs[i], true);
                }
            }
            if (!gone && fs.fd >= 0 && fs.revents) {
                // Without waiting: what was ready may have been passed on already.
                const ssize_t n = ::recv(pairs[i].server, buf, sizeof buf, MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                    continue;
                if (n > 0 && holdAnswer_) {
                    if (atAnswer_)
                        atAnswer_();
                    QByteArray all(buf, int(n));
                    pollfd more{pairs[i].server, POLLIN, 0};
                    if (::poll(&more, 1, 10000) > 0) {
                        const ssize_t m = ::recv(pairs[i].server, buf, sizeof buf, MSG_DONTWAIT);
                        if (m > 0)
                            all.append(buf, int(m));
                    }
                    holdAnswer_ = false;
                    gone = !pass(pairs[i], false, all.constData(), all.size());
                } else if (n > 0 && cutAtNotice_ && memmem(buf, size_t(n), NoticeMarker, std::strlen(NoticeMarker))) {
                    if (atNotice_) {
                        atNotice_();
                        // What the other connections' server ends said meanwhile (a stopped
                        // server's last words and its close) reaches the workstation before the
                        // cut does, as it would on a network that does not lag behind.
                        for (size_t j = 0; j < pairs.size(); ++j)
                            if (j != i)
                                passOnUntilQuiet(pairs[j].server, pairs[j].client, buf, sizeof buf);
                    }
                    cutAtNotice_ = false;
                    gone = true; // nothing of it reaches the workstation
                } else if (n > 0) {
                    gone = !pass(pairs[i], false, buf, n);
                } else {
                    gone = ended(pairs[i], false);
                }
            }
            if (gone)
                drop(i);
        }
        // The chunks on the way that are due, each way in order; an end that is due drops the
        // pair once what came before it was handed on.
        const Clock::time_point due = Clock::now();
        for (size_t i = pairs.size(); i-- > 0;) {
            Pair& p = pairs[i];
            bool gone = false;
            for (bool toServer : {true, false}) {
                std::deque<Chunk>& queue = toServer ? p.toServer : p.toClient;
                while (!gone && !queue.empty() && queue.front().due <= due) {
                    const Chunk& chunk = queue.front();
                    gone = chunk.end
                           || !sendAll(toServer ? p.server : p.client, chunk.data.constData(), chunk.data.size());
                    queue.pop_front();
                }
            }
            if (gone)
                drop(i);
        }
    }
    for (size_t i = pairs.size(); i-- > 0;)
        drop(i);
    for (int fd : silent)
        ::close(fd);
    if (heldServer >= 0)
        ::close(heldServer);
}

} // namespace testsupport
