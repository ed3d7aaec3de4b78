// QntBackup program entry: the toolbox window on the data folder of the first argument.
#include "main/shell/AskBoxes.h"
#include "main/shell/ProgramPaths.h"
#include "platform/CrashReportingApplication.h"
#include "platform/ProgramIcon.h"
#include "toolbox/ToolboxWindow.h"

#include <QApplication>
#include <QDir>

namespace {

// An exception that no handler caught is written to the toolbox's crash log in the programs'
// folder (the error-log send collects it) and shown; then the toolbox ends.
void ReportCrash(const QString& what)
{
    platform::AppendCrashLog(QDir(DefaultProgramFolder()).filePath("QntBackup crash.log"), what);
    AskOk("An unexpected error has occurred and has been logged:\n" + what);
    QApplication::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    platform::CrashReportingApplication app(argc, argv, ReportCrash);
    QApplication::setApplicationName("QntBackup");
    QApplication::setWindowIcon(platform::ProgramIcon());
    toolbox::TToolboxWindow window;
    toolbox::TToolboxCore::TStartOptions options;
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        options.commandLineFolder = args[1];
    window.SetDebugging(args.size() > 2 && args[2] == "DEBUG");
    window.show();
    if (!window.Start(options))
        return 1;
    return app.exec();
}
