#pragma once
// The three connection checks of the about box, without widgets: the test quotation to the
// site's quotation server, the Internet check against the service's primary server, and the
// FTP check with a small test file. Each shows its own result.
#include "main/genfunc/RemoteServerCheck.h"
#include "main/startofday/TestQuotation.h"

#include <QString>
#include <functional>

namespace db {
class Table;
}

// "Check remote server connection": with the open site record and counters, makes the quote
// vehicle table, dials when needed, sends the test quotation ("get quote") and shows
// RemoteConnectionCheckText; the work table is deleted afterwards. False when the work
// table could not be made (its reason has been shown).
bool CheckRemoteServerConnection(db::Table& system, db::Table& seqno, const TTestQuoteSetup& setup);

// "Check Internet connection": dials when needed and asks the primary server with the test
// site identifier (DLOCAL untouched); shows and returns the result of CheckRemoteServer.
int CheckInternetConnection(db::Table& system, const QString& primaryServer, const QString& testSiteId,
                            const TRemoteCheckOptions& options = {});

// Uploads fileName from localFolder as remotePrefix + fileName into remoteFolder,
// disconnecting afterwards; true when the connection was made and the file went.
using TUpload = std::function<bool(const QString& fileName, const QString& localFolder, const QString& remotePrefix,
                                   const QString& remoteFolder)>;

// The test file of the FTP check: "ftpcheck.txt".
inline constexpr char FtpCheckFileName[] = "ftpcheck.txt";
// Its contents: what it is, the site number and when it was written.
QByteArray FtpCheckFileContents(const QString& siteNumber);

// "Check FTP connection": writes the test file into the data folder's Export folder, sends it
// to "/data/test/" under the site number's prefix, deletes it again and shows "The FTP
// connection check is complete" or "The FTP connection check was not successful". Returns
// whether it went. The site's settings tables are never sent: they hold password hashes.
bool CheckFtpConnection(const QString& siteNumber, const TUpload& upload);
