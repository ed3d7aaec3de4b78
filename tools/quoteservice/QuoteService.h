#pragma once
// A quotation service for tests: a TCP server on the loopback address that reads one framed
// request per connection, decodes it with the transport's coder chain, checks its message
// type and answers with a reply document from a pluggable builder (an echo unless told
// otherwise), or with a chosen fault. It runs on its own thread so that the blocking client
// can talk to it from the test's thread.
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quote {
class TProtection;
}

namespace quoteservice {

// Ways the service can misbehave when it answers.
enum class Fault {
    None,
    ZeroLength,        // a reply frame of length 0 (followed by stray bytes)
    NegativeLength,    // a reply frame of length -1 (followed by stray bytes)
    WithoutHeader,     // the reply enciphered without the "ZL" compression header
    CloseMidFrame,     // the reply length and half of the payload, then the connection closes
    CloseWithoutReply, // the connection closes after the request was read
    SlowReply,         // the reply is sent after the fault delay
    OversizedLength,   // a reply length above the frame limit, then nothing
};

// "none", "zero-length", "negative-length", "no-header", "close-mid-frame",
// "close-without-reply", "slow", "oversized-length"; false for an unknown name.
bool FaultFromName(const QString& name, Fault& fault);

// Builds the reply document from the request document.
using ReplyBuilder = std::function<QByteArray(const QByteArray& request)>;

struct ReceivedRequest {
    QByteArray payload;  // the frame payload as it arrived
    QByteArray document; // the payload decoded
    QString messageType; // the document's message type, empty when it has none
    QString error;       // why the request was refused; empty when it was answered
};

class QuoteService {
public:
    // Limit of reading a request or sending a reply: generous, since a large document on a
    // busy machine (tests run in parallel) may take seconds to arrive.
    static constexpr int IoTimeout = 30000;
    // Limit of the wait for a client to close its end after a faulty reply.
    static constexpr int CloseWait = 2000;

    explicit QuoteService(const QString& transportPassword);
    ~QuoteService();

    QuoteService(const QuoteService&) = delete;
    QuoteService& operator=(const QuoteService&) = delete;

    // Listens on 127.0.0.1:Port (0 picks a free port) and starts serving. Raises
    // std::runtime_error when the port cannot be bound.
    void start(quint16 port = 0);
    void stop();
    quint16 port() const { return port_; }

    void setReplyBuilder(ReplyBuilder builder);
    void setCannedReply(const QByteArray& document);
    void setEcho();
    void setFault(Fault fault, int delayMs = 0);
    // Whether a request of an unknown message type gets an error reply (default true).
    void setCheckMessageType(bool check);

    QList<ReceivedRequest> requests() const;
    int connectionCount() const { return connections_; }

    // The text of root/BrqXMLMessage/BrqXMLMessageHeader/BrqXMLSystemHeader/BrqMessageType.
    static QString MessageTypeOf(const QByteArray& document);
    // True for the message types of the six request kinds.
    static bool IsRequestType(const QString& messageType);
    // A reply document carrying an Error element with the given message.
    static QByteArray ErrorReply(const QString& message);

private:
    void run();
    void serve(int connection);
    bool pause(int ms);
    void awaitClose(int connection);

    std::unique_ptr<quote::TProtection> coder_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    ReplyBuilder builder_;
    Fault fault_ = Fault::None;
    int faultDelay_ = 0;
    bool checkType_ = true;
    QList<ReceivedRequest> requests_;
};

} // namespace quoteservice
