#pragma once
// Desktop shortcut files in the freedesktop form (".desktop" entries): a program with its
// arguments and working folder, or a link to a web address. The texts are escaped as the
// desktop-entry format asks, so paths with blanks, quotes, dollars, back-slashes or per-cent
// signs come back unchanged when a desktop starts the program.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

struct DesktopEntry {
    enum Kind { Application, Link };
    Kind kind = Application;
    QString name;          // Name
    QString comment;       // Comment (may be empty)
    QString program;       // Application: the program's path (Exec and TryExec)
    QStringList arguments; // Application: its arguments
    QString workingFolder; // Application: Path (may be empty)
    QString url;           // Link: URL
};

// The file's text. Throws std::invalid_argument when a value holds a control character,
// which the format cannot carry.
QByteArray desktopEntryText(const DesktopEntry& entry);

// Writes the entry as `path` (replacing an older file only once the new one is complete)
// and makes it executable for its owner, as desktops ask of launchers they trust. False
// with the reason in `error` when it cannot be written.
bool writeDesktopEntry(const QString& path, const DesktopEntry& entry, QString* error = nullptr);

// One argument of an Exec line: quoted, with the format's escapes.
QString desktopExecArgument(const QString& argument);

// The user's applications folder (the menu's own entries) and desktop folder.
QString applicationsFolder();
QString desktopFolder();

} // namespace platform
