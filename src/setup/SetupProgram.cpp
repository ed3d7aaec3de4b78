#include "setup/SetupProgram.h"

#include "main/shell/AskBoxes.h"
#include "platform/ProgramIcon.h"
#include "setup/SetupWindow.h"

#include <QApplication>
#include <exception>

namespace {

// An exception that no handler caught is shown with the title of the program, which then
// ends.
class TSetupApplication : public QApplication {
public:
    TSetupApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            report(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            report(QStringLiteral("Unknown error"));
        }
        return false;
    }

private:
    void report(const QString& what)
    {
        AskOk("An unexpected error has occurred:\n" + what);
        QApplication::exit(1);
    }
};

} // namespace

int RunSetup(int argc, char** argv)
{
    TSetupApplication app(argc, argv);
    QApplication::setWindowIcon(platform::ProgramIcon());
    // The installation medium is the folder that holds this program.
    setup::TMain main(QApplication::applicationDirPath());
    QApplication::setApplicationName(main.Core().Title());
    main.show();
    return app.exec();
}
