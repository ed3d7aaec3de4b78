/*
 * Keeps one table of makers for screens and one for dialogs, and creates either by class name. A
 * maker has to be registered before its name is asked for, as the lookup happens at each call and
 * falls back to a placeholder.
 */
#include "main/shell/ScreenRegistry.h"

#include "main/shell/Placeholders.h"

#include <QHash>
#include <QMdiSubWindow>

namespace {
// The map is built on first use, so it is ready even for a registration made during static
// initialisation.
QHash<QString, ScreenFactory>& screens()
{
    static QHash<QString, ScreenFactory> map;
    return map;
}
QHash<QString, DialogFactory>& dialogs()
{
    static QHash<QString, DialogFactory> map;
    return map;
}
} // namespace

// A second registration under the same name replaces the first.
void RegisterScreen(const QString& className, ScreenFactory factory) { screens().insert(className, std::move(factory)); }

void RegisterDialog(const QString& className, DialogFactory factory) { dialogs().insert(className, std::move(factory)); }

bool IsScreenRegistered(const QString& className) { return screens().contains(className); }

QWidget* MakeScreen(const QString& className, TMain& main)
{
    const auto it = screens().constFind(className);
    if (it != screens().constEnd())
        return it.value()(main);
    return new TPlaceholderScreen(className, main);
}

QDialog* MakeDialog(const QString& className, TMain& main)
{
    const auto it = dialogs().constFind(className);
    if (it != dialogs().constEnd())
        return it.value()(main);
    return new TPlaceholderDialog(className, main);
}

void CloseChildScreen(QWidget* screen)
{
    if (!screen)
        return;
    // The contents of an MDI child window have that window as their parent, which the cast
    // detects.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
        sub->close();
    else
        screen->close();
}
