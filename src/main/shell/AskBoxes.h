#pragma once
// The message boxes of the counter program, titled with the application name: an
// information box, a Yes/No box, a Yes/No/Cancel box and the larger question box with an
// optional one-line entry. They go through the message responder, so tests script them.
// TMain offers the same boxes as its static members.
#include "platform/MessageResponder.h"

#include <QColor>
#include <QString>

// Information box with "OK".
void AskOk(const QString& message);
// "&Yes" / "&No" box; true when Yes was pressed. DefaultYes chooses the default button.
bool AskYesNo(const QString& message, bool defaultYes);
// "&Yes" / "&No" / "Cancel" box; the button pressed (Yes, No or Cancel). Every caller passes
// default button 0 (Yes).
platform::Answer AskYesNoCancel(const QString& message, int defaultButton = 0);

// The question box (TAskBoxDlg): the message in the given font size and colour, an entry of
// at most editLength characters holding defaultText (none when editLength is 0), the accept
// button ("Accept", "OK" without an entry, or acceptCaption) and, when showReject, the reject
// button ("Reject" or rejectCaption). Returns the entry's text: defaultText (or what was
// typed) after Accept, empty after Reject. AskBoxResult tells which button closed it.
//
// The box is shown by the responder: the program's own responder shows the dialog, where
// the user types into the entry; a scripted responder answers Button1 (accept) or Button2
// (reject), and may type into AskBoxDialog()->AskText while it answers.
QString AskBox(const QString& message, const QString& defaultText, int editLength, int fontSize,
               const QColor& fontColour, bool showReject, bool rejectLooksLikeAccept,
               const QString& acceptCaption = QString(), const QString& rejectCaption = QString());
// 1 when the last question box was accepted, 2 when it was rejected.
int AskBoxResult();

class TAskBoxDlg;
// The one question box of the run (made on first use when the program block has not made it).
TAskBoxDlg* AskBoxDialog();
void SetAskBoxDialog(TAskBoxDlg* dialog);
