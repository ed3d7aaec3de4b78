/*
 * Checks a file name, program name or address, then passes it to the desktop or starts it as a
 * child process. startAndWait() alone runs programs and blocks its caller, in a nested event loop.
 * The other openers return as soon as the desktop has answered. No state is kept between calls.
 */
#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace platform {

QStringList splitParameters(const QString& text)
{
    return QProcess::splitCommand(text);
}

bool openDocument(const QString& fileName)
{
    QString name = fileName.trimmed();
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
        name = name.mid(1, name.size() - 2);
    const QFileInfo info(name);
    if (name.isEmpty() || !info.exists() || info.isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool startAndWait(const QString& fileName, const QStringList& arguments)
{
    QString name = fileName.trimmed();
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
        name = name.mid(1, name.size() - 2);
    if (name.isEmpty())
        return false;

    const QFileInfo info(name);
    QString program;
    // An existing path wins over the search path. A name with a slash that does not exist is not
    // searched for, so it ends in false below.
    if (info.exists()) {
        if (info.isDir())
            return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
        if (!info.isExecutable())
            return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
        program = info.absoluteFilePath();
    } else if (!name.contains('/')) {
        program = QStandardPaths::findExecutable(name);
    }
    if (program.isEmpty())
        return false;

    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(30000))
        return false;

    // Set by the quit signal, so that after the loop a program still running can be told from one
    // that ended.
    bool quitting = false;
    QEventLoop loop;
    QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    if (auto* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &loop, [&] {
            quitting = true;
            loop.quit();
        });
    // A short program may have ended before its signal was connected. The loop would then wait for
    // a signal that has already gone by, so the state is tested first.
    if (process->state() != QProcess::NotRunning)
        loop.exec();
    // Destroying a QProcess kills its running program, so the object is deliberately let go here
    // instead of being deleted.
    if (quitting && process->state() != QProcess::NotRunning) {
        // The application is ending: the started program keeps running on its own.
        process.release()->setParent(nullptr);
    }
    return true;
}

bool openWebAddress(const QString& address)
{
    // A bare host name is given the http scheme here, while a local path becomes a file address
    // and is refused below.
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platform
