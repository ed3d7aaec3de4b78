#include "MenuWindowsFixture.h"

#include "../reports26/Reports26Fixture.h"

#include "support/LoggedOnMain.h"
#include "support/ScreenFit.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace menuwindowstest {

using testsupport::settle;

void MenuWindowsFixture::TearDown()
{
    testsupport::closeQuietly(main);
    settle();
    BookingFixture::TearDown();
}

void MenuWindowsFixture::logOn()
{
    responder->fallback = platform::Answer::Yes;
    reportstest::onModalWindow([](QWidget* w) {
        if (w)
            w->close();
    });
    main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", [] { settle(); });
}

QList<QMdiSubWindow*> MenuWindowsFixture::open(const TMenuEntry& command)
{
    responder->seen.clear();
    main->RunMenuCommand(command.name);
    settle();
    return main->MdiArea()->subWindowList();
}

void MenuWindowsFixture::closeWithoutKeeping(QMdiSubWindow* window)
{
    responder->fallback = platform::Answer::No;
    testsupport::closeWindow(window);
    responder->fallback = platform::Answer::Yes;
}

namespace {

void collectWindowCommands(const QList<TMenuEntry>& entries, QList<const TMenuEntry*>& out)
{
    for (const TMenuEntry& e : entries) {
        if (!e.screenClass.isEmpty())
            out << &e;
        collectWindowCommands(e.children, out);
    }
}

} // namespace

QList<const TMenuEntry*> windowCommands()
{
    QList<const TMenuEntry*> commands;
    collectWindowCommands(MainMenuEntries(), commands);
    return commands;
}

} // namespace menuwindowstest
