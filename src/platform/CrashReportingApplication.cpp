/*
 * Catches an exception that leaves an event's handling and routes it by type. Qt passes each event
 * through notify(), which hands what it caught to handleUncaught() with the two stored handlers.
 * AppendCrashLog() shares no state with them.
 */
#include "platform/CrashReportingApplication.h"

#include "db/DbError.h"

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
    } catch (...) {
        handleUncaught(std::current_exception(), reporter_, lossHandler_);
    }
    return false;
}

// The exception is thrown again so that the catch clauses can sort it by type. The loss handler
// may be empty; the reporter is called untested, so it must hold a function.
void CrashReportingApplication::handleUncaught(std::exception_ptr error, const Reporter& reporter,
                                               const Reporter& lossHandler)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError& e) {
        if (db::isConnectionError(e.code()) && lossHandler)
            lossHandler(e.message());
        else
            reporter(e.message());
    } catch (const std::exception& e) {
        reporter(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reporter(QStringLiteral("Unknown error"));
    }
}

void AppendCrashLog(const QString& path, const QString& what)
{
    // A log that cannot be opened drops the line, and the caller is not told.
    QFile log(path);
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((QDateTime::currentDateTime().toString(Qt::ISODate) + ' ' + what + '\n').toUtf8());
}

} // namespace platform
