// QntBackup program entry: the toolbox window on the data folder of the first argument.
#include "main/shell/AskBoxes.h"
#include "main/shell/ProgramPaths.h"
#include "platform/CrashReportingApplication.h"
#include "platform/ProgramIcon.h"
#include "toolbox/ToolboxWindow.h"

#include <QApplication>
#include <QDir>

namespace {

toolbox::TToolboxWindow* window = nullptr;

// An exception that no handler caught is written to the toolbox's crash log in its program
// folder (the error-log send collects it) and shown; then the toolbox ends.
void ReportCrash(const QString& what)
{
    const QString log = window && !window->Core().ProgramFolder().isEmpty()
                            ? window->Core().CrashLogPath()
                            : QDir(RunProgramFolder(QApplication::applicationDirPath())).filePath("QntBackup crash.log");
    platform::AppendCrashLog(log, what);
    AskOk("An unexpected error has occurred and has been logged:\n" + what);
    QApplication::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    platform::CrashReportingApplication app(argc, argv, ReportCrash);
    QApplication::setApplicationName("QntBackup");
    QApplication::setWindowIcon(platform::ProgramIcon());
    toolbox::TToolboxWindow toolboxWindow;
    window = &toolboxWindow;
    toolbox::TToolboxCore::TStartOptions options;
    options.executableFolder = QApplication::applicationDirPath();
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        options.commandLineFolder = args[1];
    toolboxWindow.SetDebugging(args.size() > 2 && args[2] == "DEBUG");
    toolboxWindow.show();
    const int result = toolboxWindow.Start(options) ? app.exec() : 1;
    window = nullptr;
    return result;
}
