#pragma once
// Program codes, their passwords and the access check of the menu commands.
//
// Every screen of the menu is guarded by a program code. The site record keeps one password
// line per code (in the order of ProgramCodes()); an empty line asks nothing. A password is
// kept as a salted one-way hash; a line of at most 10 characters is a password that an earlier
// installation kept in plain and is hashed as soon as it is read.
#include <QString>
#include <QStringList>
#include <functional>

class TMainState;

// The 48 program codes in their fixed order, and the titles of their password boxes.
const QStringList& ProgramCodes();
const QStringList& ProgramDescriptions();

// The stored form of a password: a salted one-way hash, longer than 10 characters and
// without line breaks. An empty password gives an empty entry.
QString HashProgramPassword(const QString& password);
// Whether an entry is in the hashed form.
bool IsHashedPassword(const QString& entry);
// Whether an entry is a plain password of an earlier installation (1 to 10 characters).
bool IsPlainPassword(const QString& entry);
// Whether the typed text matches a stored entry (case-sensitive; compared in constant time).
// A hashed entry matches when the text hashed with the entry's salt gives it; a plain entry
// when it equals the text. Any other entry matches nothing.
bool PasswordMatches(const QString& entry, const QString& typed);

// The passwords of the program codes from the REMARKS memo: entry i is line i, a missing line
// gives an empty password, plain passwords are hashed. `changed` tells whether any entry was
// hashed here (the memo should then be written back with RemarksText).
QStringList PasswordsFromRemarks(const QString& remarks, bool* changed = nullptr);
// The lines of the memo (CR LF, LF or CR line ends).
QStringList RemarksLines(const QString& remarks);
// The memo text of password entries: joined with CR LF, no line break after the last.
QString RemarksText(const QStringList& entries);

// Asks for a password: gets the title of the box, returns the text typed, or an empty
// text when the box is cancelled.
using PasswordPrompt = std::function<QString(const QString& title)>;

// The menu caption without its numbering prefix ("&3. Makes and models" gives "Makes and
// models"); a caption without one loses its "&" mark.
QString CaptionWithoutPrefix(const QString& menuCaption);

// The access check of a menu command. An unknown code, a wrong password or a cancelled
// password box shows "Access to this program is denied" and gives false. Granted, location
// 29 takes the caption of the menu entry without its numbering prefix.
bool CheckProgramAccess(TMainState& state, const QString& code, const QString& menuCaption,
                        const PasswordPrompt& prompt);
