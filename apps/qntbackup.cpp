// QntBackup program entry: the toolbox window on the data folder of the first argument.
#include "platform/ProgramIcon.h"
#include "toolbox/ToolboxWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
