#pragma once
// Blocking TCP client of the quotation service: one connection, one framed request and one
// framed reply. Callers set the address (when IsIPAddress holds for the host text) or the
// host name, set ReceiveTimeout, Open, call Exchange once and Close.
#include "quote/net/SocketIo.h"

#include <QObject>

namespace quote {

class TVemkoNetworkClient : public QObject {
public:
    static constexpr int DefaultPort = 44444;
    // Limit of each readiness wait of an exchange.
    static constexpr int DefaultExchangeTimeout = 180000;
    // Limit of the connect of Open.
    static constexpr int ConnectTimeout = 30000;

    explicit TVemkoNetworkClient(QObject* owner = nullptr);
    ~TVemkoNetworkClient() override;

    // True when Host is a dotted IPv4 address. The all-ones address 255.255.255.255
    // cannot be told from a failed parse and gives false.
    static bool IsIPAddress(const QString& host);

    QString Address() const { return address_; }
    void SetAddress(const QString& address) { address_ = address; }
    QString Host() const { return host_; }
    void SetHost(const QString& host) { host_ = host; }
    int Port() const { return port_; }
    void SetPort(int port) { port_ = port; }

    // Socket receive and send time-outs in milliseconds, applied when the connection opens
    // and read back from the socket then.
    int ReceiveTimeout() const { return receiveTimeout_; }
    void SetReceiveTimeout(int ms) { receiveTimeout_ = ms; }
    int SendTimeout() const { return sendTimeout_; }
    void SetSendTimeout(int ms) { sendTimeout_ = ms; }

    // Limit of every wait for the socket during Exchange (180000 ms unless changed).
    int ExchangeTimeout() const { return exchangeTimeout_; }
    void SetExchangeTimeout(int ms) { exchangeTimeout_ = ms; }

    // Connects (blocking); raises ESocketError when no connection is made.
    void Open();
    void Close();
    bool Active() const { return socket_ >= 0; }

    // Sends Stream as one request and replaces it with the reply. Returns false, with Stream
    // empty, when the service answers with a length of 0 or less. Raises ESocketError on
    // any transport failure.
    virtual bool Exchange(QByteArray& stream);

protected:
    int Socket() const;

private:
    QString address_;
    QString host_;
    int port_ = DefaultPort;
    int receiveTimeout_ = 0;
    int sendTimeout_ = 0;
    int exchangeTimeout_ = DefaultExchangeTimeout;
    int socket_ = -1;
};

} // namespace quote
