/*
 * Runs uploads and downloads over one FTP client, shows each step on an optional panel and keeps
 * the reason for a failure in lastError_. SendDataToWeb and GetDataFromWeb go the same way: clear
 * the error, check the prefix, connect or reuse the open connection, transfer, disconnect when
 * asked, hide the panel. The client's byte counts come back through FTPClientWork, which holds
 * them against maximum_, so setMaximum has to run before a transfer starts.
 */
#include "main/transfer/FileTransfer.h"

#include "main/settings/SharedSettings.h"
#include "main/shell/AskBoxes.h"

#include <QDir>
#include <QFileInfo>

TFileTransfer::TFileTransfer(TTransferPanel* panel) : panel_(panel)
{
    // The callback keeps this object's address, so the object must stay in place while client_ can
    // call it. The total it is given is ignored; maximum_ is used instead.
    client_.setProgress([this](qint64 done, qint64) { FTPClientWork(done); });
}

void TFileTransfer::SetWebDetails(db::Table& r15)
{
    SetLogin(ReadWebLogin(r15));
}

void TFileTransfer::SetLogin(const TWebLogin& login)
{
    client_.setLogin({login.host, login.user, login.password});
}

void TFileTransfer::showPanel(int top, int left)
{
    if (panel_) {
        panel_->MovePanel(top, left);
        panel_->ShowPanel();
    }
}

void TFileTransfer::status(const QString& text)
{
    if (panel_)
        panel_->SetStatus(text);
}

void TFileTransfer::hidePanel()
{
    if (panel_)
        panel_->HidePanel();
}

void TFileTransfer::setMaximum(qint64 maximum)
{
    // A negative size becomes 0, because std::clamp in FTPClientWork needs an upper bound that is
    // not below 0.
    maximum_ = std::max<qint64>(maximum, 0);
    if (panel_) {
        panel_->SetProgressMax(maximum_);
        panel_->SetProgress(0);
    }
}

// A prefix of blanks counts as none. Both transfers ask this before the panel is shown or a
// connection is tried, so a refusal has nothing to undo.
bool TFileTransfer::siteNumberGiven(const QString& remotePrefix)
{
    if (!remotePrefix.trimmed().isEmpty())
        return true;
    lastError_ = QString::fromLatin1(NoSiteNumberText);
    AskOk(lastError_);
    return false;
}

void TFileTransfer::FTPClientWork(qint64 bytes)
{
    if (panel_)
        panel_->SetProgress(std::clamp<qint64>(bytes, 0, maximum_));
}

bool TFileTransfer::ConnectToWeb(int panelTop, int panelLeft)
{
    showPanel(panelTop, panelLeft);
    status("Connecting");
    // The limits are read anew for each connection, so changed settings count from the next
    // ConnectToWeb; a connection that is reused keeps the ones it had.
    const TTransferSettings limits = TransferSettings();
    client_.setTimeouts(limits.connectSeconds, limits.stallSeconds);
    client_.setMaxDownloadBytes(limits.maxDownloadBytes);
    for (;;) {
        if (client_.connect())
            return true;
        // Taken after each failed attempt, so that after No the caller finds the reason for the
        // last one.
        lastError_ = client_.errorText();
        if (!AskYesNo("No Internet connection was made. Do you want to try again", true))
            return false;
        status("Connecting");
    }
}

void TFileTransfer::DisconnectFromWeb()
{
    status("Disconnecting");
    client_.disconnect();
}

bool TFileTransfer::SendDataToWeb(const QString& fileName, const QString& localFolder, const QString& remotePrefix,
                                  const QString& remoteFolder, int panelTop, int panelLeft, bool disconnect,
                                  const QString& remoteFileName)
{
    lastError_.clear();
    if (!siteNumberGiven(remotePrefix))
        return false;
    if (!client_.isConnected()) {
        if (!ConnectToWeb(panelTop, panelLeft)) {
            hidePanel();
            return false;
        }
    } else {
        showPanel(panelTop, panelLeft);
    }
    status("Uploading " + fileName);
    bool sent = false;
    if (!platform::FtpClient::isPlainName(fileName)) {
        lastError_ = "The file name " + fileName + " is not valid";
    } else {
        const QString localFile = QDir(localFolder).filePath(fileName);
        // The maximum is rounded down to whole blocks of 128: 1000 bytes give 896, and
        // FTPClientWork holds the final count of 1000 at 896. A file under 128 bytes gives 0.
        setMaximum(QFileInfo(localFile).size() / 128 * 128);
        sent = client_.upload(localFile, remoteFolder,
                              remotePrefix + (remoteFileName.isEmpty() ? fileName : remoteFileName));
        if (!sent)
            lastError_ = client_.errorText();
    }
    if (disconnect)
        DisconnectFromWeb();
    // Asked before hidePanel, so the panel stays up until the user has answered the message.
    if (sent)
        AskOk("This file has been sent successfully");
    hidePanel();
    return sent;
}

int TFileTransfer::GetDataFromWeb(const QString& fileName, const QString& localFolder, const QString& remotePrefix,
                                  const QString& remoteFolder, int panelTop, int panelLeft, bool disconnect,
                                  const QString& remoteFileName)
{
    lastError_.clear();
    if (!siteNumberGiven(remotePrefix))
        return GetFailed;
    const QString remoteName = remotePrefix + (remoteFileName.isEmpty() ? fileName : remoteFileName);
    if (!client_.isConnected()) {
        if (!ConnectToWeb(panelTop, panelLeft)) {
            hidePanel();
            return GetFailed;
        }
    } else {
        showPanel(panelTop, panelLeft);
    }
    status("Downloading " + remoteName);
    // Starts as failed, so the error branches below only have to fill lastError_.
    int result = GetFailed;
    if (!platform::FtpClient::isPlainName(fileName)) {
        lastError_ = "The file name " + fileName + " is not valid";
    } else {
        qint64 size = -1;
        switch (client_.remoteSize(remoteFolder, remoteName, size)) {
        case platform::FtpClient::SizeStatus::NotFound:
            result = GetNotOnServer;
            break;
        case platform::FtpClient::SizeStatus::Failed:
            lastError_ = client_.errorText();
            break;
        case platform::FtpClient::SizeStatus::Found:
            setMaximum(size);
            // An empty file on the server is answered like an absent one: download is not called,
            // and lastError_ stays empty.
            if (size <= 0) {
                result = GetNotOnServer;
            } else if (client_.download(remoteFolder, remoteName, QDir(localFolder).filePath(fileName), size)) {
                result = GetReceived;
            } else {
                lastError_ = client_.errorText();
            }
            break;
        }
    }
    if (disconnect)
        DisconnectFromWeb();
    hidePanel();
    return result;
}
