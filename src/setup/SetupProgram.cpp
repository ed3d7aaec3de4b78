#include "setup/SetupProgram.h"

#include "main/shell/AskBoxes.h"
#include "platform/CrashReportingApplication.h"
#include "platform/ProgramIcon.h"
#include "setup/SetupWindow.h"

#include <QApplication>

namespace {

// An exception that no handler caught is shown with the title of the program, which then
// ends.
void ReportCrash(const QString& what)
{
    AskOk("An unexpected error has occurred:\n" + what);
    QApplication::exit(1);
}

} // namespace

int RunSetup(int argc, char** argv)
{
    platform::CrashReportingApplication app(argc, argv, ReportCrash);
    QApplication::setWindowIcon(platform::ProgramIcon());
    // The installation medium is the folder that holds this program.
    setup::TMain main(QApplication::applicationDirPath());
    QApplication::setApplicationName(main.Core().Title());
    main.show();
    return app.exec();
}
