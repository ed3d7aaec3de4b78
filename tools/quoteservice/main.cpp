// qnquoteservice: the test quotation service as a program. Listens on 127.0.0.1 and answers
// every request with an echo or with a canned reply document, optionally with a fault.
// The transport password comes from the same settings as the client's.
#include "quoteservice/QuoteService.h"

#include "quote/net/TransportPassword.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

// Ends with status 2 when the password, the fault name or the reply file is unusable, 1 when the
// service cannot start, and 0 after a stop signal. Everything is configured before start, so the
// first client already meets the chosen reply and fault.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("qnquoteservice");

    QCommandLineParser parser;
    parser.setApplicationDescription("Test quotation service on the loopback address.");
    parser.addHelpOption();
    parser.addOption({"port", "Port to listen on (0 picks a free one).", "port", "44444"});
    parser.addOption({"reply", "Answer every request with the document in <file> (default: echo).", "file"});
    parser.addOption({"fault",
                      "Answer with a fault: zero-length, negative-length, no-header, close-mid-frame, "
                      "close-without-reply, slow, oversized-length.",
                      "fault", "none"});
    parser.addOption({"delay", "Delay of the slow fault in milliseconds.", "ms", "2000"});
    parser.addOption({"no-type-check", "Answer requests of any message type."});
    parser.process(app);

    const QString password = quote::ConfiguredTransportPassword();
    if (password.isEmpty()) {
        std::fprintf(stderr, "No transport password configured: set %s or %s in %s\n",
                     quote::TransportPasswordVariable, quote::TransportPasswordKey,
                     qPrintable(quote::TransportSettingsFile()));
        return 2;
    }

    quoteservice::Fault fault;
    if (!quoteservice::FaultFromName(parser.value("fault"), fault)) {
        std::fprintf(stderr, "Unknown fault: %s\n", qPrintable(parser.value("fault")));
        return 2;
    }

    quoteservice::QuoteService service(password);
    if (parser.isSet("reply")) {
        QFile file(parser.value("reply"));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        // Read once, so later changes to the file do not reach the replies.
        service.setCannedReply(file.readAll());
    }
    // The delay is passed with every fault, but only the slow one uses it; text that is not a
    // number gives 0.
    service.setFault(fault, parser.value("delay").toInt());
    // Unless the check is switched off, a request of an unknown type gets the error reply even
    // when a canned document is set.
    service.setCheckMessageType(!parser.isSet("no-type-check"));

    // Block the stop signals before the service thread starts, then wait for one.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits this mask. Were the signals left open in the service thread, their
    // default action would end the process before sigwait could take them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        service.start(quint16(parser.value("port").toUInt()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // The port is taken from the service, not the option, so that with 0 the line shows the one
    // really chosen.
    std::printf("Listening on 127.0.0.1:%u\n", unsigned(service.port()));
    // Output to a pipe is buffered in full, and main blocks next; without the flush a script
    // waiting for this line would not see it.
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.stop();
    return 0;
}
