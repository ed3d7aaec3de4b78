#pragma once
// The application object of each program: an exception that no handler caught is handed to
// the program's crash reporter (it logs and tells the user) instead of ending the program
// without a word.
#include <QApplication>
#include <functional>

namespace platform {

class CrashReportingApplication : public QApplication {
public:
    using Reporter = std::function<void(const QString& what)>;

    CrashReportingApplication(int& argc, char** argv, Reporter reporter);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    Reporter reporter_;
};

// Adds a line (the time and what happened) to a program's crash log.
void AppendCrashLog(const QString& path, const QString& what);

} // namespace platform
