/*
 * The mask rule is appended, so rules already in the entry's style sheet stay.
 */
#include "platform/PasswordEntry.h"

#include <QLineEdit>

namespace platform {

void MakePasswordEntry(QLineEdit* entry)
{
    entry->setEchoMode(QLineEdit::Password);
    entry->setStyleSheet(entry->styleSheet() + QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

} // namespace platform
