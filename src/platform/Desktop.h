#pragma once
// Opening documents, programs and web pages through the desktop. Programs are started with
// an argument list, never through a shell, so no text passed here is run as a command line.
#include <QString>
#include <QStringList>

namespace platform {

// Splits a parameter text into arguments the way a command line quotes them ("a b" c gives
// two arguments); nothing in it is interpreted by a shell.
QStringList splitParameters(const QString& text);

// Starts `fileName` with `arguments`. A document (an existing file that is not a program) is
// handed to the desktop's application for its type and not waited for. A program (a path
// to an executable file, or a program name found on the search path) is started directly
// and waited for, while the application keeps handling its events, until it ends or the
// application is quitting. A file name in double quotes is taken without them. False when
// nothing could be started.
bool startAndWait(const QString& fileName, const QStringList& arguments);

// Hands an existing file to the desktop's application for its type and does not wait. The
// file is never started as a program, whatever its permissions (a document on a shared folder
// often carries an executable bit). A file name in double quotes is taken without them. False
// when the file does not exist, is a folder, or no application takes it.
bool openDocument(const QString& fileName);

// Opens an http or https address in the desktop's web browser; false for any other kind of
// address or when no browser takes it.
bool openWebAddress(const QString& address);

} // namespace platform
