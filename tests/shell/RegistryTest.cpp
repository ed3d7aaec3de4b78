// Screens and run dialogs registered by their libraries replace the placeholders.
#include "ShellFixture.h"

#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

using namespace shelltest;

namespace {

// A pre-check dialog as its library offers it to the main window.
class PreCheckDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreCheckDialog(QWidget* parent) : QDialog(parent) { setObjectName("TInsCheck"); }
    // The class is local to this file, so the shell can reach these methods only through the
    // meta-object. Q_INVOKABLE puts them there, and calls keeps the order in which they arrive.
    Q_INVOKABLE void SetFormType(int type, const QString& agreement) { calls << QString("form %1 '%2'").arg(type).arg(agreement); }
    Q_INVOKABLE void SetResult(int result) { calls << QString("result %1").arg(result); }
    QStringList calls;
};

struct Registry : ShellFixture {};

} // namespace

TEST_F(Registry, RegisteredScreensAndDialogsAreUsed)
{
    makeDataFolder();
    RegisterScreen("TRegistryTestScreen", [](TMain&) {
        auto* w = new QWidget;
        w->setObjectName("registered");
        return w;
    });
    // Both registrations come before TMain is made and CreateRunDialogs is called, so the
    // factories are in place when a dialog or screen is asked for by name.
    RegisterDialog("TInsCheck", [](TMain& main) { return new PreCheckDialog(&main); });

    TMain main(dataFolder, programFolder);
    main.CreateRunDialogs();
    auto* check = qobject_cast<PreCheckDialog*>(main.RunDialog("TInsCheck"));
    ASSERT_NE(check, nullptr);
    main.show();
    main.FormActivate();
    EXPECT_EQ(check->calls, QStringList{"result 0"});

    // Queued first, because a modal dialog keeps the next call from returning: the timer fires in
    // the dialog's event loop and accepts it.
    QTimer::singleShot(0, check, [check] { check->accept(); });
    main.InsurePreCheckKeyDown();
    EXPECT_EQ(check->calls, (QStringList{"result 0", "form 1 ''"}));

    QWidget* screen = main.CreateChildScreen("TRegistryTestScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->objectName(), "registered");
    EXPECT_EQ(main.MdiArea()->subWindowList().last()->widget(), screen);
    MainState().SetFatalError(true);
}

#include "RegistryTest.moc"
