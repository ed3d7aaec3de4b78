#include "platform/CrashReportingApplication.h"

#include <QDateTime>
#include <QFile>
#include <exception>

namespace platform {

CrashReportingApplication::CrashReportingApplication(int& argc, char** argv, Reporter reporter)
    : QApplication(argc, argv), reporter_(std::move(reporter))
{
}

bool CrashReportingApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reporter_(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reporter_(QStringLiteral("Unknown error"));
    }
    return false;
}

void AppendCrashLog(const QString& path, const QString& what)
{
    QFile log(path);
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((QDateTime::currentDateTime().toString(Qt::ISODate) + ' ' + what + '\n').toUtf8());
}

} // namespace platform
