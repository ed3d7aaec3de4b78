#pragma once
// An FTP client over libcurl: passive mode, the login kept for the life of the client, one
// control connection reused from transfer to transfer until disconnect(). Transfers run
// synchronously and report their progress in bytes.
//
// Remote folders are relative to the login's root ("/data/test/" and "data/test" are the
// same folder); remote names are plain file names. Names and folders with separators,
// control characters, "." or ".." are refused, so that nothing a caller passes can change
// the commands sent or reach another folder. A download goes to a temporary file beside
// the target, which replaces the target only when the whole file came. The password is
// handed to libcurl only, never put into a URL, an error text or a log.
#include <QString>
#include <functional>

namespace platform {

struct FtpHandle;

struct FtpLogin {
    QString host; // a host name or address, optionally followed by ":" and a port
    QString user;
    QString password;
};

class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void setLogin(const FtpLogin& login);
    QString host() const { return login_.host; }
    // Seconds to wait for a connection, and seconds without any progress after which a
    // transfer counts as broken.
    void setTimeouts(int connectSeconds, int stallSeconds);
    // Downloads larger than this are refused.
    void setMaxDownloadBytes(qint64 bytes) { maxDownload_ = bytes; }
    // Called during transfers with the bytes moved so far and the bytes expected (0 when unknown).
    void setProgress(std::function<void(qint64 done, qint64 total)> progress) { progress_ = std::move(progress); }

    // Connects and logs in; false when that failed (see errorText()).
    bool connect();
    // Says goodbye to the server and closes the connection.
    void disconnect();
    bool isConnected() const { return connected_; }

    // Stores a local file as `remoteName` in `remoteFolder`, replacing a file of that name.
    bool upload(const QString& localFile, const QString& remoteFolder, const QString& remoteName);

    enum class SizeStatus { Found, NotFound, Failed };
    // The size of a remote file. NotFound when the server has no such file (bytes -1).
    SizeStatus remoteSize(const QString& remoteFolder, const QString& remoteName, qint64& bytes);

    // Fetches a remote file into `localFile`. With expectedSize >= 0 the file counts as
    // received only when exactly that many bytes came; otherwise when the transfer ended
    // without error. The target is replaced only then; `received` gets the bytes that came.
    bool download(const QString& remoteFolder, const QString& remoteName, const QString& localFile,
                  qint64 expectedSize, qint64* received = nullptr);

    // Deletes `remoteName` in `remoteFolder`; false when the server refused or had no such file.
    bool remove(const QString& remoteFolder, const QString& remoteName);

    QString errorText() const { return error_; }

    // Whether a text may be used as a remote file name / folder.
    static bool isPlainName(const QString& name);
    static bool isRemoteFolder(const QString& folder);

private:
    bool prepare(const QString& remoteFolder, const QString& remoteName, bool needName);
    bool perform(const QString& what);
    QString url(const QString& remoteFolder, const QString& remoteName) const;
    bool hostValid(QString& hostName, int& port) const;

    FtpHandle* h_;
    FtpLogin login_;
    int connectSeconds_ = 30;
    int stallSeconds_ = 60;
    qint64 maxDownload_ = qint64(1) << 30;
    std::function<void(qint64, qint64)> progress_;
    bool connected_ = false;
    int lastCode_ = 0; // libcurl's code of the last operation
    QString error_;
};

} // namespace platform
