// Waits, whole-buffer transfers and the frame exchange on real loopback sockets.
#include "LoopbackPair.h"

#include "quote/net/SocketIo.h"

#include <QElapsedTimer>
#include <sys/socket.h>
#include <thread>
#include <gtest/gtest.h>

using namespace quote;

namespace {

// Turns the expected exception into its text, so a test can compare failures and successes alike.
// Exceptions of other types pass through and fail the calling test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ESocketError& e) {
        return e.message();
    }
    return "(no error)";
}

} // namespace

TEST(SocketWait, EndsAfterTheTimeOutWhenNothingArrives)
{
    LoopbackPair pair;
    // With 0 the wait is a mere look at the socket; the other values must be waited out in full.
    for (int timeoutMs : {0, 300, 1500}) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(WaitReadable(pair.client, timeoutMs));
        const qint64 waited = clock.elapsed();
        EXPECT_GE(waited, timeoutMs);
        EXPECT_LT(waited, timeoutMs + 2000); // ends, allowing for a busy machine
    }
    // Nothing has been sent yet, so the send buffer has room and the wait succeeds without data
    // from the peer.
    EXPECT_TRUE(WaitWritable(pair.client, 300));
    pair.write("x");
    EXPECT_TRUE(WaitReadable(pair.client, 300));
}

TEST(SocketTransfer, RecvAllFailsWithTimeoutTexts)
{
    LoopbackPair pair;
    char buf[8];
    QElapsedTimer clock;
    clock.start();
    // An expired wait says "with a timeout", a peer that closed says "with time-out" (below). The
    // two spellings tell the cases apart, so they must not be unified.
    EXPECT_EQ(errorOf([&] { RecvAll(pair.client, buf, 8, 200); }), "recv() failed with a timeout");
    EXPECT_GE(clock.elapsed(), 200);

    // Part of the data, then the peer closes: the failure comes at once, not after the
    // time-out.
    pair.write("abc");
    // The three bytes already sent are still delivered before the end of stream, so RecvAll()
    // stops with 3 of 8 bytes.
    pair.closePeer();
    clock.restart();
    EXPECT_EQ(errorOf([&] { RecvAll(pair.client, buf, 8, 20000); }), "recv() failed with time-out");
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST(SocketTransfer, SendAndReceiveWholeBuffers)
{
    LoopbackPair pair;
    // The pattern repeats every 251 bytes, which does not divide the 8192-byte reads, so a lost or
    // swapped block would show in the comparison.
    QByteArray big(300000, 'q');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i % 251);
    // More than the socket buffers hold: the peer reads while the send goes on.
    QByteArray got;
    std::thread reader([&] {
        char b[8192];
        while (got.size() < big.size()) {
            ssize_t n = ::recv(pair.peer, b, sizeof b, 0);
            if (n <= 0)
                break;
            got.append(b, n);
        }
    });
    EXPECT_EQ(SendAll(pair.client, big.constData(), big.size(), 2000), big.size());
    // The reader thread alone touches the received bytes until this join; comparing them earlier
    // would be a data race.
    reader.join();
    EXPECT_EQ(got, big);

    pair.write("0123456789");
    char b[10];
    EXPECT_EQ(RecvAll(pair.client, b, 10, 1000), 10);
    EXPECT_EQ(QByteArray(b, 10), "0123456789");
}

TEST(SocketTransfer, SendToAClosedPeerFailsWithErrorCode)
{
    LoopbackPair pair;
    pair.closePeer();
    // The first sends can still succeed, because the kernel accepts data before the peer's reset
    // comes back. The loop goes on until one fails; on Linux 32 is EPIPE and 104 is ECONNRESET.
    QByteArray chunk(65536, 'x');
    const QString error = errorOf([&] {
        for (int i = 0; i < 100; ++i)
            SendAll(pair.client, chunk.constData(), chunk.size(), 1000);
    });
    EXPECT_TRUE(error == "send() failed with error code 32" || error == "send() failed with error code 104")
        << error.toStdString();
}

TEST(FrameExchange, SendsTheLengthAndPayloadAndReadsTheReply)
{
    LoopbackPair pair;
    // The reply is queued before the request is sent. It waits in the client's receive buffer, so
    // the exchange needs no second thread.
    pair.write(frameLength(5) + "hello");
    QByteArray stream("request");
    EXPECT_TRUE(ExchangeStream(pair.client, stream, 1000, 1000));
    EXPECT_EQ(stream, "hello");
    EXPECT_EQ(pair.readAvailable(pair.peer), frameLength(7) + "request");

    // An empty request is still a frame.
    pair.write(frameLength(2) + "ok");
    // The same array carries the request in and the reply out, so "hello" has to be cleared to
    // make the next request empty.
    stream.clear();
    EXPECT_TRUE(ExchangeStream(pair.client, stream, 1000, 1000));
    EXPECT_EQ(stream, "ok");
    EXPECT_EQ(pair.readAvailable(pair.peer), frameLength(0));
}

TEST(FrameExchange, LengthZeroOrNegativeEndsWithFalseAndReadsNothingMore)
{
    // The last value is the smallest qint32, written as a subtraction because 2147483648 does not
    // fit an int literal.
    for (qint32 length : {0, -1, -2147483647 - 1}) {
        LoopbackPair pair;
        pair.write(frameLength(length) + "stray");
        QByteArray stream("request");
        EXPECT_FALSE(ExchangeStream(pair.client, stream, 1000, 1000)) << length;
        EXPECT_TRUE(stream.isEmpty());
        // "stray" is still in the client's socket, which shows that just the four length bytes
        // were consumed.
        EXPECT_EQ(pair.readAvailable(pair.client), "stray");
    }
}

TEST(FrameExchange, OversizedReplyLengthIsRefusedAtOnce)
{
    struct Case {
        qint32 length;
        QString message;
    } cases[] = {
        {16 * 1024 * 1024 + 1, "Reply length 16777217 exceeds the limit of 16777216 bytes"},
        {2147483647, "Reply length 2147483647 exceeds the limit of 16777216 bytes"},
    };
    for (const Case& c : cases) {
        LoopbackPair pair;
        // Only the length is sent. Waiting for the payload would take the full 20 seconds, so
        // ending within 10 shows that the length alone caused the refusal.
        pair.write(frameLength(c.length));
        QByteArray stream("request");
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(errorOf([&] { ExchangeStream(pair.client, stream, 20000, 20000); }), c.message);
        EXPECT_LT(clock.elapsed(), 10000);
    }
}

TEST(FrameExchange, ReplyCutShortFailsAtOnce)
{
    LoopbackPair pair;
    pair.write(frameLength(10000) + QByteArray(5000, 'r'));
    // Shutting down one direction lets the peer still take the request, while the client meets the
    // end of stream after 5000 of the 10000 announced bytes.
    pair.shutdownPeer();
    QByteArray stream("request");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(errorOf([&] { ExchangeStream(pair.client, stream, 20000, 20000); }), "recv() failed with time-out");
    EXPECT_LT(clock.elapsed(), 10000);
}
