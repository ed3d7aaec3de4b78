#pragma once
// A TCP relay between the program and the test server, standing for the network between a
// workstation and its server: it listens on a free loopback port and passes every connection
// on to the server's socket. A test can break the network at the moment a transaction
// commits: before the commit reaches the server, or after the server has carried it out and
// before its answer reaches the workstation. Each cut happens once; connections made after
// it pass as before, unless the network is to stay down. It can also stand for a network of
// some distance: every chunk read from either side is handed on a set time later, in order.
#include "db/ServerAddress.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace testsupport {

class CutProxy {
public:
    // Relays to the Unix socket `serverSocket` (a path).
    explicit CutProxy(const QString& serverSocket);
    ~CutProxy();
    CutProxy(const CutProxy&) = delete;
    CutProxy& operator=(const CutProxy&) = delete;

    quint16 port() const { return port_; }
    // `address` with its host and port turned to this relay.
    db::ServerAddress through(db::ServerAddress address) const;

    enum class Cut { None, BeforeCommit, AfterCommit, AfterCommitAndStayDown };
    // The next COMMIT sent by the workstation breaks the connection as said.
    void cutAtNextCommit(Cut how) { cut_ = how; }
    // Whether the cut asked for has happened.
    bool cutDone() const { return cut_ == Cut::None; }
    // Cuts the network under every open connection without the server noticing: the
    // workstation's end is reset, the server's end stays open and silent (as after a cable
    // pulled, or by a box on the way that forgot the connection), so the server keeps those
    // sessions and what they hold. Returns once done.
    void cutSilently();
    // The next COMMIT sent by the workstation (after `passing` more have passed) is held on the
    // way: the workstation's end of its connection is reset at once, the server's end stays open
    // and silent, and the COMMIT reaches the server later, on that old session (as a relay or a
    // box on the way that holds data may do): when the workstation connects again (before
    // anything of the new connection passes, and once the server has answered it), or when
    // deliverHeldCommit is called.
    enum class Deliver { AtReconnect, WhenAsked };
    void holdNextCommit(Deliver when, int passing = 0)
    {
        holdPassing_ = passing;
        hold_ = when == Deliver::AtReconnect ? Hold::UntilReconnect : Hold::UntilAsked;
    }
    // Whether a COMMIT is held, or was.
    bool commitHeld() const { return held_; }
    // Sends the held COMMIT on to its session now; true when the server carried it out and
    // answered (false when the session was gone). Returns once done.
    bool deliverHeldCommit();
    // After a cut that left the network down, connections made from now on pass again.
    void comeBack() { down_ = false; }
    // Connections made from now on are taken and never answered, as by a server that is cut
    // off (the workstation's attempt runs into its time limit); `false` passes them again.
    void dropNewConnections(bool on) { dropNew_ = on; }
    // The text a server's warning carries to have the network broken at that point (see
    // cutAtMarkedNotice).
    static constexpr const char* NoticeMarker = "qn-test-cut-here";
    // The next warning from the server that carries NoticeMarker breaks the connection it came
    // on, before the workstation reads it: a statement that raises it (a trigger at a chosen
    // write) is where the network goes. `first` (when given) runs on the relay's thread before
    // the connection is broken, while the workstation waits for its answer (to stop the server
    // there, say). Connections made after it pass as before.
    void cutAtMarkedNotice(std::function<void()> first = {})
    {
        atNotice_ = std::move(first);
        cutAtNotice_ = true;
    }
    bool noticeCutDone() const { return !cutAtNotice_; }
    // The next answer from the server (the next chunk from a server's end, on any connection)
    // waits at the relay until `first` has run on the relay's thread (another workstation's
    // commit, say); whatever that server's end says next within 10 seconds (the change's
    // announcement) is then handed on together with it, as one chunk.
    void atNextAnswer(std::function<void()> first)
    {
        atAnswer_ = std::move(first);
        holdAnswer_ = true;
    }
    bool answerHeld() const { return !holdAnswer_; }
    // Every chunk read from either side from now on is handed on `ms` later (the same delay
    // each way, the order of each way kept; an end of a connection follows what came before
    // it). 0 hands chunks on at once again, once those still on the way have gone. The cuts
    // and holds above act on a chunk when it reaches the relay.
    void setDelay(int ms) { delayMs_ = ms; }
    int delay() const { return delayMs_; }

private:
    void run();

    int listener_ = -1;
    int wake_[2] = {-1, -1};
    quint16 port_ = 0;
    QByteArray serverSocket_;
    std::atomic<Cut> cut_{Cut::None};
    std::atomic<bool> down_{false}; // connections are refused (closed at once)
    std::atomic<bool> stopping_{false};
    std::atomic<bool> cutSilently_{false};
    std::atomic<bool> dropNew_{false};
    std::atomic<bool> cutAtNotice_{false};
    std::atomic<bool> holdAnswer_{false};
    std::function<void()> atAnswer_;
    enum class Hold { None, UntilReconnect, UntilAsked };
    std::atomic<Hold> hold_{Hold::None};
    std::atomic<bool> held_{false};
    std::atomic<int> holdPassing_{0};
    std::atomic<bool> deliverNow_{false};
    std::atomic<int> delivered_{-1}; // the outcome of the last delivery asked for (-1: not yet)
    std::atomic<int> delayMs_{0};
    std::function<void()> atNotice_;
    std::thread thread_;
};

} // namespace testsupport
