/*
 * Transfers, measures and deletes files on an FTP server through one libcurl handle, which is kept
 * between calls so that a live connection can be used again. Each operation calls prepare() to
 * check the names and reset the options, adds its own options, then calls perform(). perform()
 * stores the result code and error text, and replaces the handle when the connection is no longer
 * usable. The callbacks reach the client's state through FtpHandle, and a download's through
 * DownloadSink. Failures come back as a return value, with the text in error_.
 */
#include "platform/FtpClient.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>
#include <mutex>

namespace platform {

struct FtpHandle {
    CURL* curl = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Points at the client's own progress_ member, so a callback set later is seen without
    // touching the handle.
    std::function<void(qint64, qint64)>* progress = nullptr;
    bool uploading = false;
    qint64 total = 0;      // bytes expected, 0 when unknown
    qint64 reported = -1;  // last progress figure handed on
};

namespace {

// libcurl's global set-up must come before the first handle is made; the once flag holds it to a
// single run even with clients on several threads.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl calls this often, also when nothing has moved, so a repeated figure is not passed on.
// Since reported starts at -1, a first figure of 0 is. Returning anything but 0 would abort the
// transfer.
int transferInfo(void* state, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* h = static_cast<FtpHandle*>(state);
    const qint64 done = h->uploading ? qint64(uploaded) : qint64(downloaded);
    if (done != h->reported) {
        h->reported = done;
        if (h->progress && *h->progress)
            (*h->progress)(done, h->total);
    }
    return 0;
}

// Drops what a request without a body reports (the size and date lines of a file).
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

size_t readFromFile(char* buffer, size_t size, size_t count, void* state)
{
    auto* file = static_cast<QFile*>(state);
    const qint64 n = file->read(buffer, qint64(size * count));
    // A count of 0 tells libcurl that the file has ended, so a read error needs the abort code to
    // be told apart from it.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

struct DownloadSink {
    QSaveFile* out = nullptr;
    qint64 bytes = 0;
    qint64 limit = 0;     // more than this aborts the transfer
    bool overLimit = false;
    bool writeFailed = false;
};

// Taking fewer bytes than offered makes libcurl stop with a write error, and the two flags tell
// download() why. With a limit of 100 and 90 bytes stored, a block of 20 is refused whole and
// bytes stays 90.
size_t writeToFile(char* data, size_t size, size_t count, void* state)
{
    auto* sink = static_cast<DownloadSink*>(state);
    const qint64 n = qint64(size * count);
    if (sink->bytes + n > sink->limit) {
        sink->overLimit = true;
        return 0;
    }
    if (sink->out->write(data, n) != n) {
        sink->writeFailed = true;
        return 0;
    }
    sink->bytes += n;
    return size_t(n);
}

// Errors after which the control connection cannot be trusted any more.
bool connectionLost(CURLcode rc)
{
    // The listed codes concern one file or one command, or a local read or write, so the session
    // is kept. Others, such as a timeout, fall to the default and cost a new login.
    switch (rc) {
    case CURLE_OK:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        return false;
    default:
        return true;
    }
}

bool hasControlCharacter(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

} // namespace

FtpClient::FtpClient() : h_(new FtpHandle)
{
    globalInit();
    h_->curl = curl_easy_init();
    h_->progress = &progress_;
}

FtpClient::~FtpClient()
{
    // The handle holds pointers into FtpHandle, such as the error buffer, so it is cleaned up
    // before that memory goes.
    if (h_->curl)
        curl_easy_cleanup(h_->curl);
    delete h_;
}

void FtpClient::setLogin(const FtpLogin& login)
{
    // An open session belongs to the old host and user, so a change ends it. Setting the same
    // login again keeps it.
    if (login.host != login_.host || login.user != login_.user || login.password != login_.password)
        disconnect();
    login_ = login;
}

void FtpClient::setTimeouts(int connectSeconds, int stallSeconds)
{
    // libcurl reads 0 as its default connect timeout and as no stall check at all, so 1 second is
    // the least. New values take effect at the next prepare().
    connectSeconds_ = std::max(1, connectSeconds);
    stallSeconds_ = std::max(1, stallSeconds);
}

// The name must be a single path component. A slash would lead into another folder, and a line
// break would end the DELE command that remove() builds.
bool FtpClient::isPlainName(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\')
           && !hasControlCharacter(name);
}

// Empty parts are skipped, so an empty text, "/" and "a//b" pass, while "a/../b" fails.
bool FtpClient::isRemoteFolder(const QString& folder)
{
    const QStringList parts = folder.split('/', Qt::SkipEmptyParts);
    for (const QString& p : parts)
        if (!isPlainName(p))
            return false;
    return true;
}

// Splits the host text into name and port, with 21 when no port is given. "server:2121" gives
// server and 2121; "[::1]:2121" gives ::1 and 2121. A colon with no number after it is refused.
bool FtpClient::hostValid(QString& hostName, int& port) const
{
    QString text = login_.host.trimmed();
    port = 21;
    if (text.isEmpty())
        return false;
    if (text.startsWith('[')) { // [IPv6 address]:port
        const qsizetype close = text.indexOf(']');
        if (close < 0)
            return false;
        hostName = text.mid(1, close - 1);
        // From here on text holds just the rest, either empty or starting with the colon, so both
        // forms share the port check below.
        text = text.mid(close + 1);
        if (!text.isEmpty() && !text.startsWith(':'))
            return false;
    } else {
        const qsizetype colon = text.indexOf(':');
        hostName = colon < 0 ? text : text.left(colon);
        text = colon < 0 ? QString() : text.mid(colon);
        for (QChar c : hostName)
            if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != '.' && c != '-')
                return false;
    }
    if (text.startsWith(':')) {
        bool ok = false;
        port = text.mid(1).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return false;
    }
    return !hostName.isEmpty();
}

// Expects a host that prepare() has already accepted, as the result of hostValid() is not looked
// at. Folder "/a//b" and name "c d" give the path /a/b/c%20d, which libcurl takes from the login
// folder.
QString FtpClient::url(const QString& remoteFolder, const QString& remoteName) const
{
    QString hostName;
    int port = 21;
    hostValid(hostName, port);
    QUrl u;
    u.setScheme("ftp");
    u.setHost(hostName);
    u.setPort(port);
    QString encoded = u.toString(QUrl::FullyEncoded);
    encoded += '/';
    // Each part is encoded on its own so that the slashes between them stay separators. Signs such
    // as # or ; in a name are encoded too and so stay part of it.
    for (const QString& part : remoteFolder.split('/', Qt::SkipEmptyParts))
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(part)) + '/';
    if (!remoteName.isEmpty())
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(remoteName));
    return encoded;
}

// Must come first in each operation, since it wipes the options and progress figures of the one
// before. needName is false for connect(), which names no file.
bool FtpClient::prepare(const QString& remoteFolder, const QString& remoteName, bool needName)
{
    error_.clear();
    QString hostName;
    int port = 0;
    if (!hostValid(hostName, port)) {
        error_ = login_.host.trimmed().isEmpty() ? QStringLiteral("No FTP server is set up")
                                                 : "The FTP server name " + login_.host + " is not valid";
        return false;
    }
    if (!isRemoteFolder(remoteFolder)) {
        error_ = "The remote folder " + remoteFolder + " is not valid";
        return false;
    }
    if ((needName || !remoteName.isEmpty()) && !isPlainName(remoteName)) {
        error_ = "The remote file name " + remoteName + " is not valid";
        return false;
    }
    if (!h_->curl)
        h_->curl = curl_easy_init();
    CURL* c = h_->curl;
    // A reset keeps the live connection; every operation sets its own options afresh.
    curl_easy_reset(c);
    // libcurl copies string options, so these three arrays may end with this function. The error
    // buffer and the callback data are kept as pointers and must outlive the transfer.
    const QByteArray address = url(remoteFolder, remoteName).toUtf8();
    const QByteArray user = login_.user.toUtf8();
    const QByteArray password = login_.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // Keeps libcurl from using signals for its timeouts, which would not suit a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(connectSeconds_));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(stallSeconds_));
    // Together with the next option this ends a transfer that stays below 1 byte a second for
    // stallSeconds_.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(stallSeconds_));
    // One CWD goes straight to the whole folder. remove() relies on it, because its DELE gives a
    // bare name that the server looks up in the current folder.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L); // passive mode (EPSV, then PASV)
    curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, h_->errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, transferInfo);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, h_);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, discard);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    // Emptied so that perform() can tell a fresh message from none at all.
    h_->errorBuffer[0] = '\0';
    h_->uploading = false;
    h_->total = 0;
    h_->reported = -1;
    return true;
}

// lastCode_ is kept because remoteSize() needs the code itself to tell a missing file from other
// failures.
bool FtpClient::perform(const QString& what)
{
    const CURLcode rc = curl_easy_perform(h_->curl);
    lastCode_ = int(rc);
    if (rc == CURLE_OK) {
        connected_ = true;
        return true;
    }
    // The detail is copied before disconnect() below. An empty buffer falls back on libcurl's
    // general text for the code.
    const QString detail = h_->errorBuffer[0] ? QString::fromLocal8Bit(h_->errorBuffer)
                                              : QString::fromLocal8Bit(curl_easy_strerror(rc));
    error_ = what + ": " + detail;
    if (connectionLost(rc))
        disconnect();
    return false;
}

// With no body asked for, libcurl logs in and fetches no listing. The session then stays in the
// handle for the next operation.
bool FtpClient::connect()
{
    if (!prepare(QString(), QString(), false))
        return false;
    curl_easy_setopt(h_->curl, CURLOPT_NOBODY, 1L);
    return perform("Unable to connect to the FTP server " + login_.host);
}

void FtpClient::disconnect()
{
    // Cleaning the handle up sends QUIT on a live connection and closes it.
    if (h_->curl) {
        curl_easy_cleanup(h_->curl);
        // A fresh handle is made at once, so any copy of the old pointer is dead after this call.
        h_->curl = curl_easy_init();
    }
    connected_ = false;
}

bool FtpClient::upload(const QString& localFile, const QString& remoteFolder, const QString& remoteName)
{
    if (!prepare(remoteFolder, remoteName, true))
        return false;
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = "The file " + localFile + " cannot be opened: " + file.errorString();
        return false;
    }
    const qint64 size = file.size();
    CURL* c = h_->curl;
    h_->uploading = true;
    h_->total = size;
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(c, CURLOPT_READDATA, &file);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    // A failed perform() may have replaced the handle, so c may be used again only after success.
    if (!perform("Unable to send " + remoteName))
        return false;
    curl_off_t sent = 0;
    curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &sent);
    // The size was taken before the transfer; a different count means that the server does not
    // hold the whole file as measured.
    if (qint64(sent) != size) {
        error_ = QString("Unable to send %1: %2 of %3 bytes were sent").arg(remoteName).arg(qint64(sent)).arg(size);
        return false;
    }
    return true;
}

// bytes is -1 unless the file was found, and stays -1 for a found file when the server gives no
// size.
FtpClient::SizeStatus FtpClient::remoteSize(const QString& remoteFolder, const QString& remoteName, qint64& bytes)
{
    bytes = -1;
    if (!prepare(remoteFolder, remoteName, true))
        return SizeStatus::Failed;
    curl_easy_setopt(h_->curl, CURLOPT_NOBODY, 1L);
    if (!perform("Unable to find the size of " + remoteName))
        return lastCode_ == CURLE_REMOTE_FILE_NOT_FOUND ? SizeStatus::NotFound : SizeStatus::Failed;
    curl_off_t length = -1;
    curl_easy_getinfo(h_->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    bytes = qint64(length);
    return SizeStatus::Found;
}

// A negative expectedSize means that the size is unknown: maxDownload_ is then the limit and the
// final count is not compared. received gets the bytes stored even when the transfer fails.
bool FtpClient::download(const QString& remoteFolder, const QString& remoteName, const QString& localFile,
                         qint64 expectedSize, qint64* received)
{
    if (received)
        *received = 0;
    if (!prepare(remoteFolder, remoteName, true))
        return false;
    if (expectedSize > maxDownload_) {
        error_ = QString("Unable to receive %1: the file is larger than %2 bytes").arg(remoteName).arg(maxDownload_);
        return false;
    }
    // The data goes to a temporary file, so an older local file survives until commit() succeeds.
    QSaveFile out(localFile);
    if (!out.open(QIODevice::WriteOnly)) {
        error_ = "The file " + localFile + " cannot be written: " + out.errorString();
        return false;
    }
    DownloadSink sink;
    sink.out = &out;
    sink.limit = expectedSize >= 0 ? expectedSize : maxDownload_;
    CURL* c = h_->curl;
    h_->total = std::max<qint64>(expectedSize, 0);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    // When the server announces a larger size, libcurl stops before the data comes; the limit in
    // the sink covers sizes not announced.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxDownload_));
    const bool ok = perform("Unable to receive " + remoteName);
    if (received)
        *received = sink.bytes;
    // A transfer can end well for libcurl and still be short: 80 bytes of an expected 100 count as
    // a failure here.
    if (!ok || (expectedSize >= 0 && sink.bytes != expectedSize)) {
        // The sink's flags come first because libcurl reports both cases merely as a write error.
        // If none of the three branches applies, the text from perform() stands.
        if (sink.overLimit)
            error_ = QString("Unable to receive %1: more than %2 bytes came").arg(remoteName).arg(sink.limit);
        else if (sink.writeFailed)
            error_ = "The file " + localFile + " cannot be written: " + out.errorString();
        else if (ok)
            error_ = QString("Unable to receive %1: %2 of %3 bytes came").arg(remoteName).arg(sink.bytes).arg(expectedSize);
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        error_ = "The file " + localFile + " cannot be written: " + out.errorString();
        return false;
    }
    return true;
}

// A failed look at the file ends the operation before the DELE is sent. A refused DELE also makes
// perform() fail.
bool FtpClient::remove(const QString& remoteFolder, const QString& remoteName)
{
    if (!prepare(remoteFolder, remoteName, true))
        return false;
    // The file is looked at first (no body is fetched); the delete follows in the file's
    // folder. The name was checked above, so the command holds nothing but the name.
    curl_slist* commands = curl_slist_append(nullptr, ("DELE " + remoteName).toUtf8().constData());
    curl_easy_setopt(h_->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h_->curl, CURLOPT_POSTQUOTE, commands);
    const bool ok = perform("Unable to delete " + remoteName);
    // libcurl keeps the list's pointer and not a copy, so it is cleared before the list is freed.
    // The handle is read from h_ again because perform() may have replaced it.
    curl_easy_setopt(h_->curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(commands);
    return ok;
}

} // namespace platform
