#pragma once
// The quotation-service connection check: one test quotation request sent to the service,
// telling whether its remote server answered, its local server, or nobody.
//
//   switch (CheckRemoteServer(system, "Please wait... updating remote server data", false,
//                             host, siteId)) { ... }
//
// The last reply received is kept as "Vemko Server.xml" in the program folder (location 30).
#include "quote/net/VemkoNetworkClient.h"

#include <QString>

namespace db {
class Table;
}

// Results of CheckRemoteServer.
enum TRemoteCheckResult : int {
    RemoteServerAnswered = 0, // a reply came from the remote server
    LocalServerAnswered = 1,  // a reply came and its routing names the local server
    NoAnswer = 2,             // no connection, no reply, or a reply that cannot be read
};

// The connection-check command's report of a result: "The Internet connection check was
// successful (remote server)", "... (local server)" and "The Internet connection check failed".
QString RemoteCheckResultText(int result);

// How the check reaches the service. The defaults are the service's port and a receive
// time-out of five minutes.
struct TRemoteCheckOptions {
    int port = quote::TVemkoNetworkClient::DefaultPort;
    int receiveTimeout = 300000;
    int exchangeTimeout = quote::TVemkoNetworkClient::DefaultExchangeTimeout;
};

// Sends the test quotation request to host (a name or a dotted IPv4 address) for the site
// identifier and returns the result. The status text stays on the status bar while the check
// runs. While the connection fails the user is asked whether to try again. Unless leaveDLocal
// is set, a readable reply updates DLOCAL of the site record (UpdateDLocal). Afterwards the
// main window re-applies its remote-server rules to the site record and rebuilds its caption.
int CheckRemoteServer(db::Table& system, const QString& statusText, bool leaveDLocal, const QString& host,
                      const QString& siteId, const TRemoteCheckOptions& options = {});

// The site identifier in braces: a first character that is not a hexadecimal digit is dropped,
// then a last one; "{" and "}" go around the rest.
QString GetGUID(const QString& identifier);

// True when the site asks the quotation service for insurance: it has a site identifier there
// (location 23 holds more than its braces). A site installed without one (Setup asks "Are you
// really not running Vemko") books its rentals without asking the service.
bool SiteTakesQuotations(const QString& siteGuid);

// True for one character "0" to "9", "A" to "F" or "a" to "f".
bool IsHexDigit(const QString& c);

// The file that holds the last reply of the check: "Vemko Server.xml" in the program folder.
QString VemkoServerFile();
