#pragma once
// A real FTP server on loopback for the transfer tests: tools/ftpserver/ftpserver.py run by
// the system's Python (with its pyftpdlib), one user on a fresh temporary folder, on a
// free port. The test program's CMakeLists.txt defines QN_FTP_SERVER_SCRIPT as the script's
// path. The server stops when the object goes (and when the test program ends, since it
// stops when its input closes).
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class FtpTestServer {
public:
    static constexpr const char* User = "counter";
    static constexpr const char* Password = "pa55:word";

    // `rate`: bytes a second on the data connections (0: as fast as it goes).
    explicit FtpTestServer(int rate = 0)
    {
        QStringList args = {QStringLiteral(QN_FTP_SERVER_SCRIPT), "--root", root_.path(), "--user", User,
                            "--password", Password};
        if (rate > 0)
            args << "--rate" << QString::number(rate);
        // Run in its own folder: the test program's current folder may be one a finished test
        // has removed (the main window moves there), and the server asks for its own.
        process_.setWorkingDirectory(root_.path());
        process_.start("/usr/bin/python3", args);
        if (!process_.waitForStarted(10000))
            return;
        for (int i = 0; i < 100 && port_ == 0; ++i) {
            process_.waitForReadyRead(100);
            readLines();
            for (const QString& l : lines_)
                if (l.startsWith("LISTENING "))
                    port_ = l.mid(10).toInt();
            if (process_.state() == QProcess::NotRunning)
                break;
        }
    }
    ~FtpTestServer() { stop(); }

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString root() const { return root_.path(); }
    QString path(const QString& relative) const { return QDir(root_.path()).filePath(relative); }
    QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

    // Kills the server at once (a broken connection for whatever transfer is running).
    void kill()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    void stop()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.closeWriteChannel();
            if (!process_.waitForFinished(3000))
                kill();
        }
    }

    // The event lines so far ("CONNECT", "LOGIN counter", "RECEIVED name", ...), after waiting
    // up to `ms` for `count` lines equal to or starting with `expected`.
    QStringList events(const QString& expected = QString(), int count = 0, int ms = 3000)
    {
        for (int waited = 0; waited <= ms; waited += 50) {
            readLines();
            if (expected.isEmpty() || countOf(expected) >= count)
                break;
            process_.waitForReadyRead(50);
        }
        return lines_;
    }
    int countOf(const QString& event) const
    {
        int n = 0;
        for (const QString& l : lines_)
            if (l == event || l.startsWith(event + ' '))
                ++n;
        return n;
    }

private:
    void readLines()
    {
        buffer_ += QString::fromUtf8(process_.readAllStandardOutput());
        qsizetype end;
        while ((end = buffer_.indexOf('\n')) >= 0) {
            lines_ << buffer_.left(end).trimmed();
            buffer_.remove(0, end + 1);
        }
    }

    QTemporaryDir root_;
    QProcess process_;
    QString buffer_;
    QStringList lines_;
    int port_ = 0;
};

} // namespace testsupport
