#pragma once
// The counter program's main window for tests that open screens from its menu: started on a
// data folder and logged on, its visible menu, and an end without the exit question.
// Header-only: the support library itself does not link the main program's library.
#include "main/SharedState.h"
#include "main/shell/AboutBox.h"
#include "main/shell/MainWindow.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <functional>
#include <memory>

namespace testsupport {

// Starts a main window on `folder` and logs on as `user`; null when no logon box appears.
inline std::unique_ptr<TMain> startLoggedOn(const QString& folder, const QString& programFolder, const QString& user,
                                            const std::function<void()>& settle)
{
    auto main = std::make_unique<TMain>(folder, programFolder);
    main->CreateRunDialogs();
    main->show();
    main->FormActivate();
    settle();
    TAboutBox* box = main->findChild<TAboutBox*>();
    if (!box)
        return nullptr;
    box->LogonName->setText(user);
    box->LogonNameKeyPress(Qt::Key_Return);
    settle();
    return main;
}

inline QStringList visibleMenu(const TMain& main)
{
    QStringList l;
    for (QAction* a : main.menuBar()->actions())
        if (a->isVisible())
            l << a->text();
    return l;
}

// Ends the main window without its exit question.
inline void closeQuietly(std::unique_ptr<TMain>& main)
{
    if (!main)
        return;
    MainState().SetFatalError(true);
    main.reset();
}

} // namespace testsupport
