/*
 * Answers framed requests on the loopback address, one connection at a time, on a thread of its
 * own. start binds the listener and launches run, which accepts a client and hands it to serve.
 * serve reads a little-endian length and the payload, decodes it, chooses a reply, logs the
 * request, and then sends the reply or the configured fault. The settings and the log are shared
 * with the caller's thread under mutex_. stop ends the loop and joins the thread, after which
 * start may be called again.
 */
#include "quoteservice/QuoteService.h"

#include "quote/net/EncryptedVemkoNetworkClient.h"
#include "quote/net/SocketIo.h"
#include "quote/net/TransportPassword.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace quoteservice {

namespace {

const QStringList RequestTypes = {
    "{A1CB7356-17E1-497B-A4E6-08D16FE25AFB}", // transaction
    "{4E6314B2-9861-4AD0-91D8-640EF5DFC6D2}", // quote
    "{959278BB-5D1F-4CBF-86C5-335BCA490D4E}", // acceptance
    "{90431D71-6B31-4BBA-A19A-BD1380A473E9}", // activation
    "{7137D61B-4E59-45F5-A647-8D0BDB03820A}", // completion
    "{C66F600C-9A37-47F3-BD5A-6205502DB87D}", // cancellation
};
const char ReplyType[] = "{0BBF0CFC-1D5E-4D37-B5BF-BD398C1D8764}";
const char MessageSystem[] = "{EAA9F3CC-4227-491B-A0EA-086714A671D6}";
const char TcpRouting[] = "{88E0CBE4-5BC4-4E9D-93D0-D60D45A070D8}";

// The length is passed apart from the payload so that a fault can send a header that disagrees
// with the bytes behind it, such as -1 followed by stray bytes.
void sendFrame(int connection, qint32 length, const QByteArray& payload)
{
    char header[4];
    qToLittleEndian<qint32>(length, header);
    quote::SendAll(connection, header, 4, QuoteService::IoTimeout);
    if (!payload.isEmpty())
        quote::SendAll(connection, payload.constData(), payload.size(), QuoteService::IoTimeout);
}

} // namespace

// The match is exact and case-sensitive, and an unknown name leaves the caller's fault untouched.
bool FaultFromName(const QString& name, Fault& fault)
{
    static const QList<QPair<QString, Fault>> names = {
        {"none", Fault::None},
        {"zero-length", Fault::ZeroLength},
        {"negative-length", Fault::NegativeLength},
        {"no-header", Fault::WithoutHeader},
        {"close-mid-frame", Fault::CloseMidFrame},
        {"close-without-reply", Fault::CloseWithoutReply},
        {"slow", Fault::SlowReply},
        {"oversized-length", Fault::OversizedLength},
    };
    for (const auto& [n, f] : names)
        if (n == name) {
            fault = f;
            return true;
        }
    return false;
}

QuoteService::QuoteService(const QString& transportPassword)
    : coder_(quote::TEncryptedVemkoNetworkClient::CreateProtection(quote::Windows1252Bytes(transportPassword)))
{
}

// Destroying a std::thread that is still joinable terminates the program, so the thread is joined
// here; on a service that was not started this does nothing.
QuoteService::~QuoteService()
{
    stop();
}

// A call while the service is running returns at once and keeps the present port, whatever port is
// asked for.
void QuoteService::start(quint16 port)
{
    if (thread_.joinable())
        return;
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        throw std::runtime_error("socket() failed");
    // Lets a restarted service bind a port on which connections of the previous run still linger
    // in TIME_WAIT.
    int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(s, 8) != 0) {
        ::close(s);
        throw std::runtime_error("cannot listen on port " + std::to_string(port));
    }
    // With port 0 the system picks the port at bind, so the real number is read back for port() to
    // report.
    socklen_t len = sizeof at;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&at), &len);
    port_ = ntohs(at.sin_port);
    listener_ = s;
    // Cleared before the thread starts: after an earlier stop it is still true, and run would
    // leave its loop at once.
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void QuoteService::stop()
{
    if (!thread_.joinable())
        return;
    {
        // Set under the mutex that pause waits with; otherwise the change could fall between its
        // test of the flag and its sleep, and the notification would be lost.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The join comes before the listener is closed because run still polls that descriptor until
    // it returns.
    thread_.join();
    ::close(listener_);
    listener_ = -1;
}

// The builder is called on the service thread with mutex_ released, so it may itself call the
// setters or requests(). An empty builder means echo.
void QuoteService::setReplyBuilder(ReplyBuilder builder)
{
    std::lock_guard lock(mutex_);
    builder_ = std::move(builder);
}

void QuoteService::setCannedReply(const QByteArray& document)
{
    setReplyBuilder([document](const QByteArray&) { return document; });
}

void QuoteService::setEcho()
{
    setReplyBuilder(nullptr);
}

void QuoteService::setFault(Fault fault, int delayMs)
{
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultDelay_ = delayMs;
}

void QuoteService::setCheckMessageType(bool check)
{
    std::lock_guard lock(mutex_);
    checkType_ = check;
}

QList<ReceivedRequest> QuoteService::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void QuoteService::run()
{
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms limit bounds how long a stop goes unnoticed while no client connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ++connections_;
        serve(connection);
        ::close(connection);
    }
}

// Waits for Ms or until the service stops; false when it stopped.
bool QuoteService::pause(int ms)
{
    std::unique_lock lock(mutex_);
    // wait_for returns the last value of the predicate, true when stopping, hence the negation.
    // The predicate also keeps a spurious wake-up from ending the delay early.
    return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

// Keeps the connection until the client has closed it (or the wait runs out).
void QuoteService::awaitClose(int connection)
{
    char sink[256];
    // At most 2000 / 50 = 40 rounds. Bytes that still arrive are thrown away; recv giving 0
    // (closed) or a negative value (error) ends the wait.
    for (int waited = 0; waited < CloseWait && !stopping_; waited += 50) {
        pollfd p{connection, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0 && ::recv(connection, sink, sizeof sink, MSG_DONTWAIT) <= 0)
            return;
    }
}

void QuoteService::serve(int connection)
{
    ReplyBuilder builder;
    Fault fault;
    int delay;
    bool checkType;
    {
        // Copied so that the lock is not held during network input or the builder; a setter called
        // meanwhile affects the next connection.
        std::lock_guard lock(mutex_);
        builder = builder_;
        fault = fault_;
        delay = faultDelay_;
        checkType = checkType_;
    }

    ReceivedRequest request;
    QByteArray reply;
    try {
        char header[4];
        quote::RecvAll(connection, header, 4, IoTimeout);
        const qint32 length = qFromLittleEndian<qint32>(header);
        // Checked before the resize, since the length comes from the wire. Zero and MaxFrameLength
        // itself are accepted.
        if (length < 0 || length > quote::MaxFrameLength)
            throw quote::ESocketError(QString("Request length %1 refused").arg(length));
        request.payload.resize(length);
        quote::RecvAll(connection, request.payload.data(), length, IoTimeout);
        request.document = coder_->Decode(request.payload);
        request.messageType = MessageTypeOf(request.document);
        if (checkType && !IsRequestType(request.messageType)) {
            request.error = "Unknown message type";
            reply = ErrorReply(request.error);
        } else {
            reply = builder ? builder(request.document) : request.document;
        }
    } catch (const std::exception& e) {
        // A failure in reading, decoding or building is logged with whatever fields were filled by
        // then, and the client sees the connection close without a reply.
        request.error = QString::fromStdString(e.what());
        std::lock_guard lock(mutex_);
        requests_.append(request);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Logged before anything is sent, so a client that has its reply can count on finding the
        // request in requests().
        requests_.append(request);
    }

    try {
        switch (fault) {
        case Fault::None:
            break;
        case Fault::ZeroLength:
        case Fault::NegativeLength:
            sendFrame(connection, fault == Fault::ZeroLength ? 0 : -1, "stray bytes");
            awaitClose(connection);
            return;
        case Fault::WithoutHeader: {
            // Only the ciphers behind the compressing coder.
            const QByteArray coded = coder_->Protection()->Encode(reply);
            sendFrame(connection, qint32(coded.size()), coded);
            return;
        }
        case Fault::CloseMidFrame: {
            const QByteArray coded = coder_->Encode(reply);
            // The header announces the whole size: for 100 coded bytes it says 100 and 50 follow,
            // then run closes the connection.
            sendFrame(connection, qint32(coded.size()), coded.left(coded.size() / 2));
            return;
        }
        case Fault::CloseWithoutReply:
            return;
        case Fault::SlowReply:
            if (!pause(delay))
                return;
            break;
        case Fault::OversizedLength:
            sendFrame(connection, quote::MaxFrameLength + 1, {});
            awaitClose(connection);
            return;
        }
        const QByteArray coded = coder_->Encode(reply);
        sendFrame(connection, qint32(coded.size()), coded);
    } catch (const std::exception&) {
        // The client has gone (a time-out on its side); nothing more to do.
    }
}

// Tracks the path while streaming: an element counts only if all its ancestors matched. In
// root/Other/BrqXMLMessage, matched stays 1 while depth is 2 inside Other, so the nested element
// is passed over.
QString QuoteService::MessageTypeOf(const QByteArray& document)
{
    static const QStringList path = {"root", "BrqXMLMessage", "BrqXMLMessageHeader", "BrqXMLSystemHeader",
                                      "BrqMessageType"};
    QXmlStreamReader xml(document);
    int depth = 0;   // elements open
    int matched = 0; // leading elements of the path matched
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (matched == depth && matched < path.size() && xml.name() == path[matched]) {
                ++matched;
                if (matched == path.size())
                    return xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            // Closing a matched element gives up its step, so a later sibling of the same name can
            // match again.
            if (matched > depth)
                matched = depth;
        }
    }
    // Reached when the path is absent and also when the XML is malformed, since atEnd turns true
    // on a parse error.
    return {};
}

bool QuoteService::IsRequestType(const QString& messageType)
{
    return RequestTypes.contains(messageType, Qt::CaseInsensitive);
}

// The writer escapes the message, so any markup characters in it stay text. writeEndDocument
// closes the two elements still open, BrqXMLMessage and root.
QByteArray QuoteService::ErrorReply(const QString& message)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement("root");
    xml.writeStartElement("BrqXMLMessage");
    xml.writeStartElement("BrqXMLMessageHeader");
    xml.writeStartElement("BrqXMLSystemHeader");
    xml.writeTextElement("BrqMessageSystem", MessageSystem);
    xml.writeTextElement("BrqMessageSystemName", "Vemko Transaction");
    xml.writeTextElement("BrqMessageType", ReplyType);
    xml.writeEndElement();
    xml.writeStartElement("BrqXMLMessageRouting");
    xml.writeTextElement("RoutingMethod", TcpRouting);
    xml.writeTextElement("RoutingMethodDescription", "TCP/IP");
    xml.writeEndElement();
    xml.writeEndElement(); // header
    xml.writeStartElement("BrqXMLMessageBody");
    xml.writeStartElement("VehicleRental");
    xml.writeStartElement("Error");
    xml.writeAttribute("Message", message);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement(); // body
    xml.writeEmptyElement("BrqXMLMessageFooter");
    xml.writeEndDocument();
    return out;
}

} // namespace quoteservice
