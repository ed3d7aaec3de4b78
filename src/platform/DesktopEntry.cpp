/*
 * Builds the text of a desktop entry and writes it to disk. writeDesktopEntry() gets the whole
 * text from desktopEntryText() before it touches the file, so a refused value leaves an older file
 * as it was. Values pass through stringValue(), and the parts of the Exec line first through
 * desktopExecArgument(). A control character in a value in use throws, and writeDesktopEntry()
 * turns that into false and a reason.
 */
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

namespace platform {
namespace {

// Each key takes one line, so a line break inside a value would start another key.
void refuseControlCharacters(const QString& value)
{
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            throw std::invalid_argument("A desktop entry value cannot hold a control character");
}

// The escapes of a string value: a back-slash is doubled.
QString stringValue(const QString& value)
{
    refuseControlCharacters(value);
    QString out = value;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return out;
}

} // namespace

// Gives the quoting layer only; desktopEntryText() adds the string escapes on top. The argument
// 50% becomes "50%%", and a$b becomes "a\$b".
QString desktopExecArgument(const QString& argument)
{
    refuseControlCharacters(argument);
    QString quoted;
    quoted.reserve(argument.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // A per-cent sign would start a field code.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return quoted;
}

QByteArray desktopEntryText(const DesktopEntry& entry)
{
    QString text = QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=") + (entry.kind == DesktopEntry::Link ? "Link" : "Application") + '\n';
    text += QStringLiteral("Name=") + stringValue(entry.name) + '\n';
    if (!entry.comment.isEmpty())
        text += QStringLiteral("Comment=") + stringValue(entry.comment) + '\n';
    if (entry.kind == DesktopEntry::Link) {
        text += QStringLiteral("URL=") + stringValue(entry.url) + '\n';
    } else {
        QStringList exec{desktopExecArgument(entry.program)};
        for (const QString& a : entry.arguments)
            exec << desktopExecArgument(a);
        // The second escape layer doubles the back-slashes of the first, so a$b ends up as "a\\$b"
        // and a single back-slash as four. A reader undoes the layers in the opposite order.
        text += QStringLiteral("Exec=") + stringValue(exec.join(QLatin1Char(' '))) + '\n';
        // TryExec holds a plain path and not a command line, so it gets the string escapes but no
        // quotes.
        text += QStringLiteral("TryExec=") + stringValue(entry.program) + '\n';
        if (!entry.workingFolder.isEmpty())
            text += QStringLiteral("Path=") + stringValue(entry.workingFolder) + '\n';
        text += QStringLiteral("Terminal=false\n");
        text += QStringLiteral("Categories=Office;\n");
    }
    return text.toUtf8();
}

bool writeDesktopEntry(const QString& path, const DesktopEntry& entry, QString* error)
{
    QByteArray text;
    try {
        text = desktopEntryText(entry);
    } catch (const std::invalid_argument& e) {
        if (error)
            *error = QString::fromLatin1(e.what());
        return false;
    }
    QSaveFile file(path);
    // Until commit() succeeds the data sits in a temporary file; a failure at any of the three
    // steps leaves the older file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // This must follow commit(), when the new file stands under its own name. The permissions it
    // already has are kept.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

QString applicationsFolder() { return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation); }

QString desktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

} // namespace platform
