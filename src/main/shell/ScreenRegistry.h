#pragma once
// The screens the main window creates, by class name. The libraries of the screens register
// their makers here (the program entry calls their registration functions); a class that no
// library has registered yet gets a placeholder that says so.
#include <QString>
#include <functional>

class QDialog;
class QWidget;
class TMain;

// A child screen of the main window (it becomes the contents of an MDI child window).
using ScreenFactory = std::function<QWidget*(TMain& main)>;
// A dialog that lives for the whole run (made once at start-up, shown modally when needed).
using DialogFactory = std::function<QDialog*(TMain& main)>;

void RegisterScreen(const QString& className, ScreenFactory factory);
void RegisterDialog(const QString& className, DialogFactory factory);
bool IsScreenRegistered(const QString& className);

// Makes the screen or dialog: the registered one, or a placeholder with the class name as
// its object name.
QWidget* MakeScreen(const QString& className, TMain& main);
QDialog* MakeDialog(const QString& className, TMain& main);

// Closes a child screen: its MDI child window when it has one, else the widget itself.
void CloseChildScreen(QWidget* screen);
