#pragma once
// The counter program's one FTP client with its progress panel: connect with the retry
// question, upload under the site number's prefix, download with the result codes, and
// disconnect. The main window owns one TFileTransfer and forwards its methods of the same
// names to it; screens reach it through the main window.
//
// Transfers run synchronously. A transfer error (server refusal, broken connection, a file
// that cannot be read or written) is not shown here: the upload gives false and the
// download 0, LastError() tells what happened, and the caller reports it in its own words.
#include "main/transfer/TransferPanel.h"
#include "main/transfer/WebLogin.h"
#include "platform/FtpClient.h"

#include <QString>

// Why a transfer is refused when the installation has no site number: the scheme's service
// tells its sites' files apart by the number in front of their names.
inline constexpr char NoSiteNumberText[] =
    "This installation has no site number, so no file can be sent or received. "
    "The site number is entered when the data is installed";

class TFileTransfer {
public:
    // Results of GetDataFromWeb.
    enum GetResult { GetFailed = 0, GetNotOnServer = 1, GetReceived = 2 };

    explicit TFileTransfer(TTransferPanel* panel = nullptr);

    void SetPanel(TTransferPanel* panel) { panel_ = panel; }

    // Takes the user name, password and host from the open R15 table (the caller closes it).
    void SetWebDetails(db::Table& r15);
    void SetLogin(const TWebLogin& login);

    // Shows the panel at (top, left) with "Connecting" and logs in. When that fails the user
    // is asked whether to try again (Yes repeats); false after No.
    bool ConnectToWeb(int panelTop, int panelLeft);
    // "Disconnecting"; the connection is closed.
    void DisconnectFromWeb();
    bool Connected() const { return client_.isConnected(); }

    // Sends localFolder/fileName as remotePrefix + fileName into remoteFolder, replacing a file
    // of that name, connecting first when not connected, and disconnecting afterwards when
    // asked. Confirms with "This file has been sent successfully". True when the file went;
    // false when no connection was made or the transfer failed. Without a prefix (no site
    // number) nothing is tried: NoSiteNumberText is shown and the result is false.
    // A remoteFileName, when given, stands for fileName on the server.
    bool SendDataToWeb(const QString& fileName, const QString& localFolder, const QString& remotePrefix,
                       const QString& remoteFolder, int panelTop, int panelLeft, bool disconnect,
                       const QString& remoteFileName = QString());
    // Fetches remotePrefix + fileName from remoteFolder into localFolder/fileName (replaced only
    // when the whole file came; the server's copy stays). GetReceived, GetNotOnServer (the
    // server has no such file, or an empty one; nothing is written) or GetFailed; GetFailed
    // after NoSiteNumberText without a prefix.
    int GetDataFromWeb(const QString& fileName, const QString& localFolder, const QString& remotePrefix,
                       const QString& remoteFolder, int panelTop, int panelLeft, bool disconnect,
                       const QString& remoteFileName = QString());

    // Transfer progress: the bytes moved so far.
    void FTPClientWork(qint64 bytes);

    // What went wrong in the last failed transfer (never holds the password).
    QString LastError() const { return lastError_; }
    platform::FtpClient& Client() { return client_; }

private:
    // False (after telling the user) when there is no site number to put in front.
    bool siteNumberGiven(const QString& remotePrefix);
    void showPanel(int top, int left);
    void status(const QString& text);
    void hidePanel();
    void setMaximum(qint64 maximum);

    TTransferPanel* panel_ = nullptr;
    platform::FtpClient client_;
    qint64 maximum_ = 0;
    QString lastError_;
};
