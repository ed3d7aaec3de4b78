#pragma once
// The main menu: its entries with their exact captions, and for each command the program
// code that guards it, the settings reload it makes, the run mode it sets and the screen it
// creates.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

enum class MenuReload { None, Without, WithCashOut };

struct TMenuEntry {
    QString name;      // the command's handler name (also the menu action's object name)
    QString caption;   // exact caption, "&" marking the accelerator
    QString code;      // program code of the password check; empty when none
    MenuReload reload = MenuReload::None;
    std::optional<QString> runMode; // location 15 after the reload (may be empty)
    QString screenClass;            // the screen created; empty for the special commands
    bool logonModeOff = false;      // switches flag 11 off (the booking reports)
    QList<TMenuEntry> children;     // a submenu when not empty
};

// The entries of the menu bar, in order, with their submenus.
const QList<TMenuEntry>& MainMenuEntries();
// A command by its handler name (anywhere in the tree); nullptr when unknown.
const TMenuEntry* FindMenuEntry(const QString& name);
// The commands that create a screen (anywhere in the tree), in the menu's order.
QList<const TMenuEntry*> MenuWindowCommands();

class TMainState;
// The steps of a menu command before its screen is created: the password check (when the
// command has a code), the settings reload (`reload` gets whether the cash-out number is
// wanted and tells whether the settings were read), the run mode. True when the screen may
// be created.
bool PrepareMenuCommand(TMainState& state, const TMenuEntry& entry,
                        const std::function<QString(const QString&)>& prompt,
                        const std::function<bool(bool withCashOut)>& reload);
