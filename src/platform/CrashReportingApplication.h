#pragma once
// The application object of each program: an exception that no handler caught is handed to
// the program's crash reporter (it logs and tells the user) instead of ending the program
// without a word.
#include <QApplication>
#include <exception>
#include <functional>

namespace platform {

class CrashReportingApplication : public QApplication {
public:
    using Reporter = std::function<void(const QString& what)>;

    CrashReportingApplication(int& argc, char** argv, Reporter reporter);

    bool notify(QObject* receiver, QEvent* event) override;
    // What is done instead of the crash reporter when a step found the database server out
    // of reach (a lost connection that could not be made again): no fault of the program, so
    // the clerk is told and the window stays; the next step connects again.
    void setConnectionLossHandler(Reporter handler) { lossHandler_ = std::move(handler); }

    // Hands the exception that left an event to the loss handler (a lost connection to the
    // database server, when there is a loss handler) or to the reporter.
    static void handleUncaught(std::exception_ptr error, const Reporter& reporter, const Reporter& lossHandler);

private:
    Reporter reporter_;
    Reporter lossHandler_;
};

// Adds a line (the time and what happened) to a program's crash log.
void AppendCrashLog(const QString& path, const QString& what);

} // namespace platform
