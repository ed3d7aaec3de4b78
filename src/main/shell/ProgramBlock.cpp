#include "main/shell/ProgramBlock.h"

#include "main/dialogs/MainResponder.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ProgramPaths.h"
#include "platform/CrashReportingApplication.h"
#include "platform/ProgramIcon.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>

namespace {

// The crash reporter: an exception that no handler caught is written to the crash log of the
// program folder and shown; afterwards the program ends while the crash-termination switch
// of the main window is on.
void ReportCrash(const QString& what)
{
    TMain* main = TMain::Instance();
    const QString folder = main ? main->Core().ProgramFolder() : DefaultProgramFolder();
    platform::AppendCrashLog(QDir(folder).filePath("QnRun crash.log"), what);
    AskOk("An unexpected error has occurred and has been logged:\n" + what);
    if (main && main->MarquentaException()) {
        main->SetFatalError(true);
        QApplication::exit(1);
    }
}

} // namespace

bool DebugArgument(const QStringList& arguments) { return arguments.value(2) == QLatin1String("DEBUG"); }

int RunQnRun(int argc, char** argv)
{
    platform::CrashReportingApplication app(argc, argv, ReportCrash);
    app.setConnectionLossHandler([](const QString& what) {
        if (TMain* main = TMain::Instance())
            main->ServerOutOfReach(what);
        else
            AskOk(what);
    });
    QApplication::setApplicationName("Quintarell");
    QApplication::setWindowIcon(platform::ProgramIcon());
    const QStringList args = QApplication::arguments();
    TMain main(args.value(1), RunProgramFolder(QApplication::applicationDirPath()));
    main.Debugging->setChecked(DebugArgument(args));
    platform::setResponder(std::make_shared<TMainResponder>(&main));
    main.CreateRunDialogs();
    main.show();
    const int result = app.exec();
    platform::setResponder(nullptr);
    return result;
}
