#include "platform/CrashReportingApplication.h"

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

} // namespace platform
